/*
 * Loads one file of each kind twice, first with a texture budget of exactly its cost and then with
 * one byte less. The first load must use up the budget, and the second must be refused before the
 * driver is asked for a texture. The two budgets live in separate blocks so that the first has
 * ended when the second starts, and the manager is emptied in between.
 */
#include "../image/ContainerFiles.h"
#include "UploadingDriver.h"
#include "kelvor/video/texture/TextureBudget.h"

#include <ostream>
#include <string>
#include <vector>

namespace kelvor::video {
namespace {

using namespace fixtures;

/// A file of each kind that the readers make textures of, and what it is charged: four bytes a pixel of its first
/// level, every face and slice counted, worked out by hand.
struct Kind {
    const char* name;
    const char* file;
    std::string contents;
    uint64_t bytes;
};

// GoogleTest finds this by argument type when it prints a parameter; without it the struct would
// be dumped as raw bytes.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

std::string pvrVolume() {
    // A volume's surface is all its slices together.
    const std::string texels(2 * 2 * 2 * 4, 'v');
    // Both slices come to 32 bytes, which are written over the header word at byte 20.
    return patched(PVR{2, 2, 0, PVR::RGBA8888 | PVR::Volume, 2}.with(texels), 20, static_cast<uint32_t>(texels.size()));
}

// The charge follows the pixels and not the file size: the DXT1 file stores 8 bytes but costs 64,
// and the mipmapped DDS stores 84 and also costs 64.
const Kind kKinds[] = {
    {"Dds2D", "a.dds", DDS{}.with(std::string(64, 'a')), 4 * 4 * 4},
    {"DdsMipmapped", "a.dds", DDS{.levels = 3}.with(std::string(64 + 16 + 4, 'm')), 4 * 4 * 4},
    {"DdsCube", "a.dds", DDS{.caps2 = DDS::Cube}.with(std::string(6 * 64, 'c')), 6 * 4 * 4 * 4},
    {"DdsMipmappedCube", "a.dds", DDS{.levels = 3, .caps2 = DDS::Cube}.with(std::string(6 * 84, 'c')), 6 * 4 * 4 * 4},
    {"DdsVolume", "a.dds",
     DDS{.width = 2, .height = 2, .flags = DDS::HasDepth, .depth = 2, .caps2 = DDS::Volume}.with(std::string(32, 'v')),
     2 * 2 * 2 * 4},
    {"DdsCompressed", "a.dds", DDS{.fourCC = "DXT1"}.with(std::string(8, 'x')), 4 * 4 * 4},
    {"Pvr2D", "a.pvr", PVR{}.with(std::string(64, 'a')), 4 * 4 * 4},
    {"PvrCube", "a.pvr", PVR{4, 4, 0, PVR::RGBA8888 | PVR::Cube, 6}.with(std::string(6 * 64, 'c')), 6 * 4 * 4 * 4},
    {"PvrVolume", "a.pvr", pvrVolume(), 2 * 2 * 2 * 4},
    {"PvrCompressed", "a.pvr", PVR{8, 8, 0, PVR::PVRTC4 | PVR::Twiddled}.with(std::string(32, 'p')), 8 * 8 * 4},
    {"AtcCompressed", "a.atc", atc(4, 4, std::string(24, 't')), 4 * 4 * 4},
};

class TextureBudget : public TextureFixture, public testing::WithParamInterface<Kind> {
protected:
    std::string errors() const {
        std::string text;
        for (const std::string& line : device.log.errors()) text += line + "\n";
        return text;
    }
};

TEST_P(TextureBudget, AFileAtTheLimitIsTakenAndOneByteLessRefusesItAtItsHeader) {
    const Kind& kind = GetParam();
    {
        const CScopedTextureBudget budget(kind.bytes);
        const auto texture = manager.getTexture(fileOf(kind.contents, kind.file).get());
        ASSERT_TRUE(texture) << errors();
        EXPECT_EQ(budget.left(), 0u) << "charged " << CScopedTextureBudget::costOf(*texture);
        // A texture still held under this name would be handed out again below without its file
        // being read against the smaller budget.
        manager.removeAll(true);
    }
    device.log.clear();
    // The first load has raised this counter, so it has to start again from zero.
    driver->created = 0;
    {
        const CScopedTextureBudget budget(kind.bytes - 1);
        EXPECT_FALSE(manager.getTexture(fileOf(kind.contents, kind.file).get()));
        EXPECT_EQ(driver->created, 0) << "a texture was made before the budget refused it";
        // A refusal charges nothing, not even part of the cost.
        EXPECT_EQ(budget.left(), kind.bytes - 1);
        EXPECT_TRUE(device.log.contains("not supported")) << errors();
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// within the suite.
INSTANTIATE_TEST_SUITE_P(EachKind, TextureBudget, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvor::video
