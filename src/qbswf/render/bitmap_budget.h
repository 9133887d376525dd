#pragma once

#include "qbswf/base/ref_counted.h"

#include <cstdint>

namespace qbswf {

/// The bytes that a movie's bitmaps may hold together, its sprites' included: what their tags make as the movie loads,
/// and what an image file that a tag holds decodes into when the bitmap is first drawn. Shared by the movie and those
/// bitmaps, which may outlive it. Held by smart_ptr.
class bitmap_budget : public ref_counted {
public:
    /// As much as the largest bitmap that one tag may hold, 4096 by 4096 pixels of four bytes.
    static constexpr std::uint64_t BYTES = std::uint64_t{64} << 20;
    /// What one pixel of a decoded bitmap is charged, as a lossless tag's pixel is.
    static constexpr std::uint64_t BYTES_A_PIXEL = 4;

    /// Takes `bytes`; false, taking nothing, when that much is not left.
    bool charge(std::uint64_t bytes) {
        if (bytes > BYTES - m_used) return false;
        m_used += bytes;
        return true;
    }
    std::uint64_t left() const { return BYTES - m_used; }

private:
    std::uint64_t m_used = 0;
};

}  // namespace qbswf
