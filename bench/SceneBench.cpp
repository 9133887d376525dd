/*
 * Times whole frames of a scene of many small props and checks that they were drawn in the right
 * order. Every prop writes its creation order into one shared log as it renders, and expectedDraws
 * works out the same log from the props and the camera. The two are compared before the timed
 * loop, which is skipped on a mismatch, and again after it.
 */
#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"
#include "support/NullScene.h"

#include <benchmark/benchmark.h>

#include "kelvor/core/heapsort.h"
#include "kelvor/scene/SViewFrustum.h"

#include <random>

namespace {

using namespace kelvor;

/// What a frame drew, in order.
struct SDrawLog {
    std::uint64_t checksum = 0;
    std::size_t count = 0;

    // Multiplying before adding makes the sum depend on order: draws 1 then 2 give 2 and then
    // 2,000,009, while 2 then 1 give 3 and then 3,000,011. The added 1 lets a creation order of 0
    // change an empty log. Overflow simply wraps, as the type is unsigned.
    void add(std::uint32_t creationOrder) {
        checksum = checksum * 1000003 + creationOrder + 1;
        ++count;
    }
    bool operator==(const SDrawLog&) const = default;
};

struct Prop : scene::CEmptySceneNode {
    bool onRegisterSceneNode() override {
        getSceneManager()->registerNodeForRendering(this, material, 0, scene::E_SCENE_NODE_RENDER_PASS::Automatic);
        return true;
    }
    void render(scene::RenderData) override {
        getCurrentDriver()->setTransform(video::E_TRANSFORMATION_STATE::World, getAbsoluteTransformation());
        log->add(getCreationOrder());
    }
    std::int32_t getRenderVertexCount(scene::RenderData) const override { return vertexCount; }

    boost::intrusive_ptr<video::CMaterial> material;
    std::int32_t vertexCount = 0;
    SDrawLog* log = nullptr;
};

/// The order that the draws must take, worked out plainly: the props that the camera does not cull, in tree order,
/// heap-sorted as the solid pass and then the transparent pass sort them, comparing the materials themselves.
SDrawLog expectedDraws(const std::vector<Prop*>& props, const scene::ICameraSceneNode& camera) {
    struct SEntry {
        const Prop* prop;
        float distance;
    };
    // Two different material objects may still rank as equal, with neither less than the other;
    // the vertex count then decides, as it does for a shared material.
    const auto byMaterial = [](const SEntry& a, const SEntry& b) {
        if (a.prop->material != b.prop->material) {
            if (*a.prop->material < *b.prop->material) return true;
            if (*b.prop->material < *a.prop->material) return false;
        }
        return a.prop->vertexCount < b.prop->vertexCount;
    };
    std::vector<SEntry> solid;
    std::vector<SEntry> transparent;
    const core::vector3df eye = camera.getAbsolutePosition();
    for (const Prop* prop : props) {
        if (camera.getViewFrustum()->culls(prop->getTransformedBoundingBox(), scene::E_CULLING_TYPE::FrustumBox))
            continue;
        const float distance = (prop->getAbsoluteTransformation().getTranslation() - eye).getLengthSQ();
        (prop->material->isTransparent() ? transparent : solid).push_back({prop, distance});
    }
    // A heap sort is not stable, so where entries tie, their final order depends on the algorithm
    // and on the order they came in. Another sort, or props gathered in another order, could
    // report a mismatch for a correct frame.
    core::heapsort(solid.data(), solid.size(), byMaterial);
    core::heapsort(transparent.data(), transparent.size(), [&](const SEntry& a, const SEntry& b) {
        return a.distance != b.distance ? a.distance > b.distance : byMaterial(a, b);
    });
    SDrawLog log;
    for (const SEntry& entry : solid) log.add(entry.prop->getCreationOrder());
    for (const SEntry& entry : transparent) log.add(entry.prop->getCreationOrder());
    return log;
}

/// Groups of nine props under a parent. One group in ten moves and one material in eight blends. The field lies all
/// around the camera, which sees about a quarter of it, or wholly in front.
void frame(benchmark::State& state, bool allInView) {
    support::NullScene world;
    // Groups lie within 900 of the origin on each axis and props within 5 of their group, so from
    // -2000 the field spans depths of 1,095 to 2,905, well inside the far value of 5,000.
    scene::ICameraSceneNode* camera = world.addCamera({0, 10, allInView ? -2000.0f : 0}, {0, 10, 1000});
    camera->setFarValue(5000);
    SDrawLog drawn;
    std::vector<Prop*> props;
    std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
    for (int i = 0; i < 8; ++i) materials.push_back(world.makeMaterial(std::to_string(i).c_str(), i == 0));

    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<scene::ISceneNode*> movers;
    // Each group is ten nodes, the parent and its nine props: 1,000 nodes make 100 groups, 900
    // props and 10 movers.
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
            prop->log = &drawn;
            props.push_back(prop);
        }
    }
    const auto step = [&] {
        drawn = {};
        // Sets each position again to the value it had, so the movers stay in place and one
        // expected log holds for every frame.
        for (scene::ISceneNode* mover : movers) mover->setPosition(mover->getPosition());
        world.runFrame();
    };

    step();
    const support::AllocationCounter allocations;
    step();
    const auto allocated = static_cast<double>(allocations.count());
    // Needs a frame to have run, as it reads absolute transformations and the view frustum. It
    // also allocates, so the count is taken before it.
    const SDrawLog expected = expectedDraws(props, *camera);
    if (drawn != expected) {
        state.SkipWithError("the frame drew other props, or in another order");
        return;
    }
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        step();
    }
    // Each step empties the log first, so this checks the last frame alone.
    if (drawn != expected) state.SkipWithError("a later frame drew other props, or in another order");
    state.counters["allocations"] = allocated;
    state.counters["drawn"] = static_cast<double>(drawn.count);
    // The flags multiply the nodes by the iterations, divide by the time and invert, which gives
    // seconds per node: a frame of 50 microseconds over 1,000 nodes shows as 50 nanoseconds.
    state.counters["per_node"] = {static_cast<double>(state.range(0)),
                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert};
}

BENCHMARK_CAPTURE(frame, around, false)->Arg(1000)->Arg(100000);
BENCHMARK_CAPTURE(frame, all_in_view, true)->Arg(1000)->Arg(100000);

}  // namespace
