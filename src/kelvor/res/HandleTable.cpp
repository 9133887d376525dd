/*
 * Backs 32-bit handles with one growing array of entries, indexed by the handle itself. Acquiring
 * reuses released indexes, the last one released first, and grows the array only when none are
 * left. The two static members mirror the array's data pointer and size for the inline lookups in
 * the header, so code that grows the array must refresh them before it returns.
 */
#include "kelvor/res/HandleTable.h"

#include <vector>

namespace kelvor::res {

namespace {

// Entry 0 stands for null and is never handed out.
struct Table {
    std::vector<HandleTable::Entry> entries{HandleTable::Entry{}};
    std::vector<std::uint8_t> taken{1};
    std::vector<Handle> free;
    std::size_t live = 0;
};

[[gnu::always_inline]] inline Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

HandleTable::Entry* HandleTable::s_entries = table().entries.data();
std::uint32_t HandleTable::s_count = 1;

// With 5 entries and only index 3 free, a count of 3 gives 3, 5 and 6, and the array ends at 7
// entries. `out` must have room for `count` handles.
void HandleTable::acquire(std::size_t count, Handle* out) {
    Table& all = table();
    std::size_t i = 0;
    for (; i < count && !all.free.empty(); ++i) {
        const Handle handle = all.free.back();
        all.free.pop_back();
        all.entries[handle] = {};
        all.taken[handle] = 1;
        out[i] = handle;
    }
    if (i < count) {
        const auto first = static_cast<Handle>(all.entries.size());
        const std::size_t fresh = count - i;
        all.entries.resize(all.entries.size() + fresh);
        all.taken.resize(all.taken.size() + fresh, 1);
        for (std::size_t k = 0; k < fresh; ++k) out[i + k] = first + static_cast<Handle>(k);
        s_entries = all.entries.data();
        s_count = static_cast<std::uint32_t>(all.entries.size());
    }
    all.live += count;
}

Handle HandleTable::acquire(const Entry& entry) {
    Table& all = table();
    Handle handle;
    if (!all.free.empty()) {
        handle = all.free.back();
        all.free.pop_back();
        all.entries[handle] = entry;
    } else {
        handle = static_cast<Handle>(all.entries.size());
        all.entries.push_back(entry);
        all.taken.push_back(0);
        s_entries = all.entries.data();
        s_count = static_cast<std::uint32_t>(all.entries.size());
    }
    all.taken[handle] = 1;
    ++all.live;
    return handle;
}

void HandleTable::invalidate(Handle handle) {
    Table& all = table();
    // The index stays off the free list, so no new owner can get it before its holder releases it.
    if (handle != 0 && handle < all.entries.size()) all.entries[handle].address = nullptr;
}

void HandleTable::release(Handle handle) {
    release(&handle, 1);
}

void HandleTable::release(const Handle* handles, std::size_t count) {
    Table& all = table();
    for (std::size_t i = 0; i < count; ++i) {
        const Handle handle = handles[i];
        // Letting go twice would hand one entry to two owners.
        if (handle == 0 || handle >= all.entries.size() || !all.taken[handle]) continue;
        all.taken[handle] = 0;
        // Blanking the entry makes a stale copy of the handle resolve to null until the index is
        // handed out again.
        all.entries[handle] = {};
        all.free.push_back(handle);
        --all.live;
    }
}

std::size_t HandleTable::getLiveCount() {
    return table().live;
}

}  // namespace kelvor::res
