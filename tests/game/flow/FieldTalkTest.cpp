/*
 * Checks three parts of GameFlow: the dialogue tables that scripts fill, a talk with a townswoman
 * played in a running game, and the random effects of a level. The table and effect tests call the
 * shared GameFlow directly and read back what it stored, without a running game. They end with
 * GameState::FreeInstance, so the lines and effects they put in do not reach the next test. The
 * talk test goes the long way instead: it starts a new game, walks up and talks, then watches the
 * menus frame by frame.
 */
#include "game/app/Application.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/data/VariableRes.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/world/CResourceDic.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

namespace {

// Lines are read back by index in the order they were set, so index 1 gives the second name, 102.
// An index past the end gives 0 rather than failing, both one past it and far beyond.
TEST(FieldTalk, TalkLinesAndRangesAsTheScriptsSetThem) {
    GameFlow& game = GameFlow::instance();
    game.dialogue().Set_TalkList(101, 201);
    game.dialogue().Set_TalkList(102, 202);
    EXPECT_EQ(game.dialogue().Get_TalkList_Name(1), 102u);
    EXPECT_EQ(game.dialogue().Get_TalkList_Text(0), 201u);
    EXPECT_EQ(game.dialogue().Get_TalkList_Name(2), 0u);  // past the end
    EXPECT_EQ(game.dialogue().Get_TalkList_Text(99), 0u);

    // One number carries the range as start * 10000 + end: 120034 splits into 12 (the quotient)
    // and 34 (the remainder). An end of 10000 or more would spill into the start.
    game.dialogue().Set_NpcTalkList(7, 12 * 10000 + 34);
    EXPECT_EQ(game.dialogue().GetNpcTalkStart(7), 12u);
    EXPECT_EQ(game.dialogue().GetNpcTalkEnd(7), 34u);
    // A second range for the same NPC replaces the first: 50006 now gives 5 and 6. NPC 8 was given
    // none and reads as 0.
    game.dialogue().Set_NpcTalkList(7, 5 * 10000 + 6);
    EXPECT_EQ(game.dialogue().GetNpcTalkStart(7), 5u);
    EXPECT_EQ(game.dialogue().GetNpcTalkEnd(8), 0u);

    game.dialogue().SetDialogNameText("Baker");
    // A null text is taken as an empty one, so a script without words leaves an empty box text.
    game.dialogue().SetDialogText(nullptr);
    EXPECT_EQ(game.dialog().speakerName, "Baker");
    EXPECT_EQ(game.dialog().text, "");
    GameState::FreeInstance();
}

/// The townswoman's ordinary talk has two lines. From its first line to its last the stick and the hand button stay
/// away, so the hero can neither walk off nor open a box in the middle of it; they come back when it is over.
TEST(FieldTalk, AnNpcsTalkKeepsTheStickAndTheHandButtonAwayUntilItsLastLine) {
    support::RunningGame game;
    support::Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    GameFlow& state = GameFlow::instance();
    MenuMgr& menus = *Application::running()->getMenuMgr();
    constexpr int kHandHidden = 5;
    ASSERT_TRUE(hands.use("florin", {0, -150, 0}, 2)) << support::Hands::where();
    ASSERT_TRUE(game.stepUntil([&] { return state.dialog().npcTalk && state.dialog().shown; }, 30));

    int lines = 0;
    bool wasShown = false;
    bool triedToWalk = false;
    int framesWithTheStick = 0;
    int framesWithTheHand = 0;
    // The limit of 600 passes makes a talk that never ends fail at the checks below instead of
    // hanging the test.
    for (int frame = 0; frame < 600 && state.dialog().npcTalk; ++frame) {
        // Each bool adds 0 or 1, so one single frame with the stick or the button on screen is
        // enough to fail the zero checks below.
        framesWithTheStick += menus.Get_Joystic()->isShown();
        framesWithTheHand += menus.getScreen(MENU_GET_ITEM)->getState() != kHandHidden;
        const bool shown = state.dialog().shown;
        // A line is counted when the box goes from hidden to shown: shown, shown, hidden, shown
        // makes two lines, not three.
        if (shown && !wasShown) ++lines;
        wasShown = shown;
        if (lines == 2 && shown && !triedToWalk) {
            triedToWalk = true;
            // Between the lines the box was down for a moment: the stick is not there to walk off with.
            const kelvor::core::vector3df before = state.getLeader()->CMovement::GetPos();
            EXPECT_FALSE(hands.walkTo(before + kelvor::core::vector3df(300, 0, 0), 40, 30));
            EXPECT_LT(state.getLeader()->CMovement::GetPos().getDistanceFrom(before), 1.0f);
        }
        // A tap that lands turns the page and starts the next pass. With the box hidden or its
        // button out of reach, a plain frame moves the game on instead.
        if (shown && game.tapCharacter(MENU_DIALOG, "box.btn_page")) continue;
        game.frame();
    }
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(triedToWalk);
    EXPECT_EQ(framesWithTheStick, 0);
    EXPECT_EQ(framesWithTheHand, 0);
    EXPECT_FALSE(state.dialog().npcTalk) << "the talk ended";
    EXPECT_TRUE(game.stepUntil([&] { return menus.Get_Joystic()->isShown(); }, 60)) << "the stick is back";
}

}  // namespace

namespace {

TEST(Environment, RandomEffectsAreAddedOnlyOnCapableDevicesAndForKnownResources) {
    GameFlow& game = GameFlow::instance();
    // The effect is asked for by name, and the dictionary turns "leaves" into the file path
    // checked below.
    CResourceDic::GetInstance()->AddResource({"leaves", "data/3d/effect/leaves.zozi", "", 0, 0});
    AppSession::current().deviceCapability = VariableRes::Low;
    game.levelLook().AddRandomEnvEffect("leaves", 1000, 3000);
    EXPECT_TRUE(game.environment().randomEffects.empty());
    AppSession::current().deviceCapability = 1;
    // The unknown name goes first, so a size of exactly 1 afterwards shows that it was dropped and
    // left no empty entry.
    game.levelLook().AddRandomEnvEffect("unknown", 1000, 3000);
    game.levelLook().AddRandomEnvEffect("leaves", 1000, 3000);
    ASSERT_EQ(game.environment().randomEffects.size(), 1u);
    EXPECT_EQ(game.environment().randomEffects[0].file, "data/3d/effect/leaves.zozi");
    EXPECT_EQ(game.environment().randomEffects[0].minInterval, 1000u);
    EXPECT_EQ(game.environment().randomEffects[0].maxInterval, 3000u);
    EXPECT_EQ(game.environment().randomEffects[0].elapsed, 0u);
    AppSession::current().deviceCapability = VariableRes::Low;
    GameState::FreeInstance();
}

}  // namespace

namespace {

TEST(Environment, ARandomEffectFiresOnItsFirstStepAndThenWithinItsInterval) {
    GameFlow& game = GameFlow::instance();
    game.setUp().randomEffect({"data/3d/effect/none.zozi", 1000, 3000, 0, 0});
    game.setUp().randomEffect({"data/3d/effect/none.zozi", 500, 500, 0, 0});
    // Both entries start with an elapsed time and a next interval of 0, so a first step of 16
    // already passes the interval. Firing sets the elapsed time back to 0 and picks the next
    // interval between minimum and maximum.
    game.Update_EnvEffect(16);
    for (const auto& entry : game.environment().randomEffects) EXPECT_EQ(entry.elapsed, 0u);
    const auto& spread = game.environment().randomEffects[0];
    EXPECT_GE(spread.nextInterval, 1000u);
    EXPECT_LT(spread.nextInterval, 3000u);
    // Equal bounds leave nothing to pick from and must give 500 itself.
    EXPECT_EQ(game.environment().randomEffects[1].nextInterval, 500u);
    game.Update_EnvEffect(400);
    EXPECT_EQ(game.environment().randomEffects[1].elapsed, 400u);
    // 400 + 101 = 501 passes the interval of 500, so the second effect fires and counts from 0
    // again.
    game.Update_EnvEffect(101);
    EXPECT_EQ(game.environment().randomEffects[1].elapsed, 0u);
    GameState::FreeInstance();
}

}  // namespace
