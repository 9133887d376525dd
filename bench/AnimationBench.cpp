#include "kelvor/collada/animation/AnimationFixture.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

/// The factor between key k and k + 1 as the clip works it out: in whole milliseconds, from key times truncated to
/// them. A key's time loses less than a millisecond to the truncation and an interval holds 33 or 34 of them, so the
/// factor strays from the frame's own by less than 2 / 33.
float millisecondFactor(int time, int k) {
    const auto from = static_cast<int>(static_cast<float>(k) * MillisecondsPerFrame);
    const auto to = static_cast<int>(static_cast<float>(k + 1) * MillisecondsPerFrame);
    return std::clamp(static_cast<float>(time - from) / static_cast<float>(to - from), 0.0f, 1.0f);
}

/// The plain loop's pose of every bone at a time, with the frame's own factor or the clip's whole-millisecond one.
void plainPose(Clip& clip, int time, bool wholeMilliseconds) {
    const float frame = static_cast<float>(time) / MillisecondsPerFrame;
    const int k = std::min(static_cast<int>(frame), Keys - 2);
    const float t = wholeMilliseconds ? millisecondFactor(time, k) : frame - static_cast<float>(k);
    for (int b = 0; b < Bones; ++b) {
        const float* p = clip.positions[b].data() + 3 * k;
        clip.nodes[b].setPosition(vector3df(p[0], p[1], p[2]) * (1 - t) + vector3df(p[3], p[4], p[5]) * t);
        const float* r = clip.rotations[b].data() + 4 * k;
        quaternion q;
        q.slerp({r[0], r[1], r[2], r[3]}, {r[4], r[5], r[6], r[7]}, t);
        clip.nodes[b].setRotation(q);
    }
}

float poseDistance(const scene::CEmptySceneNode& a, const vector3df& position, const quaternion& rotation) {
    const vector3df& p = a.getPosition();
    const quaternion& q = a.getRotation();
    float d = std::max({std::abs(p.x - position.x), std::abs(p.y - position.y), std::abs(p.z - position.z)});
    // q and -q are one rotation.
    const float same = std::max({std::abs(q.x - rotation.x), std::abs(q.y - rotation.y), std::abs(q.z - rotation.z),
                                 std::abs(q.w - rotation.w)});
    const float opposite = std::max({std::abs(q.x + rotation.x), std::abs(q.y + rotation.y), std::abs(q.z + rotation.z),
                                     std::abs(q.w + rotation.w)});
    return std::max(d, std::min(same, opposite));
}

/// A frame of an asset animator over the clip: an accessor and a track call per animation, with a hint per animation;
/// or, for a file that says its animations share their key times, one key cache for the frame and one hint for all.
void applyFrame(Clip& clip, int time, std::vector<int>& hints, bool shared) {
    SKeyFrameCache cache{.enabled = shared};
    for (std::size_t i = 0; i < clip.animations.size(); ++i) {
        const SAnimationAccessor acc{clip.animations[i].animation, clip.animations[i].data, &cache};
        acc.applyValue(time, &clip.nodes[i / 2], hints[shared ? 0 : i], true);
    }
}

/// Poses every millisecond of the clip through the tracks and through the plain loop, and compares them. With the
/// clip's factor the two agree to rounding; with the frame's factor they differ by the factor's lag times the largest
/// step between two keys (in a component of a position, or the arc between two rotations), which bounds them.
struct PoseCheck {
    float difference, bound, lag, rounding;
    bool sound;
};
PoseCheck comparePoses(Clip& clip, bool shared) {
    float largestStep = 0;
    for (int b = 0; b < Bones; ++b) {
        for (int k = 0; k + 1 < Keys; ++k) {
            for (int c = 0; c < 3; ++c) {
                largestStep =
                    std::max(largestStep, std::abs(clip.positions[b][3 * (k + 1) + c] - clip.positions[b][3 * k + c]));
            }
            const float* r = clip.rotations[b].data() + 4 * k;
            const float dot = std::abs(r[0] * r[4] + r[1] * r[5] + r[2] * r[6] + r[3] * r[7]);
            largestStep = std::max(largestStep, std::acos(std::min(dot, 1.0f)));
        }
    }
    float lag = 0;
    for (int time = 0; time < ClipLength; ++time) {
        const float frame = static_cast<float>(time) / MillisecondsPerFrame;
        const int k = std::min(static_cast<int>(frame), Keys - 2);
        lag = std::max(lag, std::abs(millisecondFactor(time, k) - (frame - static_cast<float>(k))));
    }
    const float lagBound = lag * largestStep;

    std::vector<vector3df> positions(Bones);
    std::vector<quaternion> rotations(Bones);
    std::vector<int> hints(clip.animations.size(), 0);
    float sameFactor = 0, frameFactor = 0;
    for (int time = 0; time < ClipLength; ++time) {
        applyFrame(clip, time, hints, shared);
        for (int b = 0; b < Bones; ++b) {
            positions[b] = clip.nodes[b].getPosition();
            rotations[b] = clip.nodes[b].getRotation();
        }
        for (const bool whole : {true, false}) {
            plainPose(clip, time, whole);
            float& worst = whole ? sameFactor : frameFactor;
            for (int b = 0; b < Bones; ++b)
                worst = std::max(worst, poseDistance(clip.nodes[b], positions[b], rotations[b]));
        }
    }
    return {frameFactor, lagBound, lag, sameFactor,
            sameFactor <= 1e-5f && lag < 2.0f / 33 && frameFactor <= lagBound + 1e-5f};
}

/// What a frame of an asset animator does for a skeleton: a hinted key search and a track call per animation, the
/// search made once a frame when the file shares its key times (the argument 1).
void ApplyClipThroughTracks(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    Clip clip;
    std::vector<int> hints(clip.animations.size(), 0);
    int time = 0;
    const support::AllocationCounter allocations;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        time = (time + 17) % ClipLength;
        applyFrame(clip, time, hints, shared);
        benchmark::DoNotOptimize(clip.nodes.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations.count());
    // Once a process for each form: every run builds the same clip.
    static const PoseCheck checks[2] = {comparePoses(clip, false), comparePoses(clip, true)};
    const PoseCheck& check = checks[shared ? 1 : 0];
    state.counters["difference"] = check.difference;
    state.counters["bound"] = check.bound;
    state.counters["lag"] = check.lag;
    state.counters["rounding"] = check.rounding;
    if (!check.sound) state.SkipWithError("the clip's poses are not the plain loop's");
}
BENCHMARK(ApplyClipThroughTracks)->ArgName("shared")->Arg(0)->Arg(1);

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
