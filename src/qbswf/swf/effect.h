#pragma once

#include "qbswf/base/array.h"

#include <cstdint>

namespace qbswf {

class stream;

struct blend_mode {
    /// The numbers of the file format, and two of the renderer's own.
    enum id : int {
        NONE = 0,
        NORMAL,
        LAYER,
        MULTIPLY,
        SCREEN,
        LIGHTEN,
        DARKEN,
        DIFFERENCE,
        ADD,
        SUBTRACT,
        INVERT,
        ALPHA,
        ERASE,
        OVERLAY,
        HARDLIGHT,
        MASK,  ///< The state that mask shapes are drawn in.
        SPARE,
        COUNT
    };
};

/// A bitmap filter on a display object. A field that the kind does not have is zero.
struct filter {
    enum filter_type { DROP_SHADOW = 0, BLUR = 1, GLOW = 2 };

    filter_type type = BLUR;
    float blur_x = 0;  ///< In pixels.
    float blur_y = 0;
    int blur_passes = 0;

    // Drop shadows and glows.
    std::uint32_t color = 0;  ///< 0xAARRGGBB.
    float strength = 0;
    bool inner = false;
    bool knockout = false;
    bool composite_source = false;
    int passes = 0;

    // Drop shadows.
    float angle = 0;     ///< In radians.
    float distance = 0;  ///< In pixels.
    int flags = 0;
};

/// How a display object is composed onto what lies below it.
struct effect {
    blend_mode::id blend = blend_mode::NONE;
    array<filter> filters;

    static const effect identity;
};

/// Appends the drop shadows, blurs and glows of a filter list; the other kinds are stepped over.
void read_filter_list(stream* in, effect* out);

}  // namespace qbswf
