#include "support/AllocationCounter.h"
#include "support/NullScene.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace kelvor;

struct Prop : scene::CEmptySceneNode {
    bool onRegisterSceneNode() override {
        getSceneManager()->registerNodeForRendering(this, material, 0, scene::E_SCENE_NODE_RENDER_PASS::Automatic);
        return true;
    }
    void render(scene::RenderData) override {
        getCurrentDriver()->setTransform(video::E_TRANSFORMATION_STATE::World, getAbsoluteTransformation());
    }
    std::int32_t getRenderVertexCount(scene::RenderData) const override { return vertexCount; }

    boost::intrusive_ptr<video::CMaterial> material;
    std::int32_t vertexCount = 0;
};

/// Groups of nine props under a parent. One group in ten moves and one material in eight blends. The field lies all
/// around the camera, which sees about a quarter of it, or wholly in front.
void frame(benchmark::State& state, bool allInView) {
    support::NullScene world;
    world.addCamera({0, 10, allInView ? -2000.0f : 0}, {0, 10, 1000})->setFarValue(5000);
    std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
    for (int i = 0; i < 8; ++i) materials.push_back(world.makeMaterial(std::to_string(i).c_str(), i == 0));

    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<scene::ISceneNode*> movers;
    for (int i = 0; i < state.range(0) / 10; ++i) {
        scene::ISceneNode* group = world.add();
        group->setPosition(unit(random) * 900, 0, unit(random) * 900);
        if (i % 10 == 0) movers.push_back(group);
        for (int j = 0; j < 9; ++j) {
            Prop* prop = world.add<Prop>(group);
            prop->setPosition(unit(random) * 5, 0, unit(random) * 5);
            prop->setAutomaticCulling(scene::E_CULLING_TYPE::FrustumBox);
            prop->material = materials[random() % materials.size()];
            prop->vertexCount = static_cast<std::int32_t>(random() % 1000);
        }
    }
    const auto step = [&] {
        for (scene::ISceneNode* mover : movers) mover->setPosition(mover->getPosition());
        world.runFrame();
    };

    step();
    const support::AllocationCounter allocations;
    step();
    const auto allocated = static_cast<double>(allocations.count());
    for (auto _ : state) step();
    state.counters["allocations"] = allocated;
    state.counters["per_node"] = {static_cast<double>(state.range(0)),
                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert};
}

BENCHMARK_CAPTURE(frame, around, false)->Arg(1000)->Arg(100000);
BENCHMARK_CAPTURE(frame, all_in_view, true)->Arg(1000)->Arg(100000);

}  // namespace
