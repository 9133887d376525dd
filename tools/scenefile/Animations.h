#pragma once

#include "kelvor/collada/animation/SAnimationAccessor.h"
#include "tools/scenefile/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

/// The animations of a scene file, written as an extension of the scene:
///
///     Animations moves{.end = 1000, .clips = {{"wave", 0, 1000}}};
///     moves.animations = {{.target = "arm", .type = SChannel::Type::Rotation, .components = 4,
///                          .times = {0, 500, 1000}, .values = {...}}};
///     scene.extensions.push_back(writeAnimations(moves));
namespace scenefile {

using kelvor::collada::E_TIME_INTERNAL_TYPE;

/// How key values are stored. Quantised keys get a scale and an offset per component that cover their range.
enum class KeyStorage { Float, Int16, Int8, Bytes };

struct Animation {
    std::string id = {};  ///< Made from the target and the type when empty.
    std::string target;
    collada::SChannel::Type type = collada::SChannel::Type::Position;
    std::uint8_t morphTarget = 0;
    std::string parameter = {};  ///< Of a material parameter or a texture transform.
    std::uint32_t components = 3;
    /// Milliseconds, or frame numbers for the frame kinds.
    std::vector<std::int32_t> times = {};
    std::vector<float> values = {};  ///< `components` a key.
    E_TIME_INTERNAL_TYPE timeType = E_TIME_INTERNAL_TYPE::Milliseconds;
    bool interpolate = true;
    KeyStorage storage = KeyStorage::Float;
    std::vector<float> defaultValue = {};  ///< None when empty.
    std::uint32_t defaultMask = 0;
    /// Further channels of the same target, each with keys of its own (texture transforms).
    std::vector<Animation> channels = {};
};

struct AnimationClip {
    std::string name;
    std::int32_t start;
    std::int32_t end;
};

struct EventKey {
    std::int32_t time;  ///< In the events' time kind.
    std::vector<std::string> names;
};

struct Animations {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::vector<AnimationClip> clips = {};
    std::vector<Animation> animations = {};
    bool sharesKeyCache = false;
    E_TIME_INTERNAL_TYPE eventTimeType = E_TIME_INTERNAL_TYPE::Milliseconds;
    std::vector<EventKey> events = {};
    /// Where segments begin after the first, in milliseconds; each segment holds every key that its time needs.
    std::vector<std::int32_t> segmentStarts = {};
    /// In the streamed tail rather than in the image.
    bool streamed = false;
};

/// Writes the animation records, the clips, the events and the segments of key data.
Scene::Extension writeAnimations(Animations animations);

}  // namespace scenefile
