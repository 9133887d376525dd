#include "ScriptedPlay.h"
#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/TextNumbers.h"
#include "game/effects/CEffect.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The script library's rows that set a value which another part of the game reads, each set by a Lua chunk run
// through the running game's script host (or by the sample's own scripts) and followed to where it acts: the scene
// camera that the driver draws with, the characters' materials, a monster's walk, the race's mount, the battle's turns.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

/// A level script's jump to the plain, arriving where the road from the city comes in.
bool jumpToThePlain(Hands& hands) {
    CScriptManager::GetInstance()->CallString("VQ.SetNextMap('plain1', 'from_city1') VQ.JumpNextMap()", "test", true);
    return hands.enterLevel("plain1");
}

kelvor::scene::ICameraSceneNode* sceneCamera() {
    const kelvor::scene::CSceneManager* scene = Application::running()->getSceneMgr();
    return scene ? scene->getActiveCamera() : nullptr;
}

/// The far plane of the projection that the driver draws with: the view depth at which a point reaches the far end of
/// the clip volume, solved from the matrix's depth row and its w row.
float drawnFarPlane() {
    const float* m =
        Application::running()->getDriver()->getTransform(kelvor::video::E_TRANSFORMATION_STATE::Projection).pointer();
    return (m[15] - m[14]) / (m[10] - m[11]);
}

/// The "Ambient" colour of a character's first skinned material, which its shader multiplies its colours by.
std::optional<kelvor::video::SColorf> drawnAmbient(const CCharacter& character) {
    std::vector<kelvor::scene::ISceneNode*> pending{character.GetMeshNode()};
    while (!pending.empty()) {
        kelvor::scene::ISceneNode* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        for (kelvor::scene::ISceneNode* child : node->getChildren()) pending.push_back(child);
        if (node->getType() != kelvor::collada::NodeType::SkinnedMesh) continue;
        const auto* meshNode = dynamic_cast<const kelvor::scene::IMeshSceneNode*>(node);
        auto* skin = meshNode ? dynamic_cast<kelvor::collada::CSkinnedMesh*>(meshNode->getMesh().get()) : nullptr;
        if (!skin || skin->getMeshBufferCount() == 0) continue;
        const boost::intrusive_ptr<kelvor::video::CMaterial> material = skin->getMaterial(0);
        if (!material || !material->getMaterialRenderer()) continue;
        kelvor::video::SColorf colour;
        if (material->getParameterCvt(material->getMaterialRenderer()->getParameterID("Ambient"), 0, colour))
            return colour;
    }
    return std::nullopt;
}

void expectAmbient(const CCharacter& character, int r, int g, int b, const std::string& what) {
    const std::optional<kelvor::video::SColorf> colour = drawnAmbient(character);
    ASSERT_TRUE(colour.has_value()) << what;
    EXPECT_NEAR(colour->r, static_cast<float>(r) / 255.0f, 1e-3f) << what;
    EXPECT_NEAR(colour->g, static_cast<float>(g) / 255.0f, 1e-3f) << what;
    EXPECT_NEAR(colour->b, static_cast<float>(b) / 255.0f, 1e-3f) << what;
}

/// "SetBGAmbientColor": the sample's cave script darkens the ambient colour that the party's and the cave's figures
/// are drawn with on arrival; the plain, whose script sets none, draws them white again; a colour that a field script
/// sets lights the next battle's combatants, heroes and monster alike.
TEST(ScriptValues, TheAmbientColourOfALevelScriptLightsTheFiguresAndTheNextBattle) {
    RunningGame game;
    Hands hands(game);
    // Straight in: the cave's skeletons would start a battle once the hero's first words are read.
    ASSERT_TRUE(intoLevel(game, hands, "cave1", 0));
    ASSERT_NE(state().getLeader(), nullptr);
    expectAmbient(*state().getLeader(), 120, 120, 150, "the cave's leader");
    const auto* skeleton = named<CCharNPC>("cave_skeleton");
    ASSERT_NE(skeleton, nullptr);
    expectAmbient(*skeleton, 120, 120, 150, "the cave's skeleton");
    // The hall's skeletons would start a battle once the hero's first words are read; they leave first.
    runScript("VQ.DeleteNPC('cave_skeleton')");
    ASSERT_TRUE(hands.settle());
    game.runFrames(30);
    ASSERT_EQ(state().getState(), GAME_FIELD_SCENE);
    support::keepPicture("ambient-cave", game.picture());

    ASSERT_TRUE(jumpToThePlain(hands));
    expectAmbient(*state().getLeader(), 255, 255, 255, "the plain's leader");
    game.runFrames(90);
    support::keepPicture("ambient-plain", game.picture());

    runScript("VQ.SetBGAmbientColor(200, 90.7, 40)");
    ASSERT_NE(intoBattle(game, hands), nullptr);
    int fighters = 0;
    for (int slot = 0; slot < CCharacterManager::SlotCount; ++slot) {
        const CCharacterLogic* fighter = combatant(slot);
        if (!fighter) continue;
        ++fighters;
        expectAmbient(*fighter, 200, 90, 40, "combatant " + std::to_string(slot));
    }
    EXPECT_GE(fighters, 2) << "a hero and the goblin";
}

/// "SetCamDefaultDist" and "SetCamDefaultOffset" from a field script: after the next level's arrival the scene camera
/// that the driver draws with stands that far behind the followed point, along the follow camera's own direction
/// (the way the player turned it), and the followed point lies that far beside and above the leader's head. The view
/// that is drawn may tilt from that direction to frame the leader feet to head, so the drawn front says nothing of
/// where the eye stands. The camera eases towards a new offset while the leader moves, so the leader walks a few
/// steps first. (Further than about 780 behind the plain's entry, its ground pulls the eye in.)
TEST(ScriptValues, TheFollowCameraTakesTheScriptsDistanceAndOffsetAtTheNextArrival) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    struct Case {
        float distance, beside, above;
    };
    const Case cases[] = {{700, 0, 0}, {550, 0, 0}, {700, 250, 0}, {650, 0, 160}, {750, -200, 120}};
    for (const auto& [distance, beside, above] : cases) {
        const std::string what = std::to_string(distance) + " " + std::to_string(beside) + " " + std::to_string(above);
        runScript("VQ.SetCamDefaultDist(" + std::to_string(distance) + ") VQ.SetCamDefaultOffset(" +
                  std::to_string(beside) + ", " + std::to_string(above) + ")");
        ASSERT_TRUE(jumpToThePlain(hands)) << what;
        const CPlayer* leader = state().getLeader();
        ASSERT_NE(leader, nullptr);
        ASSERT_TRUE(hands.walkTo(leader->CMovement::GetPos() + leader->GetDir() * 400.0f, 60, 600)) << what;
        game.runFrames(60);
        const kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        ASSERT_NE(camera, nullptr);
        const vector3df eye = camera->getAbsolutePosition();
        // From the followed point towards the eye (the level sets it unnormalised); sideways is to its left across
        // the ground.
        const vector3df back = vector3df(state().cameraSet().follow->GetGoalDirection()).normalize();
        const vector3df side = vector3df(-back.y, back.x, 0).normalize();
        const vector3df head = leader->CMovement::GetPos() + vector3df(0, 0, leader->m_radii.z);
        const vector3df expected = head + side * beside + vector3df(0, 0, above) + back * distance;
        EXPECT_NEAR(eye.x, expected.x, 15.0f) << what;
        EXPECT_NEAR(eye.y, expected.y, 15.0f) << what;
        EXPECT_NEAR(eye.z, expected.z, 15.0f) << what;
    }
}

/// "SetCameraFarClip" from a field script: the projection that the driver draws the next frame with ends at that
/// distance, and the level's sky is scaled to sit 5000 inside it; the next level load puts the level's own far plane
/// back. The battle that follows draws to the distance that the script set.
TEST(ScriptValues, TheFarClipSetByAScriptIsTheDrawnFarPlaneUntilTheNextLevel) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    const float levelFar = drawnFarPlane();
    const kelvor::scene::ISceneNode* sky = state().worldMap()->SkyNode();
    for (const float distance : {20000.0f, 9000.0f, 35000.0f}) {
        runScript("VQ.SetCameraFarClip(" + std::to_string(distance) + ")");
        game.frame();
        EXPECT_NEAR(drawnFarPlane(), distance, distance * 1e-4f) << distance;
        if (sky) {
            EXPECT_NEAR(sky->getScale().x * state().worldMap()->SkyRadius(), distance - 5000, 1.0f) << distance;
        }
    }
    // A far plane at or before the near one would draw nothing, the leader least of all: the script is told, and
    // the view keeps its depth.
    for (const char* refused : {"0.5", "30", "-100", "0/0", "1/0", "1e-40"}) {
        EXPECT_EQ(scriptNumber(std::string("far_taken = pcall(VQ.SetCameraFarClip, ") + refused + ") and 1 or 0",
                               "far_taken"),
                  0.0)
            << refused;
        game.frame();
        EXPECT_NEAR(drawnFarPlane(), 35000.0f, 35000.0f * 1e-4f) << refused;
    }
    ASSERT_TRUE(jumpToThePlain(hands));
    game.frame();
    EXPECT_NEAR(drawnFarPlane(), levelFar, levelFar * 1e-4f) << "the level load's own far plane";
    runScript("VQ.SetCameraFarClip(12000)");
    ASSERT_NE(intoBattle(game, hands), nullptr);
    game.runFrames(5);
    EXPECT_NEAR(drawnFarPlane(), 12000.0f, 2.0f) << "the battle draws to the field's far plane";
}

/// A horizontal distance, as the NPCs measure their reaches.
float across(const vector3df& a, const vector3df& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// The plain's goblin held where it stands, at a home of its own there, and the party left alone by it, with the
/// leader near enough for the goblin to be drawn, and so to act; null when it is not there.
CCharNPC* heldGoblin(Hands& hands) {
    auto* goblin = named<CCharNPC>("goblin_b");
    if (!goblin) return nullptr;
    runScript(
        "VQ.SetPlayerDisregard(1) local g = VQ.GetObject('goblin_b') VQ.SetNPCTendency(g, 0) "
        "VQ.SetNpcActivityType('goblin_b', 0) VQ.StopMove('goblin_b')");
    if (!hands.walkTo(goblin->CMovement::GetPos() + vector3df(0, -2000, 0), 100, 1800)) return nullptr;
    const vector3df at = goblin->CMovement::GetPos();
    runScript("VQ.SetPosition('goblin_b', " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
              std::to_string(at.z) + ")");
    return goblin;
}

/// "SetNpcActivityType" and "SetNPCActMaxTime" from a field script: a goblin that stands stays where it is; one that
/// walks its route or wanders moves off, as often as its activity time lets it take a new goal; with an activity time
/// longer than the watch it never takes one and stays.
TEST(ScriptValues, AMonstersActivityTypeAndTimeDecideWhetherAndHowOftenItSetsOff) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CCharNPC* goblin = heldGoblin(hands);
    ASSERT_NE(goblin, nullptr);
    struct Case {
        int type;
        unsigned time;
        bool moves;
    };
    const Case cases[] = {{0, 300, false}, {1, 300, true}, {2, 300, true}, {1, 600000, false}, {2, 600000, false}};
    for (const auto& [type, time, moves] : cases) {
        const std::string what = std::to_string(type) + " " + std::to_string(time);
        runScript("VQ.StopMove('goblin_b') VQ.SetNPCActMaxTime('goblin_b', " + std::to_string(time) +
                  ") VQ.SetNpcActivityType('goblin_b', " + std::to_string(type) + ")");
        game.runFrames(10);
        const vector3df start = goblin->CMovement::GetPos();
        float furthest = 0;
        for (int frame = 0; frame < 600; ++frame) {
            game.frame();
            furthest = std::max(furthest, across(goblin->CMovement::GetPos(), start));
        }
        if (moves) {
            EXPECT_GT(furthest, 100.0f) << what;
        } else {
            EXPECT_LT(furthest, 5.0f) << what;
        }
    }
}

/// "SetNPCActRange" from a field script: a wandering goblin picks its goals within its activity range of home on
/// each axis, and so keeps within the range's square around home, however long it wanders.
TEST(ScriptValues, AWanderingMonsterKeepsToItsActivityRange) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CCharNPC* goblin = heldGoblin(hands);
    ASSERT_NE(goblin, nullptr);
    const vector3df home = goblin->m_home;
    for (const int range : {300, 800}) {
        runScript("VQ.SetNPCActRange('goblin_b', " + std::to_string(range) +
                  ") VQ.SetNPCActMaxTime('goblin_b', 400) VQ.SetNpcActivityType('goblin_b', 2)");
        float furthest = 0;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            game.frame();
            const vector3df at = goblin->CMovement::GetPos();
            furthest = std::max({furthest, std::abs(at.x - home.x), std::abs(at.y - home.y)});
        }
        // A step's overshoot aside, never beyond the square; and in half a minute it goes well out into it.
        EXPECT_LT(furthest, static_cast<float>(range) + 40.0f) << range;
        EXPECT_GT(furthest, static_cast<float>(range) * 0.6f) << range;
        runScript("VQ.SetNpcActivityType('goblin_b', 0) VQ.MoveTo('goblin_b', " + std::to_string(home.x) + ", " +
                  std::to_string(home.y) + ", " + std::to_string(home.z) + ")");
        ASSERT_TRUE(game.stepUntil([&] { return across(goblin->CMovement::GetPos(), home) < 60; }, 900)) << range;
    }
}

/// "SetNPCSightRange" and "SetNPCActRange" from a field script: a goblin that chases gives chase when the leader is
/// within its sight of it and within its activity range of its home, and not otherwise.
TEST(ScriptValues, AMonsterChasesTheLeaderOnlyWithinItsSightAndItsTerritory) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CCharNPC* goblin = heldGoblin(hands);
    ASSERT_NE(goblin, nullptr);
    const vector3df home = goblin->m_home;
    ASSERT_TRUE(hands.walkTo(home + vector3df(900, 0, 0), 40, 1200));
    const float apart = across(state().getLeader()->CMovement::GetPos(), home);
    ASSERT_NEAR(apart, 900.0f, 60.0f);
    struct Case {
        int sight, range;
        bool chases;
    };
    const Case cases[] = {{600, 1200, false}, {1200, 1200, true}, {1200, 700, false}, {2000, 1000, true}};
    for (const auto& [sight, range, chases] : cases) {
        const std::string what = std::to_string(sight) + " " + std::to_string(range);
        runScript("VQ.SetNPCSightRange('goblin_b', " + std::to_string(sight) + ") VQ.SetNPCActRange('goblin_b', " +
                  std::to_string(range) + ") VQ.SetNPCTendency(VQ.GetObject('goblin_b'), 1)");
        const bool chased = game.stepUntil([&] { return goblin->m_npcBusy == CCharNPC::Chasing; }, 120);
        EXPECT_EQ(chased, chases) << what;
        if (chased) {
            EXPECT_TRUE(game.stepUntil([&] {
                return across(goblin->CMovement::GetPos(), state().getLeader()->CMovement::GetPos()) < apart / 2;
            })) << what
                << ": it runs at the leader";
        }
        // Called off and put back home for the next case.
        runScript("VQ.SetNPCTendency(VQ.GetObject('goblin_b'), 0)");
        goblin->m_npcBusy = CCharNPC::Idle;
        runScript("VQ.StopMove('goblin_b') VQ.SetPosition('goblin_b', " + std::to_string(home.x) + ", " +
                  std::to_string(home.y) + ", " + std::to_string(home.z) + ")");
        game.runFrames(5);
    }
}

/// "SetNPCTalkRange" from a field script: the plain's hostler, who gazes at the leader, turns to face a leader within
/// his talk range and keeps his own facing when the leader stands further off.
TEST(ScriptValues, AnNpcTurnsToTheLeaderWithinItsTalkRange) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    auto* hostler = named<CCharNPC>("hostler");
    ASSERT_NE(hostler, nullptr);
    const vector3df rest = hostler->m_restDirection;
    // Off to the hostler's side, where facing the leader and facing his own way differ by a right angle.
    const vector3df aside = vector3df(-rest.y, rest.x, 0).normalize();
    const vector3df place = hostler->CMovement::GetPos() - aside * 600.0f;
    ASSERT_TRUE(hands.walkTo(place, 40, 1500))
        << state().getLeader()->CMovement::GetPos().x << " " << state().getLeader()->CMovement::GetPos().y << " to "
        << place.x << " " << place.y;
    for (const int range : {250, 900, 400, 1500}) {
        runScript("VQ.SetNPCTalkRange('hostler', " + std::to_string(range) + ")");
        game.runFrames(90);
        const vector3df toLeader =
            vector3df(state().getLeader()->CMovement::GetPos() - hostler->CMovement::GetPos()).normalize();
        const vector3df facing = vector3df(hostler->GetDir().x, hostler->GetDir().y, 0).normalize();
        const bool near =
            across(state().getLeader()->CMovement::GetPos(), hostler->CMovement::GetPos()) <= static_cast<float>(range);
        EXPECT_EQ(near, range > 600) << range;
        if (near) {
            EXPECT_GT(facing.dotProduct(vector3df(toLeader.x, toLeader.y, 0).normalize()), 0.95f) << range;
        } else {
            EXPECT_GT(facing.dotProduct(vector3df(rest.x, rest.y, 0).normalize()), 0.95f) << range;
        }
    }
}

/// The battle's first monster.
CCharacterLogic* firstFoe() {
    const CCharacterManager& fighters = *CCharacterManager::GetInstance();
    return combatant(fighters.PlayerNum());
}

/// The next action that a combatant carries out, as it stands when the action ends; the hero it is aimed at is kept
/// standing meanwhile. Empty when none ends within the limit.
GameCommon::SSKILL_USE nextActionOf(RunningGame& game, CCharacterLogic& fighter) {
    fighter.SetLastAction({});
    CCharacterLogic* hero = combatant(0);
    game.stepUntil(
        [&] {
            if (hero) hero->SetHP(static_cast<float>(hero->Info().m_Stat.maxHP));
            return fighter.LastAction().skillId != 0;
        },
        60 * 30);
    return fighter.LastAction();
}

/// BL "SetNextSkill" from a battle script: the goblin uses that skill on those targets every turn instead of asking the
/// AI, until a call with no targets hands it back to the AI. BL "SetNextAIAction", the AI script's answer, is what the
/// goblin does next, or its basic attack when it cannot pay for the skill.
TEST(ScriptValues, TheBattleScriptsChooseWhatTheGoblinDoesNext) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    ASSERT_NE(intoBattle(game, hands), nullptr);
    CCharacterLogic* goblin = firstFoe();
    ASSERT_NE(goblin, nullptr);
    ASSERT_EQ(goblin->Info().m_strName, "goblin");
    const int slot = goblin->Slot();
    const int basic = goblin->GetBasicAttack();
    ASSERT_NE(basic, 36);

    runScript("BL.SetNextSkill(36, " + std::to_string(slot) + ", 1, 0)");
    for (int turn = 0; turn < 2; ++turn) {
        const GameCommon::SSKILL_USE action = nextActionOf(game, *goblin);
        EXPECT_EQ(action.skillId, 36) << "turn " << turn;
        EXPECT_EQ(std::vector<std::int16_t>(action.targets.begin(), action.targets.end()), std::vector<std::int16_t>{0})
            << "turn " << turn;
    }
    runScript("BL.SetNextSkill(0, " + std::to_string(slot) + ", 0)");
    EXPECT_EQ(nextActionOf(game, *goblin).skillId, basic) << "the AI's choice again";

    // The AI script answers for the goblin with the case's skill.
    runScript("savedGetAIAction = GetAIAction");
    const float mp = goblin->Info().m_Stat.mp;
    const struct { int skill, cost; } cases[] = {{36, 0}, {25, 4}, {27, 10}, {0, 0}};
    for (const auto& [skill, cost] : cases) {
        runScript("function GetAIAction(team, index) if team == 1 then BL.SetNextAIAction(" + std::to_string(skill) +
                  ", team, index, 1, 0) else savedGetAIAction(team, index) end end");
        const int expected = skill == 0 || mp < static_cast<float>(cost) ? basic : skill;
        EXPECT_EQ(nextActionOf(game, *goblin).skillId, expected) << skill << " with " << mp << " MP";
    }
    runScript("GetAIAction = savedGetAIAction");
}

/// BL "SetSwitch" and "PushBuffCandidate" from battle scripts are read by later battle scripts only: "GetSwitch"
/// answers what was set (a value other than 1 is off) and -1 for a name never set or cleared; "GetInBuffCandidate"
/// offers the one pushed buff that the hero can give (its rally's), and none once only a buff it has no skill for is
/// left.
TEST(ScriptValues, LaterBattleScriptsReadTheSwitchesAndBuffCandidatesThatEarlierOnesLeft) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    ASSERT_NE(intoBattle(game, hands), nullptr);
    runScript("BL.SetSwitch('gate', 1) BL.SetSwitch('bridge', 0) BL.SetSwitch('door', 2)");
    game.runFrames(5);
    EXPECT_EQ(scriptNumber("answer = BL.GetSwitch('gate')", "answer"), 1.0);
    EXPECT_EQ(scriptNumber("answer = BL.GetSwitch('bridge')", "answer"), 0.0);
    EXPECT_EQ(scriptNumber("answer = BL.GetSwitch('door')", "answer"), 0.0);
    EXPECT_EQ(scriptNumber("answer = BL.GetSwitch('tower')", "answer"), -1.0);
    runScript("BL.ClearSwitch()");
    EXPECT_EQ(scriptNumber("answer = BL.GetSwitch('gate')", "answer"), -1.0);

    // The rally gives buffs 14 and 20; no skill of the hero's gives 47, the venom's.
    const CCharacterLogic* hero = combatant(0);
    ASSERT_NE(hero, nullptr);
    ASSERT_GE(hero->Info().m_Stat.mp, 6.0f) << "the hero can pay for its rally";
    runScript("BL.ClearBuffCandidate() BL.PushBuffCandidate(47) BL.PushBuffCandidate(14)");
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(scriptNumber("answer = BL.GetInBuffCandidate(0, 0, 0, 0)", "answer"), 14.0) << call;
    }
    runScript("BL.ClearBuffCandidate() BL.PushBuffCandidate(47)");
    EXPECT_EQ(scriptNumber("answer = BL.GetInBuffCandidate(0, 0, 0, 0)", "answer"), 0.0);
}

/// "SetCurBattleDir" from a field script: the next battle lines its two sides up along that direction, whichever way
/// the leader walked into the goblin. The leader walks the same way each time, so the goblin's place seen from the
/// hero, in the frame of the script's direction, is the same in every case.
TEST(ScriptValues, TheNextBattleLinesUpAlongTheScriptsDirection) {
    std::optional<std::pair<float, float>> first;
    for (const vector3df direction : {vector3df(1, 0, 0), vector3df(0, -1, 0), vector3df(-1, 1, 0)}) {
        const std::string what = std::to_string(direction.x) + " " + std::to_string(direction.y);
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, "plain1")) << what;
        runScript("VQ.SetCurBattleDir(" + std::to_string(direction.x) + ", " + std::to_string(direction.y) + ")");
        ASSERT_NE(intoBattle(game, hands), nullptr) << what;
        const CCharacterLogic* hero = combatant(0);
        const CCharacterLogic* goblin = firstFoe();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(goblin, nullptr);
        vector3df across = goblin->GetPos() - hero->GetPos();
        across.z = 0;
        across.normalize();
        const vector3df along = vector3df(direction).normalize();
        const vector3df aside(-along.y, along.x, 0);
        const std::pair<float, float> seen{across.dotProduct(along), across.dotProduct(aside)};
        EXPECT_GT(std::abs(seen.first), 0.9f) << what << ": the sides face each other along it";
        if (!first) {
            first = seen;
        } else {
            EXPECT_NEAR(seen.first, first->first, 1e-3f) << what;
            EXPECT_NEAR(seen.second, first->second, 1e-3f) << what;
        }
    }
}

/// "SetCurBattleDir" with a vector that has no direction (NaN, an infinity) lines the battle up as (0, 0) does, along
/// the leader's own direction; one of any finite size, however tiny or huge, lines it up along its direction. In every
/// case the hero and the goblin stand apart, at places that are numbers.
TEST(ScriptValues, ABattleDirectionWithoutADirectionIsTheLeadersAndAnyOtherIsItsOwn) {
    struct Placed {
        vector3df hero, goblin;
    };
    const auto battleAfter = [](const std::string& arguments) -> std::optional<Placed> {
        RunningGame game;
        Hands hands(game);
        if (!intoLevel(game, hands, "plain1")) return std::nullopt;
        runScript("VQ.SetCurBattleDir(" + arguments + ")");
        if (!intoBattle(game, hands) || !combatant(0) || !firstFoe()) return std::nullopt;
        return Placed{combatant(0)->GetPos(), firstFoe()->GetPos()};
    };
    const struct {
        const char* arguments;
        const char* likeThat;
    } cases[] = {
        {"0/0, 0", "0, 0"},       {"0, 0/0", "0, 0"},        {"1, 0/0", "0, 0"},
        {"math.huge, 0", "0, 0"}, {"-math.huge, 1", "0, 0"}, {"math.huge, -math.huge", "0, 0"},
        {"1e-40, 0", "1, 0"},     {"0, -1e-300", "0, -1"},   {"1e300, 1e300", "1, 1"},
    };
    std::map<std::string, Placed> references;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        if (!references.contains(c.likeThat)) {
            const std::optional<Placed> reference = battleAfter(c.likeThat);
            ASSERT_TRUE(reference) << c.likeThat;
            references.emplace(c.likeThat, *reference);
        }
        const Placed& expected = references.at(c.likeThat);
        const std::optional<Placed> placed = battleAfter(c.arguments);
        ASSERT_TRUE(placed);
        for (const vector3df& at : {placed->hero, placed->goblin})
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_GT(placed->hero.getDistanceFrom(placed->goblin), 100.0f) << "the two sides stand apart";
        EXPECT_LT(placed->hero.getDistanceFrom(expected.hero), 1.0f);
        EXPECT_LT(placed->goblin.getDistanceFrom(expected.goblin), 1.0f);
    }
}

/// The race screen's speed bar and steering mark, as its movie placed them.
double raceHudNumber(const char* path) {
    IMenuBase* screen = support::menus().getScreen(MENU_RACE);
    return screen ? std::strtod(screen->GetRoot()->get_variable(path).c_str(), nullptr) : -999.0;
}

/// From the plain into a race whose pace the script has just set, past its tutorial, to the moment the mount runs.
bool intoTheRace(RunningGame& game, Hands& hands, const std::string& pace) {
    if (!intoLevel(game, hands, "plain1")) return false;
    runScript(pace);
    runScript("VQ.StartZedireRace(1, 'plain1')");
    if (!game.stepUntilState(GAME_RACE, 120)) return false;
    if (!hands.readTutorialToItsEnd()) return false;
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    if (!game.stepUntil([&] { return races.race.curState == RACE_RACING; }, 900)) return false;
    return true;
}

/// The race's pace rows ("SetZedireRaceInitialSpeed", "SetZedireRaceLimitSpeed", "SetZedireRaceSpeedUpRate",
/// "SetZedireRaceSpeedDownRate") and the race screen's factor ("UI_Race_SpeedMultiply"), set by a script before the
/// race: the mount runs at the initial speed; each boost adds the step while it is below the limit and stops it at the
/// limit otherwise; each frame then takes the fall-off away while it is above the initial speed and puts it back to it
/// otherwise; the bar shows the whole speed times the factor, never more than the limit's.
TEST(ScriptValues, TheRacesPaceIsTheScriptsFromTheStartThroughEachBoostToTheFallOff) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoTheRace(game, hands,
                            "VQ.SetZedireRaceInitialSpeed(3) VQ.SetZedireRaceLimitSpeed(7) "
                            "VQ.SetZedireRaceSpeedUpRate(1.5) VQ.SetZedireRaceSpeedDownRate(0) "
                            "VQ.UI_Race_SpeedMultiply(6)"));
    const CPlayer* rider = state().getLeader();
    ASSERT_NE(rider, nullptr);
    game.runFrames(3);
    EXPECT_FLOAT_EQ(rider->GetSpeed(), 3.0f) << "the initial speed";
    EXPECT_EQ(raceHudNumber("speed.bar.fill._xscale"), 18.0);

    // 3 + 1.5 + 1.5 = 6 is below 7, so the next boost still adds; from 7.5 the one after stops it at 7.
    const float afterBoost[] = {4.5f, 6.0f, 7.5f, 7.0f, 7.0f};
    const double shown[] = {24, 36, 42, 42, 42};
    for (std::size_t boost = 0; boost < std::size(afterBoost); ++boost) {
        ASSERT_TRUE(game.tapCharacter(MENU_RACE, "btn_boost")) << boost;
        game.frame();
        EXPECT_FLOAT_EQ(rider->GetSpeed(), afterBoost[boost]) << boost;
        EXPECT_EQ(raceHudNumber("speed.bar.fill._xscale"), shown[boost]) << boost;
    }

    // Like the boost past the limit, the last fall-off step may take the speed below the initial one for a frame.
    runScript("VQ.SetZedireRaceSpeedDownRate(1.25)");
    const float fallOff[] = {5.75f, 4.5f, 3.25f, 2.0f, 3.0f, 3.0f};
    for (const float speed : fallOff) {
        game.frame();
        EXPECT_FLOAT_EQ(rider->GetSpeed(), speed);
    }
}

/// "UI_Race_HandlingSense": the race screen's steering mark moves off its centre by the phone's tilt times the factor
/// that the script set, and stops at the bar's ends.
TEST(ScriptValues, TheRaceScreensSteeringMarkMovesByTheTiltTimesTheScriptsFactor) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoTheRace(game, hands, "VQ.UI_Race_HandlingSense(40)"));
    const auto markFor = [](double value) { return (value - 1) * 188 / 99; };
    for (const float sense : {40.0f, 10.0f, 200.0f}) {
        runScript("VQ.UI_Race_HandlingSense(" + std::to_string(sense) + ")");
        for (const float tilt : {0.5f, -0.25f}) {
            game.tilt(tilt);
            game.runFrames(2);
            const float taken = state().race().tilt;
            ASSERT_NE(taken, 0.0f);
            const double value = std::clamp(std::trunc(taken * sense + 50.0), 1.0, 100.0);
            EXPECT_NEAR(raceHudNumber("handle.mark._x"), markFor(value), 1e-3) << sense << " " << tilt;
        }
    }
    game.tilt(0);
}

/// "SetZedireCamera" from a script before the race: while the race's tutorial holds it at the start, the scene camera
/// stands the script's distance along the rider's facing and its height above the rider, and looks at the point the
/// script's target offset names.
TEST(ScriptValues, TheRaceCameraStandsWhereTheScriptPutsItBehindTheRider) {
    struct Case {
        float along, height;
        vector3df target;
    };
    const Case cases[] = {{-480, 850, {0, 0, 210}}, {-900, 300, {0, 0, 50}}, {-300, 600, {40, 0, 120}}};
    for (const auto& [along, height, target] : cases) {
        const std::string what = std::to_string(along) + " " + std::to_string(height);
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, "plain1")) << what;
        runScript("VQ.SetZedireCamera(" + std::to_string(along) + ", 0, " + std::to_string(height) + ", " +
                  std::to_string(target.x) + ", " + std::to_string(target.y) + ", " + std::to_string(target.z) + ")");
        runScript("VQ.StartZedireRace(1, 'plain1')");
        ASSERT_TRUE(game.stepUntilState(GAME_RACE, 120)) << what;
        game.runFrames(10);
        const CPlayer* rider = state().getLeader();
        const kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        ASSERT_NE(rider, nullptr);
        ASSERT_NE(camera, nullptr);
        const vector3df facing = vector3df(rider->GetDir().x, rider->GetDir().y, 0).normalize();
        const vector3df expected = rider->GetPos() + facing * along + vector3df(0, 0, height);
        const vector3df eye = camera->getAbsolutePosition();
        EXPECT_NEAR(eye.x, expected.x, 5.0f) << what;
        EXPECT_NEAR(eye.y, expected.y, 5.0f) << what;
        EXPECT_NEAR(eye.z, expected.z, 5.0f) << what;
        const vector3df looks = (camera->getTarget() - eye).normalize();
        const vector3df towards = (rider->GetPos() + target - eye).normalize();
        EXPECT_GT(looks.dotProduct(towards), 0.999f) << what;
    }
}

/// "SetResourceBound" and "SetCharLOD" from a field script change how the next level builds a kind of character: the
/// goblins' shadows are drawn at the bound's per cent (the sample's own row makes the leader's 120), and a goblin far
/// from the camera is drawn by the far model that the script named, its own model hidden, until the camera comes near.
TEST(ScriptValues, TheDictionarysBoundAndFarModelShapeTheNextLevelsGoblins) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    ASSERT_TRUE(state().display().shadows) << "the shadows are drawn on this device";
    runScript(
        "VQ.SetResourceBound('goblin', 250, 0) VQ.SetCharLOD('goblin', 1, 'data/3d/object/switch.zozi', '') "
        "VQ.SetPlayerDisregard(1)");
    ASSERT_TRUE(jumpToThePlain(hands));
    game.runFrames(5);
    const CPlayer* leader = state().getLeader();
    ASSERT_NE(leader->GetShadow(), nullptr);
    EXPECT_FLOAT_EQ(leader->GetShadow()->GetMeshNode()->getScale().x, 1.2f);

    auto* goblin = named<CCharNPC>("goblin_a");
    ASSERT_NE(goblin, nullptr);
    ASSERT_NE(goblin->GetShadow(), nullptr);
    EXPECT_FLOAT_EQ(goblin->GetShadow()->GetMeshNode()->getScale().x, 2.5f);

    const auto fromTheEye = [&] {
        return (goblin->CMovement::GetPos() - sceneCamera()->getAbsolutePosition()).getLength();
    };
    ASSERT_GT(fromTheEye(), state().display().clipDistance);
    kelvor::scene::ISceneNode* own = goblin->IAnimatedObject::GetMeshNode();
    const CCinematicAnimatedWithBlenderObject* far = goblin->GetCurrentLOD();
    ASSERT_NE(far, nullptr);
    ASSERT_NE(far, goblin) << "far off, the far model draws it";
    ASSERT_NE(far->GetMeshNode(), nullptr);
    EXPECT_TRUE(far->GetMeshNode()->isVisible());
    EXPECT_FALSE(own->isVisible());

    runScript("VQ.SetNPCTendency(VQ.GetObject('goblin_a'), 0) VQ.SetNpcActivityType('goblin_a', 0)");
    ASSERT_TRUE(hands.walkTo(goblin->CMovement::GetPos() + vector3df(0, -900, 0), 100, 1800));
    game.runFrames(5);
    ASSERT_LT(fromTheEye(), state().display().clipDistance);
    EXPECT_TRUE(own->isVisible()) << "near, its own model";
    EXPECT_FALSE(far->GetMeshNode()->isVisible());
}

/// BL "SetCameraAngle" from the battle's camera script, run as the battle loads: once the battle plays, the scene
/// camera looks down on the stage from that many degrees above it (the framing of the combatants brings it a few
/// degrees lower at most), and a larger turn takes it round the stage by the difference.
TEST(ScriptValues, TheBattleCameraLooksDownOnTheStageAtTheScriptsAngle) {
    struct Case {
        int pitch, yaw;
    };
    const Case cases[] = {{15, 25}, {35, 25}, {55, 25}, {35, 85}};
    std::vector<float> headings;
    for (const auto& [pitch, yaw] : cases) {
        const std::string what = std::to_string(pitch) + " " + std::to_string(yaw);
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, "plain1")) << what;
        runScript("function CameraAngleInitialize() BL.SetCameraMargin(100, 260, 50, 120) BL.SetCameraAngle(" +
                  std::to_string(pitch) + ", " + std::to_string(yaw) + ") end");
        CBattleManager* battle = intoBattle(game, hands);
        ASSERT_NE(battle, nullptr) << what;
        game.runFrames(60);
        const kelvor::scene::ICameraSceneNode* camera = sceneCamera();
        ASSERT_NE(camera, nullptr);
        const vector3df fromStage = camera->getAbsolutePosition() - battle->StagePosition();
        constexpr float kDegrees = 180.0f / 3.14159265f;
        const float elevation = std::atan2(fromStage.z, std::hypot(fromStage.x, fromStage.y)) * kDegrees;
        EXPECT_LE(elevation, static_cast<float>(pitch) + 1.0f) << what;
        EXPECT_GE(elevation, static_cast<float>(pitch) - 4.0f) << what;
        headings.push_back(std::atan2(fromStage.y, fromStage.x) * kDegrees);
    }
    float turned = std::abs(headings[3] - headings[1]);
    if (turned > 180) turned = 360 - turned;
    EXPECT_NEAR(turned, 60.0f, 4.0f) << "from a turn of 25 to one of 85";
}

/// "SetLimitBreakForce" from the limit-break tutorial's script fills the controlled hero's gauge, and the battle
/// screen's line for the hero shows the full gauge that he holds, whatever figure the script gives (a line reading 40 %
/// over a full gauge would offer a limit break that it says is not there); the Dawn Edge that the hero then strikes
/// spends the full gauge, and the line shows it empty again.
TEST(ScriptValues, TheTutorialsForcedLimitBreakFillsTheGaugeThatTheHeroesStrikeSpends) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    ASSERT_NE(intoBattle(game, hands), nullptr);
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    CCharacterLogic* hero = combatant(fighters.ControlIndex());
    CCharacterLogic* goblin = firstFoe();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(goblin, nullptr);
    IMenuBase* screen = support::menus().getScreen(MENU_BATTLE);
    ASSERT_NE(screen, nullptr);
    const std::string line = "hero" + std::to_string(hero->Slot()) + ".text";
    const auto shown = [&] { return std::string(screen->GetRoot()->get_variable(line.c_str()).c_str()); };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(shown(), " 0%")) << shown();

    for (const int value : {40, 100}) {
        runScript("TT.SetLimitBreakForce(" + std::to_string(value) + ")");
        game.runFrames(2);
        EXPECT_TRUE(endsWith(shown(), " 100%")) << "after " << value << ": " << shown();
    }

    ASSERT_TRUE(hands.heroIdle(*hero));
    ASSERT_TRUE(hands.pickNamed("cmd1", "Dawn Edge"));
    const auto [x, y] = goblin->ScreenPoint(goblin->GetPos() + vector3df(0, 0, 60));
    hero->SetLastAction({});
    game.tap(x, y);
    ASSERT_TRUE(game.stepUntil([&] { return hero->LastAction().skillId != 0; }, 60 * 20));
    EXPECT_EQ(hero->LastAction().skillId, 150);
    EXPECT_TRUE(endsWith(shown(), " 0%")) << "the gauge is spent: " << shown();
}

/// Taps a screen's button once it shows, and lets it answer; false when it never shows.
bool tapWhenShown(RunningGame& game, int screen, const char* path) {
    for (int frame = 0; frame < 120; ++frame) {
        IMenuBase* menu = support::menus().getScreen(screen);
        const qbswf::character* button = menu ? menu->Find(path) : nullptr;
        if (support::menus().isEnabled(screen) && button && button->get_visible() && game.tapCharacter(screen, path)) {
            game.runFrames(8);
            return true;
        }
        game.frame();
    }
    return false;
}

/// "SetMapState" from a field script: the world map, opened from the in-game menu, offers the places whose state the
/// script made 1 or more and leaves out those it made 0 or never set; the place where the party stands is marked.
TEST(ScriptValues, TheWorldMapOffersThePlacesWhoseStateAScriptSet) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    CTutorialManager::GetInstance()->SetAllDone();
    game.runFrames(30);
    runScript(
        "VQ.SetMapState('skydock', 1) VQ.SetMapState('dry_area', 2) VQ.SetMapState('cave', 5) "
        "VQ.SetMapState('plain', 1) VQ.SetMapState('plain', 0)");
    ASSERT_TRUE(tapWhenShown(game, MENU_GET_ITEM, "btn_pause"));
    ASSERT_TRUE(tapWhenShown(game, MENU_IN_GAME_MENU, "btn_map"));
    ASSERT_TRUE(tapWhenShown(game, MENU_MINI_MAP, "btn_world"));
    IMenuBase* map = support::menus().getScreen(MENU_WORLD_MAP);
    ASSERT_NE(map, nullptr);
    const struct {
        const char* place;
        bool offered;
    } cases[] = {{"place2", true},  {"place5", true},   {"place10", true},
                 {"place4", false}, {"place12", false}, {"place0", true}};
    for (const auto& [place, offered] : cases) {
        const qbswf::character* button = map->Find(place);
        ASSERT_NE(button, nullptr) << place;
        EXPECT_EQ(button->get_visible(), offered) << place;
    }
    const std::string here = map->GetRoot()->get_variable("place0.caption").c_str();
    EXPECT_EQ(here.rfind("* ", 0), 0u) << "the town, where the party stands: " << here;
}

/// A number that names a text (a line, a speaker, a title, a chapter) is whole, or the script is told at its line: cut
/// toward zero, a fraction would name the table's first text, "New Game". A chapter after the story's last has no
/// texts to show. Whole, each row shows its text; the chapters of the sample's story have theirs.
TEST(ScriptValues, ATextOrAChapterIsNamedByAWholeNumber) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    for (const char* call :
         {"VQ.GetStr(0.5)", "VQ.GetStr(0/0)", "VQ.ShowMapTitle(-0.5)", "VQ.ShowPopUpDialog_voice(0.5, 2194)",
          "VQ.SetDialog_voice(5014, 1e-40)", "VQ.SetCallBackPopup(0.5, 1)", "VQ.ShowChapterMove(0.5)",
          "VQ.ShowChapterMove(7)", "VQ.SetNormalTalkList(1, 5014, 0.5, 0, 0)"}) {
        EXPECT_EQ(scriptNumber(std::string("text_taken = pcall(function() ") + call + " end) and 1 or 0", "text_taken"),
                  0.0)
            << call;
    }
    runScript("text_read = VQ.GetStr(" + std::to_string(text_ids::kNoRidingHere) + ")");
    lua_State* L = CScriptManager::GetInstance()->luaState();
    lua_getglobal(L, "text_read");
    EXPECT_STREQ(lua_tostring(L, -1), "Riding is impossible here.");
    lua_pop(L, 1);
    game.runFrames(2);
    for (const auto& [chapter, title] :
         {std::pair{0, "Prologue"}, std::pair{1, "The Harbour"}, std::pair{2, "The Plain"}, std::pair{6, "The End"}}) {
        runScript("VQ.ShowChapterMove(" + std::to_string(chapter) + ")");
        game.runFrames(3);
        IMenuBase* result = support::menus().getScreen(MENU_CHAPTER_RESULT);
        ASSERT_NE(result, nullptr) << chapter;
        EXPECT_EQ(std::string(result->GetRoot()->get_variable("line1.text").c_str()), title) << chapter;
        ASSERT_TRUE(hands.tap(MENU_CHAPTER_RESULT, "done")) << chapter;
        game.runFrames(3);
    }
}

/// "SetRideImpossibleMap" from a field script: a mounted leader who comes to the plain from ground of a group that the
/// script forbids there is told on arrival that riding is impossible here; from ground of any other group nothing is
/// said. The plain is a level where the mount may be ridden in: where the script forbids it the leader arrives on
/// foot, elsewhere still riding.
TEST(ScriptValues, AMountedLeaderIsToldOnArrivalWhereTheScriptForbidsRiding) {
    struct Case {
        int offset;
        bool told;
    };
    for (const auto& [offset, told] : {Case{0, true}, Case{1, false}}) {
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, "plain1"));
        runScript("VQ.VuvodudRide('char')");
        game.runFrames(10);
        ASSERT_TRUE(state().getLeader()->IsMounted());
        const int group = state().getLeader()->m_groundTag;
        runScript("VQ.SetRideImpossibleMap('plain1', " + std::to_string(group + offset) + ", " +
                  std::to_string(group + offset + 7) + ")");
        // The notice comes as the level stands, over the loading screen, and holds the touch: the player reads it
        // before he goes on.
        CScriptManager::GetInstance()->CallString("VQ.SetNextMap('plain1', 'from_city1') VQ.JumpNextMap()", "test",
                                                  true);
        ASSERT_TRUE(
            game.stepUntil([] { return state().level().name == "plain1" && state().loading().step == 10; }, 900));
        game.runFrames(5);
        IMenuBase* hud = support::menus().getScreen(MENU_GET_ITEM);
        ASSERT_NE(hud, nullptr);
        const qbswf::character* popup = hud->Find("single");
        ASSERT_NE(popup, nullptr);
        const std::string what =
            "ground group " + std::to_string(group) + ", forbidden " + std::to_string(group + offset);
        EXPECT_EQ(popup->get_visible(), told) << what;
        if (told) {
            EXPECT_EQ(std::string(hud->GetRoot()->get_variable("single.text").c_str()),
                      CTextManager::GetInstance()->GetStr(text_ids::kNoRidingHere))
                << what;
        }
        if (told) {
            ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "single.btn_ok"));
        }
        game.runFrames(8);
        ASSERT_TRUE(hands.enterLevel("plain1")) << what;
        EXPECT_EQ(state().getLeader()->IsMounted(), !told) << what;
    }
}

}  // namespace
