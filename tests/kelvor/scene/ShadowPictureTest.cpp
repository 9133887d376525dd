#include "SegmentHitsBox.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/shadow/CShadowVolumeSceneNode.h"
#include "kelvor/scene/stock/CMeshSceneNode.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/material/ShadowVolumeMaterial.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/GlDevice.h"
#include "support/Png.h"
#include "support/SampleEffects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kelvor;
using core::vector3df;

using support::segmentHitsBox;

struct ShadowPicture : testing::TestWithParam<std::uint32_t> {
    ShadowPicture() { EXPECT_TRUE(support::installSampleEffects(device.data.path(), "ShadowVolume")); }

    /// Draws in white, through attribute maps of its own.
    void paint(scene::CMesh& mesh) {
        video::CMaterialRendererManager& renderers = *device.driver().getMaterialRendererManager();
        const auto material = renderers.createMaterialInstance(video::E_MATERIAL_TYPE::UnlitNonTextured);
        for (std::uint32_t i = 0; i < mesh.getMeshBufferCount(); ++i)
            mesh.setMaterial(i, material,
                             video::CMaterialVertexAttributeMap::allocate(
                                 material->getMaterialRenderer(), mesh.getMeshBuffer(i)->getVertexStreams().get()));
    }

    support::GlDevice device{{96, 72}};
};

// Two frames on one device, so that what a frame leaves in the driver cannot hide the shadow of the next.
TEST_P(ShadowPicture, ACubeShadowsTheFloorWhereRaysToTheLightMeetItInEveryFrame) {
    constexpr std::uint32_t Mask = video::VertexMask::Position | video::VertexMask::Color0;
    scene::CSceneManager& scenes = device.sceneManager();
    scenes.setShadowColor(video::SColor(0, 0, 0, 160));
    const auto floor = scene::createPlaneMesh(Mask, &device.driver(), 40, video::SColor(255, 255, 255));
    const auto cube = scene::createCubeMesh(Mask, &device.driver(), 2);
    ASSERT_TRUE(floor && cube);
    paint(*floor);
    paint(*cube);

    const auto floorNode = makeRef<scene::CMeshSceneNode>(floor, -1, vector3df(0, -3, 0));
    const auto cubeNode = makeRef<scene::CMeshSceneNode>(cube);
    scenes.getRootSceneNode()->addChild(floorNode.get());
    scenes.getRootSceneNode()->addChild(cubeNode.get());
    const vector3df lightAt(1.5f, 6, 0.5f);
    const auto light = video::CLight::allocate();
    core::matrix4 placed;
    placed.setTranslation(lightAt);
    light->setAbsoluteTransformation(placed);
    light->setRadius(100);
    device.driver().addDynamicLight(light);

    const auto camera = makeRef<scene::CCameraSceneNode>(-1, vector3df(-6, 9, -8), vector3df(0, -3, 0));
    scenes.getRootSceneNode()->addChild(camera.get());
    scenes.setActiveCamera(camera.get());

    {
        const std::uint32_t type = GetParam();
        const auto shadow = makeRef<scene::CShadowVolumeSceneNode>(&device.driver(), cube, -1, type, 1000.0f);
        ASSERT_TRUE(device.driver().getShadowVolumeMaterial()->material) << "the shadow material did not load";
        cubeNode->addChild(shadow.get());
        // A static caster under a still light draws the same shadow in every frame: the later frames are compared
        // with the first pixel for pixel, the first and the last also with ray casting.
        constexpr int Frames = 30;
        support::Picture first;
        for (int frame = 0; frame < Frames; ++frame) {
            // Drawing begins by emptying the driver's lights, so a light of the driver's own is added for each frame,
            // as a light node would add itself.
            if (frame > 0) device.driver().addDynamicLight(light);
            scenes.update(0, false);
            shadow->updateShadowVolumes();
            device.beginFrame({0, 0, 80});
            scenes.drawAll();
            const support::Picture picture =
                device.endFrame("shadow-" + std::to_string(type) + "-" + std::to_string(frame));
            if (frame == 0) first = picture;
            if (frame > 0) {
                EXPECT_TRUE(picture == first) << type << " frame " << frame << " differs from the first";
            }
            if (frame > 0 && frame + 1 < Frames) continue;

            // What ray casting says of a pixel: 1 hidden from the light, 0 lit, -1 not the floor or too near an edge.
            const scene::ISceneCollisionManager& collisions = *scenes.getSceneCollisionManager();
            const auto expected = [&](int x, int y) {
                const core::line3df ray = collisions.getRayFromScreenCoordinates({x, y});
                const vector3df direction = ray.end - ray.start;
                if (direction.y >= 0) return -1;
                const vector3df ground = ray.start + direction * ((-3 - ray.start.y) / direction.y);
                if (segmentHitsBox(ray.start, ground, 1.05f) || std::abs(ground.x) > 19 || std::abs(ground.z) > 19)
                    return -1;  // The cube itself, or past the floor.
                const bool hidden = segmentHitsBox(ground, lightAt, 1);
                if (segmentHitsBox(ground, lightAt, 0.97f) != hidden ||
                    segmentHitsBox(ground, lightAt, 1.03f) != hidden)
                    return -1;
                return hidden ? 1 : 0;
            };
            int compared = 0, wrong = 0, hiddenCount = 0;
            for (int y = 1; y + 1 < picture.height; ++y) {
                for (int x = 1; x + 1 < picture.width; ++x) {
                    const int here = expected(x, y);
                    // A pixel is sampled at its centre, the ray goes through its corner: both must agree.
                    if (here < 0 || expected(x + 1, y) != here || expected(x, y + 1) != here ||
                        expected(x + 1, y + 1) != here)
                        continue;
                    const bool dark = picture.at(x, y).r < 200;
                    ++compared;
                    hiddenCount += here;
                    wrong += dark != (here == 1);
                }
            }
            EXPECT_GT(hiddenCount, 50) << type;
            EXPECT_GT(compared, 2000) << type;
            EXPECT_EQ(wrong, 0) << type << " of " << compared << " frame " << frame;
        }
        shadow->remove();
    }
    device.driver().deleteAllDynamicLights();
}

INSTANTIATE_TEST_SUITE_P(Methods, ShadowPicture,
                         testing::Values(scene::ESVT_DYNAMIC_ZPASS_SILHOUETTE, scene::ESVT_STATIC_ZFAIL_SILHOUETTE,
                                         scene::ESVT_STATIC_ZPASS_TRIANGLES, scene::ESVT_DYNAMIC_ZFAIL_TRIANGLES));

}  // namespace
