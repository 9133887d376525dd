#pragma once

#include "qbswf/base/string_hash.h"
#include "qbswf/render/bitmap_budget.h"
#include "qbswf/script/abc_def.h"
#include "qbswf/swf/character_def.h"
#include "qbswf/swf/execute_tag.h"
#include "qbswf/swf/placement.h"
#include "qbswf/swf/sound_handler.h"

#include <cstdint>

namespace qbswf {

class bitmap_character_def;
class bitmap_info;
class font;
class root;

namespace jpeg {
class input;
}

enum create_bitmaps_flag { DO_LOAD_BITMAPS = 0, DO_NOT_LOAD_BITMAPS = 1 };
enum create_font_shapes_flag { DO_LOAD_FONT_SHAPES = 0, DO_NOT_LOAD_FONT_SHAPES = 1 };

/// A movie as the host sees it: shared, and unchanged by the instances that play it.
class movie_definition : public character_def {
public:
    struct import_visitor {
        virtual ~import_visitor() = default;
        virtual void visit(const char* source_url) = 0;
    };

    using character_def::character_def;

    virtual int get_version() const = 0;
    virtual float get_width_pixels() const = 0;
    virtual float get_height_pixels() const = 0;
    virtual int get_frame_count() const = 0;
    virtual float get_frame_rate() const = 0;

    /// A new running movie on its first frame, which becomes the player's root.
    virtual smart_ptr<root> create_instance() = 0;

    virtual void visit_imported_movies(import_visitor* visitor) = 0;
    virtual int get_bitmap_info_count() const = 0;
    virtual bitmap_info* get_bitmap_info(int index) const = 0;
};

/// What a movie and a sprite symbol share: a timeline, and the dictionaries that tag loaders read and fill.
/// Lookups answer null for an unknown id or name; of two entries with one key the later counts.
class movie_definition_sub : public movie_definition {
public:
    static constexpr as_class_id CLASS_ID = AS_MOVIE_DEFINITION_SUB;
    bool is(int class_id) const override { return class_id == CLASS_ID || character_def::is(class_id); }

    /// The sound that plays along with the timeline.
    struct stream_sound {
        int id = -1;
        sound_handler::format_type format = sound_handler::FORMAT_RAW;
        int start_frame = -1;
        /// The host whose handler holds the stream.
        weak_ptr<player_context> host;
    };

    struct file_flags {
        bool has_metadata = false;
        bool action_script_3 = false;
    };

    using movie_definition::movie_definition;
    ~movie_definition_sub() override;

    // The timeline. Frames count from 0, and tags go to the frame that is being loaded.
    int get_frame_count() const override { return m_frame_count; }
    int get_loading_frame() const { return m_loading_frame; }
    /// Empty for a frame that does not exist.
    const tag_list& get_playlist(int frame) const { return tags_of(m_playlist, frame); }
    /// A tag after the last frame is dropped.
    void add_execute_tag(std::unique_ptr<execute_tag> tag) { add_to_loading_frame(m_playlist, std::move(tag)); }
    virtual void add_frame_name(const char* label);
    /// Ignores case.
    bool get_labeled_frame(const qb_string& label, int* frame) const { return m_named_frames.get(&label, frame); }

    virtual const tag_list* get_init_actions(int frame) const = 0;
    virtual void add_init_action(int sprite_id, std::unique_ptr<execute_tag> tag) = 0;
    virtual bool has_init_actions() const = 0;

    /// What the tags read so far have left at a depth, so that the next one can be undone.
    placement& get_last_placement(int depth) { return m_last_placements[depth]; }
    stream_sound& get_stream_sound() { return m_stream_sound; }
    file_flags& get_file_flags() { return m_file_flags; }
    /// A definition is always read whole, on the caller's thread.
    bool is_multithread() const { return false; }

    virtual character_def* get_character_def(int id) const = 0;
    virtual void add_character(int id, smart_ptr<character_def> definition) = 0;
    virtual font* get_font(int id) const = 0;
    virtual void add_font(int id, smart_ptr<font> definition) = 0;
    virtual bitmap_character_def* get_bitmap_character(int id) const = 0;
    virtual void add_bitmap_character(int id, smart_ptr<bitmap_character_def> definition) = 0;
    virtual sound_sample* get_sound_sample(int id) const = 0;
    virtual void add_sound_sample(int id, smart_ptr<sound_sample> definition) = 0;
    virtual void add_bitmap_info(smart_ptr<bitmap_info> bitmap) = 0;
    /// What the bitmaps of the whole movie, its sprites' included, may hold: the pixels and image files that their tags
    /// make while it loads, and what those files decode into when first drawn. Null for a definition of no movie.
    virtual bitmap_budget* get_bitmap_budget() const = 0;
    /// Takes `bytes` from the movie's budget of bitmap bytes; false, taking nothing, when that much is not left.
    bool charge_bitmap_bytes(std::uint64_t bytes) {
        bitmap_budget* budget = get_bitmap_budget();
        return budget && budget->charge(bytes);
    }

    /// Ignores case.
    virtual character_def* get_exported_resource(const qb_string& name) const = 0;
    virtual void export_resource(const qb_string& name, character_def* definition) = 0;
    virtual void add_import(const qb_string& source_url, int id, const qb_string& symbol) = 0;
    /// Keeps a movie alive for the sake of the symbols taken from it.
    virtual void add_import_source(movie_definition* source) = 0;

    virtual void add_symbol_class(int id, const qb_string& class_name) = 0;
    /// An ActionScript 3 block under the name of its DoABC tag.
    virtual void add_abc(const qb_string& name, smart_ptr<abc_def> abc) = 0;
    virtual void add_scene(int frame, const qb_string& name) = 0;
    virtual void add_frame_label(int frame, const qb_string& label) = 0;

    virtual void set_jpeg_loader(std::unique_ptr<jpeg::input> loader) = 0;
    virtual jpeg::input* get_jpeg_loader() const = 0;
    virtual create_bitmaps_flag get_create_bitmaps() const = 0;
    virtual create_font_shapes_flag get_create_font_shapes() const = 0;

protected:
    /// Reads the frame count of a header; a timeline has at least one frame.
    void read_frame_count(stream* in);
    /// Reads one tag through its loader and returns its code.
    int read_tag(stream* in);
    void set_single_empty_frame();

    static const tag_list& tags_of(const array<tag_list>& frames, int frame);
    void add_to_loading_frame(array<tag_list>& frames, std::unique_ptr<execute_tag> tag) const;

private:
    int m_frame_count = 0;
    int m_loading_frame = 0;
    /// Ends at the last frame that has tags, so that a frame count costs no memory by itself.
    array<tag_list> m_playlist;
    stringi_pointer_hash<int> m_named_frames;
    hash<int, placement> m_last_placements;
    stream_sound m_stream_sound;
    file_flags m_file_flags;
};

}  // namespace qbswf
