/*
 * Builds a movie clip symbol from its tag and makes instances of it. A sprite reads its own nested
 * tags to fill its frames, but looks up characters, fonts, bitmaps, sounds and exports in the
 * movie that contains it. The methods that would add to those dictionaries just log an error and
 * let the definition go. sprite_loader ties this together: it makes the sprite, reads it and files
 * it under its id in the movie.
 */
#include "qbswf/swf/sprite_definition.h"

#include "qbswf/base/jpeg.h"
#include "qbswf/base/log.h"
#include "qbswf/render/bitmap_info.h"
#include "qbswf/swf/bitmap_character_def.h"
#include "qbswf/swf/stream.h"
#include "qbswf/text/font.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

namespace qbswf {

sprite_definition::sprite_definition(player* owner, movie_definition_sub* movie)
    : movie_definition_sub(owner), m_movie(movie) {
    // With no movie there is nothing to read, so the one empty frame has to be made here.
    if (!movie) set_single_empty_frame();
}

void sprite_definition::read(stream* in) {
    read_frame_count(in);
    while (in->get_bytes_left_in_tag() > 0 && !in->input_ended()) read_tag(in);
}

character* sprite_definition::create_character_instance(character* parent, int id) {
    player* owner = get_player();
    if (!owner) return nullptr;
    // The parent may be a button, whose own movie is that of the nearest clip.
    character* enclosing = parent;
    while (enclosing && !enclosing->is(AS_SPRITE)) enclosing = enclosing->get_parent();
    // The cast holds because the loop stops only at a sprite or at null; without an enclosing clip
    // the player's root is used.
    root* movie_root = enclosing ? static_cast<sprite_instance*>(enclosing)->get_movie_root() : owner->get_root();
    return owner->create_sprite_instance(this, movie_root, parent, id);
}

smart_ptr<root> sprite_definition::create_instance() {
    return nullptr;
}

void sprite_definition::add_frame_name(const char* label) {
    // Looked up before the base class gets the label, or the new frame itself could be found. A
    // duplicate is logged and still passed on.
    if (int earlier = 0; get_labeled_frame(label, &earlier)) {
        log_error("add_frame_name(%d, '%s') -- frame name already assigned to frame %d; overriding\n",
                  get_loading_frame(), label, earlier);
    }
    movie_definition_sub::add_frame_name(label);
}

// The link to the movie is weak, so each lookup tests it and gives null without one.
character_def* sprite_definition::get_character_def(int id) const {
    return m_movie ? m_movie->get_character_def(id) : nullptr;
}

font* sprite_definition::get_font(int id) const {
    return m_movie ? m_movie->get_font(id) : nullptr;
}

bitmap_character_def* sprite_definition::get_bitmap_character(int id) const {
    return m_movie ? m_movie->get_bitmap_character(id) : nullptr;
}

sound_sample* sprite_definition::get_sound_sample(int id) const {
    return m_movie ? m_movie->get_sound_sample(id) : nullptr;
}

character_def* sprite_definition::get_exported_resource(const qb_string& name) const {
    return m_movie ? m_movie->get_exported_resource(name) : nullptr;
}

void sprite_definition::add_character(int, smart_ptr<character_def>) {
    log_error("add_character tag appears in sprite tags!\n");
}

void sprite_definition::add_font(int, smart_ptr<font>) {
    log_error("add_font tag appears in sprite tags!\n");
}

void sprite_definition::add_bitmap_character(int, smart_ptr<bitmap_character_def>) {
    log_error("add_bc appears in sprite tags!\n");
}

void sprite_definition::add_sound_sample(int, smart_ptr<sound_sample>) {
    log_error("add sam appears in sprite tags!\n");
}

void sprite_definition::export_resource(const qb_string&, character_def*) {
    log_error("can't export from sprite\n");
}

void sprite_definition::add_init_action(int, std::unique_ptr<execute_tag>) {
    log_error("sprite_definition::add_init_action called!  Ignored.\n");
}

void sprite_definition::add_bitmap_info(smart_ptr<bitmap_info>) {}

void sprite_definition::set_jpeg_loader(std::unique_ptr<jpeg::input>) {}

void sprite_loader(stream* in, int, movie_definition_sub* movie) {
    const int id = in->read_u16();
    const smart_ptr<sprite_definition> sprite = new sprite_definition(movie->get_player(), movie);
    // A sprite inside a sprite is dropped anyway, and reading it would let a file nest as deep as it is long.
    if (!movie->is(AS_SPRITE_DEFINITION)) sprite->read(in);
    // For a sprite inside a sprite this reaches the override above, which logs and drops it.
    movie->add_character(id, sprite);
}

}  // namespace qbswf
