/*
 * Checks the parts of the driver that need no graphics hardware: committing materials, helper
 * draws, global parameters, refusals of textures and captures, frame statistics and the list of
 * video modes. Where a test must see what passes through the shared driver code, it creates a
 * CRecordingDriver on top of the fixture's null driver, and the overridden hooks write their calls
 * down in order. The other fixture tests look at the results, the log and the reference counts of
 * the null driver itself.
 */
#include "kelvor/video/driver/CNullDriver.h"
#include "kelvor/video/driver/CVideoModeList.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "support/NullDevice.h"

#include <gmock/gmock.h>

namespace kelvor::video {
namespace {

using testing::ElementsAre;

/// Notes what reaches the implementation.
class CRecordingDriver : public CNullDriver {
public:
    using CNullDriver::CNullDriver;

    std::vector<std::string> calls;
    core::recti captured;

private:
    void commitCurrentMaterial() override { calls.push_back("material"); }
    void commitMaterialRenderer(CMaterialRenderer*) override { calls.push_back("states"); }
    // The entry reads "primitives of bytes", with the size of the first stream's buffer, so one
    // string checks both the number of primitives and the number of vertices a helper made.
    bool drawImpl(const CVertexStreams& streams, const CPrimitiveStream& primitives, CDriverBinding**) override {
        calls.push_back(std::to_string(primitives.getPrimitiveCount()) + " of " +
                        std::to_string(streams[0].buffer->getSize()));
        return true;
    }
    bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>&, const core::position2di&,
                                const core::recti& source, std::uint8_t, E_TEXTURE_CUBE_MAP_FACE, bool) override {
        captured = source;
        return true;
    }
};

class Driver : public testing::Test {
protected:
    boost::intrusive_ptr<CMaterial> makeMaterial() {
        return CMaterial::allocate(driver.getMaterialRendererManager()->createPinkWireFrameMaterialRenderer("pink"));
    }

    // The two references below are initialised from the device, so it has to be declared before
    // them.
    support::NullDevice device;
    IVideoDriver& driver = device.driver();
    CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();
};

TEST_F(Driver, CommitsAMaterialAgainOnlyWhenItHasChanged) {
    const auto material = makeMaterial();
    CRecordingDriver recorder(&driver);
    recorder.setMaterial(material);
    // The recording hook leaves this flag alone, so the test clears it by hand. Otherwise the next
    // setMaterial would find the pass still changed and commit it again.
    material->getFirstPass().Changed = false;
    recorder.setMaterial(material);
    EXPECT_THAT(recorder.calls, ElementsAre("material"));

    // A change to the renderer's states alone is committed as "states", without a second
    // "material".
    material->getMaterialRenderer()->setRenderState(0, 0, {});
    recorder.setMaterial(material);
    material->setDirty();
    recorder.setMaterial(material);
    EXPECT_THAT(recorder.calls, ElementsAre("material", "states", "material"));
}

TEST_F(Driver, ForgetsAMaterialThatDies) {
    for (const bool batching : {false, true}) {
        driver.setOption(DriverOption::Batching, batching);
        // The material is a temporary, so after this statement no reference of the test's own
        // keeps it alive. Whatever still does belongs to the driver, and removeUnused has to let
        // go of it, with batching off as well as on.
        driver.setMaterial(makeMaterial());
        driver.draw3DBox({}, {});
        driver.removeUnused();
        EXPECT_EQ(driver.getCurrentMaterial(), nullptr);
        EXPECT_EQ(driver.getCurrentTechnique(), IVideoDriver::NoTechnique);
        EXPECT_EQ(driver.getMaterialRendererManager()->size(), 0u);
    }
}

TEST_F(Driver, HelperDrawsWorkOnADriverThatSharesAnother) {
    CRecordingDriver recorder(&driver);
    const core::position2di points[3];
    const std::uint16_t pair[] = {0, 2};
    const SColor colors[3];
    recorder.draw3DBox({}, {});
    recorder.draw3DTriangle({}, {});
    recorder.draw2DLines(points, pair, colors, 3, 1);
    // A line count of 0 must not reach drawImpl, so this call leaves no entry.
    recorder.draw2DLines(points, pair, colors, 3, 0);
    // A box is 12 lines over 8 corners, 8 * 12 = 96 bytes; a triangle is 3 lines over 3 corners,
    // 36 bytes. The 2D call uploads 3 points although its line uses just two of them.
    EXPECT_THAT(recorder.calls, ElementsAre("12 of 96", "3 of 36", "1 of 36"));
    EXPECT_EQ(recorder.getFogColorParameterId(2), globals.getId("FogColor2"));
}

TEST_F(Driver, KeepsLightsAndFogInTheGlobalParametersAcrossAReset) {
    // The second round runs after the driver's data was cleared and built again, so a parameter
    // that was lost or registered twice on the way would show there.
    for (int round = 0; round < 2; ++round) {
        const auto light = CLight::allocate();
        driver.addDynamicLight(light);
        driver.addDynamicLight(CLight::allocate());
        EXPECT_EQ(driver.getDynamicLight(0), light);
        // A second light was added, yet slot 1 stays empty.
        EXPECT_EQ(driver.getDynamicLight(1), nullptr);
        driver.deleteAllDynamicLights();
        // Only the local pointer is left, so neither the driver nor the global parameters still
        // hold the light.
        EXPECT_EQ(light->getReferenceCount(), 1);

        // A result of 0 means that the driver still holds its light and fog parameters, even with
        // no light set.
        EXPECT_EQ(globals.removeUnused(), 0);
        EXPECT_EQ(driver.getFogStartEndParameterId(3), globals.getId("FogStartEnd3"));
        EXPECT_EQ(driver.getFogStartEndParameterId(4), IVideoDriver::NoParameter);
        driver.clearImplementationDependentData();
        driver.initImplementationDependentData();
    }
    EXPECT_THAT(device.log.warnings(), testing::IsEmpty());
}

TEST_F(Driver, RefusesTexturesThatItCannotHave) {
    // Each description breaks one rule while meeting the ones named before it: 64x32 has
    // power-of-two sides but isn't square, 100x100 is square but has no power-of-two sides. Sides
    // left out count as 1, as the text 0x1x1 shows.
    const std::pair<STextureDesc, std::string> cases[] = {
        {{.type = E_TEXTURE_TYPE::CubeMap}, "Cube Map type not supported"},
        {{.type = E_TEXTURE_TYPE::Unknown}, "unknown type not supported"},
        {{.width = 0}, "adding texture t: null dimension not supported (provided: 0x1x1)"},
        {{.width = 64, .height = 32}, "adding texture t: non square dimension not supported (provided: 64x32x1)"},
        {{.width = 100, .height = 100},
         "adding texture t: non power-of-two dimension not supported (provided: 100x100x1)"},
        {{.format = E_PIXEL_FORMAT::COMPRESSED_RGB_S3TC_DXT1, .width = 2, .height = 2}, "block size (4x4x1)"},
    };
    for (const auto& [description, message] : cases) {
        device.log.clear();
        EXPECT_EQ(driver.createTexture("t", description), nullptr);
        EXPECT_THAT(device.log.errors(), ElementsAre(testing::EndsWith(message)));
    }
}

TEST_F(Driver, CapturesOnlyWhatFitsTheTextureAndTheViewport) {
    CRecordingDriver recorder(&driver);
    const auto texture = driver.createTexture("t", {.width = 8, .height = 8});
    const core::recti all(0, -20, 1000, 100);
    // The three refusals are a cube map face on a texture that is no cube map, a 1 where the
    // accepted call passes 0, and a destination row of 8, just past the last row of an 8x8
    // texture.
    EXPECT_FALSE(recorder.captureFramebuffer(texture, {0, 0}, all, 0, E_TEXTURE_CUBE_MAP_FACE::NegativeX, false));
    EXPECT_FALSE(recorder.captureFramebuffer(texture, {0, 0}, all, 1, FirstFace, false));
    EXPECT_FALSE(recorder.captureFramebuffer(texture, {0, 8}, all, 0, FirstFace, false));
    EXPECT_TRUE(recorder.captureFramebuffer(texture, {-5, 0}, all, 0, FirstFace, false));
    // The source is cut to the viewport, which moves its top from -20 to 0 and its right edge from
    // 1000 to 640. The destination starts 5 pixels left of the texture, so the left edge moves
    // from 0 to 5 as well.
    EXPECT_EQ(recorder.captured, core::recti(5, 0, 640, 100));
}

TEST(FrameStatistics, RatesChangeWhenAWindowCloses) {
    CFPSCounter counter;
    // The last of these frames comes at 45 * 33 = 1485 ms, just before the window closes, so the
    // counter still reports its starting value of 60.
    for (std::uint32_t frame = 1; frame <= 45; ++frame) counter.registerFrame(frame * 33, {10, 2, 1, 4});
    EXPECT_EQ(counter.getFPS(), 60);
    counter.registerFrame(1500, {20, 3, 1, 4});
    // 46 frames in 1500 ms are 30.67 a second, and 45 * 10 + 20 = 470 primitives are 313.3 a
    // second. Both come out as the next whole number.
    EXPECT_EQ(counter.getFPS(), 31);
    EXPECT_EQ(counter.getPrimitiveAverage(), 314u);
    EXPECT_EQ(counter.getPrimitiveTotal(), 470u);
    // Draw calls are those of the last frame, not a sum over the window.
    EXPECT_EQ(counter.getDrawCalls(), 3u);
}

TEST(VideoModeList, IsSortedAndWithoutRepeats) {
    CVideoModeList modes;
    modes.addMode({800, 600}, 16);
    // The depths arrive unsorted, with 16 twice, and after the larger resolution. The list must
    // still read 640x480 at 16, 640x480 at 32, then 800x600, which makes index 3 the first one
    // past the end.
    for (const int depth : {32, 16, 16}) modes.addMode({640, 480}, depth);
    ASSERT_EQ(modes.getVideoModeCount(), 3);
    EXPECT_EQ(modes.getVideoModeDepth(1), 32);
    EXPECT_EQ(modes.getVideoModeResolution(2), core::dimension2di(800, 600));
    EXPECT_EQ(modes.getVideoModeResolution(3), core::dimension2di());
}

}  // namespace
}  // namespace kelvor::video
