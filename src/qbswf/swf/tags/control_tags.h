#pragma once

/// The small tags that set a property of the movie or of one of its definitions.
namespace qbswf {

class movie_definition_sub;
class stream;

/// For the tags that the player knows and has no use for.
void null_loader(stream* in, int tag_type, movie_definition_sub* movie);

void set_background_color_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_file_attribute_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_debug_id_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_csm_textsetting_loader(stream* in, int tag_type, movie_definition_sub* movie);
void sound_stream_head_loader(stream* in, int tag_type, movie_definition_sub* movie);
void sound_stream_block_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
