/*
 * Reads the tags that name frames, scenes and definitions and passes what they hold to the movie
 * being loaded. All but the frame label tag share one walk over pairs of a number and a name.
 * Exporting looks up an id in this movie and files the definition under its name. Importing goes
 * the other way: it loads a second movie and files that movie's exported definitions here under
 * local ids. The host is offered the chance to supply its own texture for an exported bitmap.
 */
#include "qbswf/swf/tags/symbol_tags.h"

#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/render/bitmap_info.h"
#include "qbswf/swf/bitmap_character_def.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/swf/stream.h"
#include "qbswf/text/font.h"
#include "qbswf/timeline/player.h"

namespace qbswf {
namespace {

/// Reads a count and that many pairs of a number and a name, as far as the tag holds them.
template <class Number, class Action>
void for_each_pair(stream* in, Number (stream::*read_number)(), Action action) {
    qb_string name;
    for (Number count = (in->*read_number)(); count > 0; --count) {
        const auto number = static_cast<int>((in->*read_number)());
        in->read_string(&name);
        // Tested after both reads, so a pair cut off by the end of the tag is dropped, and a count
        // larger than the tag can hold ends the loop.
        if (in->overrun()) return;
        action(number, name);
    }
}

// Tries the id as a font, a character, a bitmap and then a sound, and exports the first match. An
// id that matches none is logged, and the pairs after it are still read.
void export_symbol(movie_definition_sub* movie, int id, const qb_string& name) {
    if (font* typeface = movie->get_font(id)) {
        movie->export_resource(name, typeface);
    } else if (character_def* definition = movie->get_character_def(id)) {
        movie->export_resource(name, definition);
    } else if (bitmap_character_def* bitmap = movie->get_bitmap_character(id)) {
        movie->export_resource(name, bitmap);
        substitute_bitmap_character(name, bitmap);
    } else if (sound_sample* sound = movie->get_sound_sample(id)) {
        movie->export_resource(name, sound);
    } else {
        log_error("export error: don't know how to export resource '%s'\n", name.c_str());
    }
}

// The url is tried as written, then behind the player's working directory if one is set.
smart_ptr<movie_def_impl> load_import_source(player* owner, const qb_string& url) {
    smart_ptr<movie_def_impl> source = owner->create_movie(url.c_str());
    if (!source && *owner->get_workdir()) source = owner->create_movie((owner->get_workdir() + url).c_str());
    return source;
}

}  // namespace

void frame_label_loader(stream* in, int, movie_definition_sub* movie) {
    qb_string label;
    in->read_string(&label);
    movie->add_frame_name(label.c_str());
}

void define_scene_loader(stream* in, int, movie_definition_sub* movie) {
    for_each_pair(in, &stream::read_vu32, [&](int frame, const qb_string& name) { movie->add_scene(frame, name); });
    for_each_pair(in, &stream::read_vu32,
                  [&](int frame, const qb_string& name) { movie->add_frame_label(frame, name); });
}

void symbol_class_loader(stream* in, int, movie_definition_sub* movie) {
    for_each_pair(in, &stream::read_u16, [&](int id, const qb_string& name) { movie->add_symbol_class(id, name); });
}

void export_loader(stream* in, int, movie_definition_sub* movie) {
    for_each_pair(in, &stream::read_u16, [&](int id, const qb_string& name) { export_symbol(movie, id, name); });
}

void import_loader(stream* in, int, movie_definition_sub* movie) {
    qb_string url;
    in->read_string(&url);
    const smart_ptr<movie_def_impl> source = load_import_source(movie->get_player(), url);
    if (!source) {
        log_error("can't import movie from url %s\n", url.c_str());
        return;
    }

    movie->add_import_source(source.get_ptr());
    for_each_pair(in, &stream::read_u16, [&](int id, const qb_string& name) {
        character_def* symbol = source->get_exported_resource(name);
        // Fonts need add_font because they are looked up apart from characters, as export_symbol
        // does with get_font. A name the source doesn't export is skipped.
        if (font* typeface = cast_to<font>(symbol)) {
            movie->add_font(id, typeface);
        } else if (symbol) {
            movie->add_character(id, symbol);
        }
    });
}

void substitute_bitmap_character(const qb_string& name, bitmap_character_def* bitmap) {
    const texture_loader_callback load_texture = get_texture_loader_callback();
    bitmap_info* pixels = bitmap->get_bitmap_info();
    // Without a callback, pixels or a texture from the host, the bitmap keeps the image it has.
    if (!load_texture || !pixels) return;
    if (auto* texture = load_texture(name.c_str(), pixels->get_width(), pixels->get_height())) {
        pixels->set_texture(texture);
    }
}

}  // namespace qbswf
