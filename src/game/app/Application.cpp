#include "game/app/Application.h"
#include "game/data/AppSession.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameCalls.h"

#include "game/app/HostBridge.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationServices.h"
#include "game/data/GameLog.h"
#include "game/data/GameState.h"
#include "game/data/Host.h"
#include "game/data/M_State.h"
#include "game/data/MenuEvent.h"
#include "game/data/Ports.h"
#include "game/effects/MrtManager.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/flow/Walking.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/MenuPorts.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "kelvor/collada/CColladaFactory.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/device/createDevice.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/os/CLogger.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/os/Printer.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/os/Timer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kiru/engine/KiruEngine.h"
#include "menuqz/RenderQZ.h"
#include "platform/Log.h"
#include "platform/MissingData.h"
#include "qbswf/base/qb_random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

void Application::keepMenuLayer(std::unique_ptr<MenuLayer> layer) {
    m_menuLayer = std::move(layer);
    if (m_menuManager) m_menuManager->SetMenuLayer(m_menuLayer.get());
}

void Application::setUIProcessEnable(int screen, bool on) {
    if (m_menuManager) m_menuManager->setUIProcessEnable(screen, on);
}

namespace {

constexpr const char* kTag = "Sollerand";
constexpr const wchar_t* kWindowCaption = L"Sollerand";
constexpr const char* kFileNameMap = "file000000.dat";
// The map's own format takes no parameter; the value only has to match between writer and reader.
constexpr std::uint8_t kFileNameMapParameter = 0;
constexpr std::uint32_t kDriverOptionForStartUp = 0x10;
constexpr kelvor::video::SColor kOpaqueBlack{0, 0, 0, 255};

bool inSplashFrameState(StateCode state) {
    return state == GAME_NONE || state == GAME_GLOBAL_LOADING || state == GAME_SPLASH;
}

/// The generators of the libraries below the game, which keep their state in the library itself, start where a
/// process that has just loaded the library has them: a game draws from them before it seeds any, and a replay and
/// its pictures follow those first draws. The game's own generators are its services.
void startLibraryGenerators() {
    kelvor::os::Randomizer::reset();
    qbswf::qb_random::seed_random(qbswf::qb_random::generator::DEFAULT_SEED);
    constexpr unsigned kUnseededRand = 1;
    std::srand(kUnseededRand);
    unsigned short unseeded48[3] = {0, 0, 0};
    seed48(unseeded48);
}

/// A command that a screen's movie sends and no screen takes is the movie's mistake, which the game can do without:
/// it is told of in the log, once each time.
class LoggedCommands final : public IUnhandledCommands {
public:
    void onUnhandledCommand(const char* moviePath, const char* command, const char* arguments) override {
        gameWarning("the movie %s sent \"%s\" (\"%s\"), which no screen takes", moviePath ? moviePath : "",
                    command ? command : "", arguments ? arguments : "");
    }
};

IUnhandledCommands& loggedCommands() {
    static LoggedCommands logged;
    return logged;
}

}  // namespace

Application::Application() = default;
// An owner ends its application after Release. One still holding its device at process exit leaves what it holds to
// the system, since the engine's own statics may already be gone.
Application::~Application() {
    if (m_device) m_device.detach();
    [[maybe_unused]] MenuMgr* menus = m_menuManager.release();
    [[maybe_unused]] MenuLayer* menuLayer = m_menuLayer.release();
    [[maybe_unused]] kelvor::collada::CColladaFactory* factory = m_colladaFactory.release();
    if (m_services && ApplicationServices::running() == m_services.get()) takeBackOwnPorts();
    [[maybe_unused]] ApplicationServices* services = m_services.release();
}

void Application::answerOwnPorts() {
    ApplicationServices::SetCurrent(this);
    ports::lend<IEngine>(*this);
    ports::lend<IFrameClock>(*this);
    ports::lend<IDrawingSize>(*this);
    ports::lend<IScreenEvents>(*this);
    ports::lend<IApplicationLoading>(*this);
    ports::lend<IApplicationClosing>(*this);
    ports::lend<IApplicationMenus>(*this);
}

void Application::takeBackOwnPorts() {
    ApplicationServices::ForgetCurrent(this);
    ports::takeBack<IEngine>(*this);
    ports::takeBack<IFrameClock>(*this);
    ports::takeBack<IDrawingSize>(*this);
    ports::takeBack<IScreenEvents>(*this);
    ports::takeBack<IApplicationLoading>(*this);
    ports::takeBack<IApplicationClosing>(*this);
    ports::takeBack<IApplicationMenus>(*this);
}

void Application::Create() {
    Destroy();
    startLibraryGenerators();
    m_services = std::make_unique<ApplicationServices>();
    GameFlow::answerPorts();
    ports::answer<IUnhandledCommands, &loggedCommands>();
    answerOwnPorts();
    // The settings are read from the save folder as the application starts, so that its end saves them however
    // early that comes.
    GameOption::GetInstance();
}

bool Application::Init(kelvor::IDevice* device) {
    // What a start before this one missed says nothing of this one's data.
    platform::forgetMissingData();
    m_width = AppSession::current().displayWidth =
        nativeGetWidth() > 0 ? nativeGetWidth() : AppSession::current().displayWidth;
    m_height = AppSession::current().displayHeight =
        nativeGetHeight() > 0 ? nativeGetHeight() : AppSession::current().displayHeight;

    if (device) {
        m_device = device;
    } else if (!createDevice()) {
        platform::log(platform::LogPriority::Error, kTag, "AppInit Failed");
        return false;
    }
    m_device->setWindowCaption(kWindowCaption);
    m_driver = m_device->getVideoDriver();
    if (!m_driver) return false;

    mountStartUpArchives();
    if (nativeGet_logoVideoState() < Host::kLogoVideoFinished) playLogoVideo();

    m_state = m_installedState ? m_installedState : GameState::GetInstance();
    if (m_state && nativeGet_logoVideoState() < Host::kLogoVideoFinished) m_state->Set_Child_State(GAME_LOGO);
    return true;
}

/// A phone installs no engine logger, so the engine's lines are dropped there. A host that wants them (the desktop
/// host does) sets SOLLERAND_ENGINE_LOG; the logger, installed before the device that keeps it, then hands each line
/// to the application, which prints it.
void Application::installEngineLogger() {
    const char* wanted = std::getenv("SOLLERAND_ENGINE_LOG");
    if (!wanted || !*wanted || std::string_view(wanted) == "0" || kelvor::os::Printer::Logger) return;
    // The printer keeps this first reference for the rest of the process: late engine lines still have a logger.
    kelvor::os::Printer::Logger = new kelvor::CLogger();
}

bool Application::createDevice() {
    installEngineLogger();
    kelvor::SCreationParameters parameters;
    parameters.driverType = kelvor::video::E_DRIVER_TYPE::OpenGLES;
    parameters.windowSize = {m_width, m_height};
    parameters.colorBits = 16;
    parameters.depthBits = 16;
    parameters.fullscreen = false;
    parameters.stencilBuffer = true;
    parameters.vsync = false;
    parameters.eventReceiver = nullptr;
    m_device = kelvor::createDeviceEx(parameters);
    return m_device != nullptr;
}

void Application::mountStartUpArchives() {
    kelvor::io::IFileSystem* files = m_device->getFileSystem();
    if (!files) return;
    if (isPackedMode()) files->addObfuscationFileMap(kFileNameMap, kFileNameMapParameter);
    files->addZipFileArchive("shaders.pak", true, true);
}

void Application::playLogoVideo() const {
    if (AppSession::current().displayWidth == 960)
        nativeLoadMovie("LOGO_Tidewell_960x640.mp4");
    else if (AppSession::current().displayWidth == 854 && !hostWords().skipsWideLogo)
        nativeLoadMovie("LOGO_Tidewell_854x480.mp4");
    else
        nativeLoadMovie("LOGO_Tidewell_800x480.mp4");
}

void Application::Init_Followup(std::uint32_t step) {
    switch (step) {
    case 2:
        if (auto* files = m_device->getFileSystem()) files->addZipFileArchive("data.pack", true, true);
        break;
    case 3:
        m_sceneManager = m_device->getSceneManager();
        m_textureManager = m_driver->getTextureManager();
        break;
    case 4: m_driver->setOption(kDriverOptionForStartUp, false); break;
    case 5:
        m_menuManager = std::make_unique<MenuMgr>();
        m_menuManager->SetMenuLayer(m_menuLayer.get());
        m_device->setEventReceiver(this);
        m_colladaFactory = flow::own(new kelvor::collada::CColladaFactory());
        break;
    case 6:
        // The start-up scripts fill the story's dictionaries afresh (CScriptManager::runStartupScripts).
        CScriptManager::SetTutorialLibrary(LuaGlue::TutorialLibrary());
        CScriptManager::GetInstance()->Create("./data/script");
        break;
    case 7:
        if (KiruSoundManager::instance()) KiruSoundManager::instance()->SetSoundMapTable();
        AppSession::current().battleIdle = false;
        break;
    // The engine's virtual time counts from 0 when start-up ends.
    case 8: m_device->getTimer()->setTime(0); break;
    default: break;
    }
}

void Application::installStateMachine(M_State* state) {
    m_installedState = state;
    if (m_state) m_state = state ? state : GameState::GetInstance();
}

void Application::Destroy() {
    m_installedState = nullptr;
    // An application that runs no game has none to end: the services that run now are another's (the one that it
    // hides), whose options are not this one's to save into the save folder that it was given.
    if (!m_state && !m_services) return;
    // The options are saved here, while all that saving needs is still there.
    if (GameOption::exists()) GameOption::GetInstance()->DoSaveOption();
    if (m_state) {
        m_state->Finalize();
        // What ends from here on finds the ports' neutral answers, not a game state that is gone, but for the
        // application's own, which stay until its services end: what ends with them still draws with its engine. The
        // ports are those of the services that run: an application that hides none of its own leaves them to their
        // owner, whose next game asks them again.
        if (m_services && ApplicationServices::running() == m_services.get()) {
            ports::clear();
            answerOwnPorts();
        }
        if (m_state == GameState::GetInstanceIfAny()) GameState::FreeInstance();
        m_state = nullptr;
    }
    if (!m_services) return;
    // The services end, the last made first, and with them every piece of this game's state.
    KiruSoundManager::DeleteInstance();
    m_services.reset();
}

void Application::Release() {
    Destroy();
    m_menuManager.reset();
    // The menu layer's renderer holds the driver, whose batch lives in the device's memory: both go before the device.
    m_menuLayer.reset();
    RenderQZ::Finalize();
    m_colladaFactory.reset();
    if (m_device) m_device->setEventReceiver(nullptr);
    m_device.reset();
    m_driver = nullptr;
    m_sceneManager = nullptr;
    m_textureManager = nullptr;
    m_closed = false;
    inpause = false;
    m_rawFrameTime = m_lastRealTime = m_frameTime = m_stateTime = 0;
    m_orientation = 0;
}

void Application::ComputeDt() {
    const std::uint32_t now = kelvor::os::Timer::getRealTime();
    m_rawFrameTime = now - m_lastRealTime;
    m_lastRealTime = now;
    // A state's first frame is the one with state time 0, so no frame may last 0 ms.
    m_frameTime = std::clamp<std::uint32_t>(m_rawFrameTime, 1, kMaxFrameTime);
}

void Application::handlePendingKey() {
    if (hostWords().contextLost) {
        hostWords().backKey = 0;
        hostWords().menuKey = 0;
        return;
    }
    // A key stays pending while it is handled, so that a pause it causes is told apart from the system's.
    if (hostWords().backKey) {
        BackKeyUpdate();
        hostWords().backKey = 0;
    } else if (hostWords().menuKey) {
        MenuKeyUpdate();
        hostWords().menuKey = 0;
    }
}

void Application::Update() {
    if (!m_driver) return;
    handlePendingKey();
    openRequestedMenu();
    ComputeDt();

    if (hostWords().contextLost) {
        UpdateResumeManager();
    } else {
        if (m_state) m_state->Update();
        m_stateTime += m_frameTime;
        if (m_state) m_state->Render();
        if (m_state && inSplashFrameState(m_state->getState())) drawSplashFrame();
        if (menusShown()) m_menuManager->Render();
    }
    m_driver->swapBuffers(0);
}

void Application::openRequestedMenu() {
    const InGameMenuRequest request = AppSession::current().menuRequest;
    AppSession::current().menuRequest = InGameMenuRequest::None;
    if (request == InGameMenuRequest::None || !m_menuManager) return;
    if (!m_menuManager->getScreen(MENU_IN_GAME_MENU)) m_menuManager->LoadSwf(MENU_IN_GAME_MENU);
    UI_InGameMenu* menu = m_menuManager->Get_InGameMenu();
    if (!menu) return;
    if (request == InGameMenuRequest::Field) menu->initFromField();
    if (request == InGameMenuRequest::Battle) menu->initFromBattle();
    if (request == InGameMenuRequest::Race) menu->initFromRace();
}

void Application::drawSplashFrame() {
    m_driver->beginScene2D();
    m_driver->setClearColor(kOpaqueBlack);
    m_driver->clearBuffers(kelvor::video::ClearBuffer::Color);
    m_state->DrawSplash(false);
    m_driver->endScene2D();
}

kelvor::collada::CResFileManager* Application::getResFileManager() const {
    return kelvor::collada::CResFileManager::of(m_driver);
}

bool Application::onEvent(const kelvor::SEvent& event) {
    if (m_closed) return true;
    routeEvent(event);
    return true;
}

bool Application::menusShown() const {
    // The start-up loads the screens behind the splash: they are drawn from the title on.
    return m_state && m_menuManager && m_state->areMenusVisible() && m_state->getState() != GAME_GLOBAL_LOADING;
}

void Application::routeEvent(const kelvor::SEvent& event) {
    const StateCode state = m_state ? m_state->getState() : GAME_NO_REQUEST;
    if (state == GAME_SPLASH) {
        if (event.kind == kelvor::EEK_MOUSE && event.mouse.mouseEventKind == kelvor::EMEK_LEFT_PRESSED)
            m_state->leaveSplash();
        return;
    }

    // A screen that is not drawn has no button to touch.
    bool taken = false;
    bool covered = false;
    if (menusShown()) {
        constexpr int kTallDisplay = 960;
        constexpr int kTallDisplayOffset = 320;
        if (m_height == kTallDisplay && event.kind == kelvor::EEK_MOUSE) {
            kelvor::SEvent scaled = event;
            scaled.mouse.x = event.mouse.x * 2;
            scaled.mouse.y = (event.mouse.y - kTallDisplayOffset) * 2;
            m_menuManager->onEvent(scaled);
        } else {
            taken = m_menuManager->onEvent(event);
        }
        // A touch on a screen that covers the field or the battle is that screen's alone; a finger lifted there still
        // ends whatever the field was following it for.
        covered = m_menuManager->touchCovered() &&
                  !(event.kind == kelvor::EEK_MOUSE && event.mouse.mouseEventKind == kelvor::EMEK_LEFT_RELEASED);
        taken = taken || covered;
    }
    // A touch in the battle that no screen took picks a combatant; the field's own handling still sees it.
    if (!taken && state == GAME_BATTLE && event.kind == kelvor::EEK_MOUSE &&
        event.mouse.mouseEventKind == kelvor::EMEK_LEFT_PRESSED && !flow::screens::tutorialRunning()) {
        const GameFlow* flow = GameFlow::running();
        if (CBattleManager* battle = flow ? flow->battle() : nullptr)
            battle->OnMouseLeftBtnUp(event.mouse.x, event.mouse.y);
    }
    // Over the joystick the field still follows the fingers, to keep the camera drag apart from the stick's.
    const UI_Joystick* joystick = m_menuManager ? m_menuManager->Get_Joystic() : nullptr;
    if (m_state && !covered && (!taken || (joystick && joystick->isShown()))) m_state->onEvent(event);

    if (event.kind == kelvor::EEK_LOG_TEXT && event.log.text) std::printf("%s\n", event.log.text);
    if (event.kind == kelvor::EEK_GUI && event.gui.guiEventKind == kelvor::EGEK_CLOSED) m_closed = true;
}

void Application::onQzMenuEvent(const _QzMenuEvent& event) {
    if (m_state) m_state->onQzMenuEvent(event);
}
