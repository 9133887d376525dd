/*
 * Drives the host's entry points (surface, frame, touch, key, pause, turn, tilt) against a running
 * application and checks what reaches the game-state machine, the Host object and the words shared
 * through hostWords(). Most tests call start(), which makes a surface, swaps the application's
 * machine for a recorder and goes on to the loading step that lets device events in. Touches and
 * released keys wait for the next appUpdate(), while pauses and turns show as soon as they are
 * called. Time is a frozen clock that moves only when frame() steps it. The last two tests send
 * input from a second thread while this one runs frames.
 */
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/data/GameState.h"
#include "game/data/Host.h"
#include "game/data/M_State.h"
#include "kelvor/core/SEvent.h"
#include "platform/Clock.h"
#include "support/GlContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// Counts what the frame asks of the game-state machine.
struct RecordingState final : M_State {
    // The tests write this to choose the state that the bridge sees. The main menu is the default
    // because the display may turn there.
    StateCode state = GAME_MAIN_MENU;
    int updates = 0;
    int renders = 0;
    // One entry for each update, so index 1 is the second frame that reached the machine.
    std::vector<std::uint32_t> frameTimes;
    std::vector<kelvor::SEvent::SMouseInput> touches;
    std::vector<StateCode> requests;
    bool systemPause = false;

    void Initialize() override {}
    void Finalize() override {}
    // The request is only noted: the state stays as the test set it, and nothing that the
    // application asks for can move it.
    void Set_Child_State(StateCode requested) override { requests.push_back(requested); }
    void Update() override {
        ++updates;
        frameTimes.push_back(Application::running()->getFrameTime());
    }
    void Render() override { ++renders; }
    void onEvent(const kelvor::SEvent& event) override {
        if (event.kind == kelvor::EEK_MOUSE) touches.push_back(event.mouse);
    }
    StateCode getState() const override { return state; }
    // A flag and not a count: one clear undoes any number of system pauses.
    void SetPauseBySystem(bool on) override { systemPause = on; }
    void ClearPauseBySystem() override { systemPause = false; }
};

/// The Java side, as the bridge sees it.
struct RecordingHost final : Host {
    int backgrounds = 0;
    int exits = 0;
    std::vector<std::string> movies;
    // Has to be changed before start(), as the logo test does, because the movie is asked for
    // while the surface is being made.
    int logo = kLogoVideoFinished;

    void sendAppToBackground() override { ++backgrounds; }
    void exit() override { ++exits; }
    void loadMovie(const char* name) override { movies.emplace_back(name); }
    // The same size as the GL context of the fixture, and the one that the logo's file name must
    // carry.
    int width() override { return 800; }
    int height() override { return 480; }
    int phoneManufacturer() override { return 1; }
    int logoVideoState() override { return logo; }
    int deviceLockState() override { return 1; }
};

class HostBridge : public ::testing::Test {
protected:
    HostBridge() : context(800, 480) { Host::install(&host); }
    // Also runs after tests that never called start(). The members are destroyed only after this
    // body, so the host and the recorder are still there while the application that points to them
    // ends.
    ~HostBridge() override {
        // As the host ends the application, before the context goes.
        appDestroy();
        endHostApplication();
        Host::install(nullptr);
    }

    // A failed ASSERT in here leaves only this function: the test that called it goes on.
    void start() {
        // 0 asks for a fresh start, 1 for a restore of a lost context.
        appSurfaceCreated(0);
        ASSERT_EQ(hostWords().appAlive, 1);
        // Must follow the surface, since a surface after a destroy makes a new application, which
        // has the game's own machine.
        Application::running()->installStateMachine(&state);
        // The step of global loading from which the application takes the device's events.
        Application::running()->Init_Followup(5);
    }
    // The clock moves first, so that the step is the time that this frame measures. The answer 1
    // says that the application runs, not that the machine was updated: skipped frames give it
    // too.
    void frame(std::chrono::microseconds step = 16ms) {
        platform::Clock::step(step);
        EXPECT_EQ(appUpdate(), 1);
    }

    platform::FrozenClock clock;
    support::TempDataFolder data;
    support::GlContext context;
    RecordingHost host;
    RecordingState state;
};

TEST_F(HostBridge, DrawsNothingBeforeTheSurfaceExists) {
    // An application already answers running() here; what it lacks is a device.
    EXPECT_EQ(appUpdate(), 0);
    EXPECT_EQ(state.updates, 0);
    EXPECT_EQ(Application::running()->getDevice(), nullptr);
}

TEST_F(HostBridge, SkipsThreeFramesAfterAResume) {
    start();
    frame();
    ASSERT_EQ(state.updates, 1);
    appPause();
    EXPECT_TRUE(state.systemPause);
    appResume();
    EXPECT_FALSE(state.systemPause);
    // The count stays at 1 through these three and reaches 2 with the fourth frame.
    for (int skipped = 0; skipped < 3; ++skipped) frame();
    EXPECT_EQ(state.updates, 1);
    frame();
    EXPECT_EQ(state.updates, 2);
}

TEST_F(HostBridge, ClampsTheFrameTimeBetweenOneAnd99Milliseconds) {
    start();
    frame(16ms);
    // 250 ms is cut to 99, and the 0 ms after it is raised to 1. The first frame only fills index
    // 0.
    frame(250ms);
    frame(0ms);
    ASSERT_EQ(state.frameTimes.size(), 3u);
    EXPECT_EQ(state.frameTimes[1], 99u);
    // State time 0 marks a state's first frame, so no frame may last 0 ms.
    EXPECT_EQ(state.frameTimes[2], 1u);
}

TEST_F(HostBridge, MirrorsTouchesWhenTheDisplayIsReversed) {
    start();
    // The sides come in upright and are stored with the longer one as the width, 800 by 480. The
    // mirrored point is reckoned from these: 800 - 10 = 790 and 480 - 20 = 460.
    appOnSize(480, 800);
    ASSERT_EQ(hostWords().screenWidth, 800);
    ASSERT_EQ(hostWords().screenHeight, 480);
    appSetOrientation(-1);
    ASSERT_EQ(hostWords().orientation, -1);
    // The two count differently: 1 in the host's words is 0 in the application, and -1 is 2.
    EXPECT_EQ(Application::running()->getOrientation(), 2);
    appOnTouch(static_cast<int>(HostTouch::Down), 10, 20, 3);
    // Both touches come before a single frame, which must hand on the two of them in order.
    appOnTouch(static_cast<int>(HostTouch::Up), 10, 20, 3);
    frame();
    ASSERT_EQ(state.touches.size(), 2u);
    EXPECT_EQ(state.touches[0].x, 790);
    EXPECT_EQ(state.touches[0].y, 460);
    EXPECT_EQ(state.touches[0].touchId, 3);
    EXPECT_EQ(state.touches[0].mouseEventKind, kelvor::EMEK_LEFT_PRESSED);
    EXPECT_EQ(state.touches[1].mouseEventKind, kelvor::EMEK_LEFT_RELEASED);
}

TEST_F(HostBridge, TurnsTheDisplayOnlyInTheMainMenu) {
    start();
    state.state = GAME_FIELD_SCENE;
    appSetOrientation(-1);
    EXPECT_EQ(hostWords().orientation, 1);
    EXPECT_EQ(Application::running()->getOrientation(), 0);
}

TEST_F(HostBridge, DropsTouchesDuringAContextRestore) {
    start();
    appSurfaceCreated(1);
    EXPECT_EQ(hostWords().restoreStep, 0);
    appOnTouch(static_cast<int>(HostTouch::Down), 10, 20, 0);
    // The bound keeps a restore that never ends from hanging the test; the check below then
    // reports it.
    for (int i = 0; i < 50 && hostWords().contextLost; ++i) frame();
    EXPECT_EQ(hostWords().contextLost, 0) << "the restore never ended";
    EXPECT_TRUE(state.touches.empty());
    const int before = state.updates;
    frame();
    EXPECT_EQ(state.updates, before + 1);
}

TEST_F(HostBridge, TellsWhichKeysTheGameTakes) {
    start();
    struct Case {
        StateCode state;
        int key;
        int answer;
    };
    // The answer depends on the state as well as the key: key 4 gives 2 in the logo and splash
    // states but 1 in the field scene, where 19, 23 and 84 give 0.
    const Case cases[] = {
        {GAME_LOGO, 4, 2},         {GAME_NONE, 4, 1},         {GAME_GLOBAL_LOADING, 4, 1}, {GAME_SPLASH, 4, 2},
        {GAME_FIELD_SCENE, 4, 1},  {GAME_BATTLE, 82, 1},      {GAME_FIELD_SCENE, 19, 0},   {GAME_FIELD_SCENE, 23, 0},
        {GAME_FIELD_SCENE, 84, 0}, {GAME_FIELD_SCENE, 24, 1},
    };
    for (const auto& [inState, key, answer] : cases) {
        state.state = inState;
        EXPECT_EQ(getState(key), answer) << "key " << key << " in state " << int(inState);
    }
}

TEST_F(HostBridge, ScalesTheTiltByTheOrientation) {
    // No application is started: the tilt needs only the shared words. A reading of 5 becomes 0.5,
    // and the orientation gives the sign.
    hostWords().orientation = 1;
    appAccelerometer(0, 5, 0);
    EXPECT_FLOAT_EQ(hostWords().tilt, 0.5f);
    hostWords().orientation = -1;
    appAccelerometer(0, 5, 0);
    EXPECT_FLOAT_EQ(hostWords().tilt, -0.5f);
}

TEST_F(HostBridge, HandlesBackBeforeMenuAndOneKeyAFrame) {
    start();
    state.state = GAME_GLOBAL_LOADING;
    // MENU is released first and BACK still goes first, so the order is fixed by the key and not
    // by arrival.
    appKeyReleased(static_cast<int>(HostKey::Menu));
    appKeyReleased(static_cast<int>(HostKey::Back));
    frame();
    EXPECT_EQ(host.backgrounds, 1);
    EXPECT_EQ(hostWords().backKey, 0);
    EXPECT_EQ(hostWords().menuKey, 1) << "MENU waits for the next frame";
    frame();
    EXPECT_EQ(hostWords().menuKey, 0);
    EXPECT_EQ(host.backgrounds, 1);
}

TEST_F(HostBridge, QuitsAfterTheFrameThatAskedForIt) {
    start();
    nativeExit1();
    EXPECT_EQ(host.exits, 0) << "nothing happens inside the frame";
    frame();
    EXPECT_EQ(host.exits, 1);
    // The application outlives the quit but has let go of its machine.
    EXPECT_EQ(Application::running()->getState(), nullptr);
}

// The phone keeps the library loaded when it destroys the activity and makes it again.
TEST_F(HostBridge, ASurfaceAfterTheDestroyStartsANewApplicationThatTheLastOnesWordsDoNotReach) {
    start();
    frame();
    appSetOrientation(-1);
    ASSERT_EQ(hostWords().orientation, -1) << "the title state of the recording machine lets the display turn";
    // A BACK in global loading would send the application to the background.
    state.state = GAME_GLOBAL_LOADING;
    // This leaves three frames to skip and the next line a waiting key, neither of which the
    // destroyed application will ever use up.
    appResume();
    appKeyReleased(static_cast<int>(HostKey::Back));
    appDestroy();
    EXPECT_EQ(appUpdate(), 0) << "no frame runs for a destroyed application";
    EXPECT_EQ(state.updates, 1);

    // The host does not tear the last application down: the new one lets go of its menus and device first.
    appSurfaceCreated(0);
    ASSERT_EQ(hostWords().appAlive, 1) << "the new surface made a new application";
    ASSERT_NE(Application::running()->getDevice(), nullptr);
    // The same recorder goes on: its count stands at 1, and its state is still global loading, so
    // a BACK left over would show in host.backgrounds.
    Application::running()->installStateMachine(&state);
    Application::running()->Init_Followup(5);
    frame();
    EXPECT_EQ(state.updates, 2) << "no frame is skipped for the last application's resume";
    EXPECT_EQ(host.backgrounds, 0) << "the last application's BACK is not this one's";
    EXPECT_EQ(hostWords().backKey, 0);
    appOnTouch(static_cast<int>(HostTouch::Down), 10, 20, 0);
    frame();
    ASSERT_EQ(state.touches.size(), 1u);
    EXPECT_EQ(state.touches[0].x, 10) << "a touch is not mirrored for the last application's turned display";
    EXPECT_EQ(state.touches[0].y, 20);
}

TEST_F(HostBridge, PlaysTheLogoThatFitsTheDisplay) {
    host.logo = 0;
    start();
    EXPECT_EQ(host.movies, std::vector<std::string>{"LOGO_Tidewell_800x480.mp4"});
    ASSERT_NE(GameState::GetInstanceIfAny(), nullptr);
    EXPECT_EQ(GameState::GetInstanceIfAny()->machine().pending, GAME_LOGO) << "the start asks the game's machine";
}

// The machine that a test installs is its application's: the next application that the host starts runs the game's.
TEST_F(HostBridge, TheNextApplicationRunsTheGamesOwnMachine) {
    start();
    frame();
    ASSERT_EQ(state.updates, 1);
    appDestroy();
    // start() would install the recorder again, so the surface is made directly.
    appSurfaceCreated(0);
    ASSERT_EQ(hostWords().appAlive, 1);
    ASSERT_NE(GameState::GetInstanceIfAny(), nullptr);
    EXPECT_EQ(Application::running()->getState(), GameState::GetInstanceIfAny());
}

TEST_F(HostBridge, TakesTouchesAndPausesFromAnotherThreadBetweenFrames) {
    start();
    constexpr int kTouches = 200;
    std::atomic<bool> done{false};
    std::thread ui([&] {
        for (int i = 0; i < kTouches; ++i) {
            appOnTouch(static_cast<int>(HostTouch::Move), i, i, 0);
            // Four pauses and resumes, at touches 0, 50, 100 and 150.
            if (i % 50 == 0) {
                appPause();
                appResume();
            }
        }
        done = true;
    });
    while (!done) frame();
    ui.join();
    // The last resume may still have three frames to skip, so the fourth is the one sure to
    // deliver what is left. Touches must outlast skipped frames for all 200 to arrive.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(state.touches.size(), static_cast<std::size_t>(kTouches));
    EXPECT_FALSE(state.systemPause);
}

}  // namespace

// The UI thread goes on sending touches and asking what the game takes while the rendering thread ends the
// application and the host's next surface makes another: each touch reaches the application of the frame that takes
// it, or none, and no call reaches an application that is gone.
TEST_F(HostBridge, TakesTouchesFromAnotherThreadWhileTheHostMakesANewApplication) {
    start();
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread ui([&] {
        for (int i = 0; !done; ++i) {
            appOnTouch(static_cast<int>(HostTouch::Move), i % 800, i % 480, 0);
            ++sent;
            EXPECT_GE(getState(static_cast<int>(HostKey::Back)), 1);
            EXPECT_LE(isOrientationChange(), 1);
            // The unturned orientation, so the touch at the end is not mirrored and keeps its x of
            // 10.
            appSetOrientation(1);
            std::this_thread::yield();
        }
    });
    // The rendering thread goes on once the UI thread has sent some touches more, so that each application has some.
    const auto afterMoreTouches = [&] {
        const int before = sent;
        // The bound on the spins lets the test fail rather than hang if the other thread stops
        // sending.
        for (int spins = 0; sent < before + 5 && spins < 1'000'000; ++spins) std::this_thread::yield();
    };
    std::size_t taken = 0;
    for (int round = 0; round < 3; ++round) {
        afterMoreTouches();
        frame();
        appDestroy();
        appSurfaceCreated(0);
        // Breaks instead of asserting: a return from here would destroy a thread not yet joined,
        // which ends the whole process. The check after the join reports the failure.
        if (hostWords().appAlive != 1) break;
        {
            // As the rendering thread's own work on the application, inside the frame lock.
            std::lock_guard lock(frameMutex());
            Application::running()->installStateMachine(&state);
            Application::running()->Init_Followup(5);
        }
        afterMoreTouches();
        // The recorder is kept from round to round, so only growth in this frame counts, at most
        // one for each of the three rounds.
        const std::size_t before = state.touches.size();
        frame();
        taken += state.touches.size() > before ? 1 : 0;
    }
    done = true;
    ui.join();
    EXPECT_EQ(hostWords().appAlive, 1) << "each new surface made a new application";
    EXPECT_EQ(taken, 3u) << "each new application took the touches sent after it was made";
    // Takes the moves still waiting, so that after the clear the recorder holds nothing but the
    // last touch.
    frame();
    state.touches.clear();
    appOnTouch(static_cast<int>(HostTouch::Down), 10, 20, 0);
    frame();
    ASSERT_EQ(state.touches.size(), 1u) << "the touch sent last reaches the application that runs now";
    EXPECT_EQ(state.touches[0].x, 10);
}
