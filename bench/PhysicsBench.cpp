#include "game/data/ApplicationServices.h"
#include "game/physics/COctree.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/physics/Collision.h"
#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"

#include <benchmark/benchmark.h>
#include <random>

using kelvor::core::vector3df;
using Triangle = COctree::_Triangle;

namespace {

/// The game's services, as a running application holds them: the bodies are numbered there.
ApplicationServices g_services;

constexpr int Cells = 224;  // 224 × 224 × 2 ≈ 100,000 triangles
/// Wide enough that a leaf of the octree holds a few dozen triangles, below the ray's cap of 100 candidates.
constexpr float RayCell = 140;
/// Wide enough that the leaves around a body hold fewer than the 50 triangles that a body may look at.
constexpr float WalkCell = 400;

/// A rolling ground of 100,000 triangles, with the rays cast down onto it from random places.
std::vector<Triangle> terrain(float cell = RayCell) {
    const auto height = [](int x, int y) { return 40 * std::sin(x * 0.11f) * std::cos(y * 0.07f); };
    std::vector<Triangle> triangles;
    for (int x = 0; x < Cells; ++x) {
        for (int y = 0; y < Cells; ++y) {
            const vector3df a(x * cell, y * cell, height(x, y));
            const vector3df b((x + 1) * cell, y * cell, height(x + 1, y));
            const vector3df c(x * cell, (y + 1) * cell, height(x, y + 1));
            const vector3df d((x + 1) * cell, (y + 1) * cell, height(x + 1, y + 1));
            triangles.push_back({a, c, b});
            triangles.push_back({d, b, c});
        }
    }
    return triangles;
}

std::vector<kelvor::core::line3df> rays(size_t count) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(0, Cells * RayCell);
    std::vector<kelvor::core::line3df> lines;
    for (size_t index = 0; index < count; ++index) {
        const vector3df start(place(random), place(random), 200);
        lines.push_back({start, start + vector3df(30, 20, -400)});
    }
    return lines;
}

float bruteForce(std::span<const Triangle> triangles, const kelvor::core::line3df& line) {
    vector3df direction = line.end - line.start;
    collision::Normalize(direction);
    float best = 500 * 500;
    const float length = (line.end - line.start).getLengthSQ();
    for (const Triangle& triangle : triangles) {
        vector3df hit;
        if (!collision::triangle_line_intersection(triangle.corners(), line.start, direction, hit)) continue;
        const float distance = (hit - line.start).getLengthSQ();
        if (length > distance && length > (hit - line.end).getLengthSQ()) best = std::min(best, distance);
    }
    return std::sqrt(best);
}

void OctreeRay(benchmark::State& state) {
    const std::vector<Triangle> triangles = terrain();
    COctree octree;
    octree.Create(triangles);
    const auto lines = rays(256);
    // The answers first: the speed of a wrong answer means nothing.
    int agreeing = 0;
    for (const auto& line : lines) {
        vector3df point;
        Triangle hit{};
        agreeing += octree.getCollisionPoint(line, point, hit, 500) == bruteForce(triangles, line);
    }
    state.counters["rays agreeing with brute force"] = agreeing;
    state.counters["of rays"] = static_cast<double>(lines.size());
    // An iteration casts every ray, so that each pass that the instruction count takes is the same work.
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        for (const auto& line : lines) {
            vector3df point;
            Triangle hit{};
            benchmark::DoNotOptimize(octree.getCollisionPoint(line, point, hit, 500));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.counters["triangles"] = static_cast<double>(triangles.size());
}
BENCHMARK(OctreeRay);

void BruteForceRay(benchmark::State& state) {
    const std::vector<Triangle> triangles = terrain();
    const auto lines = rays(256);
    size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bruteForce(triangles, lines[next++ % lines.size()]));
}
BENCHMARK(BruteForceRay);

class Walker : public CPhysicsObject {
public:
    Walker(vector3df position) {
        m_position = position;
        m_radii = {10, 10, 20};
        m_halfExtents = m_radii;
    }
};

/// 250 bodies walking over the terrain, and between them; each step's queries should need no memory.
void PhysicsStep(benchmark::State& state) {
    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, terrain(WalkCell));
    std::vector<boost::intrusive_ptr<Walker>> walkers;
    std::mt19937 random(8);
    std::uniform_real_distribution<float> place(2000, 12000);
    for (int index = 0; index < 250; ++index) {
        walkers.push_back(kelvor::adopt(new Walker({place(random), place(random), 80})));
        walkers.back()->m_flags |= CPhysicsObject::Yields | CPhysicsObject::Solid;
        world.AddPhysicsObj(walkers.back().get());
    }
    for (int warm = 0; warm < 20; ++warm) world.UpdateWorld(40);
    size_t allocations = 0;
    int step = 0;
    for (auto _ : support::passes(state)) {
        for (size_t index = 0; index < walkers.size(); ++index) {
            const float angle = 0.01f * (step + static_cast<int>(index) * 37);
            walkers[index]->m_velocity = {30 * std::cos(angle), 30 * std::sin(angle), 0};
        }
        const support::AllocationCounter counter;
        {
            const support::CountedRegion counted;
            world.UpdateWorld(40);
        }
        allocations += counter.count();
        ++step;
    }
    state.counters["allocations per step"] = static_cast<double>(allocations) / static_cast<double>(step);
    int standing = 0;
    for (const auto& walker : walkers) standing += walker->m_contactNormal.z > 0.5f;
    state.counters["bodies on the ground"] = standing;
}
BENCHMARK(PhysicsStep);

/// The two queries alone, one box slide and one ray, against the same terrain.
void PhysicsQueries(benchmark::State& state) {
    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, terrain());
    const auto lines = rays(256);
    size_t allocations = 0;
    // An iteration slides and casts from every place, so that each pass that the instruction count takes is the same
    // work.
    for (auto _ : support::passes(state)) {
        const support::AllocationCounter counter;
        {
            const support::CountedRegion counted;
            for (const auto& line : lines) {
                vector3df reached;
                vector3df normal;
                benchmark::DoNotOptimize(world.GetCollisionResultPosition(
                    line.start - vector3df(0, 0, 150), {20, 10, -30}, {10, 10, 20}, &reached, &normal));
                vector3df point;
                benchmark::DoNotOptimize(world.GetRayCollisionResult(line.start, {0, 0, -1}, point, 400));
            }
        }
        allocations += counter.count();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(PhysicsQueries);

}  // namespace
