#pragma once

/// The tags that give names to frames and definitions, and share definitions between movies.
namespace qbswf {

class bitmap_character_def;
class movie_definition_sub;
class qb_string;
class stream;

void frame_label_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_scene_loader(stream* in, int tag_type, movie_definition_sub* movie);
void symbol_class_loader(stream* in, int tag_type, movie_definition_sub* movie);
void export_loader(stream* in, int tag_type, movie_definition_sub* movie);
/// Loads the other movie at once.
void import_loader(stream* in, int tag_type, movie_definition_sub* movie);

/// Has an exported bitmap show the host's texture of the same name, when there is one.
void substitute_bitmap_character(const qb_string& name, bitmap_character_def* bitmap);

}  // namespace qbswf
