/*
 * Builds DDS, PVR and ATC files in memory and checks that their texels reach the right face and
 * level of a texture, converted to the format the driver insists on. Most tests go through the
 * texture manager and then read what the test driver recorded as uploaded; two call the image
 * loader directly. Expected and stored cubes come from the same painter, so a misplaced face,
 * level or channel shows up in the texels themselves. The last two tests cover files that must
 * give no texture.
 */
#include "../image/ContainerFiles.h"
#include "UploadingDriver.h"
#include "kelvor/video/image/IImageLoader.h"

namespace kelvor::video {
namespace {

using namespace fixtures;
using enum E_PIXEL_FORMAT;
using Uploads = decltype(UploadedTexture::uploaded);

class ContainerLoading : public TextureFixture {
protected:
    // The manager is emptied first, since the files mostly share one name and a texture already
    // held under it would be returned without reading the contents. Clearing the log ties later
    // log checks to this load.
    TexturePtr load(const std::string& contents, const char* name = "file") {
        manager.removeAll(true);
        device.log.clear();
        return manager.getTexture(fileOf(contents, name).get());
    }
};

/// A 4 x 4 cube whose texels spell out their face and level in red and green, in the given byte order.
Uploads paintCube(std::string_view order, int levels = 3) {
    // Blue and alpha keep their own letters, so in bgra order each texel of face 3, level 1 reads
    // b13a. The levels hold 16, 4 and 1 texels, from 16 >> 2 * level.
    Uploads cube;
    for (int face = 0; face < 6; ++face) {
        for (int level = 0; level < levels; ++level) {
            for (int i = 0; i < 16 >> 2 * level; ++i) {
                for (const char c : order)
                    cube[{face, level}] += char(c == 'r' ? '0' + face : c == 'g' ? '0' + level : c);
            }
        }
    }
    return cube;
}

// The map is ordered by face and then level, so the result holds the whole chain of one face
// before the next face begins. The cube files below are laid out in that order.
std::string joined(const Uploads& levels) {
    std::string data;
    for (const auto& [place, texels] : levels) data += texels;
    return data;
}

// The DDS header counts all three levels, the PVR header only the two below the first.
const std::string DDSCube = DDS{.levels = 3, .caps2 = DDS::Cube}.with(joined(paintCube("bgra")));
const std::string PVRCube = PVR{4, 4, 2, PVR::RGBA8888 | PVR::Mipmaps | PVR::Cube, 6}.with(joined(paintCube("rgba")));

TEST_F(ContainerLoading, PutsEveryFaceAndLevelOfACubeInItsPlace) {
    const std::pair<E_PIXEL_FORMAT, const char*> formats[] = {{B8G8R8A8, "bgra"}, {R8G8B8A8, "rgba"}, {R8G8B8, "rgb"}};
    // The length of 8 takes in the terminating zero of the literal, which is part of the wrapper
    // put before the PVR data.
    for (const std::string& file : {DDSCube, PVRCube, std::string("BTEXpvr", 8) + PVRCube}) {
        for (const auto& [format, order] : formats) {
            for (const int options : {0, 1, 2, 3}) {
                // Bit 0 keeps the file's levels and bit 1 lets the driver make mipmaps, so the
                // four numbers cover every pairing.
                const bool keepLevels = options & 1, driverMipmaps = options & 2;
                SCOPED_TRACE(file.substr(0, 3) + order + std::to_string(options));
                driver->onlyFormat = format;
                driver->setOption(DriverOption::Mipmaps, driverMipmaps);
                manager.setOption(TextureOption::KeepMipmaps, keepLevels);
                const TexturePtr texture = load(file);
                ASSERT_TRUE(texture);
                EXPECT_EQ(gpu(texture).uploaded, paintCube(order, keepLevels ? 3 : 1));
                // The file's lower levels are reported as superfluous only when they are not kept
                // and the driver makes none either.
                EXPECT_EQ(device.log.contains("superfluous texture data"), options == 0);
            }
        }
    }
}

TEST_F(ContainerLoading, FillsTheDriversOwnMemoryLevelByLevel) {
    for (const auto& [format, order] : {std::pair{R8G8B8A8, "rgba"}, {B8G8R8, "bgr"}}) {
        const auto loader = createImageLoaderDDS();
        const auto file = fileOf(DDSCube);
        STextureDesc description;
        // The header comes first because it fills the description that both the texture and the
        // data step are given. That description keeps the file's format even when the driver picks
        // another for the texture.
        ASSERT_TRUE(loader->loadTextureHeader(file.get(), description));
        driver->onlyFormat = format;
        const TexturePtr texture = driver->createTexture("bound", description);
        // Binding before there is any data leaves no system copy, so the loader has to write
        // through the driver's mapping.
        texture->bind();
        ASSERT_TRUE(loader->loadTextureData(file.get(), texture.get(), description));
        EXPECT_EQ(gpu(texture).uploaded, paintCube(order));
        // Six faces of three levels are mapped and unmapped one at a time, which makes 18.
        EXPECT_EQ(gpu(texture).unmaps, 18);
    }
}

TEST_F(ContainerLoading, HandlesPaddedRowsVolumesAndCompressedChains) {
    const DDS padded{.width = 1, .height = 2, .levels = 2, .flags = DDS::HasPitch, .pitch = 6};
    // A pitch of 6 means two bytes of padding after each four-byte row of the first level. The
    // second level follows without padding.
    EXPECT_EQ(gpu(load(padded.with("aaaa..bbbb..cccc"))).uploaded, (Uploads{{{0, 0}, "aaaabbbb"}, {{0, 1}, "cccc"}}));

    const std::string blocks = "01234567abcdefghABCDEFGH";
    // The 24 bytes are three blocks of eight: the 4 x 4, 2 x 2 and 1 x 1 levels each take a whole
    // block.
    EXPECT_EQ(joined(gpu(load(atc(4, 4, blocks))).uploaded), blocks);

    driver->onlyFormat = R8G8B8;
    const DDS volume{.width = 1, .height = 1, .levels = 2, .flags = DDS::HasDepth, .depth = 2, .caps2 = DDS::Volume};
    // Level 0 has two slices and level 1 a single one. Going from BGRA to RGB drops the dots and
    // turns abc into cba.
    EXPECT_EQ(gpu(load(volume.with("abc.def.ghi."))).uploaded, (Uploads{{{0, 0}, "cbafed"}, {{0, 1}, "ihg"}}));

    driver->onlyFormat = R8G8B8A8;
    const std::string white(32, '\xFF'), clear(32, '\0');
    const PVR pvrtc{8, 8, 3, PVR::PVRTC4 | PVR::Mipmaps | PVR::Twiddled};
    // The levels are 8, 4, 2 and 1 pixels wide, yet each fills 32 bytes in the file. A reader that
    // took less for the small ones would miss the white block belonging to level 2.
    const Uploads decoded = gpu(load(pvrtc.with(clear + clear + white + clear))).uploaded;
    EXPECT_EQ(decoded.at({0, 2}), white.substr(16));
    EXPECT_EQ(decoded.at({0, 3}), clear.substr(28));
}

TEST_F(ContainerLoading, SwapsAndFlipsWhenTheContainerSaysSo) {
    struct BigEndianBottomUp : IImageLoader::IDataInfo {
        uint32_t getFileDataSize() const override { return 4; }
        uint32_t getFilePitch(uint8_t) const override { return 0; }
        bool isLittleEndian() const override { return false; }
        bool needsFlip() const override { return true; }
    };
    const STextureDesc description{.format = R5G6B5, .height = 2};
    const TexturePtr texture = driver->createTexture("texture", description);
    // The two rows are ab and cd. Flipping puts cd first and swapping turns each 16-bit texel
    // round, which gives dcba.
    ASSERT_TRUE(IImageLoader::loadData(fileOf("abcd").get(), BigEndianBottomUp(), description, texture.get()));
    EXPECT_EQ(std::string(texture->getData(), texture->getData() + 4), "dcba");
}

TEST_F(ContainerLoading, SaysWhyItRefusesAFile) {
    // 64 bytes are exactly one 4 x 4 level at four bytes a texel, so a case that keeps that size
    // fails for its header or for the extra byte, not for short data.
    const std::string texels(64, 'a');
    // Some limits in numbers: a 256 pixel chain needs 9 levels, a 4 pixel row needs a pitch of 16,
    // and four rows of 0x40000000 bytes come to 2^32, which a 32-bit size would wrap to 0.
    const std::pair<std::string, const char*> cases[] = {
        {DDS{.caps2 = 0x600}.with(texels), "partial cube map not supported"},
        {DDS{256, 256, 8}.with(texels), "only complete mipmap chains are supported; expected 9, got 8"},
        {DDS{.fourCC = "ATI2"}.with(texels), "unknown FourCC -- ATI2"},
        {patched(DDS{}.with(texels), 92, 7), "unknown pixel format (0x00000007, 0x0000ff00, 0x000000ff, 0xff000000)"},
        {DDS{.flags = DDS::HasLinearSize, .pitch = 63}.with(texels), "level 0 size mismatch"},
        {DDS{.flags = DDS::HasPitch, .pitch = 1}.with(texels), "pitch shorter than a row"},
        {DDS{.flags = DDS::HasPitch, .pitch = 0x40000000}.with(texels), "read error"},
        {DDS{0x10000, 0x10000}.with(texels), "size 65536x65536x1 not supported"},
        {PVR{}.with(texels) + "!", "file size mismatches header info"},
        {PVR{8, 8}.with(texels), "read error"},
        {PVR{4, 4, 1, PVR::RGBA8888 | PVR::Mipmaps}.with(texels), "incomplete mipmap chain not supported"},
        {PVR{4, 4, 0, PVR::RGBA8888 | PVR::Twiddled}.with(texels), "twiddled format not supported"},
        {PVR{4, 4, 0, 3}.with(texels), "pixel format 3"},
    };
    for (const auto& [file, reason] : cases) {
        EXPECT_FALSE(load(file)) << reason;
        EXPECT_TRUE(device.log.contains(std::string("loading file: ") + reason)) << reason;
    }
}

// Every proper prefix is tried, from the empty file to one lacking its last byte, so a cut in the
// header and one in any level are both met.
TEST_F(ContainerLoading, GivesNullForAFileCutShortAnywhere) {
    const std::pair<const char*, std::string> files[] = {
        {"a.dds", DDSCube}, {"a.pvr", PVRCube}, {"a.atc", atc(4, 4, std::string(24, 'a'))}};
    for (const auto& [name, whole] : files) {
        for (size_t size = 0; size < whole.size(); ++size)
            ASSERT_FALSE(load(whole.substr(0, size), name)) << name << size;
    }
}

}  // namespace
}  // namespace kelvor::video
