#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"

// The menus as a new player leaves them: each screen by its own Back as by BACK, one screen at a time.

namespace {

using namespace menus_played;

// The load list of the title, opened by Continue, is left by its own Back button as by BACK: the title shows again
// and takes the touches, and BACK there is the title's own. Each slot names its place as the world map does, never by
// the level's file.
TEST_F(MenusAsPlayed, TheTitlesLoadListLeavesByItsBackAndNamesEachPlace) {
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 60));
    ASSERT_TRUE(
        game.stepUntil([] { return save::inspectSlot(save::kAutosaveSlot).state == save::SlotState::Saved; }, 600))
        << "the arrival's autosave";
    ASSERT_TRUE(quitToTitle()) << Hands::where();

    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_SAVE_LOAD, "btn_slot0"); }, 120));
    settle();
    const std::vector<std::string> slots = textsOn(MENU_SAVE_LOAD);
    EXPECT_TRUE(showsText(MENU_SAVE_LOAD, "Autosave: Plain")) << joined(slots);
    EXPECT_FALSE(showsText(MENU_SAVE_LOAD, "plain1")) << joined(slots);

    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_back"));
    settle();
    EXPECT_EQ(joined(textsOn(MENU_SAVE_LOAD)), "") << "nothing of the list stays over the title";
    EXPECT_TRUE(showsText(MENU_MAIN_MENU, "New Game"));
    // The title takes its own buttons again: Continue opens the list once more, and BACK leaves it as well.
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(game.stepUntil([] { return menus().getSaveLoad()->isOpen(); }, 60));
    back();
    EXPECT_FALSE(menus().getSaveLoad()->isOpen());
    EXPECT_EQ(joined(textsOn(MENU_SAVE_LOAD)), "");
    EXPECT_FALSE(Hands::questionShown()) << "BACK on the list leaves the list, and asks nothing";
}

// Every screen of the in-game menu and of the title is left by its own Back button as by BACK: the screen draws
// nothing any more and the one it came from takes the touches again. The pages are those of the menu's buttons.
TEST_F(MenusAsPlayed, EveryScreenIsLeftByItsOwnBack) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    struct Page {
        const char* button;
        int screen;
        const char* back;
    };
    const Page pages[] = {
        {"btn_status", MENU_INVEN, "back"},         {"btn_items", MENU_INVEN, "back"},
        {"btn_shards", MENU_SHARD, "back"},         {"btn_use", MENU_VENDER, "back"},
        {"btn_leader", MENU_LEADER_CHANGE, "back"}, {"btn_map", MENU_MINI_MAP, "back"},
        {"btn_quests", MENU_SUB_QUEST, "back"},     {"btn_settings", MENU_OPTION, "btn_back"},
        {"btn_load", MENU_SAVE_LOAD, "btn_back"},   {"btn_help", MENU_MAIN_MENU, "help.btn_help_back"}};
    menuKey();
    // The status page's Weapon with nothing in the bag to wear says so.
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_status"));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_INVEN, "tab0"); }, 120));
    settle();
    ASSERT_TRUE(hands.tap(MENU_INVEN, "tab0"));
    EXPECT_EQ(readNotice(game, hands), "Nothing in the bag fits here.");
    ASSERT_TRUE(hands.tap(MENU_INVEN, "back"));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_IN_GAME_MENU, "btn_status"); }, 60));
    for (const auto& page : pages) {
        SCOPED_TRACE(page.button);
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, page.button));
        ASSERT_TRUE(game.stepUntil([&] { return clipShown(page.screen, page.back); }, 120));
        settle();
        ASSERT_TRUE(hands.tap(page.screen, page.back));
        settle();
        EXPECT_EQ(joined(textsOn(page.screen)), "") << "nothing of the page stays";
        EXPECT_TRUE(game.stepUntil([] { return clipShown(MENU_IN_GAME_MENU, "btn_status"); }, 60))
            << "the in-game menu is back";
    }
    menuKey();
    ASSERT_TRUE(quitToTitle()) << Hands::where();
    const Page titlePages[] = {{"btn_options", MENU_OPTION, "btn_back"},
                               {"btn_continue", MENU_SAVE_LOAD, "btn_back"},
                               {"btn_help", MENU_MAIN_MENU, "help.btn_help_back"}};
    for (const auto& page : titlePages) {
        SCOPED_TRACE(page.button);
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, page.button));
        ASSERT_TRUE(game.stepUntil([&] { return clipShown(page.screen, page.back); }, 120));
        settle();
        ASSERT_TRUE(hands.tap(page.screen, page.back));
        settle();
        if (page.screen != MENU_MAIN_MENU) {
            EXPECT_EQ(joined(textsOn(page.screen)), "") << "nothing of the page stays";
        }
        EXPECT_TRUE(game.stepUntil([] { return clipShown(MENU_MAIN_MENU, "btn_new"); }, 60)) << "the title is back";
    }
}

// BACK steps back one screen at a time: from the world map to the map it was opened from, then to the in-game menu.
TEST_F(MenusAsPlayed, BackFromTheWorldMapLeadsToTheMapItCameFrom) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    menuKey();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_map"));
    ASSERT_TRUE(hands.tap(MENU_MINI_MAP, "btn_world"));
    ASSERT_TRUE(game.stepUntil([] { return menus().getWorldMap()->isOpen(); }, 60));
    settle();
    back();
    EXPECT_FALSE(menus().getWorldMap()->isOpen());
    EXPECT_TRUE(game.stepUntil([] { return menus().getMiniMap()->isOpen() && clipShown(MENU_MINI_MAP, "back"); }, 60))
        << "the map again";
    EXPECT_FALSE(menus().Get_InGameMenu()->isOpen());
    back();
    EXPECT_FALSE(menus().getMiniMap()->isOpen());
    EXPECT_TRUE(game.stepUntil([] { return clipShown(MENU_IN_GAME_MENU, "btn_status"); }, 60)) << "then the menu";
}

}  // namespace

namespace {

using namespace menus_played;

/// The words of the field HUD's question that shows; empty when none does.
std::string questionShown() {
    if (!clipShown(MENU_GET_ITEM, "yesNo")) return "";
    qbswf::as_value text;
    menus().getScreen(MENU_GET_ITEM)->Find("yesNo")->get_member(qbswf::qb_string("text"), &text);
    return text.to_string();
}

// Loading a slot from the title loses nothing, since no game is running there: the title's question asks to load
// and says no more, while the in-game menu's Load still warns of what was played since the last save.
TEST_F(MenusAsPlayed, TheTitlesLoadQuestionWarnsOfNoPlayThatIsNotThere) {
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 60));
    ASSERT_TRUE(
        game.stepUntil([] { return save::inspectSlot(save::kAutosaveSlot).state == save::SlotState::Saved; }, 600))
        << "the arrival's autosave";
    menuKey();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_load"));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_SAVE_LOAD, "btn_slot0"); }, 120));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot0"));
    EXPECT_EQ(questionShown(), "Load this game? What was not saved will be lost.");
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_no"));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_back"));
    settle();
    back();
    ASSERT_TRUE(quitToTitle()) << Hands::where();

    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_SAVE_LOAD, "btn_slot0"); }, 120));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot0"));
    EXPECT_EQ(questionShown(), "Load this game?");
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    EXPECT_TRUE(hands.enterLevel("plain1")) << "and Yes loads it";
}

}  // namespace
