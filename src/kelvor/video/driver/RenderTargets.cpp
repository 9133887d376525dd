/*
 * Manages the stack of render targets, the viewport and the part of the screen in use, and
 * converts between screen and device coordinates. Screen coordinates count from the origin of the
 * screen area in the chosen orientation; device coordinates belong to the unrotated window. The
 * stack's lowest entry is the screen and stays there. Whatever changes the target, viewport or
 * orientation first calls beforeTargetChange, so that pending drawing still goes where it was
 * meant to. The conversions read the framebuffer's origin and total size, which is why
 * setOrientation depends on a strict order of steps.
 */
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/ITexture.h"
#include "platform/AppLog.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace kelvor::video {
namespace {

constexpr const char* LogTag = "IVideoDriver";

/// Keeps the part that lies within (0, 0) to size.
core::recti cutTo(core::recti area, const core::dimension2di& size) {
    area.clipAgainst({0, 0, size.width, size.height});
    return area;
}

core::dimension2di transposed(const core::dimension2di& size) {
    return {size.height, size.width};
}

}  // namespace

const char* const* getStringsInternal(E_ORIENTATION*) {
    // The closing null lets a reader walk the list without knowing its length.
    static constexpr const char* names[] = {"0", "90", "180", "270", nullptr};
    return names;
}

// The reference count starts at 0, so the first intrusive_ptr that takes the target becomes its
// owner.
IRenderTarget::IRenderTarget(IVideoDriver* driver, const core::dimension2di& size)
    : IReferenceCounted(0), m_driver(driver), m_size(size), m_viewport(0, 0, size.width, size.height) {}

void IRenderTarget::setViewport(const core::recti& viewport) {
    // The pending batch belongs in the old viewport, whose size its shader may read.
    const bool isCurrent = m_driver->getCurrentRenderTarget() == this;
    const core::recti wanted = cutTo(viewport, m_size);
    if (isCurrent && wanted != m_viewport) m_driver->beforeTargetChange();
    m_viewport = wanted;
    // Passed on even when unchanged, because the same viewport can lie elsewhere on the device
    // once the screen area or orientation has changed.
    if (isCurrent) m_driver->setViewportImpl(m_viewport);
}

void IFramebuffer::setScreenArea(core::recti area, core::dimension2di totalSize) {
    area = cutTo(area, totalSize);
    m_origin = area.upperLeft();
    m_size = area.getSize();
    // With a total of 800 x 480 and an area of 700 x 480 the margin is 100 x 0. The viewport is
    // not adapted here; callers do that next.
    m_margin = {totalSize.width - m_size.width, totalSize.height - m_size.height};
}

void IFramebuffer::refitViewport(const core::dimension2di& previousSize) {
    // A viewport as large as the old screen area grows or shrinks with it: 800 x 480 becomes 1024
    // x 600. One of another size is kept and merely cut to the new area.
    setViewport(m_viewport.getSize() == previousSize ? core::recti(0, 0, m_size.width, m_size.height) : m_viewport);
}

bool IVideoDriver::pushRenderTarget(const boost::intrusive_ptr<IRenderTarget>& target) {
    if (!target) return false;
    beforeTargetChange();
    m_pushingTarget = true;
    m_targets.push_back(target);
    // The target is already on the stack while it binds. If binding fails it stays there, so the
    // caller still has to pop it; a null target, by contrast, was never pushed.
    const bool bound = target->bind();
    m_pushingTarget = false;
    return bound;
}

boost::intrusive_ptr<IRenderTarget> IVideoDriver::popRenderTarget() {
    boost::intrusive_ptr<IRenderTarget> top = getCurrentRenderTarget();
    // The screen is returned but not popped, so the stack cannot run empty.
    if (isDrawingToScreen()) return top;
    beforeTargetChange();
    top->unbind();
    // The local reference keeps the target alive for the caller after the stack has dropped its
    // own.
    m_targets.pop_back();
    m_pushingTarget = true;
    m_targets.back()->bind();
    m_pushingTarget = false;
    return top;
}

// The list holds plain pointers, so a buffer has to leave it before it is destroyed. An unknown
// buffer is ignored.
void IVideoDriver::unregisterRenderBuffer(IRenderBuffer* buffer) {
    const auto found = std::find(m_renderBuffers.begin(), m_renderBuffers.end(), buffer);
    if (found != m_renderBuffers.end()) m_renderBuffers.erase(found);
}

void IVideoDriver::clearRenderBuffers() {
    for (IRenderBuffer* buffer : m_renderBuffers) buffer->unbind();
}

// Returns the size from before the change, which refitViewport needs and can no longer read from
// the framebuffer.
core::dimension2di IVideoDriver::setFramebufferScreenInternal(const core::recti& area) {
    IFramebuffer& screen = *getFramebuffer();
    const core::dimension2di previousSize = screen.getSize();
    screen.setScreenArea(area, screen.getTotalSize());
    return previousSize;
}

void IVideoDriver::setFramebufferScreen(const core::recti& area) {
    beforeTargetChange();
    getFramebuffer()->refitViewport(setFramebufferScreenInternal(area));
    // Makes the next clearBuffers on the screen wipe the margin as well.
    m_screenAreaChanged = true;
    onScreenChanged();
}

void IVideoDriver::onResize(const core::dimension2di& windowSize) {
    beforeTargetChange();
    IFramebuffer& screen = *getFramebuffer();
    const core::dimension2di previousSize = screen.getSize();
    // The window size comes in device orientation: a window of 480 x 800 turned by 90 degrees is a
    // screen of 800 x 480.
    const core::dimension2di total = swapsAxes(m_orientation) ? transposed(windowSize) : windowSize;
    screen.setScreenArea(screen.hasMargin() ? screen.getScreenArea() : core::recti(0, 0, total.width, total.height),
                         total);
    screen.refitViewport(previousSize);
    onScreenChanged();
}

void IVideoDriver::setOrientation(E_ORIENTATION orientation) {
    if (orientation == m_orientation) return;
    unsigned step = 0;
    const auto reportStep = [&step] { appDebugLog(LogTag, ("Temp -- " + std::to_string(step++)).c_str()); };
    reportStep();
    beforeTargetChange();
    IFramebuffer& screen = *getFramebuffer();

    // The viewport and the screen area stay where they are on the glass, so they cross over in device coordinates.
    core::recti viewport = screen.getViewport();
    // Uses the old origin and orientation, so it must precede the changes to the screen area
    // below.
    screen2Device(viewport);
    reportStep();
    core::recti area = screen.getScreenArea();
    core::dimension2di total = screen.getTotalSize();
    // The area already counts from the corner of the whole screen. With its origin still set,
    // screen2Device would add that origin a second time.
    screen.setScreenArea({0, 0, total.width, total.height}, total);
    reportStep();
    screen2Device(area);
    reportStep();

    // Width and height trade places only between an upright and a sideways orientation, not
    // between 0 and 180 degrees.
    if (swapsAxes(orientation) != swapsAxes(m_orientation)) total = transposed(total);
    screen.setScreenArea({0, 0, total.width, total.height}, total);
    m_orientation = orientation;
    reportStep();

    device2Screen(area);
    // Sets the new origin, which the viewport's conversion then subtracts.
    screen.setScreenArea(area, total);
    reportStep();
    device2Screen(viewport);
    screen.setViewport(viewport);
    reportStep();
    onScreenChanged();
    reportStep();
}

// The origin is added before turning, as the turn goes about the whole screen. On a screen of 800
// x 480 with origin 0, Rotate90 takes (100, 50) to (50, 700). Points are edges, not pixel indices,
// so 0 maps to the full width and not to one less.
template <typename T>
void IVideoDriver::screen2DevicePos(T& x, T& y) const {
    const IFramebuffer& screen = *getFramebuffer();
    const core::dimension2d<T> total(screen.getTotalSize());
    const T left = x + static_cast<T>(screen.getOrigin().x);
    const T top = y + static_cast<T>(screen.getOrigin().y);
    switch (m_orientation) {
    case E_ORIENTATION::Rotate0: std::tie(x, y) = std::pair(left, top); break;
    case E_ORIENTATION::Rotate90: std::tie(x, y) = std::pair(top, total.width - left); break;
    case E_ORIENTATION::Rotate180: std::tie(x, y) = std::pair(total.width - left, total.height - top); break;
    case E_ORIENTATION::Rotate270: std::tie(x, y) = std::pair(total.height - top, left); break;
    }
}

// Undoes screen2DevicePos: with Rotate90 and 800 x 480, (50, 700) gives (800 - 700, 50), which is
// (100, 50). std::pair copies both results before x and y are overwritten.
template <typename T>
void IVideoDriver::device2ScreenPos(T& x, T& y) const {
    const IFramebuffer& screen = *getFramebuffer();
    const core::dimension2d<T> total(screen.getTotalSize());
    switch (m_orientation) {
    case E_ORIENTATION::Rotate0: break;
    case E_ORIENTATION::Rotate90: std::tie(x, y) = std::pair(total.width - y, x); break;
    case E_ORIENTATION::Rotate180: std::tie(x, y) = std::pair(total.width - x, total.height - y); break;
    case E_ORIENTATION::Rotate270: std::tie(x, y) = std::pair(y, total.height - x); break;
    }
    x -= static_cast<T>(screen.getOrigin().x);
    y -= static_cast<T>(screen.getOrigin().y);
}

template <typename T>
void IVideoDriver::screen2Device(core::rect<T>& area) const {
    screen2DevicePos(area.x0, area.y0);
    screen2DevicePos(area.x1, area.y1);
    // An axis that is mirrored swaps its edges. With Rotate90 on 800 x 480, (100, 50)-(300, 150)
    // turns into (50, 700)-(150, 500), and exchanging the y values restores the order.
    if (m_orientation == E_ORIENTATION::Rotate180 || m_orientation == E_ORIENTATION::Rotate270)
        std::swap(area.x0, area.x1);
    if (m_orientation == E_ORIENTATION::Rotate180 || m_orientation == E_ORIENTATION::Rotate90)
        std::swap(area.y0, area.y1);
}

template <typename T>
void IVideoDriver::device2Screen(core::rect<T>& area) const {
    device2ScreenPos(area.x0, area.y0);
    device2ScreenPos(area.x1, area.y1);
    // The mirrored axis differs from that in screen2Device, since for Rotate90 it is now x that is
    // subtracted from the width.
    if (m_orientation == E_ORIENTATION::Rotate180 || m_orientation == E_ORIENTATION::Rotate90)
        std::swap(area.x0, area.x1);
    if (m_orientation == E_ORIENTATION::Rotate180 || m_orientation == E_ORIENTATION::Rotate270)
        std::swap(area.y0, area.y1);
}

// The template bodies are visible only here, so other sources link against these instances for
// whole and floating-point numbers.
template void IVideoDriver::screen2DevicePos(std::int32_t&, std::int32_t&) const;
template void IVideoDriver::screen2DevicePos(float&, float&) const;
template void IVideoDriver::device2ScreenPos(std::int32_t&, std::int32_t&) const;
template void IVideoDriver::device2ScreenPos(float&, float&) const;
template void IVideoDriver::screen2Device(core::recti&) const;
template void IVideoDriver::screen2Device(core::rectf&) const;
template void IVideoDriver::device2Screen(core::recti&) const;
template void IVideoDriver::device2Screen(core::rectf&) const;

void IVideoDriver::fixUpProjectionMatrixOrientation(core::matrix4& projection) const {
    // Only the screen is turned; other render targets keep the projection as it is.
    if (!isDrawingToScreen() || m_orientation == E_ORIENTATION::Rotate0) return;
    for (std::size_t column = 0; column < 4; ++column) {
        float& x = projection[column * 4];
        float& y = projection[column * 4 + 1];
        // Turns the clip-space result: Rotate90 makes (x, y) into (-y, x), Rotate180 into (-x, -y)
        // and Rotate270 into (y, -x).
        if (swapsAxes(m_orientation)) std::swap(x, y);
        if (m_orientation != E_ORIENTATION::Rotate270) x = -x;
        if (m_orientation != E_ORIENTATION::Rotate90) y = -y;
    }
}

bool IVideoDriver::captureFramebuffer(const boost::intrusive_ptr<ITexture>& texture, core::position2di destination,
                                      core::recti source, std::uint8_t level, E_TEXTURE_CUBE_MAP_FACE face, bool flip) {
    // The std::cmp functions compare by value across signedness, so a negative destination passes
    // here and is dealt with below.
    if (!texture || level >= texture->getStoredLevelCount() || static_cast<unsigned>(face) >= texture->getFaceCount() ||
        std::cmp_greater_equal(destination.x, texture->getWidth()) ||
        std::cmp_greater_equal(destination.y, texture->getHeight()))
        return false;

    // A destination of -5 becomes 0 and the source starts 5 pixels further right, which skips the
    // part that would fall outside the texture.
    if (destination.x < 0) source.x0 -= std::exchange(destination.x, 0);
    if (destination.y < 0) source.y0 -= std::exchange(destination.y, 0);
    source.clipAgainst(getViewport());
    return captureFramebufferImpl(texture, destination, source, level, face, flip);
}

}  // namespace kelvor::video
