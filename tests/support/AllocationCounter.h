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

/// The largest single heap allocation of the calling thread while it lives; one that an enclosing instance watches
/// counts for that one too.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    size_t bytes() const;

private:
    size_t m_outer;
};

/// The bytes that the process holds on the heap.
size_t heapBytesInUse();

}  // namespace support
