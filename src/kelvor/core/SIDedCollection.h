#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvor::core::detail {
namespace sidedcollection {

struct SEmptyProperties {};

/// For counted pointers: an object is in use when anything but the collection refers to it.
struct SValueTraits {
    static bool isEmpty(const auto& value) { return !value; }
    static bool isInUse(const auto& value, const auto& /*properties*/) { return value->getReferenceCount() != 1; }
};

}  // namespace sidedcollection

/// Values found both by a unique name and by a small dense id; the lowest free id is always given out first.
/// The collection keeps its own copy of each name. A default-constructed `Value` must be empty.
///
/// `Properties` is extra data for each entry. When it has `onRemove(collection)` or `onRemove(collection, id)`, that
/// runs before an entry is removed, while the entry can still be read; it does not run when the collection dies.
template <class Value, class Id = std::uint16_t, class Properties = sidedcollection::SEmptyProperties,
          class Traits = sidedcollection::SValueTraits>
class SIDedCollection {
    struct SIdValue {
        Properties properties{};
        Id id{};
    };
    using NameIndex = std::map<std::string, SIdValue, std::less<>>;

    struct SEntry {
        Value value{};
        typename NameIndex::iterator name{};
    };

public:
    static constexpr Id InvalidId = std::numeric_limits<Id>::max();

    /// Walks the ids in the order of their names. Removing an entry invalidates only the iterators on it.
    class IdIterator {
    public:
        IdIterator() = default;
        explicit IdIterator(typename NameIndex::const_iterator position) : m_position(position) {}

        Id operator*() const { return m_position->second.id; }
        IdIterator& operator++() {
            ++m_position;
            return *this;
        }
        IdIterator operator++(int) { return IdIterator(m_position++); }
        bool operator==(const IdIterator&) const = default;

    private:
        typename NameIndex::const_iterator m_position{};
    };

    SIDedCollection() = default;
    SIDedCollection(const SIDedCollection&) = delete;
    SIDedCollection& operator=(const SIDedCollection&) = delete;

    /// The new entry's id; InvalidId, with nothing stored, when the name is taken or the ids have run out.
    Id insert(std::string_view name, Value value) {
        assert(!Traits::isEmpty(value));
        const Id id = m_nextId;
        if (id == InvalidId) return InvalidId;
        const auto [position, isNew] = m_names.try_emplace(std::string(name), SIdValue{{}, id});
        if (!isNew) return InvalidId;

        if (id == m_entries.size()) m_entries.emplace_back();
        m_entries[id] = {std::move(value), position};
        while (contains(m_nextId)) ++m_nextId;
        return id;
    }

    bool contains(Id id) const { return id < m_entries.size() && !Traits::isEmpty(m_entries[id].value); }

    /// InvalidId when no entry has the name.
    Id getId(std::string_view name) const {
        const auto found = m_names.find(name);
        return found == m_names.end() ? InvalidId : found->second.id;
    }

    /// The empty value when no entry has the id. The reference lasts until the collection changes.
    const Value& get(Id id) const { return id < m_entries.size() ? m_entries[id].value : s_invalidValue; }

    // These need an id that the collection contains.
    const std::string& getName(Id id) const { return nameOf(id)->first; }
    Properties& getProperties(Id id) { return nameOf(id)->second.properties; }
    const Properties& getProperties(Id id) const { return nameOf(id)->second.properties; }

    /// The entry keeps its id and starts again with default properties. False for an unknown id or a name in use.
    bool rename(Id id, std::string_view name) {
        if (!contains(id)) return false;
        const auto [position, isNew] = m_names.try_emplace(std::string(name), SIdValue{{}, id});
        if (isNew) m_names.erase(std::exchange(m_entries[id].name, position));
        return isNew;
    }

    /// False for an unknown id, and for a value that is in use elsewhere unless `force` is set.
    bool remove(Id id, bool force = false) {
        if (!contains(id) || (!force && Traits::isInUse(get(id), getProperties(id)))) return false;
        notifyRemoval(getProperties(id), id);

        // Both die last, when the collection is whole again: their destructors may call back into it.
        const SEntry entry = std::exchange(m_entries[id], {});
        const auto name = m_names.extract(entry.name);
        m_nextId = std::min(m_nextId, id);
        while (!m_names.empty() && Traits::isEmpty(m_entries.back().value)) m_entries.pop_back();
        return true;
    }

    /// Removes, in name order, every entry that remove() would; returns how many.
    Id removeAll(bool force = false) {
        // Releasing one value may remove other entries, so no iterator is kept across a removal.
        std::vector<Id> ids;
        for (const Id id : *this) ids.push_back(id);
        Id removed = 0;
        for (const Id id : ids) removed += remove(id, force) ? 1 : 0;
        return removed;
    }
    Id removeUnused() { return removeAll(false); }

    Id size() const { return static_cast<Id>(m_names.size()); }
    /// No entry has a higher id. InvalidId before the first insertion.
    Id getMaxID() const { return static_cast<Id>(m_entries.size() - 1); }
    /// The id that the next insertion will get.
    Id getNextId() const { return m_nextId; }

    IdIterator idBegin() const { return IdIterator(m_names.begin()); }
    IdIterator idEnd() const { return IdIterator(m_names.end()); }
    friend IdIterator begin(const SIDedCollection& collection) { return collection.idBegin(); }
    friend IdIterator end(const SIDedCollection& collection) { return collection.idEnd(); }

private:
    typename NameIndex::iterator nameOf(Id id) const {
        assert(contains(id));
        return m_entries[id].name;
    }

    void notifyRemoval([[maybe_unused]] Properties& properties, [[maybe_unused]] Id id) {
        if constexpr (requires { properties.onRemove(*this, id); }) {
            properties.onRemove(*this, id);
        } else if constexpr (requires { properties.onRemove(*this); }) {
            properties.onRemove(*this);
        }
    }

    inline static const Value s_invalidValue{};

    NameIndex m_names;
    std::vector<SEntry> m_entries;
    Id m_nextId = 0;
};

}  // namespace kelvor::core::detail
