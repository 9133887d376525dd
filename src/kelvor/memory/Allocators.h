#pragma once

#include "kelvor/memory/Memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kelvor::core {

/// A container allocator that passes a hint to the allocation hook.
template <class T, memory::E_MEMORY_HINT Hint = memory::EMH_GENERAL>
struct SAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = SAllocator<U, Hint>;
    };

    SAllocator() = default;
    template <class U>
    SAllocator(const SAllocator<U, Hint>&) {}

    T* allocate(std::size_t count) {
        void* block = KelvorAlloc(count * sizeof(T), Hint);
        if (!block && count != 0) memory::outOfMemory();
        return static_cast<T*>(block);
    }
    void deallocate(T* items, std::size_t) { KelvorFree(items); }
    bool operator==(const SAllocator&) const = default;
};

/// Aligned blocks from the allocation hook, in the shape that Boost's pools expect. The hook's own pointer is kept just
/// before the block, so the alignment is never less than a pointer's.
template <std::size_t Alignment = alignof(void*)>
struct SAlignedMalloc {
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    /// Null on failure.
    static char* malloc(size_type bytes) {
        constexpr std::size_t alignment = std::max(Alignment, alignof(void*));
        constexpr std::size_t overhead = sizeof(void*) + alignment - 1;
        auto* raw = static_cast<char*>(KelvorAlloc(bytes + overhead, memory::EMH_GENERAL));
        if (!raw) return nullptr;
        char* block = raw + overhead - (reinterpret_cast<std::uintptr_t>(raw) + overhead) % alignment;
        reinterpret_cast<void**>(block)[-1] = raw;
        return block;
    }

    static void free(char* block) {
        if (block) KelvorFree(reinterpret_cast<void**>(block)[-1]);
    }
};

/// A container allocator over SAlignedMalloc.
template <class T, std::size_t Alignment = alignof(T)>
struct SAlignedAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = SAlignedAllocator<U, Alignment>;
    };

    SAlignedAllocator() = default;
    template <class U>
    SAlignedAllocator(const SAlignedAllocator<U, Alignment>&) {}

    T* allocate(std::size_t count) {
        void* block = SAlignedMalloc<Alignment>::malloc(count * sizeof(T));
        if (!block) memory::outOfMemory();
        return static_cast<T*>(block);
    }
    void deallocate(T* items, std::size_t) { SAlignedMalloc<Alignment>::free(reinterpret_cast<char*>(items)); }
    bool operator==(const SAlignedAllocator&) const = default;
};

}  // namespace kelvor::core
