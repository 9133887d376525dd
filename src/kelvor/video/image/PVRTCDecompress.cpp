#include "kelvor/video/image/PVRTCDecompress.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

// PVRTC stores two small images, A and B, with one colour of each in every block, and a modulation for every pixel.
// Both images are enlarged bilinearly, wrapping around, and the modulation says how far the pixel lies from A to B.

namespace kelvor::video {
namespace {

constexpr int BlockHeight = 4;
constexpr int Alpha = 3;
/// Modulations count in eighths.
constexpr int FullWeight = 8;
constexpr std::array<int, 4> StandardWeights = {0, 3, 5, 8};
constexpr std::array<int, 4> PunchThroughWeights = {0, 4, 4, 8};
constexpr uint32_t PunchThroughCode = 2;

/// Red, green and blue of five bits and alpha of four.
using Color = std::array<uint8_t, 4>;

uint8_t widenToFiveBits(uint32_t word, int shift, int bits) {
    const uint32_t value = (word >> shift & ((1u << bits) - 1)) << (5 - bits);
    return static_cast<uint8_t>(value | value >> bits);
}

/// Opaque RGB 555 or translucent ARGB 3444. Colour A lends its lowest bit to the block's mode.
Color unpackColor(uint32_t word, int lentBits) {
    constexpr uint32_t OpaqueBit = 0x8000;
    if (word & OpaqueBit) {
        return {widenToFiveBits(word, 10, 5), widenToFiveBits(word, 5, 5),
                widenToFiveBits(word, lentBits, 5 - lentBits), 0xF};
    }
    return {widenToFiveBits(word, 8, 4), widenToFiveBits(word, 4, 4), widenToFiveBits(word, lentBits, 4 - lentBits),
            static_cast<uint8_t>((word >> 12 & 7) << 1)};
}

/// What the modulation bits of a block mean.
enum class Mode : uint8_t {
    Standard,
    PunchThrough,
    OneBit,
    // In these three only the pixels of a chequerboard have a value, and the others average their neighbours.
    AverageAll,
    AverageAcross,
    AverageDown
};

struct Block {
    Color a{};
    Color b{};
    uint32_t modulation = 0;
    Mode mode = Mode::Standard;

    Block(const uint8_t* bytes, bool twoBit) {
        uint32_t colors = 0;
        std::memcpy(&modulation, bytes, sizeof(modulation));
        std::memcpy(&colors, bytes + sizeof(modulation), sizeof(colors));
        a = unpackColor(colors & 0xFFFF, 1);
        b = unpackColor(colors >> 16, 0);

        const bool modeBit = colors & 1;
        if (!twoBit) {
            mode = modeBit ? Mode::PunchThrough : Mode::Standard;
        } else if (!modeBit) {
            mode = Mode::OneBit;
        } else if (!takeFlag(0)) {
            mode = Mode::AverageAll;
        } else {
            constexpr int CentreValue = 20;
            mode = takeFlag(CentreValue) ? Mode::AverageDown : Mode::AverageAcross;
        }
    }

    /// A two-bit value whose low bit serves as a flag is left with all or nothing, by its high bit.
    bool takeFlag(int bit) {
        const bool flag = modulation >> bit & 1;
        modulation = (modulation & ~(1u << bit)) | (modulation >> 1 & 1u << bit);
        return flag;
    }
};

/// Blocks lie in Morton order, rows in the lowest bit. That order only exists for powers of two; other grids are
/// taken row by row, which at least stays inside the data.
size_t findBlock(uint32_t x, uint32_t y, uint32_t columns, uint32_t rows) {
    if (!std::has_single_bit(columns) || !std::has_single_bit(rows)) return size_t{y} * columns + x;

    const int sharedBits = std::countr_zero(std::min(columns, rows));
    size_t index = size_t{(x | y) >> sharedBits} << 2 * sharedBits;
    for (int bit = 0; bit < sharedBits; ++bit) index |= size_t{(y >> bit & 1) | (x >> bit & 1) << 1} << 2 * bit;
    return index;
}

struct Modulation {
    int weight;
    bool transparent = false;
};

template <int BlockWidth>
class Decoder {
public:
    Decoder(const uint8_t* data, int width, int height)
        : m_columns((width + BlockWidth - 1) / BlockWidth), m_rows((height + BlockHeight - 1) / BlockHeight) {
        if (m_columns <= 2 && m_rows <= 2) m_columns = m_rows = 2;

        constexpr size_t BlockSize = 8;
        m_blocks.reserve(static_cast<size_t>(m_columns) * m_rows);
        for (int y = 0; y < m_rows; ++y) {
            for (int x = 0; x < m_columns; ++x) {
                m_blocks.emplace_back(data + BlockSize * findBlock(x, y, m_columns, m_rows), TwoBit);
            }
        }
    }

    void decode(int width, int height, uint8_t* output) const {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, output += 4) decodePixel(x, y, output);
        }
    }

private:
    static constexpr bool TwoBit = BlockWidth == 8;

    /// Both coordinates may be one step outside the grid.
    const Block& blockAt(int column, int row) const {
        const auto wrap = [](int at, int count) { return at < 0 ? count - 1 : at == count ? 0 : at; };
        return m_blocks[static_cast<size_t>(wrap(row, m_rows)) * m_columns + wrap(column, m_columns)];
    }

    /// The weight of a 2 bpp pixel that has bits of its own, which may lie one step outside the image.
    int storedWeight(int x, int y) const {
        x += BlockWidth;
        y += BlockHeight;
        const Block& block = blockAt(x / BlockWidth - 1, y / BlockHeight - 1);
        const int pixel = y % BlockHeight * BlockWidth + x % BlockWidth;
        if (block.mode == Mode::OneBit) return (block.modulation >> pixel & 1) * FullWeight;
        return StandardWeights[block.modulation >> (pixel & ~1) & 3];
    }

    Modulation modulationAt(int x, int y) const {
        const Block& block = blockAt(x / BlockWidth, y / BlockHeight);
        if constexpr (!TwoBit) {
            const uint32_t code = block.modulation >> 2 * (y % BlockHeight * BlockWidth + x % BlockWidth) & 3;
            if (block.mode == Mode::Standard) return {StandardWeights[code]};
            return {PunchThroughWeights[code], code == PunchThroughCode};
        } else {
            if (block.mode == Mode::OneBit || (x + y) % 2 == 0) return {storedWeight(x, y)};
            const int across = storedWeight(x - 1, y) + storedWeight(x + 1, y);
            const int down = storedWeight(x, y - 1) + storedWeight(x, y + 1);
            if (block.mode == Mode::AverageAll) return {(across + down + 2) / 4};
            return {((block.mode == Mode::AverageAcross ? across : down) + 1) / 2};
        }
    }

    void decodePixel(int x, int y, uint8_t* output) const {
        // A block's colours sit at its centre, so the pixel lies between the blocks half a block to either side.
        const int shiftedX = x + BlockWidth / 2, shiftedY = y + BlockHeight / 2;
        const int column = shiftedX / BlockWidth, row = shiftedY / BlockHeight;
        const int right = shiftedX % BlockWidth, left = BlockWidth - right;
        const int below = shiftedY % BlockHeight, above = BlockHeight - below;
        const Block* const corners[] = {&blockAt(column - 1, row - 1), &blockAt(column, row - 1),
                                        &blockAt(column - 1, row), &blockAt(column, row)};

        const auto enlarge = [&](Color Block::*image, int channel) {
            const auto at = [&](int corner) { return (corners[corner]->*image)[channel]; };
            const int sum = (at(0) * left + at(1) * right) * above + (at(2) * left + at(3) * right) * below;
            const int sixteenths = TwoBit ? sum / 2 : sum;
            return channel == Alpha ? sixteenths + (sixteenths >> 4) : (sixteenths >> 1) + (sixteenths >> 6);
        };
        const auto [weight, transparent] = modulationAt(x, y);
        for (int channel = 0; channel < 4; ++channel) {
            const int mixed =
                enlarge(&Block::a, channel) * (FullWeight - weight) + enlarge(&Block::b, channel) * weight;
            output[channel] = static_cast<uint8_t>(mixed / FullWeight);
        }
        if (transparent) output[Alpha] = 0;
    }

    int m_columns;
    int m_rows;
    std::vector<Block> m_blocks;
};

}  // namespace

void PVRTCDecompress(const void* compressed, int twoBitMode, int width, int height, uint8_t* output) {
    if (width <= 0 || height <= 0) return;
    const auto* const data = static_cast<const uint8_t*>(compressed);
    if (twoBitMode) {
        Decoder<8>(data, width, height).decode(width, height, output);
    } else {
        Decoder<4>(data, width, height).decode(width, height, output);
    }
}

}  // namespace kelvor::video
