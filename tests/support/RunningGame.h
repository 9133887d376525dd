#pragma once

#include "game/data/Host.h"
#include "game/data/StateCode.h"
#include "game/flow/GameFlow.h"
#include "support/GlContext.h"
#include "support/TempFolder.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MenuMgr;

namespace support {

class PlayRules;

/// The running game's state and its screens, for a test's checks and hands; there while a RunningGame lives.
GameFlow& state();
MenuMgr& menus();

/// The Java side as a test plays it: it answers the game's questions and remembers its requests.
struct StandInHost final : Host {
    int widthAnswer = 800;
    int heightAnswer = 480;
    int manufacturer = 1;
    int logo = kLogoVideoFinished;
    int locked = 1;
    int language = kNoLanguage;

    int backgrounds = 0;
    int exits = 0;
    std::vector<std::string> movies;
    std::vector<std::string> addresses;
    std::vector<std::pair<int, float>> volumes;

    void sendAppToBackground() override { ++backgrounds; }
    void exit() override { ++exits; }
    void setVolumeBig(int sound, float volume) override { volumes.emplace_back(sound, volume); }
    void loadMovie(const char* name) override { movies.emplace_back(name); }
    void openBrowser(const char* address) override { addresses.emplace_back(address); }
    int width() override { return widthAnswer; }
    int height() override { return heightAnswer; }
    int phoneManufacturer() override { return manufacturer; }
    int logoVideoState() override { return logo; }
    int deviceLockState() override { return locked; }
    int phoneLanguage() override { return language; }
};

/// While one lives, every game that starts in this process writes down what it is given, as a replay that the desktop
/// host plays the same way: `<folder>/<n>.replay` for the n-th game, `<folder>/<n>.saves`, a copy of the player's
/// files as that game left them, and `<folder>/<n>.pictures`, the pictures that the replay takes, as the test saw them.
/// Given the replays in turn on one save folder, the host must end with the same files. The folder is emptied first, so
/// that it never holds a longer tour than the last one made. One at a time.
class ReplayRecording {
public:
    /// The build tree's tour, which the host's tests and ./play.sh replay.
    static std::filesystem::path tourFolder();

    explicit ReplayRecording(std::filesystem::path folder = tourFolder());
    ~ReplayRecording();
    ReplayRecording(const ReplayRecording&) = delete;
    ReplayRecording& operator=(const ReplayRecording&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }

    /// The size of the display that the host replays the games at; the tour's is its own, 800 by 480, and a kept
    /// play made again is replayed at the size in its name.
    int width = 800;
    int height = 480;

private:
    friend class RunningGame;
    std::filesystem::path m_folder;
    int m_games = 0;
};

/// The whole game in this process, as the host drives it: the real engine on Mesa, the sample's data, a save folder
/// of its own and the one clock frozen, moved a frame at a time. The host's entry points are called as the Java
/// classes call them, on this thread. One at a time; declare it before anything that uses the engine. A recorded game
/// (ReplayRecording) takes every input through the methods here, never through the entry functions, and only reads
/// the game's state, so that its replay holds all that made the game what it is.
class RunningGame {
public:
    struct Settings {
        int width = 800;
        int height = 480;
        int language = Host::kNoLanguage;
        int manufacturer = 1;  ///< 0 rates the device as weak.
        /// The player's files; a fresh folder of the game's own when empty, so that a restart can find them.
        std::filesystem::path saveFolder = {};
        /// The game's data; the sample's when empty.
        std::filesystem::path dataFolder = {};
        /// Whether the rules that every play keeps are checked after each frame: a fuzzer, which damages the game's
        /// movies on purpose and has the sanitizers for its judges, goes without them.
        bool checksRules = true;
    };

    static constexpr std::chrono::microseconds kFrame{16'667};

    RunningGame() : RunningGame(Settings{}) {}
    explicit RunningGame(const Settings& settings);
    ~RunningGame();
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    /// The sample's data folder, built once for the process.
    static const std::filesystem::path& sampleData();
    /// The sample's sources, as the data folder is built from them.
    static std::filesystem::path sampleSources();
    /// Builds a data folder from sources laid out as the sample's (a copy of them, changed by a test); false, with
    /// the builder's words as the test's failure, when the builder refuses them.
    static bool buildData(const std::filesystem::path& sources, const std::filesystem::path& into);

    /// One rendered frame, after the clock has moved by `step`.
    void frame(std::chrono::microseconds step = kFrame);
    /// That many frames.
    void runFrames(int count);
    /// Runs after every frame, whoever asked for it (a benchmark's sampling, say).
    std::function<void()> afterFrame;
    /// Frames until the condition holds; false when it still does not after `limit` frames.
    bool stepUntil(const std::function<bool()>& condition, int limit = 600);
    bool stepUntilState(StateCode state, int limit = 600);
    StateCode state() const;
    /// From the start-up to the title, as a player gets there: the splash, a touch on it, and the title within
    /// `titleFrames` frames of the touch. False where it stopped short.
    bool toTitle(int titleFrames = 600);
    /// The same with no touch: the splash is left as its touch would leave it, and the title waited for.
    bool skipToTitle();

    /// A touch in screen pixels, queued for the next frame as the host's UI thread would.
    void press(int x, int y, int pointer = 0);
    void move(int x, int y, int pointer = 0);
    void release(int x, int y, int pointer = 0);
    /// Down and up at one place, each followed by a frame.
    void tap(int x, int y);
    /// The host's keys, each read by the next frame.
    void back();
    void menu();
    /// The system pausing and resuming the game, as the host's UI thread does between frames.
    void pause();
    void resume();
    /// The phone throws the OpenGL context away behind the game and gives it a new surface.
    void loseContext();
    /// The accelerometer's sideways value.
    void tilt(float y);

    /// Taps the middle of a movie character of a screen, found by its path, where the display shows it, turned or
    /// not; false when the screen has no such character.
    bool tapCharacter(int screen, const char* path);
    /// Where tapCharacter taps: the screen point of the character's middle as the unturned display shows it; false
    /// when the screen has no such character.
    bool characterPoint(int screen, const char* path, int& x, int& y) const;

    /// The last frame drawn, top row first.
    Picture picture() const { return m_context.readPixels(); }

    /// Calls to movie functions that the movie lacks, as "path function", and commands that no screen took.
    std::vector<std::string> takeMissingCallbacks();
    std::vector<std::string> takeUnhandledCommands();

    /// From now on every frame's GL errors are kept, as "frame N: error 0x...", until taken. Off by default, so that
    /// a test that reads the GL errors itself still finds them.
    void watchGlErrors() { m_watchGlErrors = true; }
    std::vector<std::string> takeGlErrors() { return std::exchange(m_glErrors, {}); }
    /// The frames drawn so far.
    long long frames() const { return m_frames; }
    /// The rules that a player relies on, checked after every frame of this game; each one broken fails the test.
    const PlayRules& rules() const { return *m_rules; }
    /// Notes a picture of the last frame drawn, which a replay of this game takes too; only a recorded game keeps it.
    void notePicture(std::string_view name, const Picture& picture);

    StandInHost host;
    TempFolder saves;

private:
    class Recorder;
    void record(std::string_view what);

    ScopedEnvironment m_data;
    ScopedEnvironment m_saves;
    GlContext m_context;
    bool m_watchGlErrors = false;
    std::vector<std::string> m_glErrors;
    long long m_frames = 0;
    std::unique_ptr<Recorder> m_recorder;
    /// The rules that every play keeps, checked after each frame (PlayRules.h).
    std::unique_ptr<PlayRules> m_rules;
    bool m_keyGiven = false;  ///< a key from back() or menu() waits for a frame
};

}  // namespace support
