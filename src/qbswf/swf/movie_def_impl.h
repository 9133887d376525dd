#pragma once

#include "qbswf/swf/geometry.h"
#include "qbswf/swf/movie_definition.h"

#include <array>
#include <cstdint>

namespace qbswf {

/// The contents of one SWF file.
class movie_def_impl : public movie_definition_sub {
public:
    static constexpr as_class_id CLASS_ID = AS_MOVIE_DEF_IMPL;
    bool is(int class_id) const override { return class_id == CLASS_ID || movie_definition_sub::is(class_id); }

    using debug_id = std::array<std::uint8_t, 16>;

    movie_def_impl(player* owner, create_bitmaps_flag bitmaps, create_font_shapes_flag font_shapes);
    ~movie_def_impl() override;

    /// Reads the whole movie. False, with a log line, when the file has no complete SWF header; a movie that is cut
    /// short after that keeps what was there.
    [[nodiscard]] bool read(qb_file* file);

    int get_version() const override { return m_version; }
    float get_width_pixels() const override;
    float get_height_pixels() const override;
    /// In twips.
    const rect& get_frame_rect() const { return m_frame_rect; }
    float get_frame_rate() const override { return m_frame_rate; }
    void set_frame_rate(float frames_per_second) { m_frame_rate = frames_per_second; }
    int get_file_bytes() const { return m_file_end; }
    int get_loaded_bytes() const { return m_loaded_bytes; }

    /// A new root whose clip has not run its first frame's tags yet. Null once the player is gone.
    smart_ptr<root> create_root();
    smart_ptr<root> create_instance() override;

    const tag_list* get_init_actions(int frame) const override { return &tags_of(m_init_actions, frame); }
    void add_init_action(int sprite_id, std::unique_ptr<execute_tag> tag) override;
    bool has_init_actions() const override { return !m_init_actions.empty(); }

    character_def* get_character_def(int id) const override;
    void add_character(int id, smart_ptr<character_def> definition) override;
    font* get_font(int id) const override;
    void add_font(int id, smart_ptr<font> definition) override;
    /// The fonts that this movie defines itself, by ascending id.
    void get_owned_fonts(array<font*>* out) const;
    bitmap_character_def* get_bitmap_character(int id) const override;
    void add_bitmap_character(int id, smart_ptr<bitmap_character_def> definition) override;
    sound_sample* get_sound_sample(int id) const override;
    void add_sound_sample(int id, smart_ptr<sound_sample> definition) override;

    void add_bitmap_info(smart_ptr<bitmap_info> bitmap) override;
    int get_bitmap_info_count() const override { return m_bitmaps.size(); }
    bitmap_info* get_bitmap_info(int index) const override { return m_bitmaps[index].get_ptr(); }

    /// The cache file: "gsc", version 6, then each character's id and its own data, ended by 0xFFFF.
    void output_cached_data(qb_file* out, const cache_options& options) override;
    /// Stops with a log line at the first thing that is wrong; characters keep what they read before.
    void input_cached_data(qb_file* in) override;

    character_def* get_exported_resource(const qb_string& name) const override;
    void export_resource(const qb_string& name, character_def* definition) override;
    void add_import(const qb_string& source_url, int id, const qb_string& symbol) override;
    void add_import_source(movie_definition* source) override { m_import_sources.push_back(source); }
    bool in_import_table(int id) const;
    /// Once for each source that an unresolved import names.
    void visit_imported_movies(import_visitor* visitor) override;

    void add_symbol_class(int id, const qb_string& class_name) override { m_symbol_classes.set(id, class_name); }
    /// The movie keeps one block: the last DoABC tag's.
    void add_abc(const qb_string& name, smart_ptr<abc_def> abc) override;
    abc_def* get_abc() const { return m_abc.get_ptr(); }
    const qb_string& get_abc_name() const { return m_abc_name; }
    /// The class that SymbolClass names for the instance's id (the root's, -1, is looked up as 0): its instance
    /// traits become the instance's members, and its constructor is returned. Null without class or block.
    as_function* instanciate_class(character* instance) override;
    void add_scene(int frame, const qb_string& name) override { m_scenes.set(frame, name); }
    void add_frame_label(int frame, const qb_string& label) override { m_frame_labels.set(frame, label); }
    const hash<int, qb_string>& get_symbol_classes() const { return m_symbol_classes; }
    const hash<int, qb_string>& get_scenes() const { return m_scenes; }
    const hash<int, qb_string>& get_frame_labels() const { return m_frame_labels; }

    const debug_id& get_debug_id() const { return m_debug_id; }
    void set_debug_id(const debug_id& id) { m_debug_id = id; }

    void set_jpeg_loader(std::unique_ptr<jpeg::input> loader) override;
    jpeg::input* get_jpeg_loader() const override { return m_jpeg_loader.get(); }
    create_bitmaps_flag get_create_bitmaps() const override { return m_create_bitmaps; }
    bitmap_budget* get_bitmap_budget() const override { return m_bitmap_budget.get_ptr(); }
    create_font_shapes_flag get_create_font_shapes() const override { return m_create_font_shapes; }

private:
    friend int movie_def_loader(movie_def_impl* movie, stream* in);

    struct import_info {
        qb_string source_url;
        int character_id;
        qb_string symbol;
    };

    template <class Definition>
    using dictionary = hash<int, smart_ptr<Definition>>;
    template <class Definition>
    void define(dictionary<Definition>& table, int id, smart_ptr<Definition> definition);

    bool read_header(stream* in);
    void read_tags(stream* in);

    dictionary<character_def> m_characters;
    dictionary<font> m_fonts;
    dictionary<bitmap_character_def> m_bitmap_characters;
    dictionary<sound_sample> m_sound_samples;
    /// Definitions whose id was given out again; earlier tags may still point at them.
    array<smart_ptr<character_def>> m_superseded;
    array<smart_ptr<bitmap_info>> m_bitmaps;
    smart_ptr<bitmap_budget> m_bitmap_budget = new bitmap_budget;
    array<tag_list> m_init_actions;

    stringi_hash<smart_ptr<character_def>> m_exports;
    array<import_info> m_imports;
    array<smart_ptr<movie_definition>> m_import_sources;

    hash<int, qb_string> m_symbol_classes;
    qb_string m_abc_name;
    smart_ptr<abc_def> m_abc;
    hash<int, qb_string> m_scenes;
    hash<int, qb_string> m_frame_labels;

    create_bitmaps_flag m_create_bitmaps;
    create_font_shapes_flag m_create_font_shapes;
    std::unique_ptr<jpeg::input> m_jpeg_loader;

    rect m_frame_rect;
    float m_frame_rate = 30;
    int m_version = 0;
    int m_file_end = 0;
    int m_loaded_bytes = 0;
    debug_id m_debug_id = {};
    /// Weak, because the root holds this definition.
    weak_ptr<root> m_cached_root;
};

/// Runs the tag loop of a movie whose header has been read, in the form of a thread's entry point. Returns 0.
int movie_def_loader(movie_def_impl* movie, stream* in);

/// When set, create_root() hands out a definition's living root again in place of a new one.
extern bool s_use_cached_movie_instance;

}  // namespace qbswf
