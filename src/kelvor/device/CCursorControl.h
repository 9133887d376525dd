#pragma once

#include "kelvor/core/ICursorControl.h"
#include "kelvor/device/CIPhoneOSDevice.h"

#include <optional>

namespace kelvor {

/// A touch screen has no pointer, so this only remembers where one was put. Not for use once its device is gone.
class CIPhoneOSDevice::CCursorControl final : public gui::ICursorControl {
public:
    CCursorControl(const core::dimension2di& windowSize, CIPhoneOSDevice& device)
        : m_device(device), m_windowSize(windowSize) {}

    void setVisible(bool visible) override;
    bool isVisible() const override { return m_visible; }

    void setPosition(const core::position2df& position) override { setPosition(position.x, position.y); }
    void setPosition(float x, float y) override;
    void setPosition(const core::position2di& position) override;
    void setPosition(std::int32_t x, std::int32_t y) override;

    core::position2di getPosition() const override { return m_position; }
    core::position2df getRelativePosition() const override;
    void setReferenceRect(const core::recti* area) override;

private:
    CIPhoneOSDevice& m_device;
    core::dimension2di m_windowSize;
    core::position2di m_position;
    std::optional<core::recti> m_referenceRect;
    bool m_visible = true;
};

}  // namespace kelvor
