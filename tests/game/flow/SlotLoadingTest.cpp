#include "game/app/Application.h"
#include "game/data/GameState.h"
#include "game/items/CInventory.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveSlots.h"
#include "platform/Files.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using support::Hands;
using support::RunningGame;

MenuMgr& menus() {
    return *Application::running()->getMenuMgr();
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

bool noticeShown() {
    IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    const qbswf::character* notice = hud ? hud->Find("single") : nullptr;
    return notice && notice->get_visible();
}

/// The in-game menu's load list, from the field.
bool openLoadList(RunningGame& game, Hands& hands) {
    if (!game.stepUntilState(GAME_FIELD_SCENE, 60)) return ADD_FAILURE() << "not in the field", false;
    if (!hands.tap(MENU_GET_ITEM, "btn_pause")) return ADD_FAILURE() << "no pause button", false;
    if (!game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60))
        return ADD_FAILURE() << "no menu", false;
    game.runFrames(10);
    if (!hands.tap(MENU_IN_GAME_MENU, "btn_load")) return ADD_FAILURE() << "no load button", false;
    return game.stepUntil([] { return menus().isEnabled(MENU_SAVE_LOAD); }, 60) && (game.runFrames(10), true);
}

TEST(SlotLoading, ASlotThatIsRefusedLeavesThePlayerOnTheLoadScreenToldSoAndASoundOneLoads) {
    RunningGame game;
    Hands hands(game);
    // A tap, and the frames for the button to answer.
    const auto tapped = [&](int screen, const char* path) {
        return hands.tap(screen, path) && (game.runFrames(8), true);
    };
    const std::vector<std::byte> whole = townSlot();
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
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
        // Listed as sound, and damaged between the question and its answer.
        ASSERT_TRUE(platform::replaceFile(save::slotPath(1), whole));
        ASSERT_TRUE(openLoadList(game, hands));
        ASSERT_TRUE(tapped(MENU_SAVE_LOAD, "btn_slot1"));
        ASSERT_TRUE(game.stepUntil([] { return Hands::questionShown(); }, 30));
        ASSERT_TRUE(platform::replaceFile(save::slotPath(1), bytes));
        ASSERT_TRUE(tapped(MENU_GET_ITEM, "yesNo.btn_yes"));
        game.runFrames(30);
        EXPECT_TRUE(menus().isEnabled(MENU_SAVE_LOAD)) << "the load screen stays";
        EXPECT_FALSE(state().isStateChangePending());
        EXPECT_TRUE(noticeShown()) << "the player is told";
        ASSERT_TRUE(tapped(MENU_GET_ITEM, "single.btn_ok"));
        game.runFrames(10);
        // Shown as damaged from now on: a tap tells again, and asks nothing.
        ASSERT_TRUE(tapped(MENU_SAVE_LOAD, "btn_slot1"));
        game.runFrames(10);
        EXPECT_FALSE(Hands::questionShown());
        EXPECT_TRUE(noticeShown());
        ASSERT_TRUE(tapped(MENU_GET_ITEM, "single.btn_ok"));
        // Its back button leads to the menu, and on to the field.
        ASSERT_TRUE(tapped(MENU_SAVE_LOAD, "btn_back"));
        ASSERT_TRUE(tapped(MENU_IN_GAME_MENU, "btn_back"));
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
        ASSERT_TRUE(hands.settle());
    }

    ASSERT_TRUE(platform::replaceFile(save::slotPath(1), whole));
    ASSERT_TRUE(openLoadList(game, hands));
    ASSERT_TRUE(tapped(MENU_SAVE_LOAD, "btn_slot1"));
    ASSERT_TRUE(tapped(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_LEVEL_LOADING, 120));
    ASSERT_TRUE(hands.enterLevel("city1"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 120));
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 77u);
}

TEST(SlotLoading, WhatTheAnswerFoundInTheSlotIsWhatLoadsWhateverItsFileBecomesAfterwards) {
    RunningGame game;
    Hands hands(game);
    const auto tapped = [&](int screen, const char* path) {
        return hands.tap(screen, path) && (game.runFrames(8), true);
    };
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(platform::replaceFile(save::slotPath(1), townSlot()));
    ASSERT_TRUE(openLoadList(game, hands));
    ASSERT_TRUE(tapped(MENU_SAVE_LOAD, "btn_slot1"));
    ASSERT_TRUE(game.stepUntil([] { return Hands::questionShown(); }, 30));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntil([] { return state().loading().slotToLoad == 1; }, 30));

    // The file goes bad while the field is left and the level loads: its header still reads, its sections do not.
    std::vector<std::byte> cut = townSlot();
    cut.resize(1000);
    ASSERT_TRUE(platform::replaceFile(save::slotPath(1), cut));
    ASSERT_TRUE(game.stepUntilState(GAME_LEVEL_LOADING, 120));
    ASSERT_TRUE(hands.enterLevel("city1"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 120));
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 77u);
}

}  // namespace

namespace {

/// The share of a box's pixels in the gold of the menus' buttons.
double goldShare(const support::Picture& picture, const support::ShownElement& element) {
    const support::Pixel gold{214, 170, 60, 255};
    int inGold = 0, all = 0;
    for (int y = std::max(0, element.top); y < std::min(picture.height, element.bottom); ++y)
        for (int x = std::max(0, element.left); x < std::min(picture.width, element.right); ++x, ++all)
            if (picture.at(x, y).isNear(gold, 24)) ++inGold;
    return all == 0 ? 0 : static_cast<double>(inGold) / all;
}

}  // namespace

// A slot with no file has nothing to load: on the title's load list and on the in-game menu's it says that it is
// empty and is drawn flat, not as a button, and a tap on it asks nothing and changes nothing. A slot with a game is
// a button of gold. The screens' readings take a slot that takes a touch for a button, so that the rule that a
// button drawn enabled acts judges it, and one that does nothing breaks it; the empty one takes none.
TEST(SlotLoading, AnEmptySlotOfALoadListSaysSoAndIsNoButtonToTap) {
    const auto slots = [] {
        std::vector<support::ShownElement> shown;
        for (const support::ShownElement& element : support::shownElements({MENU_SAVE_LOAD}))
            if (element.path.starts_with("btn_slot")) shown.push_back(element);
        return shown;
    };
    const auto judge = [&](RunningGame& game, Hands& hands, const char* name) {
        const std::vector<support::ShownElement> shown = slots();
        ASSERT_EQ(shown.size(), 4u) << "every slot is drawn";
        const support::Picture picture = game.picture();
        support::keepPicture(name, picture);
        for (const support::ShownElement& slot : shown) {
            SCOPED_TRACE(slot.path);
            const int number = slot.path.back() - '0';
            const bool saved = std::filesystem::exists(save::slotPath(number));
            EXPECT_EQ(slot.button, saved) << "a slot that takes a touch is judged as a button";
            if (saved) {
                EXPECT_GT(goldShare(picture, slot), 0.5) << "a slot with a game is a button of gold";
                continue;
            }
            EXPECT_NE(slot.text.find("Empty slot"), std::string::npos) << "it says what it is: " << slot.text;
            EXPECT_LT(goldShare(picture, slot), 0.01) << "an empty slot is not drawn as a button";
            // Long enough for the rule of buttons to give up waiting for an answer.
            ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, slot.path.c_str()));
            game.runFrames(130);
            EXPECT_FALSE(Hands::questionShown()) << "nothing to load is asked about";
            EXPECT_FALSE(noticeShown());
            EXPECT_TRUE(menus().isEnabled(MENU_SAVE_LOAD)) << "the list stays";
        }
        EXPECT_EQ(game.rules().breaksOf("a button drawn enabled acts when tapped"), 0);
    };
    {
        SCOPED_TRACE("the title's load list");
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(platform::replaceFile(save::slotPath(1), townSlot()));
        ASSERT_TRUE(game.toTitle());
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
        ASSERT_TRUE(game.stepUntil([] { return menus().isEnabled(MENU_SAVE_LOAD); }, 60));
        game.runFrames(30);
        judge(game, hands, "load-list-title");
    }
    {
        SCOPED_TRACE("the in-game menu's load list");
        RunningGame game;
        Hands hands(game);
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        ASSERT_TRUE(platform::replaceFile(save::slotPath(1), townSlot()));
        ASSERT_TRUE(openLoadList(game, hands));
        game.runFrames(20);
        judge(game, hands, "load-list-in-game");
    }
}
