/*
 * Provides the memory, records and specs from which animation tests assemble their input without
 * loading a file. An AnimationSpec describes a channel, build turns it into records held by a
 * RecordArena, and a DataBuilder gathers the key sources that samplers refer to by index. The
 * BuiltAnimation that results only points into the arena, so the arena has to outlive it.
 */
#pragma once

#include "kelvor/collada/animation/IAnimationTrackEx.h"
#include "kelvor/collada/records/AnimationRecords.h"
#include "kelvor/res/HandleTable.h"

#include <gmock/gmock.h>

#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

using namespace kelvor;
using namespace kelvor::collada;

/// Records made in memory, as a load would leave them: every pointer field holds a handle of the table.
class RecordArena {
public:
    RecordArena() = default;
    // A copy would release the same handles a second time.
    RecordArena(const RecordArena&) = delete;
    // The handles go first; the blocks they refer to are freed after this body, when the members
    // are destroyed.
    ~RecordArena() {
        for (res::Handle handle : m_handles) res::HandleTable::release(handle);
    }

    // Returns zeroed memory for count elements. The extra byte gives even a count of 0 a real
    // block. No constructor or destructor runs, so T must be a plain record for which all zero
    // bytes are a valid start.
    template <class T>
    T* make(std::size_t count = 1) {
        auto& block = m_blocks.emplace_back(std::make_unique<std::byte[]>(count * sizeof(T) + 1));
        std::memset(block.get(), 0, count * sizeof(T) + 1);
        return reinterpret_cast<T*>(block.get());
    }
    // Null maps to handle 0 and takes no table entry. Other handles are noted so that the
    // destructor can release them.
    std::uint32_t handleOf(const void* address) {
        if (!address) return 0;
        const res::Handle handle = res::HandleTable::acquire({.address = const_cast<void*>(address)});
        m_handles.push_back(handle);
        return handle;
    }
    template <class T>
    void point(res::Ptr<T>& field, const void* address) {
        field.handle = handleOf(address);
    }
    template <class T>
    T* copy(std::span<const T> values) {
        T* elements = make<T>(values.size());
        // An empty span may hold a null pointer, which memcpy must not be given even for 0 bytes.
        if (!values.empty()) std::memcpy(static_cast<void*>(elements), values.data(), values.size_bytes());
        return elements;
    }
    template <class T>
    T* copy(const std::vector<T>& values) {
        return copy(std::span<const T>(values));
    }
    // Copies the terminator too, so "node" takes 5 bytes.
    void setString(res::String& field, const std::string& text) {
        char* copy = make<char>(text.size() + 1);
        std::memcpy(copy, text.c_str(), text.size() + 1);
        field.handle = handleOf(copy);
    }
    std::uint32_t stringHandle(const std::string& text) {
        res::String s;
        setString(s, text);
        return s.handle;
    }
    // Sets both count and elements of the field and returns the zeroed elements for the caller to
    // fill.
    template <class T>
    std::span<T> makeArray(res::vector<T>& field, std::size_t count) {
        field.count = static_cast<std::uint32_t>(count);
        T* elements = make<T>(count);
        point(field.elements, elements);
        return {elements, count};
    }

private:
    // Each block is a separate allocation, so pointers from make stay valid as more are added.
    std::deque<std::unique_ptr<std::byte[]>> m_blocks;
    std::vector<res::Handle> m_handles;
};

/// The segment data of a set of sources.
struct DataBuilder {
    RecordArena& arena;
    std::vector<std::pair<std::uint32_t, const void*>> sources;

    // Copies the values into the arena and returns the index that a sampler stores. The count is
    // in elements, not bytes.
    template <class T>
    std::uint32_t add(const std::vector<T>& values) {
        sources.emplace_back(static_cast<std::uint32_t>(values.size()), arena.copy(values));
        return static_cast<std::uint32_t>(sources.size() - 1);
    }
    // Lays out one word for the number of sources, then a count and a handle for each: 2 sources
    // take 5 words. Call it after the last add, since later sources would not be included.
    SAnimationData* build() {
        auto* words = arena.make<std::uint32_t>(1 + 2 * sources.size());
        words[0] = static_cast<std::uint32_t>(sources.size());
        auto* data = reinterpret_cast<SAnimationData*>(words);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            data->sources()[i].count = sources[i].first;
            data->sources()[i].elements = arena.handleOf(sources[i].second);
        }
        return data;
    }
};

/// One animation of one channel and one sampler.
struct AnimationSpec {
    SChannel::Type type = SChannel::Type::Position;
    E_TIME_INTERNAL_TYPE timeType = E_TIME_INTERNAL_TYPE::Milliseconds;
    std::vector<std::int32_t> times;  ///< Stored as the time type says.
    std::uint32_t components = 1;
    std::uint32_t outputType = 6;  ///< 1 bytes, 6 floats.
    std::uint32_t interpolation = 1;
    std::vector<float> floats = {};
    std::vector<std::int16_t> shorts = {};
    std::vector<std::int8_t> chars = {};
    std::vector<std::uint8_t> bytes = {};
    /// Present when not empty.
    std::vector<float> defaultValue = {};
    // The mask and count are used only when defaultValue is not empty.
    std::uint32_t defaultMask = 0;
    std::uint32_t defaultCount = 0;
    std::vector<float> scales = {};
    std::vector<float> offsets = {};
    int quantisation = -1;  ///< -1 for none, else the kind.
    std::uint8_t subTarget = 0;
    std::string target = "node";
};

struct BuiltAnimation {
    SAnimation* animation;
    SAnimationData* data;
    SKeyFrameCache cache{};

    // The accessor points at this object's own cache, so the object must stay in place while the
    // accessor is used.
    SAnimationAccessor accessor() { return {animation, data, &cache}; }
    const CAnimationTrackEx* track() const { return static_cast<const CAnimationTrackEx*>(animation->track.get()); }
};

// Stores the times at the width the type calls for. Frame8 keeps only the low 8 bits, so 300 would
// become 44; types other than the two frame ones keep 32 bits.
inline void addTimes(DataBuilder& data, const AnimationSpec& spec, SAnimationSampler& sampler) {
    switch (spec.timeType) {
    case E_TIME_INTERNAL_TYPE::Frame8:
        sampler.keyTimeSource = data.add(std::vector<std::uint8_t>(spec.times.begin(), spec.times.end()));
        break;
    case E_TIME_INTERNAL_TYPE::Frame16:
        sampler.keyTimeSource = data.add(std::vector<std::uint16_t>(spec.times.begin(), spec.times.end()));
        break;
    default: sampler.keyTimeSource = data.add(spec.times);
    }
}

/// Binds the track that the selector chooses.
BuiltAnimation build(RecordArena& arena, const AnimationSpec& spec);
/// Several channels, each with a sampler of its own, in one animation.
BuiltAnimation build(RecordArena& arena, const std::vector<AnimationSpec>& channels);
