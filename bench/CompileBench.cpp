// A frame of 5,000 small static meshes over 5 materials, drawn as mesh nodes and compiled into one batch node.
#include "kelvor/scene/CBatchSceneNode.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/mesh/CBatchMesh.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/stock/CMeshSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/GlDevice.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kelvor;
using core::vector3df;

// The grid holds 100 * 50 = 5,000 tiles. Both constants also enter the choice of material and the
// placing of each tile, so a change here moves the run lengths and the extent of the grid
// together.
constexpr int Columns = 100;
constexpr int Rows = 50;
constexpr video::E_MATERIAL_TYPE Materials[] = {
    video::E_MATERIAL_TYPE::UnlitNonTextured, video::E_MATERIAL_TYPE::UnlitNonTexturedBlend,
    video::E_MATERIAL_TYPE::UnlitNonTexturedBlendMaterialColor, video::E_MATERIAL_TYPE::UnlitNonTexturedNoDepth,
    video::E_MATERIAL_TYPE::UnlitNonTexturedBlendNoDepth};

/// A grid of coloured tiles seen from above, in runs of one material, as a level's static meshes come when they are
/// made material by material.
struct Tiles {
    Tiles() {
        scene::CSceneManager& scenes = device.sceneManager();
        // The eye is shifted by 0.01 in z because a view straight down would run parallel to a Y
        // up vector and leave a look-at matrix without a defined sideways axis.
        const auto camera = makeRef<scene::CCameraSceneNode>(-1, vector3df(0, 120, -0.01f), vector3df(0, 0, 0));
        scenes.getRootSceneNode()->addChild(camera.get());
        scenes.setActiveCamera(camera.get());
        scenes.getRootSceneNode()->addChild(group.get());
        video::CMaterialRendererManager& renderers = *device.driver().getMaterialRendererManager();
        constexpr std::uint32_t Mask = video::VertexMask::Position | video::VertexMask::Color0;
        std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
        for (video::E_MATERIAL_TYPE type : Materials) materials.push_back(renderers.createMaterialInstance(type));
        for (int i = 0; i < Columns * Rows; ++i) {
            // Multiplying before dividing gives equal runs: with five materials, tiles 0 to 999
            // take material 0, tile 1,000 takes 5,000 / 5,000 = 1 and tile 4,999 takes 24,995 /
            // 5,000 = 4.
            const auto& material = materials[static_cast<std::size_t>(i) * materials.size() / (Columns * Rows)];
            // The third colour component stays at 200 because frame() tells a drawn pixel by its
            // blue. The first two can be 0, as both are in tile 0.
            const auto mesh =
                scene::createPlaneMesh(Mask, &device.driver(), 1.5f, video::SColor(i % 256, (i / 7) % 256, 200, 255));
            // The material is shared by a whole run, but the attribute map joins its renderer to
            // this mesh's own vertex streams, so it is allocated for each mesh.
            mesh->setMaterial(0, material,
                              video::CMaterialVertexAttributeMap::allocate(
                                  material->getMaterialRenderer(), mesh->getMeshBuffer(0)->getVertexStreams().get()));
            // Tiles stand 2 apart, x from -100 to 98 and z from -50 to 48. Tile 250 is column 50
            // of row 2 and lands at x 0, z -46.
            const auto node = makeRef<scene::CMeshSceneNode>(mesh, -1,
                                                             vector3df(static_cast<float>(i % Columns) * 2 - Columns, 0,
                                                                       static_cast<float>(i / Columns) * 2 - Rows));
            group->addChild(node.get());
        }
    }

    /// The pixels that something was drawn on, when asked to look.
    int frame(bool look) {
        // The black background has no blue, which the count of lit pixels below relies on.
        device.beginFrame({0, 0, 0});
        device.sceneManager().drawAll();
        // The timed loop takes this way out, so fetching and scanning the picture stays out of its
        // figures.
        if (!look) {
            device.driver().endScene();
            return 0;
        }
        const support::Picture picture = device.endFrame();
        int lit = 0;
        for (const support::Pixel& pixel : picture.pixels) lit += pixel.b != 0 ? 1 : 0;
        return lit;
    }

    // Declared before the group, so it is built first and outlives the group's reference when the
    // members are destroyed.
    support::GlDevice device{{320, 240}};
    boost::intrusive_ptr<scene::ISceneNode> group = makeRef<scene::CEmptySceneNode>();
};

void run(benchmark::State& state, Tiles& tiles) {
    tiles.device.sceneManager().update(0, false);
    // The looked-at frame comes before the timed ones. Its lit count lets the two benchmarks be
    // compared for covering the same pixels.
    state.counters["lit"] = tiles.frame(true);
    state.counters["draws"] = tiles.device.driver().getDrawCallCount();
    for (auto _ : state) {
        tiles.frame(false);
        // Waits for the queued GL work, so an iteration includes the drawing and not only the
        // issuing of commands.
        glFinish();
    }
}

void AsNodes(benchmark::State& state) {
    Tiles tiles;
    run(state, tiles);
}
BENCHMARK(AsNodes)->Unit(benchmark::kMillisecond);

void Compiled(benchmark::State& state) {
    Tiles tiles;
    scene::CSceneManager& scenes = tiles.device.sceneManager();
    scenes.update(0, false);
    const auto batch = scenes.compile(tiles.group.get(), nullptr, false, nullptr, nullptr, 0u);
    // The batch stands in for the group. If the group stayed visible, its tiles would be drawn as
    // well and both the time and the draw count would cover the two forms at once.
    tiles.group->setVisible(false);
    scenes.getRootSceneNode()->addChild(batch.get());
    state.counters["batches"] = batch->getBatchMesh()->getBatchCount();
    run(state, tiles);
}
BENCHMARK(Compiled)->Unit(benchmark::kMillisecond);

}  // namespace
