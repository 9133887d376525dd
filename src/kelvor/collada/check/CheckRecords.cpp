#include "kelvor/collada/check/CheckRecords.h"

#include "kelvor/collada/animation/CheckAnimations.h"
#include "kelvor/collada/check/RecordWalk.h"
#include "kelvor/res/File.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/ITexture.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kelvor::collada {

namespace {

class CheckVisitor {
public:
    static constexpr bool Checking = true;

    explicit CheckVisitor(const res::File& file) : m_file(file), m_owner(file.getSerial()) {
        // Room for the pointers of a file of some hundred records, so that the walk seldom grows the list.
        m_pointers.reserve(kPointersAhead);
        m_data.reserve(kPointersAhead);
    }

    const char* error = nullptr;
    std::vector<SSkin*> skins;

    bool fault(const char* reason) {
        if (!error) error = reason;
        return false;
    }

    /// The handle of a field that the load rewrote; a word that it did not list only looks like one.
    res::HandleTable::Entry listed(const std::uint32_t& field) const {
        const res::HandleTable::Entry entry = res::HandleTable::inspect(field);
        return entry.owner == m_owner && m_file.isRelocatedField(&field) ? entry : res::HandleTable::Entry{};
    }

    template <class T>
    bool array(const res::Ptr<T>& field, std::uint64_t, std::uint64_t bytes) {
        // A record or a text in a removable section would be gone once buffers hold copies of the data there.
        const res::HandleTable::Entry entry = listed(field.handle);
        if (entry.address && m_file.isInSection(entry.address)) return fault("a record in a removable section");
        if (!removable<T>(entry, bytes)) return false;
        keepPointer(&field);
        const auto* start = static_cast<const std::byte*>(entry.address);
        if constexpr (std::is_class_v<T>) {
            static const char tag = 0;
            if (bytes) m_records.push_back({start, start + bytes, &tag, sizeof(T)});
        } else {
            if (bytes) m_data.push_back({start, start + bytes});
        }
        return true;
    }

    /// Two records that share bytes but do not lie in one array of one type: what the load and the engine write into
    /// one of them (runtime fields, indices turned into pointers) would change the other. Two records of different
    /// types that start together overlap as well: a runtime field of one lies over a word that steers the other.
    bool recordsOverlap() {
        std::sort(m_records.begin(), m_records.end(),
                  [](const Extent& a, const Extent& b) { return a.start < b.start; });
        std::vector<const Extent*> open;
        for (const Extent& next : m_records) {
            std::erase_if(open, [&](const Extent* extent) { return extent->end <= next.start; });
            for (const Extent* other : open) {
                const bool oneArray = other->type == next.type &&
                                      static_cast<std::size_t>(next.start - other->start) % next.elementSize == 0;
                if (!oneArray) return true;
            }
            open.push_back(&next);
        }
        return false;
    }

    template <class T>
    bool removable(const res::Ptr<T>& field, std::uint64_t bytes) {
        const res::HandleTable::Entry entry = listed(field.handle);
        if (!removable<T>(entry, bytes)) return false;
        keepPointer(&field);
        const auto* start = static_cast<const std::byte*>(entry.address);
        if (bytes) m_data.push_back({start, start + bytes});
        return true;
    }
    /// The same, for a field whose entry is known already.
    template <class T>
    bool removable(const res::HandleTable::Entry& entry, std::uint64_t bytes) {
        constexpr std::size_t alignment = alignof(std::conditional_t<std::is_void_v<T>, std::uint32_t, T>);
        if (!entry.address) return fault("a pointer that the file does not list");
        if (reinterpret_cast<std::uintptr_t>(entry.address) % alignment != 0) return fault("a misaligned record");
        if (bytes > entry.reach) return fault("an array that runs past its block");
        return true;
    }

    bool text(const std::uint32_t& word) {
        if (word == 0) return true;
        const res::HandleTable::Entry entry = listed(word);
        if (!entry.address) return fault("a text that the file does not list");
        if (m_file.isInSection(entry.address)) return fault("a record in a removable section");
        if (!std::memchr(entry.address, 0, entry.reach)) return fault("a text that does not end");
        keepPointer(&word);
        return true;
    }

    // The walk only reads. What the load writes (runtime fields cleared, indices turned into pointers) waits until
    // the walk is over and no two records overlap: written at once, a runtime field lying over a count or an array
    // that the walk has still to read would change what it reads after it was checked.
    template <class T>
    void runtime(res::RuntimePtr<T>& field) {
        m_cleared.push_back(&field.handle);
    }
    template <class T>
    void counted(res::CountedPtr<T>& field) {
        m_cleared.push_back(&field.handle);
    }

    template <class T>
    void index(res::RuntimePtr<T>& field, const res::vector<std::remove_const_t<T>>& library) {
        // A record that two others share is seen twice; its index is turned once.
        if (!m_indices.insert(&field).second) return;
        m_turned.push_back({&field, &library, &turnIndex<T>});
    }

    /// The root's own runtime word, cleared with the others.
    void processed(SCollada& root) { m_processed = &root.processed; }

    /// Writes what the walk left for later; called once, when the records are known to be sound. False, and
    /// nothing written, when a word to be written is one that the file lists as a pointer: a record laid over
    /// the header's root or over another record's pointer would turn that pointer into one that leads nowhere.
    bool write() {
        if (writesOverAPointer()) return fault("a field that the load fills in lies over a pointer");
        if (writesIntoData()) return fault("a field that the load fills in lies over data that the check read");
        if (m_processed) *m_processed = 0;
        for (res::Handle* handle : m_cleared) *handle = 0;
        for (const Turn& turn : m_turned) turn.apply(*this, turn.field, turn.library);
        return true;
    }

    /// Every word that write() wrote.
    std::unordered_set<const void*> writtenWords() const {
        std::unordered_set<const void*> words(m_cleared.begin(), m_cleared.end());
        for (const Turn& turn : m_turned) words.insert(turn.field);
        return words;
    }

    /// The handles that index() took, which a failed load gives back.
    std::vector<res::Handle> acquired;

    bool skin(SSkin& skin) {
        skins.push_back(&skin);
        return true;
    }

    bool segmentData(const SAnimationSegment& segment) {
        // Fixing up one segment's data would turn the offsets that another one still has to fix up.
        if (!m_segmentData.insert(segment.data.get()).second) return fault("two segments share their data");
        // The fix-up, at the data's first use, turns the offsets of its table of sources into pointers: the table is
        // a record that it writes, and no other record may lie over it. A table longer than the data's block is
        // refused by the fix-up, which then writes nothing.
        const res::HandleTable::Entry entry = listed(segment.data.handle);
        const auto* start = static_cast<const std::byte*>(entry.address);
        const std::uint64_t bytes =
            sizeof(SAnimationData) +
            std::uint64_t{*static_cast<const std::uint32_t*>(entry.address)} * sizeof(SAnimationSource);
        // Each table is a type of its own, so that two tables that share bytes overlap however they lie.
        if (bytes <= entry.reach) {
            m_records.push_back({start, start + bytes, start, static_cast<std::size_t>(bytes)});
            // Its count is only read; the entries after it are what the fix-up writes.
            m_written.push_back({start + sizeof(SAnimationData), start + bytes});
        }
        return true;
    }

    /// The segments, whose state, size and data the streaming writes as their data is loaded, fixed up and let go.
    void segments(const SCollada& root) {
        if (!root.segments) return;
        for (const SAnimationSegment& segment : *root.segments) {
            const auto* start = reinterpret_cast<const std::byte*>(&segment);
            m_written.push_back({start, start + sizeof segment});
        }
    }

    bool inTail(std::uint32_t offset, std::uint32_t size) const {
        // Without a tail no segment is read from one, and its words are never used.
        const std::uint32_t tail = m_file.getTailSize();
        if (tail == 0) return true;
        const std::uint64_t end = m_file.getHeader().fileSize;
        return offset >= end - tail && std::uint64_t{offset} + size <= end;
    }

private:
    /// Whether a word to be written is one that the walk proved to be a sound pointer. The words to be written, far
    /// fewer than the pointers, are kept in an open table of twice their number by a hash of their address, where
    /// each pointer is looked for: no sort, and work that grows with the records as the walk's does.
    bool writesOverAPointer() const {
        const std::size_t size = std::bit_ceil((m_cleared.size() + m_turned.size() + 1) * 2);
        const int shift = 64 - std::countr_zero(size);
        std::vector<const void*> table(size, nullptr);
        const auto first = [&](const void* word) {
            return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(word) * 0x9E3779B97F4A7C15ull) >> shift);
        };
        const auto keep = [&](const void* word) {
            std::size_t at = first(word);
            while (table[at] && table[at] != word) at = (at + 1) & (size - 1);
            table[at] = word;
        };
        for (const res::Handle* handle : m_cleared) keep(handle);
        for (const Turn& turn : m_turned) keep(turn.field);
        if (m_processed) keep(m_processed);
        for (const void* pointer : m_pointers) {
            for (std::size_t at = first(pointer); table[at]; at = (at + 1) & (size - 1))
                if (table[at] == pointer) return true;
        }
        return false;
    }

    /// Whether a word to be written lies inside an array of plain values that the walk read: a count, a table of
    /// offsets or types, vertex or index data. Written after the check, it would change what the check proved (an
    /// element count that a parameter's value is read by, an index that must name a vertex).
    bool writesIntoData() const {
        const auto address = [](const void* at) { return reinterpret_cast<std::uintptr_t>(at); };
        // The runtime words, which lie apart, mostly in the order of the walk.
        std::vector<std::uintptr_t> words;
        words.reserve(m_cleared.size() + m_turned.size() + 1);
        for (const res::Handle* handle : m_cleared) words.push_back(address(handle));
        for (const Turn& turn : m_turned) words.push_back(address(turn.field));
        if (m_processed) words.push_back(address(m_processed));
        std::sort(words.begin(), words.end());
        // The segments and their tables, records that overlap nothing else.
        std::vector<Data> ranges = m_written;
        std::sort(ranges.begin(), ranges.end(), [](const Data& a, const Data& b) { return a.start < b.start; });
        for (const Data& data : m_data) {
            const std::uintptr_t start = address(data.start), end = address(data.end);
            // The first word that ends after the data starts overlaps it if it starts before the data ends.
            const auto word = std::upper_bound(words.begin(), words.end(), start - sizeof(res::Handle));
            if (word != words.end() && *word < end) return true;
            if (ranges.empty()) continue;
            // So does the last range that starts before the data ends, if it ends after the data starts.
            const auto after =
                std::lower_bound(ranges.begin(), ranges.end(), data.end,
                                 [](const Data& range, const std::byte* at) { return range.start < at; });
            if (after != ranges.begin() && std::prev(after)->end > data.start) return true;
        }
        return false;
    }

    void keepPointer(const void* field) { m_pointers.push_back(field); }

    struct Turn {
        void* field;
        const void* library;
        void (*apply)(CheckVisitor&, void*, const void*);
    };
    template <class T>
    static void turnIndex(CheckVisitor& visitor, void* at, const void* of) {
        auto& field = *static_cast<res::RuntimePtr<T>*>(at);
        const auto& library = *static_cast<const res::vector<std::remove_const_t<T>>*>(of);
        const auto index = static_cast<std::int32_t>(field.handle);
        field.handle = 0;
        if (index >= 0 && static_cast<std::uint32_t>(index) < library.size()) {
            field.set(&library[index]);
            visitor.acquired.push_back(field.handle);
        }
    }

    std::vector<res::Handle*> m_cleared;
    std::int32_t* m_processed = nullptr;
    std::vector<Turn> m_turned;
    /// The fields that the walk proved to lead to a record, an array or a text.
    static constexpr std::size_t kPointersAhead = 1024;
    std::vector<const void*> m_pointers;
    struct Extent {
        const std::byte* start;
        const std::byte* end;
        const void* type;
        std::size_t elementSize;
    };
    std::vector<Extent> m_records;
    /// The arrays of plain values that the walk read, and the vertex and index data.
    struct Data {
        const std::byte* start;
        const std::byte* end;
    };
    std::vector<Data> m_data;
    /// What the load or the streaming writes besides the runtime words: the segments and their tables of sources.
    std::vector<Data> m_written;
    const res::File& m_file;
    std::uint32_t m_owner;
    std::unordered_set<const void*> m_segmentData;
    std::unordered_set<const void*> m_indices;
};

class ReleaseVisitor {
public:
    static constexpr bool Checking = false;

    bool fault(const char*) { return false; }
    template <class T>
    bool array(const res::Ptr<T>&, std::uint64_t, std::uint64_t) {
        return true;
    }
    bool text(std::uint32_t) { return true; }
    template <class T>
    bool removable(const res::Ptr<T>&, std::uint64_t) {
        return true;
    }
    template <class T>
    void runtime(res::RuntimePtr<T>& field) {
        field.set(nullptr);
    }
    template <class T>
    void counted(res::CountedPtr<T>& field) {
        field.reset();
    }
    template <class T, class Library>
    void index(res::RuntimePtr<T>& field, const Library&) {
        field.set(nullptr);
    }
    bool skin(SSkin&) { return true; }
    bool segmentData(const SAnimationSegment&) { return true; }
    bool inTail(std::uint32_t, std::uint32_t) const { return true; }
};

/// Walks checked records as the release does, and finds whether every runtime field that it lets go of is one that
/// the check cleared or filled in: a word that the load wrote over one that steers the walk would lead it elsewhere.
class ProofVisitor {
public:
    static constexpr bool Checking = false;

    explicit ProofVisitor(std::unordered_set<const void*> written) : m_written(std::move(written)) {}

    bool sound = true;

    bool fault(const char*) { return false; }
    template <class T>
    bool array(const res::Ptr<T>&, std::uint64_t, std::uint64_t) {
        return true;
    }
    bool text(std::uint32_t) { return true; }
    template <class T>
    bool removable(const res::Ptr<T>&, std::uint64_t) {
        return true;
    }
    template <class T>
    void runtime(res::RuntimePtr<T>& field) {
        sound = sound && m_written.contains(&field.handle);
    }
    template <class T>
    void counted(res::CountedPtr<T>& field) {
        sound = sound && m_written.contains(&field.handle);
    }
    template <class T, class Library>
    void index(res::RuntimePtr<T>& field, const Library&) {
        sound = sound && m_written.contains(&field);
    }
    bool skin(SSkin&) { return true; }
    bool segmentData(const SAnimationSegment&) { return true; }
    bool inTail(std::uint32_t, std::uint32_t) const { return true; }

private:
    std::unordered_set<const void*> m_written;
};

const char* controllerSource(const SController& controller) {
    if (const SSkin* skin = controller.getSkin()) return skin->sourceUrl.urlId();
    if (const SMorph* morph = controller.getMorph()) return morph->sourceUrl.urlId();
    return nullptr;
}

std::uint32_t countVertices(const SMesh& mesh) {
    if (mesh.interleaved) return mesh.count;
    if (mesh.groups.empty()) return 0;
    const std::int8_t position = mesh.groups[0].sources.position;
    const SSource* source = mesh.getSources().find(position);
    constexpr std::uint32_t ValuesPerPosition = 3;
    return source ? source->valueCount / ValuesPerPosition : 0;
}

bool controllersEnd(SCollada& root, const char*& error) {
    for (const SController& start : root.controllers) {
        std::unordered_set<const SController*> seen{&start};
        for (const char* id = controllerSource(start); id && !findById(root.geometries, id);) {
            const SController* next = findById(root.controllers, id);
            if (!next) break;
            if (!seen.insert(next).second) {
                error = "a controller deforms itself";
                return false;
            }
            id = controllerSource(*next);
        }
    }
    return true;
}

const char* checkInfluences(SCollada& root, const SSkin& skin, const CheckVisitor& visitor) {
    const SGeometry* source = findSourceGeometry(root, skin.sourceUrl.urlId());
    const SMesh* mesh = source ? source->getMesh() : nullptr;
    if (!mesh) return nullptr;  // Such a skin builds nothing.
    const std::uint32_t vertices = countVertices(*mesh);
    const std::uint32_t stride = skin.getInfluenceStride();
    if (vertices == 0) return nullptr;
    const res::HandleTable::Entry entry = visitor.listed(skin.influences.handle);
    if (!entry.address || std::uint64_t{vertices} * stride > entry.reach) return "the influences do not cover the mesh";
    const auto* bytes = static_cast<const std::byte*>(entry.address);
    for (std::uint32_t vertex = 0; vertex < vertices; ++vertex, bytes += stride) {
        for (std::uint32_t i = 0; i < skin.influenceCount; ++i) {
            float weight;
            std::memcpy(&weight, bytes + SSkin::MaxInfluences + i * sizeof(float), sizeof weight);
            if (weight == 0) break;
            if (static_cast<std::uint32_t>(bytes[i]) >= skin.joints.size()) return "an influence names no joint";
        }
    }
    return nullptr;
}

}  // namespace

SGeometry* findSourceGeometry(SCollada& root, const char* url) {
    // The walk of the load has proved that such chains end.
    while (url) {
        if (SGeometry* geometry = findById(root.geometries, url)) return geometry;
        const SController* controller = findById(root.controllers, url);
        if (!controller) return nullptr;
        url = controllerSource(*controller);
    }
    return nullptr;
}

SCollada* checkRecords(const res::File& file, const char*& error) {
    CheckVisitor visitor(file);
    // The header's own field, so that the root too must be one that the file listed.
    const auto& root = reinterpret_cast<const res::Ptr<SCollada>&>(file.getHeader().root);
    if (!root.handle) {
        error = "no root record";
        return nullptr;
    }
    walk::RecordWalk<CheckVisitor> walker(visitor);
    // Resolved once: the root is read through this pointer alone, whatever the load writes afterwards.
    SCollada* const record = visitor.array(root, 1, sizeof(SCollada)) ? root.get() : nullptr;
    bool sound = record && walker.walk(*record);
    if (sound && !visitor.error && visitor.recordsOverlap()) visitor.error = "records that overlap one another";
    if (sound && !visitor.error) {
        visitor.processed(*record);
        visitor.segments(*record);
        sound = visitor.write() && controllersEnd(*record, visitor.error);
    }
    if (sound) {
        for (const SSkin* skin : visitor.skins) {
            if (const char* fault = checkInfluences(*record, *skin, visitor)) {
                visitor.error = fault;
                break;
            }
        }
        if (!visitor.error) visitor.error = findAnimationFault(*record);
    }
#ifndef NDEBUG
    // The builds with assertions, which the sanitizers' tests and the fuzzers use, prove what the check promises the
    // release: a file that passed is walked again as the release walks it, reaching only the fields that were written.
    if (sound && !visitor.error) {
        ProofVisitor proof(visitor.writtenWords());
        walk::RecordWalk<ProofVisitor>(proof).walk(*record);
        if (!proof.sound) {
            std::fprintf(stderr, "A scene file passed its check with a runtime field that the check did not clear\n");
            std::abort();
        }
    }
#endif
    if (!sound || visitor.error) {
        // What the walk has already set up must not outlive the failed load.
        for (const res::Handle handle : visitor.acquired) res::HandleTable::release(handle);
        error = visitor.error ? visitor.error : "unsound records";
        return nullptr;
    }
    return record;
}

void releaseRecords(SCollada& root) {
    releaseAnimationData(root);
    ReleaseVisitor visitor;
    walk::RecordWalk<ReleaseVisitor> walker(visitor);
    walker.walk(root);
}

}  // namespace kelvor::collada
