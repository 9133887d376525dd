#pragma once

#include "kelvor/device/CDeviceBase.h"

namespace kelvor {

/// The device of a phone. The host owns the surface and swaps it, and there is no window or pointer to manage.
class CIPhoneOSDevice final : public CDeviceBase {
public:
    class CCursorControl;

    /// When the driver cannot be made, the reason is logged and getVideoDriver() is null.
    explicit CIPhoneOSDevice(const SCreationParameters& parameters);

    void closeDevice() override { m_running = false; }

    void yield() override {}
    void sleep(std::uint32_t, bool) override {}
    void flush() override {}
    video::CVideoModeList* getVideoModeList() override { return nullptr; }
    void setWindowCaption(const wchar_t*) override {}
    bool isWindowActive() const override { return true; }
    bool isWindowFocused() const override { return true; }
    bool isWindowMinimized() const override { return false; }
    void setResizeAble(bool) override {}

    bool createWindow() { return true; }
    void setMouseLocation(std::int32_t /*x*/, std::int32_t /*y*/) {}
    void setResize(bool) {}
    void setCursorVisible(bool) {}

private:
    bool runImpl() override;
    boost::intrusive_ptr<video::IVideoDriver> createDriver();

    bool m_running = true;
};

}  // namespace kelvor
