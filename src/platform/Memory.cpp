#include "platform/Memory.h"

#include <cstdlib>  // says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace {

#if defined(__GLIBC__)
/// As much free memory at the top of the heap as a heavy frame of the software renderer frees (two scenes of about
/// 33 MB); beyond it the heap is trimmed as before.
constexpr int kKeptFreeBytes = 64 << 20;
/// Setting the trim threshold fixes the threshold of blocks mapped on their own at its default of 128 KB, where the
/// C library would otherwise raise it with the blocks that a program frees, up to 32 MB on a 64-bit machine. This
/// is that ceiling: a block under it comes from the heap, and a freed one stays there for the next.
constexpr int kLargestHeapBlock = 32 << 20;
#endif

}  // namespace

void keepFreedMemoryForTheNextFrame() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
#endif
}

}  // namespace platform
