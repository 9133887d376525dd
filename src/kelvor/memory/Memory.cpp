/*
 * Provides fallback hooks on the C heap, and the C functions that lead into the hooks.
 */
#include "kelvor/memory/Memory.h"

#include <cstdio>
#include <cstdlib>

using kelvor::memory::E_MEMORY_HINT;
using kelvor::memory::EMH_GENERAL;

void kelvor::memory::outOfMemory() {
    std::fputs("out of memory\n", stderr);
    std::abort();
}

// Weak, so a strong definition wins at link time; it must come with a matching KelvorFree.
[[gnu::weak]] void* KelvorAlloc(std::size_t bytes, E_MEMORY_HINT) {
    return std::malloc(bytes);
}

// Going through the short form means that replacing that one alone also catches tagged
// allocations.
[[gnu::weak]] void* KelvorAlloc(std::size_t bytes, E_MEMORY_HINT hint, int, const char*, int) {
    return KelvorAlloc(bytes, hint);
}

[[gnu::weak]] void KelvorFree(void* block) {
    std::free(block);
}

void* kelvor_malloc(std::size_t bytes) {
    return KelvorAlloc(bytes, EMH_GENERAL);
}

void kelvor_free(void* block) {
    KelvorFree(block);
}

void* rav_ozirod(std::size_t bytes) {
    return kelvor_malloc(bytes);
}

void vid_adaz(void* block) {
    kelvor_free(block);
}
