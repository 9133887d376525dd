// Loading a scene file against reading its bytes.

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/io/IFileSystem.h"
#include "support/CountedRegion.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace kelvor;

/// About 10 KB a geometry: geometries of 300 interleaved vertices with normals and texture coordinates, each placed
/// by a node, so that the walk has many records to check besides the bulk.
struct LargeScene {
    support::TempDataFolder data;
    support::NullDevice device;
    std::size_t size = 0;

    explicit LargeScene(int geometries) {
        scenefile::Scene scene;
        for (int g = 0; g < geometries; ++g) {
            scenefile::Geometry geometry{.id = "mesh" + std::to_string(g)};
            for (int v = 0; v < 300; ++v) {
                geometry.positions.push_back({float(v), float(g), 0});
                geometry.normals.push_back({0, 0, 1});
            }
            geometry.texCoords.emplace_back(300, core::vector2df(0.5f, 0.5f));
            scenefile::Group group;
            for (std::uint32_t i = 0; i + 2 < 300; ++i) group.indices.insert(group.indices.end(), {i, i + 1, i + 2});
            geometry.groups = {group};
            scene.geometries.push_back(std::move(geometry));
            scene.nodes.push_back({.id = "node" + std::to_string(g),
                                   .instances = {scenefile::placeGeometry("mesh" + std::to_string(g))}});
        }
        const std::vector<std::byte> bytes = scenefile::write(scene);
        size = bytes.size();
        data.write("large.zozi", bytes);
    }
};

/// A thousand geometries (about 10 MB) for the times; the instruction count takes a small one.
LargeScene& large(int geometries) {
    static std::map<int, std::unique_ptr<LargeScene>> scenes;
    auto& scene = scenes[geometries];
    if (!scene) scene = std::make_unique<LargeScene>(geometries);
    return *scene;
}

void ReadTheBytes(benchmark::State& state) {
    LargeScene& scene = large(static_cast<int>(state.range(0)));
    std::vector<std::byte> buffer(scene.size);
    for (auto _ : state) {
        const auto file = scene.device.fileSystem().createAndOpenFile("large.zozi");
        file->read(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scene.size));
}
BENCHMARK(ReadTheBytes)->ArgName("geometries")->Arg(1000)->Unit(benchmark::kMillisecond);

void LoadAndCheck(benchmark::State& state) {
    LargeScene& scene = large(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const support::CountedRegion counted;
        const collada::CColladaDatabase database("large.zozi");
        if (!database) state.SkipWithError("the scene did not load");
        benchmark::DoNotOptimize(database.getFile());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scene.size));
}
BENCHMARK(LoadAndCheck)->ArgName("geometries")->Arg(1000)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
