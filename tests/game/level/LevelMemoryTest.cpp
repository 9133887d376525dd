/*
 * Checks what the game remembers about levels between visits: world map states, opened boxes,
 * forbidden riding grounds and the destination of a map move. Each test drives the shared GameFlow
 * directly, with no level loaded and no frame run, then reads the result back. The quest
 * singletons are shared too, so the fixture empties them after each test.
 */
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/WorldMapState.h"

#include <gtest/gtest.h>
#include <boost/intrusive_ptr.hpp>

namespace {

class LevelMemory : public ::testing::Test {
protected:
    // Without this, quest 700 marked done in one test would still turn the state of "plain" into 2
    // in a later one.
    ~LevelMemory() override {
        GameState::FreeInstance();
        CQuestDictoinary::GetInstance()->Clear();
        CQuestProc::GetInstance()->ClearAll();
    }

    GameFlow& game = GameFlow::instance();
};

TEST_F(LevelMemory, AWorldMapStateIsStoredUnlessTheLevelsOpeningQuestIsDone) {
    EXPECT_EQ(worldMapState(game, "plain"), 0);
    game.SetWorldMapState("plain", 1);
    game.SetWorldMapState("plain", 3);
    EXPECT_EQ(worldMapState(game, "plain"), 3);

    CQuestDictoinary::GetInstance()->SetMapOpenQuest("plain", 700);
    EXPECT_EQ(worldMapState(game, "plain"), 3);  // not done yet
    CQuestProc::GetInstance()->doneQuests.emplace(700, CQuest{});
    // The finished quest outranks the stored 3; "cave", with nothing stored and no quest, stays at
    // 0.
    EXPECT_EQ(worldMapState(game, "plain"), 2);
    EXPECT_EQ(worldMapState(game, "cave"), 0);
}

TEST_F(LevelMemory, OpenedBoxesAreKeptPerPropertyScene) {
    game.NoticeBoxOpened("boxes_a", 2);
    // Repeating a box number adds nothing, since the numbers are kept in a set.
    game.NoticeBoxOpened("boxes_a", 2);
    game.NoticeBoxOpened("boxes_b", 1);
    EXPECT_EQ(game.progress().openedBoxes.at("boxes_a"), (std::set<std::uint32_t>{2}));
    EXPECT_EQ(game.progress().openedBoxes.at("boxes_b"), (std::set<std::uint32_t>{1}));
}

TEST_F(LevelMemory, RidingIsRefusedOnlyOnTheForbiddenGroundsOfTheCurrentLevel) {
    const boost::intrusive_ptr<CPlayer> rider = kelvor::makeRef<CPlayer>();
    game.setUp().levelName("plain");
    rider->m_groundTag = 3;
    EXPECT_TRUE(game.rideAllowedOn(rider->m_groundTag));  // no restrictions at all
    game.SetRideImpossibleArea("plain", 3);
    game.SetRideImpossibleArea("cave", 4);
    EXPECT_FALSE(game.rideAllowedOn(rider->m_groundTag));
    rider->m_groundTag = 4;
    // Ground 4 is forbidden in "cave" only, and the current level is still "plain".
    EXPECT_TRUE(game.rideAllowedOn(rider->m_groundTag));
    game.setUp().levelName("city1");
    EXPECT_TRUE(game.rideAllowedOn(rider->m_groundTag));
}

TEST_F(LevelMemory, AMoveOnTheWorldMapLeavesForTheLevelsArrivalPoint) {
    // Both flags are raised first so that the false values below show the move clearing them.
    game.setUp().arrowShown();
    game.setUp().resetPartyAtLoading();
    game.travel().OnMapMove("cave");
    EXPECT_EQ(game.level().name, "cave");
    EXPECT_EQ(game.level().portalExitName, "ap");
    EXPECT_FALSE(game.navigation().arrowShown);
    EXPECT_FALSE(game.loading().resetParty);
    EXPECT_EQ(game.machine().pending, GAME_LEVEL_LEAVING);
}

}  // namespace
