#pragma once

#include "kelvor/os/ELOG_LEVEL.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

// The scratch heap: one fixed block for short-lived buffers, used from the bottom up. A buffer that is released out of
// order keeps its space until all those above it are gone. Renderer thread only.

namespace kelvor {
class ILogger;
}

namespace kelvor::core {

enum E_PROCESS_BUFFER_RESIZE_RESULT {
    EPBRR_DONE = 0,
    EPBRR_IN_USE = 1,  ///< Buffers are still allocated; nothing changed.
    EPBRR_OUT_OF_MEMORY = 2,
};

/// A buffer aligned for pointers. One that does not fit comes from the general heap, or is null when excess is off.
[[nodiscard]] void* allocProcessBuffer(std::size_t bytes);
/// Takes buffers from either heap, and null.
void releaseProcessBuffer(void* buffer);

E_PROCESS_BUFFER_RESIZE_RESULT setProcessBufferHeapSize(std::size_t bytes);
std::size_t getProcessBufferHeapSize();
/// The largest buffer that would still fit.
std::size_t getProcessBufferHeapAvailableMemory();

bool isProcessBufferHeapExcessEnabled();
void setProcessBufferHeapExcessEnabled(bool enabled);

/// Counts the buffers on the scratch heap, and logs a line for each unless `logger` is null.
std::int32_t dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level);

/// Allocates with excess on, whatever the setting, and so never returns null.
[[nodiscard]] void* allocProcessBufferOrExcess(std::size_t bytes);

/// An uninitialised array on the scratch heap that lasts for one scope. Spills to the general heap when it must.
template <class T>
class SScopedProcessArray {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(void*));

public:
    explicit SScopedProcessArray(std::size_t count)
        : m_items(static_cast<T*>(allocProcessBufferOrExcess(count * sizeof(T))), count) {}
    SScopedProcessArray(const SScopedProcessArray&) = delete;
    SScopedProcessArray& operator=(const SScopedProcessArray&) = delete;
    ~SScopedProcessArray() { releaseProcessBuffer(m_items.data()); }

    T* data() const { return m_items.data(); }
    std::size_t size() const { return m_items.size(); }
    std::span<T> span() const { return m_items; }
    T& operator[](std::size_t index) const { return m_items[index]; }
    T* begin() const { return data(); }
    T* end() const { return data() + size(); }

private:
    std::span<T> m_items;
};

/// Puts a short-lived standard container on the scratch heap. Containers cannot take a null, so it always may spill.
template <class T>
struct SProcessBufferAllocator {
    using value_type = T;

    SProcessBufferAllocator() = default;
    template <class U>
    SProcessBufferAllocator(const SProcessBufferAllocator<U>&) {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= alignof(void*));
        return static_cast<T*>(allocProcessBufferOrExcess(count * sizeof(T)));
    }
    void deallocate(T* items, std::size_t) { releaseProcessBuffer(items); }
    bool operator==(const SProcessBufferAllocator&) const = default;
};

}  // namespace kelvor::core
