#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

namespace kiru {

/// Where the library takes its memory from; the process heap unless the application says otherwise.
struct MemoryHooks {
    void* (*allocate)(size_t size);
    void (*release)(void* block);
};

/// To be called before the library has allocated anything.
void SetMemoryHooks(MemoryHooks hooks);

/// What a block is for, as a caller may say it to the allocator.
using KiruMemHint = int;

/// Null on failure. The hint and the allocation site are for a hook that wants them; ours does not.
void* KiruAlloc(size_t size, KiruMemHint hint = 0);
void* KiruAlloc(size_t size, const char* file, const char* function, int line);
void* KiruAlloc(size_t size, KiruMemHint hint, const char* file, const char* function, int line);
void KiruFree(void* block);

/// Makes `new` and `delete` of a class go through the hooks. Running out of memory for an object ends the process.
struct Allocated {
    static void* operator new(size_t size);
    static void operator delete(void* block) { KiruFree(block); }
};

/// An uninitialised array from the hooks, for sizes that a file dictates: the caller learns of a failed allocation.
template <typename T>
requires std::is_trivial_v<T>
class Buffer {
public:
    Buffer() = default;
    Buffer(Buffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}
    ~Buffer() { Clear(); }

    /// Makes room for at least `count` elements; growing loses the contents. On failure the buffer is empty.
    [[nodiscard]] bool Reserve(size_t count) {
        if (count <= m_size) return true;
        Clear();
        if (count <= SIZE_MAX / sizeof(T)) m_data = static_cast<T*>(KiruAlloc(count * sizeof(T)));
        m_size = m_data ? count : 0;
        return m_data != nullptr;
    }

    /// Makes room for at least `count` elements, keeping the first `kept`. On failure the buffer is as it was.
    [[nodiscard]] bool Grow(size_t count, size_t kept) {
        if (count <= m_size) return true;
        T* grown = count <= SIZE_MAX / sizeof(T) ? static_cast<T*>(KiruAlloc(count * sizeof(T))) : nullptr;
        if (!grown) return false;
        if (kept > 0) std::memcpy(grown, m_data, std::min(kept, m_size) * sizeof(T));
        KiruFree(std::exchange(m_data, grown));
        m_size = count;
        return true;
    }

    void Clear() { KiruFree(Release()); }

    /// Hands the memory to the caller, who frees it with KiruFree.
    T* Release() {
        m_size = 0;
        return std::exchange(m_data, nullptr);
    }

    T* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    T* m_data = nullptr;
    size_t m_size = 0;
};

}  // namespace kiru

/// The same entries for decoder libraries written in C.
extern "C" void* KiruAlloc_c(size_t size, const char* file, const char* function, int line);
extern "C" void KiruFree_c(void* block);
