#include "ScriptedPlay.h"
#include "game/flow/GameSetUp.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CCinematicCamera.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <string>

// What the battle's camera shows of a fight ordered by hand at the size of a wide phone: the rules that every play
// keeps look at each frame (the combatants framed above the party's panel, no figure filling the screen, every number
// on it); these battles make them look at the shots that a player meets.

namespace {

using scripted::combatant;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

constexpr int kCallAgir = 29;
constexpr const char* kFramed = "the battle's view shows its combatants above the party's panel";

/// The plain at 854 x 480, its battle tutorials done, with the elder's grandson in the party, in a battle that lasts:
/// nobody falls while the shots are watched.
CBattleManager* intoLongBattle(RunningGame& game, Hands& hands) {
    if (!scripted::intoLevel(game, hands, "plain1")) return nullptr;
    CTutorialManager::GetInstance()->SetAllDone();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    game.runFrames(10);
    CBattleManager* battle = scripted::intoBattle(game, hands);
    if (!battle || !game.stepUntil([battle] { return battle->GetGameState() == GS_PLAY; }, 900)) return nullptr;
    for (int slot = 0; slot < CCharacterManager::GetInstance()->GetTotalNum(); ++slot) {
        CCharacterLogic& fighter = *combatant(slot);
        fighter.MutableInfo().m_Stat.hp = fighter.MutableInfo().m_Stat.maxHP = 100000;
    }
    return battle;
}

RunningGame::Settings widePhone() {
    RunningGame::Settings wide;
    wide.width = 854;
    wide.height = 480;
    return wide;
}

/// With Party Control Off the elder's grandson calls his summon: the creature comes in his place, larger than any
/// hero, strikes, and goes; the view frames it without filling the screen, and then the fight again.
TEST(BattleView, ASummonOrderedByHandIsFramedWithoutFillingTheScreen) {
    RunningGame game(widePhone());
    Hands hands(game);
    CBattleManager* battle = intoLongBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    CCharacterLogic& dudod = *combatant(1);
    dudod.MutableInfo().m_Stat.mp = static_cast<float>(dudod.Info().m_Stat.maxMP);
    // Under his own orders, as Party Control Off leaves him: his next turn calls Agir on the first foe.
    dudod.SetNextSkill({kCallAgir, 0, 1, {2}, 0});
    bool came = false, pictured = false;
    int cut = 0;
    const bool gone = game.stepUntil(
        [&] {
            const bool here = !dudod.SummonList().empty();
            cut = here && battle->CurrentCamera() == battle->CinematicCamera() ? cut + 1 : 0;
            if (cut == 15 && !pictured) {
                support::keepPicture("battle-view-summon", game.picture());
                pictured = true;
            }
            came = came || here;
            return came && !here;
        },
        60 * 60);
    dudod.SetNextSkill({});
    EXPECT_TRUE(came) << "Agir came";
    EXPECT_TRUE(gone) << "and went";
    EXPECT_TRUE(pictured) << "in a shot of its own";
    game.runFrames(120);
    support::keepPicture("battle-view-after-the-summon", game.picture());
    EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
}

/// Run, as often as it fails: the heroes run off the stage towards the camera and, when the escape fails, back; the
/// view frames them again once they stand at home.
TEST(BattleView, EveryRunByHandEndsWithTheHeroesFramedAgain) {
    RunningGame game(widePhone());
    Hands hands(game);
    CBattleManager* battle = intoLongBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    for (int attempt = 0; attempt < 8 && battle->GetGameState() == GS_PLAY; ++attempt) {
        SCOPED_TRACE("Run number " + std::to_string(attempt + 1));
        ASSERT_TRUE(hands.tapShown("cmd3"));
        bool ran = false;
        for (int frame = 0; frame < 60 * 30 && battle->GetGameState() == GS_PLAY; ++frame) {
            game.frame();
            ran = ran || combatant(0)->StateType() == CS_RUN_AWAY;
            if (frame == 40) support::keepPicture("battle-view-run", game.picture());
            if (ran && combatant(0)->StateType() != CS_RUN_AWAY && !combatant(0)->HasRunAwayRequest()) break;
        }
        game.runFrames(120);
    }
    EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
}

/// The cave's hall ambushes the party as it arrives: skeletons as tall as the heroes. From its first frame the view
/// looks down on the heroes, as in every battle.
TEST(BattleView, TheCavesAmbushStartsWithTheEyeOverTheHeroes) {
    RunningGame game(widePhone());
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    CTutorialManager::GetInstance()->SetAllDone();
    state().setUp().levelName("cave1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("cave1"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 600)) << "the ambush";
    CBattleManager* battle = state().battle();
    ASSERT_NE(battle, nullptr);
    // Once the screen has faded in.
    game.runFrames(45);
    support::keepPicture("battle-view-ambush", game.picture());
    ASSERT_TRUE(game.stepUntil([battle] { return battle->GetGameState() == GS_PLAY; }, 900));
    game.runFrames(60);
    EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
}

/// Three heroes stand side by side: the shots that follow a blow from behind its striker, or from behind the hero it
/// strikes, stand beside them. Fought by hand as a careful player fights, blow after blow on both sides; no hero at the
/// eye's side fills the view.
TEST(BattleView, EveryBlowOfAFightOfThreeHeroesIsSeenPastTheOthers) {
    RunningGame game(widePhone());
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    scripted::runScript("VQ.AddPartyMember('zirid', 'zirid', 1)");
    game.runFrames(10);
    CBattleManager* battle = scripted::intoBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    for (int slot = 0; slot < CCharacterManager::GetInstance()->PlayerNum(); ++slot)
        combatant(slot)->MutableInfo().m_Stat.hp = combatant(slot)->MutableInfo().m_Stat.maxHP = 100000;
    EXPECT_TRUE(hands.fightUntil([battle] { return battle->GetGameState() != GS_PLAY; }));
    EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
}

}  // namespace
