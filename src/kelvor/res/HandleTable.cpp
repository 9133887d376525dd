#include "kelvor/res/HandleTable.h"

#include <vector>

namespace kelvor::res {

namespace {

struct Table {
    // Entry 0 is null, so that a zeroed field reads as a null pointer.
    std::vector<HandleTable::Entry> entries{1};
    std::vector<Handle> freed;
    std::size_t live = 0;
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

const HandleTable::Entry* HandleTable::s_entries = table().entries.data();

HandleTable::Entry HandleTable::inspect(std::uint32_t word) {
    const Table& t = table();
    if (word == 0 || word >= t.entries.size()) return {};
    return t.entries[word];
}

Handle HandleTable::acquire(const Entry& entry) {
    Table& t = table();
    ++t.live;
    if (!t.freed.empty()) {
        const Handle handle = t.freed.back();
        t.freed.pop_back();
        t.entries[handle] = entry;
        return handle;
    }
    t.entries.push_back(entry);
    s_entries = t.entries.data();
    return static_cast<Handle>(t.entries.size() - 1);
}

void HandleTable::invalidate(Handle handle) {
    Table& t = table();
    if (handle != 0 && handle < t.entries.size()) t.entries[handle].address = nullptr;
}

void HandleTable::release(Handle handle) {
    Table& t = table();
    if (handle == 0 || handle >= t.entries.size()) return;
    t.entries[handle] = {};
    t.freed.push_back(handle);
    --t.live;
}

std::size_t HandleTable::getLiveCount() {
    return table().live;
}

}  // namespace kelvor::res
