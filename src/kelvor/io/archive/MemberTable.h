#pragma once

#include "kelvor/core/heapsort.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor::io {

struct SMemberName {
    std::string fullName;    ///< As stored, in lower case when the archive ignores case.
    std::string simpleName;  ///< What look-ups match: the file name when the archive ignores paths, else the full name.
    std::string path;        ///< The folder with its closing '/', or empty.
};

/// How an archive matches names.
struct SNameRules {
    bool ignoreCase;
    bool ignorePaths;

    SMemberName split(std::string_view storedName) const;
    std::string makeKey(std::string_view requestedName) const;
    /// The part of a requested name that `makeKey` keeps; only its case is still to be lowered.
    std::string_view keyPart(std::string_view requestedName) const;
};

/// An index from the names that look-ups match to members: open addressing over slots that hold each name's hash
/// and its place among the names, which lie one after another in one block. A look-up allocates nothing; it lowers
/// the case of the requested name as it hashes and compares it.
class MemberIndex {
public:
    MemberIndex() = default;
    /// Room for `count` names, which `insert` must not pass.
    explicit MemberIndex(size_t count, size_t nameBytes);

    /// Keeps the first value given for a name.
    void insert(std::string_view name, int32_t value);
    /// The value of the name that `requestedName` lowers to when `lowerCase`, else of `requestedName`; or -1.
    int32_t find(std::string_view requestedName, bool lowerCase) const;

private:
    struct SSlot {
        uint32_t hash = 0;
        uint32_t length = 0;
        uint32_t offset = Empty;  ///< Where the name starts among the names; `Empty` for a free slot.
        int32_t value = -1;
    };
    static constexpr uint32_t Empty = UINT32_MAX;

    std::vector<SSlot> m_slots;  ///< A power of two long, never more than half full.
    std::string m_names;
};

/// Byte by byte, taking bytes as signed on every platform; a prefix comes first.
inline bool memberNameBefore(std::string_view left, std::string_view right) {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char a, char b) { return static_cast<int8_t>(a) < static_cast<int8_t>(b); });
}

/// The members of an archive, in the order of their names. `Entry` derives from `SMemberName`.
template <class Entry>
class MemberTable {
public:
    MemberTable(std::vector<Entry> entries, SNameRules rules) : m_entries(std::move(entries)), m_rules(rules) {
        // Which of two members with one key is found depends on the sort, and shipped data relies on this one: the
        // first of them in this order.
        core::heapsort(m_entries.data(), m_entries.size(),
                       [](const Entry& a, const Entry& b) { return memberNameBefore(a.simpleName, b.simpleName); });
        // A search in a sorted array of thousands of names misses the cache at every step; a hash misses once or
        // twice.
        size_t nameBytes = 0;
        for (const Entry& entry : m_entries) nameBytes += entry.simpleName.size();
        m_index = MemberIndex(m_entries.size(), nameBytes);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& entry = m_entries[i];
            m_index.insert(entry.simpleName, entry.fullName.ends_with('/') ? -1 : static_cast<int32_t>(i));
        }
    }
    MemberTable(MemberTable&&) = default;
    MemberTable& operator=(MemberTable&&) = default;
    MemberTable(const MemberTable&) = delete;
    MemberTable& operator=(const MemberTable&) = delete;

    int32_t size() const { return static_cast<int32_t>(m_entries.size()); }
    /// Null for an index out of range.
    const Entry* at(int32_t index) const { return index >= 0 && index < size() ? &m_entries[index] : nullptr; }

    /// The member's index, or -1. The records that archivers store for folders are not files and are never found.
    int32_t find(const char* name) const {
        if (!name) return -1;
        return m_index.find(m_rules.keyPart(name), m_rules.ignoreCase);
    }

private:
    std::vector<Entry> m_entries;
    SNameRules m_rules;
    /// The first entry of each name, or -1 where that is a folder.
    MemberIndex m_index;
};

}  // namespace kelvor::io
