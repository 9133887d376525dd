// Shadow grids, read from the data folder as the world map reads a level's grid, then asked for the values of cells
// at its corners, in its middle, beyond its edges and at places given as shares of it that are not numbers or are
// infinite. A grid that the reader takes must fit the file: its cells, of the bits that the header gives, may not
// need more bytes than follow the header.
#include "DataFolder.h"
#include "game/world/CShadowGridMap.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

uint32_t word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        std::filesystem::create_directories(fuzzDataFolder() + "data/sgm");
        return fuzzDataFolder() + "data/sgm/fuzz.sgm";
    }();
    writeFile(path, data, size);
    CShadowGridMap grid;
    if (!grid.CreateSGM(path.c_str())) return 0;
    constexpr size_t kHeader = 16;
    const unsigned __int128 cellBits = static_cast<unsigned __int128>(grid.Width()) * grid.Height() * word(data + 12);
    if (cellBits / 8 > size - kHeader) std::abort();
    using Limits = std::numeric_limits<float>;
    const uint32_t w = grid.Width(), h = grid.Height();
    for (const uint32_t x : {0u, w / 2, w - 1, w, 0xFFFFFFFFu})
        for (const uint32_t y : {0u, h / 2, h - 1, h, 0xFFFFFFFFu}) (void)grid.GetValue_xy(x, y);
    for (const float u : {0.f, 0.5f, 1.f, -1.f, Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity()})
        (void)grid.GetValue_uv(u, 1 - u);
    return 0;
}
