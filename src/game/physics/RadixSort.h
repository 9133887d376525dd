#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// Ranks float keys. It starts from the previous call's ranks, so keys that kept their order cost one pass.
class RadixSort {
public:
    enum Result : int { BadInput = 0, AlreadySorted = 1, Sorted = 2 };

    Result Sort(const float* keys, unsigned count);

    /// The indices of the last keys, smallest key first.
    std::span<const uint32_t> GetRanks() const { return m_ranks; }

    /// Makes room for so many keys and forgets the ranks. False for a count that Sort would refuse as too large.
    bool Resize(unsigned count);
    unsigned GetUsedRam() const;

private:
    std::vector<uint32_t> m_ranks;
    std::vector<uint32_t> m_scratch;
    bool m_valid = false;  ///< Whether m_ranks holds the order of the last keys.
};
