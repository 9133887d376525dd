/*
 * Sends the library's allocations and releases through one replaceable pair of function pointers,
 * dropping the hint and the allocation site on the way.
 */
#include "kiru/base/Memory.h"

#include <cstdio>
#include <cstdlib>

namespace kiru {
namespace {
MemoryHooks g_hooks{std::malloc, std::free};
}

void SetMemoryHooks(MemoryHooks hooks) {
    // A block taken through the old pair would be released through the new one.
    g_hooks = hooks;
}

void* KiruAlloc(size_t size, KiruMemHint) {
    return g_hooks.allocate(size);
}

void* KiruAlloc(size_t size, const char*, const char*, int) {
    return KiruAlloc(size);
}

void* KiruAlloc(size_t size, KiruMemHint hint, const char*, const char*, int) {
    return KiruAlloc(size, hint);
}

void KiruFree(void* block) {
    if (block) g_hooks.release(block);
}

void* Allocated::operator new(size_t size) {
    // A plain operator new may not return null, so failure ends here.
    if (void* block = KiruAlloc(size)) return block;
    std::fputs("out of memory\n", stderr);
    std::abort();
}

}  // namespace kiru

void* KiruAlloc_c(size_t size, const char* file, const char* function, int line) {
    return kiru::KiruAlloc(size, file, function, line);
}

void KiruFree_c(void* block) {
    kiru::KiruFree(block);
}
