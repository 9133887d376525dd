#pragma once

#include "qbswf/swf/movie_definition.h"

namespace qbswf {

/// A movie clip symbol: a timeline of its own over the dictionaries of the movie that contains it.
/// Definition tags have no place inside one; they are logged and dropped.
class sprite_definition : public movie_definition_sub {
public:
    static constexpr as_class_id CLASS_ID = AS_SPRITE_DEFINITION;
    bool is(int class_id) const override { return class_id == CLASS_ID || movie_definition_sub::is(class_id); }

    /// Without a movie this is an empty clip of one frame.
    sprite_definition(player* owner, movie_definition_sub* movie);

    /// Reads the body of a DefineSprite tag after the id.
    void read(stream* in);

    character* create_character_instance(character* parent, int id) override;
    smart_ptr<root> create_instance() override;
    void add_frame_name(const char* label) override;

    int get_version() const override { return m_movie ? m_movie->get_version() : 0; }
    float get_frame_rate() const override { return m_movie ? m_movie->get_frame_rate() : 0; }
    float get_width_pixels() const override { return 1; }
    float get_height_pixels() const override { return 1; }

    character_def* get_character_def(int id) const override;
    font* get_font(int id) const override;
    bitmap_character_def* get_bitmap_character(int id) const override;
    sound_sample* get_sound_sample(int id) const override;
    character_def* get_exported_resource(const qb_string& name) const override;

    void add_character(int id, smart_ptr<character_def> definition) override;
    void add_font(int id, smart_ptr<font> definition) override;
    void add_bitmap_character(int id, smart_ptr<bitmap_character_def> definition) override;
    void add_sound_sample(int id, smart_ptr<sound_sample> definition) override;
    void export_resource(const qb_string& name, character_def* definition) override;
    void add_init_action(int sprite_id, std::unique_ptr<execute_tag> tag) override;

    // What only a whole movie has.
    const tag_list* get_init_actions(int) const override { return nullptr; }
    bool has_init_actions() const override { return false; }
    int get_bitmap_info_count() const override { return 0; }
    bitmap_info* get_bitmap_info(int) const override { return nullptr; }
    void add_bitmap_info(smart_ptr<bitmap_info> bitmap) override;
    /// A sprite's bitmaps are its movie's.
    bitmap_budget* get_bitmap_budget() const override { return m_movie ? m_movie->get_bitmap_budget() : nullptr; }
    void add_import(const qb_string&, int, const qb_string&) override {}
    void add_import_source(movie_definition*) override {}
    void visit_imported_movies(import_visitor*) override {}
    void add_symbol_class(int, const qb_string&) override {}
    void add_abc(const qb_string&, smart_ptr<abc_def>) override {}
    void add_scene(int, const qb_string&) override {}
    void add_frame_label(int, const qb_string&) override {}
    void set_jpeg_loader(std::unique_ptr<jpeg::input> loader) override;
    jpeg::input* get_jpeg_loader() const override { return nullptr; }
    create_bitmaps_flag get_create_bitmaps() const override { return DO_LOAD_BITMAPS; }
    create_font_shapes_flag get_create_font_shapes() const override { return DO_LOAD_FONT_SHAPES; }

private:
    weak_ptr<movie_definition_sub> m_movie;
};

void sprite_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
