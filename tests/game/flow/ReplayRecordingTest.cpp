#include "game/app/HostBridge.h"
#include "support/Png.h"
#include "support/Replay.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// A recorded game's replay: each input stands at the millisecond of the frame that it came before, as the host
// replays it, and a picture at the frame that it shows.

namespace {

using support::RunningGame;

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

TEST(ReplayRecording, StampsEachInputWithTheFrameThatItCameBefore) {
    support::TempFolder folder;
    const std::filesystem::path tour = folder / "tour";
    {
        const support::ReplayRecording recording(tour);
        {
            RunningGame game;
            game.press(10, 20, 1);  // before frame 0, which starts at 0 us
            game.frame();
            game.frame();  // frame 1 starts at 16667 us
            game.release(10, 20, 1);
            support::keepPicture("second", game.picture());  // frame 1's, taken after the input that followed it
            game.back();
            game.frame();                               // frame 2 from 33334 us
            game.frame(std::chrono::milliseconds(40));  // frame 3 from 50001 us
            game.frame();                               // frame 4 from 90001 us
            game.pause();
            game.resume();
            game.menu();
            game.tilt(0.5f);
            game.loseContext();
            game.frame();  // frame 5 from 106668 us
            game.frame();  // frame 6 from 123335 us
        }
        // Given the phone's language, which its replay gives first.
        RunningGame second{RunningGame::Settings{.language = 1}};
        second.frame();
        // A key past back() and menu() would be missing from the replay.
        appKeyReleased(static_cast<int>(HostKey::Back));
        EXPECT_NONFATAL_FAILURE(second.frame(), "takes its keys from back() and menu()");
    }
    EXPECT_EQ(linesOf(tour / "1.replay"),
              (std::vector<std::string>{"0 press 10 20 1", "16 screenshot second", "33 release 10 20 1", "33 back",
                                        "50 frame-time 40000", "90 frame-time 16667", "106 pause", "106 resume",
                                        "106 menu", "106 tilt 0.5", "106 lose-context", "140 quit"}));
    EXPECT_EQ(linesOf(tour / "2.replay"), (std::vector<std::string>{"0 language 1", "33 quit"}))
        << "each game is a replay of its own";
    EXPECT_EQ(support::replayHead(tour / "1.replay").language, Host::kNoLanguage);
    EXPECT_EQ(support::replayHead(tour / "2.replay").language, 1);
    // The play is played again in its own language, and in no other.
    for (const int language : {1, 0}) {
        RunningGame again{RunningGame::Settings{.language = language}};
        EXPECT_EQ(support::playReplay(again, tour / "2.replay"),
                  language == 1 ? "" : "the play was played in language 1, the game runs in 0\n");
    }
    EXPECT_TRUE(std::filesystem::exists(tour / "1.pictures" / "second.png"));
    EXPECT_TRUE(std::filesystem::exists(tour / "1.saves" / "VQ_Option.sav")) << "the player's files as they were left";
    EXPECT_TRUE(std::filesystem::is_directory(tour / "2.saves"));

    // A new recording starts the tour anew.
    { const support::ReplayRecording again(tour); }
    EXPECT_FALSE(std::filesystem::exists(tour / "1.replay"));
}

}  // namespace
