/*
 * Posts menu events straight to the game flow and checks at once what they changed: the state
 * change left pending, the progress, the bag and the save slots. No frame is run, so an accepted
 * event is seen as a request and not as a level that has loaded. The flow, the quests and the
 * shards are shared by the whole process, so the fixture clears them after each test. A separate
 * test checks the mini map's heading from facing vectors alone.
 */
#include "game/data/GameState.h"
#include "game/data/MenuEvent.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/flow/MiniMapAngle.h"
#include "game/items/CInventory.h"
#include "game/items/CItemShardManager.h"
#include "game/quest/QuestSystem.h"
#include "game/save/SaveSlots.h"
#include "game/world/CResourceDic.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MenuEvents : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the save folder still stands while the
    // shared objects are cleared. The bag is not cleared here: a test that compares gold sets its
    // own amount first.
    ~MenuEvents() override {
        GameState::FreeInstance();
        CQuestProc::GetInstance()->ClearAll();
        CItemShardManager::GetInstance()->Clear();
    }

    // For the slot events `x` is the slot's number; the event's last value stays 0 throughout.
    void post(MenuEventId id, int x = 0) { game.onQzMenuEvent(_QzMenuEvent{id, x, 0}); }

    support::TempSaveFolder saves;
    GameFlow& game = GameFlow::instance();
};

TEST_F(MenuEvents, ANewGameKeepsNothingOfThePreviousOne) {
    game.setUp().currentState(GAME_MAIN_MENU);
    // Where the start-up scripts begin the game; the last game's scripts had moved it.
    game.setUp().startUpStartLevel("city1");
    // Moved away from city1, so that the level's name expected below can come only from the
    // start-up value. The lines after it fill each store that a new game has to empty.
    game.setStartLevel("cave1");
    game.storeEquipment(3, _SaveItem{});
    game.SetWorldMapState("plain", 2);
    game.setRaceBestTime("course1", 81000);
    game.setUp().continueSlot(2);
    game.NoticeBoxOpened("city1_boxes", 1);
    game.setUp().battlesWon(4);
    CItem piece;
    // The serial is what the shard manager is asked for after the new game.
    piece.m_serial = 77;
    CItemShardManager::GetInstance()->AddItem(piece);

    post(MenuEventId::NewGame);
    EXPECT_EQ(game.machine().pending, GAME_LEVEL_LOADING);
    EXPECT_EQ(game.level().name, "city1");
    EXPECT_TRUE(game.loading().newGame);
    EXPECT_TRUE(game.loading().resetParty);
    EXPECT_TRUE(game.progress().storedEquipment[3].empty());
    EXPECT_TRUE(game.progress().worldMapStates.empty());
    EXPECT_TRUE(game.progress().raceBestTimes.empty());
    EXPECT_TRUE(game.progress().openedBoxes.empty());
    EXPECT_EQ(game.progress().continueSlot, flow::kNoSlot);
    EXPECT_EQ(game.progress().counters.battlesWon, 0u);
    EXPECT_FALSE(CItemShardManager::GetInstance()->IsFindItem(77));
    // The quests are not just emptied: the new game has already made quest 1 current.
    EXPECT_TRUE(CQuestProc::GetInstance()->IsCurrent(1));
}

// The slot to continue from shows that the refusal comes before the old progress is dropped; a
// check of the pending state alone would miss that.
TEST_F(MenuEvents, ANewGameOutsideTheTitleIsIgnored) {
    game.setUp().currentState(GAME_FIELD_SCENE);
    game.setUp().continueSlot(2);
    post(MenuEventId::NewGame);
    EXPECT_FALSE(game.isStateChangePending());
    EXPECT_EQ(game.progress().continueSlot, 2);
}

TEST_F(MenuEvents, AFailedSaveKeepsTheOldSlotAndTheSlotToContinueFrom) {
    game.setUp().levelName("city1");
    post(MenuEventId::SaveSlotChosen, 1);
    ASSERT_TRUE(save::VQ_IsSaveSlotUsed(1));
    EXPECT_EQ(game.progress().continueSlot, 1);
    // Kept byte for byte, to compare once the later saves have failed.
    const std::string old = saves.read("VQSave_1.sav");

    // A temporary file that cannot be made: the write fails.
    std::filesystem::create_directory(saves / "VQSave_2.sav.tmp");
    // With a file inside, the folder at the temporary name cannot be cleared by a plain remove
    // either.
    saves.write("VQSave_2.sav.tmp/keep", "x");
    // Another level's name, so that a save written into slot 1 by mistake would differ from the
    // bytes kept.
    game.setUp().levelName("cave");
    post(MenuEventId::SaveSlotChosen, 2);
    EXPECT_FALSE(save::VQ_IsSaveSlotUsed(2));
    EXPECT_EQ(game.progress().continueSlot, 1);

    post(MenuEventId::SaveSlotChosen, 7);  // no such slot
    EXPECT_EQ(game.progress().continueSlot, 1);
    EXPECT_EQ(saves.read("VQSave_1.sav"), old);
}

TEST_F(MenuEvents, ADamagedSlotIsNotLoadedAndTheGameGoesOn) {
    game.setUp().currentState(GAME_FIELD_SCENE);
    // Slot 0 is neither of the slots refused below, so a refused load that changed the slot to
    // continue from would show.
    game.setUp().continueSlot(0);
    saves.write("VQSave_3.sav", std::string(100, '\x01'));
    post(MenuEventId::LoadSlotChosen, 3);
    EXPECT_FALSE(game.isStateChangePending());
    EXPECT_EQ(game.loading().slotToLoad, flow::kNoSlot);
    EXPECT_EQ(game.progress().continueSlot, 0);

    // A slot whose level is none of the game's is refused here, before the bag or the party go.
    CInventory& bag = *CInventory::GetInstance();
    // An amount set by hand, which a load that had begun to replace the bag would lose.
    bag.SetGold(321);
    game.setUp().levelName("atlantis");
    // Saving takes the unknown level's name as it is; only the load refuses it.
    post(MenuEventId::SaveSlotChosen, 2);
    ASSERT_TRUE(save::VQ_IsSaveSlotUsed(2));
    post(MenuEventId::LoadSlotChosen, 2);
    EXPECT_FALSE(game.isStateChangePending());
    EXPECT_EQ(game.loading().slotToLoad, flow::kNoSlot);
    EXPECT_EQ(bag.GetGold(), 321u);

    CResourceDic::GetInstance()->AddResource({"city1", "data/3d/map/city1.zozi", "", 0, 0});
    game.setUp().levelName("city1");
    post(MenuEventId::SaveSlotChosen, 1);
    post(MenuEventId::LoadSlotChosen, 1);
    // From the field, an accepted load first leaves the level. The slot waits in `slotToLoad`,
    // which the refused loads left at `kNoSlot`.
    EXPECT_EQ(game.machine().pending, GAME_LEVEL_LEAVING);
    EXPECT_EQ(game.loading().slotToLoad, 1);
    EXPECT_EQ(game.progress().continueSlot, 1);
}

TEST_F(MenuEvents, LevelSelectOutsideTheTableOrUnderThePlayersPauseDoesNothing) {
    game.setUp().currentState(GAME_MAIN_MENU);
    EXPECT_FALSE(game.OnSelectLevel(10042));
    EXPECT_FALSE(game.OnSelectLevel(9999));
    EXPECT_FALSE(game.isStateChangePending());
    // Under the player's pause, as with the in-game menu open over the developer's page: the bag and the state stay.
    game.setUp().currentState(GAME_FIELD_SCENE);
    CInventory::GetInstance()->SetGold(77);
    // The third place is the town's, which the data has here.
    CResourceDic::GetInstance()->AddResource({"city1", "data/3d/map/city1.zozi", "", 0, 0});
    // The places count from the first event's number, so adding 2 gives the third.
    const auto town = static_cast<MenuEventId>(static_cast<std::uint32_t>(MenuEventId::FirstLevelSelect) + 2);
    game.scene().SetPauseByButton(true, true);
    post(town, 0);
    EXPECT_FALSE(game.isStateChangePending());
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 77u);
    // The same event once the pause is lifted: now it is taken, which proves that the pause alone
    // held it back.
    game.scene().SetPauseByButton(false, true);
    post(town, 0);
    EXPECT_EQ(game.machine().pending, GAME_LEVEL_LOADING);
    // An accepted choice changes the bag, so the 77 kept under the pause was a real refusal.
    EXPECT_NE(CInventory::GetInstance()->GetGold(), 77u);
}

}  // namespace

namespace {

TEST(MiniMap, TheLeadersHeadingIsInWholeDegreesClockwiseFromNorthByThreePointOneFour) {
    using kelvor::core::vector3df;
    // Dividing by 3.14 instead of pi makes each angle slightly too large, and cutting off the
    // fraction brings it back to the whole degree. A facing to the west comes out negative, and a
    // full turn is added: -90 + 360 = 270. In the last case, a length that took in the height
    // would make north 1 / 5.1, an angle of about 78 degrees instead of 0.
    const struct {
        vector3df facing;
        int degrees;
    } cases[] = {
        {{0, 1, 0}, 0},    {{1, 0, 0}, 90},  // acos(0) / 3.14 * 180 = 90.02
        {{-1, 0, 0}, 270},                   // -90.02 truncates to -90
        {{0, -1, 0}, 180},                   // pi / 3.14 * 180 = 180.09
        {{0, 1, 5}, 0},                      // the height does not count
    };
    for (const auto& [facing, degrees] : cases)
        EXPECT_EQ(flow::miniMapAngle(facing), degrees) << facing.x << "," << facing.y;
}

}  // namespace
