/*
 * Tells whether cached geometry still fits the two glyph atlases, and empties it for refilling.
 */
#include "qbswf/render/render_cache.h"

#include <utility>

namespace qbswf {
namespace {

bool note_change(std::uint64_t& recorded, std::optional<std::uint64_t> current) {
    return current && std::exchange(recorded, *current) != *current;
}

}  // namespace

bool render_cache::is_valid(std::optional<std::uint64_t> glyph_atlas, std::optional<std::uint64_t> bitmap_glyph_atlas) {
    // Both generations are recorded before the verdict; short-circuiting could leave the second
    // old and fail the next call too.
    const bool glyphs_changed = note_change(glyph_atlas_generation, glyph_atlas);
    const bool bitmap_glyphs_changed = note_change(bitmap_glyph_atlas_generation, bitmap_glyph_atlas);
    return !glyphs_changed && !bitmap_glyphs_changed;
}

void render_cache::restart() {
    entries.truncate(0);
    positions.truncate(0);
    uvs.truncate(0);
    indices.truncate(0);
}

}  // namespace qbswf
