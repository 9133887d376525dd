/*
 * Checks the loading screen alone, without a movie: commands are handed to it directly, and its
 * choice of tip is compared with the random generator's own sequence.
 */
#include "game/app/Application.h"
#include "game/data/TextNumbers.h"
#include "game/menus/field/UI_Loading.h"
#include "support/NullDevice.h"
#include "support/RecordingState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using support::RecordingState;

class LoadingScreen : public ::testing::Test {
protected:
    LoadingScreen() {
        Application::running()->installStateMachine(&state);
        EXPECT_TRUE(Application::running()->Init(device.get()));
    }
    ~LoadingScreen() override { Application::running()->Release(); }

    support::NullDevice device;
    RecordingState state;
    UI_Loading screen{"data/swf/Menus/loading.swf"};
};

TEST_F(LoadingScreen, ReportsReadyAndThenThePlayersGoingOn) {
    screen.OnFSCommand("3", "");
    EXPECT_EQ(state.events, (std::vector<int>{25}));
    // Commands other than "3" and "1" post nothing, so the list still holds the one ready event.
    screen.OnFSCommand("2", "");
    screen.OnFSCommand("x", "");
    EXPECT_EQ(state.events, (std::vector<int>{25}));
    screen.OnFSCommand("1", "");
    EXPECT_EQ(state.events, (std::vector<int>{25, 26}));
}

TEST_F(LoadingScreen, TheTipIsTheSecondDrawOfTheGeneratorAmongTheTwentySixTips) {
    for (long seed : {1L, 7L, 1234567L, 99999999L}) {
        // The expected tip is worked out from the same seed: the first draw is thrown away and the
        // second, modulo 26, is added to 2151. Seeding again before init restarts the sequence,
        // and one draw more or less there would change the tip.
        srand48(seed);
        lrand48();
        const long expected = 2151 + lrand48() % 26;
        srand48(seed);
        screen.init(0);
        EXPECT_EQ(screen.tip(), expected) << seed;
    }
    // Without a new seed the sequence runs on, giving 200 different draws to hold against the
    // range.
    for (int draw = 0; draw < 200; ++draw) {
        screen.init(1);
        EXPECT_GE(screen.tip(), text_ids::kLoadingTips.first);
        EXPECT_LT(screen.tip(), text_ids::kLoadingTips.first + text_ids::kLoadingTips.count);
    }
}

}  // namespace
