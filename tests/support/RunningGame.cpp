#include "support/RunningGame.h"

#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/data/GameState.h"
#include "game/data/M_State.h"
#include "game/data/Ports.h"
#include "game/flow/GameFlow.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/MenuPorts.h"
#include "menuqz/RenderQZ.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/ScreenLayout.h"
#include "support/Shell.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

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

/// Hears the commands that no screen of the running game took.
struct UnhandledCommandsNoted final : IUnhandledCommands {
    void onUnhandledCommand(const char* moviePath, const char* command, const char* arguments) override {
        noteUnhandledCommand(moviePath, command, arguments);
    }
};

IUnhandledCommands& unhandledCommandsNoted() {
    static UnhandledCommandsNoted noted;
    return noted;
}

std::string touchLine(const char* action, int x, int y, int pointer) {
    return std::string(action) + ' ' + std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(pointer);
}

ReplayRecording* g_recording = nullptr;
RunningGame* g_running = nullptr;

void notePictureOfRunningGame(std::string_view name, const Picture& picture) {
    if (g_running) g_running->notePicture(name, picture);
}

}  // namespace

std::filesystem::path ReplayRecording::tourFolder() {
    return SOLLERAND_TOUR_FOLDER;
}

ReplayRecording::ReplayRecording(std::filesystem::path folder) : m_folder(std::move(folder)) {
    EXPECT_EQ(g_recording, nullptr) << "one recording at a time";
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    std::filesystem::create_directories(m_folder);
    g_recording = this;
}

ReplayRecording::~ReplayRecording() {
    g_recording = nullptr;
}

/// What one game is given, stamped as the host's replay reads it: a line is carried out before the first frame that
/// starts when at least its milliseconds of game time have passed. Frames are at least a millisecond long, so each
/// frame's start has a millisecond of its own and a line lands before the very frame that it was given before.
class RunningGame::Recorder {
public:
    Recorder(ReplayRecording& recording, std::filesystem::path saveFolder)
        : m_number(++recording.m_games), m_folder(recording.folder()), m_saveFolder(std::move(saveFolder)) {}

    void input(std::string text) { m_lines.push_back({stamp(m_elapsed), std::move(text)}); }

    void frame(std::chrono::microseconds step) {
        if (step < std::chrono::milliseconds(1)) {
            ADD_FAILURE() << "a recorded game moves by frames of a millisecond or more, not " << step.count() << " us";
        } else if (step != m_frameTime) {
            input("frame-time " + std::to_string(step.count()));
            m_frameTime = step;
        }
        m_lastStart = m_elapsed;
        m_elapsed += step;
        ++m_frames;
    }

    /// A picture is taken after the frame that was drawn last.
    void picture(std::string_view name, const Picture& picture) {
        if (m_frames == 0) return;
        m_lines.push_back({stamp(m_lastStart), "screenshot " + std::string(name)});
        const std::filesystem::path folder = m_folder / (std::to_string(m_number) + ".pictures");
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(writePng(folder / (std::string(name) + ".png"), picture));
    }

    /// Writes the replay, ending it where the game ended, and copies the player's files as the game left them.
    void finish() {
        input("quit");
        // A picture is stamped one frame back, so that lines given after the frame may already stand before it.
        std::stable_sort(m_lines.begin(), m_lines.end(),
                         [](const Line& a, const Line& b) { return a.millis < b.millis; });
        const std::filesystem::path file = m_folder / (std::to_string(m_number) + ".replay");
        std::ofstream out(file);
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        out << "# Game " << m_number << " of the test " << (test ? test->test_suite_name() : "?") << "."
            << (test ? test->name() : "?") << ", written as it ran; the test makes it anew each time.\n"
            << "# Milliseconds of game time, then what happens: press|move|release X Y POINTER, back, menu, pause,\n"
            << "# resume, lose-context, tilt Y, frame-time MICROSECONDS, screenshot NAME, quit; the phone's language\n"
            << "# first, when the game was given one: 0 language N.\n";
        if (testing::Test::HasFailure()) out << "# The test failed in this game, which ends where the test gave up.\n";
        for (const Line& line : m_lines) out << line.millis << ' ' << line.text << '\n';
        out.close();
        EXPECT_TRUE(out) << "cannot write " << file;

        const std::filesystem::path copy = m_folder / (std::to_string(m_number) + ".saves");
        std::error_code error;
        std::filesystem::create_directories(copy, error);
        std::filesystem::copy(m_saveFolder, copy, std::filesystem::copy_options::recursive, error);
        EXPECT_FALSE(error) << "cannot copy the player's files into " << copy << ": " << error.message();
    }

private:
    struct Line {
        std::int64_t millis;
        std::string text;
    };

    static std::int64_t stamp(std::chrono::microseconds elapsed) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    }

    int m_number;
    std::filesystem::path m_folder;
    std::filesystem::path m_saveFolder;
    std::vector<Line> m_lines;
    std::chrono::microseconds m_frameTime = RunningGame::kFrame;
    std::chrono::microseconds m_elapsed{0};
    std::chrono::microseconds m_lastStart{0};
    int m_frames = 0;
};

GameFlow& state() {
    return GameFlow::instance();
}
MenuMgr& menus() {
    return *Application::running()->getMenuMgr();
}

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

std::filesystem::path RunningGame::sampleSources() {
    return SOLLERAND_SAMPLE_SOURCE;
}

bool RunningGame::buildData(const std::filesystem::path& sources, const std::filesystem::path& into) {
    const ShellResult result =
        shell(into, std::string(SOLLERAND_SAMPLE_BUILDER) + " " + sources.string() + " " + into.string());
    EXPECT_TRUE(static_cast<bool>(result)) << "the sample builder refused " << sources << ": " << result.output;
    return static_cast<bool>(result);
}

RunningGame::RunningGame(const Settings& settings)
    : m_data("SOLLERAND_DATA_DIR", settings.dataFolder.empty() ? sampleData().string() : settings.dataFolder.string()),
      m_saves("SOLLERAND_SAVE_DIR", settings.saveFolder.empty() ? saves.path().string() : settings.saveFolder.string()),
      m_context(settings.width, settings.height) {
    if (g_recording) {
        // The host replays on its own settings: the sample's data, a capable device, the recording's size; the
        // replay gives the phone's language itself.
        const Settings host;
        EXPECT_TRUE(settings.dataFolder.empty() && settings.width == g_recording->width &&
                    settings.height == g_recording->height && settings.manufacturer == host.manufacturer)
            << "a recorded game runs as the host does";
        m_recorder =
            std::make_unique<Recorder>(*g_recording, settings.saveFolder.empty() ? saves.path() : settings.saveFolder);
        if (settings.language != Host::kNoLanguage) m_recorder->input("language " + std::to_string(settings.language));
    }
    g_running = this;
    setPictureListener(notePictureOfRunningGame);
    platform::Clock::freeze();
    host.widthAnswer = settings.width;
    host.heightAnswer = settings.height;
    host.language = settings.language;
    host.manufacturer = settings.manufacturer;
    Host::install(&host);
    RenderQZ::SetMissingCallbackReporter(noteMissingCallback);
    appOnSize(settings.width, settings.height);
    appResize(settings.width, settings.height);
    appSurfaceCreated(0);
    // The game that the host's start made hears of them until it ends.
    ports::answer<IUnhandledCommands, &unhandledCommandsNoted>();
    if (settings.checksRules) m_rules = std::make_unique<PlayRules>(*this);
}

RunningGame::~RunningGame() {
    m_rules.reset();
    // As the host ends a game: the application is destroyed, and its menus and device go while the context is there.
    appDestroy();
    endHostApplication();
    RenderQZ::SetMissingCallbackReporter(nullptr);
    Host::install(nullptr);
    platform::Clock::thaw();
    if (m_recorder) m_recorder->finish();
    setPictureListener(nullptr);
    g_running = nullptr;
}

void RunningGame::frame(std::chrono::microseconds step) {
    if (m_recorder) {
        m_recorder->frame(step);
        // A key given past back() and menu() would be missing from the replay.
        EXPECT_TRUE(m_keyGiven || (!hostWords().backKey && !hostWords().menuKey))
            << "a recorded game takes its keys from back() and menu()";
    }
    platform::Clock::step(step);
    if (m_rules) m_rules->beforeFrame();
    // Nothing leaves or starts under the player's pause (the in-game menu, a shop, the save screen): neither a script
    // that runs under it nor anything else changes the state in a frame that begins and ends paused.
    GameFlow* before = GameFlow::running();
    const bool pausedBefore = before && before->pause().byUser;
    const StateCode stateBefore = before ? before->getState() : GAME_NO_REQUEST;
    appUpdate();
    if (GameFlow* after = GameFlow::running(); pausedBefore && after == before && after->pause().byUser) {
        EXPECT_EQ(after->getState(), stateBefore) << "the state changed under the player's pause in frame " << m_frames;
    }
    m_keyGiven = m_keyGiven && (hostWords().backKey || hostWords().menuKey);
    ++m_frames;
    if (m_rules) m_rules->afterFrame(m_frames);
    if (afterFrame) afterFrame();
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

void RunningGame::runFrames(int count) {
    for (int i = 0; i < count; ++i) frame();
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

bool RunningGame::toTitle(int titleFrames) {
    constexpr int kScreenMiddleX = 400, kScreenMiddleY = 240;
    if (!stepUntilState(GAME_SPLASH)) return false;
    tap(kScreenMiddleX, kScreenMiddleY);
    return stepUntilState(GAME_MAIN_MENU, titleFrames);
}

bool RunningGame::skipToTitle() {
    if (!stepUntilState(GAME_SPLASH)) return false;
    support::state().leaveSplash();
    return stepUntilState(GAME_MAIN_MENU);
}

StateCode RunningGame::state() const {
    // A game that the host ended (its quit) has no application running, and no state.
    const Application* app = Application::running();
    const M_State* machine = app ? app->getState() : nullptr;
    return machine ? machine->getState() : GAME_NO_REQUEST;
}

void RunningGame::record(std::string_view what) {
    if (m_recorder) m_recorder->input(std::string(what));
}

void RunningGame::press(int x, int y, int pointer) {
    record(touchLine("press", x, y, pointer));
    if (const auto taken = PlayInput::touch(PlayInput::Press, x, y, pointer); taken && m_rules) m_rules->given(*taken);
    if (m_rules) m_rules->fingerGiven(pointer, true);
    appOnTouch(static_cast<int>(HostTouch::Down), x, y, pointer);
}
void RunningGame::move(int x, int y, int pointer) {
    record(touchLine("move", x, y, pointer));
    if (const auto taken = PlayInput::touch(PlayInput::Move, x, y, pointer); taken && m_rules) m_rules->given(*taken);
    appOnTouch(static_cast<int>(HostTouch::Move), x, y, pointer);
}
void RunningGame::release(int x, int y, int pointer) {
    record(touchLine("release", x, y, pointer));
    if (const auto taken = PlayInput::touch(PlayInput::Release, x, y, pointer); taken && m_rules)
        m_rules->given(*taken);
    if (m_rules) m_rules->fingerGiven(pointer, false);
    appOnTouch(static_cast<int>(HostTouch::Up), x, y, pointer);
}

void RunningGame::back() {
    record("back");
    if (m_rules) m_rules->given({PlayInput::Back});
    m_keyGiven = true;
    appKeyReleased(static_cast<int>(HostKey::Back));
}
void RunningGame::menu() {
    record("menu");
    if (m_rules) m_rules->given({PlayInput::Menu});
    m_keyGiven = true;
    appKeyReleased(static_cast<int>(HostKey::Menu));
}
void RunningGame::pause() {
    record("pause");
    appPause();
}
void RunningGame::resume() {
    record("resume");
    appResume();
}
void RunningGame::loseContext() {
    record("lose-context");
    m_context.loseAndRecreate();
    appSurfaceCreated(1);
}
void RunningGame::tilt(float y) {
    record(platform::format("tilt %.9g", static_cast<double>(y)));
    appAccelerometer(0, y, 0);
}

void RunningGame::notePicture(std::string_view name, const Picture& picture) {
    if (m_recorder) m_recorder->picture(name, picture);
}

void RunningGame::tap(int x, int y) {
    press(x, y);
    frame();
    release(x, y);
    frame();
}

bool RunningGame::tapCharacter(int screen, const char* path) {
    int x = 0;
    int y = 0;
    if (!characterPoint(screen, path, x, y)) return false;
    // Where the player sees it: on a display turned round, the opposite corner of the host's screen. The bridge's
    // turn is its own inverse.
    const TouchPoint seen = gamePointOfTouch(x, y);
    tap(seen.x, seen.y);
    return true;
}

bool RunningGame::characterPoint(int screen, const char* path, int& x, int& y) const {
    MenuMgr* menus = Application::running()->getMenuMgr();
    IMenuBase* menu = menus ? menus->getScreen(screen) : nullptr;
    qbswf::character* target = menu ? menu->Find(path) : nullptr;
    if (!target || !menu->GetRoot()) return false;
    qbswf::rect bound;
    target->get_bound(&bound);
    // A character's bound is in its parent's coordinates.
    const qbswf::point centre{(bound.x_min + bound.x_max) / 2, (bound.y_min + bound.y_max) / 2};
    qbswf::character* parent = target->get_parent();
    const qbswf::point middle = parent ? parent->get_world_matrix().transform(centre) : centre;
    return screenPointOf(*menu->GetRoot(), middle.x / 20, middle.y / 20, x, y);
}

std::vector<std::string> RunningGame::takeMissingCallbacks() {
    return std::exchange(g_missingCallbacks, {});
}
std::vector<std::string> RunningGame::takeUnhandledCommands() {
    return std::exchange(g_unhandledCommands, {});
}

}  // namespace support
