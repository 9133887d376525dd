#include "game/data/GameState.h"
#include "support/PlayRules.h"
#include "support/Replay.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The plays by hand that the host keeps (tests/host/play), played in this process, so that the rules that every play
// keeps are checked on each of their frames as on the walkthrough's. The host's own test compares their pictures.

namespace {

using support::RunningGame;

std::vector<std::filesystem::path> keptPlays() {
    std::vector<std::filesystem::path> plays;
    for (const auto& entry : std::filesystem::directory_iterator(SOLLERAND_KEPT_PLAYS))
        if (entry.path().extension() == ".replay") plays.push_back(entry.path());
    std::sort(plays.begin(), plays.end());
    return plays;
}

class KeptPlay : public ::testing::TestWithParam<std::filesystem::path> {};

// Every frame of each play keeps the rules, in the language it was played in, and each play quits from the title:
// after the ending, or short of it where its head says so (`# ends: title`). A play kept on a game that has since
// been mended may part from its route where a mend changes what its inputs meet (a floor that no longer sinks him, a
// camera that faces another way): then it must be played again.
TEST_P(KeptPlay, KeepsEveryRuleOnEveryFrameToItsQuit) {
    const std::filesystem::path& play = GetParam();
    const support::ReplayHead head = support::replayHead(play);
    RunningGame::Settings settings;
    ASSERT_EQ(std::sscanf(play.stem().c_str(), "%dx%d", &settings.width, &settings.height), 2) << play;
    settings.language = head.language;
    RunningGame game(settings);
    bool ending = false;
    // The state of the last frame that a game ran, before its quit ended it.
    StateCode last = GAME_NO_REQUEST;
    game.afterFrame = [&] {
        ending = ending || game.state() == GAME_ENDING;
        if (game.state() != GAME_NO_REQUEST) last = game.state();
    };
    EXPECT_EQ(support::playReplay(game, play), "");
    std::printf("%s: %lld frames, ending in state %d%s\n", play.filename().c_str(), game.frames(),
                static_cast<int>(game.state()), game.host.exits > 0 ? ", quit from the title" : "");
    EXPECT_EQ(ending, head.reachesEnding)
        << (head.reachesEnding ? "the play reaches the ending" : "the play ends at the title, short of the ending");
    EXPECT_EQ(last, GAME_MAIN_MENU) << "the last frame that the game ran is the title's";
    EXPECT_EQ(game.host.exits, 1) << "and the play quits from it";
}

// WxH.replay is named by its width, WxH-ROUTE.replay (another play at the same size) by its width and route.
INSTANTIATE_TEST_SUITE_P(Plays, KeptPlay, ::testing::ValuesIn(keptPlays()), [](const auto& info) {
    const std::string stem = info.param.stem().string();
    const std::size_t route = stem.find('-');
    std::string name = "play" + stem.substr(0, stem.find('x'));
    if (route != std::string::npos) name += "_" + stem.substr(route + 1);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
