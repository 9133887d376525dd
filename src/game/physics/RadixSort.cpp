/*
 * Sorts indices of float keys by their bit patterns, one byte at a time from the lowest, without
 * moving the keys. Sort counts all four bytes in a single pass, which also detects keys already in
 * order, then runs a stable distribution for each byte that differs between keys. The top byte
 * comes last and is handled apart, since it holds the sign. Each pass writes to m_scratch and
 * swaps it with m_ranks, and m_valid tells whether m_ranks can be read or the keys' own order
 * applies.
 */
#include "game/physics/RadixSort.h"

#include <array>
#include <bit>
#include <cstring>
#include <numeric>

namespace {

constexpr unsigned Buckets = 256;
constexpr unsigned SignBucket = 128;
constexpr unsigned MaxCount = 0x7FFFFFFF;

// Position 0 is the lowest byte. For 1.0f, which is 0x3F800000, position 3 gives 0x3F and position
// 2 gives 0x80.
uint8_t byteOf(const float* keys, uint32_t index, unsigned position) {
    return static_cast<uint8_t>(std::bit_cast<uint32_t>(keys[index]) >> (8 * position));
}

}  // namespace

bool RadixSort::Resize(unsigned count) {
    if (count > MaxCount) return false;
    // The ranks read as zeros until the next successful Sort.
    m_ranks.assign(count, 0);
    m_scratch.assign(count, 0);
    m_valid = false;
    return true;
}

unsigned RadixSort::GetUsedRam() const {
    return static_cast<unsigned>(m_ranks.size() * 8 + 12);
}

RadixSort::Result RadixSort::Sort(const float* keys, unsigned count) {
    if (!keys || count == 0 || count > MaxCount) return BadInput;
    if (count != m_ranks.size()) {
        m_ranks.resize(count);
        m_scratch.resize(count);
        // Ranks of another count could point past the keys or leave some out.
        m_valid = false;
    }

    // The histograms, while checking whether the keys are in order already.
    std::array<std::array<uint32_t, Buckets>, 4> histograms{};
    bool inOrder = true;
    float previous = keys[m_valid ? m_ranks[0] : 0];
    for (uint32_t step = 0; step < count; ++step) {
        const uint32_t index = m_valid ? m_ranks[step] : step;
        if (inOrder) {
            if (keys[index] < previous) inOrder = false;
            previous = keys[index];
        }
        // The counts do not depend on the order of the keys, so they hold for every later pass.
        for (unsigned position = 0; position < 4; ++position) ++histograms[position][byteOf(keys, index, position)];
    }
    if (inOrder) {
        if (!m_valid) std::iota(m_ranks.begin(), m_ranks.end(), 0u);
        m_valid = true;
        return AlreadySorted;
    }

    uint32_t negatives = 0;
    for (unsigned bucket = SignBucket; bucket < Buckets; ++bucket) negatives += histograms[3][bucket];

    const auto distribute = [&](unsigned position, std::array<uint32_t, Buckets>& offsets) {
        for (uint32_t step = 0; step < count; ++step) {
            const uint32_t index = m_valid ? m_ranks[step] : step;
            // Keys with equal bytes keep their order, which preserves the work of the lower bytes.
            m_scratch[offsets[byteOf(keys, index, position)]++] = index;
        }
        m_ranks.swap(m_scratch);
        m_valid = true;
    };

    for (unsigned position = 0; position < 3; ++position) {
        const auto& counts = histograms[position];
        // If key 0's bucket holds every key, the pass would change nothing.
        if (counts[byteOf(keys, 0, position)] == count) continue;
        std::array<uint32_t, Buckets> offsets{};
        for (unsigned bucket = 1; bucket < Buckets; ++bucket)
            offsets[bucket] = offsets[bucket - 1] + counts[bucket - 1];
        distribute(position, offsets);
    }

    const auto& top = histograms[3];
    const uint8_t firstTop = byteOf(keys, 0, 3);
    if (top[firstTop] == count) {
        // The ranks are valid here: keys out of order that share a top byte differ in a lower one,
        // so a pass has run.
        if (firstTop < SignBucket) return Sorted;
        // All negative: larger bit patterns are smaller floats.
        for (uint32_t step = 0; step < count; ++step)
            m_scratch[step] = m_valid ? m_ranks[count - 1 - step] : count - 1 - step;
        m_ranks.swap(m_scratch);
        m_valid = true;
        return Sorted;
    }

    // Positive bytes after all negative keys; negative ones first, most negative first, each bucket filled from its
    // top.
    std::array<uint32_t, Buckets> offsets{};
    offsets[0] = negatives;
    for (unsigned bucket = 1; bucket < SignBucket; ++bucket) offsets[bucket] = offsets[bucket - 1] + top[bucket - 1];
    // Bucket 255 holds the most negative keys; its top is the end of the negative range's first stretch.
    uint32_t end = 0;
    // With 2 keys in bucket 255 and 3 in bucket 254, the ends are 2 and 5, so they fill slots 0 to
    // 1 and 2 to 4.
    for (unsigned bucket = Buckets - 1; bucket >= SignBucket; --bucket) {
        end += top[bucket];
        offsets[bucket] = end;
    }
    for (uint32_t step = 0; step < count; ++step) {
        const uint32_t index = m_valid ? m_ranks[step] : step;
        const uint8_t bucket = byteOf(keys, index, 3);
        if (bucket < SignBucket) {
            m_scratch[offsets[bucket]++] = index;
        } else {
            // Filling downwards reverses the bucket. -1.0f and -1.5f share a top byte and arrive
            // in that order by their lower bits; this puts -1.5f first.
            m_scratch[--offsets[bucket]] = index;
        }
    }
    m_ranks.swap(m_scratch);
    m_valid = true;
    return Sorted;
}
