/*
 * Plays the menus by taps, with a party of one and then of two, and checks the next and previous
 * buttons of the member's page. One helper waits for a button and taps it, while the others read
 * the screen as it stands in that frame. Each round starts at the field's pause button and closes
 * what it opened, so the next round can start there too.
 */
#include "ScriptedPlay.h"
#include "game/characters/CPartySystem.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <string>

// The pages that show one member at a time and step to the member before or after: the steps show where there is
// another member to step to, and each step shown turns the page to another member.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;
using namespace scripted;

// Tries once a frame, for 120 frames at most. A tap that is refused counts as not shown yet and is
// tried again on the next frame. After a tap that was taken, 8 frames run, so the caller reads the
// page after it has had time to answer.
bool tapWhenShown(RunningGame& game, int screen, const char* path) {
    for (int frame = 0; frame < 120; ++frame) {
        IMenuBase* menu = menus().getScreen(screen);
        const qbswf::character* button = menu ? menu->Find(path) : nullptr;
        if (menus().isEnabled(screen) && button && button->get_visible() && game.tapCharacter(screen, path)) {
            game.runFrames(8);
            return true;
        }
        game.frame();
    }
    return false;
}

// Looks once, without waiting; a screen or clip that is not there counts as not shown.
bool shown(int screen, const char* path) {
    IMenuBase* menu = menus().getScreen(screen);
    const qbswf::character* button = menu ? menu->Find(path) : nullptr;
    return button && button->get_visible();
}

// Empty when there is no page or no text, which is why the test refuses an empty name before it
// compares any.
std::string memberShown() {
    IMenuBase* page = menus().getScreen(MENU_INVEN);
    const char* text = page ? page->GetText("member.label") : nullptr;
    return text ? text : "";
}

struct Page {
    const char* name;
    const char* opener;  ///< The in-game menu's button that opens it.
    bool skillsOpen;     ///< With the member's skills listed.
};

TEST(MemberSteps, EveryPageOfOneMemberStepsOnlyWhereThereIsAnother) {
    const Page pages[] = {{"Status", "btn_status", false},
                          {"Status, the skills listed", "btn_status", true},
                          {"Equipment", "btn_items", false},
                          {"Equipment, the skills listed", "btn_items", true}};
    for (const int members : {1, 2}) {
        // A game of its own for each party size, so the second party does not build on the first.
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, "city1"));
        CTutorialManager::GetInstance()->SetAllDone();
        runScript(members == 1 ? "VQ.RemovePartyMember('dudod')" : "VQ.AddPartyMember('dudod', 'dudod', 1)");
        game.runFrames(5);
        // The scripts only ask for the change; the count proves that the party has the size this
        // case is about.
        ASSERT_EQ(state().party()->GetMembers().size(), static_cast<std::size_t>(members));
        for (const Page& page : pages) {
            const std::string what = std::string(page.name) + ", a party of " + std::to_string(members);
            ASSERT_TRUE(tapWhenShown(game, MENU_GET_ITEM, "btn_pause")) << what;
            ASSERT_TRUE(tapWhenShown(game, MENU_IN_GAME_MENU, page.opener)) << what;
            if (page.skillsOpen) {
                ASSERT_TRUE(tapWhenShown(game, MENU_INVEN, "btn_skills")) << what;
            }
            const std::string first = memberShown();
            ASSERT_FALSE(first.empty()) << what;
            // With two members both buttons go round: from the first, next shows the second, and
            // next again the first. So each button must be shown on either member's page, and each
            // pass ends on the member it began with.
            for (const char* step : {"btn_next", "btn_prev"}) {
                EXPECT_EQ(shown(MENU_INVEN, step), members > 1) << what << ": " << step;
                if (members == 1) continue;
                ASSERT_TRUE(tapWhenShown(game, MENU_INVEN, step)) << what << ": " << step;
                EXPECT_NE(memberShown(), first) << what << ": " << step << " turns to the other member";
                ASSERT_TRUE(tapWhenShown(game, MENU_INVEN, step)) << what << ": " << step;
                EXPECT_EQ(memberShown(), first) << what << ": " << step << " twice, back to the first of two";
            }
            // Closed in the reverse order of opening, the page and then the in-game menu.
            ASSERT_TRUE(tapWhenShown(game, MENU_INVEN, "back")) << what;
            ASSERT_TRUE(tapWhenShown(game, MENU_IN_GAME_MENU, "btn_back")) << what;
            game.runFrames(10);
        }
    }
}

}  // namespace
