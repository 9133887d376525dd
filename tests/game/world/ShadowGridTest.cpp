#include "game/world/CShadowGridMap.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string gridFile(std::uint32_t version, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                     const std::vector<std::uint8_t>& cells) {
    std::string bytes;
    for (std::uint32_t word : {version, width, height, bits}) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(word >> (8 * i) & 0xFF));
    }
    bytes.append(cells.begin(), cells.end());
    return bytes;
}

}  // namespace

TEST(ShadowGrid, ReadsCellsMostSignificantBitFirstWithRowsThatShareBytes) {
    support::TempFolder folder;
    // Width 3 at 4 bits: a row is one and a half bytes, and the second row starts in byte 1.
    const auto narrow = folder.write("narrow.sgm", gridFile(1, 3, 2, 4, {0x12, 0x34, 0x56}));
    CShadowGridMap grid;
    EXPECT_EQ(grid.GetValue_xy(0, 0), CShadowGridMap::NoGrid);
    ASSERT_TRUE(grid.CreateSGM(narrow.c_str()));
    EXPECT_EQ(grid.GetValue_xy(0, 0), 0x1u);
    EXPECT_EQ(grid.GetValue_xy(1, 0), 0x2u);
    EXPECT_EQ(grid.GetValue_xy(2, 0), 0x3u);
    EXPECT_EQ(grid.GetValue_xy(0, 1), 0x3u);
    EXPECT_EQ(grid.GetValue_uv(0.99f, 0.0f), 0x3u);
    // Width 4: plain row after row.
    const auto wide = folder.write("wide.sgm", gridFile(1, 4, 2, 4, {0x12, 0x34, 0x56, 0x78}));
    ASSERT_TRUE(grid.CreateSGM(wide.c_str()));
    EXPECT_EQ(grid.GetValue_xy(0, 1), 0x5u);
    // Three bits across a byte boundary: 0b101 110 01|1; two rows of nine bits keep two whole bytes.
    const auto odd = folder.write("odd.sgm", gridFile(1, 3, 2, 3, {0xB9, 0x80}));
    ASSERT_TRUE(grid.CreateSGM(odd.c_str()));
    EXPECT_EQ(grid.GetValue_xy(0, 0), 0b101u);
    EXPECT_EQ(grid.GetValue_xy(1, 0), 0b110u);
    EXPECT_EQ(grid.GetValue_xy(2, 0), 0b011u);
}

TEST(ShadowGrid, KeepsItsGridForFilesThatAreNotSound) {
    support::TempFolder folder;
    CShadowGridMap grid;
    ASSERT_TRUE(grid.CreateSGM(folder.write("good.sgm", gridFile(1, 2, 1, 8, {7, 9})).c_str()));
    const std::string bad[] = {
        gridFile(2, 2, 1, 8, {1, 1}),                                // another version
        gridFile(1, 65536, 65536, 8, {1, 2, 3}),                     // 4 GiB of cells: the 32-bit size would wrap to 0
        gridFile(1, 0x40000000, 4, 8, {}),                           // a size that wraps to exactly the bytes given
        gridFile(1, 0x80000000, 0x20000000, 16, {}),                 // 2^76 bits of cells: 64 bits wrap to 0 too
        gridFile(1, 0xFFFFFFFF, 0xFFFFFFFF, 32, {}),                 // the largest of all
        gridFile(1, 4, 4, 8, {1, 2, 3}),                             // shorter than it says
        gridFile(1, 2, 1, 40, std::vector<std::uint8_t>(10, 0xFF)),  // cells wider than a value
        std::string("\x01\x00\x00", 3),                              // no header
    };
    for (const std::string& bytes : bad) {
        EXPECT_FALSE(grid.CreateSGM(folder.write("bad.sgm", bytes).c_str()));
        EXPECT_EQ(grid.Width(), 2u);
        EXPECT_EQ(grid.GetValue_xy(1, 0), 9u);
    }
    EXPECT_FALSE(grid.CreateSGM((folder / "missing.sgm").c_str()));
    // Outside the grid, the nearest cell.
    EXPECT_EQ(grid.GetValue_xy(50, 50), 9u);
}
