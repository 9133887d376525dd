#include "support/RunningGame.h"

#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/app/M_State.h"
#include "game/flow/GameState.h"
#include "game/menus/GameOption.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/sound/KiruSoundManager.h"
#include "kelvor/os/Timer.h"
#include "menuqz/RenderQZ.h"
#include "platform/Clock.h"
#include "qbswf/timeline/root.h"
#include "support/Shell.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>

namespace support {
namespace {

std::vector<std::string> g_missingCallbacks;
std::vector<std::string> g_unhandledCommands;

void noteMissingCallback(const char* path, const char* function) {
    g_missingCallbacks.push_back(std::string(path) + " " + function);
}

void noteUnhandledCommand(const char* moviePath, const char* command, const char* arguments) {
    g_unhandledCommands.push_back(std::string(moviePath) + " " + command + " " + arguments);
}

/// Where a movie point lies on the screen, from the root's own conversion the other way.
bool screenPointOf(qbswf::root& root, float movieX, float movieY, int& x, int& y) {
    qbswf::point origin{0, 0};
    qbswf::point unit{1000, 1000};
    root.screen_to_logical(origin);
    root.screen_to_logical(unit);
    const float scaleX = (unit.x - origin.x) / 1000;
    const float scaleY = (unit.y - origin.y) / 1000;
    if (scaleX == 0 || scaleY == 0) return false;
    x = static_cast<int>((movieX - origin.x) / scaleX);
    y = static_cast<int>((movieY - origin.y) / scaleY);
    return true;
}

}  // namespace

const std::filesystem::path& RunningGame::sampleData() {
    static const TempFolder folder;
    static const bool built = [] {
        const ShellResult result = shell(folder.path(), std::string(SOLLERAND_SAMPLE_BUILDER) + " " +
                                                            SOLLERAND_SAMPLE_SOURCE + " " + folder.path().string());
        return static_cast<bool>(result);
    }();
    EXPECT_TRUE(built) << "the sample builder failed";
    return folder.path();
}

RunningGame::RunningGame(const Settings& settings)
    : m_data("SOLLERAND_DATA_DIR", settings.dataFolder.empty() ? sampleData().string() : settings.dataFolder.string()),
      m_saves("SOLLERAND_SAVE_DIR", settings.saveFolder.empty() ? saves.path().string() : settings.saveFolder.string()),
      m_context(settings.width, settings.height) {
    platform::Clock::freeze();
    // The settings are as a new process reads them from its save folder.
    GameOption::GetInstance()->resetToDefaults();
    GameOption::GetInstance()->DoLoadOption();
    host.widthAnswer = settings.width;
    host.heightAnswer = settings.height;
    host.language = settings.language;
    host.manufacturer = settings.manufacturer;
    Host::install(&host);
    RenderQZ::SetMissingCallbackReporter(noteMissingCallback);
    IMenuBase::SetUnhandledCommandReporter(noteUnhandledCommand);
    appOnSize(settings.width, settings.height);
    appResize(settings.width, settings.height);
    appSurfaceCreated(0);
}

RunningGame::~RunningGame() {
    appDestroy();
    Application::m_Instance.Release();
    RenderQZ::Finalize();
    RenderQZ::SetMissingCallbackReporter(nullptr);
    IMenuBase::SetUnhandledCommandReporter(nullptr);
    Host::install(nullptr);
    g_appAlive = 0;
    m_timerForResume = 0;
    m_bOGLLostContext = 0;
    Orientation = 1;
    backkey = 0;
    menukey = 0;
    GameOption::GetInstance()->resetToDefaults();
    platform::Clock::thaw();
}

void RunningGame::frame(std::chrono::microseconds step) {
    platform::Clock::step(step);
    appUpdate();
    ++m_frames;
    if (!m_watchGlErrors) return;
    // OpenGL keeps one flag for each kind of error, so that a few reads take them all.
    constexpr int kErrorKinds = 8;
    for (int kind = 0; kind < kErrorKinds; ++kind) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", error);
        m_glErrors.push_back("frame " + std::to_string(m_frames) + ": error " + code);
    }
}

bool RunningGame::stepUntil(const std::function<bool()>& condition, int limit) {
    for (int frames = 0; frames < limit; ++frames) {
        if (condition()) return true;
        frame();
    }
    return condition();
}

bool RunningGame::stepUntilState(StateCode wanted, int limit) {
    return stepUntil([&] { return state() == wanted; }, limit);
}

StateCode RunningGame::state() const {
    const M_State* machine = Application::m_Instance.getState();
    return machine ? machine->getState() : GAME_NO_REQUEST;
}

void RunningGame::press(int x, int y, int pointer) {
    appOnTouch(static_cast<int>(HostTouch::Down), x, y, pointer);
}
void RunningGame::move(int x, int y, int pointer) {
    appOnTouch(static_cast<int>(HostTouch::Move), x, y, pointer);
}
void RunningGame::release(int x, int y, int pointer) {
    appOnTouch(static_cast<int>(HostTouch::Up), x, y, pointer);
}

void RunningGame::tap(int x, int y) {
    press(x, y);
    frame();
    release(x, y);
    frame();
}

bool RunningGame::tapCharacter(int screen, const char* path) {
    MenuMgr* menus = Application::m_Instance.getMenuMgr();
    IMenuBase* menu = menus ? menus->getScreen(screen) : nullptr;
    qbswf::character* target = menu ? menu->Find(path) : nullptr;
    if (!target || !menu->GetRoot()) return false;
    qbswf::rect bound;
    target->get_bound(&bound);
    // A character's bound is in its parent's coordinates.
    const qbswf::point centre{(bound.x_min + bound.x_max) / 2, (bound.y_min + bound.y_max) / 2};
    qbswf::character* parent = target->get_parent();
    const qbswf::point middle = parent ? parent->get_world_matrix().transform(centre) : centre;
    int x = 0;
    int y = 0;
    if (!screenPointOf(*menu->GetRoot(), middle.x / 20, middle.y / 20, x, y)) return false;
    tap(x, y);
    return true;
}

std::vector<std::string> RunningGame::takeMissingCallbacks() {
    return std::exchange(g_missingCallbacks, {});
}
std::vector<std::string> RunningGame::takeUnhandledCommands() {
    return std::exchange(g_unhandledCommands, {});
}

}  // namespace support
