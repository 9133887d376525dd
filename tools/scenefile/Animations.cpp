/*
 * Turns keyframe animations into the records and packed key data of a scene image.
 * writeAnimations() returns a closure that, when called, first writes a record for each animation
 * and collects the channels in one list, then cuts the time line into segments and packs the keys
 * of every channel for each. Samplers refer to key data by source number alone, so the order of
 * that list, the numbers from nextSource and the order in segmentData() have to agree.
 */
#include "tools/scenefile/Animations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace scenefile {

namespace {

using collada::SAnimation;
using collada::SAnimationSampler;
using collada::SChannel;

constexpr std::uint32_t ByteOutput = 1;
constexpr std::uint32_t FloatOutput = 6;

// Segment bounds are in milliseconds while keys may be in frames, so keys are converted before the
// two are compared. The fraction of a millisecond is cut off.
std::int32_t toMilliseconds(std::int32_t time, E_TIME_INTERNAL_TYPE type) {
    return type == E_TIME_INTERNAL_TYPE::Milliseconds
               ? time
               : static_cast<std::int32_t>(static_cast<float>(time) * kelvor::collada::MillisecondsPerFrame);
}

/// One sampler's keys as stored: the bytes of the times and of the values, with a scale and an offset per component.
struct StoredChannel {
    const Animation* source;
    std::uint32_t elementSize;
    std::vector<float> scales, offsets;

    // The inverse of stored * scale + offset. With scale 2 and offset 256, the value 100 is stored
    // as (100 - 256) / 2 = -78. The clamp catches a result that float rounding pushes past the end
    // of the range.
    std::int32_t quantise(float value, std::uint32_t c, std::int32_t low, std::int32_t high) const {
        const float stored = std::round((value - offsets[c]) / scales[c]);
        return static_cast<std::int32_t>(std::clamp(stored, static_cast<float>(low), static_cast<float>(high)));
    }
    void appendKey(std::vector<std::byte>& out, std::size_t key) const {
        const Animation& a = *source;
        for (std::uint32_t c = 0; c < a.components; ++c) {
            const float value = a.values[key * a.components + c];
            switch (a.storage) {
            case KeyStorage::Float: append(out, value); break;
            case KeyStorage::Int16: append(out, static_cast<std::int16_t>(quantise(value, c, -32768, 32767))); break;
            case KeyStorage::Int8: append(out, static_cast<std::int8_t>(quantise(value, c, -128, 127))); break;
            // Bytes have no scale or offset: the value is cut to 0..255 and loses its fraction, so
            // 127.9 is stored as 127.
            case KeyStorage::Bytes: append(out, static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f))); break;
            }
        }
    }
    void appendTime(std::vector<std::byte>& out, std::size_t key) const {
        const std::int32_t time = source->times[key];
        // The type decides the width: one, two or four bytes. Frame numbers have to fit it, 0 to
        // 255 for Frame8 and 0 to 65535 for Frame16, as the cast keeps only the low bits.
        switch (source->timeType) {
        case E_TIME_INTERNAL_TYPE::Frame8: append(out, static_cast<std::uint8_t>(time)); break;
        case E_TIME_INTERNAL_TYPE::Frame16: append(out, static_cast<std::uint16_t>(time)); break;
        default: append(out, time);
        }
    }
    template <class T>
    static void append(std::vector<std::byte>& out, T value) {
        // The type of the argument fixes how many bytes are written, hence the casts at the calls.
        // The byte order is that of the machine that runs the tool.
        const auto* bytes = reinterpret_cast<const std::byte*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof value);
    }
};

StoredChannel store(const Animation& a) {
    StoredChannel stored{&a, 4, {}, {}};
    if (a.storage == KeyStorage::Int16 || a.storage == KeyStorage::Int8) {
        const float steps = a.storage == KeyStorage::Int16 ? 65535.0f : 255.0f;
        const float low = a.storage == KeyStorage::Int16 ? -32768.0f : -128.0f;
        stored.elementSize = a.storage == KeyStorage::Int16 ? 2 : 1;
        // Each component gets the full integer range for its own span of values. As Int8, values
        // from 0 to 510 give scale 510 / 255 = 2 and offset 0 + 128 * 2 = 256, so that 0 is stored
        // as -128 and 510 as 127.
        for (std::uint32_t c = 0; c < a.components; ++c) {
            float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
            for (std::size_t k = 0; k * a.components + c < a.values.size(); ++k) {
                lo = std::min(lo, a.values[k * a.components + c]);
                hi = std::max(hi, a.values[k * a.components + c]);
            }
            // A component that never changes has no span; scale 1 avoids a division by zero in
            // quantise(), and the offset alone restores the value.
            const float scale = hi > lo ? (hi - lo) / steps : 1.0f;
            stored.scales.push_back(scale);
            stored.offsets.push_back(lo - low * scale);
        }
    } else if (a.storage == KeyStorage::Bytes) {
        stored.elementSize = 1;
    }
    return stored;
}

/// The keys that a segment needs: from the last at or before its start to the first at or after its end.
std::pair<std::size_t, std::size_t> keysOf(const Animation& a, std::int32_t start, std::int32_t end) {
    const std::size_t count = a.times.size();
    // These defaults stand when no key lies before the start or after the end. Times have to
    // ascend: with keys at 0, 10, 20 and 30 ms, a segment from 12 to 20 takes keys 1 and 2, so
    // that it can interpolate from its first moment.
    std::size_t first = 0, last = count - 1;
    for (std::size_t k = 0; k < count; ++k) {
        if (toMilliseconds(a.times[k], a.timeType) <= start) first = k;
    }
    for (std::size_t k = count; k-- > 0;) {
        if (toMilliseconds(a.times[k], a.timeType) >= end) last = k;
    }
    // Keys that share a time can put last before first in a segment of no length; one key is then
    // kept.
    return {first, std::max(first, last)};
}

void pad(std::vector<std::byte>& bytes) {
    while (bytes.size() % 4 != 0) bytes.push_back(std::byte{0});
}

/// The data of one segment: two sources for every channel, times then values, in the order of the samplers.
std::vector<std::byte> segmentData(const std::vector<StoredChannel>& channels, std::int32_t start, std::int32_t end) {
    std::vector<std::vector<std::byte>> sources;
    std::vector<std::uint32_t> counts;
    for (const StoredChannel& channel : channels) {
        const auto [first, last] = keysOf(*channel.source, start, end);
        std::vector<std::byte> times, values;
        for (std::size_t k = first; k <= last; ++k) {
            channel.appendTime(times, k);
            channel.appendKey(values, k);
        }
        sources.push_back(std::move(times));
        counts.push_back(static_cast<std::uint32_t>(last - first + 1));
        sources.push_back(std::move(values));
        // Values are counted by component, not by key: three keys of three components count 3 for
        // the times and 9 here.
        counts.push_back(static_cast<std::uint32_t>((last - first + 1) * channel.source->components));
    }
    std::vector<std::byte> data;
    StoredChannel::append(data, static_cast<std::uint32_t>(sources.size()));
    // A word with the number of sources comes first, then a count and an offset for each source.
    // The offset is measured from its own word. With two sources the data starts at 4 + 16 = 20
    // and the first offset word lies at 8, so it holds 12; after three bytes of times, padded to
    // four, the second lies at 16 and holds 24 - 16 = 8.
    std::size_t at = 4 + 8 * sources.size();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::size_t offsetWord = 4 + 8 * i + 4;
        StoredChannel::append(data, counts[i]);
        StoredChannel::append(data, static_cast<std::uint32_t>(at - offsetWord));
        at += (sources[i].size() + 3) / 4 * 4;
    }
    // The padding has to match the rounding in the loop above, or the offsets would miss their
    // sources.
    for (auto& source : sources) {
        pad(source);
        data.insert(data.end(), source.begin(), source.end());
    }
    return data;
}

void writeAnimation(ImageWriter& image, SAnimation& record, const Animation& a, std::uint32_t& nextSource,
                    std::vector<StoredChannel>& stored) {
    // An animation without an id is named by its target and type number, as in "bone-5".
    image.setString(record.id, a.id.empty() ? a.target + "-" + std::to_string(static_cast<int>(a.type)) : a.id);
    // The animation is its own first channel, followed by the further ones it carries.
    std::vector<const Animation*> channels{&a};
    for (const Animation& more : a.channels) channels.push_back(&more);
    const auto samplers = image.createArrayAs<SAnimationSampler>(record.samplers, channels.size());
    const auto channelRecords = image.createArray(record.channels, channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const Animation& c = *channels[i];
        SChannel& channel = channelRecords[i];
        image.setString(channel.target, c.target);
        channel.type = c.type;
        if (channel.namesParameter()) {
            image.setString(channel.subTarget, c.parameter);
        } else {
            channel.subTarget = c.morphTarget;
        }
        SAnimationSampler& sampler = samplers[i];
        sampler.interpolation = c.interpolate ? 1 : 0;
        sampler.keyTimeType = static_cast<std::uint32_t>(a.timeType);
        sampler.outputType = c.storage == KeyStorage::Bytes ? ByteOutput : FloatOutput;
        sampler.componentCount = c.components;
        // Channel n of the whole scene owns sources 2n and 2n + 1, the order in which
        // segmentData() lays them out. The push to stored below must therefore happen once per
        // sampler, in this same order.
        sampler.keyTimeSource = nextSource++;
        sampler.outputSource = nextSource++;
        stored.push_back(store(c));
    }
    if (!a.defaultValue.empty()) {
        auto& defaults = image.create(record.defaultValue);
        defaults.componentMask = a.defaultMask;
        defaults.componentCount = static_cast<std::uint32_t>(a.defaultValue.size());
        image.setData(defaults.value, a.defaultValue);
    }
    if (a.storage == KeyStorage::Int16 || a.storage == KeyStorage::Int8) {
        auto& decode = image.create(record.offsetScale);
        decode.kind =
            a.storage == KeyStorage::Int16 ? collada::E_OFFSET_SCALE_TYPE::Int16 : collada::E_OFFSET_SCALE_TYPE::Int8;
        // The loop has just added channels.size() entries, so this index is the animation's own
        // channel: with five stored and three of them new, entry 2.
        image.setData(decode.scales, stored[stored.size() - channels.size()].scales);
        image.setData(decode.offsets, stored[stored.size() - channels.size()].offsets);
    }
}

void writeEvents(ImageWriter& image, collada::SCollada& root, const Animations& animations) {
    if (animations.events.empty()) return;
    auto& track = image.create(root.events);
    track.keyTimeType = static_cast<std::int32_t>(animations.eventTimeType);
    track.keyCount = static_cast<std::uint32_t>(animations.events.size());
    std::vector<std::byte> times;
    for (const EventKey& key : animations.events) {
        switch (animations.eventTimeType) {
        case E_TIME_INTERNAL_TYPE::Frame8: StoredChannel::append(times, static_cast<std::uint8_t>(key.time)); break;
        case E_TIME_INTERNAL_TYPE::Frame16: StoredChannel::append(times, static_cast<std::uint16_t>(key.time)); break;
        default: StoredChannel::append(times, key.time);
        }
    }
    image.setData(track.keyTimes, times);
    // The lists of names run parallel to the key times: list i belongs to time i.
    image.writeEach(track.eventLists, animations.events,
                    [&](kelvor::res::vector<kelvor::res::String>& names, const EventKey& key) {
                        image.setStrings(names, key.names);
                    });
}

}  // namespace

Scene::Extension writeAnimations(Animations animations) {
    // The closure owns the animations, and the stored channels point into them, so they stay valid
    // for the whole call.
    return [animations = std::move(animations)](ImageWriter& image, collada::SCollada& root) {
        root.wholeClip.start = animations.start;
        root.wholeClip.end = animations.end;
        root.sharesKeyCache = animations.sharesKeyCache ? 1 : 0;
        image.writeEach(root.clips, animations.clips, [&](collada::SAnimationClip& clip, const AnimationClip& from) {
            image.setString(clip.id, from.name);
            clip.start = from.start;
            clip.end = from.end;
        });
        std::vector<StoredChannel> stored;
        std::uint32_t nextSource = 0;
        const auto records = image.createArray(root.animations, animations.animations.size());
        // This loop has to finish before the segments are made, since each segment holds the keys
        // of all the channels in stored.
        for (std::size_t i = 0; i < records.size(); ++i) {
            writeAnimation(image, records[i], animations.animations[i], nextSource, stored);
        }
        writeEvents(image, root, animations);

        std::vector<std::int32_t> starts{animations.start};
        starts.insert(starts.end(), animations.segmentStarts.begin(), animations.segmentStarts.end());
        auto& table = image.create(root.segments);
        const auto segments = image.createArray(table, starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            collada::SAnimationSegment& segment = segments[i];
            segment.start = starts[i];
            // A segment ends where the next starts, and a key on that border goes into both. The
            // last one ends a millisecond late, past the clip's end: start 0, a cut at 1000 and
            // end 2000 give 0 to 1000 and 1000 to 2001.
            segment.end = i + 1 < starts.size() ? starts[i + 1] : animations.end + 1;
            const std::vector<std::byte> data = segmentData(stored, segment.start, segment.end);
            // Streamed data goes to the image's tail, with its size and offset in the record;
            // otherwise the record holds the data itself. The state tells the two apart.
            if (animations.streamed) {
                segment.state = 0;
                segment.size = static_cast<std::uint32_t>(data.size());
                image.appendToTail(segment.tailOffset, data);
            } else {
                segment.state = 1;
                image.setData(segment.data, data);
            }
        }
    };
}

}  // namespace scenefile
