/*
 * Checks how the volume material's shared record on a driver is filled, counted and emptied as
 * shadow volume nodes come and go. Creating a node is what loads the material, so the sample
 * effect has to be in the device's data folder beforehand. The tests then read the record through
 * a reference and watch it change. They cover two volumes on one driver, two drivers side by side,
 * the rewriting of stencil references for other buffer depths, and the rule that an animated node
 * takes one shadow at a time.
 */
#include "kelvor/device/createDevice.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/IShadowVolumeSceneNode.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/mesh/SAnimatedMesh.h"
#include "kelvor/scene/shadow/CShadowVolumeSceneNode.h"
#include "kelvor/scene/stock/CAnimatedMeshSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/ShadowVolumeMaterial.h"
#include "support/GlContext.h"
#include "support/GlDevice.h"
#include "support/SampleEffects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kelvor;
using scene::IShadowVolumeSceneNode;

TEST(ShadowMaterial, TheFirstVolumeLoadsItsFiveTechniquesAndTheLastReleasesIt) {
    support::GlDevice device;
    std::string error;
    ASSERT_TRUE(support::installSampleEffects(device.data.path(), "ShadowVolume", &error)) << error;
    const auto cube = scene::createCubeMesh(video::VertexMask::Position, &device.driver(), 2);
    // A reference to the driver's own record, not a copy: the later checks see what the nodes'
    // constructors and destructors do to it.
    const video::SShadowVolumeMaterial& shared = *device.driver().getShadowVolumeMaterial();
    EXPECT_FALSE(shared.material);
    auto first =
        makeRef<scene::CShadowVolumeSceneNode>(&device.driver(), cube, -1, scene::ESVT_STATIC_ZPASS_TRIANGLES, 100.0f);
    ASSERT_TRUE(shared.material);
    // A copy of the handle, kept to prove that the second volume reuses the loaded material. It
    // stays alive to the end, so the last checks are about the record letting go of its handle.
    const auto loaded = shared.material;
    auto second =
        makeRef<scene::CShadowVolumeSceneNode>(&device.driver(), cube, -1, scene::ESVT_DYNAMIC_ZFAIL_TRIANGLES, 100.0f);
    EXPECT_EQ(shared.material, loaded);
    EXPECT_EQ(shared.users, 2);

    // The indices must be 0 to 4 in this order: two for z-pass, two for z-fail, then the drawing
    // one.
    const std::uint8_t techniques[] = {shared.zPass[0], shared.zPass[1], shared.zFail[0], shared.zFail[1], shared.draw};
    for (std::uint8_t i = 0; i < 5; ++i) EXPECT_EQ(techniques[i], i);

    first = nullptr;
    EXPECT_TRUE(shared.material);
    second = nullptr;
    EXPECT_FALSE(shared.material);
    // Releasing the material clears the handle but leaves the technique indices as they were, so a
    // technique index says nothing about whether a material is loaded.
    EXPECT_EQ(shared.draw, 4);
}

TEST(ShadowMaterial, EachDriverCountsTheVolumesDrawnWithItAlone) {
    support::GlDevice device;
    ASSERT_TRUE(support::installSampleEffects(device.data.path(), "ShadowVolume"));
    // A second engine on a context of its own, reading the same data folder (the game has one).
    support::GlContext otherContext(64, 48);
    // Declared after its context, so that it is destroyed before it: locals go in reverse order.
    const boost::intrusive_ptr<IDevice> other = createDevice(video::E_DRIVER_TYPE::OpenGLES, {64, 48});
    ASSERT_TRUE(other);
    video::IVideoDriver& otherDriver = *other->getVideoDriver();
    const video::SShadowVolumeMaterial& here = *device.driver().getShadowVolumeMaterial();
    const video::SShadowVolumeMaterial& there = *otherDriver.getShadowVolumeMaterial();
    ASSERT_NE(&here, &there);

    const auto cube = scene::createCubeMesh(video::VertexMask::Position, &device.driver(), 2);
    const auto otherCube = scene::createCubeMesh(video::VertexMask::Position, &otherDriver, 2);
    auto volume =
        makeRef<scene::CShadowVolumeSceneNode>(&device.driver(), cube, -1, scene::ESVT_STATIC_ZPASS_TRIANGLES, 100.0f);
    // The first driver has a volume by now, yet the second driver's record must still be empty. A
    // record shared between drivers would fail here.
    EXPECT_FALSE(there.material);
    const auto elsewhere =
        makeRef<scene::CShadowVolumeSceneNode>(&otherDriver, otherCube, -1, scene::ESVT_STATIC_ZPASS_TRIANGLES, 100.0f);
    ASSERT_TRUE(here.material);
    ASSERT_TRUE(there.material);
    EXPECT_NE(here.material, there.material);
    EXPECT_EQ(here.users, 1);
    EXPECT_EQ(there.users, 1);

    // The last volume of one driver releases that driver's material while the other's still draws with its own.
    volume = nullptr;
    EXPECT_FALSE(here.material);
    EXPECT_TRUE(there.material);
    EXPECT_EQ(there.users, 1);
}

TEST(ShadowMaterial, OtherStencilDepthsCountFromTheirOwnMiddleInEachTechniquesFirstPass) {
    support::GlDevice device;
    ASSERT_TRUE(support::installSampleEffects(device.data.path(), "ShadowVolume"));
    const auto cube = scene::createCubeMesh(video::VertexMask::Position, &device.driver(), 2);
    // Not used again by name, but it must live as long as the test: dropping the last volume would
    // empty the record that the material below is read from.
    const auto node =
        makeRef<scene::CShadowVolumeSceneNode>(&device.driver(), cube, -1, scene::ESVT_STATIC_ZPASS_TRIANGLES, 100.0f);
    const auto& material = device.driver().getShadowVolumeMaterial()->material;
    ASSERT_TRUE(material);
    video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
    // Gathers the stencil reference of pass 0 of every technique. Comparing with a vector of five
    // equal values checks the number of techniques as well.
    const auto firstPassReferences = [&renderer] {
        std::vector<unsigned> references;
        for (std::uint8_t technique = 0; technique < renderer.getTechniqueCount(); ++technique)
            references.push_back(renderer.getPass(technique, 0).RenderState.StencilFuncRef);
        return references;
    };
    // The device's buffer has 8 bits: the effect's own values, the middle of 8 bits.
    ASSERT_EQ(device.driver().getStencilBits(), 8);
    EXPECT_EQ(firstPassReferences(), std::vector<unsigned>(5, 127));

    // The middle of n bits is 2^(n-1) - 1: 0 for 1 bit, 7 for 4, 63 for 7. The cases share one
    // renderer, so their order matters: 8 and 0 come after 4 and must find its 7 still there, not
    // the 127 of the start.
    const struct {
        std::uint8_t bits;
        unsigned reference;
    } cases[] = {{1, 0}, {4, 7}, {8, 7}, {0, 7}, {7, 63}};  // 8 and 0 leave what there is.
    for (const auto& [bits, reference] : cases) {
        IShadowVolumeSceneNode::adaptToStencilBits(renderer, bits);
        EXPECT_EQ(firstPassReferences(), std::vector<unsigned>(5, reference)) << int(bits);
    }
}

TEST(ShadowMaterial, AnAnimatedNodeHasOneShadowAtATime) {
    support::GlDevice device;
    ASSERT_TRUE(support::installSampleEffects(device.data.path(), "ShadowVolume"));
    const auto frames =
        makeRef<scene::SAnimatedMesh>(scene::createCubeMesh(video::VertexMask::Position, &device.driver(), 2));
    const auto node = makeRef<scene::CAnimatedMeshSceneNode>(frames);
    device.sceneManager().getRootSceneNode()->addChild(node.get());
    scene::IAnimatedMeshSceneNode& animated = *node;

    IShadowVolumeSceneNode* shadow = animated.addShadowVolumeSceneNode();
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->getParent(), node.get());
    // The refusal is a null result and a line in the log; the first shadow stays in place.
    EXPECT_FALSE(animated.addShadowVolumeSceneNode());
    EXPECT_TRUE(device.log.contains("This node already has a shadow."));
    // Taking the shadow out of the children is enough for the node to accept a new one below. The
    // old pointer is not used after this.
    EXPECT_TRUE(node->removeChild(shadow));
    EXPECT_TRUE(node->getChildren().empty());
    EXPECT_TRUE(animated.addShadowVolumeSceneNode());
    node->remove();
}

}  // namespace
