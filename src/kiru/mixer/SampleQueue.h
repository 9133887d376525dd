#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "kiru/mixer/FixedPoint.h"

namespace kiru {

struct FreedData {
    int buffers = 0;
    int bytes = 0;
};

/// A voice's ring of borrowed sample buffers, and its read position in them.
class SampleQueue {
public:
    SampleQueue(int capacity, int bytesPerFrame);

    int Capacity() const { return static_cast<int>(m_ring.size()); }
    bool IsEmpty() const { return m_count == 0; }
    bool HasRoom() const { return m_count < Capacity(); }
    /// The whole frames from the read position on.
    int64_t FramesQueued() const;
    /// How far the read position lies between two frames.
    Q14 Fraction() const { return m_fraction; }

    /// Ignored when there is no room. The memory stays in use until it has been read or dropped.
    void Push(const void* samples, int bytes);
    void Clear();

    /// The unread frames of the oldest buffer; the queue must not be empty.
    std::span<const std::byte> Front() const { return At(0).subspan(static_cast<size_t>(m_frame) * m_bytesPerFrame); }
    /// Copies the next frames without moving on; they must be queued.
    void Peek(std::byte* output, int64_t frames) const;
    /// Moves on by a Q14 number of frames, and returns the whole frames passed.
    int64_t Advance(int64_t distance);

    /// Drops up to `bytes` of the newest data, but none of the next `framesToKeep`.
    FreedData DropNewest(int bytes, int64_t framesToKeep);

private:
    using Samples = std::span<const std::byte>;

    const Samples& At(int age) const { return m_ring[(m_first + age) % m_ring.size()]; }
    Samples& At(int age) { return m_ring[(m_first + age) % m_ring.size()]; }
    int FramesIn(Samples samples) const { return static_cast<int>(samples.size() / m_bytesPerFrame); }

    std::vector<Samples> m_ring;
    int m_bytesPerFrame;
    int m_first = 0;
    int m_count = 0;
    int m_frame = 0;  ///< In the oldest buffer.
    Q14 m_fraction = 0;
};

}  // namespace kiru
