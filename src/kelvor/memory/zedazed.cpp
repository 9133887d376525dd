// The memory back end of libjpeg, on the allocation hooks. It replaces the library's own where libjpeg is linked
// statically or can see these symbols. A shared libjpeg behind a library that exports only its entry points cannot,
// and stays on the C heap.

#include "kelvor/memory/Memory.h"

// jpeglib.h needs FILE and size_t first, and jerror.h needs jpeglib.h.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#pragma GCC visibility push(default)
extern "C" {

void* jpeg_get_small(j_common_ptr, std::size_t bytes) {
    return kelvor_malloc(bytes);
}
void* jpeg_get_large(j_common_ptr, std::size_t bytes) {
    return kelvor_malloc(bytes);
}
void jpeg_free_small(j_common_ptr, void* block, std::size_t) {
    kelvor_free(block);
}
void jpeg_free_large(j_common_ptr, void* block, std::size_t) {
    kelvor_free(block);
}

/// Promises all that is asked for, so that the library never wants a backing store.
std::size_t jpeg_mem_available(j_common_ptr, std::size_t /*least*/, std::size_t most, std::size_t /*allocated*/) {
    return most;
}

void jpeg_open_backing_store(j_common_ptr info, void* /*store*/, long /*bytes*/) {
    ERREXIT(info, JERR_NO_BACKING_STORE);
}

/// 0 sets no limit.
long jpeg_mem_init(j_common_ptr) {
    return 0;
}
void jpeg_mem_term(j_common_ptr) {}
}
#pragma GCC visibility pop
