#include "ScriptedPlay.h"
#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/WorldPorts.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

// The script library's rows that set a flag or a value, each set by a Lua chunk run through the running game's script
// host (or by the sample's own scripts) and followed to where the game acts on it: a battle that starts or does not,
// a gauge that fills or stands, a body that falls or hangs, a gate that stops the leader, a node that is drawn.

namespace {

using kelvor::core::vector3df;
using support::FieldHands;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;
using namespace scripted;

/// "SetPlayerDisregard" from a field script: while it is set, the leader walks into the plain's goblin and no battle
/// begins; once the script clears it, the same walk starts the battle. The sample's cave script sets and clears it
/// around the hero's first words there.
TEST(ScriptRows, ADisregardedPartyMeetsNoMonsterUntilTheScriptClearsTheFlag) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    auto* goblin = named<CCharNPC>("goblin_b");
    ASSERT_NE(goblin, nullptr);

    runScript("VQ.SetPlayerDisregard(1)");
    // The stick is held towards the goblin all the while: the leader reaches it and stands against it.
    int touching = 0;
    hands.steer([&] { return goblin->CMovement::GetPos(); },
                [&] {
                    const vector3df gap = goblin->CMovement::GetPos() - state().getLeader()->CMovement::GetPos();
                    touching += std::hypot(gap.x, gap.y) < 150.0f ? 1 : 0;
                    return touching > 120 || state().getState() != GAME_FIELD_SCENE;
                },
                1800);
    EXPECT_GT(touching, 120) << "the leader reached the goblin";
    EXPECT_EQ(state().getState(), GAME_FIELD_SCENE) << "no battle while disregarded";

    runScript("VQ.SetPlayerDisregard(0)");
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    EXPECT_TRUE(game.stepUntilState(GAME_BATTLE, 120));
}

/// "SetPlayerCondition" from a field script: the debuff that it gives every member is what the next battle's heroes
/// carry, and a paralysed hero's gauge stands while the goblin's fills.
TEST(ScriptRows, AConditionSetInTheFieldHoldsTheHeroesGaugesInTheNextBattle) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    runScript("VQ.SetPlayerCondition('all', 'Paralyze', 1)");
    CBattleManager* battle = intoBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    const int heroes = CCharacterManager::GetInstance()->PlayerNum();
    ASSERT_GT(heroes, 0);
    CCharacterLogic* goblin = nullptr;
    for (int slot = heroes; slot < 6 && !goblin; ++slot) goblin = combatant(slot);
    ASSERT_NE(goblin, nullptr);

    std::vector<float> before;
    for (int slot = 0; slot < heroes; ++slot) before.push_back(combatant(slot)->Info().m_fGauge);
    const float goblinBefore = goblin->Info().m_fGauge;
    game.runFrames(120);
    for (int slot = 0; slot < heroes; ++slot) {
        EXPECT_EQ(combatant(slot)->Info().m_fGauge, before[static_cast<std::size_t>(slot)]) << "hero " << slot;
    }
    EXPECT_NE(goblin->Info().m_fGauge, goblinBefore) << "the goblin is not paralysed";
}

/// "SetStat" with a move speed and a run-clip speed (codes 40 and 41) that are no numbers, infinite, huge, 0 or
/// negative, or a tiny run-clip speed alone, in a running battle: the hero still goes to the goblin, strikes it and
/// comes back to its place, and stands at a place that is a number all the while. A pace that would never bring the
/// hero to its goal places it there at once.
TEST(ScriptRows, AHeroWhoseMoveAndRunSpeedsAreNoUsableNumbersStillStrikesAndComesBack) {
    const auto both = [](const char* value) {
        return std::string("BL.SetStat(0, 0, 40, ") + value + ") BL.SetStat(0, 0, 41, " + value + ")";
    };
    const std::string chunks[] = {both("0/0"),
                                  both("1/0"),
                                  both("-1/0"),
                                  both("1e300"),
                                  both("0"),
                                  both("-1"),
                                  "BL.SetStat(0, 0, 41, 1e-9)",
                                  "BL.SetStat(0, 0, 41, 1e-300)",
                                  "BL.SetStat(0, 0, 41, -1e-9)"};
    for (const std::string& chunk : chunks) {
        SCOPED_TRACE(chunk);
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, "plain1"));
        ASSERT_NE(intoBattle(game, hands), nullptr);
        CCharacterLogic* hero = combatant(0);
        CCharacterLogic* goblin = combatant(CCharacterManager::GetInstance()->PlayerNum());
        ASSERT_TRUE(hero && goblin);
        const vector3df home = hero->GetPos();
        runScript(chunk);
        const float goblinHP = goblin->Info().m_Stat.hp;
        bool finite = true;
        const bool struck = hands.attackUntil(
            [&] {
                const vector3df at = hero->GetPos();
                finite = finite && std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
                return goblin->Info().m_Stat.hp < goblinHP || game.state() != GAME_BATTLE;
            },
            60 * 60);
        EXPECT_TRUE(struck) << "the goblin's HP " << goblin->Info().m_Stat.hp;
        ASSERT_EQ(game.state(), GAME_BATTLE);
        EXPECT_TRUE(game.stepUntil(
            [&] {
                const vector3df at = hero->GetPos();
                finite = finite && std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
                return hero->StateType() == CharState::Idle && hero->CurActionList().empty() &&
                       vector3df(at.x - home.x, at.y - home.y, 0).getLength() < 1.0f;
            },
            60 * 30))
            << "the hero stands at " << hero->GetPos().x << ", " << hero->GetPos().y << " in state " << std::hex
            << hero->State() << std::dec << ", its place being " << home.x << ", " << home.y << ", " << home.z;
        EXPECT_TRUE(finite);
        EXPECT_NEAR(hero->GetPos().z, home.z, 50.0f) << "the hero stands on the stage";
    }
}

/// "EnableBattleFog" from a battle script closes the black fog over the stage until the level is hidden behind it;
/// "DisableBattleFog" opens it again and the level is drawn once more.
TEST(ScriptRows, TheBattleScriptsFogClosesOverTheStageAndOpensAgain) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CBattleManager* battle = intoBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    kelvor::scene::ISceneNode* level = state().worldMap()->LevelRoot();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->isVisible());
    kelvor::video::IVideoDriver& driver = *Application::running()->getDriver();
    kelvor::video::CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();

    runScript("BL.EnableBattleFog()");
    EXPECT_TRUE(game.stepUntil([&] { return !level->isVisible(); }, 600)) << "the fog closed over the level";
    kelvor::video::SColor colour;
    ASSERT_TRUE(globals.getParameter(driver.getFogColorParameterId(), 0, colour));
    EXPECT_EQ(colour, kelvor::video::SColor(0, 0, 0, 255));
    game.frame();
    const support::Picture dark = game.picture();

    runScript("BL.DisableBattleFog()");
    EXPECT_TRUE(level->isVisible());
    ASSERT_TRUE(game.stepUntil([&] { return !battle->FogOpening(); }, 600));
    game.frame();
    const support::Picture open = game.picture();
    // The stage behind the fog is black; once it opens, the plain's ground shows again.
    long darkLit = 0;
    long openLit = 0;
    for (int row = 0; row < dark.height; row += 4) {
        for (int column = 0; column < dark.width; column += 4) {
            const auto lit = [](support::Pixel pixel) { return pixel.r + pixel.g + pixel.b > 120; };
            darkLit += lit(dark.at(column, row));
            openLit += lit(open.at(column, row));
        }
    }
    EXPECT_LT(darkLit, openLit);
}

/// "SetNaviVisible" from a field script: the arrow's node, which the field draws beside the leader, hides and shows
/// again as the script says, and stays so while the leader stands.
TEST(ScriptRows, TheNavigationArrowShowsAndHidesAsTheScriptSays) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    game.runFrames(30);
    CNaviArrow* arrow = state().naviArrow();
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(arrow->GetMeshNode(), nullptr);
    for (const bool shown : {false, true, false, true}) {
        runScript(std::string("VQ.SetNaviVisible(") + (shown ? "1" : "0") + ")");
        game.runFrames(30);
        EXPECT_EQ(arrow->GetMeshNode()->isVisible(), shown) << shown;
        EXPECT_EQ(state().navigation().arrowShown, shown) << shown;
    }
}

/// "SetCurrentCamera" places the camera that the field is drawn through, the one the world's services name current,
/// and "GetCameraPos" reads it back in the same script.
TEST(ScriptRows, TheCurrentCameraRowsMoveTheCameraTheFieldIsDrawnThrough) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    game.runFrames(30);
    CCustomCamera* camera = ports::get<ICurrentCamera>().CurrentCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera, state().cameras().current);
    runScript(
        "VQ.SetCurrentCamera(120, -340, 560, 0, 1, 0) local x, y, z = VQ.GetCameraPos() "
        "VQ.SetCurrentCamera(x + 1, y + 1, z + 1, 0, 1, 0)");
    EXPECT_EQ(camera->GetPos(), vector3df(121, -339, 561));
}

/// The leader's walk north through the cave's passage, towards its chamber; true when it got past the gate's place.
bool throughThePassage(Hands& hands) {
    return hands.walkTo(vector3df(0, 3200, 0), 80, 900);
}

/// The cave's gate, which the sample's cave script makes active, stops the leader's walk through the passage.
/// "SetSwitchEnable" 0 makes the hall's lever refuse the hand button; enabled again, the lever's quest script opens
/// the gate ("SetObstacleActive" 0) and the same walk goes through.
TEST(ScriptRows, TheCaveGateStopsTheWalkUntilTheEnabledLeverOpensIt) {
    RunningGame game;
    Hands hands(game);
    // Straight in: the cave's skeletons would start a battle once the hero's first words are read.
    ASSERT_TRUE(intoLevel(game, hands, "cave1", 0));
    // The hall's skeletons, which would start a battle once the hero's first words are read, leave first; the quest
    // whose script the lever moves is the story's at this point.
    runScript("VQ.DeleteNPC('cave_skeleton') VQ.AddQuest(130)");
    ASSERT_TRUE(hands.settle());
    ASSERT_EQ(state().getState(), GAME_FIELD_SCENE);
    const auto* gate = named<CDynamicObstacle>("cave_gate");
    auto* lever = named<CSwitchObject>("gate_switch");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(lever, nullptr);
    ASSERT_TRUE(gate->IsActive());

    EXPECT_FALSE(throughThePassage(hands)) << "the gate stops the walk";
    EXPECT_LT(state().getLeader()->CMovement::GetPos().y, 2800.0f);

    ASSERT_TRUE(hands.walkTo(vector3df(0, 800, 0))) << "back out of the passage into the hall";
    runScript("VQ.SetSwitchEnable('gate_switch', 0)");
    // Whether or not the hand button offers it, the lever stays where it is.
    hands.use("gate_switch", vector3df(0, -150, 0), 1);
    game.runFrames(60);
    const vector3df gap = FieldHands::positionOf("gate_switch") - state().getLeader()->CMovement::GetPos();
    ASSERT_LT(std::hypot(gap.x, gap.y), 300.0f) << "the leader went up to the lever";
    EXPECT_EQ(lever->m_currentState, 0) << "a disabled lever does not move";
    EXPECT_TRUE(gate->IsActive());

    runScript("VQ.SetSwitchEnable('gate_switch', 1)");
    ASSERT_TRUE(hands.use("gate_switch", vector3df(0, -150, 0), 1));
    ASSERT_TRUE(game.stepUntil([&] { return !gate->IsActive(); }, 300)) << "the lever's script opens the gate";
    EXPECT_EQ(lever->m_currentState, 1);
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(hands.walkTo(vector3df(0, 800, 0)));
    EXPECT_TRUE(throughThePassage(hands)) << "the way is open";
}

/// The lever's script opens the gate for the eye as for the feet: the gate's bars, standing from the ground to the
/// gate's top (700) while it is shut, sink wholly into the ground as the way clears. The thrown lever has nothing left
/// to do, so walked up to again it no longer lights the hand button nor shows its ring, though the keeper's quest,
/// whose switch it was, still runs. Coming back once that quest is over, the party finds the gate open and the lever
/// offered no more.
TEST(ScriptRows, TheThrownLeverSinksTheGatesBarsAndIsOfferedNoMore) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "cave1", 0));
    runScript("VQ.DeleteNPC('cave_skeleton') VQ.AddQuest(130)");
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.settle());
    const auto* gate = named<CDynamicObstacle>("cave_gate");
    auto* bars = named<CAnimationHelper>("cave_gate_bars");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(bars, nullptr) << "the gate is drawn by an object that the scripts reach";
    ASSERT_NE(bars->GetMeshNode(), nullptr);
    const kelvor::scene::ISceneNode* drawn = bars->GetMeshNode()->getSceneNodeFromName("bars");
    ASSERT_NE(drawn, nullptr);
    // The bars hang 700 below their node, which is their tops.
    const auto tops = [&] { return drawn->getAbsolutePosition(); };
    EXPECT_NEAR(tops().z, 700.0f, 1.0f) << "the shut gate's bars reach from its top to the ground";
    EXPECT_NEAR(tops().y, 2850.0f, 1.0f) << "in the passage, where the gate's body is";
    // Seen from the passage, on the way up to it.
    ASSERT_TRUE(hands.walkTo(vector3df(0, 2300, 0), 80)) << Hands::where();
    support::keepPicture("gate-shut", game.picture());
    ASSERT_TRUE(hands.walkTo(vector3df(0, 1300, 0), 80)) << "back into the hall; " << Hands::where();

    const auto lit = [] { return menus().Get_GetItem()->getState() == UI_GetItem::UseButton; };
    ASSERT_TRUE(hands.use("gate_switch", vector3df(-170, 0, 0), 1));
    ASSERT_TRUE(game.stepUntil([&] { return !gate->IsActive(); }, 300));
    // The lever's words are read meanwhile; the bars go down, then leave the level.
    float lowest = tops().z;
    EXPECT_TRUE(hands.talkThrough([&] {
        const auto* standing = named<CAnimationHelper>("cave_gate_bars");
        if (!standing) return true;
        lowest = std::min(lowest, standing->GetMeshNode()->getSceneNodeFromName("bars")->getAbsolutePosition().z);
        return false;
    }));
    EXPECT_LT(lowest, 0.0f) << "the bars sank into the ground";
    EXPECT_EQ(named<CAnimationHelper>("cave_gate_bars"), nullptr) << "and, down, have left the level";
    ASSERT_TRUE(hands.settle());

    const vector3df at = FieldHands::positionOf("gate_switch");
    ASSERT_TRUE(hands.walkTo(at + vector3df(-200, 0, 0), 30)) << Hands::where();
    ASSERT_TRUE(hands.settle());
    hands.steer([&] { return at; }, [] { return state().getState() != GAME_FIELD_SCENE; }, 120);
    EXPECT_EQ(state().focus().object, static_cast<IGameBase*>(named<CSwitchObject>("gate_switch")))
        << "the leader faces the lever";
    EXPECT_FALSE(lit()) << "a thrown lever offers nothing";
    EXPECT_EQ(state().focus().marker, nullptr) << "nor shows its ring";
    ASSERT_TRUE(hands.walkTo(vector3df(0, 1300, 0), 80)) << Hands::where();
    ASSERT_TRUE(hands.walkTo(vector3df(0, 2300, 0), 80)) << Hands::where();
    support::keepPicture("gate-opened", game.picture());

    // The keeper beaten, the party comes back into the cave: its gate stands open, bars sunk, and the lever, whose
    // quest is over, is offered no more.
    runScript("VQ.DoQuestComplete(130)");
    ASSERT_TRUE(game.stepUntil([] { return scriptNumber("done = VQ.IsQuestDone(130)", "done") == 1.0; }, 30));
    // The way home begins with a few words.
    ASSERT_TRUE(hands.talkThrough([] { return state().getState() == GAME_FIELD_SCENE && !state().dialog().shown; }));
    // The quest's experience brings levels, and the skills learnt at them are told, each in its notice.
    while (hands.tap(MENU_GET_ITEM, "single.btn_ok", 30)) {
    }
    ASSERT_TRUE(hands.settle()) << Hands::where();
    ASSERT_TRUE(hands.walkInto("to_plain1")) << "out of the cave; " << Hands::where();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    state().setUp().levelName("cave1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("cave1")) << "and in again";
    runScript("VQ.DeleteNPC('cave_skeleton')");
    ASSERT_TRUE(hands.settle());
    const auto* gateAgain = named<CDynamicObstacle>("cave_gate");
    ASSERT_NE(gateAgain, nullptr);
    EXPECT_FALSE(gateAgain->IsActive());
    EXPECT_EQ(named<CAnimationHelper>("cave_gate_bars"), nullptr) << "no bars stand in the open way";
    const vector3df lever = FieldHands::positionOf("gate_switch");
    ASSERT_TRUE(hands.walkTo(lever + vector3df(-200, 0, 0), 30)) << Hands::where();
    hands.steer([&] { return lever; }, [] { return state().getState() != GAME_FIELD_SCENE; }, 120);
    EXPECT_FALSE(lit()) << "the lever of a quest that is over offers nothing";
    ASSERT_TRUE(hands.walkTo(vector3df(0, 800, 0)));
    EXPECT_TRUE(throughThePassage(hands)) << "the way is open";
}

/// "SetPauseRace" from the sample's race tutorial: while it explains, the race's countdown stands still; once the
/// tutorial lets it go, the race runs on to its racing state.
TEST(ScriptRows, TheRaceStandsStillWhileItsTutorialHoldsIt) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    runScript("VQ.StartZedireRace(1, 'plain1')");
    ASSERT_TRUE(game.stepUntilState(GAME_RACE, 120));
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    ASSERT_TRUE(game.stepUntil([&] { return tutorials.IsActive() && tutorials.GetCurrent() == 9; }, 30));
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    game.frame();
    const int held = races.race.curState;
    const auto heldTime = races.race.stateTime;
    game.runFrames(600);
    EXPECT_EQ(races.race.curState, held) << "ten seconds, and the race has not moved on";
    EXPECT_EQ(races.race.stateTime, heldTime);

    ASSERT_TRUE(hands.readTutorialToItsEnd());
    EXPECT_TRUE(game.stepUntil([&] { return races.race.curState == RACE_RACING; }, 600)) << "let go, it runs";
}

/// "AddWeapon" and "SetVisibleWeapon" from a field script: the weapon that the script hangs in the leader's hand is a
/// node under the hand's bone, drawn or hidden as the script says.
TEST(ScriptRows, AScriptShowsAndHidesTheLeadersWeapon) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    kelvor::scene::ISceneNode* hand = leader->GetMeshNode()->getSceneNodeFromName("Bip01_R_Hand");
    ASSERT_NE(hand, nullptr);
    const std::size_t bare = hand->getChildren().size();
    // The sample draws its weapons into the figures; a script gives this one a model of its own.
    runScript(
        "VQ.SetResourcePath('Harbour_Blade_hand', 'data/3d/object/switch.zozi', '') "
        "VQ.AddWeapon('char', 'vuvodud', 'Harbour Blade', 1)");
    ASSERT_EQ(hand->getChildren().size(), bare + 1);
    kelvor::scene::ISceneNode* weapon = hand->getChildren().back();
    for (const bool shown : {false, true, false}) {
        runScript(std::string("VQ.SetVisibleWeapon('char', ") + (shown ? "1" : "0") + ")");
        game.runFrames(5);
        EXPECT_EQ(weapon->isVisible(), shown) << shown;
    }
}

/// "SetEventCheck" sets a flag of the player character that only "GetEventCheck" reads: a later script, on another
/// level, finds it on the same member, and a member it was not set on answers 0.
TEST(ScriptRows, ThePlayersEventCheckIsWhatALaterScriptReadsOnAnotherLevel) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    runScript("VQ.AddPartyMember('zirid', 'zirid', 1) VQ.SetEventCheck('char', 1)");
    CScriptManager::GetInstance()->CallString("VQ.SetNextMap('plain1', 'from_city1') VQ.JumpNextMap()", "test", true);
    ASSERT_TRUE(hands.enterLevel("plain1"));
    EXPECT_EQ(scriptNumber("checked = VQ.GetEventCheck('char')", "checked"), 1.0);
    EXPECT_EQ(scriptNumber("checked = VQ.GetEventCheck('zirid')", "checked"), 0.0);
}

/// "SetZedireDisregard" from a field script: a goblin made to chase what it sees lets a mounted leader be while the
/// flag is set, and runs at it once the script clears the flag. (The party is disregarded, so that the goblin's touch
/// starts no battle: the chase is what is followed here.)
TEST(ScriptRows, AMonsterThatDisregardsTheMountLetsTheRiderBe) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    auto* goblin = named<CCharNPC>("goblin_b");
    ASSERT_NE(goblin, nullptr);
    runScript(
        "local g = VQ.GetObject('goblin_b') VQ.SetNPCTendency(g, 1) VQ.SetNPCSightRange(g, 3000) "
        "VQ.SetPlayerDisregard(1) VQ.VuvodudRide('char') VQ.SetZedireDisregard('goblin_b', 1)");
    ASSERT_TRUE(state().getLeader()->IsMounted());
    // Within the goblin's sight and territory, out of its reach; what the ride wins is told on the way, and the
    // field waits for it to be read.
    const vector3df watch = goblin->m_home + vector3df(900, 0, 0);
    bool there = false;
    for (int walk = 0; walk < 3 && !there; ++walk) {
        there = hands.walkTo(watch, 100, 1200);
        if (!there) {
            ASSERT_TRUE(hands.settle()) << Hands::where();
        }
    }
    ASSERT_TRUE(there) << Hands::where();
    const auto gap = [&] {
        return (goblin->CMovement::GetPos() - state().getLeader()->CMovement::GetPos()).getLength();
    };
    for (int frame = 0; frame < 120; ++frame) {
        game.frame();
        ASSERT_NE(goblin->m_npcBusy, CCharNPC::Chasing) << "frame " << frame;
    }
    const float apart = gap();
    runScript("VQ.SetZedireDisregard('goblin_b', 0)");
    EXPECT_TRUE(game.stepUntil([&] { return goblin->m_npcBusy == CCharNPC::Chasing; }, 120)) << "it gives chase";
    EXPECT_TRUE(game.stepUntil([&] { return gap() < apart / 2; }, 300)) << "and runs at the rider";
}

}  // namespace

/// "SetHoldAir" from a field script: the character's own velocity update stops pulling it down while the flag is set
/// and pulls it down as before once the script clears it. The physical world's step, which keeps every
/// slow body on the ground whatever its vertical velocity, does not read it: the row acts on the velocity alone.
TEST(ScriptRows, HoldingAMemberInTheAirTakesGravityOutOfItsVelocity) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    game.runFrames(60);
    const float pulled = leader->CPhysicsObject::m_velocity.z;
    EXPECT_LT(pulled, -10.0f) << "standing, gravity pulls";

    runScript("VQ.SetHoldAir('char', 1)");
    game.runFrames(60);
    EXPECT_GT(leader->CPhysicsObject::m_velocity.z, -0.5f) << "held, the pull dies away";

    runScript("VQ.SetHoldAir('char', 0)");
    game.runFrames(60);
    EXPECT_NEAR(leader->CPhysicsObject::m_velocity.z, pulled, 0.01f);
}
