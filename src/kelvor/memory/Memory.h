#pragma once

#include <cstddef>

namespace kelvor::memory {

/// Tells the application what an allocation is for, so that it may place it accordingly.
enum E_MEMORY_HINT {
    EMH_GENERAL = 0,
    EMH_RESOURCE_FILE = 1024,
};

/// For callers that cannot pass a null on: prints "out of memory" and ends the process.
[[noreturn]] void outOfMemory();

}  // namespace kelvor::memory

// The hooks in which all of the engine's memory ends. The application defines them, safe for any thread; a program that
// does not gets the C heap. KelvorAlloc returns null on failure, and KelvorFree accepts null.
void* KelvorAlloc(std::size_t bytes, kelvor::memory::E_MEMORY_HINT hint);
void* KelvorAlloc(std::size_t bytes, kelvor::memory::E_MEMORY_HINT hint, int tag, const char* file, int line);
void KelvorFree(void* block);

// For code written in C.
extern "C" {
void* kelvor_malloc(std::size_t bytes);
void kelvor_free(void* block);
void* rav_ozirod(std::size_t bytes);
void vid_adaz(void* block);
}

// `new (hint) T` gives null on failure, and its result is freed with a plain `delete`.
void* operator new(std::size_t bytes, kelvor::memory::E_MEMORY_HINT hint) noexcept;
void* operator new[](std::size_t bytes, kelvor::memory::E_MEMORY_HINT hint) noexcept;
void* operator new(std::size_t bytes, kelvor::memory::E_MEMORY_HINT hint, int tag, const char* file, int line) noexcept;
void* operator new[](std::size_t bytes, kelvor::memory::E_MEMORY_HINT hint, int tag, const char* file,
                     int line) noexcept;
void operator delete(void* block, kelvor::memory::E_MEMORY_HINT) noexcept;
void operator delete[](void* block, kelvor::memory::E_MEMORY_HINT) noexcept;
void operator delete(void* block, kelvor::memory::E_MEMORY_HINT, int, const char*, int) noexcept;
void operator delete[](void* block, kelvor::memory::E_MEMORY_HINT, int, const char*, int) noexcept;
