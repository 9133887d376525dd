#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/ref_counted.h"
#include "qbswf/timeline/player_settings.h"

#include <memory>

namespace kelvor::video {
class IVideoDriver;
}

namespace qbswf {

class player;
class glyph_provider;
class bitmap_glyph_provider;
class texture_cache;
class sound_handler;
class filter_engine;
class render_handler;

/// What all players of the game share. The host fills it in, and keeps it until its last player is gone.
class player_context : public ref_counted {
public:
    player_context();
    ~player_context() override;

    /// The living players, oldest first; each enters and removes itself.
    array<player*> players;
    /// Not owned.
    kelvor::video::IVideoDriver* video_driver = nullptr;
    /// What the players draw through, and what makes the bitmaps of their movies, atlases and gradients; not owned.
    /// Without one nothing is drawn and the bitmaps are placeholders.
    render_handler* renderer = nullptr;
    /// Where the players send their sounds, ready or not; not owned. Without one, sound tags are read and dropped.
    sound_handler* sounds = nullptr;
    /// Renders the players' filtered characters into an atlas once, to be drawn from it afterwards; not owned. Without
    /// one, nothing is rendered ahead.
    filter_engine* filters = nullptr;
    /// Renders the glyphs of text; not owned.
    glyph_provider* freetype = nullptr;
    /// Pre-rendered bitmap fonts, asked before `freetype`; not owned.
    bitmap_glyph_provider* bitmap = nullptr;
    /// The atlases of the glyph providers, which own them; unlocked before each batch is drawn.
    texture_cache* glyph_texture_cache = nullptr;
    texture_cache* bitmap_glyph_texture_cache = nullptr;

    /// Opens the players' movie files; with none, no movie is read.
    file_opener_callback file_opener = nullptr;
    /// Takes the players' `fscommand`s; with none, they are dropped.
    fscommand_callback fscommand_handler = nullptr;
    /// Whether a ".gsc" file beside a movie is read with it.
    bool use_cache_files = false;
    /// Whether each player keeps its definitions by path.
    bool use_cached_movie_definitions = true;
    /// What the players' scripts have loaded; the libraries end with the context, after its last player.
    shared_libraries shared_libs;
    /// The glyph providers that the host gave the context to keep (those lent above, or null): they end with it.
    std::unique_ptr<glyph_provider> own_freetype;
    std::unique_ptr<bitmap_glyph_provider> own_bitmap;
};

}  // namespace qbswf
