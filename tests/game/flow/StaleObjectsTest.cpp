#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/script/CScriptManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <string>

// Objects that one part of the game frees while another still holds them: a level that takes its effects along while
// a battle's combatants stand on their shadows, and an encounter's monster that a script deletes before its battle
// is set up.

namespace {

using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

int combatantCount() {
    int count = 0;
    for (int slot = 0; slot < CCharacterManager::SlotCount; ++slot) count += combatant(slot) != nullptr;
    return count;
}

/// A script's jump to another level while a battle runs: the level's teardown takes its effects, the combatants'
/// shadows among them, and the next battle's set-up lets go of the former combatants without touching what is gone.
TEST(StaleObjects, ALevelJumpDuringABattleLeavesTheNextBattleSound) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    ASSERT_NE(intoBattle(game, hands), nullptr);
    ASSERT_GE(combatantCount(), 2);

    CScriptManager::GetInstance()->CallString("VQ.SetNextMap('plain1', 'from_city1') VQ.JumpNextMap()", "test", true);
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    ASSERT_NE(intoBattle(game, hands), nullptr) << "the next battle is set up and plays";
    EXPECT_GE(combatantCount(), 2);
    game.runFrames(60);
}

/// "DeleteNPC" on the monster that the leader has just met: the battle that it started still loads with the
/// monster's group, and the deleted monster is gone from the level afterwards.
TEST(StaleObjects, AMonsterDeletedAfterItsEncounterBeganStillGivesItsBattle) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    ASSERT_EQ(state().getState(), GAME_BATTLE_LOADING) << "the encounter has begun, its battle not yet set up";

    runScript("VQ.DeleteNPC('goblin_b')");
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"), nullptr);
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 240));
    CBattleManager* battle = state().battle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(game.stepUntil([&] { return battle->GetGameState() == GS_PLAY; }, 900));
    EXPECT_GE(combatantCount(), 2) << "a hero and the goblin";
    EXPECT_NE(CCharacterManager::GetInstance()->GetCharacterLogic(0, TEAM_ENEMY), nullptr);
}

}  // namespace
