#pragma once

/// The small tags that set a property of the movie or of one of its definitions.
namespace qbswf {

class movie_definition_sub;
class stream;

/// For the tags that the player knows and has no use for.
void null_loader(stream* in, int tag_type, movie_definition_sub* movie);
inline constexpr auto end_loader = null_loader;
inline constexpr auto define_metadata_loader = null_loader;
inline constexpr auto define_enable_debugger_loader = null_loader;
inline constexpr auto define_tabindex_loader = null_loader;
inline constexpr auto define_video_loader = null_loader;
inline constexpr auto video_loader = null_loader;

void set_background_color_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_file_attribute_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_debug_id_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_csm_textsetting_loader(stream* in, int tag_type, movie_definition_sub* movie);
void sound_stream_head_loader(stream* in, int tag_type, movie_definition_sub* movie);
void sound_stream_block_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
