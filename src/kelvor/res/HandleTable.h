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
    /// Makes room for this many handles more, so that taking them one by one does not grow the table each time.
    static void reserve(std::size_t count);
    /// The handle stays taken, and resolves to null from now on.
    static void invalidate(Handle handle);
    /// Ignores 0.
    static void release(Handle handle);

    static std::size_t getLiveCount();

private:
    static const Entry* s_entries;
    static std::uint32_t s_count;  ///< Entries, taken or not.
};

}  // namespace kelvor::res
