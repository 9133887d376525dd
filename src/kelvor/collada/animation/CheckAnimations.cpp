/*
 * Scene file animations are checked here before they play: each check returns null or a fixed text
 * naming the first fault found. findAnimationFault looks at the records alone, with small tables
 * that give what each channel type reads. fixUpSegmentData then tests the key data against those
 * records and replaces each source's offset with a handle. findKeyDoubt and findUnsharedKeyTimes
 * read the keys through these handles and index sources unchecked, so they must come after a
 * fix-up that returned null. The release functions hand the handles back before the data is freed.
 */
#include "kelvor/collada/animation/CheckAnimations.h"

#include "kelvor/collada/animation/SAnimationAccessor.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/res/HandleTable.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace kelvor::collada {

namespace {

using Type = SChannel::Type;
constexpr std::uint32_t ByteOutput = 1;
constexpr std::uint32_t FloatOutput = 6;
constexpr int LastType = static_cast<int>(Type::TextureTransformLast);

bool isKnownTimeType(std::uint32_t type) {
    return type == static_cast<std::uint32_t>(E_TIME_INTERNAL_TYPE::Frame8) ||
           type == static_cast<std::uint32_t>(E_TIME_INTERNAL_TYPE::Frame16) ||
           type == static_cast<std::uint32_t>(E_TIME_INTERNAL_TYPE::Milliseconds);
}
// Bytes of one stored key time. Type 1 takes one and type 3 takes two; whatever else is passed
// counts as four, so the type should have gone through isKnownTimeType first.
std::uint32_t timeSize(std::uint32_t type) {
    return type == 1 ? 1 : type == 3 ? 2 : 4;
}

/// Components a key that the track of a channel type reads; 0 where the sampler itself decides (material
/// parameters) or no track plays.
std::uint32_t componentsRead(int type) {
    // The switch must come before the ranges below, because some of its types lie inside them: 58
    // returns 3 here, while its neighbour 59 falls through to the range 28 to 70 and returns 1.
    switch (type) {
    case 1:
    case 10:
    case 16:
    case 33:
    case 39:
    case 57:
    case 58:
    case 67: return 3;
    case 5: return 4;
    case 86: return 0;
    }
    if ((type >= 2 && type <= 4) || (type >= 6 && type <= 9) || (type >= 11 && type <= 13)) return 1;
    if (type == 14 || type == 20 || (type >= 28 && type <= 70) || type >= 87) return 1;
    return 0;
}

/// Floats of default value that the track reads.
std::uint32_t defaultsRead(int type) {
    // Types 2 to 4 and 11 to 13 store one component a key but need three default floats, and 6 to
    // 9 need four: the default has the length of the whole value, not of the key.
    if ((type >= 2 && type <= 4) || (type >= 11 && type <= 13)) return 3;
    if (type >= 6 && type <= 9) return 4;
    if (type >= 87) return 5;
    return 0;
}

/// Bytes of one stored component.
std::uint32_t elementSize(const SAnimation& animation, const SAnimationSampler& sampler) {
    // Channel 0 decides for the whole animation, whichever sampler is asked about. For types 1 to
    // 13 an 8 or 16 bit offset scale overrides the sampler's own output type.
    const int type = static_cast<int>(animation.channels[0].type);
    if (type >= 1 && type <= 13 && animation.offsetScale) {
        switch (animation.offsetScale->kind) {
        case E_OFFSET_SCALE_TYPE::Int8: return 1;
        case E_OFFSET_SCALE_TYPE::Int16: return 2;
        default: break;
        }
    }
    if (type == static_cast<int>(Type::LightColor)) return 1;
    return sampler.outputType == ByteOutput ? 1 : 4;
}

// Samplers are paired with channels by index. The type is range-checked first, since the tables
// and comparisons after it work on the bare number.
const char* checkAnimation(const SCollada& root, const SAnimation& animation) {
    for (std::uint32_t i = 0; i < animation.channels.size(); ++i) {
        const SChannel& channel = animation.channels[i];
        const SAnimationSampler& sampler = animation.samplers[i];
        const int type = static_cast<int>(channel.type);
        if (type < 0 || type > LastType) return "an animation channel of an unknown type";
        // Sampler 0 is tested beside the channel's own sampler because the fix-up sizes the key
        // times of each channel by sampler 0's encoding.
        if (!isKnownTimeType(sampler.keyTimeType) || !isKnownTimeType(animation.samplers[0].keyTimeType)) {
            return "an animation with key times of an unknown kind";
        }
        if (sampler.outputType != ByteOutput && sampler.outputType != FloatOutput) {
            return "an animation with keys of an unknown type";
        }
        const std::uint32_t expected = componentsRead(type);
        if (expected != 0 && sampler.componentCount != expected) {
            return "an animation with the wrong number of components to a key";
        }
        // This bound matters for types where componentsRead gives 0 and the sampler's own count is
        // used: it must still lie between 1 and 4.
        if (sampler.componentCount == 0 || sampler.componentCount > 4) {
            return "an animation with the wrong number of components to a key";
        }
        if (type == static_cast<int>(Type::LightColor) && sampler.outputType != ByteOutput) {
            return "a light colour animation without byte keys";
        }
        if (type == static_cast<int>(Type::MorphWeight)) {
            const SController* morph = findById(root.controllers, channel.target.view());
            // The index is held against the target count only when the controller is found and has
            // a morph; a channel whose controller is not in the file passes.
            if (morph && morph->getMorph() && channel.getSubTargetIndex() >= morph->getMorph()->targets.size()) {
                return "a morph weight animation of a target that the morph does not have";
            }
        }
    }
    const int type = static_cast<int>(animation.channels[0].type);
    // A default longer than the track reads is accepted. Without a value the count must be 0, so
    // that nobody trusts a length with no floats behind it.
    if (const SAnimationDefaultValue* defaults = animation.defaultValue.get()) {
        if (defaults->value && defaults->componentCount < defaultsRead(type)) {
            return "an animation whose default value is too short";
        }
        if (!defaults->value && defaults->componentCount != 0) return "an animation whose default value is missing";
    }
    if (animation.offsetScale && static_cast<std::uint32_t>(animation.offsetScale->kind) <= 1) {
        if (!animation.offsetScale->scales || !animation.offsetScale->offsets) {
            return "quantised keys without their scales";
        }
    }
    return nullptr;
}

const char* checkEvents(const SEventsTrack& track) {
    if (!isKnownTimeType(static_cast<std::uint32_t>(track.keyTimeType))) return nullptr;
    // More lists than keys do no harm; fewer would let a key index run past the end of the lists.
    if (track.eventLists.size() < track.keyCount) return "an events track with fewer event lists than keys";
    return nullptr;
}

SAnimationSource* sourcesOf(SAnimationData& data) {
    return data.sources();
}

/// Clip times are subtracted and added to one another in 32 bits: within this bound, about six days, that cannot wrap.
constexpr std::int32_t MaxClipTime = 1 << 29;

// Both ends are bounded, below as well as above. At the limit, end minus start is 2^30, and adding
// one more clip time gives 1,610,612,736, still under the 2,147,483,647 that 32 signed bits hold.
bool isWithinClipTimes(const SAnimationClip& clip) {
    const auto within = [](std::int32_t time) { return time >= -MaxClipTime && time <= MaxClipTime; };
    return within(clip.start) && within(clip.end);
}

}  // namespace

// Takes the whole clip and the listed clips first, then the animations in file order, and the
// events last; the first fault ends the search.
const char* findAnimationFault(const SCollada& root) {
    if (!isWithinClipTimes(root.wholeClip)) return "an animation clip whose times lie out of range";
    for (const SAnimationClip& clip : root.clips) {
        if (!isWithinClipTimes(clip)) return "an animation clip whose times lie out of range";
    }
    for (const SAnimation& animation : root.animations) {
        if (const char* fault = checkAnimation(root, animation)) return fault;
    }
    if (root.events) return checkEvents(*root.events);
    return nullptr;
}

// Works in three passes: collect what the animations need of each source, prove each source
// against that and against the size, and only then write. Keeping the writes in a pass of their
// own is what leaves the data untouched on failure.
const char* fixUpSegmentData(const SCollada& root, SAnimationData& data, std::uint32_t size) {
    // The header must fit before sourceCount may be read from it. The count is then widened to 64
    // bits so that its product with the source size cannot wrap.
    if (size < sizeof(SAnimationData)) return "animation data too short for its sources";
    const std::uint64_t count = data.sourceCount;
    if (sizeof(SAnimationData) + count * sizeof(SAnimationSource) > size)
        return "animation data too short for its sources";
    // What each source must hold: its element size, and the elements that the animations read.
    std::vector<std::uint32_t> elementBytes(count, 0);
    std::vector<std::uint64_t> needed(count, 0);
    for (const SAnimation& animation : root.animations) {
        const SAnimationSampler& first = animation.samplers[0];
        for (std::uint32_t i = 0; i < animation.channels.size(); ++i) {
            const SAnimationSampler& sampler = animation.samplers[i];
            // This also covers the later readers, which use both indices without testing them
            // again.
            if (sampler.keyTimeSource >= count || sampler.outputSource >= count) {
                return "an animation whose keys lie in a source that the data does not have";
            }
            const SAnimationSource& times = sourcesOf(data)[sampler.keyTimeSource];
            if (times.count == 0) return "an animation without keys";
            // Several samplers may use one source, so the largest demand is kept: read once as 10
            // elements of one byte and once as 30 of four, it must satisfy 30 elements of four.
            const auto pin = [&](std::uint32_t source, std::uint32_t bytes, std::uint64_t elements) {
                if (elementBytes[source] < bytes) elementBytes[source] = bytes;
                if (needed[source] < elements) needed[source] = elements;
            };
            pin(sampler.keyTimeSource, timeSize(first.keyTimeType), times.count);
            pin(sampler.outputSource, elementSize(animation, sampler),
                std::uint64_t{times.count} * sampler.componentCount);
        }
    }
    const auto* base = reinterpret_cast<const std::byte*>(&data);
    for (std::uint64_t i = 0; i < count; ++i) {
        const SAnimationSource& source = sourcesOf(data)[i];
        if (source.count < needed[i]) return "an animation with fewer key values than keys";
        const auto* word = reinterpret_cast<const std::byte*>(&source.elements);
        // The offset counts from the word that holds it, not from the start of the data, and may
        // be negative. A word at byte 16 that holds 48 points to byte 64; 30 floats there take 120
        // bytes, so the data must have at least 184.
        const std::int64_t at = (word - base) + static_cast<std::int32_t>(source.elements);
        // A source that no animation uses has no element size and is measured as one byte an
        // element, so its offset is still bounded.
        const std::uint64_t bytes = std::uint64_t{source.count} * (elementBytes[i] ? elementBytes[i] : 1);
        if (at < 0 || static_cast<std::uint64_t>(at) + bytes > size) return "an animation source outside its data";
        // Alignment is taken from the start of the data, so it holds in memory only if the data
        // itself starts on such a boundary.
        if (elementBytes[i] > 1 && at % elementBytes[i] != 0) return "an animation source out of alignment";
    }
    // The handle overwrites the offset it was made from, so this pass must run once for given
    // data: a second run would read handles as offsets. The reach is what remains between the
    // first element and the end of the data.
    for (std::uint64_t i = 0; i < count; ++i) {
        SAnimationSource& source = sourcesOf(data)[i];
        const auto* word = reinterpret_cast<std::byte*>(&source.elements);
        const std::int64_t at = (word - base) + static_cast<std::int32_t>(source.elements);
        source.elements = res::HandleTable::acquire(
            {.address = reinterpret_cast<std::byte*>(&data) + at, .reach = static_cast<std::uint32_t>(size - at)});
    }
    return nullptr;
}

const char* findKeyDoubt(const SCollada& root, const SAnimationData& data) {
    const SAnimationSource* sources = data.sources();
    // Copies the bytes of a key into a zeroed word, so one and two byte times compare as plain
    // unsigned numbers.
    const auto timeAt = [](const std::byte* times, std::uint32_t size, std::uint32_t key) {
        std::uint32_t time = 0;
        std::memcpy(&time, times + std::size_t{key} * size, size);
        return time;
    };
    for (const SAnimation& animation : root.animations) {
        const std::uint32_t timeBytes = timeSize(animation.samplers[0].keyTimeType);
        for (std::uint32_t i = 0; i < animation.channels.size(); ++i) {
            const SAnimationSampler& sampler = animation.samplers[i];
            const SAnimationSource& times = sources[sampler.keyTimeSource];
            const auto* keyTimes = static_cast<const std::byte*>(times.get());
            for (std::uint32_t key = 1; keyTimes && key < times.count; ++key) {
                // Equal neighbours pass; only a time smaller than the one before it counts as
                // going back.
                if (timeAt(keyTimes, timeBytes, key) < timeAt(keyTimes, timeBytes, key - 1))
                    return "animation keys whose times go back";
            }
            // Only plain floats can be infinite or not a number, so byte and quantised keys are
            // left out.
            if (elementSize(animation, sampler) != sizeof(float) || sampler.outputType != FloatOutput) continue;
            const auto* values = static_cast<const std::byte*>(sources[sampler.outputSource].get());
            const std::uint64_t count = std::uint64_t{times.count} * sampler.componentCount;
            for (std::uint64_t k = 0; values && k < count; ++k) {
                float value;
                std::memcpy(&value, values + k * sizeof(float), sizeof value);
                if (!std::isfinite(value)) return "an animation key that is not a number or is infinite";
            }
        }
    }
    return nullptr;
}

// Compares each animation's key times with those of the first, by content, so equal copies in
// separate sources also count as shared.
const char* findUnsharedKeyTimes(const SCollada& root, const SAnimationData& data) {
    if (root.sharesKeyCache == 0) return nullptr;
    const SAnimationSource* sources = data.sources();
    const SAnimationSource* first = nullptr;
    std::uint32_t firstType = 0;
    // The key search reads sampler 0 only, in sampler 0's encoding; the fix-up proved that every animation has one.
    for (const SAnimation& animation : root.animations) {
        const SAnimationSampler& sampler = animation.samplers[0];
        const SAnimationSource& times = sources[sampler.keyTimeSource];
        if (!first) {
            first = &times;
            firstType = sampler.keyTimeType;
            continue;
        }
        if (&times == first) continue;
        const void* theirs = times.get();
        const void* ours = first->get();
        // Type and count are compared first, since they fix the length that memcmp may read on
        // both sides: 20 two-byte times make 40 bytes. Two sources that both give null count as
        // the same.
        const bool same = sampler.keyTimeType == firstType && times.count == first->count &&
                          (theirs == nullptr) == (ours == nullptr) &&
                          (!theirs || std::memcmp(theirs, ours, std::size_t{times.count} * timeSize(firstType)) == 0);
        if (!same) return "animations that say they share their key times have key times of their own";
    }
    return nullptr;
}

void releaseSegmentData(SAnimationData& data) {
    for (std::uint32_t i = 0; i < data.sourceCount; ++i) {
        // The word is zeroed as its handle goes, so no stale handle stays in the data.
        res::HandleTable::release(std::exchange(data.sources()[i].elements, 0));
    }
}

void releaseAnimationData(SCollada& root) {
    if (!root.segments) return;
    constexpr std::uint32_t FixedUp = 1;
    for (SAnimationSegment& segment : *root.segments) {
        // Only segments with no tail offset and the size mark 1 hold handles. Clearing the mark
        // afterwards makes a second call pass them by.
        if (segment.tailOffset == 0 && segment.size == FixedUp && segment.data) {
            releaseSegmentData(*static_cast<SAnimationData*>(segment.data.get()));
            segment.size = 0;
        }
    }
}

}  // namespace kelvor::collada
