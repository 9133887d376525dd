// Loading a scene file against reading its bytes.

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/io/IFileSystem.h"
#include "support/CountedRegion.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kelvor;

/// The data folder of every scene: the game's data folder while the program runs, so that the scenes of all sizes
/// lie side by side in it, each under a name of its own.
struct Stage {
    support::TempDataFolder data;
    support::NullDevice device;
};

Stage& stage() {
    static Stage stage;
    return stage;
}

/// About 10 KB a geometry: geometries of 300 interleaved vertices with normals and texture coordinates, each placed
/// by a node, so that the walk has many records to check besides the bulk.
struct LargeScene {
    std::string name;
    std::size_t size = 0;

    explicit LargeScene(int geometries) : name("large-" + std::to_string(geometries) + ".zozi") {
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
        stage().data.write(name, bytes);
    }
};

/// A thousand geometries (about 10 MB) for the times, and 250 and 4,000 to see how they grow; the instruction count
/// takes a small one.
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
        const auto file = stage().device.fileSystem().createAndOpenFile(scene.name.c_str());
        if (!file || static_cast<std::size_t>(file->getSize()) != scene.size ||
            file->read(buffer.data(), static_cast<std::int32_t>(buffer.size())) !=
                static_cast<std::int32_t>(buffer.size())) {
            return state.SkipWithError("not the scene's bytes");
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scene.size));
}
BENCHMARK(ReadTheBytes)->ArgName("geometries")->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void LoadAndCheck(benchmark::State& state) {
    LargeScene& scene = large(static_cast<int>(state.range(0)));
    collada::CResFileManager* const files = &stage().device.resFiles();
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        const collada::CColladaDatabase database(files, scene.name.c_str());
        if (!database || !database.getFile()->getName().ends_with(scene.name))
            return state.SkipWithError("the scene did not load, or another did");
        benchmark::DoNotOptimize(database.getFile());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(scene.size));
}
BENCHMARK(LoadAndCheck)->ArgName("geometries")->Arg(250)->Arg(1000)->Arg(4000)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
