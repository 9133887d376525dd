// Shadow grids, read from the data folder as a level's load reads its grid: the world map manager, holding the grid
// of the level before, is given the input as the next level's grid. Each grid is then asked for the values of cells
// at its corners, in its middle, beyond its edges and at places given as shares of it that are not numbers or are
// infinite. A grid that the reader takes must fit the file: its cells, of the bits that the header gives, may not
// need more bytes than follow the header. The level's load answers as the reader alone does: with the new grid where
// the reader takes it, and with the level before's grid, untouched, where it refuses it.
#include "DataFolder.h"
#include "game/world/CShadowGridMap.h"
#include "game/world/CWorldMapManager.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

uint32_t word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

/// What a grid answers at the places the game and the edges ask for.
std::vector<uint32_t> answers(const CShadowGridMap& grid) {
    using Limits = std::numeric_limits<float>;
    std::vector<uint32_t> values;
    const uint32_t w = grid.Width(), h = grid.Height();
    for (const uint32_t x : {0u, w / 2, w - 1, w, 0xFFFFFFFFu})
        for (const uint32_t y : {0u, h / 2, h - 1, h, 0xFFFFFFFFu}) values.push_back(grid.GetValue_xy(x, y));
    for (const float u : {0.f, 0.5f, 1.f, -1.f, Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity()})
        values.push_back(grid.GetValue_uv(u, 1 - u));
    return values;
}

/// The level before's grid: 3 × 2 cells of 5 bits, rows sharing a byte.
constexpr std::array<uint8_t, 20> kBefore = {1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0x8C, 0x63, 0x1F, 0xA5};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        std::filesystem::create_directories(fuzzDataFolder() + "data/sgm");
        writeFile(fuzzDataFolder() + "data/sgm/before.sgm", kBefore.data(), kBefore.size());
        return fuzzDataFolder() + "data/sgm/";
    }();
    writeFile(folder + "fuzz.sgm", data, size);
    CShadowGridMap alone;
    const bool taken = alone.CreateSGM((folder + "fuzz.sgm").c_str());
    if (taken) {
        constexpr size_t kHeader = 16;
        const unsigned __int128 cellBits =
            static_cast<unsigned __int128>(alone.Width()) * alone.Height() * word(data + 12);
        if (cellBits / 8 > size - kHeader) std::abort();
    }
    const std::vector<uint32_t> fromTheFile = answers(alone);

    // No scene file: the level is its grid alone.
    CWorldMapManager level;
    level.SetWorldMap("", "before");
    const std::vector<uint32_t> before = answers(level.ShadowGrid());
    level.SetWorldMap("", "fuzz");
    if (answers(level.ShadowGrid()) != (taken ? fromTheFile : before)) std::abort();
    level.ClearWorld(false);
    return 0;
}
