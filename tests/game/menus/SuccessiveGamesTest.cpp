#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/ApplicationServices.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameWorldServices.h"
#include "game/items/ItemPorts.h"
#include "game/menus/MenuMgr.h"
#include "game/world/WorldPorts.h"
#include "support/NullDevice.h"
#include "support/RecordingState.h"
#include "support/ScreenMovies.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

/// Games started one after the other in one process, on the program's services, each ended as the field's screens end
/// theirs: its state machine the test's own, its game state freed, the application released.
class SuccessiveGames : public support::ScreenMovies {
protected:
    void start() {
        Application::running()->installStateMachine(&state);
        ASSERT_TRUE(Application::running()->Init(device.get()));
        menus = lentMenus();
    }
    void end() {
        menus.reset();
        GameState::FreeInstance();
        Application::running()->Release();
    }

    support::NullDevice device;
    support::RecordingState state;
    std::unique_ptr<MenuMgr> menus;
};

TEST_F(SuccessiveGames, EachGameFindsAFlowOfItsOwnWithItsPartyAndNothingOfTheLast) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        start();
        // Every game state made here is the flow, whose party and battle are the running game's.
        GameFlow* flow = dynamic_cast<GameFlow*>(GameState::GetInstance());
        ASSERT_NE(flow, nullptr) << "the game state is not the flow";
        ASSERT_NE(flow->party(), nullptr);
        EXPECT_EQ(runningParty(), flow->party());
        EXPECT_EQ(runningBattle(), flow->battle());
        EXPECT_TRUE(flow->party()->GetMembers().empty());
        // The last game's party is gone (below), so that this one is another even where the allocator hands it the
        // same address: comparing addresses failed by the order the tests ran in.
        flow->party()->ReleaseAll();
        end();
        // Neither outlives the game that owned it.
        EXPECT_EQ(runningParty(), nullptr);
        EXPECT_EQ(runningBattle(), nullptr);
        EXPECT_EQ(GameState::GetInstanceIfAny(), nullptr);
    }
}

// A game that runs within another (a test that starts a whole game above the pieces that it holds) hands the world's
// and the items' answers back to the game that it hid as it ends.
TEST(GamesWithinAGame, TheInnerGameGivesBackTheAnswersOfTheGameThatItHid) {
    InstallGameWorldServices();
    ICurrentCamera* const outer = &ports::get<ICurrentCamera>();
    IFieldPopup* const outerPopup = &ports::get<IFieldPopup>();
    IItemPlaced* const outerItems = &ports::get<IItemPlaced>();
    {
        ApplicationServices inner;
        InstallGameWorldServices();
        EXPECT_NE(&ports::get<ICurrentCamera>(), outer);
        EXPECT_NE(&ports::get<IFieldPopup>(), outerPopup);
        EXPECT_NE(&ports::get<IItemPlaced>(), outerItems);
    }
    EXPECT_EQ(&ports::get<ICurrentCamera>(), outer);
    EXPECT_EQ(&ports::get<IFieldPopup>(), outerPopup);
    EXPECT_EQ(&ports::get<IItemPlaced>(), outerItems);
    ports::clear<ICurrentCamera>();
    ports::clear<IFieldPopup>();
    ports::clear<IItemPlaced>();
    ports::clear<ITradeSound>();
    ports::clear<IEquipmentAnnouncing>();
    ports::clear<IPartySkills>();
}

}  // namespace
