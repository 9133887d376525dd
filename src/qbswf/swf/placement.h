#pragma once

#include <cstdint>

namespace qbswf {

struct cxform;
struct effect;
struct matrix;

/// How a character stands on a display list. The records belong to the tag that gave them and are shared, not copied.
/// A null one means the identity for a new character and "as before" for a move or a replacement.
struct placement {
    const cxform* color_transform = nullptr;
    const matrix* transform = nullptr;
    const effect* effects = nullptr;
    /// A morph's progress, from 0 to 1.
    float ratio = 0;
    /// Not 0: the character masks the depths above it, up to this one.
    std::uint16_t clip_depth = 0;
};

}  // namespace qbswf
