/*
 * Times two pieces of shadow volume work on generated spheres: building the edge list of a mesh,
 * and updating the volume of a caster while its light moves. Both work in a null scene and count
 * only what runs inside their counted regions. The second also measures the allocations of a
 * single update, taken after a first one and before the timed loop.
 */
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/shadow/CMeshConnectivity.h"
#include "kelvor/scene/shadow/CShadowVolumeSceneNode.h"
#include "kelvor/scene/stock/CMeshSceneNode.h"
#include "kelvor/video/buffer/VertexAttributes.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"
#include "support/NullScene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace kelvor;

// A sphere of about the given number of faces, welded as a shadow would weld it; items are faces.
void BM_ConnectivityOfASphere(benchmark::State& state) {
    support::NullScene scene;
    // A sphere of s by s segments has about 2 * s * s faces, hence the root of half the number:
    // 1,000 gives 22 segments and about 968 faces, 20,000 gives 100.
    const auto segments = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(state.range(0)) / 2));
    const auto sphere = scene::createSphereMesh(video::VertexMask::Position, scene.driver, 1, segments, segments);
    std::uint32_t faces = 0;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        // Built anew in each pass and declared after the counted region, so it is destroyed before
        // the region ends and its release is counted too.
        scene::CMeshConnectivity connectivity(sphere->getMeshBuffer(0));
        connectivity.creatEdgeList(true);
        faces = connectivity.getFaceCount();
        benchmark::DoNotOptimize(connectivity.getEdges().data());
    }
    // Every pass welds the same sphere, so the last face count holds for all of them.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * faces);
    state.counters["faces"] = faces;
}
BENCHMARK(BM_ConnectivityOfASphere)->Arg(1000)->Arg(20000);

// A moving light over a sphere of about 2,000 faces: counts the allocations of an update after the first.
void BM_ShadowUpdate(benchmark::State& state) {
    support::NullScene scene;
    const auto sphere = scene::createSphereMesh(video::VertexMask::Position, scene.driver, 1, 32, 32);
    auto* caster = scene.add<scene::CMeshSceneNode>(nullptr, sphere);
    caster->updateAbsolutePosition();
    auto* shadow = scene.add<scene::CShadowVolumeSceneNode>(caster, scene.driver, sphere, -1,
                                                            static_cast<std::uint32_t>(state.range(0)), 1000.0f);
    const auto light = video::CLight::allocate();
    scene.driver->addDynamicLight(light);
    float angle = 0;
    // Each step moves the light 0.01 radians along a circle of radius 5 at height 4, so an update
    // meets a different light position from the one before.
    const auto step = [&] {
        core::matrix4 placed;
        placed.setTranslation({5 * std::cos(angle), 4, 5 * std::sin(angle)});
        light->setAbsoluteTransformation(placed);
        angle += 0.01f;
        shadow->updateShadowVolumes();
    };
    step();
    const support::AllocationCounter allocations;
    step();
    // Read before the loop starts, so the figure belongs to the second step alone and is not an
    // average over iterations.
    const auto allocated = static_cast<double>(allocations.count());
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        step();
    }
    state.counters["allocations"] = allocated;
    scene.driver->deleteAllDynamicLights();
}
BENCHMARK(BM_ShadowUpdate)
    ->Arg(scene::ESVT_DYNAMIC_ZFAIL_TRIANGLES)
    ->Arg(scene::ESVT_STATIC_ZFAIL_SILHOUETTE)
    ->Arg(scene::ESVT_DYNAMIC_ZPASS_SILHOUETTE);

}  // namespace
