/*
 * Tests a single texture: where its faces and levels lie in memory, how mapping, binding and
 * copying interact, and which sampling settings are marked as changed. The textures are made by
 * the driver directly and mostly hold only a few texels, so offsets and bytes can be checked by
 * hand. Binding clears the dirty marks, which is why several tests bind first and then look at
 * what the next step marks or uploads. The last two tests run the manager's colour key and normal
 * map filters on such textures.
 */
#include "../image/ContainerFiles.h"
#include "UploadingDriver.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/video/texture/SMapTextureWrite.h"

#include <cstring>

namespace kelvor::video {
namespace {

using enum E_PIXEL_FORMAT;
using enum E_TEXTURE_CUBE_MAP_FACE;
using Access = E_BUFFER_MAP_ACCESS;
using Filter = E_TEXTURE_FILTER_TYPE;

class Texture : public TextureFixture {
protected:
    TexturePtr make(const STextureDesc& description) { return driver->createTexture("texture", description); }

    TexturePtr makeFrom(E_PIXEL_FORMAT format, uint32_t width, const std::string& texels) {
        // The height follows from the data, so texels must hold whole rows: 24 bytes at three
        // 16-bit... texels a row would make 4 rows.
        const auto height = static_cast<uint32_t>(texels.size() / pixel_format::computePitch(format, width));
        TexturePtr texture = make({.format = format, .width = width, .height = height, .hasMipmaps = true});
        // The temporary mapping lasts until the end of this statement, so level 0 is unmapped
        // again before the texture is returned.
        std::memcpy(SMapTextureWrite(texture.get()).get(), texels.data(), texels.size());
        return texture;
    }

    static std::string level0(const TexturePtr& texture) {
        return {texture->getData(), texture->getData() + texture->getLevelSize(0)};
    }
};

TEST_F(Texture, LaysOutFacesAndLevels) {
    const TexturePtr cube =
        make({.type = E_TEXTURE_TYPE::CubeMap, .format = L8, .width = 20, .height = 20, .hasMipmaps = true});
    EXPECT_EQ(cube->getMipmapCount(), 5);
    EXPECT_EQ(cube->getMaxLod(), 4);
    // The levels of one face take 400 + 100 + 25 + 4 + 1 = 530 bytes. Faces start 640 bytes apart,
    // and the last one is not padded.
    EXPECT_EQ(cube->getSizeInBytes(), 530u + 5 * 640);
    // PositiveY is face 2, and its level 2 lies behind the 400 and 100 bytes of the two levels
    // above it.
    EXPECT_EQ(cube->getDataOffset(PositiveY, 2), 2 * 640u + 500);

    // From here on only level 0 of each face is stored, 400 bytes apiece, which puts PositiveY at
    // 800.
    cube->setData(nullptr, true, true);
    EXPECT_EQ(cube->getDataOffset(PositiveY, 0), 800u);
    EXPECT_EQ(cube->map(Access::Write, PositiveX, 1), nullptr) << "it would land on level 0";

    const TexturePtr uniform = make(
        {.format = L8, .layout = E_TEXTURE_LAYOUT::LinearUniformPitch, .width = 8, .height = 4, .hasMipmaps = true});
    EXPECT_EQ(uniform->getPitch(2), 8u);
    // Every level keeps the first one's pitch of 8, so the size is 8 times the 4 + 2 + 1 + 1 rows.
    EXPECT_EQ(uniform->getSizeInBytes(), 8u * (4 + 2 + 1 + 1));
}

TEST_F(Texture, MapsOneLevelAtATimeAndUploadsOnlyThat) {
    const TexturePtr texture = make({.format = L8, .width = 2, .height = 2, .hasMipmaps = true});
    // Locking once gives the texture a system copy. It is then uploaded and the record emptied, so
    // that only later changes show up.
    texture->lock();
    texture->unlock();
    texture->bind();
    gpu(texture).uploaded.clear();

    auto* const texel = static_cast<char*>(texture->map(Access::Write, FirstFace, 1));
    // While one level is mapped another is refused, but the same level can be mapped again and
    // returns the same pointer.
    EXPECT_EQ(texture->map(Access::Write, FirstFace, 0), nullptr);
    EXPECT_EQ(texture->map(Access::Write, FirstFace, 1), texel);
    *texel = 'x';
    // The level was mapped twice, so it stays mapped until the second unmap().
    texture->unmap();
    EXPECT_TRUE(texture->isMapped());
    texture->unmap();
    EXPECT_EQ(texture->map(Access::Write, NegativeZ, 0), nullptr);
    // Only level 1 was mapped for writing, so only it is uploaded. The argument then drops the
    // system copy.
    texture->bind(true);
    EXPECT_EQ(gpu(texture).uploaded, (decltype(UploadedTexture::uploaded){{{0, 1}, "x"}}));

    // Without a system copy the driver's memory is mapped.
    EXPECT_EQ(texture->lock(), texture->lock());
    EXPECT_TRUE(texture->isMappedThroughDriver());
    texture->unlock();
    texture->unlock();
    // The two locks were nested, and only the last unlock() reaches the driver.
    EXPECT_EQ(gpu(texture).unmaps, 1);
}

TEST_F(Texture, CopiesOnlyBorrowedData) {
    const TexturePtr texture = make({.format = L8});
    uint8_t texel = 5;
    texture->setData(&texel, false, false);
    EXPECT_TRUE(texture->copy());
    texel = 6;
    EXPECT_EQ(*texture->getData(), 5);
    // The texture owns its texels after the first copy, so there is nothing left to copy.
    EXPECT_FALSE(texture->copy());
}

TEST_F(Texture, MarksOnlySettingsThatChange) {
    const TexturePtr texture = make({});
    texture->bind();
    texture->setMinFilter(Filter::LinearMipmapLinear);
    // 0.5 leaves the anisotropy as it was, and the filter and wrap set here are already in force,
    // so none of the three marks anything.
    texture->setAnisotropy(0.5f);
    texture->setWrap(E_TEXTURE_CLAMP::Repeat);
    EXPECT_EQ(texture->getDirtyFlags(), 0);
    texture->setWrap(E_TEXTURE_CLAMP::ClampToEdge);
    EXPECT_EQ(texture->getDirtyFlags(), 0x70);

    const TexturePtr other = make({});
    other->copyParametersFrom(*texture);
    EXPECT_EQ(other->getWrapT(), E_TEXTURE_CLAMP::ClampToEdge);
    // Between these two textures the copy carries over T but leaves R at its former value.
    EXPECT_EQ(other->getWrapR(), E_TEXTURE_CLAMP::Repeat);
}

TEST_F(Texture, CarriesItsSamplingStateThroughAttributes) {
    const STextureDesc description{.format = R5G6B5, .width = 4, .height = 2, .hasMipmaps = true};
    const TexturePtr source = make(description), target = make(description);
    source->setMagFilter(Filter::Nearest);
    source->setWrapR(E_TEXTURE_CLAMP::Mirror);
    source->setLodBias(-1.5f);
    const auto attributes = device.fileSystem().createEmptyAttributes();
    source->serializeAttributes(attributes.get());
    EXPECT_STREQ(attributes->getEnum("Pixel Format"), "R5G6B5");
    // The levels hold 8 + 2 + 1 = 11 texels of two bytes each.
    EXPECT_EQ(attributes->getInt("Size"), 22);
    EXPECT_EQ(attributes->getString("Bind Status"), "not bound");

    // Binding clears the marks a new texture starts with, so the flags below come from the
    // attributes alone and name just the three settings that differ.
    target->bind();
    target->deserializeAttributes(attributes.get());
    EXPECT_EQ(target->getDirtyFlags(), TextureDirty::MagFilter | TextureDirty::WrapR | TextureDirty::LodBias);
    EXPECT_EQ(target->getWrapR(), E_TEXTURE_CLAMP::Mirror);
    EXPECT_EQ(target->getLodBias(), -1.5f);
}

TEST_F(Texture, ColorKeyClearsOneColourAndMakesTheRestOpaque) {
    using fixtures::bytes;
    const TexturePtr wide = makeFrom(A8R8G8B8, 2, bytes({7, 255, 0, 255, 7, 1, 2, 3}));
    // The texture is 2 x 1, so x = 2 and y = -1 both lie outside. Each call logs an error and
    // changes no texel.
    manager.makeColorKeyTexture(wide, core::position2di(2, 0));
    manager.makeColorKeyTexture(wide, core::position2di(0, -1));
    EXPECT_EQ(device.log.errors().size(), 2u);
    // Alpha comes first in memory and is not compared: the key's 0 matches the first texel despite
    // its 7. The other texel keeps its colour and gets alpha 255.
    manager.makeColorKeyTexture(wide, SColor(255, 0, 255, 0));
    EXPECT_EQ(level0(wide), bytes({0, 0, 0, 0, 255, 1, 2, 3}));

    const TexturePtr narrow = makeFrom(A1R5G5B5, 1, bytes({1, 0x00, 2, 0x80, 2, 0x00}));
    // The texel at row 1 is 0x8002, and row 2 holds 0x0002. They differ only in the alpha bit, so
    // both are cleared, while 0x0001 becomes opaque as 0x8001.
    manager.makeColorKeyTexture(narrow, core::position2di(0, 1));
    EXPECT_EQ(level0(narrow), bytes({1, 0x80, 0, 0, 0, 0}));

    manager.makeColorKeyTexture(make({.format = L8}), SColor(255, 0, 0, 0));
    EXPECT_TRUE(device.log.contains("Error: Unsupported texture color format for making color key channel."));
}

TEST_F(Texture, NormalMapLeansWithTheSlope) {
    using fixtures::bytes;
    const std::string row = bytes({0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0});
    const TexturePtr texture = makeFrom(A8R8G8B8, 3, row + row + row);
    manager.makeNormalMapTexture(texture, 1.5f);
    // Beside the ridge the normal is (+-3, -4, 0) / 5; on top of it the slopes cancel.
    EXPECT_EQ(level0(texture).substr(0, 12), bytes({0, 204, 127, 25, 255, 127, 127, 0, 0, 50, 127, 25}));
    EXPECT_EQ(gpu(texture).generatedMipmaps, 1);

    manager.makeNormalMapTexture(make({.format = L8}));
    EXPECT_TRUE(device.log.contains("Error: Unsupported texture color format for making normal map."));
}

}  // namespace
}  // namespace kelvor::video
