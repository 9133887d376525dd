#include "game/world/CPotalRoom.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/WorldServices.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <string>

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

class Services : public IWorldServices {
public:
    explicit Services(support::NullDevice& device) : m_device(device) { SetWorldServices(this); }
    ~Services() override { SetWorldServices(nullptr); }
    kelvor::video::IVideoDriver* Driver() const override { return &m_device.driver(); }
    kelvor::scene::CSceneManager* SceneManager() const override { return &m_device.sceneManager(); }

private:
    support::NullDevice& m_device;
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
        kelvor::collada::CResFileManager::Inst->unloadAll();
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
