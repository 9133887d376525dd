/*
 * Checks textures, buffers and render targets mostly by what reaches the screen: a test fills a
 * resource, draws it and looks at a pixel of the finished frame. Where a request should be
 * refused, the return value and the device's log tell whether it was and why. The last tests take
 * the GL context, and then the whole driver, away from living resources. The helpers show, sample
 * and coversCentre each draw a whole frame, so they do not belong between another beginFrame and
 * endFrame.
 */
#include "GlTest.h"
#include "kelvor/video/image/CImage.h"

#include <cstring>

namespace kelvor::video {
namespace {

using enum E_PIXEL_FORMAT;
using Attachment = IRenderTarget::E_ATTACHMENT_TYPE;

class Resources : public GlTest {
protected:
    /// Stretches the texture over a square in the corner of a new frame.
    Picture show(const TexturePtr& texture, int size = 32) {
        set(m_textured, "Sampler0", texture);
        device.beginFrame();
        driver.beginScene2D();
        driver.setMaterial(m_textured);
        const core::dimension2du texels =
            texture ? core::dimension2du(texture->getWidth(), texture->getHeight()) : core::dimension2du();
        fill({0, 0, size, size}, White, {{0, 0}, core::dimension2di(texels)});
        driver.endScene2D();
        return device.endFrame();
    }

    // Serves cube and volume samplers, which the sampler2D of m_textured cannot take. The
    // fragments passed here use constant coordinates, so the choice of pixel does not matter.
    Pixel sample(const std::string& fragment, const TexturePtr& texture) {
        const auto material = makeMaterial(fragment);
        set(material, "Sampler0", texture);
        device.beginFrame();
        driver.setMaterial(material);
        cover(White);
        return device.endFrame().at(9, 9);
    }

    /// Whether the triangle covers the middle of the screen.
    bool coversCentre(const CVertexStreams& triangle) {
        device.beginFrame();
        driver.setMaterial(m_colored);
        driver.draw(triangle, CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::Triangles, 0, 3));
        // The screen is 64 x 48, so this is its middle. The streams hold positions only, and the
        // comparison counts on Color0 reading as white without a stream.
        return device.endFrame().at(32, 24) == Pixel{255, 255, 255};
    }

    static void fillLevel(ITexture& texture, std::uint8_t level, const auto& texel,
                          E_TEXTURE_CUBE_MAP_FACE face = FirstFace) {
        auto* bytes = static_cast<std::byte*>(texture.map(E_BUFFER_MAP_ACCESS::Write, face, level));
        // The level size must be a multiple of the texel size, or the last copy would run past the
        // mapping. A texel may also be a block: the 8 bytes of DXT1 below fill a 4 x 4 level in
        // one step.
        for (std::size_t at = 0; at < texture.getLevelSize(level); at += sizeof texel)
            std::memcpy(bytes + at, &texel, sizeof texel);
        texture.unmap();
    }

    MaterialPtr m_textured = makeMaterial(Textured);
    MaterialPtr m_colored = makeMaterial(Colored);
};

TEST_F(Resources, TexturesOfEveryKindOfFormatShowTheirColor) {
    const auto check = [&](E_PIXEL_FORMAT format, const auto& texel, SColor expected) {
        const auto texture = textures.addTexture("t", {.format = format, .width = 4, .height = 4}, false);
        // The texel sizes below hold only for the format asked for, so a substitute must end the
        // check here.
        ASSERT_EQ(texture->getPixelFormat(), format);
        texture->setMinFilter(E_TEXTURE_FILTER_TYPE::Nearest);
        texture->setMagFilter(E_TEXTURE_FILTER_TYPE::Nearest);
        fillLevel(*texture, 0, texel);
        EXPECT_THAT(show(texture).at(9, 9), Shows(expected)) << pixel_format::getName(format);
    };
    check(L8, std::uint8_t{77}, {77, 77, 77});
    // In these 16-bit formats red has the highest bits: 0xF800 sets the top five, 0x0F0F the green
    // and alpha nibbles, and 0x003F the five blue bits and the alpha bit.
    check(R5G6B5, std::uint16_t{0xF800}, Red);
    check(R4G4B4A4, std::uint16_t{0x0F0F}, Green);
    check(R5G5B5A1, std::uint16_t{0x003F}, Blue);
    check(B8G8R8A8, std::array<std::uint8_t, 4>{10, 20, 30, 255}, {30, 20, 10});
    check(RGBA32F, std::array{0.2f, 0.4f, 1.0f, 1.0f}, {51, 102, 255});
    check(RGBA16F, std::array<std::uint16_t, 4>{0x3C00, 0, 0x3C00, 0x3C00}, {255, 0, 255});
    // The first word is the block's first endpoint, pure green in 5-6-5 bits, and the zero index
    // words make each texel choose it.
    check(COMPRESSED_RGB_S3TC_DXT1, std::array<std::uint16_t, 4>{0x07E0, 0, 0, 0}, Green);
}

TEST_F(Resources, SmallLevelsOfRgbTexturesAreNotSkewed) {
    const auto texture = textures.addTexture("rgb", {.format = R8G8B8, .width = 4, .height = 4, .hasMipmaps = true});
    // Level 1 is 2 x 2, so a row takes 6 bytes. With GL's default row alignment of 4 the second
    // row would be read from byte 8 instead of 6, and the blue and white texels would come out
    // wrong.
    const std::uint8_t level1[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    fillLevel(*texture, 1, level1);
    texture->setMinFilter(E_TEXTURE_FILTER_TYPE::NearestMipmapNearest);
    // Four texels on two pixels is a ratio of 2, which selects level 1.
    const Picture picture = show(texture, 2);
    EXPECT_THAT(picture.at(1, 0), Shows(Green));
    EXPECT_THAT(picture.at(0, 1), Shows(Blue));
    EXPECT_THAT(picture.at(1, 1), Shows(White));
}

TEST_F(Resources, MissingLevelsAreGeneratedAgainAfterEveryChange) {
    const auto image = makeRef<CImage>(R8G8B8A8, core::dimension2di(16, 16));
    image->fill(Red);
    const auto texture = textures.addTexture("image", image);
    // Sixteen texels on two pixels is a ratio of 8, so a mipmapped filter reads level 3, which
    // this test never writes itself.
    EXPECT_THAT(show(texture, 2).at(0, 0), Shows(Red));
    fillLevel(*texture, 0, Green);
    EXPECT_THAT(show(texture, 2).at(0, 0), Shows(Green));
}

TEST_F(Resources, CubeMapsAndVolumesKeepTheirFacesAndSlices) {
    const auto cube =
        textures.addTexture("cube", {.type = E_TEXTURE_TYPE::CubeMap, .format = R8G8B8A8, .width = 2, .height = 2});
    fillLevel(*cube, 0, Green, E_TEXTURE_CUBE_MAP_FACE::NegativeY);
    EXPECT_THAT(
        sample("uniform samplerCube Sampler0; void main() { gl_FragColor = textureCube(Sampler0, vec3(0, -1, 0)); }",
               cube),
        Shows(Green));

    const auto volume =
        textures.addTexture("volume", {.type = E_TEXTURE_TYPE::Texture3D, .format = R8G8B8A8, .depth = 2});
    // One texel per slice, so the array is the whole level. The second of two slices has its
    // centre at (1 + 0.5) / 2 = 0.75, the coordinate in the shader. The sampler needs lowp because
    // sampler3D has no default precision.
    fillLevel(*volume, 0, std::array{Red, Blue});
    EXPECT_THAT(
        sample("uniform lowp sampler3D Sampler0; void main() { gl_FragColor = texture3D(Sampler0, vec3(0.75)); }",
               volume),
        Shows(Blue));
}

TEST_F(Resources, PlaceholdersStandInForMissingAndFailedTextures) {
    EXPECT_THAT(show(nullptr).at(9, 9), Shows(SColor(255, 0, 128)));
    const auto tooWide = driver.createTexture("wide", {.format = L8, .width = 1 << 20});
    EXPECT_THAT(show(tooWide).at(9, 9), Shows(SColor(55, 215, 55)));
    EXPECT_TRUE(tooWide->hasBindFailed());
}

TEST_F(Resources, TexturesAreAdaptedOrRefusedWithAReason) {
    const struct {
        STextureDesc description;
        bool made;
        const char* message;
    } cases[] = {
        {{.format = B8G8R8}, true, "creating t: B8G8R8 is not a supported texture pixel format; using R8G8B8 instead"},
        {{.format = STENCIL8}, false, "creating t: pixel format STENCIL8 not supported"},
        {{.type = E_TEXTURE_TYPE::Texture3D, .format = DEPTH16}, false, "formats can only be used with 2D textures"},
        {{.layout = E_TEXTURE_LAYOUT::Tiled32}, false, "creating t: Tiled 32 layout not supported"},
        {{.layout = E_TEXTURE_LAYOUT::Swizzled, .width = 100},
         false,
         "must have power-of-two size (provided: 100x1x1)"},
        {{.layout = E_TEXTURE_LAYOUT::Swizzled}, true, "Swizzled layout not supported (will convert to linear)"},
    };
    // A message is expected in accepted rows too, where the format or layout was changed. The log
    // is not cleared between rows, so a new row needs a message of its own.
    for (const auto& [description, made, message] : cases) {
        EXPECT_EQ(driver.createTexture("t", description) != nullptr, made) << message;
        EXPECT_TRUE(device.log.contains(message)) << message;
    }
}

TEST_F(Resources, BuffersFollowWritesWithOrWithoutASystemCopy) {
    for (const bool dropSystemCopy : {false, true}) {
        const auto triangle = makePositions({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
        IBuffer& buffer = *(*triangle)[0].buffer;
        // With true the system copy goes, so the write below has to reach a buffer that GL alone
        // holds.
        buffer.bind(dropSystemCopy);
        EXPECT_EQ(buffer.getSystemCopy() == nullptr, dropSystemCopy);
        EXPECT_TRUE(coversCentre(*triangle));

        // The mapping is a temporary, gone at the end of the statement and so before the next
        // draw. Vertex 2 is the tip: moved from y = 1 to -0.5, it leaves the middle of the screen,
        // y = 0, uncovered.
        SVertexStream::SMapBuffer<void>((*triangle)[0], E_BUFFER_MAP_ACCESS::WriteDirect)
            .write(2, core::vector3df(0, -0.5f, 0));
        EXPECT_FALSE(coversCentre(*triangle));
        core::aabbox3df box;
        triangle->computeBoundingBox(0, 3, box);
        EXPECT_EQ(box.maxEdge.y, -0.5f);
        // Vertex 2 starts at float 2 * 3 = 6, so its y is element 7. The clone must have a system
        // copy even when the original has given up its own.
        EXPECT_EQ(static_cast<const float*>(buffer.clone()->getSystemCopy())[7], -0.5f);
    }
}

TEST_F(Resources, ABufferThatCannotBeUploadedIsDrawnFromSystemMemory) {
    const auto triangle = makePositions({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, E_BUFFER_USAGE::System);
    EXPECT_TRUE(coversCentre(*triangle));
    EXPECT_TRUE((*triangle)[0].buffer->isSystemOnly());
    EXPECT_TRUE((*triangle)[0].buffer->hasFlag(IBuffer::CreationFailed));
}

TEST_F(Resources, RenderTargetsRefuseAttachmentsThatDoNotFit) {
    const auto target = driver.createMultipleRenderTarget();
    const auto depth = driver.createRenderBuffer({8, 8}, DEPTH16),
               packed = driver.createRenderBuffer({8, 8}, DEPTH24_STENCIL8);
    const auto refused = [&](bool accepted, const char* message) {
        EXPECT_FALSE(accepted) << message;
        EXPECT_TRUE(device.log.contains(message)) << message;
    };
    refused(target->setTarget(Attachment::Color, makeTargetTexture(4, 4)), "color attachment index out of bounds");
    ASSERT_TRUE(target->addTarget(Attachment::Color, makeTargetTexture(8, 8)));
    refused(target->addTarget(Attachment::Color, makeTargetTexture(8, 8)), "Color attachment overflow!");
    EXPECT_FALSE(target->addTarget(Attachment::Depth, driver.createRenderBuffer({4, 4}, DEPTH16)));
    ASSERT_TRUE(target->addTarget(Attachment::Depth, depth));
    refused(target->addTarget(Attachment::Depth, depth), "depth attachement already added");
    // The size fits, but another depth image is already there, so addTarget refuses the packed one
    // as stencil and as depth stencil. The setTarget call below may replace the lone depth image.
    refused(target->addTarget(Attachment::Stencil, packed), "(does not match added depth attachment)");
    refused(target->addTarget(Attachment::DepthStencil, packed), "depth or stencil attachment already added");
    refused(target->setTarget(Attachment::DepthStencil, depth), "invalid depth stencil pixel format");
    ASSERT_TRUE(target->setTarget(Attachment::DepthStencil, packed));
    refused(target->setTarget(Attachment::Depth, depth), "invalid depth attachment (does not match added packed");
    EXPECT_EQ(target->getTargetCount(Attachment::DepthStencil), 1u);

    EXPECT_TRUE(target->removeTarget(Attachment::DepthStencil));
    EXPECT_TRUE(target->removeTarget(Attachment::Color));
    // The one reference is the local pointer, so the target has let go of the image.
    EXPECT_EQ(packed->getReferenceCount(), 1);
    driver.pushRenderTarget(target);
    driver.popRenderTarget();
    EXPECT_TRUE(device.log.contains("Some attachments are missing"));
    refused(driver.createRenderTarget(textures.addTexture("grey", {.format = L8})) != nullptr,
            "L8 (R8G8B8A8 is suggested instead)");
}

TEST_F(Resources, APackedDepthStencilImageSharesNeitherHalfWithAnotherImage) {
    struct Case {
        Attachment first;
        E_PIXEL_FORMAT firstFormat;
        Attachment second;
        E_PIXEL_FORMAT secondFormat;
        const char* message;
    };
    const Case cases[] = {
        {Attachment::Stencil, STENCIL8, Attachment::Depth, DEPTH24_STENCIL8,
         "invalid packed depth stencil attachment (does not match added stencil attachment)"},
        {Attachment::Depth, DEPTH16, Attachment::Stencil, DEPTH24_STENCIL8,
         "invalid packed depth stencil attachment (does not match added depth attachment)"},
        {Attachment::Stencil, DEPTH24_STENCIL8, Attachment::Depth, DEPTH16,
         "invalid depth attachment (does not match added packed depth stencil attachment)"},
        {Attachment::Depth, DEPTH24_STENCIL8, Attachment::Stencil, STENCIL8,
         "invalid stencil attachment (does not match added packed depth stencil attachment)"},
        {Attachment::Stencil, STENCIL8, Attachment::Stencil, STENCIL8, "stencil attachement already added"},
    };
    for (const auto& [first, firstFormat, second, secondFormat, message] : cases) {
        const auto target = driver.createMultipleRenderTarget();
        ASSERT_TRUE(target->addTarget(first, driver.createRenderBuffer({8, 8}, firstFormat))) << message;
        // Removes what the first attachment and the rows before may have logged, since the
        // messages are much alike.
        device.log.clear();
        EXPECT_FALSE(target->addTarget(second, driver.createRenderBuffer({8, 8}, secondFormat))) << message;
        EXPECT_TRUE(device.log.contains(message)) << message;
        // In the last row both are stencil and the first image stays, so the count is 1; in the
        // others the second kind must still count 0.
        EXPECT_EQ(target->getTargetCount(second), first == second ? 1u : 0u) << message;
    }

    // The same packed image in both slots is one attachment, however it was put there.
    const auto target = driver.createMultipleRenderTarget();
    const auto packed = driver.createRenderBuffer({8, 8}, DEPTH24_STENCIL8);
    ASSERT_TRUE(target->addTarget(Attachment::Depth, packed));
    EXPECT_TRUE(target->addTarget(Attachment::Stencil, packed));
    EXPECT_EQ(target->getTargetCount(Attachment::DepthStencil), 1u);
}

TEST_F(Resources, AllComeBackAfterTheContextIsLost) {
    const auto image = makeRef<CImage>(R8G8B8A8, core::dimension2di(4, 4));
    image->fill({200, 100, 50});
    ASSERT_TRUE(textures.writeImageToFile(image, "file.png"));
    const TexturePtr fromFile = textures.getTexture("file.png"), inMemory = makeTexture(2, {Red, Green, Blue, White});
    fromFile->releaseData();

    const auto triangle = makePositions({{0, 0, 0.5f}, {1, -1, 0.5f}, {0, 1, 0.5f}});
    const auto primitives = CPrimitiveStream::indexed(E_PRIMITIVE_TYPE::Triangles, makeIndices({0, 1, 2}), 3, 3);
    (*triangle)[0].buffer->bind(true);
    // Vertex 0 starts at the centre and is moved to the corner only after the system copy is gone.
    // A buffer restored with its first contents would give a smaller triangle and another picture.
    SVertexStream::SMapBuffer<void>((*triangle)[0]).write(0, core::vector3df(-1, -1, 0.5f));

    const TexturePtr canvas = makeTargetTexture(16, 16);
    const auto target = driver.createMultipleRenderTarget();
    target->addTarget(Attachment::Color, canvas);
    target->addTarget(Attachment::DepthStencil, driver.createRenderBuffer({16, 16}, DEPTH24_STENCIL8));

    // Passes only if the clear value, the function and the reference all reach the new context.
    PassState stencil;
    // Each canvas pixel can be drawn once per clear: the clear leaves 3, the first draw matches
    // the reference 3 and sets 0, and the next draw fails there. So the triangle stays green and
    // cover fills only the rest.
    stencil.StencilTestEnable = true;
    stencil.StencilFunc = E_COMPARE_FUNC::Equal;
    stencil.StencilFuncRef = 3;
    stencil.StencilOpZPass = E_STENCIL_OP::Zero;
    const auto once = makeMaterial(Tinted, stencil);
    set(once, "Tint", Green);
    driver.setClearStencil(3);
    // Turns the picture round, so the checks below look at (63 - x, 47 - y).
    driver.setOrientation(E_ORIENTATION::Rotate180);

    // The frame draws its triangle with whatever is current and sets this material again at its
    // end, so the first draw after the loss must work without a new setMaterial.
    driver.setMaterial(once);
    const auto frame = [&](std::string_view name) {
        device.beginFrame({0, 0, 80});
        driver.pushRenderTarget(target);
        driver.clearBuffers(ClearBuffer::All);
        driver.draw(*triangle, primitives);  // with the material that was left current
        cover({0, 100, 0});
        driver.popRenderTarget();
        driver.beginScene2D();
        int x = 0;
        for (const TexturePtr& texture : {fromFile, inMemory, canvas}) {
            set(m_textured, "Sampler0", texture);
            driver.setMaterial(m_textured);
            const auto size = static_cast<int>(texture->getWidth());
            fill({{std::exchange(x, x + 20), 0}, core::dimension2di(16, 16)}, White, {0, 0, size, size});
        }
        driver.endScene2D();
        driver.setMaterial(once);
        return device.endFrame(name);
    };
    const Picture before = frame("driver-before-loss");
    EXPECT_THAT(before.at(63 - 8, 47 - 8), Shows(SColor(200, 100, 50)));
    // Column 48 is 8 into the third square, inside the triangle on the canvas; column 41 below is
    // near the canvas corner, where only cover has drawn.
    EXPECT_THAT(before.at(63 - 48, 47 - 10), Shows(Green));
    EXPECT_THAT(before.at(63 - 41, 47 - 1), Shows(SColor(0, 100, 0)));

    // Objects that die after the recovery must not take new ones of the same name with them.
    auto doomed = makePositions({{0, 0, 0}});
    (*doomed)[0].buffer->bind(false);
    device.loseAndRestoreContext();
    EXPECT_EQ(frame("driver-after-loss"), before);
    // Comes after a frame drawn with the restored buffers, whose new GL names may equal the old
    // name of this one.
    doomed.reset();
    EXPECT_EQ(frame({}), before);

    // A resumed application also does this when the context has survived.
    const auto oldBuffer = static_cast<GLuint>(primitives.indexBuffer->getGLName());
    driver.ReinitDriver();
    // Asked before the next frame, which may create a new buffer under the old number.
    EXPECT_FALSE(glIsBuffer(oldBuffer));
    EXPECT_EQ(frame({}), before);
}

// A plain TEST, since the device has to die within the body while the resources declared outside
// the block live on.
TEST(GlResources, MayOutliveTheirDriver) {
    boost::intrusive_ptr<IBuffer> buffer;
    boost::intrusive_ptr<IRenderBuffer> depth;
    TexturePtr texture;
    {
        const support::GlDevice device;
        const std::uint32_t word = 42;
        buffer = device.driver().createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, sizeof word, &word);
        // Drops the system copy, so 42 then exists only in GL; reading it after the block means it
        // was fetched back before the context went.
        buffer->bind(true);
        depth = device.driver().createRenderBuffer({4, 4}, DEPTH16);
        texture = device.driver().createTexture("t", {.format = L8});
        texture->bind();
    }
    EXPECT_EQ(*CBufferMapping<const std::uint32_t>(buffer.get()).get(), 42u);
    EXPECT_FALSE(texture->isBound());
}

}  // namespace
}  // namespace kelvor::video
