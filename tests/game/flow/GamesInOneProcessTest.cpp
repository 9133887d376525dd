#include "GamePlaces.h"
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Loading.h"
#include "game/quest/QuestSystem.h"
#include "kelvor/os/Randomizer.h"
#include "support/Monkey.h"
#include "support/RunningGame.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

// A game made again in the same process, as a phone keeps the library loaded between its activities: nothing of the
// last one stays.

namespace {

using namespace places;

// The race's tutorial, still running when its game ends, once held every screen of the next game of the process
// but its own: no loading screen could be left and no level entered.
TEST(GamesInOneProcess, ATutorialRunningWhenAGameEndsIsNotTheNextGames) {
    {
        RunningGame game;
        ASSERT_TRUE(toRace(game));
        ASSERT_TRUE(game.stepUntil([] { return CTutorialManager::GetInstance()->IsActive(); }, 300))
            << "the race offers its tutorial";
    }
    RunningGame next;
    EXPECT_FALSE(CTutorialManager::GetInstance()->IsActive());
    EXPECT_TRUE(toField(next, "city1"));
}

/// What a game shows of itself when it has come from the title into the town: the bag, the quests, the loading
/// screen's tip and the next draws of the process-wide generators.
struct FirstSteps {
    std::uint32_t gold = 0;
    std::uint32_t emptySlots = 0;
    std::size_t quests = 0;
    int tip = 0;
    long draw48 = 0;
    std::int32_t engineDraw = 0;
};

FirstSteps firstSteps(RunningGame& game) {
    FirstSteps seen;
    EXPECT_TRUE(toField(game, "city1"));
    const CInventory& bag = *CInventory::GetInstance();
    seen.gold = bag.GetGold();
    seen.emptySlots = bag.CountEmptySlots();
    const CQuestProc& quests = *CQuestProc::GetInstance();
    seen.quests = quests.currentQuests.size() + quests.doneQuests.size();
    const UI_Loading* loading = support::menus().getLoading();
    seen.tip = loading ? loading->tip() : -1;
    seen.draw48 = lrand48();
    seen.engineDraw = kelvor::os::Randomizer::rand();
    return seen;
}

// The library outlives its activity on a phone: a game made again in the process must start as the first one did.
TEST(GamesInOneProcess, TheNextGameFindsNothingOfTheLastOneAndDrawsAsTheFirstDid) {
    FirstSteps first;
    {
        RunningGame game;
        first = firstSteps(game);
        CInventory::GetInstance()->AddGold(500);
        CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 3);
        // The generators draw on in the town.
        game.runFrames(120);
    }
    RunningGame next;
    const FirstSteps again = firstSteps(next);
    EXPECT_EQ(again.gold, first.gold);
    EXPECT_EQ(again.emptySlots, first.emptySlots);
    EXPECT_EQ(again.quests, first.quests);
    EXPECT_EQ(again.tip, first.tip);
    EXPECT_EQ(again.draw48, first.draw48);
    EXPECT_EQ(again.engineDraw, first.engineDraw);
}

}  // namespace
