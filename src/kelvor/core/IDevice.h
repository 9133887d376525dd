#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SCreationParameters.h"

namespace kelvor {

class ILogger;
class ITimer;
struct SEvent;

namespace gui {
class ICursorControl;
class IGUIEnvironment;
}  // namespace gui
namespace io {
class IFileSystem;
}
namespace scene {
class CSceneManager;
}
namespace video {
class C2DDriver;
class CVideoModeList;
class IVideoDriver;
enum class E_PIXEL_FORMAT : std::uint8_t;
}  // namespace video

/// The one object through which an application runs the engine: it owns the engine-wide services and routes events.
/// Made by createDeviceEx (kelvor/device/createDevice.h). Only the queued posting of events may be done from another
/// thread than the renderer's.
class IDevice : public IReferenceCounted {
public:
    /// Once per frame: delivers the queued events, and those that they queue, then ticks the timer.
    /// False once the device has been closed.
    virtual bool run() = 0;
    virtual void closeDevice() = 0;

    /// Offers the event to the event receiver, the GUI and the scene in turn, until one consumes it; true if one did.
    /// With `queued`, keeps it for the next run() instead and returns true.
    virtual bool postEventFromUser(const SEvent& event, bool queued = false) = 0;
    /// The same, but receivers get the position relative to the area of the screen that the driver draws to.
    virtual bool postMouseEventFromUser(const SEvent& event, bool queued = false) = 0;

    /// The receiver is not owned and may be null. It also gets the logger's and the GUI's events.
    virtual void setEventReceiver(IEventReceiver* receiver) = 0;
    virtual IEventReceiver* getEventReceiver() const = 0;
    /// Sends events to this scene manager in place of the device's own; null goes back to that.
    virtual void setInputReceivingSceneManager(scene::CSceneManager* sceneManager) = 0;

    // The services, lent for the life of the device. While it is being built, those that come later are still null.
    virtual ITimer* getTimer() const = 0;
    /// Null unless one was installed in os::Printer before the device was made.
    virtual ILogger* getLogger() const = 0;
    virtual io::IFileSystem* getFileSystem() const = 0;
    virtual gui::ICursorControl* getCursorControl() const = 0;
    virtual video::IVideoDriver* getVideoDriver() const = 0;
    virtual video::C2DDriver* get2DDriver() const = 0;
    virtual gui::IGUIEnvironment* getGUIEnvironment() const = 0;
    virtual scene::CSceneManager* getSceneManager() const = 0;

    virtual const SCreationParameters& getCreationParameters() const = 0;
    /// Logs a warning and returns false unless `version` is EngineVersion.
    virtual bool checkVersion(const char* version) const = 0;

    // The window, as far as the platform has one.
    virtual void yield() = 0;
    virtual void sleep(std::uint32_t milliseconds, bool pauseTimer = false) = 0;
    /// Presents the frame, where that is not the host's business.
    virtual void flush() = 0;
    /// Null where the display has no modes to choose from.
    virtual video::CVideoModeList* getVideoModeList() = 0;
    virtual void setWindowCaption(const wchar_t* caption) = 0;
    virtual bool isWindowActive() const = 0;
    virtual bool isWindowFocused() const = 0;
    virtual bool isWindowMinimized() const = 0;
    virtual bool isFullscreen() const = 0;
    virtual video::E_PIXEL_FORMAT getColorFormat() const = 0;
    virtual void setResizeAble(bool resizeable) = 0;
    virtual void setScreenCapture(bool capture) = 0;
    virtual bool isExitRequested() const = 0;
};

}  // namespace kelvor
