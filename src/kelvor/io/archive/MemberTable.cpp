#include "kelvor/io/archive/MemberTable.h"

#include "kelvor/io/file/Names.h"

#include <stdexcept>

namespace kelvor::io {
namespace {

/// Where the file name starts. A separator that leads the name belongs to it.
size_t fileNameStart(std::string_view name, std::string_view separators) {
    const size_t last = name.find_last_of(separators);
    return last == std::string_view::npos || last == 0 ? 0 : last + 1;
}

}  // namespace

SMemberName SNameRules::split(std::string_view storedName) const {
    storedName = storedName.substr(0, storedName.find('\0'));
    SMemberName name;
    name.fullName = ignoreCase ? toLowerAscii(storedName) : std::string(storedName);
    const size_t start = fileNameStart(name.fullName, "/");
    name.path = name.fullName.substr(0, start);
    name.simpleName = name.fullName.substr(ignorePaths ? start : 0);
    return name;
}

std::string_view SNameRules::keyPart(std::string_view requestedName) const {
    if (ignorePaths) requestedName.remove_prefix(fileNameStart(requestedName, PathSeparators));
    return requestedName;
}

std::string SNameRules::makeKey(std::string_view requestedName) const {
    const std::string_view key = keyPart(requestedName);
    return ignoreCase ? toLowerAscii(key) : std::string(key);
}

namespace {

constexpr char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// FNV-1a over the bytes, lowered first when `lowerCase`.
uint32_t hashName(std::string_view name, bool lowerCase) {
    uint32_t hash = 2166136261u;
    if (lowerCase) {
        for (const char c : name) hash = (hash ^ static_cast<uint8_t>(lowered(c))) * 16777619u;
    } else {
        for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash;
}

bool sameName(std::string_view requested, const char* stored, bool lowerCase) {
    if (!lowerCase) return std::equal(requested.begin(), requested.end(), stored);
    for (size_t i = 0; i < requested.size(); ++i) {
        if (lowered(requested[i]) != stored[i]) return false;
    }
    return true;
}

}  // namespace

MemberIndex::MemberIndex(size_t count, size_t nameBytes) {
    // Archives address their members with 32-bit positions, so their names never come near this.
    if (nameBytes >= Empty || count > SIZE_MAX / 4) throw std::length_error("too many member names");
    size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    m_slots.resize(slots);
    m_names.reserve(nameBytes);
}

void MemberIndex::insert(std::string_view name, int32_t value) {
    const uint32_t hash = hashName(name, false);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        SSlot& slot = m_slots[i];
        if (slot.offset == Empty) {
            slot = {hash, static_cast<uint32_t>(name.size()), static_cast<uint32_t>(m_names.size()), value};
            m_names += name;
            return;
        }
        if (slot.hash == hash && slot.length == name.size() && sameName(name, m_names.data() + slot.offset, false))
            return;
    }
}

int32_t MemberIndex::find(std::string_view requestedName, bool lowerCase) const {
    if (m_slots.empty() || requestedName.size() > UINT32_MAX) return -1;
    const uint32_t hash = hashName(requestedName, lowerCase);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const SSlot& slot = m_slots[i];
        if (slot.offset == Empty) return -1;
        if (slot.hash == hash && slot.length == requestedName.size() &&
            sameName(requestedName, m_names.data() + slot.offset, lowerCase))
            return slot.value;
    }
}

}  // namespace kelvor::io
