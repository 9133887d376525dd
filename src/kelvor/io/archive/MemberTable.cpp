#include "kelvor/io/archive/MemberTable.h"

#include "kelvor/io/file/Names.h"

#include <cstring>
#include <stdexcept>

namespace kelvor::io {
namespace {

/// Where the file name starts: behind the last '/', or the last '\\' too when `backslashes`. A separator that leads
/// the name belongs to it.
size_t fileNameStart(std::string_view name, bool backslashes) {
    if (name.size() < 2) return 0;
    // Behind the last '/', only a '\\' can come later.
    const void* slash = memrchr(name.data() + 1, '/', name.size() - 1);
    const char* from = slash ? static_cast<const char*>(slash) + 1 : name.data() + 1;
    const void* backslash = backslashes ? memrchr(from, '\\', name.data() + name.size() - from) : nullptr;
    const void* last = backslash ? backslash : slash;
    return last ? static_cast<const char*>(last) - name.data() + 1 : 0;
}

}  // namespace

SMemberName SNameRules::split(std::string_view storedName) const {
    storedName = storedName.substr(0, storedName.find('\0'));
    SMemberName name;
    name.fullName = ignoreCase ? toLowerAscii(storedName) : std::string(storedName);
    const size_t start = fileNameStart(name.fullName, false);
    name.path = name.fullName.substr(0, start);
    name.simpleName = name.fullName.substr(ignorePaths ? start : 0);
    return name;
}

std::string_view SNameRules::keyPart(std::string_view requestedName) const {
    if (ignorePaths) requestedName.remove_prefix(fileNameStart(requestedName, true));
    return requestedName;
}

std::string SNameRules::makeKey(std::string_view requestedName) const {
    const std::string_view key = keyPart(requestedName);
    return ignoreCase ? toLowerAscii(key) : std::string(key);
}

namespace {

constexpr uint64_t EachByte = 0x0101010101010101u;

/// The next up to eight bytes of a name, in the machine's order; missing bytes are zero. Nothing here carries from
/// one byte to the next, so the order does not matter.
uint64_t wordAt(const char* bytes, size_t count) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, std::min<size_t>(count, 8));
    return word;
}

/// Lowers the bytes A to Z of a word and leaves every other byte, those from 0x80 up included.
constexpr uint64_t lowered(uint64_t word) {
    const uint64_t low = word & (0x7f * EachByte);
    const uint64_t fromA = low + (0x80 - 'A') * EachByte;
    const uint64_t pastZ = low + (0x7f - 'Z') * EachByte;
    const uint64_t upper = ~word & (fromA ^ pastZ) & (0x80 * EachByte);
    return word | (upper >> 2);
}
static_assert(lowered(0x5a415b40'7a617f80u) == 0x7a615b40'7a617f80u);

/// Mixes the name eight bytes at a time, lowered first when `lowerCase`.
uint32_t hashName(std::string_view name, bool lowerCase) {
    uint64_t hash = name.size() * 0x9e3779b97f4a7c15u;
    for (size_t i = 0; i < name.size(); i += 8) {
        const uint64_t word = wordAt(name.data() + i, name.size() - i);
        hash = (hash ^ (lowerCase ? lowered(word) : word)) * 0xff51afd7ed558ccdu;
        hash ^= hash >> 32;
    }
    hash *= 0xc4ceb9fe1a85ec53u;
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

/// Whether the requested name, lowered when `lowerCase`, is the stored one of the same length.
bool sameName(std::string_view requested, const char* stored, bool lowerCase) {
    if (!lowerCase) return std::memcmp(requested.data(), stored, requested.size()) == 0;
    for (size_t i = 0; i < requested.size(); i += 8) {
        const size_t count = requested.size() - i;
        if (lowered(wordAt(requested.data() + i, count)) != wordAt(stored + i, count)) return false;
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
