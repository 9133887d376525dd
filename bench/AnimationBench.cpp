#include "kelvor/collada/animation/AnimationFixture.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using core::quaternion;
using core::vector3df;

constexpr int Bones = 60;
constexpr int Keys = 61;  ///< Two seconds at 30 frames a second.
constexpr int ClipLength = 2000;

/// A skeleton's clip: per bone a position and a rotation animation, with frame keys.
struct Clip {
    RecordArena arena;
    std::vector<BuiltAnimation> animations;
    std::vector<std::vector<float>> positions, rotations;
    std::vector<scene::CEmptySceneNode> nodes = std::vector<scene::CEmptySceneNode>(Bones);

    Clip() {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> unit(-1, 1);
        std::vector<std::int32_t> frames;
        for (int k = 0; k < Keys; ++k) frames.push_back(k);
        for (int b = 0; b < Bones; ++b) {
            std::vector<float> p, r;
            for (int k = 0; k < Keys; ++k) {
                p.insert(p.end(), {unit(random), unit(random), unit(random)});
                quaternion q;
                q.fromAngleAxis(unit(random) * 3, vector3df(unit(random), unit(random), 1).normalize());
                r.insert(r.end(), {q.x, q.y, q.z, q.w});
            }
            animations.push_back(build(
                arena, {.timeType = E_TIME_INTERNAL_TYPE::Frame16, .times = frames, .components = 3, .floats = p}));
            animations.push_back(build(arena, {.type = SChannel::Type::Rotation,
                                               .timeType = E_TIME_INTERNAL_TYPE::Frame16,
                                               .times = frames,
                                               .components = 4,
                                               .floats = r}));
            positions.push_back(std::move(p));
            rotations.push_back(std::move(r));
        }
    }
};

/// What a frame of an asset animator does for a skeleton: a hinted key search and a track call per animation.
void ApplyClipThroughTracks(benchmark::State& state) {
    Clip clip;
    std::vector<int> hints(clip.animations.size(), 0);
    int time = 0;
    const support::AllocationCounter allocations;
    for (auto _ : state) {
        time = (time + 17) % ClipLength;
        for (std::size_t i = 0; i < clip.animations.size(); ++i) {
            const SAnimationAccessor acc{clip.animations[i].animation, clip.animations[i].data, nullptr};
            acc.applyValue(time, &clip.nodes[i / 2], hints[i], true);
        }
        benchmark::DoNotOptimize(clip.nodes.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations.count());
}
BENCHMARK(ApplyClipThroughTracks);

/// The same interpolation written out by hand: the key from the time, a lerp and a slerp per bone, into the nodes.
void PlainLerpAndSlerp(benchmark::State& state) {
    Clip clip;
    int time = 0;
    for (auto _ : state) {
        time = (time + 17) % ClipLength;
        const float frame = static_cast<float>(time) / MillisecondsPerFrame;
        const int k = std::min(static_cast<int>(frame), Keys - 2);
        const float t = frame - static_cast<float>(k);
        for (int b = 0; b < Bones; ++b) {
            const float* p = clip.positions[b].data() + 3 * k;
            clip.nodes[b].setPosition(vector3df(p[0], p[1], p[2]) * (1 - t) + vector3df(p[3], p[4], p[5]) * t);
            const float* r = clip.rotations[b].data() + 4 * k;
            quaternion q;
            q.slerp({r[0], r[1], r[2], r[3]}, {r[4], r[5], r[6], r[7]}, t);
            clip.nodes[b].setRotation(q);
        }
        benchmark::DoNotOptimize(clip.nodes.data());
    }
}
BENCHMARK(PlainLerpAndSlerp);

}  // namespace
