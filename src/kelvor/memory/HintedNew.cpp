/*
 * Backs the hinted forms of `new` with KelvorAlloc, or in a sanitized build with the global
 * nothrow operators, where hint, tag, file and line are dropped. The hinted deletes are the
 * partners that the language calls when a constructor throws inside such a `new`; they hand the
 * block to the plain delete.
 */
#include "kelvor/memory/Memory.h"

#include <new>

using kelvor::memory::E_MEMORY_HINT;

#ifdef SOLLERAND_SANITIZED
// A sanitizer keeps the global operators for itself, and checks that a plain `delete` gets a block from them.
void* operator new(std::size_t bytes, E_MEMORY_HINT) noexcept {
    return operator new(bytes, std::nothrow);
}
void* operator new[](std::size_t bytes, E_MEMORY_HINT) noexcept {
    return operator new[](bytes, std::nothrow);
}

void* operator new(std::size_t bytes, E_MEMORY_HINT hint, int, const char*, int) noexcept {
    return operator new(bytes, hint);
}
void* operator new[](std::size_t bytes, E_MEMORY_HINT hint, int, const char*, int) noexcept {
    return operator new[](bytes, hint);
}
#else
// Being noexcept makes the new-expression test the result for null before it runs the constructor,
// so a failed hook yields null and constructs nothing.
void* operator new(std::size_t bytes, E_MEMORY_HINT hint) noexcept {
    return KelvorAlloc(bytes, hint);
}
void* operator new[](std::size_t bytes, E_MEMORY_HINT hint) noexcept {
    return KelvorAlloc(bytes, hint);
}

void* operator new(std::size_t bytes, E_MEMORY_HINT hint, int tag, const char* file, int line) noexcept {
    return KelvorAlloc(bytes, hint, tag, file, line);
}
void* operator new[](std::size_t bytes, E_MEMORY_HINT hint, int tag, const char* file, int line) noexcept {
    return KelvorAlloc(bytes, hint, tag, file, line);
}
#endif

void operator delete(void* block, E_MEMORY_HINT) noexcept {
    operator delete(block);
}
void operator delete[](void* block, E_MEMORY_HINT) noexcept {
    operator delete[](block);
}
void operator delete(void* block, E_MEMORY_HINT, int, const char*, int) noexcept {
    operator delete(block);
}
void operator delete[](void* block, E_MEMORY_HINT, int, const char*, int) noexcept {
    operator delete[](block);
}
