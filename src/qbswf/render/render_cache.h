#pragma once

#include "qbswf/base/array.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/geometry.h"

#include <cstdint>
#include <optional>

namespace qbswf {

class bitmap_info;

/// A recording of a text field's glyph quads, which the render handler can replay while the atlases stay as they were.
struct render_cache : swf_allocated {
    struct entry {
        bitmap_info* bitmap;
        rgba color;
        int first_vertex;
        int vertex_count;
        int first_index;
        int index_count;
    };

    struct position {
        float x, y, z;
    };

    /// Takes the generations of the two glyph atlases, each absent when there is no such atlas, and remembers them.
    /// True when neither has changed since the last call.
    bool is_valid(std::optional<std::uint64_t> glyph_atlas, std::optional<std::uint64_t> bitmap_glyph_atlas);

    /// Empties the recording and keeps its memory.
    void restart();

    std::uint64_t glyph_atlas_generation = 0;
    std::uint64_t bitmap_glyph_atlas_generation = 0;
    array<entry> entries;
    /// In the handler's output space.
    array<position> positions;
    array<point> uvs;
    /// Counted from each entry's first vertex.
    array<std::uint16_t> indices;
};

}  // namespace qbswf
