#include "GlTest.h"
#include "kelvor/video/driver/C2DDriver.h"

#include <array>
#include <cmath>

namespace kelvor::video {
namespace {

/// The 2D projection moves what it draws this far right and down, so that pixel edges fall between pixel centres.
constexpr float ProjectionShift = 0.375f;

/// The colour of a pixel of a rectangle drawn as the 2D driver's strip, whose diagonal runs from the upper right to
/// the lower left corner. The corners run upper left, lower left, lower right, upper right.
Pixel interpolated(const core::recti& area, const std::array<SColor, 4>& corners, int x, int y) {
    const float u = (static_cast<float>(x - area.x0) + 0.5f - ProjectionShift) / static_cast<float>(area.getWidth());
    const float v = (static_cast<float>(y - area.y0) + 0.5f - ProjectionShift) / static_cast<float>(area.getHeight());
    const auto mix = [&](auto channel) {
        const auto c = [&](int corner) {
            return static_cast<float>(corners[static_cast<std::size_t>(corner)].*channel);
        };
        const float value = u + v <= 1 ? c(0) + u * (c(3) - c(0)) + v * (c(1) - c(0))
                                       : c(2) + (1 - u) * (c(1) - c(2)) + (1 - v) * (c(3) - c(2));
        return static_cast<std::uint8_t>(std::lround(value));
    };
    return {mix(&SColor::r), mix(&SColor::g), mix(&SColor::b)};
}

class TwoD : public GlTest {
protected:
    C2DDriver& twoD = *device->get2DDriver();
    /// Upper left red, upper right green, lower left blue, lower right white.
    TexturePtr m_checker = makeTexture(2, {Red, Green, Blue, White});
};

TEST_F(TwoD, DrawsRectanglesImagesRowsAndOutlinesWithTheBuiltInMaterials) {
    const core::recti shaded(8, 0, 40, 32);
    const std::array<SColor, 4> corners = {Red, Blue, White, Green};
    const core::recti clip(0, 40, 4, 48);
    const core::recti glyphs[] = {{0, 0, 1, 2}, {1, 0, 2, 2}};
    const std::int32_t text[] = {1, 0, 5, 1};

    device.beginFrame();
    driver.beginScene2D();
    twoD.draw2DRectangle(Red, {0, 0, 8, 8});
    twoD.draw2DRectangle(shaded, corners[0], corners[1], corners[3], corners[2]);
    twoD.draw2DImage(m_checker, {40, 0}, {0, 0, 2, 2}, nullptr, White, false);
    twoD.draw2DImage(m_checker, {44, 4}, glyphs, text, 2, nullptr, White, false);
    twoD.draw2DImage(m_checker, {0, 40, 8, 48}, {0, 0, 2, 2}, &clip);
    twoD.set2DTexture(nullptr, false);
    twoD.draw2DPolygon({20, 40}, 6, White, 4);
    driver.endScene2D();
    const Picture picture = device.endFrame("driver-2d");

    EXPECT_THAT(picture.at(4, 4), Shows(Red));
    for (const auto& [x, y] : {std::pair(8, 0), {39, 0}, {8, 31}, {39, 31}, {23, 15}, {24, 16}, {12, 27}, {35, 3}})
        EXPECT_TRUE(picture.at(x, y).isNear(interpolated(shaded, corners, x, y), 3))
            << x << ' ' << y << ": " << picture.at(x, y) << " against " << interpolated(shaded, corners, x, y);

    const std::pair<std::pair<int, int>, SColor> texels[] = {
        {{40, 0}, Red},   {{41, 0}, Green}, {{40, 1}, Blue},  {{41, 1}, White},  // at its own size
        {{44, 4}, Green}, {{44, 5}, White}, {{45, 4}, Black}, {{46, 4}, Black},  // glyph 1, then the kerning
        {{47, 4}, Red},   {{47, 5}, Blue},  {{48, 4}, Black},                    // glyph 0; 5 does not exist
        {{50, 4}, Green}, {{51, 4}, Black},                                      // glyph 1 again
        {{1, 41}, Red},   {{1, 46}, Blue},  {{5, 41}, Black}, {{5, 46}, Black},  // the right half clipped away
    };
    for (const auto& [at, color] : texels)
        EXPECT_THAT(picture.at(at.first, at.second), Shows(color)) << at.first << ' ' << at.second;

    // Each side of the diamond passes through its middle; the centre stays empty.
    for (const auto& [x, y] : {std::pair(23, 43), {23, 37}, {17, 37}, {17, 43}})
        EXPECT_THAT(picture.at(x, y), Shows(White)) << x << ' ' << y;
    EXPECT_THAT(picture.at(20, 40), Shows(Black));
}

TEST_F(TwoD, ForcedTextureCommitsLeaveNoMarkAndKeepTheDriversState) {
    const TexturePtr cube =
        textures.addTexture("cube", {.type = E_TEXTURE_TYPE::CubeMap, .format = E_PIXEL_FORMAT::R8G8B8A8});
    const MaterialPtr material = makeMaterial(Tinted);
    set(material, "Tint", Green);
    driver.setOption(DriverOption::ForceCommitTextures, true);
    driver.setOption(DriverOption::Batching, true);

    device.beginFrame({40, 80, 120});
    driver.setMaterial(material);
    CMaterial* const current = driver.getCurrentMaterial();
    const std::uint8_t technique = driver.getCurrentTechnique();
    for (const TexturePtr& texture : {m_checker, cube}) driver.forceCommitTexture(texture.get());
    EXPECT_EQ(driver.getCurrentMaterial(), current);
    EXPECT_EQ(driver.getCurrentTechnique(), technique);
    EXPECT_TRUE(driver.hasOption(DriverOption::Batching));
    const Picture picture = device.endFrame();
    EXPECT_EQ(driver.getDrawCallCount(), 2u);

    EXPECT_THAT(picture.pixels, testing::Each(Shows(SColor(40, 80, 120))));
    EXPECT_THAT(device.log.errors(), testing::IsEmpty());
}

}  // namespace
}  // namespace kelvor::video
