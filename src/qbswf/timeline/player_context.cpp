/*
 * Defaults the context's constructor and destructor with the font headers included.
 */
#include "qbswf/timeline/player_context.h"

#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/glyph_provider.h"

namespace qbswf {

player_context::player_context() = default;

player_context::~player_context() = default;

}  // namespace qbswf
