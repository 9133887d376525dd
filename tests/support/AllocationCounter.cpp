/*
 * Tallies each thread's allocations and its largest requested size, fed by sanitizer hooks or by
 * replacements for the C allocator's entry points. Counters subtract a starting tally, so they can
 * overlap freely. Largest-size watchers reset and restore one shared thread-local, so nested ones
 * must end in reverse order on their own thread.
 */
#include "support/AllocationCounter.h"

#ifdef SOLLERAND_SANITIZED
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>

namespace {
// Initial-exec storage needs no lazy thread-local allocation, which could call malloc again from
// inside malloc.
[[gnu::tls_model("initial-exec")]] thread_local size_t t_allocations = 0;
[[gnu::tls_model("initial-exec")]] thread_local size_t t_largest = 0;

void noteAllocation(size_t size) {
    ++t_allocations;
    t_largest = std::max(t_largest, size);
}
}  // namespace

#ifdef SOLLERAND_SANITIZED

// A sanitizer owns the allocator, and reports each allocation through a hook.
[[maybe_unused]] static const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, size_t size) { noteAllocation(size); }, [](const volatile void*) {});

size_t support::heapBytesInUse() {
    return __sanitizer_get_current_allocated_bytes();
}

#else

// These stand in front of the C library's allocator for the whole program.
#pragma GCC visibility push(default)
extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) noexcept {
    noteAllocation(size);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    // A product that would wrap is noted as SIZE_MAX: 2 blocks of SIZE_MAX / 2 + 1 would otherwise
    // count as 0.
    noteAllocation(count > 0 && size > SIZE_MAX / count ? SIZE_MAX : count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept {
    noteAllocation(size);
    return __libc_realloc(block, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    noteAllocation(size);
    return __libc_memalign(alignment, size);
}
}
#pragma GCC visibility pop

size_t support::heapBytesInUse() {
    // Blocks mapped on their own are missing from uordblks, so hblkhd adds them.
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

#endif

support::AllocationCounter::AllocationCounter() : m_start(t_allocations) {}

size_t support::AllocationCounter::count() const {
    return t_allocations - m_start;
}

support::LargestAllocation::LargestAllocation() : m_outer(t_largest) {
    t_largest = 0;
}

support::LargestAllocation::~LargestAllocation() {
    // With 100 saved, an inner peak of 40 restores 100, and one of 300 leaves 300.
    t_largest = std::max(m_outer, t_largest);
}

size_t support::LargestAllocation::bytes() const {
    return t_largest;
}
