/*
 * Writes a small scene to bytes, stores them as a file on the test device, has a physical world
 * build its level layer from it and casts a ray down onto the result. A second load, of a file
 * that does not exist, must leave that layer working.
 */
#include "game/physics/CPhysicalWorld.h"
#include "support/GlDevice.h"
#include "tools/effects/Parser.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

using kelvor::core::vector3df;

namespace {

/// A floor of two triangles, 200 units square, raised 10 units by its node.
scenefile::Scene floorScene() {
    effects::Parsed parsed = effects::parse("shaders Unlit.vert Unlit.frag\neffect \"Plain\"\n", "plain.effects");
    scenefile::Scene scene;
    scene.upAxis = kelvor::collada::SCollada::UpAxis::Z;
    scene.effects = parsed.effects;
    scene.materials = {{.id = "ground", .effect = "Plain"}};
    scene.geometries = {{.id = "floor",
                         .positions = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}}}};
    scene.nodes = {
        {.id = "bmesh", .position = {0, 0, 10}, .instances = {scenefile::placeGeometry("floor", {"ground"})}}};
    return scene;
}

}  // namespace

TEST(PhysicalWorld, BuildsALayerFromASceneFile) {
    support::GlDevice device;
    std::string error;
    const std::vector<std::byte> bytes = scenefile::write(floorScene(), &error);
    ASSERT_TRUE(error.empty()) << error;
    device.data.write("floor.zozi", bytes);

    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, &device.driver(), "floor.zozi");
    vector3df point;
    vector3df normal;
    // The ray falls 90 units from z = 100 to the floor, well within its reach of 200.
    ASSERT_EQ(world.GetRayCollisionResult({20, 30, 100}, {0, 0, -1}, point, 200, &normal), 1);
    // The vertices lie at z = 0, so a hit at 10 shows that the node's position was applied.
    EXPECT_NEAR(point.z, 10, 1e-4f);
    EXPECT_NEAR(normal.z, 1, 1e-4f);

    world.CreatePhysicsWorld(CPhysicalWorld::ObstacleLayer, &device.driver(), "missing.zozi");
    EXPECT_EQ(world.GetRayCollisionResult({20, 30, 100}, {0, 0, -1}, point, 200), 1);
}
