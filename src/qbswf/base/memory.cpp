/*
 * Passes allocation and release on to the host's hooks, with the default hint whatever the caller
 * gave.
 */
#include "qbswf/base/memory.h"

#include "qbswf/base/host_hooks.h"

#include <algorithm>
#include <cstring>

namespace qbswf {

void* malloc_internal(std::size_t size, swf::MemHint, const char*, int) {
    return s_host_hooks.allocate(size, swf::MEM_DEFAULT);
}

void* realloc_internal(void* block, std::size_t new_size, std::size_t old_size, swf::MemHint, const char*, int) {
    void* moved = malloc_internal(new_size);
    if (block) {
        // Going from 100 bytes to 40 copies 40; going up writes nothing to the new tail.
        std::memcpy(moved, block, std::min(new_size, old_size));
        free_internal(block);
    }
    return moved;
}

void free_internal(void* block, std::size_t) {
    s_host_hooks.release(block);
}

}  // namespace qbswf
