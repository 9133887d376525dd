/*
 * Drives the dialog rows from Lua and checks what they do to the menu screens and the game flow.
 * The screens come from a MenuMgr that the fixture owns and the rows reach without being handed
 * it, so it has to exist, with its screens loaded, before a row runs. A player's answer is played
 * by calling OnFSCommand on a screen, and its effect is read from GameFlow.
 */
#include "ScriptFixture.h"

#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"

#include <memory>

namespace scripttest {
namespace {

/// The rows that open the popups and the chapter's end, over a menu manager whose screens have no movies.
class PopupRows : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        createHost({LuaGlue::DialogRows()});
        // The tests call straight through the screens that the getters return, so these are loaded
        // up front.
        for (int id : {MENU_JOYSTICK, MENU_DIALOG, MENU_GET_ITEM, MENU_CHAPTER_RESULT}) menus->LoadSwf(id);
    }
    void TearDown() override {
        // The menus go first, while the game state and the script host still exist.
        menus.reset();
        GameState::FreeInstance();
        ScriptTest::TearDown();
    }

    std::unique_ptr<MenuMgr> menus = std::make_unique<MenuMgr>();
};

TEST_F(PopupRows, APopupHidesTheJoystickAndTheHandButtonAndOpensTheBoxsPopup) {
    // Shown beforehand, so that the later false can only come from the popup row.
    menus->Get_Joystic()->setShow(true);
    run("VQ.ShowPopUpDialog('The door is locked.', '')");
    EXPECT_FALSE(menus->Get_Joystic()->isShown());
    EXPECT_EQ(menus->Get_GetItem()->getState(), UI_GetItem::NoButton);
    EXPECT_EQ(menus->Get_Dialog()->getPopupFlag(), 1);
    EXPECT_TRUE(menus->isEnabled(MENU_DIALOG));

    menus->Get_Dialog()->OnFSCommand("1", "");
    run("VQ.ShowPopUpDialog_voice(999999, 1)");
    EXPECT_EQ(menus->Get_Dialog()->getPopupFlag(), 1) << "texts that are missing show as \"Null\"";
}

TEST_F(PopupRows, TheItemTextAndTheChapterEndShowTheirScreens) {
    run("VQ.ShowGetItemText('Found: Old Key')");
    EXPECT_TRUE(menus->isEnabled(MENU_GET_ITEM));
    run("VQ.ShowChapterMove(2)");
    EXPECT_TRUE(GameFlow::instance().pause().byUser) << "the chapter's end pauses the field";
}

TEST_F(PopupRows, TheRaceOfferRemembersItsChoiceAndAYesStartsThatRace) {
    GameFlow& game = GameFlow::instance();
    game.setUp().currentState(GAME_FIELD_SCENE);  // where the hostler asks
    const struct {
        int choice;
        const char* answer;
        bool starts;
    } cases[] = {{2, "8", true}, {2, "9", false}, {4, "8", false}};
    for (const auto& [choice, answer, starts] : cases) {
        // The first case leaves a state change pending; without this reset the second would still
        // see it and fail.
        game.Set_Child_State(GAME_NO_REQUEST);
        const std::string offer = "VQ.SetCallBackPopup(2300, " + std::to_string(choice) + ")";
        run(offer.c_str());
        EXPECT_EQ(game.race().popupKind, choice);
        EXPECT_TRUE(game.dialog().shown);
        EXPECT_EQ(menus->Get_GetItem()->getState(), UI_GetItem::NoButton);
        menus->Get_GetItem()->OnFSCommand(answer, "");
        EXPECT_FALSE(game.dialog().shown) << "the answer closes the popup";
        EXPECT_EQ(game.isStateChangePending(), starts) << choice << " " << answer;
        if (starts) {
            // Checked only after a start, as a refused offer has no course of its own to compare.
            EXPECT_EQ(game.race().course, "plain1");
        }
    }
}

}  // namespace
}  // namespace scripttest
