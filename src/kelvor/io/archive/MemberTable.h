#pragma once

#include "kelvor/core/heapsort.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
        // A search in a sorted array of thousands of names misses the cache at every step; a hash misses once.
        m_index.reserve(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& entry = m_entries[i];
            m_index.emplace(entry.simpleName, entry.fullName.ends_with('/') ? -1 : static_cast<int32_t>(i));
        }
    }
    // The index points into the entries, whose storage a move keeps.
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
        const auto found = m_index.find(m_rules.makeKey(name));
        return found != m_index.end() ? found->second : -1;
    }

private:
    std::vector<Entry> m_entries;
    SNameRules m_rules;
    /// The first entry of each name, or -1 where that is a folder.
    std::unordered_map<std::string_view, int32_t> m_index;
};

}  // namespace kelvor::io
