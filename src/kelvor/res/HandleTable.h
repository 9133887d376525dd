#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvor::res {

/// What a 32-bit pointer field of a loaded file holds. 0 is null.
using Handle = std::uint32_t;

/// The native pointers behind all handles of the process, which let records keep their 32-bit layout on any machine.
/// Renderer thread only.
class HandleTable {
public:
    struct Entry {
        void* address = nullptr;
        std::uint32_t reach = 0;  ///< Bytes from the address to the end of its block.
        std::uint32_t owner = 0;  ///< The serial number of the file that stored the pointer; 0 for a runtime value.
    };

    static void* resolve(Handle handle) { return s_entries[handle].address; }
    /// For a word that may be no handle at all: that gives an entry without an owner.
    static Entry inspect(std::uint32_t word) { return word != 0 && word < s_count ? s_entries[word] : Entry{}; }

    static Handle acquire(const Entry& entry);
    /// Takes `count` handles with empty entries into `out`: the handles that as many calls of the other form would
    /// take, in their order.
    static void acquire(std::size_t count, Handle* out);
    /// Sets the entry of a handle that is taken.
    static void assign(Handle handle, const Entry& entry) { s_entries[handle] = entry; }
    /// The handle stays taken, and resolves to null from now on.
    static void invalidate(Handle handle);
    /// Ignores 0.
    static void release(Handle handle);
    /// Each of `count` handles, as release() would one by one.
    static void release(const Handle* handles, std::size_t count);

    static std::size_t getLiveCount();

private:
    static Entry* s_entries;
    static std::uint32_t s_count;  ///< Entries, taken or not.
};

}  // namespace kelvor::res
