#pragma once

/// The tags that define bitmaps. This player has no JPEG decoder: JPEG tags give placeholder bitmaps.
namespace qbswf {

class movie_definition_sub;
class stream;

void define_bits_jpeg_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_bits_jpeg2_loader(stream* in, int tag_type, movie_definition_sub* movie);
void define_bits_jpeg3_loader(stream* in, int tag_type, movie_definition_sub* movie);
void jpeg_tables_loader(stream* in, int tag_type, movie_definition_sub* movie);
/// DefineBitsLossless and DefineBitsLossless2.
void define_bits_lossless_2_loader(stream* in, int tag_type, movie_definition_sub* movie);
/// The player's own tag 200: an image file in any format the engine reads, decoded when first drawn.
void define_native_image_loader(stream* in, int tag_type, movie_definition_sub* movie);

/// Inflates one zlib stream from the open tag into `buffer`, at most `size` bytes, reading no further than the
/// stream's end. Returns the bytes written; errors are logged.
int inflate_wrapper(stream* in, void* buffer, int size);

}  // namespace qbswf
