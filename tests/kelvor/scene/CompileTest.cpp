/*
 * Checks that compiling a group of nodes into one batch node keeps the picture while needing fewer
 * draw calls, and how the result is divided into batches and segments. Tests fill the group with
 * tiles or a floor, compile it, and then look at the batch mesh or draw it in place of the group.
 * The group must still be visible when it is compiled, since hidden nodes contribute nothing.
 */
#include "kelvor/scene/CBatchSceneNode.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/SceneCompilation.h"
#include "kelvor/scene/mesh/CBatchMesh.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/stock/CMeshSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/GlDevice.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace kelvor;
using core::vector3df;
using scene::CBatchSceneNode;
using scene::CMeshSceneNode;

constexpr std::uint32_t Mask = video::VertexMask::Position | video::VertexMask::Color0;

/// Coloured tiles on a grid, seen from above.
struct Compile : testing::Test {
    Compile() {
        // The small offset in z keeps the view from being exactly vertical, where an up vector
        // along y would leave the camera's roll undefined.
        const auto camera = makeRef<scene::CCameraSceneNode>(-1, vector3df(0, 40, -0.01f), vector3df(0, 0, 0));
        scenes.getRootSceneNode()->addChild(camera.get());
        scenes.setActiveCamera(camera.get());
        // The nodes to compile hang under their own parent, so that they can be compiled or hidden
        // without touching the camera or a batch node added to the root.
        group = makeRef<scene::CEmptySceneNode>();
        scenes.getRootSceneNode()->addChild(group.get());
    }

    boost::intrusive_ptr<video::CMaterial> material(video::E_MATERIAL_TYPE type) {
        return device.driver().getMaterialRendererManager()->createMaterialInstance(type);
    }

    /// A tile of the given colour at a cell of the grid, drawn with the material.
    CMeshSceneNode* tile(int column, int row, video::SColor colour, const boost::intrusive_ptr<video::CMaterial>& with,
                         scene::ISceneNode* parent = nullptr) {
        const auto mesh = scene::createPlaneMesh(Mask, &device.driver(), 3, colour);
        // The attribute map ties a renderer to the vertex streams of one buffer, so each buffer
        // gets its own.
        for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
            mesh->setMaterial(i, with,
                              video::CMaterialVertexAttributeMap::allocate(
                                  with->getMaterialRenderer(), mesh->getMeshBuffer(i)->getVertexStreams().get()));
        // Cells are 4 apart and centred on the origin: column 0 lies at -14 and column 7 at 14.
        // Tiles of size 3 leave gaps of 1.
        const auto node = makeRef<CMeshSceneNode>(mesh, -1, vector3df(column * 4.0f - 14, 0, row * 4.0f - 14));
        (parent ? parent : group.get())->addChild(node.get());
        // The parent keeps the node alive after the local reference is gone, so the pointer holds
        // as long as the node stays in the tree.
        return node.get();
    }

    // Updates the scene, draws it between the start and end of a device frame, and hands back the
    // picture. The number of draw calls is read after the frame has ended.
    support::Picture frame(const char* name, std::uint32_t& draws) {
        scenes.update(0, false);
        device.beginFrame({20, 20, 30});
        scenes.drawAll();
        support::Picture picture = device.endFrame(name);
        draws = device.driver().getDrawCallCount();
        return picture;
    }

    boost::intrusive_ptr<CBatchSceneNode> compile(std::uint32_t budget = 0) {
        return scenes.compile(group.get(), nullptr, false, nullptr, nullptr, budget);
    }

    // Order matters: scenes is bound from device, and group is destroyed before the device because
    // it is declared after it.
    support::GlDevice device{{96, 96}};
    scene::CSceneManager& scenes = device.sceneManager();
    boost::intrusive_ptr<scene::ISceneNode> group;
};

TEST_F(Compile, ACompiledSceneLooksAsTheNodesDidInFewerDraws) {
    // The last row is see-through.
    const auto opaque = material(video::E_MATERIAL_TYPE::UnlitNonTextured);
    const auto blended = material(video::E_MATERIAL_TYPE::UnlitNonTexturedBlend);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            tile(column, row, video::SColor(30 * column, 30 * row, 200, row < 7 ? 255 : 128),
                 row < 7 ? opaque : blended);
    std::uint32_t nodeDraws = 0, batchDraws = 0;
    const support::Picture nodes = frame("compile-nodes", nodeDraws);

    // Compiled before the group is hidden. Hiding it afterwards leaves the batch node as the sole
    // source of the tiles in the second picture.
    const auto batch = compile();
    // One batch for each of the two materials, and one segment for each of the 64 tiles.
    ASSERT_EQ(batch->getBatchMesh()->getBatchCount(), 2u);
    EXPECT_EQ(batch->getBatchMesh()->getSegmentCount(), 64u);
    group->setVisible(false);
    scenes.getRootSceneNode()->addChild(batch.get());
    const support::Picture batched = frame("compile-batched", batchDraws);

    // Each tile has its own colour, so a tile that is lost, moved or swapped shows up as a
    // difference.
    EXPECT_EQ(batched, nodes);
    EXPECT_EQ(nodeDraws, 64u);
    EXPECT_EQ(batchDraws, 2u);
}

TEST_F(Compile, BatchesCloseOnAnIncompatibleMaterialAndGetOneTechniqueEach) {
    const auto opaque = material(video::E_MATERIAL_TYPE::UnlitNonTextured);
    const auto blended = material(video::E_MATERIAL_TYPE::UnlitNonTexturedBlend);
    // The layer differs from the next tile's although the material is the same. Both must still
    // share a batch, with the layer kept per segment.
    tile(0, 0, video::SColor(255, 0, 0, 255), opaque)->setRenderingLayer(3);
    tile(1, 0, video::SColor(0, 255, 0, 255), opaque);
    tile(2, 0, video::SColor(0, 0, 255, 128), blended);

    const auto batch = compile();
    scene::CBatchMesh& mesh = *batch->getBatchMesh();
    EXPECT_EQ(mesh.getSegmentCount(), 3u);
    ASSERT_EQ(mesh.getBatchCount(), 2u);
    std::vector<std::int16_t> layers;
    for (std::uint32_t i = 0; i < 3; ++i) layers.push_back(mesh.getSegment(i).layer);
    EXPECT_EQ(layers, (std::vector<std::int16_t>{3, 0, 0}));
    for (std::uint32_t b = 0; b < mesh.getBatchCount(); ++b) {
        const video::CMaterialRenderer& renderer = *mesh.getMaterial(b)->getMaterialRenderer();
        ASSERT_EQ(renderer.getTechniqueCount(), 1u);
        // A compiled material is reduced to a single technique with a single pass, under this
        // fixed name.
        EXPECT_STREQ(renderer.getTechnique(0).Name.c_str(), "ZeTechnique");
        EXPECT_EQ(renderer.getTechnique(0).Passes.size(), 1u);
    }

    // A target keeps what it has and gets the new batches after it.
    const auto again = scenes.compile(group.get(), batch.get(), false, nullptr, nullptr, 0u);
    // The target itself is returned, so the reference to its mesh stays valid; the second run adds
    // 2 batches and 3 segments to those already there.
    EXPECT_EQ(again, batch);
    EXPECT_EQ(mesh.getBatchCount(), 4u);
    EXPECT_EQ(mesh.getSegmentCount(), 6u);

    // Nothing visible, nothing compiled.
    group->setVisible(false);
    // The result is still a node with a batch mesh, just an empty one, and not null.
    EXPECT_EQ(compile()->getBatchMesh()->getBatchCount(), 0u);
}

/// Says no to every split.
struct Refusing final : scene::ISplitSegmentChoiceCallback {
    bool operator()(scene::CBatchMesh*, void*, const scene::SCompileInfo& info) override {
        EXPECT_TRUE(info.streams && info.primitives);
        ++asked;
        return false;
    }
    int asked = 0;
};

/// Counts the segments that it is told of.
struct Counting final : scene::ISegmentCompileCallback {
    void operator()(scene::CBatchMesh* mesh, void*, const scene::SCompileInfo& info) override {
        EXPECT_TRUE(mesh && info.sceneManager);
        ++told;
    }
    int told = 0;
};

TEST_F(Compile, BudgetsAndGridsSplitLargeDrawsUnlessTheCallerSaysNo) {
    // One large tiled floor of 16 by 16 quads in one draw.
    const auto floor =
        scene::createHillPlaneMesh(Mask, &device.driver(), {2, 2}, {16, 16}, nullptr, nullptr, 0, {1, 1}, {1, 1});
    ASSERT_TRUE(floor);
    const auto opaque = material(video::E_MATERIAL_TYPE::UnlitNonTextured);
    floor->setMaterial(0, opaque,
                       video::CMaterialVertexAttributeMap::allocate(opaque->getMaterialRenderer(),
                                                                    floor->getMeshBuffer(0)->getVertexStreams().get()));
    const auto node = makeRef<CMeshSceneNode>(floor);
    group->addChild(node.get());

    EXPECT_EQ(compile()->getBatchMesh()->getSegmentCount(), 1u);  // budget 0: no split
    EXPECT_GT(compile(600)->getBatchMesh()->getSegmentCount(), 4u);
    // The type of the last argument chooses the kind of split: a number is a budget, a vector is
    // the size of a grid cell. The floor measures 16 * 2 = 32 units a side, far more than one cell
    // of 8.
    EXPECT_GT(scenes.compile(group.get(), nullptr, false, nullptr, nullptr, vector3df(8, 8, 8))
                  ->getBatchMesh()
                  ->getSegmentCount(),
              4u);
    // A grid of size zero means no split, as a budget of 0 does.
    EXPECT_EQ(scenes.compile(group.get(), nullptr, false, nullptr, nullptr, vector3df(0, 0, 0))
                  ->getBatchMesh()
                  ->getSegmentCount(),
              1u);

    Refusing refusing;
    Counting counting;
    // The same budget that split the floor above. The question is put once for the whole draw, and
    // after the refusal one segment is reported.
    const auto whole = scenes.compile(group.get(), nullptr, false, &counting, &refusing, 600u);
    EXPECT_EQ(whole->getBatchMesh()->getSegmentCount(), 1u);
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(counting.told, 1);
}

}  // namespace
