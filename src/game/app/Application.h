#pragma once

#include "game/data/ApplicationPorts.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/MenuEvent.h"
#include "game/data/Owned.h"
#include "game/flow/ApplicationSteps.h"
#include "game/menus/MenuPorts.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/core/IEventReceiver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class M_State;

/// The application: it owns the engine's device and the menus, runs the frame, routes input, and pauses, resumes and
/// restores the game for the host. Its owner makes it and ends it: the host bridge (HostBridge.h) makes one at the
/// host's start and keeps the host's threads out of it while a frame runs; a program that tries out the game's
/// pieces makes its own. From its start (Create) to its end (Destroy) it answers the ports of what the floors below
/// ask of it (the engine, the clocks, the drawing size, the screens' events, its share of the start-up, its menus and
/// its close) with itself: it outlives the device and the menus that the answers name, so what ends after the game
/// still finds them.
class Application final : public kelvor::IEventReceiver,
                          public IEngine,
                          public IFrameClock,
                          public IDrawingSize,
                          public IScreenEvents,
                          public IApplicationLoading,
                          public IApplicationClosing,
                          public IApplicationMenus {
public:
    /// The application whose game runs now (from Create to Destroy); null when none does.
    static Application* running() { return ApplicationServices::Current<Application>(); }

    /// The longest step that a frame takes, however long it really lasted.
    static constexpr std::uint32_t kMaxFrameTime = 99;

    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Starts the game's services, before Init, from nothing. The host's create (appInit) calls it.
    void Create();
    /// Starts on `device`, or on a new OpenGL ES 2.0 device when it is null. False when there is no video driver.
    bool Init(kelvor::IDevice* device);
    /// The application's share of one step of global loading.
    void Init_Followup(std::uint32_t step) override;
    /// Runs `state` in place of the game's own machine from now on, or from Init when that is still to come; null
    /// gives the game's own back. Not owned; the application forgets it as its game ends (Destroy).
    void installStateMachine(M_State* state);
    M_State* getState() const { return m_state; }

    /// Ends the game state and the services that Create made. The device and the menus stay until Release, or until
    /// the next Create, since the host may still render and send touches.
    void Destroy();
    /// After Destroy, on the thread that has the OpenGL context: lets go of the menus and the device, and is as new.
    void Release();

    void Update();

    /// Answers the ports that the application answers with itself (see the class), and names it running; Create does.
    void answerOwnPorts();
    /// Takes them back: the floors meet their neutral answers, as in a program without the application.
    void takeBackOwnPorts();

    void PauseGame();
    void ResumeGame();

    bool onEvent(const kelvor::SEvent& event) override;
    void onQzMenuEvent(const _QzMenuEvent& event) override;

    bool IsClosed() const override { return m_closed; }
    /// No frame runs and no event is taken from now on.
    void close() override { m_closed = true; }

    kelvor::IDevice* getDevice() const override { return m_device.get(); }
    kelvor::video::IVideoDriver* getDriver() const override { return m_driver; }
    kelvor::scene::CSceneManager* getSceneMgr() const override { return m_sceneManager; }
    kelvor::video::CTextureManager* getTextureMgr() const override { return m_textureManager; }
    kelvor::collada::CColladaFactory* getColladaFactory() const override { return m_colladaFactory.get(); }
    kelvor::collada::CResFileManager* getResFileManager() const override;
    MenuMgr* getMenuMgr() const override { return m_menuManager.get(); }
    MenuLayer* getMenuLayer() const override { return m_menuLayer.get(); }
    /// Lent to the menus, now and when they are made again, until Release.
    void keepMenuLayer(std::unique_ptr<MenuLayer> layer) override;
    /// Turns a screen's processing on or off, when the menus are made.
    void setUIProcessEnable(int screen, bool on);

    /// Milliseconds, from 1 to kMaxFrameTime: the step of everything in this frame.
    std::uint32_t getFrameTime() const override { return m_frameTime; }
    /// Milliseconds spent in the current game state: 0 in its first frame, and only then.
    std::uint32_t getStateTime() const override { return m_stateTime; }
    void setStateTime(std::uint32_t milliseconds) override { m_stateTime = milliseconds; }

    /// The drawing size, in pixels.
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    /// As the driver counts: 0 is normal and 2 is reversed.
    int getOrientation() const { return m_orientation; }
    void SetOrientation(int orientation) { m_orientation = orientation; }

    /// Whether data is read through the engine's file system and descrambled, or from plain files by base name.
    static bool isPackedMode() { return GameCommon::isPackedMode(); }
    static void setPackedMode(bool packed) { GameCommon::setPackedMode(packed); }

private:
    static void installEngineLogger();
    bool createDevice();
    void mountStartUpArchives();
    void playLogoVideo() const;

    void ComputeDt();
    void handlePendingKey();
    void openRequestedMenu();
    void drawSplashFrame();
    /// Whether this frame draws the screens: only then do their buttons take touches.
    bool menusShown() const;
    void routeEvent(const kelvor::SEvent& event);

    // In Keys.cpp.
    void BackKeyUpdate();
    void MenuKeyUpdate();

    // In ContextRestore.cpp.
    void UpdateResumeManager();
    void DrawResumeScreenManager();
    void reloadNextTexture();

    bool m_closed = false;
    bool inpause = false;
    bool ShaderLoadingDone = false;
    bool TextureLoadingDone = false;
    std::uint32_t m_rawFrameTime = 0;
    std::uint32_t m_lastRealTime = 0;
    std::uint32_t m_frameTime = 0;
    std::uint32_t m_stateTime = 0;
    int m_width = 800;
    int m_height = 480;
    int m_orientation = 0;

    M_State* m_state = nullptr;
    M_State* m_installedState = nullptr;
    boost::intrusive_ptr<kelvor::IDevice> m_device;
    kelvor::scene::CSceneManager* m_sceneManager = nullptr;
    kelvor::video::IVideoDriver* m_driver = nullptr;
    kelvor::video::CTextureManager* m_textureManager = nullptr;
    flow::Owned<kelvor::collada::CColladaFactory> m_colladaFactory;
    std::unique_ptr<MenuLayer> m_menuLayer;
    std::unique_ptr<MenuMgr> m_menuManager;
    /// The game's services while the application runs: made by Create, ended by Destroy.
    std::unique_ptr<ApplicationServices> m_services;
};
