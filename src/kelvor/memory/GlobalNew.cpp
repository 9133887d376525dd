// Sends every `new` and `delete` of the program or library that links this file to the allocation hooks.

#include "kelvor/memory/Memory.h"

#include <algorithm>
#include <new>

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    // Even an empty array needs an address of its own.
    return KelvorAlloc(std::max<std::size_t>(bytes, 1), kelvor::memory::EMH_GENERAL);
}

void* operator new(std::size_t bytes) {
    // The compiler takes it for granted that this form never gives null.
    void* block = operator new(bytes, std::nothrow);
    if (!block) kelvor::memory::outOfMemory();
    return block;
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return operator new(bytes, std::nothrow);
}
void* operator new[](std::size_t bytes) {
    return operator new(bytes);
}

void operator delete(void* block) noexcept {
    KelvorFree(block);
}
void operator delete[](void* block) noexcept {
    KelvorFree(block);
}
void operator delete(void* block, std::size_t) noexcept {
    KelvorFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    KelvorFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    KelvorFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    KelvorFree(block);
}
