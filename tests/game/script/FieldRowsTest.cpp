#include "ScriptFixture.h"

#include "game/camera/CCinematicCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/flow/GameState.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"

#include <string>

namespace scripttest {
namespace {

using kelvor::core::vector3df;

class FieldRows : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        createHost({LuaGlue::CameraRows(), LuaGlue::DialogRows()});
        game().cameras.cinematic = flow::own(new CCinematicCamera());
        game().navigation.arrow = flow::own(new CNaviArrow());
    }
    void TearDown() override {
        GameState::FreeInstance();
        CBaseObjectIndex::GetInstance()->ClearAll();
        ScriptTest::TearDown();
    }
    static GameState& game() { return *GameState::GetInstance(); }
};

TEST_F(FieldRows, TheCutSceneCameraFollowsACharacterFromItsOffsets) {
    CCharNPC guard;
    guard.CPhysicsObject::m_position = {100, 200, 0};
    const std::string follow = "VQ.SetCameraFollow(" + std::to_string(guard.GetObjectID()) + ")";
    run(follow.c_str());
    run("VQ.SetCameraFollowTargetOffset(0, 0, 150) VQ.SetCameraFollowOffset(0, -500, 100)");
    CCinematicCamera& camera = *game().cameras.cinematic;
    camera.Update(16);
    EXPECT_EQ(camera.GetLookTarget(), (vector3df{100, 200, 150}));
    EXPECT_EQ(camera.GetDestination(), (vector3df{100, -300, 250}));

    run("VQ.SetCameraFollow(0)");
    guard.CPhysicsObject::m_position = {0, 0, 0};
    camera.Update(16);
    EXPECT_EQ(camera.GetLookTarget(), (vector3df{100, 200, 150})) << "following nobody, the camera stays";
}

TEST_F(FieldRows, TheArrowTakesAPointOrANameUntilTheQuestsChooseAgain) {
    CNaviArrow& arrow = *game().navigation.arrow;
    run("VQ.SetNaviVisible(1) VQ.SetNaviTarget(10, 20, 30)");
    EXPECT_TRUE(arrow.IsVisible());
    EXPECT_EQ(arrow.GetTargetPos(), (vector3df{10, 20, 30}));

    CCharNPC guard;
    guard.SetRegistBaseName("guard");
    guard.CMovement::m_position = {5, 6, 7};
    run("VQ.SetNaviTargetName('guard')");
    arrow.UpdateTargetPos();
    EXPECT_EQ(arrow.GetTargetPos(), (vector3df{5, 6, 7}));
    run("VQ.SetNaviVisible(0)");
    EXPECT_FALSE(arrow.IsVisible());
}

}  // namespace
}  // namespace scripttest
