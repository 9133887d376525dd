#include "GroundWalk.h"
#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/FieldCamera.h"
#include "game/items/CInventory.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/SViewFrustum.h"
#include "support/Hands.h"
#include "support/PlayRuleSight.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The cameras in the sample's levels, as the player sees through them. The field camera keeps the way the player
// turned it, and a wall brings it in along its line; the battle camera stands back from the fight and to its side, as
// far as it needs to frame every combatant, and in a level's room it must still stand inside the room, or the player
// sees the inside of a wall in place of the fight.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

/// Into a level with every tutorial read and the leader minding no one, so that no battle starts, settled there.
::testing::AssertionResult intoLevelUnseen(RunningGame& game, Hands& hands, const char* level) {
    if (!intoLevel(game, hands, level, 0)) return ::testing::AssertionFailure() << "into " << level;
    CTutorialManager::GetInstance()->SetAllDone();
    runScript("VQ.SetPlayerDisregard(1)");
    if (!hands.settle()) return ::testing::AssertionFailure() << "settled in " << level;
    return ::testing::AssertionSuccess();
}

/// How far from a wall the eye keeps: where the framing puts it differs by about this much from one fight to the next
/// (the combatants stand a little apart each time), so an eye this near a wall in one fight is inside it in another.
constexpr float kClearance = 150;
constexpr std::uint32_t kPotion = 21001;

/// The eye stands on the fight's side of every wall, clear of it: nothing of the level lies between the combatant's
/// chest and a point that far beyond the eye.
bool wallBetween(const CCharacterLogic& combatant, const vector3df& eye) {
    const vector3df chest = combatant.GetPos() + vector3df(0, 0, 100);
    vector3df direction = eye - chest;
    const float length = direction.getLength();
    if (length <= 0) return false;
    direction /= length;
    vector3df hit;
    return state().physics()->GetRayCollisionResult(chest, direction, hit, length + kClearance) != 0;
}

/// The ways the party may face as the boss's battle begins, and so the sides of the fight that the camera stands on.
const struct {
    const char* name;
    vector3df facing;
} kFacings[] = {{"north", {0, 1, 0}}, {"west", {-1, 0, 0}}, {"east", {1, 0, 0}}, {"south", {0, -1, 0}}};

TEST(BattleCameraInTheLevel, TheCaveBossBattlesCameraStaysInsideTheChamberWhicheverWayThePartyFaces) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevelUnseen(game, hands, "cave1")) << Hands::where() << " in state " << state().getState();
    runScript("VQ.AddPartyMember('dudod', 'dudod', 2)");
    for (const auto& facing : kFacings) {
        // The party by the boss, as his words end; the battle takes the leader's facing for its own.
        CPlayer& leader = *state().party()->GetLeader();
        leader.SetPos({0, 6550, 10});
        leader.CMovement::m_facing = facing.facing;
        game.runFrames(2);
        runScript("VQ.DoBattle_Base('cave_boss', 'ogre', 'skeleton', '-')");
        ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120)) << facing.name << ": " << Hands::where();
        CBattleManager* battle = state().battle();
        ASSERT_NE(battle, nullptr);
        ASSERT_TRUE(game.stepUntil([&] { return battle->GetGameState() == GS_PLAY; }, 900)) << facing.name;

        // Both sides fight on their own: blows, turns and the camera's new angles come as in a player's battle.
        int frames = 0, walled = 0, firstWalled = -1;
        vector3df last;
        for (; frames < 60 * 8 && battle->GetGameState() == GS_PLAY; ++frames) {
            battle::ForTeam(TEAM_PLAYER, [](CCharacterLogic& hero) { hero.SetAIType(AI_AUTO); });
            game.frame();
            const CCustomCamera* camera = battle->CurrentCamera();
            ASSERT_NE(camera, nullptr);
            bool hidden = false;
            battle::ForTeam(TEAM_PLAYER, [&](const CCharacterLogic& hero) {
                hidden = hidden || (hero.IsLiving() && wallBetween(hero, camera->GetPos()));
            });
            if (hidden && walled++ == 0) firstWalled = frames;
            if (hidden) last = camera->GetPos();
        }
        std::printf("facing %s: %d frames of the boss's battle, %d with a wall between the camera and a hero\n",
                    facing.name, frames, walled);
        EXPECT_GT(frames, 300) << facing.name << ": the fight lasted long enough for the camera to move";
        EXPECT_EQ(walled, 0) << facing.name << ": from frame " << firstWalled
                             << " the camera stood behind a wall, last at " << last.x << ", " << last.y << ", "
                             << last.z;
        battle->UnInit();
        state().Set_Child_State(GAME_FIELD_SCENE);
        game.runFrames(30);
    }
}

/// The leader walks in town towards the camera, on into the west wall behind it, then along that wall both ways: the
/// view keeps facing the way the player left it on every frame. The wall brings the eye in along its line and, near
/// him, over it, never more steeply down than its bound; right over him he is not drawn. The view once turned to keep
/// him in its middle as he walked and swung straight down onto his head at the wall. The rules that every play keeps
/// look at every frame of the walk.
TEST(FieldCameraInTheLevel, TheLeaderWalkingTowardsTheCameraAndAlongAWallNeitherTurnsNorTipsTheView) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "city1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.settle()) << Hands::where();
    CPlayer& leader = *state().party()->GetLeader();
    CBoundCamera& follow = *state().cameraSet().follow;
    // He faces the square; the camera behind him, a little above, looks at his back from the wall's side.
    const float z = leader.CMovement::m_position.z;
    leader.SetPos({-2000, 0, z});
    leader.CMovement::m_facing = {1, 0, 0};
    const vector3df direction = vector3df(-1, 0, 0.3f).normalize();
    follow.SetViewDirection_Immediate(direction);
    game.runFrames(60);

    const auto facingWay = [&] {
        const vector3df front = follow.GetFrontVec();
        const vector3df across = vector3df(front.x, front.y, 0).normalize();
        return across.dotProduct(vector3df(1, 0, 0));
    };
    const auto lookingDown = [&] { return std::asin(-follow.GetFrontVec().z) * 180 / std::numbers::pi_v<float>; };
    float leastFacing = 1, steepest = -90, nearest = 1e9f;
    int overHimDrawn = 0;
    const auto watch = [&] {
        leastFacing = std::min(leastFacing, facingWay());
        steepest = std::max(steepest, lookingDown());
        vector3df apart = follow.GetPos() - leader.CMovement::m_position;
        apart.z = 0;
        nearest = std::min(nearest, apart.getLength());
        if (apart.getLength() < 50 && leader.GetMeshNode() && leader.GetMeshNode()->isVisible()) ++overHimDrawn;
        return false;
    };
    // Towards the camera, across the open square, and two seconds on into the wall that stops him at its face.
    hands.steer([&] { return vector3df(-3000, 0, z); }, watch, 240);
    const float atTheWall = leader.CMovement::m_position.x;
    // Along the wall, one way and the other.
    hands.steer([&] { return vector3df(atTheWall - 20, 800, z); }, watch, 120);
    hands.steer([&] { return vector3df(atTheWall - 20, -800, z); }, watch, 240);
    std::printf(
        "at the wall x %.0f; the eye came within %.0f of him across; the view looked down %.0f degrees at "
        "most and faced east within %.2f degrees\n",
        atTheWall, nearest, steepest, std::acos(std::min(leastFacing, 1.0f)) * 180 / std::numbers::pi_v<float>);
    EXPECT_LT(atTheWall, -2250) << "he walked up to the wall";
    EXPECT_LT(nearest, 240) << "the wall brought the eye in";
    EXPECT_GT(leastFacing, std::cos(0.5f * std::numbers::pi_v<float> / 180)) << "the view turned";
    EXPECT_LE(steepest, 60.05f) << "the view tipped down past its bound";
    EXPECT_EQ(overHimDrawn, 0) << "the leader was drawn with the eye right over him";
    EXPECT_LT((follow.GetGoalDirection() - direction).getLength(), 1e-4f) << "only a drag turns the camera";
}

/// The size of the play by hand's window.
RunningGame::Settings playByHandsWindow() {
    RunningGame::Settings settings;
    settings.width = 854;
    settings.height = 480;
    return settings;
}

/// A finger laid on the view at (x, y) and dragged across the screen by `drag` pixels, a sixth of it a frame as a
/// finger moves, then lifted; `watch` looks at each frame of the drag.
void dragView(
    RunningGame& game, int x, int y, int drag, const std::function<void()>& watch = [] {}) {
    constexpr int kMoveFrames = 6;
    game.press(x, y);
    for (int frame = 1; frame <= kMoveFrames; ++frame) {
        game.move(x + drag * frame / kMoveFrames, y);
        game.frame();
        watch();
    }
    game.release(x + drag, y);
}

/// A short push of the stick turns the leader to face where it points, as when he steps up to the cave's lever; the
/// camera stays as the player left it, whichever way he turns. A push once swung the view half-way round, so that
/// reaching a lever one step away took minutes.
TEST(FieldCameraInTheLevel, AShortPushOfTheStickTurnsTheLeaderNotTheCamera) {
    RunningGame game;
    Hands hands(game);
    // Before the hall's monsters see him.
    ASSERT_TRUE(intoLevelUnseen(game, hands, "cave1")) << Hands::where();
    CPlayer& leader = *state().party()->GetLeader();
    CBoundCamera& follow = *state().cameraSet().follow;
    const vector3df lever = Hands::positionOf("gate_switch");
    const float z = leader.CMovement::m_position.z;
    leader.SetPos({lever.x, lever.y - 300, z});
    game.runFrames(60);
    for (const vector3df& way : {vector3df(0, 1, 0), vector3df(1, 0, 0), vector3df(0, -1, 0), vector3df(-1, 0, 0)}) {
        const vector3df before = follow.GetGoalDirection();
        const vector3df at = leader.CMovement::GetPos();
        hands.face(at + way * 100);
        game.runFrames(30);
        EXPECT_LT((follow.GetGoalDirection() - before).getLength(), 1e-3f)
            << "facing (" << way.x << ", " << way.y << ") turned the camera from (" << before.x << ", " << before.y
            << ", " << before.z << ")";
        vector3df facing = leader.CMovement::GetDir();
        facing.z = 0;
        EXPECT_GT(facing.normalize().dotProduct(way), 0.9f) << "the leader faces (" << way.x << ", " << way.y << ")";
    }
}

/// The play by hand's short pushes, left and right by turns as when the cave's lever or the town's save point stands
/// a step to the leader's side: through every push the view faces the way the player left it, the stick's left and
/// right stay the view's, the eye stays behind the leader, and the thing beside him changes sides on the screen only
/// where he has walked past it. A play once seemed to swing the view after each push; it was the leader running past
/// the thing, a push of a third of a second carrying him farther than the step that he had to go.
TEST(FieldCameraInTheLevel, ShortPushesBesideAThingKeepTheViewTheStickAndTheEyeWhereThePlayerLeftThem) {
    // At the play by hand's size, and at a tall phone's 20:9, where a play by hand saw the view swing half round
    // after short pushes.
    const struct {
        const char* level;
        const char* thing;
        int width, height;
    } kPlaces[] = {{"cave1", "gate_switch", 854, 480},
                   {"city1", "save_city1", 854, 480},
                   {"cave1", "gate_switch", 1200, 540},
                   {"city1", "save_city1", 1200, 540}};
    // The stick's pushes of the play: from the middle, 10 pixels a frame for five frames, held to 0.3 s in all.
    constexpr int kReachFrames = 5, kPushFrames = 18, kRestFrames = 30, kStepPixels = 10;
    constexpr float kBeside = 280, kNearlyParallel = 0.99996f;  // half a degree
    for (const auto& place : kPlaces) {
        SCOPED_TRACE(std::string(place.level) + " at " + std::to_string(place.width) + "x" +
                     std::to_string(place.height));
        RunningGame::Settings settings = playByHandsWindow();
        settings.width = place.width;
        settings.height = place.height;
        RunningGame game(settings);
        Hands hands(game);
        ASSERT_TRUE(intoLevelUnseen(game, hands, place.level)) << Hands::where();
        CPlayer& leader = *state().party()->GetLeader();
        const vector3df thing = Hands::positionOf(place.thing);
        ASSERT_NE(thing, vector3df()) << place.thing;
        const auto across = [](vector3df v) {
            v.z = 0;
            return v.normalize();
        };
        const auto shownFront = [&] {
            const kelvor::scene::ICameraSceneNode* node = support::rules::sceneCamera();
            return across(node->getTarget() - node->getAbsolutePosition());
        };
        game.runFrames(30);
        const vector3df right = across(state().cameras().current->GetRightVec());
        leader.SetPos({thing.x + right.x * kBeside, thing.y + right.y * kBeside, leader.CMovement::m_position.z});
        game.runFrames(90);
        const vector3df front = shownFront(), stickRight = across(state().cameras().current->GetRightVec());
        EXPECT_GT(front.crossProduct(vector3df(0, 0, 1)).dotProduct(stickRight), kNearlyParallel)
            << "the stick's right is the right of the view that is shown";

        const int cx = static_cast<int>(settings.width * 0.14791666), cy = static_cast<int>(settings.height * 0.775);
        int turned = 0, stickTurned = 0, eyeInFront = 0, wrongSide = 0, wrongWay = 0;
        const auto watch = [&] {
            const kelvor::scene::ICameraSceneNode* node = support::rules::sceneCamera();
            const vector3df eye = node->getAbsolutePosition(), at = leader.CMovement::m_position;
            if (shownFront().dotProduct(front) < kNearlyParallel) ++turned;
            if (across(state().cameras().current->GetRightVec()).dotProduct(stickRight) < kNearlyParallel)
                ++stickTurned;
            if ((at - eye).dotProduct(front) <= 0) ++eyeInFront;
            // Where the thing stands well to one side of him, it is drawn on that side of him.
            const float apart = (thing - at).dotProduct(right);
            const auto screenSide = [&](const vector3df& p) {
                return (p - eye).dotProduct(right) / std::max((p - eye).dotProduct(front), 1.0f);
            };
            if (std::fabs(apart) > 100 && (screenSide(thing) - screenSide(at)) * apart < 0) ++wrongSide;
        };
        std::string carried;
        for (const int way : {-1, 1, -1, 1}) {
            const vector3df from = leader.CMovement::m_position;
            game.press(cx, cy);
            game.frame();
            watch();
            for (int frame = 1; frame < kPushFrames; ++frame) {
                game.move(cx + way * kStepPixels * std::min(frame, kReachFrames), cy);
                game.frame();
                watch();
            }
            game.release(cx + way * kStepPixels * kReachFrames, cy);
            for (int frame = 0; frame < kRestFrames; ++frame) {
                game.frame();
                watch();
            }
            // He went the way that the stick was pushed in the view's terms: across it, hardly along it, unless the
            // thing itself stopped him.
            const vector3df moved = leader.CMovement::m_position - from;
            const float side = moved.dotProduct(right) * static_cast<float>(way), ahead = moved.dotProduct(front);
            if (side <= 0 || std::fabs(ahead) > side) ++wrongWay;
            carried += " " + std::to_string(int(std::lround(side)));
        }
        std::printf("%s: each push of 0.3 s carried him%s across the view\n", place.level, carried.c_str());
        EXPECT_EQ(turned, 0) << "frames where the view turned across the ground";
        EXPECT_EQ(stickTurned, 0) << "frames where the stick's right was another way";
        EXPECT_EQ(eyeInFront, 0) << "frames where the eye stood level with him or ahead of him";
        EXPECT_EQ(wrongSide, 0) << "frames where " << place.thing << " was drawn on the other side of him";
        EXPECT_EQ(wrongWay, 0) << "pushes that did not take him the way the stick was pushed";
    }
}

/// The play by hand's drags in the town's north-east corner, by the way to the plain: from the well to the north wall,
/// east along it into the corner, then the view dragged round to the right, back to the left twice, and on round in
/// smaller drags. Every rule of the field holds on every frame: the leader in view wherever the eye does not stand over
/// his head, and the eye never in his head. The eye once came in along its line into his head, where the field leaves
/// him undrawn, and the screen showed the corner's wall, or the town, with no leader, until the view was turned away;
/// now, where the corner leaves it no room behind him, it rises over him and looks down past him.
TEST(FieldCameraInTheLevel, DraggedRoundInTheTownsNorthEastCornerTheEyeNeverStandsInTheLeader) {
    RunningGame game(playByHandsWindow());
    Hands hands(game);
    ASSERT_TRUE(intoLevelUnseen(game, hands, "city1")) << Hands::where();
    ASSERT_TRUE(hands.walkTo({1500, 2300, 0}, 80)) << Hands::where();
    ASSERT_TRUE(hands.walkTo({2400, 2400, 0}, 150)) << Hands::where();
    game.runFrames(60);
    const CPlayer& leader = *state().party()->GetLeader();
    const vector3df corner = leader.CMovement::m_position;
    // The drags of the play, in pixels across the screen.
    constexpr int kDrags[] = {250, -120, -300, -300, 100, 100, 100, 100, 100, 100, 100, 100};
    constexpr int kRestFrames = 90;
    int undrawn = 0;
    for (const int drag : kDrags) {
        dragView(game, drag > 0 ? 300 : 600, 250, drag);
        for (int frame = 0; frame < kRestFrames; ++frame) {
            game.frame();
            const kelvor::scene::ISceneNode* body = leader.GetMeshNode();
            if (body && !body->isVisible()) ++undrawn;
        }
    }
    EXPECT_LT((leader.CMovement::m_position - corner).getLength(), 20) << "the drags moved the leader";
    std::printf("in the corner at (%.0f, %.0f): %d frames with the leader undrawn\n", corner.x, corner.y, undrawn);
    // The rules fail the test with what they saw; these say which.
    for (const char* rule :
         {"the leader stands inside the view", "the camera keeps clear of the leader's body",
          "no wall stands between the camera and the leader", "nothing solid stands across the camera's near plane"})
        EXPECT_EQ(game.rules().breaksOf(rule), 0) << rule;
}

/// The leader walks towards the camera until a wall behind the eye stops it, then the player turns the view round him
/// with a finger, by the smith, where a play by hand met screens of ground alone, and at places of the town and the
/// cave's hall with a wall close behind. On every frame the field draws him and every rule of the camera holds. The eye
/// once came in along its line to stand right over him, where the field leaves him undrawn, and the window showed
/// nothing but the ground.
TEST(FieldCameraInTheLevel, WalkedIntoTheCameraWithAWallBehindItAndTurnedTheLeaderStaysDrawn) {
    const struct {
        const char* level;
        vector3df place;
    } places[] = {{"city1", {-1018, 1717, 0}}, {"city1", {-960, 1440, 0}},  {"city1", {960, 1440, 0}},
                  {"city1", {-2160, -960, 0}}, {"cave1", {-2240, 3420, 0}}, {"cave1", {-320, 3420, 0}}};
    constexpr int kDrags = 6, kRestFrames = 20, kWalkFrames = 90, kDragPixels = 90;
    for (const char* level : {"city1", "cave1"}) {
        RunningGame game(playByHandsWindow());
        Hands hands(game);
        ASSERT_TRUE(intoLevelUnseen(game, hands, level)) << Hands::where();
        if (std::string(level) == "cave1")
            runScript("VQ.SetObstacleActive('cave_gate', 0) VQ.DeleteObject('cave_gate_bars')");
        CPlayer& leader = *state().party()->GetLeader();
        CBoundCamera& follow = *state().cameraSet().follow;
        int undrawn = 0;
        const auto watch = [&] {
            const kelvor::scene::ISceneNode* body = leader.GetMeshNode();
            if (body && !body->isVisible()) ++undrawn;
        };
        for (const auto& [inLevel, place] : places) {
            if (std::string(inLevel) != level) continue;
            leader.SetPos({place.x, place.y, leader.CMovement::m_position.z});
            game.runFrames(60);
            // Four times: towards the camera, into whatever stands behind the eye, then the view turned round him.
            for (int round = 0; round < 4; ++round) {
                const vector3df back = follow.GetGoalDirection();
                hands.walkTo(leader.CMovement::GetPos() + vector3df(back.x, back.y, 0).normalize() * 3000, 60,
                             kWalkFrames);
                for (int drag = 0; drag < kDrags; ++drag) {
                    dragView(game, 300, 250, kDragPixels, watch);
                    for (int frame = 0; frame < kRestFrames; ++frame) {
                        game.frame();
                        watch();
                    }
                }
            }
        }
        EXPECT_EQ(undrawn, 0) << level << ": frames with the leader undrawn";
        for (const char* rule : {"the leader stands inside the view", "the camera keeps clear of the leader's body",
                                 "no wall stands between the camera and the leader",
                                 "nothing solid stands across the camera's near plane"})
            EXPECT_EQ(game.rules().breaksOf(rule), 0) << level << ": " << rule;
    }
}

/// By the town's west houses, where the eaves lean in over the leader's head, he walks towards the camera from three
/// pitches of the view and is turned round by the player's finger: no place on the view's line stands far enough out,
/// so the view turns round him by itself, the least way, and on every frame the field draws him and every rule of
/// the camera holds. The eye once stood right over him there, and the window showed the ground alone.
TEST(FieldCameraInTheLevel, WhereTheEavesLeanInOverTheLeaderTheViewTurnsByItselfAndHeStaysDrawn) {
    RunningGame game(playByHandsWindow());
    Hands hands(game);
    ASSERT_TRUE(intoLevelUnseen(game, hands, "city1")) << Hands::where();
    CPlayer& leader = *state().party()->GetLeader();
    CBoundCamera& follow = *state().cameraSet().follow;
    const vector3df backs[] = {{-0.68f, 0.68f, 0.29f}, {-0.55f, 0.55f, 0.62f}, {-0.70f, 0.70f, -0.10f}};
    constexpr int kWalkFrames = 60, kRestFrames = 30, kDragPixels = 60;
    int undrawn = 0;
    bool kept = false;
    const auto watch = [&] {
        const kelvor::scene::ISceneNode* body = leader.GetMeshNode();
        if (!body || body->isVisible()) return;
        if (!kept) support::keepPicture("camera-under-the-eaves-ground-alone", game.picture());
        kept = true;
        ++undrawn;
    };
    const unsigned turnsBefore = follow.GetOwnTurns();
    for (const vector3df& back : backs) {
        // Put there from across the square, the view set with him, as a level's arrival sets it.
        leader.SetPos({0, 0, leader.CMovement::m_position.z});
        game.frame();
        leader.SetPos({-1013, 1253, leader.CMovement::m_position.z});
        follow.SetViewDirection_Immediate(vector3df(back).normalize());
        game.runFrames(50);
        const vector3df towards = vector3df(back.x, back.y, 0).normalize();
        hands.steer([&] { return leader.CMovement::GetPos() + towards * 3000; },
                    [&] {
                        watch();
                        return false;
                    },
                    kWalkFrames);
        for (int frame = 0; frame < kRestFrames; ++frame) {
            game.frame();
            watch();
        }
        // Then into the eaves by the player's finger, both ways.
        for (const int drag : {kDragPixels, -2 * kDragPixels}) {
            dragView(game, 300, 250, drag, watch);
            for (int frame = 0; frame < kRestFrames; ++frame) {
                game.frame();
                watch();
            }
        }
    }
    support::keepPicture("camera-under-the-eaves", game.picture());
    std::printf("under the eaves: the view turned by itself %u times; %d frames with the leader undrawn\n",
                follow.GetOwnTurns() - turnsBefore, undrawn);
    EXPECT_GT(follow.GetOwnTurns(), turnsBefore) << "the eaves turned the view";
    EXPECT_EQ(undrawn, 0) << "frames with the leader undrawn";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// A wall right behind the leader, where he walks towards the camera into it: in a level, the way from him to the
/// wall, and where the wall lies: farthest that way over the walkable ground near the line through `x`, `y` (through
/// the place where he arrives where `fromArrival` is set, and with no way given the way the camera looks back on
/// arrival), or at `x`, `y`
/// itself where `exact` is set. `keepsItsWay`: the eye has room to come down, and the view keeps the way the player
/// left it.
struct WallBehind {
    const char* name;
    const char* level;
    float x, y;
    float towardsX, towardsY;
    bool exact;
    bool fromArrival;
    bool keepsItsWay;
};

const WallBehind kWallsBehind[] = {
    {"TownWestWall", "city1", -2318, -106, -1, 0, true, false, true},
    {"TownRoadsEndOnArrival", "city1", 0, 0, 0, 0, false, true, false},
    {"TownEastWall", "city1", 0, 0, 1, 0, false, false, false},
    {"CaveNorthEastCorner", "cave1", 0, 0, 0.7071068f, 0.7071068f, false, false, false},
    {"CaveNorthWestCorner", "cave1", 0, 0, -0.7071068f, 0.7071068f, false, false, false},
    {"CaveSouthWestCorner", "cave1", 0, 0, -0.7071068f, -0.7071068f, false, false, false},
    {"CaveSouthEastCorner", "cave1", 0, 0, 0.7071068f, -0.7071068f, false, false, false},
    {"TownNorthWestCorner", "city1", 0, 0, -0.7071068f, 0.7071068f, false, false, false},
    {"TownSouthWall", "city1", -1500, -2000, 0, -1, false, false, false},
    {"PlainSouthWall", "plain1", -2000, -5000, 0, -1, false, false, false},
};

class WallRightBehindHim : public ::testing::TestWithParam<WallBehind> {};

/// Where a wall stands right behind the leader (the town's west wall, where a play by hand stood, the road's end
/// where he arrives in the town, the town's east wall, the cave's corners), he walks towards
/// the camera into it and stands, no finger on the view. The eye comes down off his head and looks down at him less
/// steeply, facing the way the player left it where it has the room, so that the stick walks him as before; in a
/// corner that leaves it none, it turns round him to where it shows him feet to head. On every frame every rule of
/// the camera holds, his feet in view among them. The view once stayed at its steepest over his head, his feet at
/// its edge, until the player dragged it, and in the cave's corners it held his head and cut off his legs.
TEST_P(WallRightBehindHim, TheViewComesOffTheLeadersHeadAndFramesHimFeetToHeadWithNoFingerOnIt) {
    const WallBehind& row = GetParam();
    constexpr int kWalkFrames = 150, kRestFrames = 240;
    // At its steepest over his head, as the rule of every play reads it.
    constexpr float kSteepDegrees = 59.5f, kOverShare = 0.25f;
    // Near the line through the anchor, as wide as a body.
    constexpr float kBesideTheLine = 60;
    RunningGame game(playByHandsWindow());
    Hands hands(game);
    ASSERT_TRUE(intoLevelUnseen(game, hands, row.level)) << Hands::where();
    CPlayer& leader = *state().party()->GetLeader();
    CBoundCamera& follow = *state().cameraSet().follow;
    if (std::string(row.level) == "cave1")
        runScript("VQ.SetObstacleActive('cave_gate', 0) VQ.DeleteObject('cave_gate_bars')");
    vector3df anchor(row.x, row.y, 0), towards(row.towardsX, row.towardsY, 0);
    if (row.fromArrival) {
        anchor = leader.CMovement::m_position;
        if (towards.getLength() == 0)
            towards = vector3df(follow.GetGoalDirection().x, follow.GetGoalDirection().y, 0).normalize();
    }
    vector3df wall = anchor;
    if (!row.exact) {
        const groundwalk::Grid grid = groundwalk::flood(*state().physics(), leader.CMovement::GetPos());
        ASSERT_FALSE(grid.ground.empty());
        const vector3df side(-towards.y, towards.x, 0);
        float farthest = -1e9f;
        for (const auto& [cell, height] : grid.ground) {
            const vector3df at = grid.at(cell);
            const vector3df off = at - anchor;
            if (!row.fromArrival && row.x == 0 && row.y == 0) {
                // No anchor: the farthest place that way over the whole ground.
            } else if (std::fabs(off.dotProduct(side)) > kBesideTheLine) {
                continue;
            }
            if (off.dotProduct(towards) > farthest) {
                farthest = off.dotProduct(towards);
                wall = at;
            }
        }
    }
    leader.SetPos({wall.x - towards.x * 400, wall.y - towards.y * 400, leader.CMovement::m_position.z});
    follow.SetViewDirection_Immediate(vector3df(towards.x, towards.y, 0.29f).normalize());
    game.runFrames(60);
    const vector3df direction = follow.GetGoalDirection();
    const unsigned turns = follow.GetOwnTurns();
    support::keepPicture(std::string("camera-wall-behind-") + row.name + "-before", game.picture());
    hands.walkTo(wall + towards * 3000, 60, kWalkFrames);
    int steep = 0, longest = 0;
    float down = 0;
    for (int frame = 0; frame < kRestFrames; ++frame) {
        game.frame();
        const kelvor::scene::ICameraSceneNode* node = support::rules::sceneCamera();
        ASSERT_NE(node, nullptr);
        const vector3df eye = node->getAbsolutePosition(), feet = leader.CMovement::m_position;
        vector3df front = node->getTarget() - eye;
        front.normalize();
        down = std::atan2(-front.z, std::hypot(front.x, front.y)) * 57.29578f;
        const bool over =
            down >= kSteepDegrees && std::hypot(eye.x - feet.x, eye.y - feet.y) < follow.GetGoalDistance() * kOverShare;
        steep = over ? steep + 1 : 0;
        longest = std::max(longest, steep);
    }
    support::keepPicture(std::string("camera-wall-behind-") + row.name, game.picture());
    const vector3df feet = leader.CMovement::m_position, eye = follow.GetPos();
    std::printf(
        "%s: the wall at (%.0f, %.0f); his feet at (%.0f, %.0f), the eye %.0f across and %.0f over them, looking "
        "down by %.1f degrees; at its steepest over his head for %d frames at most; %u turns by itself\n",
        row.name, wall.x, wall.y, feet.x, feet.y, std::hypot(eye.x - feet.x, eye.y - feet.y), eye.z - feet.z, down,
        longest, follow.GetOwnTurns() - turns);
    EXPECT_LT((feet - wall).getLength(), 150) << "he walked up to the wall";
    EXPECT_EQ(longest, 0) << "frames at its steepest over his head";
    // The front of his boots: the corners of his drawn figure's foot on the eye's side, just over the soles, are in
    // the view, or the view looks down as steeply as it does over his head (57 degrees) to bring them as near its
    // lower edge as it may. Seen this steeply, they lie lower in the picture than the point under his middle.
    const kelvor::core::aabbox3df drawn = DrawnFigure(leader);
    const vector3df middle = drawn.getCenter();
    const kelvor::scene::SViewFrustum& frustum = *support::rules::sceneCamera()->getViewFrustum();
    std::string bootOut;
    for (const float x : {drawn.minEdge.x, drawn.maxEdge.x}) {
        for (const float y : {drawn.minEdge.y, drawn.maxEdge.y}) {
            const vector3df corner(x, y, drawn.minEdge.z + 10);
            if ((x - middle.x) * (eye.x - middle.x) + (y - middle.y) * (eye.y - middle.y) < 0) continue;
            for (const auto& plane : frustum.planes) {
                if (plane.getDistanceTo(corner) > 0) bootOut = groundwalk::text(corner);
            }
        }
    }
    constexpr float kOverHisHeadDegrees = 57;
    if (!bootOut.empty()) {
        EXPECT_GE(down, kOverHisHeadDegrees - 0.05f)
            << "the front of his boots at " << bootOut << " is out of a view that could look down farther";
    }
    if (row.keepsItsWay) {
        EXPECT_LT((follow.GetGoalDirection() - direction).getLength(), 1e-4f) << "the view kept its way";
        EXPECT_EQ(follow.GetOwnTurns(), turns);
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FieldCameraInTheLevel, WallRightBehindHim, ::testing::ValuesIn(kWallsBehind),
                         [](const auto& info) { return std::string(info.param.name); });

/// The leader stands just beyond the cave's shut gate, the view looking back at him through it, so that the bars bring
/// the eye in to arm's length; then the gate opens while he stands still. The eye goes back out to its distance, and
/// no close-up that nothing holds stays on. It once stayed at arm's length until the player pushed the stick, since
/// nothing that moved marked the camera changed.
TEST(FieldCameraInTheLevel, AGateThatOpensBehindTheEyeLetsItBackOutWhileTheLeaderStandsStill) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevelUnseen(game, hands, "cave1")) << Hands::where();
    CPlayer& leader = *state().party()->GetLeader();
    CBoundCamera& follow = *state().cameraSet().follow;
    const vector3df gate = Hands::positionOf("cave_gate_bars");
    ASSERT_NE(gate, vector3df()) << "the cave has its gate";
    // Put there at once, the view set with him, as a level's arrival sets it.
    leader.SetPos({gate.x, gate.y + 250, leader.CMovement::m_position.z});
    follow.SetViewDirection_Immediate(vector3df(0, -1, 0.3f).normalize());
    ASSERT_TRUE(hands.settle()) << Hands::where();
    game.runFrames(90);
    ASSERT_LT(follow.GetCurrentDistance(), 500) << "the shut gate brings the eye in";
    runScript("VQ.SetObstacleActive('cave_gate', 0) VQ.DeleteObject('cave_gate_bars')");
    game.runFrames(240);
    EXPECT_GT(follow.GetCurrentDistance(), 0.9f * follow.GetGoalDistance()) << "the eye went back out";
    EXPECT_EQ(game.rules().breaksOf("the camera stands back as far as nothing keeps it in"), 0);
}

/// The leader stands by the cave's lever, facing it, with the lever between him and the eye, as when the player steps
/// up to throw it: the lever, lower than his head, hides his feet from the eye and he is seen over it, so the eye keeps
/// its distance, whichever way across the lever it looks, and every rule of the field holds. It once came in to arm's
/// length over the lever and stayed there while he stood by it.
TEST(FieldCameraInTheLevel, ALeverLowerThanTheLeadersHeadLeavesTheEyeAtItsDistance) {
    RunningGame game(playByHandsWindow());
    Hands hands(game);
    ASSERT_TRUE(intoLevelUnseen(game, hands, "cave1")) << Hands::where();
    CPlayer& leader = *state().party()->GetLeader();
    CBoundCamera& follow = *state().cameraSet().follow;
    const vector3df lever = Hands::positionOf("gate_switch");
    ASSERT_NE(lever, vector3df()) << "the cave has its lever";
    // The view of the play by hand, set as he is put there; then dragged round by the player's finger, a little either
    // way. Each time he stands where he throws it, a step beyond it from the eye, facing it.
    constexpr float kStep = 90;
    follow.SetViewDirection_Immediate(vector3df(0.68f, -0.68f, 0.29f).normalize());
    constexpr int kDrags[] = {0, 120, -200};
    constexpr int kRestFrames = 150;
    for (const int drag : kDrags) {
        if (drag != 0) dragView(game, 427 - drag / 2, 240, drag);
        vector3df across = follow.GetGoalDirection();
        across.z = 0;
        across.normalize();
        leader.SetPos({lever.x - across.x * kStep, lever.y - across.y * kStep, leader.CMovement::m_position.z});
        hands.face(lever);
        game.runFrames(kRestFrames);
        support::keepPicture("camera-by-the-lever-" + std::to_string(drag), game.picture());
        EXPECT_GT(follow.GetCurrentDistance(), 0.9f * follow.GetGoalDistance())
            << "looking across the lever from (" << across.x << ", " << across.y << ")";
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// The leader riding on the plain, the view dragged round him an eighth of a turn at a time: the view frames what is
/// drawn of him, the mount and him on it, and keeps clear of it. Riding, his body in the world stands 800 high about a
/// mount drawn about 200 high; the rules once judged the view by that body, the air over the mount included, and the
/// view of the mount passed or failed by it.
TEST(FieldCameraInTheLevel, RidingTheViewFramesTheMountAsItIsDrawnFromEveryWay) {
    RunningGame game(playByHandsWindow());
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1", 0));
    CTutorialManager::GetInstance()->SetAllDone();
    runScript("VQ.SetPlayerDisregard(1) VQ.VuvodudRide('char')");
    ASSERT_TRUE(hands.settle()) << Hands::where();
    const CPlayer& leader = *state().party()->GetLeader();
    ASSERT_TRUE(leader.IsMounted());
    const kelvor::core::aabbox3df figure = DrawnFigure(leader);
    EXPECT_LT(figure.maxEdge.z - leader.CMovement::m_position.z, leader.m_radii.z)
        << "the mount is drawn lower than his body in the world reaches";
    int outOfView = 0;
    const auto watch = [&] {
        const kelvor::scene::ICameraSceneNode* node = support::rules::sceneCamera();
        const kelvor::scene::SViewFrustum& frustum = *node->getViewFrustum();
        const kelvor::core::aabbox3df drawn = DrawnFigure(leader);
        // The mount's middle, where the camera follows him, is in view from every way and every distance.
        const vector3df middle = (drawn.minEdge + drawn.maxEdge) * 0.5f;
        for (const auto& plane : frustum.planes)
            if (plane.getDistanceTo(middle) > 0) {
                ++outOfView;
                break;
            }
    };
    // Drags of 80 pixels across the screen, each an eighth of a turn.
    constexpr int kDrag = 80, kRestFrames = 45;
    for (int drag = 0; drag < 8; ++drag) {
        dragView(game, 300, 250, kDrag, watch);
        for (int frame = 0; frame < kRestFrames; ++frame) {
            game.frame();
            watch();
        }
    }
    EXPECT_EQ(outOfView, 0) << "frames where the mount's middle was out of the view";
    for (const char* rule : {"the leader stands inside the view", "the camera keeps clear of the leader's body",
                             "no wall stands between the camera and the leader"})
        EXPECT_EQ(game.rules().breaksOf(rule), 0) << rule;
}

/// Whoever leads, with the view zoomed in right beside him and looking up at him from low down, as the player left
/// it by the town's south hedge: the view holds his head and his middle (so near, no lens holds the whole of him).
/// The view once framed his middle alone there, in the middle of the view, and cut his head off at the top.
TEST(FieldCameraInTheLevel, RightBesideTheLeaderTheViewHoldsHisHeadWhoeverLeads) {
    // By the west end of the south hedge, and the same by the north one, zoomed in as far as the player left it and
    // further.
    const struct {
        vector3df place;
        float distance;
    } views[] = {{{2821, -471, 0}, 280}, {{2821, -471, 0}, 265}, {{2821, 471, 0}, 250}, {{2821, 471, 0}, 160}};
    for (const char* name : {"vuvodud", "dudod", "zirid"}) {
        const std::string who = name;
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, "city1", 0)) << who;
        CTutorialManager::GetInstance()->SetAllDone();
        runScript("VQ.SetPlayerDisregard(1)");
        for (const char* member : {"dudod", "zirid"})
            runScript(std::string("VQ.AddPartyMember(\"") + member + "\", \"" + member + "\", 1)");
        runScript("VQ.ChangeLeader(\"" + who + "\")");
        ASSERT_TRUE(hands.settle()) << who << ": " << Hands::where();
        CPlayer& leader = *state().party()->GetLeader();
        ASSERT_EQ(leader.GetName(), name);
        CBoundCamera& follow = *state().cameraSet().follow;
        const vector3df start = leader.CMovement::m_position;
        for (const auto& [place, distance] : views) {
            leader.SetPos({place.x, place.y, start.z});
            const float side = place.y < 0 ? -1.0f : 1.0f;
            follow.SetViewDirection_Immediate(vector3df(187, 155 * side, -124).normalize());
            follow.SetViewDistance(distance);
            game.runFrames(50);
            ASSERT_EQ(state().getState(), GAME_FIELD_SCENE) << who << ": " << Hands::where();
            const kelvor::scene::ICameraSceneNode* camera = support::rules::sceneCamera();
            ASSERT_NE(camera, nullptr);
            const vector3df eye = camera->getAbsolutePosition(), centre = leader.CPhysicsObject::m_position;
            const kelvor::core::aabbox3df figure = DrawnFigure(leader);
            const float across = std::hypot(eye.x - centre.x, eye.y - centre.y);
            std::printf("%s zoomed to %.0f: figure %.0f to %.0f, eye %.0f across and %.0f up\n", who.c_str(), distance,
                        figure.minEdge.z, figure.maxEdge.z, across, eye.z);
            EXPECT_LT(across, 450) << who << ": a close-up";
            for (const vector3df& point : {vector3df(centre.x, centre.y, figure.maxEdge.z), centre}) {
                bool inView = true;
                for (const auto& plane : camera->getViewFrustum()->planes) inView &= plane.getDistanceTo(point) <= 0;
                EXPECT_TRUE(inView) << who << ": his " << (point == centre ? "middle" : "head") << " at " << point.z
                                    << " is out of the view from (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
            }
        }
        EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{}) << who;
    }
}

/// What stands solid in a level, as a box: the level's own blocks, from its text, and the solid things that its
/// markers made, as they are drawn.
struct Standing {
    std::string name;
    kelvor::core::aabbox3df box;
};

std::vector<Standing> blocksOf(const std::string& level) {
    std::vector<Standing> blocks;
    std::ifstream file(std::string(SOLLERAND_SAMPLE_LEVELS) + "/" + level + ".level");
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string verb, name;
        float x0, y0, x1, y1, z0, z1;
        if (words >> verb && verb == "block" && words >> name >> x0 >> y0 >> x1 >> y1 >> z0 >> z1)
            blocks.push_back({name, {vector3df(x0, y0, z0), vector3df(x1, y1, z1)}});
    }
    return blocks;
}

std::vector<Standing> solidThingsOf() {
    std::vector<Standing> things;
    for (const auto& body : state().physics()->GetBodies()) {
        auto* thing = dynamic_cast<CMapObject*>(body.get());
        if (!thing || thing->IsCharacter() || !thing->HasFlags(CPhysicsObject::Solid) || !thing->GetMeshNode())
            continue;
        kelvor::core::aabbox3df box;
        if (support::drawnBox(*thing->GetMeshNode(), box)) things.push_back({thing->GetBaseName(), box});
    }
    return things;
}

/// Walkable ground at a point, and nothing standing there: the first thing that a ray from high above meets is
/// ground near the level's floor.
bool openGround(const vector3df& at, const std::vector<Standing>& standing) {
    for (const Standing& s : standing)
        if (at.x > s.box.minEdge.x - 80 && at.x < s.box.maxEdge.x + 80 && at.y > s.box.minEdge.y - 80 &&
            at.y < s.box.maxEdge.y + 80 && s.box.maxEdge.z > 40)
            return false;
    vector3df hit;
    return state().physics()->GetRayCollisionResult(at + vector3df(0, 0, 2000), {0, 0, -1}, hit, 2100) != 0 &&
           std::fabs(hit.z - at.z) < 40;
}

/// A way on to another level lies near: a walk there would leave the level.
bool nearAWayOn(const vector3df& at) {
    constexpr float kNear = 700;
    for (const auto& body : state().physics()->GetBodies()) {
        const auto* way = dynamic_cast<CMapObject*>(body.get());
        if (way && way->GetObjectType() == GOBJ_POTAL && (way->m_position - at).getLength() < kNear) return true;
    }
    return false;
}

/// Every solid body of every level, its own block or thing: the leader stands off each of its sides, near and
/// farther, and walks along it with the camera looking at him over it, as when the player turns the view towards a
/// wall, a well or a chest. The rules that every play keeps look at every frame: all of him stays in sight, feet to
/// head, nothing solid comes between, and nothing crosses the lens. Against the town's low east wall the eye once
/// looked over its top at his middle with his legs behind it, and a lever or save point near the lens covered the
/// bottom of the view, which no ray of the camera met.
TEST(FieldCameraInTheLevel, EverySolidBodyOfEveryLevelStaysOffTheLensAndOutOfTheWayOfTheLeader) {
    for (const char* level : {"city1", "plain1", "cave1"}) {
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevelUnseen(game, hands, level)) << level << ": " << Hands::where();
        std::vector<Standing> standing = blocksOf(level);
        ASSERT_FALSE(standing.empty()) << level << ": the level's text names its blocks";
        const std::size_t blocks = standing.size();
        for (Standing& thing : solidThingsOf()) standing.push_back(std::move(thing));
        CPlayer& leader = *state().party()->GetLeader();
        CBoundCamera& follow = *state().cameraSet().follow;
        const float z = leader.CMovement::m_position.z;
        int sites = 0;
        for (const Standing& body : standing) {
            const vector3df middle = (body.box.minEdge + body.box.maxEdge) * 0.5f;
            const vector3df half = (body.box.maxEdge - body.box.minEdge) * 0.5f;
            const vector3df sides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
            for (const vector3df& out : sides) {
                for (const float off : {150.0f, 450.0f}) {
                    const float reach = out.x != 0 ? half.x : half.y;
                    const vector3df at{middle.x + out.x * (reach + off), middle.y + out.y * (reach + off), z};
                    const vector3df along{out.y * 300, -out.x * 300, 0};
                    if (!openGround(at, standing) || nearAWayOn(at) || nearAWayOn(at + along)) continue;
                    ++sites;
                    leader.SetPos(at);
                    follow.SetViewDirection_Immediate(vector3df(-out.x, -out.y, 0.3f).normalize());
                    game.runFrames(50);
                    // Along the side, a few steps.
                    hands.steer([&] { return at + along; }, [] { return false; }, 30);
                    ASSERT_EQ(state().getState(), GAME_FIELD_SCENE)
                        << level << " by " << body.name << ": " << Hands::where();
                }
            }
        }
        std::printf("%s: %zu blocks and %zu solid things, the leader by them at %d places\n", level, blocks,
                    standing.size() - blocks, sites);
        EXPECT_GT(sites, static_cast<int>(standing.size())) << level;
        EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{}) << level;
    }
}

/// A fight of the battle's camera: who stands on each side, the command given by touches (then the fight goes on by
/// itself), how it ends, and where: on the open plain, or in the cave's chamber with the party facing one way.
struct BattleShot {
    const char* name;
    std::vector<const char*> heroes, foes;
    const char* command;
    bool won;
    const char* level;
    vector3df facing;
};

const vector3df kNorth{0, 1, 0}, kWest{-1, 0, 0}, kEast{1, 0, 0}, kSouth{0, -1, 0};
const BattleShot kBattleShots[] = {
    {"ThreeGoblinsAttacked",
     {"vuvodud", "dudod", "zirid"},
     {"goblin", "goblin", "goblin"},
     "attack",
     true,
     "plain1",
     {}},
    {"ASkeletonAndAnOgreBySkill", {"vuvodud", "dudod", "zirid"}, {"skeleton", "ogre"}, "skill", true, "plain1", {}},
    {"TwoHeroesUsingAnItemLose", {"vuvodud", "zirid"}, {"ogre", "goblin", "skeleton"}, "item", false, "plain1", {}},
    {"AGoblinByTheLimitBreak", {"vuvodud", "dudod"}, {"goblin"}, "limit break", true, "plain1", {}},
    {"DudodLeadingLosesToASkeleton", {"dudod", "vuvodud", "zirid"}, {"skeleton"}, "attack", false, "plain1", {}},
    {"ZiridAloneBySkill", {"zirid"}, {"goblin", "ogre"}, "skill", true, "plain1", {}},
    {"OneHeroLosesToThreeOgres", {"vuvodud"}, {"ogre", "ogre", "ogre"}, "attack", false, "plain1", {}},
    {"TheCaveFacingNorth", {"vuvodud", "dudod"}, {"skeleton", "skeleton", "skeleton"}, "attack", true, "cave1", kNorth},
    {"TheCaveFacingWest", {"vuvodud", "dudod"}, {"skeleton", "skeleton"}, "attack", true, "cave1", kWest},
    {"TheCaveFacingEast",
     {"vuvodud", "dudod", "zirid"},
     {"skeleton", "skeleton", "skeleton"},
     "attack",
     true,
     "cave1",
     kEast},
    {"TheCaveFacingSouthLost", {"vuvodud", "dudod"}, {"skeleton"}, "attack", false, "cave1", kSouth},
};

class BattleCameraShot : public ::testing::TestWithParam<BattleShot> {};

/// Each shot that the battle's camera makes, through the running game on the open plain: the opening, a command of
/// each kind given by touches (an attack, a skill, an item, the limit break) and the fight's end in a victory or a
/// defeat, with one to three heroes and foes, one fight a test. Every frame keeps the rules that every play keeps, the
/// one that the eye keeps clear of every combatant as drawn among them: a command's shot from beside its hero stood
/// inside the hero next to him.
TEST_P(BattleCameraShot, KeepsTheEyeClearOfEveryCombatant) {
    const BattleShot& shot = GetParam();
    std::string lineUp;
    for (const char* hero : shot.heroes) lineUp += std::string(hero) + " ";
    lineUp += "against";
    for (const char* foe : shot.foes) lineUp += std::string(" ") + foe;
    SCOPED_TRACE(lineUp + ", " + shot.command + (shot.won ? ", won" : ", lost"));
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, shot.level, 0));
    CTutorialManager::GetInstance()->SetAllDone();
    runScript("VQ.SetPlayerDisregard(1)");
    for (const char* name : {"dudod", "zirid"})
        runScript(std::string("VQ.AddPartyMember('") + name + "', '" + name + "', 2)");
    ASSERT_TRUE(hands.settle()) << Hands::where();
    if (shot.facing != vector3df{}) {
        CPlayer& leader = *state().party()->GetLeader();
        leader.SetPos({0, 6550, 10});
        leader.CMovement::m_facing = shot.facing;
        game.runFrames(2);
    }
    std::string call = "VQ.DoBattle('brigand'";
    for (size_t i = 0; i < 3; ++i) call += std::string(", '") + (i < shot.heroes.size() ? shot.heroes[i] : "-") + "'";
    for (size_t i = 0; i < 3; ++i) call += std::string(", '") + (i < shot.foes.size() ? shot.foes[i] : "-") + "'";
    runScript(call + ")");
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120)) << Hands::where();
    CBattleManager* battle = state().battle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(game.stepUntil([&] { return battle->GetGameState() == GS_PLAY; }, 900)) << "the opening";
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    ASSERT_EQ(fighters.PlayerNum(), static_cast<int>(shot.heroes.size()));
    ASSERT_EQ(battle::SideSize(TEAM_ENEMY), static_cast<int>(shot.foes.size()));
    // Nobody falls before the command's shot is seen through.
    for (int slot = 0; slot < fighters.GetTotalNum(); ++slot) {
        GameCommon::SCharStat& stat = combatant(slot)->MutableInfo().m_Stat;
        stat.hp = stat.maxHP = 2000;
    }
    CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 3);
    CCharacterLogic& hero = *fighters.GetCharacterLogic(fighters.ControlIndex(), TEAM_PLAYER);
    ASSERT_TRUE(hands.heroIdle(hero));
    const std::string command = shot.command;
    // The command is seen carried out by what it spends or strikes: a foe's HP, the hero's MP or a potion.
    const auto spent = [&] {
        float total = hero.Info().m_Stat.mp + static_cast<float>(CInventory::GetInstance()->GetItemIDCount(kPotion));
        battle::ForTeam(TEAM_ENEMY, [&total](const CCharacterLogic& foe) { total += foe.Info().m_Stat.hp; });
        return total;
    };
    const float before = spent();
    if (command == "attack") {
        // One on each foe in turn: each blow's shot stands behind the hero on its own line. The foes fill the
        // target buttons from the last one up.
        const int first = 3 - static_cast<int>(shot.foes.size());
        for (int target = first; target < 2; ++target) {
            const float struck = spent();
            ASSERT_TRUE(hands.tapShown("cmd0"));
            game.frame();
            game.frame();
            ASSERT_TRUE(hands.tapShown(("target" + std::to_string(target)).c_str())) << "foe " << target;
            ASSERT_TRUE(game.stepUntil([&] { return spent() < struck; }, 60 * 30)) << "the blow on " << target;
            ASSERT_TRUE(hands.heroIdle(hero));
        }
        ASSERT_TRUE(hands.tapShown("cmd0"));
        game.frame();
        game.frame();
        ASSERT_TRUE(hands.tapShown("target2"));
    } else if (command == "skill") {
        ASSERT_TRUE(hands.pick("cmd1", "pick0"));
        ASSERT_TRUE(hands.tapLastTarget());
    } else if (command == "item") {
        ASSERT_TRUE(hands.pick("cmd2", "pick0"));
        ASSERT_TRUE(hands.tapLastTarget());
    } else {
        hero.ModifyLimitBreakGage(static_cast<int>(hero.Info().m_nLimitBreakMax));
        ASSERT_TRUE(hands.pickNamed("cmd1", "Dawn Edge"));
        const CCharacterLogic& foe = *fighters.GetCharacterLogic(0, TEAM_ENEMY);
        const auto [x, y] = foe.ScreenPoint(foe.GetPos() + vector3df(0, 0, 60));
        game.tap(x, y);
    }
    ASSERT_TRUE(game.stepUntil([&] { return spent() < before; }, 60 * 30)) << "the " << command << " acted";
    ASSERT_TRUE(hands.heroIdle(hero));
    // Then one side falls to the other, fighting by itself, and the victory's or the defeat's shots follow.
    battle::ForTeam(shot.won ? TEAM_ENEMY : TEAM_PLAYER, [](CCharacterLogic& weak) { weak.SetHP(1); });
    battle::ForTeam(TEAM_PLAYER, [](CCharacterLogic& each) { each.SetAIType(AI_AUTO); });
    ASSERT_TRUE(game.stepUntil(
        [&] {
            battle::ForTeam(TEAM_PLAYER, [](CCharacterLogic& each) { each.SetAIType(AI_AUTO); });
            return battle->GetGameState() == GS_RESULT || state().getState() == GAME_OVER;
        },
        60 * 60))
        << "the fight ended";
    EXPECT_EQ(battle->GetBattleResult() == 0, shot.won);
    game.runFrames(shot.won ? 150 : 60);
}

INSTANTIATE_TEST_SUITE_P(Fights, BattleCameraShot, ::testing::ValuesIn(kBattleShots),
                         [](const ::testing::TestParamInfo<BattleShot>& info) { return std::string(info.param.name); });

/// Where a step from `feet` by `step` takes a walker over the ground, if it does: onto a place of the ground, with no
/// wall at his knees within his body's reach ahead.
std::optional<vector3df> stepOver(const groundwalk::Grid& grid, const vector3df& feet, const vector3df& step) {
    const vector3df ahead = feet + step;
    const groundwalk::Cell cell{static_cast<int>(std::lround((ahead.x - grid.origin.x) / groundwalk::kStep)),
                                static_cast<int>(std::lround((ahead.y - grid.origin.y) / groundwalk::kStep))};
    const auto ground = grid.ground.find(cell);
    if (ground == grid.ground.end()) return std::nullopt;
    const vector3df knee = feet + vector3df(0, 0, groundwalk::kKnee);
    const float length = step.getLength();
    vector3df hit;
    if (state().physics()->GetRayCollisionResult(knee, step / length, hit, length + groundwalk::kBody) != 0)
        return std::nullopt;
    return vector3df(ahead.x, ahead.y, ground->second);
}

/// What is wrong with the follow camera's view of a leader standing at `feet`: something solid across its near
/// plane, as the rule of every play reads it, or an eye so near him across the ground that the field leaves him
/// undrawn, so that the view holds the ground alone. Empty when nothing is.
std::string wrongView(const CBoundCamera& camera, const kelvor::scene::ICameraSceneNode& node, const vector3df& feet) {
    const vector3df eye = camera.GetPos();
    if (std::hypot(eye.x - feet.x, eye.y - feet.y) < CBoundCamera::RightOverLeader)
        return "the eye at " + groundwalk::text(eye) + " stands right over the leader, his feet at " +
               groundwalk::text(feet) + ", who is not drawn: the view shows the ground alone";
    return support::rules::acrossTheNearPlane(eye, camera.GetFrontVec(), camera.GetUpVec(), node.getNearValue(),
                                              node.getFOV(), node.getAspectRatio());
}

/// The part of the leader's drawn figure, standing at `feet` and reaching from `low` to `high` over them, that the
/// camera's view leaves out, as the rule of every play reads it: his feet, just over their lowest, wherever the
/// figure fits within 85 % of the lens's height from the eye, and always his middle and the top of his head. Empty
/// when the view holds them all.
std::string figureOutOfView(const CBoundCamera& camera, const kelvor::scene::ICameraSceneNode& node,
                            const vector3df& feet, float low, float high) {
    constexpr float kInside = 10, kFitsWithin = 0.85f;
    const vector3df eye = camera.GetPos();
    vector3df front = camera.GetFrontVec(), right = front.crossProduct(camera.GetUpVec());
    front.normalize();
    right.normalize();
    const vector3df up = right.crossProduct(front);
    const float tall = std::tan(node.getFOV() / 2), wide = tall * node.getAspectRatio();
    const vector3df bottom = feet + vector3df(0, 0, low + kInside), top = feet + vector3df(0, 0, high - kInside);
    const vector3df middle = (bottom + top) / 2;
    vector3df toFeet = bottom - eye, toHead = top - eye;
    toFeet.normalize();
    toHead.normalize();
    const bool fits = std::acos(std::clamp(toFeet.dotProduct(toHead), -1.0f, 1.0f)) <= node.getFOV() * kFitsWithin;
    const std::pair<const char*, vector3df> parts[] = {{"feet", bottom}, {"middle", middle}, {"head", top}};
    for (const auto& [part, point] : parts) {
        if (std::string(part) == "feet" && !fits) continue;
        const vector3df to = point - eye;
        const float ahead = to.dotProduct(front);
        if (ahead > node.getNearValue() && std::fabs(to.dotProduct(up)) <= ahead * tall &&
            std::fabs(to.dotProduct(right)) <= ahead * wide)
            continue;
        const float down = std::atan2(-front.z, std::hypot(front.x, front.y)) * 57.29578f;
        return std::string("the leader's ") + part + " at " + groundwalk::text(point) + " are out of the view from " +
               groundwalk::text(eye) + ", " + std::to_string(int(std::hypot(eye.x - feet.x, eye.y - feet.y))) +
               " across and " + std::to_string(int(eye.z - feet.z)) + " over his feet, looking down by " +
               std::to_string(int(std::lround(down))) + " degrees";
    }
    return "";
}

/// The view looks down at its steepest over the leader's head, as the rule of every play reads it: tilted 59.5
/// degrees or more, the eye nearer his feet across the ground than a quarter of the camera's distance.
bool overHisHead(const CBoundCamera& camera, const vector3df& feet) {
    const vector3df eye = camera.GetPos(), front = camera.GetFrontVec();
    const float down = std::atan2(-front.z, std::hypot(front.x, front.y)) * 57.29578f;
    return down >= 59.5f && std::hypot(eye.x - feet.x, eye.y - feet.y) < camera.GetGoalDistance() * 0.25f;
}

/// How the field sets the follow camera on the leader, on foot or riding: the followed point this far over his feet,
/// and his figure as drawn reaching so far under and over it.
struct Figure {
    std::string name;
    float raise = 0;
    float below = 0;
    float above = 0;
};

/// The leader's figure as the field frames it now, the followed point where the field puts it.
Figure figureOf(const std::string& name, const CPlayer& leader) {
    constexpr float kRidingDrop = 300;
    const kelvor::core::aabbox3df drawn = DrawnFigure(leader);
    const vector3df feet = leader.CMovement::m_position;
    const float raise = leader.m_radii.z - (leader.IsMounted() ? kRidingDrop : 0);
    const float target = feet.z + raise;
    return {name, raise, std::max(target - drawn.minEdge.z, 0.0f), std::max(drawn.maxEdge.z - target, 0.0f)};
}

/// The follow camera over the whole walkable ground of every level (the walker's ground, as the ground's walks find
/// it), a place every few steps: set up as the field sets it (its lens, its distance and offset, the leader's figure),
/// it looks at him from each of eight ways and three pitches, settles, and then follows him as he walks a few steps
/// towards it, where a wall behind the eye brings it in; from the first pitch it is also dragged round him where he
/// stands, an eighth of a turn at a time, as a player turns it at a wall or in a corner; on foot and riding. After
/// every update nothing solid reaches across its near plane, as the rule of every play reads it, and the eye does not
/// stand right over him, where the field leaves him undrawn and the view shows the ground alone.
/// Where a wall behind him leans in at the eye's height (the town's eaves, the cave's sloping walls), no place on the
/// view's line stood far enough out, and the eye stood right over him in 2,779 views of the town and 2,219 of the cave.
/// In town a wall once brought the eye in at once to just short of its far face, its top edge right before the lens,
/// and no step off the face kept the leader in sight, so the wall was cut open before the player's eyes; in the
/// town's corners a drag into the corner brought the eye in along its line into his head, where the field leaves him
/// undrawn, and the screen showed the wall.
/// Each view's framing of his figure, as the rule of every play reads it, is counted and its first faults told; a
/// settled view from over his head that leaves his feet out fails. With a wall close behind him in the cave's and the
/// town's corners, where the eye stands 60 to 90 across, it held his head and cut off his legs in 279 settled views
/// (67 in the town on foot, 30 riding, 91 and 91 in the cave), and 4,251 views in all left part of his figure out.
TEST(FieldCameraInTheLevel, OverTheWholeGroundOfEveryLevelTheFollowCamerasNearPlaneCrossesNothingSolid) {
    // About this many places in each level, evenly over its ground. The sanitizers' build runs the camera's and the
    // world's sums some seventy times slower: it sweeps a tenth of them, and the optimised build sweeps them all.
#ifdef SOLLERAND_SANITIZED
    constexpr float kPlaces = 40;
#else
    constexpr float kPlaces = 400;
#endif
    constexpr int kWays = 8, kSettle = 15, kSteps = 12, kDrags = 8, kDragUpdates = 3, kHeldUpdates = 120;
    // Nearer his feet across the ground than this, his figure's reach and the clearance over it, the eye stands over
    // his head.
    constexpr float kOverHisHead = 155;
    constexpr float kStep = 25;
    // The first few faults are told; the count says the rest.
    constexpr int kReported = 8;
    for (const char* level : {"city1", "plain1", "cave1"}) {
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, level, 0)) << level;
        CTutorialManager::GetInstance()->SetAllDone();
        runScript("VQ.SetPlayerDisregard(1)");
        if (std::string(level) == "cave1")
            runScript("VQ.SetObstacleActive('cave_gate', 0) VQ.DeleteObject('cave_gate_bars')");
        ASSERT_TRUE(hands.settle()) << level << ": " << Hands::where();
        const CPlayer& leader = *state().party()->GetLeader();
        const CBoundCamera& field = *state().cameraSet().follow;
        const kelvor::scene::ICameraSceneNode* node = support::rules::sceneCamera();
        ASSERT_NE(node, nullptr);
        CPhysicalWorld& world = *state().physics();
        const groundwalk::Grid grid = groundwalk::flood(world, leader.CMovement::GetPos());
        const int apart = std::max(1, static_cast<int>(std::lround(std::sqrt(grid.ground.size() / kPlaces))));
        // On foot, and riding, as the field frames the mount and him on it.
        std::vector<Figure> figures{figureOf("on foot", leader)};
        runScript("VQ.VuvodudRide('char')");
        ASSERT_TRUE(hands.settle()) << level << ": " << Hands::where();
        ASSERT_TRUE(leader.IsMounted()) << level;
        figures.push_back(figureOf("riding", leader));
        for (const Figure& figure : figures) {
            const float raise = figure.raise, below = figure.below, above = figure.above;
            unsigned turns = 0;
            int views = 0, faults = 0, cuts = 0;
            std::string found, cutFound;
            const auto look = [&](const CBoundCamera& camera, const vector3df& feet, const std::string& how) {
                ++views;
                const std::string wrong = wrongView(camera, *node, feet);
                if (!wrong.empty()) {
                    if (++faults <= kReported) found += "\n  " + how + ": " + wrong;
                    return false;
                }
                const std::string cut = figureOutOfView(camera, *node, feet, raise - below, raise + above);
                if (cut.empty()) return true;
                if (++cuts <= kReported) cutFound += "\n  " + how + ": " + cut;
                // Settled over his head, within his figure's reach, with his feet out of the view: the view that a
                // wall close behind him leaves.
                const vector3df eye = camera.GetPos();
                const bool overHim =
                    std::hypot(eye.x - feet.x, eye.y - feet.y) < kOverHisHead && eye.z > feet.z + raise + above;
                if (overHim && how.starts_with("settled") && cut.starts_with("the leader's feet") &&
                    ++faults <= kReported)
                    found += "\n  " + how + ": " + cut;
                return true;
            };
            // Where the view looks down over his head, he stands still and no finger drags it: within two seconds
            // it frames him from where it no longer does.
            int held = 0;
            const auto notHeld = [&](const CBoundCamera& from, const vector3df& feet, const std::string& how) {
                if (!overHisHead(from, feet)) return true;
                ++held;
                CBoundCamera camera = from;
                for (int update = 0; update < kHeldUpdates; ++update) {
                    camera.Update(&world);
                    if (!overHisHead(camera, feet)) return look(camera, feet, "come off his head " + how);
                }
                if (++faults <= kReported)
                    found += "\n  " + how + ": the view from " + groundwalk::text(camera.GetPos()) +
                             " looks down over his head, his feet at " + groundwalk::text(feet) + ", after " +
                             std::to_string(kHeldUpdates) + " updates";
                return false;
            };
            for (const auto& [cell, height] : grid.ground) {
                if (cell.first % apart != 0 || cell.second % apart != 0) continue;
                const vector3df feet = grid.at(cell);
                for (int way = 0; way < kWays; ++way) {
                    for (const float pitch : {0.3f, 0.8f, -0.1f}) {
                        const float yaw = 2 * std::numbers::pi_v<float> * static_cast<float>(way) / kWays;
                        const vector3df back = vector3df(std::cos(yaw), std::sin(yaw), pitch).normalize();
                        const std::string from = "from " + groundwalk::text(feet) + ", looking back along (" +
                                                 std::to_string(back.x) + ", " + std::to_string(back.y) + ", " +
                                                 std::to_string(back.z) + ")";
                        CBoundCamera camera;
                        camera.SetFollowTargetOffset(field.GetFollowTargetOffset());
                        camera.SetViewDistance(field.GetGoalDistance());
                        camera.SetLens(node->getNearValue(), node->getFOV() / 2, node->getAspectRatio());
                        camera.SetTargetReach(std::max(below, 0.0f), std::max(above, 0.0f));
                        camera.SetTargetPos_Immediate(feet + vector3df(0, 0, raise));
                        camera.SetViewDirection_Immediate(back);
                        camera.SetPos(feet + vector3df(0, 0, raise) + back * field.GetGoalDistance());
                        for (int update = 0; update < kSettle; ++update) {
                            camera.OnChanged();
                            camera.Update(&world);
                        }
                        const bool settled = look(camera, feet, "settled " + from) && notHeld(camera, feet, from);
                        turns += camera.GetOwnTurns();
                        if (!settled) continue;
                        // Dragged round him where he stands, an eighth of a turn a drag.
                        if (pitch == 0.3f) {
                            CBoundCamera turned = camera;
                            bool right = true;
                            for (int drag = 1; right && drag <= kDrags; ++drag) {
                                turned.AddDirectionValue(2 * std::numbers::pi_v<float> / kDrags, 0);
                                for (int update = 0; right && update < kDragUpdates; ++update) {
                                    turned.Update(&world);
                                    right =
                                        look(turned, feet, "dragged by " + std::to_string(drag) + " eighths " + from);
                                }
                            }
                            turns += turned.GetOwnTurns() - camera.GetOwnTurns();
                        }
                        // Then he walks towards it while walkable ground lies ahead and no wall stands within his
                        // reach.
                        const vector3df towards = vector3df(back.x, back.y, 0).normalize();
                        vector3df walked = feet;
                        const unsigned walkedFrom = camera.GetOwnTurns();
                        for (int step = 0; step < kSteps; ++step) {
                            if (const std::optional<vector3df> next = stepOver(grid, walked, towards * kStep); next) {
                                walked = *next;
                                camera.SetTargetPos(walked + vector3df(0, 0, raise));
                            }
                            camera.OnChanged();
                            camera.Update(&world);
                            if (!look(camera, walked, "following him " + from)) break;
                        }
                        notHeld(camera, walked, "walked " + from);
                        turns += camera.GetOwnTurns() - walkedFrom;
                    }
                }
            }
            std::printf(
                "%s, %s: %d views of the follow camera, from places %d steps apart; the view turned by itself "
                "%u times; %d views looked down over his head; %d views left part of his figure out%s\n",
                level, figure.name.c_str(), views, apart, turns, held, cuts, cutFound.c_str());
            EXPECT_GT(views, kPlaces * 2.5f) << level << ", " << figure.name;
            EXPECT_EQ(faults, 0) << level << ", " << figure.name << found;
        }
    }
}

}  // namespace
