#pragma once

#include "kelvor/res/Ptr.h"

#include <cstdint>

namespace kelvor::collada {

/// What an animation drives.
struct SChannel {
    /// Codes between two that are named as a first and a last are of the same family.
    enum class Type : std::int32_t {
        None = 0,
        Position = 1,
        PositionX,
        PositionY,
        PositionZ,
        Rotation = 5,
        RotationLast = 9,
        Scale = 10,
        ScaleX,
        ScaleY,
        ScaleZ,
        MorphWeight = 14,
        SceneRoot = 15,
        LightColor = 16,
        Visibility = 20,
        Material = 26,
        ParticleParameterFirst = 28,
        ParticleParameterLast = 70,
        MaterialParameter = 86,
        TextureTransformFirst = 87,
        TextureTransformLast = 91,
        AnyTextureTransform = 256,  ///< In searches only.
    };

    std::uint32_t unused0;
    res::String target;
    Type type;
    std::uint32_t subTarget;  ///< An index or a name, by the type.

    bool namesParameter() const { return type >= Type::MaterialParameter && type <= Type::TextureTransformLast; }
    res::String getParameterName() const { return {{subTarget}}; }
    std::uint8_t getSubTargetIndex() const { return static_cast<std::uint8_t>(subTarget); }
};
static_assert(sizeof(SChannel) == 16);

struct SAnimationSampler {
    std::uint32_t interpolation;  ///< 0 steps, any other value is linear.
    std::uint32_t keyTimeType;
    std::uint32_t unused8;
    std::uint32_t keyTimeSource;
    std::uint32_t outputType;
    std::uint32_t componentCount;
    std::uint32_t outputSource;
};
static_assert(sizeof(SAnimationSampler) == 28);

struct SAnimationDefaultValue {
    std::uint32_t componentMask;
    std::uint32_t componentCount;
    res::Ptr<void> value;
};

/// Turns quantised keys back into values: stored * scale + offset.
/// How the keys of an animation are stored: quantised to signed bytes or shorts, or as floats.
enum class E_OFFSET_SCALE_TYPE : std::uint32_t { Int8, Int16, Float };

struct SAnimationOffsetScale {
    E_OFFSET_SCALE_TYPE kind;
    res::Ptr<float> scales;
    res::Ptr<float> offsets;
};

struct SAnimation {
    res::String id;
    std::uint32_t unused4;
    res::Ptr<SAnimationSampler> samplers;
    res::vector<SChannel> channels;  ///< Never empty.
    res::RuntimePtr<const void> track;
    res::Ptr<SAnimationDefaultValue> defaultValue;
    res::Ptr<SAnimationOffsetScale> offsetScale;
};
static_assert(sizeof(SAnimation) == 32);

struct SAnimationClip {
    res::String id;
    std::int32_t start;  ///< In milliseconds.
    std::int32_t end;
};
using SLibraryAnimationClips = res::vector<SAnimationClip>;

struct SEventsTrack {
    std::int32_t keyTimeType;
    std::uint32_t unused4;
    std::uint32_t keyCount;
    res::Ptr<void> keyTimes;
    res::vector<res::vector<res::String>> eventLists;
};
static_assert(sizeof(SEventsTrack) == 24);

/// One array of key times or key values inside a segment's data.
struct SAnimationSource {
    std::uint32_t count;  ///< Elements, of the type that the sampler gives.
    /// In the file, the distance in bytes from this word to the elements; once the data is first used, a pointer.
    std::uint32_t elements;

    const void* get() const { return res::HandleTable::resolve(elements); }
};
static_assert(sizeof(SAnimationSource) == 8);

/// The keys of one segment: a source count, then the sources, which the samplers name by index.
struct SAnimationData {
    std::uint32_t sourceCount;

    SAnimationSource* sources() { return reinterpret_cast<SAnimationSource*>(this + 1); }
    const SAnimationSource* sources() const { return reinterpret_cast<const SAnimationSource*>(this + 1); }
};
static_assert(sizeof(SAnimationData) == 4);

/// The keys of all animations from `start` up to `end`.
struct SAnimationSegment {
    std::int32_t start;
    std::int32_t end;
    std::int32_t state;  ///< 0: in the streamed tail; 1: in the image; more: loaded and held.
    std::uint32_t tailOffset;
    std::uint32_t size;
    res::Ptr<void> data;
};
static_assert(sizeof(SAnimationSegment) == 24);

}  // namespace kelvor::collada
