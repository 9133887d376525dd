#include "game/world/CAnimationHelper.h"
#include "game/world/CPotalRoom.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/node/CMeshSceneNode.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Folders.h"
#include "support/LentEngine.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

using kelvor::core::vector3df;

/// Three rooms along x, each 1000 wide in y and 500 tall: A from 0 to 1000, B from 1000 to 5000, C from 5000 to
/// 6000. A portal joins A and B at x = 1000, another B and C at x = 5000; both face +x, towards their "room1".
scenefile::Scene threeRooms() {
    scenefile::Scene scene;
    // A room's box starts at its first mesh node, so each mesh sits where its room begins.
    const auto box = [](float width) {
        return scenefile::Geometry{.positions = {{0, -500, 0}, {width, -500, 0}, {width, 500, 0}, {0, 500, 500}},
                                   .groups = {{{0, 1, 2, 0, 2, 3}}}};
    };
    scene.geometries = {box(1000),
                        box(4000),
                        box(1000),
                        {.id = "quad",
                         .positions = {{0, -500, -250}, {0, 500, -250}, {0, 500, 250}, {0, -500, 250}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}}}};
    scene.geometries[0].id = "floorA";
    scene.geometries[1].id = "floorB";
    scene.geometries[2].id = "floorC";
    const auto room = [](const char* name, const char* geometry, float x) {
        return scenefile::Node{.id = std::string("room") + name,
                               .userProperty = std::string("type=visual\nname=") + name,
                               .children = {{.id = std::string("mesh") + name,
                                             .position = {x, 0, 0},
                                             .instances = {scenefile::placeGeometry(geometry)}}}};
    };
    const auto portal = [](const char* id, float x, const char* room1, const char* room2) {
        return scenefile::Node{.id = id,
                               .userProperty = std::string("type=frustumpotal\nroom1=") + room1 + "\nroom2=" + room2,
                               .children = {{.id = std::string(id) + "_quad",
                                             .position = {x, 0, 250},
                                             .instances = {scenefile::placeGeometry("quad")}}}};
    };
    scene.nodes = {room("A", "floorA", 0), room("B", "floorB", 1000), room("C", "floorC", 5000),
                   portal("ab", 1000, "B", "A"), portal("bc", 5000, "C", "B")};
    return scene;
}

/// `count` rooms of 400 along x, each joined to the next by a portal that faces +x.
scenefile::Scene corridor(int count) {
    scenefile::Scene scene;
    scene.geometries = {{.id = "floor",
                         .positions = {{0, -500, 0}, {400, -500, 0}, {400, 500, 0}, {0, 500, 500}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}}},
                        {.id = "quad",
                         .positions = {{0, -500, -250}, {0, 500, -250}, {0, 500, 250}, {0, -500, 250}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}}}};
    for (int i = 0; i < count; ++i) {
        const std::string name = "r" + std::to_string(i);
        const float x = 400.0f * static_cast<float>(i);
        scene.nodes.push_back(
            {.id = "room" + name,
             .userProperty = "type=visual\nname=" + name,
             .children = {
                 {.id = "mesh" + name, .position = {x, 0, 0}, .instances = {scenefile::placeGeometry("floor")}}}});
        if (i == 0) continue;
        const std::string id = "p" + std::to_string(i);
        scene.nodes.push_back(
            {.id = id,
             .userProperty = "type=frustumpotal\nroom1=" + name + "\nroom2=r" + std::to_string(i - 1),
             .children = {
                 {.id = id + "_quad", .position = {x, 0, 250}, .instances = {scenefile::placeGeometry("quad")}}}});
    }
    return scene;
}

/// The engine that the level's world is built with.
class Services {
public:
    explicit Services(support::NullDevice& device) : m_engine(&device.driver(), &device.sceneManager()) {}

private:
    support::LentEngine m_engine;
};

class Visibility : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        data.write("rooms.zozi", scenefile::write(threeRooms(), &error));
        ASSERT_TRUE(error.empty()) << error;
        level.SetWorldMap("rooms.zozi", nullptr);
        ASSERT_EQ(level.Rooms().size(), 3u);
        ASSERT_EQ(level.Portals().size(), 2u);
    }
    void TearDown() override {
        level.ClearWorld(false);
        device.resFiles().unloadAll();
    }

    std::set<std::string> seen(const vector3df& eye, const vector3df& direction, const vector3df* leader = nullptr) {
        level.UpdatePVS(eye, direction, std::numbers::pi_v<float> / 2, 1.5f, leader);
        std::set<std::string> shown;
        for (const auto& [name, room] : level.Rooms()) {
            if (room->m_node->isVisible()) shown.insert(name);
        }
        return shown;
    }

    support::NullDevice device;
    support::TempDataFolder data;
    Services services{device};
    CWorldMapManager level;
};

using Rooms = std::set<std::string>;

}  // namespace

TEST_F(Visibility, EachCameraPoseSeesTheRightRooms) {
    const vector3df inA(100, 0, 250);
    // Along the rooms: B through the near portal, C through the far one, which narrows the view.
    EXPECT_EQ(seen(inA, {1, 0, 0}), (Rooms{"A", "B", "C"}));
    // Away from the portals.
    EXPECT_EQ(seen(inA, {-1, 0, 0}), (Rooms{"A"}));
    // From B both neighbours, each through its own portal.
    EXPECT_EQ(seen({3000, 0, 250}, {1, 0, 0}), (Rooms{"B", "C"}));
    EXPECT_EQ(seen({3000, 0, 250}, {-1, 0, 0}), (Rooms{"A", "B"}));
    // The leader's room shows too, though the camera looks away from it.
    const vector3df leader(5500, 0, 0);
    EXPECT_EQ(seen(inA, {-1, 0, 0}, &leader), (Rooms{"A", "C"}));
    // Outside every room, with the leader nowhere: nothing.
    EXPECT_EQ(seen({-3000, 0, 250}, {1, 0, 0}), Rooms{});
}

TEST_F(Visibility, PortalsTakeTheirShapeFromTheirQuads) {
    const CFrustumPotal* portal = level.Portals().begin()->second;
    // The width runs from the second vertex to the third, the height from the third to the fourth.
    EXPECT_FLOAT_EQ(portal->m_width, 500);
    EXPECT_FLOAT_EQ(portal->m_height, 1000);
    EXPECT_NEAR(portal->m_normal.x, 1, 1e-6f);
    EXPECT_FALSE(portal->m_node->isVisible());
}

TEST_F(Visibility, APortalTakesItsShapeFromTheFirstMeshNodeThatHasAMesh) {
    // A mesh node with no mesh comes first, then the quad of the portal between A and B.
    kelvor::scene::ISceneNode* quad = level.Portals().begin()->second->m_node->getChildren().front();
    const auto root = kelvor::makeRef<kelvor::scene::CEmptySceneNode>();
    const auto empty = kelvor::makeRef<kelvor::collada::CMeshSceneNode>(nullptr, nullptr, -1, vector3df(-700, 0, 0),
                                                                        kelvor::core::quaternion(), vector3df(1, 1, 1));
    root->addChild(empty.get());
    root->addChild(quad);
    CFrustumPotal portal;
    ASSERT_TRUE(portal.Build(root.get(), "B", "A", "B_A_9"));
    EXPECT_EQ(portal.m_position, quad->getAbsolutePosition());
    EXPECT_FLOAT_EQ(portal.m_width, 500);
    EXPECT_FLOAT_EQ(portal.m_height, 1000);
    EXPECT_NEAR(portal.m_normal.x, 1, 1e-6f);
}

namespace {

/// A level whose obstacles hold typed nodes, and a clipping node with an obstacle among its children.
scenefile::Scene obstaclesWithChildren() {
    scenefile::Scene scene;
    scene.geometries = {{.id = "quad",
                         .positions = {{0, -50, 0}, {0, 50, 0}, {0, 50, 100}, {0, -50, 100}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}}}};
    const auto mesh = [](const std::string& id, float x) {
        return scenefile::Node{.id = id, .position = {x, 0, 0}, .instances = {scenefile::placeGeometry("quad")}};
    };
    scenefile::Node wall{.id = "wall", .userProperty = "type=obstacle\nname=wall"};
    wall.children = {mesh("wall_mesh", 0),
                     {.id = "wall_chest", .userProperty = "type=treasurebox\nname=chest"},
                     {.id = "wall_door",
                      .userProperty = "type=frustumpotal\nroom1=A\nroom2=B",
                      .children = {mesh("wall_door_quad", 10)}},
                     {.id = "wall_rim", .userProperty = "type=clipping\ndist=10", .children = {mesh("rim", 20)}}};
    scenefile::Node fence{.id = "fence", .userProperty = "type=clipping\ndist=100"};
    fence.children = {mesh("post", 30),
                      {.id = "gate", .userProperty = "type=obstacle\nname=gate", .children = {mesh("gate_mesh", 40)}}};
    scene.nodes = {wall, fence, {.id = "sign", .userProperty = "type=npc\nname=sign"}};
    return scene;
}

std::vector<std::string> nodeNames(const std::vector<kelvor::scene::ISceneNode*>& nodes) {
    std::vector<std::string> names;
    for (const kelvor::scene::ISceneNode* node : nodes) names.emplace_back(node->getName());
    return names;
}

}  // namespace

TEST(LevelNodes, AnObstacleLeavesWithItsSubtreeAndNothingBelowItIsTaken) {
    support::NullDevice device;
    support::TempDataFolder data;
    Services services{device};
    std::string error;
    data.write("walls.zozi", scenefile::write(obstaclesWithChildren(), &error));
    ASSERT_TRUE(error.empty()) << error;
    {
        CWorldMapManager level;
        level.SetWorldMap("walls.zozi", nullptr);
        ASSERT_NE(level.LevelRoot(), nullptr);
        ASSERT_EQ(level.Obstacles().size(), 2u);
        const std::set<std::string> obstacles{level.Obstacles()[0]->GetBaseName(), level.Obstacles()[1]->GetBaseName()};
        EXPECT_EQ(obstacles, (std::set<std::string>{"wall", "gate"}));
        // The typed nodes inside the wall went with it: no portal, no clipping of its own, no property node.
        EXPECT_TRUE(level.Portals().empty());
        EXPECT_EQ(nodeNames(level.PropertyNodes()), std::vector<std::string>{"sign"});
        // The fence keeps its post; the gate, which has left, is no clip entry.
        ASSERT_EQ(level.ClipList().size(), 1u);
        EXPECT_STREQ(level.ClipList()[0].node->getName(), "post");
        EXPECT_FLOAT_EQ(level.ClipList()[0].limitSQ, 100 * 100);
        for (const char* gone : {"wall", "wall_chest", "gate", "gate_mesh"}) {
            EXPECT_EQ(level.LevelRoot()->getSceneNodeFromName(gone), nullptr) << gone;
        }
        EXPECT_NE(level.LevelRoot()->getSceneNodeFromName("post"), nullptr);
        level.UpdateCameraClipping({1000, 0, 0});
        EXPECT_FALSE(level.ClipList()[0].node->isVisible());
        level.ClearWorld(false);
    }
    device.resFiles().unloadAll();
}

TEST(LevelNodes, TheShadowGridIsReadFromTheDataFolder) {
    support::NullDevice device;
    support::TempDataFolder data;
    Services services{device};
    std::string error;
    data.write("walls.zozi", scenefile::write(obstaclesWithChildren(), &error));
    // Version 1, one cell of eight bits.
    data.write("data/sgm/walls.sgm", std::string("\x01\0\0\0\x01\0\0\0\x01\0\0\0\x08\0\0\0\x2A", 17));
    {
        CWorldMapManager level;
        level.SetWorldMap("walls.zozi", "walls");
        EXPECT_EQ(level.ShadowGrid().GetValue_xy(0, 0), 42u);
        level.ClearWorld(false);
    }
    device.resFiles().unloadAll();
}

/// A level's name, from a script or a saved game, names its grid in the grids' folder and nothing outside it: a name
/// with a folder or a step out reads no grid, though a grid stands where the path would lead.
TEST(LevelNodes, TheShadowGridIsReadFromTheGridsFolderAloneWhateverTheLevelIsNamed) {
    support::NullDevice device;
    support::TempDataFolder data;
    Services services{device};
    std::string error;
    data.write("walls.zozi", scenefile::write(obstaclesWithChildren(), &error));
    const std::string grid("\x01\0\0\0\x01\0\0\0\x01\0\0\0\x08\0\0\0\x2A", 17);
    data.write("data/outside.sgm", grid);
    data.write("data/sgm/inner/walls.sgm", grid);
    const std::string outside = (std::filesystem::path(platform::dataFolder()) / "data/outside").string();
    for (const std::string& name : {std::string("../outside"), std::string("inner/walls"), outside}) {
        CWorldMapManager level;
        level.SetWorldMap("walls.zozi", name.c_str());
        EXPECT_EQ(level.ShadowGrid().GetValue_xy(0, 0), CShadowGridMap::NoGrid) << name;
        level.ClearWorld(false);
    }
    device.resFiles().unloadAll();
}

TEST_F(Visibility, AViewThroughMorePortalsThanTheBoundStopsThere) {
    // A corridor of rooms in a row, each seen through the portal of the one before, past the bound.
    constexpr int kRooms = CPotalRoom::MaxPortalsDeep + 20;
    std::string error;
    data.write("corridor.zozi", scenefile::write(corridor(kRooms), &error));
    ASSERT_TRUE(error.empty()) << error;
    level.ClearWorld(false);
    level.SetWorldMap("corridor.zozi", nullptr);
    ASSERT_EQ(level.Rooms().size(), std::size_t{kRooms});
    const std::set<std::string> shown = seen({100, 0, 250}, {1, 0, 0});
    EXPECT_EQ(shown.size(), std::size_t{CPotalRoom::MaxPortalsDeep + 1});
    EXPECT_TRUE(shown.count("r" + std::to_string(CPotalRoom::MaxPortalsDeep)));
    EXPECT_FALSE(shown.count("r" + std::to_string(CPotalRoom::MaxPortalsDeep + 1)));
}
