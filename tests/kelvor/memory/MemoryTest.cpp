/*
 * Checks that memory requests reach the two application hooks, KelvorAlloc and KelvorFree, which
 * this program defines itself. The hooks count and record their calls in g_calls before passing
 * them to malloc and free. A test clears or reads that record around the operation it examines,
 * whether operator new, a container, a pool or the JPEG library. Since the test framework can
 * allocate through the same hooks, results are copied before the expectations run.
 */
#include "kelvor/memory/Allocators.h"
#include "kelvor/memory/Pools.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct HookCalls {
    int allocations = 0;
    int frees = 0;
    kelvor::memory::E_MEMORY_HINT hint{};
    void* allocated = nullptr;
    void* freed = nullptr;
    // Makes KelvorAlloc return null until it is cleared.
    bool failing = false;
};

HookCalls g_calls;

}  // namespace

// This program is the application, and so defines the hooks.
void* KelvorAlloc(std::size_t bytes, kelvor::memory::E_MEMORY_HINT hint) {
    ++g_calls.allocations;
    g_calls.hint = hint;
    return g_calls.allocated = g_calls.failing ? nullptr : std::malloc(bytes);
}

void KelvorFree(void* block) {
    ++g_calls.frees;
    g_calls.freed = block;
    std::free(block);
}

namespace kelvor::memory {
namespace {

#ifndef SOLLERAND_SANITIZED
TEST(Memory, NewAndDeleteEndInTheHooks) {
    g_calls = {};
    // The operators are called directly because a compiler may leave out a matching pair of new
    // and delete expressions.
    operator delete(operator new(0));
    operator delete[](operator new[](5));
    operator delete[](operator new[](5, EMH_GENERAL, 0, __FILE__, __LINE__));
    operator delete(operator new(5, EMH_RESOURCE_FILE));
    // Copied first, since the expectations could allocate and change the counts.
    const HookCalls seen = g_calls;
    EXPECT_EQ(seen.allocations, 4);
    EXPECT_EQ(seen.frees, 4);
    EXPECT_EQ(seen.hint, EMH_RESOURCE_FILE);
}
#endif

TEST(Memory, AContainerPassesItsHint) {
    const std::vector<int, core::SAllocator<int, EMH_RESOURCE_FILE>> numbers(3);
    const HookCalls seen = g_calls;
    EXPECT_EQ(seen.hint, EMH_RESOURCE_FILE);
    EXPECT_EQ(seen.allocated, numbers.data());
}

TEST(Memory, AContainerThatCannotAllocateEndsTheProcess) {
    const auto allocateInVain = [] {
        g_calls.failing = true;
        core::SAllocator<int>().allocate(1);
    };
    // The statement runs in a child process, so the failing flag never gets set in this one.
    EXPECT_DEATH(allocateInVain(), "out of memory");
}

TEST(Memory, AnAlignedArrayFreesTheBlockItCameFrom) {
    core::SAlignedAllocator<core::matrix4, 64> allocator;
    core::matrix4* matrices = allocator.allocate(3);
    // The hook's own pointer, which may lie before the aligned one. It is what has to be freed.
    const void* raw = g_calls.allocated;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(matrices) % 64, 0u);
    matrices[2] = core::IdentityMatrix;
    allocator.deallocate(matrices, 3);
    EXPECT_EQ(g_calls.freed, raw);
}

TEST(Memory, APoolGrowsInChunksAndReusesWhatComesBack) {
    // A pool of its own: the shared ones keep their chunks for the process.
    CPool<core::matrix4> pool;
    std::vector<core::matrix4*> matrices(100);
    // The first round needs three chunks, as 32 + 64 = 96 is short of 100. The second finds enough
    // returned matrices and allocates nothing.
    for (const int expectedChunks : {3, 0}) {  // Of 32, 64 and 128 matrices.
        g_calls = {};
        float x = 0;
        for (auto& matrix : matrices) matrix = pool.construct(core::matrix4().setTranslation({++x, 0, 0}));
        EXPECT_EQ(g_calls.allocations, expectedChunks);
        x = 0;
        for (auto* matrix : matrices) {
            // The x values run from 1 to 100, so two matrices sharing storage would show up here.
            EXPECT_EQ(matrix->getTranslation().x, ++x);
            pool.destroy(matrix);
        }
    }
}

TEST(Memory, TheJpegLibraryAllocatesThroughTheHooks) {
    jpeg_error_mgr errors;
    jpeg_decompress_struct decoder;
    // The error manager has to be in place before the decoder is created, because creation can
    // already report errors.
    decoder.err = jpeg_std_error(&errors);
    g_calls = {};
    jpeg_create_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    const HookCalls seen = g_calls;
    EXPECT_GT(seen.allocations, 0);
    EXPECT_EQ(seen.frees, seen.allocations);
}

}  // namespace
}  // namespace kelvor::memory
