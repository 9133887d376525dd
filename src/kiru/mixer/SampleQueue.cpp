/*
 * Keeps a first-in, first-out ring of spans over the caller's memory, with a read position made of
 * a frame in the oldest buffer and a Q14 fraction. Push adds at the newest end, Peek copies
 * without moving, Advance consumes from the oldest end and DropNewest takes back from the newest.
 * Between calls the read frame lies inside the oldest buffer, or is 0 when the queue is empty.
 */
#include "kiru/mixer/SampleQueue.h"

#include <algorithm>

namespace kiru {

// A frame size of 0 or less yields a ring without room, so Push returns before it would divide by
// that size.
SampleQueue::SampleQueue(int capacity, int bytesPerFrame)
    : m_ring(bytesPerFrame > 0 ? std::max(capacity, 0) : 0), m_bytesPerFrame(bytesPerFrame) {}

int64_t SampleQueue::FramesQueued() const {
    int64_t frames = -m_frame;
    for (int age = 0; age < m_count; ++age) frames += FramesIn(At(age));
    return frames;
}

void SampleQueue::Push(const void* samples, int bytes) {
    if (!HasRoom() || bytes < m_bytesPerFrame) return;
    // Cuts off a trailing partial frame: 10 bytes of 4-byte frames are queued as 8. With the check
    // above, no buffer enters without a whole frame.
    At(m_count++) = {static_cast<const std::byte*>(samples), static_cast<size_t>(bytes - bytes % m_bytesPerFrame)};
}

void SampleQueue::Clear() {
    m_first = m_count = m_frame = m_fraction = 0;
}

void SampleQueue::Peek(std::byte* output, int64_t frames) const {
    auto bytesLeft = static_cast<size_t>(frames * m_bytesPerFrame);
    // The loop ends on bytes, not on the buffer count, which is why the frames must be queued.
    for (int age = 0; bytesLeft > 0; ++age) {
        const Samples samples = age == 0 ? Front() : At(age);
        const size_t bytes = std::min(bytesLeft, samples.size());
        output = std::copy_n(samples.data(), bytes, output);
        bytesLeft -= bytes;
    }
}

int64_t SampleQueue::Advance(int64_t distance) {
    // The leftover fraction joins in first: 0.5 left over plus a step of 1.75 makes 2.25, so 2
    // frames pass and 0.25 remains.
    distance += m_fraction;
    const int64_t passed = std::min(distance / kQ14One, FramesQueued());

    int64_t frame = m_frame + passed;
    // A buffer read exactly to its end is released too. With buffers of 3 and 5 frames, read frame
    // 2 and 2 frames passed, 4 - 3 leaves frame 1 of the second.
    while (!IsEmpty() && frame >= FramesIn(At(0))) {
        frame -= FramesIn(At(0));
        m_first = (m_first + 1) % Capacity();
        --m_count;
    }
    m_frame = static_cast<int>(frame);
    m_fraction = IsEmpty() ? 0 : static_cast<Q14>(distance % kQ14One);
    return passed;
}

FreedData SampleQueue::DropNewest(int bytes, int64_t framesToKeep) {
    FreedData freed;
    if (IsEmpty()) return freed;

    // At least one unread frame stays, so the loop below neither empties the queue nor cuts into
    // frames already read. With 10 frames queued, 4 to keep and 8 asked for, 6 go. A negative
    // result drops nothing.
    int64_t framesToDrop =
        std::min<int64_t>(bytes / m_bytesPerFrame, FramesQueued() - std::max<int64_t>(framesToKeep, 1));
    while (framesToDrop > 0) {
        Samples& newest = At(m_count - 1);
        const int dropped = static_cast<int>(std::min<int64_t>(framesToDrop, FramesIn(newest)));
        newest = newest.first(newest.size() - static_cast<size_t>(dropped) * m_bytesPerFrame);
        framesToDrop -= dropped;
        freed.bytes += dropped * m_bytesPerFrame;
        if (newest.empty()) {
            --m_count;
            ++freed.buffers;
        }
    }
    return freed;
}

}  // namespace kiru
