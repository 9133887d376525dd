#include "kelvor/device/CCursorControl.h"

#include "platform/Numbers.h"

namespace kelvor {
namespace {

float fraction(std::int32_t part, std::int32_t whole) {
    return whole == 0 ? 0.0f : static_cast<float>(part) / static_cast<float>(whole);
}

/// An odd side has no centre pixel to put the pointer back on, and an empty one cannot be divided by.
bool needsPadding(std::int32_t side) {
    return side == 0 || side % 2 != 0;
}

}  // namespace

void CIPhoneOSDevice::CCursorControl::setVisible(bool visible) {
    m_visible = visible;
    m_device.setCursorVisible(visible);
}

void CIPhoneOSDevice::CCursorControl::setPosition(float x, float y) {
    const core::dimension2df size(m_windowSize);
    setPosition(platform::toInt(x * size.width), platform::toInt(y * size.height));
}

void CIPhoneOSDevice::CCursorControl::setPosition(const core::position2di& position) {
    if (position != m_position) setPosition(position.x, position.y);
}

void CIPhoneOSDevice::CCursorControl::setPosition(std::int32_t x, std::int32_t y) {
    m_position = {x, y};
    const core::position2di inWindow = m_referenceRect ? m_position + m_referenceRect->upperLeft() : m_position;
    m_device.setMouseLocation(inWindow.x, inWindow.y);
}

core::position2df CIPhoneOSDevice::CCursorControl::getRelativePosition() const {
    const core::dimension2di size = m_referenceRect ? m_referenceRect->getSize() : m_windowSize;
    return {fraction(m_position.x, size.width), fraction(m_position.y, size.height)};
}

void CIPhoneOSDevice::CCursorControl::setReferenceRect(const core::recti* area) {
    m_referenceRect = area ? std::optional(*area) : std::nullopt;
    if (!area) return;
    if (needsPadding(area->getWidth())) ++m_referenceRect->x1;
    if (needsPadding(area->getHeight())) ++m_referenceRect->y1;
}

}  // namespace kelvor
