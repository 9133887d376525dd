/*
 * Plays a battle until its camera has settled, then redraws the scene on a GL device and looks for
 * each combatant in the picture. The two halves share only plain values: positions, rotations,
 * eye, front and field of view are copied out before the arena is destroyed. The second half poses
 * one model per combatant, draws them through an equal camera, and works out by its own projection
 * which pixels each should cover.
 */
#include "game/battle/CBattleManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/AppSession.h"
#include "game/data/VariableRes.h"
#include "game/world/IAnimatedObject.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Clock.h"
#include "support/GlDevice.h"
#include "tests/game/battle/BattleArena.h"
#include "tools/sample/Models.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using battletest::Arena;
using battletest::Fighter;
using kelvor::core::vector3df;

namespace {

// Holds copies, since the scene nodes they come from are not used beyond the arena's block.
struct Placed {
    vector3df position;
    kelvor::core::quaternion rotation;
};

}  // namespace

/// Three heroes against three wolves, framed by the battle camera at a preset angle, drawn from where the camera
/// settled: every combatant shows on the screen, inside the margins.
TEST(BattlePicture, TheFramedBattleShowsEveryCombatant) {
    std::vector<Placed> combatants;
    vector3df eye, front;
    float fov = 1;
    {
        const platform::FrozenClock clock;
        AppSession::current().deviceCapability = VariableRes::High;
        std::vector<Fighter> heroes, wolves;
        for (const char* name : {"vuvodud", "dudod", "zirid"}) heroes.push_back({name, 100, 0, 10});
        for (const char* name : {"wolf_a", "wolf_b", "wolf_c"}) wolves.push_back({name, 100, 0, 10});
        Arena arena(heroes, wolves);
        arena.Start();
        for (int i = 0; i < 400 && arena.Battle().GetGameState() != GS_PLAY; ++i) arena.Frame(33);
        ASSERT_EQ(arena.Battle().GetGameState(), GS_PLAY);
        arena.Battle().SetCameraAngle(25, 20);
        arena.Battle().CameraAngleUpdated();
        // Another 400 frames of 33 let the camera finish moving to the new angle before it is
        // read.
        for (int i = 0; i < 400; ++i) arena.Frame(33);
        AppSession::current().deviceCapability = VariableRes::Low;
        // Slots 0 to 2 are the heroes and 3 to 5 the wolves.
        for (int slot = 0; slot < 6; ++slot) {
            const kelvor::scene::ISceneNode* node = arena.At(slot)->GetMeshNode();
            ASSERT_TRUE(node);
            combatants.push_back({node->getPosition(), node->getRotation()});
        }
        eye = arena.camera.GetPos();
        front = arena.camera.GetFrontVec();
        fov = arena.sceneCamera->getFOV();
    }

    support::GlDevice device({320, 240});
    sample::models::Description figure{.kind = "figure", .name = "fighter"};
    scenefile::Scene scene;
    std::string error;
    ASSERT_TRUE(sample::models::build(figure, scene, error)) << error;
    kelvor::scene::CSceneManager& scenes = device.sceneManager();
    std::vector<std::unique_ptr<IAnimatedObject>> models;
    for (const Placed& placed : combatants) {
        // A file each, since a loaded file gives its one scene.
        const std::string file = "fighter" + std::to_string(models.size()) + ".zozi";
        device.data.write(file, scenefile::write(scene, &error));
        auto model = std::make_unique<IAnimatedObject>();
        model->LoadMeshAndAnimator(&device.driver(), nullptr, file.c_str(), nullptr);
        ASSERT_TRUE(model->GetMeshNode());
        // Puts the model into its idle pose, so the picture shows the figure as it stands in
        // battle.
        model->SetAnim("battle_idle", true);
        model->UpdateAnim(100);
        model->GetMeshNode()->setPosition(placed.position);
        model->GetMeshNode()->setRotation(placed.rotation);
        scenes.getRootSceneNode()->addChild(model->GetMeshNode());
        model->GetMeshNode()->updateAbsolutePosition(true);
        models.push_back(std::move(model));
    }
    // The cast is unchecked and rests on the type name "camera" producing a camera node.
    auto* camera = static_cast<kelvor::scene::ICameraSceneNode*>(scenes.addSceneNode("camera"));
    ASSERT_TRUE(camera);
    camera->setUpVector({0, 0, 1});
    camera->setFOV(fov);
    camera->setNearValue(10);
    camera->setFarValue(30000);
    camera->setPosition(eye);
    // Only the direction matters; 1000 is just a distance along it.
    camera->setTarget(eye + front * 1000.0f);
    scenes.setActiveCamera(camera);
    camera->updateAbsolutePosition();
    // This background colour must match the one the pixel count below compares with.
    device.beginFrame({40, 40, 48});
    scenes.drawAll();
    const support::Picture picture = device.endFrame("battle-framing");

    // Each combatant's middle, by the pinhole of the camera test, has the figure's colours about it.
    const vector3df f = vector3df(front).normalize();
    // For f = (0, 1, 0) this gives right = (1, 0, 0) and up = (0, 0, 1). It needs a view that is
    // not straight up or down, where the cross product vanishes.
    const vector3df right = f.crossProduct(vector3df(0, 0, 1)).normalize();
    const vector3df up = right.crossProduct(f);
    const float t = std::tan(fov / 2);
    for (size_t i = 0; i < combatants.size(); ++i) {
        // Aims 80 above the node's position, at the body instead of the ground point.
        const vector3df d = combatants[i].position + vector3df(0, 0, 80) - eye;
        const float depth = d.dotProduct(f);
        ASSERT_GT(depth, 0);
        // The field of view is vertical, so the width gets the extra 4/3. With fov 1, t is about
        // 0.546: a point 200 right and 100 up at depth 1000 lands at x = 203, y = 98.
        const int x = static_cast<int>(160 + 160 * d.dotProduct(right) / (depth * t * (4.0f / 3.0f)));
        const int y = static_cast<int>(120 - 120 * d.dotProduct(up) / (depth * t));
        // The margin of 10 also keeps the sampling window, which reaches 6 pixels each way, inside
        // the picture.
        ASSERT_TRUE(x >= 10 && x < 310 && y >= 10 && y < 230) << "combatant " << i << " at " << x << ", " << y;
        int lit = 0;
        for (int dy = -6; dy <= 6; ++dy) {
            for (int dx = -6; dx <= 6; ++dx) {
                if (!picture.at(x + dx, y + dy).isNear({40, 40, 48}, 6)) ++lit;
            }
        }
        // Of the 13 x 13 = 169 pixels sampled, at least 21 must differ from the background.
        EXPECT_GT(lit, 20) << "combatant " << i << " at " << x << ", " << y;
    }
    // Takes the meshes out while the device and its scene still exist.
    for (auto& model : models) model->RemoveMesh();
}
