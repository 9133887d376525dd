#include "game/app/Application.h"
#include "game/flow/GameState.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveSlots.h"
#include "platform/Files.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using support::Hands;
using support::RunningGame;

MenuMgr& menus() {
    return *Application::m_Instance.getMenuMgr();
}

GameState& state() {
    return *GameState::GetInstance();
}

/// A slot as the game would write it in the sample's town, long enough to be cut inside its sections.
std::vector<std::byte> townSlot(const char* level = "city1") {
    save::SlotContents slot;
    _VQSaveHeader& h = slot.header;
    h.version = _VQSaveHeader::kVersion;
    std::memcpy(h.levelName.data(), level, std::strlen(level));
    std::memcpy(h.partyNames[0].data(), "vuvodud", 7);
    h.party[0].level = 1;
    h.chapter = 1;
    h.gold = 77;
    h.leaderDirection = {0, 1};
    for (std::uint32_t quest = 0; quest < 100; ++quest) slot.completedQuests.push_back(100 + quest);
    return save::encodeSlot(slot);
}

/// The title's load list, slot 1 chosen and the question answered yes.
void answerYesForSlotOne(Hands& hands) {
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot1"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
}

TEST(SlotLoading, ASlotThatIsRefusedLeavesThePlayerOnTheLoadScreenAndASoundOneLoads) {
    RunningGame game;
    Hands hands(game);
    const std::vector<std::byte> whole = townSlot();
    // The title offers its load list when a slot holds a game.
    ASSERT_TRUE(platform::replaceFile(save::slotPath(1), whole));
    ASSERT_TRUE(game.toTitle());
    ASSERT_GT(whole.size(), 1087u);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::byte>&)> damage;
    };
    const Case cases[] = {
        {"cut to its header", [](auto& bytes) { bytes.resize(776); }},
        {"cut to 1000 bytes", [](auto& bytes) { bytes.resize(1000); }},
        {"cut to 1087 bytes", [](auto& bytes) { bytes.resize(1087); }},
        {"eight bytes of the section table flipped",
         [](auto& bytes) {
             for (std::size_t i = 736; i < 744; ++i) bytes[i] = ~bytes[i];
         }},
        {"a level that the game does not have", [](auto& bytes) { bytes = townSlot("atlantis"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::byte> bytes = whole;
        c.damage(bytes);
        ASSERT_TRUE(platform::replaceFile(save::slotPath(1), bytes));
        ASSERT_NO_FATAL_FAILURE(answerYesForSlotOne(hands));
        game.runFrames(30);
        EXPECT_TRUE(menus().isEnabled(MENU_SAVE_LOAD)) << "the load screen stays";
        EXPECT_EQ(state().getState(), GAME_MAIN_MENU);
        EXPECT_FALSE(state().isStateChangePending());
        // Its back button leads to the title again.
        ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_back"));
        ASSERT_TRUE(game.stepUntil([] { return menus().isEnabled(MENU_MAIN_MENU); }, 60));
        game.runFrames(MenuMgr::kCloseFrames + 1);
    }

    ASSERT_TRUE(platform::replaceFile(save::slotPath(1), whole));
    ASSERT_NO_FATAL_FAILURE(answerYesForSlotOne(hands));
    ASSERT_TRUE(hands.enterLevel("city1"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 120));
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 77u);
}

}  // namespace
