/*
 * Writes a small scene file with two lights and two cameras, builds it through the database, and
 * checks the values that reach the scene nodes. The fixture writes the file anew before each test,
 * and each test constructs its own root from it and looks nodes up by the ids given there.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/CCameraSceneNode.h"
#include "kelvor/collada/node/CLightSceneNode.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/video/material/CLight.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace kelvor;
using collada::CColladaDatabase;
using collada::SLight;

class LightsAndCameras : public ::testing::Test {
protected:
    // Members are built in order and destroyed in reverse, so the folder exists before the device
    // and outlives it.
    support::TempDataFolder data;
    support::NullDevice device;

    void SetUp() override {
        scenefile::Scene scene;
        scene.lights = {{.id = "lamp", .type = SLight::Type::Point, .color = {255, 128, 0, 255}, .intensity = 2},
                        {.id = "sky", .type = SLight::Type::Ambient, .color = {255, 255, 255, 255}}};
        scene.cameras = {{.id = "wide", .horizontalExtent = 90, .aspectRatio = 1}, {.id = "aimed", .target = "goal"}};
        // The target is a node beside the rig, so the aimed camera has to find it by id elsewhere
        // in the scene.
        scene.nodes = {{.id = "goal", .position = {0, 0, -5}},
                       {.id = "rig",
                        .instances = {scenefile::placeLight("lamp"), scenefile::placeLight("sky"),
                                      scenefile::placeCamera("wide"), scenefile::placeCamera("aimed")}}};
        data.write("rig.zozi", scenefile::write(scene));
    }
};

TEST_F(LightsAndCameras, LightsTakeTheirRecordsColourTimesTheirIntensity) {
    const auto root = CColladaDatabase::constructScene(&device.driver(), "rig.zozi", nullptr);
    ASSERT_TRUE(root);
    const video::CLight& lamp = *root->getLight("lamp")->getLight();
    EXPECT_FLOAT_EQ(lamp.getDiffuseColor().r, 2);
    // Bytes are scaled to 0..1 before the intensity applies: 128 / 255 * 2 = 256 / 255, so the
    // result may pass 1.
    EXPECT_FLOAT_EQ(lamp.getDiffuseColor().g, 256.0f / 255);
    EXPECT_FLOAT_EQ(lamp.getDiffuseColor().b, 0);
    EXPECT_FLOAT_EQ(lamp.getSpecularColor().r, 2);
    const video::CLight& sky = *root->getLight("sky")->getLight();
    EXPECT_EQ(sky.getType(), video::E_LIGHT_TYPE::Ambient);
    // An ambient light puts its colour in the ambient term alone and leaves diffuse black.
    EXPECT_FLOAT_EQ(sky.getDiffuseColor().r, 0);
    EXPECT_FLOAT_EQ(sky.getAmbientColor().r, 1);
}

TEST_F(LightsAndCameras, CamerasTakeTheirLensAndTarget) {
    const auto root = CColladaDatabase::constructScene(&device.driver(), "rig.zozi", nullptr);
    ASSERT_TRUE(root);
    auto* wide = static_cast<collada::CCameraSceneNode*>(root->getSceneNodeFromUID("wide"));
    auto* aimed = static_cast<collada::CCameraSceneNode*>(root->getSceneNodeFromUID("aimed"));
    ASSERT_TRUE(wide && aimed);
    // An extent of 90 degrees comes out as pi / 2 radians; the aspect ratio of 1 makes the
    // horizontal and vertical angles equal.
    EXPECT_NEAR(wide->getFOV(), std::numbers::pi_v<float> / 2, 1e-6f);
    EXPECT_EQ(wide->getTargetNode(), nullptr);
    EXPECT_EQ(aimed->getTargetNode(), root->getSceneNodeFromUID("goal"));
}

}  // namespace
