/*
 * Checks the driver's viewport, orientation and clipping arithmetic on a null device, by comparing
 * coordinates instead of pixels. The fixture owns the device, and its driver and framebuffer are
 * references into it, so device has to be declared first. GoogleTest builds a new fixture for each
 * test, so a test may leave its orientation or screen area behind.
 */
#include "kelvor/video/driver/IVideoDriver.h"
#include "support/NullDevice.h"

#include <gmock/gmock.h>

namespace kelvor::video {
namespace {

using core::recti;
using enum E_ORIENTATION;

class Screen : public testing::Test {
protected:
    support::NullDevice device{{480, 320}};
    IVideoDriver& driver = device.driver();
    IFramebuffer& screen = *driver.getFramebuffer();
};

TEST_F(Screen, StaysOnTheStackAndCutsItsViewport) {
    // The framebuffer is the bottom of the stack: popping returns it without removing it, so the
    // count stays 1.
    EXPECT_EQ(driver.popRenderTarget(), &screen);
    EXPECT_EQ(driver.getRenderTargetCount(), 1u);
    screen.setViewport({-10, 20, 5000, 5000});
    EXPECT_EQ(driver.getViewport(), recti(0, 20, 480, 320));
    EXPECT_EQ(driver.getScissor(), driver.getViewport());
}

TEST_F(Screen, CoordinatesInvertAndStayOnTheGlassInEveryOrientation) {
    const recti area(10, 20, 400, 310);
    driver.setFramebufferScreen(area);
    EXPECT_EQ(driver.getViewport(), recti(0, 0, 390, 290));

    // Where the upright point (3, 5) lies on the device.
    const std::pair<E_ORIENTATION, core::position2di> cases[] = {
        {Rotate90, {15, 307}}, {Rotate180, {397, 305}}, {Rotate270, {395, 23}}, {Rotate0, {13, 25}}};
    // Positions are measured from the edges of the area. With Rotate90, x = 10 + 5 = 15 and y =
    // 310 - 3 = 307; with Rotate180, x = 400 - 3 = 397 and y = 310 - 5 = 305.
    for (const auto& [orientation, onDevice] : cases) {
        driver.setOrientation(orientation);
        core::position2di point(3, 5);
        driver.screen2DevicePos(point.x, point.y);
        EXPECT_EQ(point, onDevice);
        driver.device2ScreenPos(point.x, point.y);
        EXPECT_EQ(point, core::position2di(3, 5));

        recti viewport = driver.getViewport();
        EXPECT_EQ(viewport.getWidth(), swapsAxes(orientation) ? 290 : 390);
        driver.screen2Device(viewport);
        EXPECT_EQ(viewport, area);

        const core::rectf original(0.5f, 1.5f, 7.25f, 9);
        core::rectf mapped = original;
        driver.screen2Device(mapped);
        EXPECT_TRUE(mapped.isValid());
        driver.device2Screen(mapped);
        EXPECT_EQ(mapped, original);
    }
}

TEST_F(Screen, FollowsTheWindowUnlessItWasConfined) {
    driver.setOrientation(Rotate90);
    driver.onResize({800, 600});
    EXPECT_EQ(driver.getViewport(), recti(0, 0, 600, 800));

    driver.setFramebufferScreen({100, 100, 500, 500});
    screen.setViewport({0, 0, 50, 390});
    driver.onResize({300, 1000});
    EXPECT_EQ(screen.getScreenArea(), recti(100, 100, 500, 300));
    EXPECT_EQ(screen.getTotalSize(), core::dimension2di(1000, 300));
    EXPECT_EQ(driver.getViewport(), recti(0, 0, 50, 200));
}

TEST(Clip, MovesTheSourceAndTheColorsWithTheEdges) {
    recti destination(0, 0, 100, 100);
    core::rectf source(0, 0, 1, 2);
    SColor colors[] = {{0, 0, 0}, {0, 200, 0}, {200, 200, 0}, {200, 0, 0}};
    // This misses by one and must leave its arguments untouched, because the next call starts from
    // them.
    EXPECT_FALSE(IVideoDriver::clip(destination, source, {101, 0, 200, 100}, colors));
    EXPECT_TRUE(IVideoDriver::clip(destination, source, {25, 50, 50, 500}, colors));
    EXPECT_EQ(destination, recti(25, 50, 50, 100));
    EXPECT_EQ(source, core::rectf(0.25f, 1, 0.5f, 2));
    // Red grows with x and green with y, by 2 per unit: the new left edge at 25 gives red 50, the
    // new top at 50 gives green 100.
    EXPECT_THAT(colors,
                testing::ElementsAre(SColor(50, 100, 0), SColor(50, 200, 0), SColor(100, 200, 0), SColor(100, 100, 0)));
}

}  // namespace
}  // namespace kelvor::video
