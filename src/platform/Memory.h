#pragma once

namespace platform {

/// Keeps the memory that a frame frees in the process's heap for the next frame, rather than handing it back to the
/// system at once and faulting it in again, page by page, when the next frame asks for it. A GL implementation that
/// draws on the processor frees tens of megabytes at the end of a heavy frame; the C library of the desktop gives
/// back whatever lies free at the top of the heap beyond a small threshold. Where the C library has no such
/// threshold, nothing changes. Called once, before the first frame; calling it again changes nothing.
void keepFreedMemoryForTheNextFrame();

}  // namespace platform
