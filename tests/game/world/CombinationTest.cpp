#include "game/characters/CCharacter.h"
#include "game/data/Ports.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/LentEngine.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Animations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kelvor::core::vector3df;

/// A combination scene: the marker of the actor "hero" walks from (0, 0, 0) to (1000, 0, 200) in its clip "go"; the
/// marker "ab" has too short an actor name to count. Each marker carries a stand-in child.
scenefile::Scene combination() {
    scenefile::Scene scene;
    scene.nodes = {
        {.id = "rig",
         .children = {
             {.id = "hero_marker", .userProperty = "type=aniobj\nactor=hero", .children = {{.id = "stand_in"}}},
             {.id = "short_marker", .userProperty = "type=aniobj\nactor=ab"}}}};
    scenefile::Animations animations{.start = 0, .end = 1000, .clips = {{"go", 0, 1000}}};
    animations.animations = {
        {.target = "hero_marker", .components = 3, .times = {0, 1000}, .values = {0, 0, 0, 1000, 0, 200}}};
    scene.extensions.push_back(scenefile::writeAnimations(animations));
    return scene;
}

/// The level's physical world: a floor at 300 everywhere.
class Ground : public ILevelPhysics {
public:
    explicit Ground(support::NullDevice& device) : m_engine(&device.driver()) {
        const float h = 20000;
        const std::vector<COctree::_Triangle> floor = {{{-h, -h, 300}, {-h, h, 300}, {h, -h, 300}, 0},
                                                       {{h, h, 300}, {h, -h, 300}, {-h, h, 300}, 0}};
        m_world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floor);
        ports::lend<ILevelPhysics>(*this);
    }
    ~Ground() override { ports::takeBack<ILevelPhysics>(*this); }
    CPhysicalWorld* Physics() const override { return &m_world; }

private:
    support::LentEngine m_engine;
    mutable CPhysicalWorld m_world;
};

}  // namespace

TEST(Combination, TheBoundCharacterFollowsItsMarkerAndLandsOnTheGroundAtTheEnd) {
    support::NullDevice device;
    support::TempDataFolder data;
    std::string error;
    data.write("combo.zozi", scenefile::write(combination(), &error));
    ASSERT_TRUE(error.empty()) << error;
    Ground ground(device);

    CAnimationHelper helper;
    helper.Create("combo.zozi", &device.driver(), nullptr);
    ASSERT_EQ(helper.m_actors.size(), 1u);
    ASSERT_TRUE(helper.m_actors.contains("hero"));
    EXPECT_TRUE(helper.m_actors.at("hero")->getChildren().empty());

    CCharacter hero;
    hero.SetRegistBaseName("hero_object");
    hero.m_radii = {40, 40, 80};
    helper.BindActor("hero", "hero_object");
    helper.BindActor("hero", "someone_else");  // the first binding stays
    ASSERT_EQ(helper.m_bindings.size(), 1u);

    helper.StartAnimationHelper("go");
    EXPECT_FALSE(helper.m_finished);
    EXPECT_TRUE(hero.m_externallyDriven);
    helper.Update(500);
    helper.GetMeshNode()->updateAbsolutePosition(true);
    helper.UpdateCombination();
    EXPECT_NEAR(hero.CMovement::GetPos().x, 500, 0.5f);
    EXPECT_NEAR(hero.CMovement::GetPos().z, 100, 0.5f);

    helper.EndAnimation();
    EXPECT_TRUE(helper.m_finished);
    EXPECT_FALSE(hero.m_externallyDriven);
    // Node height plus the vertical radius is 180, below the ground's 300: the ground wins, and the body stands on it.
    EXPECT_FLOAT_EQ(hero.CMovement::GetPos().z, 310);

    // Unknown clips name the first; a helper without clips reports the clip missing and starts nothing.
    testing::internal::CaptureStdout();
    CAnimationHelper empty;
    empty.StartAnimationHelper("go");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Animation Not Found"), std::string::npos);
    device.resFiles().unloadAll();
}
