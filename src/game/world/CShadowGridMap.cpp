#include "game/world/CShadowGridMap.h"

#include "game/data/GameLog.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr std::size_t kHeaderSize = 16;

std::uint32_t word(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

/// The largest grid file: as large as any file of the engine, whose sizes are 32-bit.
constexpr long kLargestGrid = std::numeric_limits<std::int32_t>::max();

bool CShadowGridMap::CreateSGM(const char* path) {
    if (!path) return false;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return false;
    std::uint8_t header[kHeaderSize];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header || word(header) != Version) return false;
    const std::uint32_t width = word(header + 4), height = word(header + 8), bits = word(header + 12);
    // size bound: the cells must fit the file, and a file past kLargestGrid is refused below.
    std::fseek(file.get(), 0, SEEK_END);
    const long end = std::ftell(file.get());
    // The count of cells fits 64 bits, but times the bits of a cell it may not: it is held to the bits that the file
    // has room for before it is multiplied.
    const std::uint64_t cellCount = std::uint64_t(width) * height;
    const std::uint64_t roomBits = end < 0 ? 0 : (static_cast<std::uint64_t>(end) - kHeaderSize) * 8 + 7;
    const bool fits = bits == 0 || cellCount <= roomBits / bits;
    const std::uint64_t bytes = fits ? cellCount * bits / 8 : 0;
    if (bits > MaxBitsPerCell || end < 0 || end > kLargestGrid || !fits ||
        bytes > std::numeric_limits<std::size_t>::max()) {
        gameError("%s: a shadow grid of %u x %u cells of %u bits does not fit the file", path, width, height, bits);
        return false;
    }
    std::fseek(file.get(), static_cast<long>(kHeaderSize), SEEK_SET);
    auto cells = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(bytes) + 1);
    if (std::fread(cells.get(), 1, static_cast<std::size_t>(bytes), file.get()) != bytes) return false;
    m_cells = std::move(cells);
    m_bytes = bytes;
    m_width = width;
    m_height = height;
    m_bits = bits;
    return true;
}

std::uint32_t CShadowGridMap::GetValue_xy(std::uint32_t x, std::uint32_t y) const {
    if (!m_cells) return NoGrid;
    if (m_bits == 0 || m_width == 0 || m_height == 0) return 0;
    x = std::min(x, m_width - 1);
    y = std::min(y, m_height - 1);
    // The row starts at the byte where its first cell's bits fall, and every cell of it counts from bit 0 of that
    // byte, as the files are written.
    const std::uint64_t rowByte = std::uint64_t(y) * m_width * m_bits / 8;
    std::uint64_t bit = rowByte * 8 + std::uint64_t(x) * m_bits;
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < m_bits; ++i, ++bit) {
        const std::uint64_t byte = bit / 8;
        const std::uint32_t on = byte < m_bytes ? (m_cells[byte] >> (7 - bit % 8)) & 1u : 0u;
        value = value << 1 | on;
    }
    return value;
}

std::uint32_t CShadowGridMap::GetValue_uv(float u, float v) const {
    const auto x = platform::toInt<std::uint32_t>(u * static_cast<float>(m_width));
    const auto y = platform::toInt<std::uint32_t>(v * static_cast<float>(m_height));
    return GetValue_xy(x, y);
}
