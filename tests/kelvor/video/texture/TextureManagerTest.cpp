/*
 * Exercises the texture manager as a cache and factory: finding, loading, naming, converting,
 * replacing, removing and reloading textures. Files are written to a temporary folder, loaded by
 * name, and compared with what the test driver recorded as uploaded or with the log. The manager
 * identifies textures by name, so many checks turn on whether a name is taken, free again or still
 * tied to a path. Each test starts with its own folder, device, driver and manager.
 */
#include "../image/ContainerFiles.h"
#include "UploadingDriver.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/texture/TextureReference.h"
#include "support/Shell.h"

namespace kelvor::video {
namespace {

using namespace fixtures;
using enum E_PIXEL_FORMAT;
using Holder = CTextureManager::E_PLACE_HOLDER;
using TextureManager = TextureFixture;

// TGA stores blue first, so 255, 0, 0 is a blue pixel. It is uploaded as 0, 0, 255 in red, green,
// blue order.
const std::string BlueDot = tga(2, 1, 1, 24, bytes({255, 0, 0}));

TEST_F(TextureManager, LoadsAFileOnceAndTriesAFailedOneAgain) {
    EXPECT_FALSE(manager.getTexture("dot.tga"));
    EXPECT_TRUE(device.log.contains("Could not find texture file: dot.tga"));
    // The failed lookup is not remembered: once the file exists, the same name loads.
    folder.write("dot.tga", BlueDot);
    const TexturePtr texture = manager.getTexture("dot.tga");
    ASSERT_TRUE(texture);
    EXPECT_EQ((gpu(texture).uploaded[{0, 0}]), bytes({0, 0, 255}));

    std::filesystem::remove(folder / "dot.tga");
    EXPECT_EQ(manager.getTexture("dot.tga"), texture);
    // The name in the second argument is looked up before the path is opened, so the file
    // elsewhere.tga need not exist.
    EXPECT_EQ(manager.getTexture("elsewhere.tga", "dot.tga"), texture);
}

TEST_F(TextureManager, WritesByExtensionAndLoadsByContent) {
    const auto image = manager.createImage(R8G8B8A8, {2, 2});
    image->fill({9, 9, 9});
    // Only the last extension counts, and tmp names no image format. Case is ignored, as
    // picture.JPEG shows.
    EXPECT_FALSE(manager.writeImageToFile(image, "picture.jpeg.tmp"));
    for (const char* name : {"picture.JPEG", "picture.png", "picture.tga"}) {
        ASSERT_TRUE(manager.writeImageToFile(image, name));
        // The contents are read back under a wrong extension, so the loader must be chosen by what
        // the file holds.
        const auto loaded = manager.createImageFromFile(fileOf(folder.read(name), "misnamed.bmp").get());
        ASSERT_TRUE(loaded) << name;
        // The files may load in different formats, so each image is converted to one format before
        // the pixel is read. The flat grey comes through JPEG's lossy coding unchanged, which
        // permits an exact comparison.
        EXPECT_EQ(manager.createImage(A8R8G8B8, loaded)->getPixel(1, 1), SColor(9, 9, 9)) << name;
    }
}

TEST_F(TextureManager, TakesAZipWrappedTextureFromTheMemberOfItsName) {
    folder.write("dot.tga", BlueDot);
    // Both copies hold a single member, dot.tga. art/DOT.tga matches it once the folder and letter
    // case are set aside, while odd.tga has no member of its own name.
    ASSERT_TRUE(
        support::shell(folder.path(), "zip -q a.zip dot.tga && mkdir art && cp a.zip art/DOT.tga && mv a.zip odd.tga"));
    EXPECT_TRUE(manager.getTexture("art/DOT.tga"));
    EXPECT_FALSE(manager.getTexture("odd.tga"));
    EXPECT_TRUE(device.log.contains("Could not load texture: odd.tga"));
}

TEST_F(TextureManager, AppendsLettersToATakenNameOfAnyLength) {
    std::vector<std::string> names;
    // With false as the last argument a taken name gets letters: the first texture is plain tex,
    // the next 26 take one letter each, and index 27 starts with two.
    for (int i = 0; i < 54; ++i) names.push_back(manager.addTexture("tex", STextureDesc{}, false)->getName());
    EXPECT_EQ(names[1], "texA");
    EXPECT_EQ(names[27], "texAA");
    EXPECT_EQ(names[53], "texBAA");
    // With true the texture already holding the name is returned, here the first one made.
    EXPECT_EQ(manager.addTexture("tex", STextureDesc{}, true)->getId(), 0);

    const std::string endless(2000, 'x');
    for (int i = 0; i < 27; ++i) manager.addTexture(endless.c_str(), STextureDesc{}, false);
    EXPECT_EQ(manager.addTexture(endless.c_str(), STextureDesc{}, false)->getName(), endless);
    EXPECT_TRUE(device.log.contains("adding texture xxx"));
}

TEST_F(TextureManager, RefusesASizeWhoseBytesWouldOverflow) {
    // 32768 x 32768 pixels of four bytes are 2^32 bytes, one more than 32 bits can express.
    EXPECT_FALSE(manager.addTexture({32768, 32768}, "vast", R8G8B8A8));
    EXPECT_TRUE(device.log.contains("adding texture vast: size 32768x32768x1 not supported"));
}

TEST_F(TextureManager, RenamingKeepsTheTextureAndItsPath) {
    folder.write("dot.tga", BlueDot);
    const TexturePtr texture = manager.getTexture("dot.tga");
    const TexturePtr made = manager.addTexture({1, 1}, "taken", L8);
    // Another texture holds this name, so the renaming is refused and the texture keeps its old
    // one.
    EXPECT_FALSE(manager.renameTexture(texture, "taken"));
    EXPECT_TRUE(manager.renameTexture(texture, "a name too long for a short string"));
    EXPECT_FALSE(manager.findTexture("dot.tga"));

    // The text form is the path, a semicolon and the name. The path stays that of the file after
    // renaming, and a texture made without a file has <null> there.
    EXPECT_EQ(io::toString(texture.get(), driver.get()), "dot.tga;a name too long for a short string");
    EXPECT_EQ(io::toString(made.get(), driver.get()), "<null>;taken");
    EXPECT_EQ(io::fromString("<null>;taken", driver.get()), made);
    // The renaming freed this name, so the file is loaded again into a second texture.
    EXPECT_EQ(io::fromString("dot.tga", driver.get())->getName(), "dot.tga");

    const auto attributes = device.fileSystem().createEmptyAttributes(driver.get());
    // Reading the value loads the file under the name second, although textures of that path exist
    // under other names.
    attributes->addStringAsTexture("skin", L"dot.tga;second");
    EXPECT_EQ(attributes->getString("skin"), "dot.tga;second");
    EXPECT_TRUE(manager.findTexture("second"));
}

TEST_F(TextureManager, RemovesOnlyWhatNothingElseHoldsAndForgetsItEverywhere) {
    TexturePtr held = manager.addTexture("held", STextureDesc{});
    manager.addTexture("idle", STextureDesc{.isUnloadable = true});
    manager.getPlaceHolder(Holder::TextureNotFound, E_TEXTURE_TYPE::Texture2D);
    EXPECT_EQ(manager.getUnloadableTextures().size(), 1u);

    // A bare pointer gives up no reference, and held still counts as a user, so the removal is
    // refused.
    EXPECT_FALSE(manager.removeTexture(held.get()));
    // The two removed are idle and the place holder; held is spared because this test still refers
    // to it.
    EXPECT_EQ(manager.removeAll(), 2);
    EXPECT_TRUE(manager.getUnloadableTextures().empty());
    // The removed place holder must not be remembered by its old pointer, so asking again has to
    // make a new one.
    EXPECT_EQ(manager.getPlaceHolder(Holder::TextureNotFound, E_TEXTURE_TYPE::Texture2D)->getName(),
              "kelvor::texture-not-found-2d");
    // Given the smart pointer itself, the manager can release the caller's reference along with
    // its own, and it leaves held null.
    EXPECT_TRUE(manager.removeTexture(held));
    EXPECT_FALSE(held);

    // Made by the driver directly, this texture was never entered in the manager.
    TexturePtr stranger = driver->createTexture("stranger", {});
    EXPECT_FALSE(manager.removeTexture(stranger));
}

TEST_F(TextureManager, PaintsPlaceHoldersAndLetsThemBeReplaced) {
    const char* const name = "kelvor::texture-bind-failed-cube-map";
    // The manager owns the place holder and this is a bare pointer, so it is not used again once
    // clearPlaceHolders() has run.
    const ITexture* const cube = manager.getPlaceHolder(Holder::TextureBindFailed, E_TEXTURE_TYPE::CubeMap);
    ASSERT_EQ(cube, manager.findTexture(name));
    const uint8_t* const texel = cube->getData(E_TEXTURE_CUBE_MAP_FACE::NegativeZ);
    EXPECT_EQ(std::string(texel, texel + 4), bytes({55, 215, 55, 255}));
    EXPECT_EQ(cube->getMagFilter(), E_TEXTURE_FILTER_TYPE::Nearest);

    const TexturePtr own = manager.addTexture("own", STextureDesc{.type = E_TEXTURE_TYPE::CubeMap});
    manager.setPlaceHolder(Holder::TextureBindFailed, own);
    // Clearing drops the painted place holder from the manager but leaves the one set by the
    // caller in use.
    manager.clearPlaceHolders();
    EXPECT_EQ(manager.getPlaceHolder(Holder::TextureBindFailed, E_TEXTURE_TYPE::CubeMap), own);
    EXPECT_FALSE(manager.findTexture(name));
}

TEST_F(TextureManager, ConvertsAnImagesLevelsUnlessToldToDropThem) {
    const auto image = makeRef<CImage>(L8, core::dimension2di(4, 2), true);
    driver->onlyFormat = L8A8;
    const TexturePtr texture = manager.addTexture("chain", image, true, E_TEXTURE_LAYOUT::LinearUniformPitch);
    // The 4 x 2 image has levels of 4 x 2, 2 x 1 and 1 x 1, so level 2 is a single texel. The
    // conversion adds an opaque alpha to it.
    EXPECT_EQ((gpu(texture).uploaded[{0, 2}]), bytes({15, 255}));
    EXPECT_TRUE(
        device.log.contains("adding texture chain: ignoring layout override Linear Uniform Pitch (not supported "
                            "when creating textures from images with mipmaps)"));
    EXPECT_TRUE(device.log.contains("adding texture chain: slow path pixel format conversion from L8 to L8A8"));
    EXPECT_TRUE(manager.addTexture("tiled", image, true, E_TEXTURE_LAYOUT::Tiled32));
    EXPECT_TRUE(
        device.log.contains("adding texture tiled: ignoring layout override Tiled 32 (not supported when "
                            "creating textures from images)"));

    manager.setOption(TextureOption::KeepMipmaps, false);
    EXPECT_EQ(manager.addTexture("flat", image)->getMipmapCount(), 1);
    driver->onlyFormat = RGBA32F;
    // There is no conversion from L8 to this format, so no texture is made.
    EXPECT_FALSE(manager.addTexture("impossible", image));
}

TEST_F(TextureManager, DoesNotLeaveATextureOnAnImagesMemory) {
    char texel = 'x';
    for (CTextureManager* textures : {&manager, device.driver().getTextureManager()}) {
        // With private data off, the texture could be left pointing at texel, a local variable. It
        // has to end up either uploaded or with its own copy, depending on the driver.
        textures->setOption(TextureOption::PrivateData, false);
        const TexturePtr texture = textures->addTexture("borrowed", textures->createImageFromData(L8, {1, 1}, &texel));
        ASSERT_TRUE(texture);
        // Only the first of the two drivers uploads.
        EXPECT_EQ(texture->isBound() ? (gpu(texture).uploaded[{0, 0}][0]) : *texture->getData(), 'x');
        EXPECT_EQ(texture->hasData(), !texture->isBound());
    }
}

TEST_F(TextureManager, ReloadsFromTheFileUnlessItsSizeChanged) {
    manager.addTexture("a", STextureDesc{});
    folder.write("dot.tga", BlueDot);
    const TexturePtr texture = manager.getTexture("dot.tga");
    // Releasing the system copy and then the driver's resources leaves the texture with no texels
    // anywhere, so only the file can bring them back.
    texture->releaseData();
    manager.clearDriverSpecificResources();
    ASSERT_FALSE(texture->isBound());

    // This file is 2 x 1 where the texture is 1 x 1. The reload is refused, and the texture stays
    // as it was until a file of the right size returns.
    folder.write("dot.tga", tga(2, 2, 1, 24, "abcdef"));
    manager.rmReloadDataTexture(1, "dot");
    EXPECT_FALSE(texture->wasReloaded());
    folder.write("dot.tga", BlueDot);
    // Position 0 holds a texture whose name does not match dot, and position 2 lies past the last
    // one; both calls must do no harm.
    for (size_t position = 0; position < 3; ++position) manager.rmReloadDataTexture(position, "dot");
    EXPECT_TRUE(texture->wasReloaded());
    EXPECT_EQ((gpu(texture).uploaded[{0, 0}]), bytes({0, 0, 255}));
}

}  // namespace
}  // namespace kelvor::video
