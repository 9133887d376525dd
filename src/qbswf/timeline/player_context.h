#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/ref_counted.h"

namespace kelvor::video {
class IVideoDriver;
}

namespace qbswf {

class player;
class glyph_provider;
class bitmap_glyph_provider;
class texture_cache;

/// What all players of the game share. The host fills it in, and keeps it until its last player is gone.
class player_context : public ref_counted {
public:
    /// The living players, oldest first; each enters and removes itself.
    array<player*> players;
    /// Not owned.
    kelvor::video::IVideoDriver* video_driver = nullptr;
    /// Renders the glyphs of text; not owned.
    glyph_provider* freetype = nullptr;
    /// Pre-rendered bitmap fonts, asked before `freetype`; not owned.
    bitmap_glyph_provider* bitmap = nullptr;
    /// The atlases of the glyph providers, which own them; unlocked before each batch is drawn.
    texture_cache* glyph_texture_cache = nullptr;
    texture_cache* bitmap_glyph_texture_cache = nullptr;
};

}  // namespace qbswf
