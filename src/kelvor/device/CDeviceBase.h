#pragma once

#include "kelvor/core/IDevice.h"
#include "kelvor/device/CEventQueue.h"
#include "kelvor/video/driver/CVideoModeList.h"

#include <memory>

namespace kelvor::collada {
class CAnimationStreamingManager;
}

namespace kelvor {

/// All of a device that does not depend on the platform. A platform's device adds the window and the frame step, and
/// hands over a cursor control and a driver while it is constructed.
class CDeviceBase : public IDevice {
public:
    ~CDeviceBase() override;

    bool run() final;
    bool postEventFromUser(const SEvent& event, bool queued = false) final;
    bool postMouseEventFromUser(const SEvent& event, bool queued = false) final;
    void setEventReceiver(IEventReceiver* receiver) final;
    IEventReceiver* getEventReceiver() const final { return m_userReceiver; }
    void setInputReceivingSceneManager(scene::CSceneManager* sceneManager) final;

    ITimer* getTimer() const final { return m_timer.get(); }
    ILogger* getLogger() const final { return m_logger.get(); }
    io::IFileSystem* getFileSystem() const final { return m_fileSystem.get(); }
    gui::ICursorControl* getCursorControl() const final { return m_cursorControl.get(); }
    video::IVideoDriver* getVideoDriver() const final { return m_videoDriver.get(); }
    video::C2DDriver* get2DDriver() const final { return m_2DDriver.get(); }
    gui::IGUIEnvironment* getGUIEnvironment() const final { return m_guiEnvironment.get(); }
    scene::CSceneManager* getSceneManager() const final { return m_sceneManager.get(); }

    const SCreationParameters& getCreationParameters() const final { return m_parameters; }
    bool checkVersion(const char* version) const final;

    video::CVideoModeList* getVideoModeList() override { return &m_videoModeList; }
    bool isFullscreen() const override { return m_parameters.fullscreen; }
    video::E_PIXEL_FORMAT getColorFormat() const override;
    void setScreenCapture(bool) override {}
    bool isExitRequested() const override { return false; }

protected:
    explicit CDeviceBase(const SCreationParameters& parameters);

    /// The platform's part of a frame; its result is that of run().
    virtual bool runImpl() = 0;

    /// Builds the 2D driver, the GUI and the scene over the driver. Without a driver it builds none of them.
    void createGUIAndScene(boost::intrusive_ptr<video::IVideoDriver> driver,
                           boost::intrusive_ptr<gui::ICursorControl> cursorControl);

private:
    bool route(const SEvent& event);
    SEvent withScreenOffset(SEvent event) const;
    void releaseLogger();

    SCreationParameters m_parameters;
    // Made first and kept until the scene that uses them has gone.
    boost::intrusive_ptr<IReferenceCounted> m_assetFileManager;
    std::unique_ptr<collada::CAnimationStreamingManager> m_animationStreamingManager;
    IEventReceiver* m_userReceiver;
    CEventQueue m_events;
    video::CVideoModeList m_videoModeList;

    boost::intrusive_ptr<ITimer> m_timer;
    boost::intrusive_ptr<ILogger> m_logger;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<gui::ICursorControl> m_cursorControl;
    boost::intrusive_ptr<video::IVideoDriver> m_videoDriver;
    boost::intrusive_ptr<video::C2DDriver> m_2DDriver;
    boost::intrusive_ptr<gui::IGUIEnvironment> m_guiEnvironment;
    boost::intrusive_ptr<scene::CSceneManager> m_sceneManager;
    boost::intrusive_ptr<scene::CSceneManager> m_inputReceivingSceneManager;
};

}  // namespace kelvor
