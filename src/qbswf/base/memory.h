#pragma once

#include <cstddef>

namespace swf {

/// Says what a block is for. The player always asks for the default.
enum MemHint { MEM_DEFAULT = 0 };

}  // namespace swf

namespace qbswf {

/// Every block of the player comes from the host's allocation hook (host_hooks.h).
void* malloc_internal(std::size_t size, swf::MemHint hint = swf::MEM_DEFAULT, const char* file = nullptr, int line = 0);

/// Always moves the bytes to a new block; `block` may be null.
void* realloc_internal(void* block, std::size_t new_size, std::size_t old_size, swf::MemHint hint = swf::MEM_DEFAULT,
                       const char* file = nullptr, int line = 0);

void free_internal(void* block, std::size_t size = 0);

/// The allocator keeps no state of its own, so these have nothing to do.
inline void init_memory_allocator() {}
inline void close_memory_allocator() {}
inline void dump_memory_allocator() {}

/// Base of every class that the player creates with `new`: routes both ends of its life through the host's hooks.
struct swf_allocated {
    static void* operator new(std::size_t size) { return malloc_internal(size); }
    static void* operator new[](std::size_t size) { return malloc_internal(size); }
    static void* operator new(std::size_t size, swf::MemHint hint, const char* file = nullptr, int line = 0) {
        return malloc_internal(size, hint, file, line);
    }
    static void* operator new[](std::size_t size, swf::MemHint hint, const char* file = nullptr, int line = 0) {
        return malloc_internal(size, hint, file, line);
    }
    static void operator delete(void* block) { free_internal(block); }
    static void operator delete[](void* block) { free_internal(block); }
    static void operator delete(void* block, swf::MemHint, const char*, int) { free_internal(block); }
    static void operator delete[](void* block, swf::MemHint, const char*, int) { free_internal(block); }
};

/// Destroys an object made with `new`. Null is ignored.
template <class T>
void destruct(T* object) {
    delete object;
}

/// Frees a raw block from `malloc_internal`. Null is ignored.
template <class T>
void destructp(T* block) {
    if (block) free_internal(block);
}

}  // namespace qbswf
