#include "kelvor/io/IFileSystem.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/stock/CTerrainSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/GlDevice.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kelvor;
using core::vector3df;

// A green terrain seen from the front and above, with a ridge running away from the camera: the ridge stands above
// the far edge in the middle, and at the near edge it lifts the ground's edge, so that the
// picture shows sky below it where the flat ground beside it still shows ground.
TEST(TerrainPicture, ARidgeStandsAboveTheGroundWhereTheHeightmapRises) {
    support::GlDevice device({160, 120});
    support::Picture heights{65, 65, std::vector<support::Pixel>(65 * 65)};
    for (int y = 0; y < 65; ++y) {
        for (int x = 0; x < 65; ++x) {
            const auto level = static_cast<std::uint8_t>(200 * std::exp(-(x - 32) * (x - 32) / 30.0));
            heights.pixels[static_cast<std::size_t>(y * 65 + x)] = {level, level, level, 255};
        }
    }
    ASSERT_TRUE(support::writePng(device.data / "ridge.png", heights));

    scene::CSceneManager& scenes = device.sceneManager();
    const auto terrain = makeRef<scene::CTerrainSceneNode>(
        device->getFileSystem(), -1, video::VertexMask::Color0, 4, scene::E_TERRAIN_PATCH_SIZE::ETPS_17,
        vector3df(-320, 0, -320), core::quaternion(), vector3df(10, 0.5f, 10));
    scenes.getRootSceneNode()->addChild(terrain.get());
    ASSERT_TRUE(terrain->loadHeightMap(device->getFileSystem()->createAndOpenFile("ridge.png").get(),
                                       video::SColor(40, 160, 60, 255)));
    video::CMaterialRendererManager& renderers = *device.driver().getMaterialRendererManager();
    const auto material = renderers.createMaterialInstance(video::E_MATERIAL_TYPE::UnlitNonTextured);
    terrain->getMesh()->setMaterial(
        0, material,
        video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer(),
                                                     terrain->getRenderBuffer()->getVertexStreams().get()));

    const auto camera = makeRef<scene::CCameraSceneNode>(-1, vector3df(0, 250, -420), vector3df(0, 0, -60));
    camera->setFarValue(5000);
    scenes.getRootSceneNode()->addChild(camera.get());
    scenes.setActiveCamera(camera.get());
    scenes.update(0, false);
    device.beginFrame({90, 140, 220});
    scenes.drawAll();
    const support::Picture picture = device.endFrame("terrain-ridge");

    const auto green = [&](int x, int y) { return picture.at(x, y).g == 160 && picture.at(x, y).b == 60; };
    // The highest ground in a column of the picture.
    const auto top = [&](int x) {
        for (int y = 0; y < picture.height; ++y)
            if (green(x, y)) return y;
        return picture.height;
    };
    EXPECT_TRUE(green(10, 105));
    EXPECT_FALSE(green(80, 105));
    EXPECT_LT(top(80), top(40) - 5);
    EXPECT_FALSE(green(80, 2));
}

}  // namespace
