/*
 * Drives the cut-scene camera, the navigation arrow and the dialog through script calls and then
 * reads the resulting state from the game objects. The fixture puts a fresh camera and arrow into
 * the shared GameFlow and creates a host with the camera and dialog rows. Scripts set targets and
 * offsets, while movement over time appears only after the test calls Update itself.
 */
#include "ScriptFixture.h"

#include "game/camera/CCinematicCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

namespace scripttest {
namespace {

using kelvor::core::vector3df;

class FieldRows : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        createHost({LuaGlue::CameraRows(), LuaGlue::DialogRows()});
        game().mutableCameraSet().cinematic = std::make_unique<CCinematicCamera>();
        game().mutableNaviArrow() = std::make_unique<CNaviArrow>();
    }
    // Game state and object index are shared by all tests, so both are emptied before the base
    // class tears down.
    void TearDown() override {
        GameState::FreeInstance();
        CBaseObjectIndex::GetInstance()->ClearAll();
        ScriptTest::TearDown();
    }
    static GameFlow& game() { return GameFlow::instance(); }
};

TEST_F(FieldRows, TheCutSceneCameraFollowsACharacterFromItsOffsets) {
    CCharNPC guard;
    guard.CPhysicsObject::m_position = {100, 200, 0};
    const std::string follow = "VQ.SetCameraFollow(" + std::to_string(guard.GetObjectID()) + ")";
    run(follow.c_str());
    run("VQ.SetCameraFollowTargetOffset(0, 0, 150) VQ.SetCameraFollowOffset(0, -500, 100)");
    CCinematicCamera& camera = *game().cameraSet().cinematic;
    camera.Update(16);
    EXPECT_EQ(camera.GetLookTarget(), (vector3df{100, 200, 150}));
    // The follow offset is added to the look target, not to the guard: 200 - 500 = -300 and 150 +
    // 100 = 250.
    EXPECT_EQ(camera.GetDestination(), (vector3df{100, -300, 250}));

    run("VQ.SetCameraFollow(0)");
    // Moving the guard after the release shows that the camera no longer reads its position.
    guard.CPhysicsObject::m_position = {0, 0, 0};
    camera.Update(16);
    EXPECT_EQ(camera.GetLookTarget(), (vector3df{100, 200, 150})) << "following nobody, the camera stays";
}

TEST_F(FieldRows, TheArrowTakesAPointOrANameUntilTheQuestsChooseAgain) {
    CNaviArrow& arrow = *game().naviArrow();
    run("VQ.SetNaviVisible(1) VQ.SetNaviTarget(10, 20, 30)");
    EXPECT_TRUE(arrow.IsVisible());
    EXPECT_EQ(arrow.GetTargetPos(), (vector3df{10, 20, 30}));

    CCharNPC guard;
    guard.SetRegistBaseName("guard");
    guard.CMovement::m_position = {5, 6, 7};
    run("VQ.SetNaviTargetName('guard')");
    // A target given by name takes its coordinates from the object, so the arrow is updated before
    // they are read.
    arrow.UpdateTargetPos();
    EXPECT_EQ(arrow.GetTargetPos(), (vector3df{5, 6, 7}));
    run("VQ.SetNaviVisible(0)");
    EXPECT_FALSE(arrow.IsVisible());
}

TEST_F(FieldRows, TheCutSceneCameraLooksAlongADirectionTurnsByWholeDegreesAndPlaysClipsOnCharactersOnly) {
    CCinematicCamera& camera = *game().cameraSet().cinematic;
    camera.SetPosImmediate({1, 2, 3});
    run("VQ.SetCameraDir(0, 1, 0)");
    // The look target lies 100000 units along the direction from the camera: 2 + 100000 = 100002.
    EXPECT_EQ(camera.GetLookTarget(), (vector3df{1, 100002, 3}));

    // The degrees are cut to whole ones before the turn: 90.7 turns the look by a right angle.
    camera.SetPosImmediate({0, 0, 0});
    run("VQ.SetCameraTarget(100, 0, 0) VQ.DoCameraRotate(90.7, 100)");
    camera.Update(50);
    EXPECT_TRUE(camera.IsRotating());
    // Two updates of 50 complete the duration of 100. A turn by the full 90.7 degrees would leave
    // x about 1.2 away from zero, far outside the tolerance.
    camera.Update(50);
    EXPECT_NEAR(camera.GetLookTarget().x, 0, 1e-3);
    EXPECT_NEAR(std::abs(camera.GetLookTarget().y), 100, 1e-3);

    // A clip asked for on something that is not a character is not played; its anchor waits at the look target.
    CCharNPC guard;
    // Adding 1000 gives an id that is not the guard's.
    run(("VQ.DoCameraAni('pan', " + std::to_string(guard.GetObjectID() + 1000) + ", 50)").c_str());
    EXPECT_FALSE(camera.IsAnimating());
    EXPECT_EQ(camera.Animation().m_anchorPosition, camera.GetLookTarget());
}

TEST_F(FieldRows, AVoicedLineDuringASkipNamesOnlyItsSpeakerAndMissingTextsReadNull) {
    run("VQ.SetDialog('Elder', 'Welcome.')");
    EXPECT_EQ(game().dialog().speakerName, "Elder");
    EXPECT_EQ(game().dialog().text, "Welcome.");
    // The same voiced call runs during and after the skip: the speaker changes both times, the
    // text only the second time.
    host().StartCutSceneSkip();
    run("VQ.SetDialog_voice(999991, 999992)");
    EXPECT_EQ(game().dialog().speakerName, "Null");
    EXPECT_EQ(game().dialog().text, "Welcome.") << "the line is skipped";
    host().EndCutSceneSkip();
    run("VQ.SetDialog_voice(999991, 999992) VQ.Trace(VQ.GetStr(999993))");
    EXPECT_EQ(game().dialog().text, "Null");
    EXPECT_THAT(takeTrace(), ::testing::ElementsAre("Null"));
}

}  // namespace
}  // namespace scripttest
