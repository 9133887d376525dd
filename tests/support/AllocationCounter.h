#pragma once

#include <cstddef>

namespace support {

/// Counts the calling thread's heap allocations, through `new` or `malloc`, since it was made.
class AllocationCounter {
public:
    AllocationCounter();
    size_t count() const;

private:
    size_t m_start;
};

/// The bytes that the process holds on the heap.
size_t heapBytesInUse();

}  // namespace support
