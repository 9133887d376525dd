#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/shadow/CMeshConnectivity.h"
#include "kelvor/video/buffer/VertexAttributes.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/NullScene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace kelvor;

// A sphere of about the given number of faces, welded as a shadow would weld it; items are faces.
void BM_ConnectivityOfASphere(benchmark::State& state) {
    support::NullScene scene;
    const auto segments = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(state.range(0)) / 2));
    const auto sphere = scene::createSphereMesh(video::VertexMask::Position, scene.driver, 1, segments, segments);
    std::uint32_t faces = 0;
    for (auto _ : state) {
        scene::CMeshConnectivity connectivity(sphere->getMeshBuffer(0));
        connectivity.creatEdgeList(true);
        faces = connectivity.getFaceCount();
        benchmark::DoNotOptimize(connectivity.getEdges().data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * faces);
    state.counters["faces"] = faces;
}
BENCHMARK(BM_ConnectivityOfASphere)->Arg(1000)->Arg(20000);

}  // namespace
