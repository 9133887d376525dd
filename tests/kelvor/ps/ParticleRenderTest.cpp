/*
 * Draws a single billboard particle through a GL device and reads pixels back, to check that it
 * faces whichever of three cameras is active. The test writes a two-coloured texture and a scene
 * file into the device's data folder, loads the scene, then builds the particle node by hand
 * through the factory and hangs it under the loaded root. With each camera it updates and draws
 * twice and inspects the second picture. The loaded nodes have to leave the scene manager before
 * the block ends, because the device outlives them.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CColladaFactory.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/particles/CParticleSystemSceneNode.h"
#include "kelvor/ps/ParticleNodeFixture.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "support/GlDevice.h"
#include "support/Png.h"
#include "tools/effects/Parser.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace kelvor;
using namespace particle_fixture;
using support::Pixel;

/// A picture whose left half is green and right half blue.
support::Picture halves() {
    support::Picture picture{8, 8, {}};
    // Pixels are appended row by row, so x has to be the inner loop: columns 0 to 3 are green and
    // 4 to 7 blue. Two colours also expose a mirrored quad, which a plain one would hide.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture.pixels.push_back(x < 4 ? Pixel{0, 255, 0} : Pixel{0, 0, 255});
    return picture;
}

TEST(ParticleNodes, BakedBillboardsFaceEveryCameraInADrawnFrame) {
    support::GlDevice device;
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    effects::Parsed parsed = effects::parse(R"(
shaders Unlit.vert Unlit.frag
effect "Sprites"
    define TEXTURE
    define VERTEX_COLOR
    parameter Sampler0 sampler2D
)",
                                            "sprites.effects");
    scenefile::Scene scene;
    scene.effects = parsed.effects;
    scene.images = {{"halves", "halves.png"}};
    scene.materials = {{.id = "sprite", .effect = "Sprites", .values = {{"Sampler0", scenefile::Texture{"halves"}}}}};
    // At 90 degrees across, a camera two units away sees 4 units over 64 pixels, or 16 pixels to a
    // unit, which puts a unit quad between columns 24 and 40.
    scene.cameras = {{.id = "front",
                      .horizontalExtent = 90,
                      .aspectRatio = 64.0f / 48,
                      .nearPlane = 0.5f,
                      .farPlane = 10,
                      .target = "centre"},
                     {.id = "side",
                      .horizontalExtent = 90,
                      .aspectRatio = 64.0f / 48,
                      .nearPlane = 0.5f,
                      .farPlane = 10,
                      .target = "centre"},
                     {.id = "above",
                      .horizontalExtent = 90,
                      .aspectRatio = 64.0f / 48,
                      .nearPlane = 0.5f,
                      .farPlane = 10,
                      .target = "centre"}};
    // The cameras stand 2, about 2.06 and about 1.97 units from the centre, so the quad keeps
    // nearly the same width in the three views and one set of pixel checks serves them.
    scene.nodes = {{.id = "centre"},
                   {.id = "at-front", .position = {0, 0, 2}, .instances = {scenefile::placeCamera("front")}},
                   {.id = "at-side", .position = {2, 0.5f, 0}, .instances = {scenefile::placeCamera("side")}},
                   {.id = "at-above", .position = {-1.2f, 1.2f, -1}, .instances = {scenefile::placeCamera("above")}}};
    std::string error;
    device.data.write("sprites.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;

    {
        const collada::CColladaDatabase database(&device.resFiles(), "sprites.zozi");
        const auto root = collada::CColladaDatabase::constructScene(&device.driver(), "sprites.zozi", nullptr);
        ASSERT_TRUE(root);
        RecordArena arena;
        ASSERT_TRUE(database.getMaterial(0));
        const auto node = collada::CColladaDatabase::DefaultFactory.createParticleSystem(
            database, &device.driver(), billboardEmitter(arena, 1), nullptr, root.get());
        ASSERT_TRUE(node);
        node->addMaterial(root->addMaterial(database.getMaterial(0), &device.driver()));
        node->init();
        root->addChild(node.get());

        scene::CSceneManager& scenes = device.sceneManager();
        scenes.getRootSceneNode()->addChild(root.get());
        // The clock runs on from camera to camera (116, 132, 148 and so on) and is not reset,
        // since a particle system starts afresh when time goes back.
        std::uint32_t time = 100;
        for (const char* eye : {"front", "side", "above"}) {
            auto* camera = dynamic_cast<scene::ICameraSceneNode*>(scenes.getSceneNodeFromUID(eye));
            ASSERT_TRUE(camera) << eye;
            scenes.setActiveCamera(camera);
            // One frame sorts with the camera, the next draws what it baked.
            for (int frame = 0; frame < 2; ++frame) {
                scenes.update(time += 16, false);
                device.beginFrame();
                scenes.drawAll();
                const support::Picture picture = device.endFrame(std::string("billboard-") + eye);
                if (frame == 0) continue;
                EXPECT_EQ(node->getParticleCount(), 1u);
                // A unit quad two units away fills the middle quarter of the width: green, then blue, whatever the
                // camera, and nothing around it.
                EXPECT_TRUE(picture.at(28, 24).isNear({0, 255, 0}, 8)) << eye << picture.at(28, 24);
                EXPECT_TRUE(picture.at(36, 24).isNear({0, 0, 255}, 8)) << eye << picture.at(36, 24);
                // Columns 18 and 46 lie six pixels beyond the quad's edges, which leaves room for
                // the small differences in camera distance.
                EXPECT_TRUE(picture.at(18, 24).isNear({0, 0, 0})) << eye << picture.at(18, 24);
                EXPECT_TRUE(picture.at(46, 24).isNear({0, 0, 0})) << eye << picture.at(46, 24);
            }
        }
        // The streamed message is evaluated on failure alone, so front() is not called on an empty
        // list.
        EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
        // The scene manager belongs to the device and lives on, so it must let go of the root, and
        // of the camera inside that tree, before both are released.
        root->remove();
        scenes.setActiveCamera(nullptr);
    }
    device.resFiles().unloadAll();
}

}  // namespace
