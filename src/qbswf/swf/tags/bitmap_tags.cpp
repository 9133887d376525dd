/*
 * Turns the bitmap tags of a SWF file into bitmap characters of the movie. Lossless pixels are
 * inflated into a zeroed buffer, expanded row by row into an image and handed to the renderer; an
 * embedded image file is read or inflated whole and handed on as it is. JPEG data is not decoded,
 * and such tags get an empty placeholder. Sizes come from the file, so they are checked first,
 * then charged to the movie's bitmap budget, and only then is memory taken. A bitmap refused for
 * its size or the budget gets a placeholder too, so its id still resolves.
 */
#include "qbswf/swf/tags/bitmap_tags.h"

#include "qbswf/base/image.h"
#include "qbswf/base/log.h"
#include "qbswf/base/membuf.h"
#include "qbswf/render/render.h"
#include "qbswf/swf/bitmap_character.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qbswf {
namespace {

/// Larger images than this are refused: a phone's textures are smaller, and the sizes come from the file.
constexpr int MAX_BITMAP_SIDE = 4096;
/// The most that an image file of tag 200 may inflate to.
constexpr int MAX_NATIVE_IMAGE_BYTES = 64 << 20;
/// The most bytes that one byte of a zlib stream inflates to.
constexpr std::uint64_t MOST_INFLATED_A_BYTE = 1032;

enum lossless_format { COLOR_MAPPED = 3, RGB15 = 4, RGB32 = 5 };

void add_bitmap(movie_definition_sub* movie, int id, const smart_ptr<bitmap_info>& bitmap) {
    movie->add_bitmap_character(id, new bitmap_character(movie->get_player(), bitmap.get_ptr()));
}

/// Takes what a bitmap makes from the movie's budget; says so when it does not fit.
bool charge(movie_definition_sub* movie, int id, std::uint64_t bytes) {
    // Callers charge before they allocate and fall back to a placeholder on false.
    if (movie->charge_bitmap_bytes(bytes)) return true;
    log_error("bitmap %d: its %llu bytes pass what the movie's bitmaps may hold\n", id,
              static_cast<unsigned long long>(bytes));
    return false;
}

/// What makes the movie's bitmaps: the handler of its player's host.
render_handler* bitmaps_of(movie_definition_sub* movie) {
    return render_handler_of(movie->get_player());
}

// Charges nothing, so it can still be used when the budget is spent.
void add_placeholder(movie_definition_sub* movie, int id) {
    add_bitmap(movie, id, render::create_bitmap_info_empty(bitmaps_of(movie)));
}

/// The colour-mapped pixels, from a table of `entry_size` bytes an entry; an index past the table is transparent black.
void expand_color_map(const std::vector<std::uint8_t>& data, int table_entries, int entry_size, int w, int h,
                      image_base* image, int pixel_size) {
    // Rows are padded to four bytes: a width of 5 takes 8. The buffer that
    // define_bits_lossless_2_loader makes must use the same sum.
    const int row_bytes = (w + 3) & ~3;
    const std::uint8_t* table = data.data();
    const std::uint8_t* indices = data.data() + table_entries * entry_size;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = scanline(image, y);
        for (int x = 0; x < w; ++x, out += pixel_size) {
            const int index = indices[y * row_bytes + x];
            std::memset(out, 0, static_cast<std::size_t>(pixel_size));
            // An index can be any byte, while the table may be shorter: with 16 entries, index 20
            // leaves the zeros of the line above.
            if (index < table_entries)
                std::memcpy(out, table + index * entry_size, static_cast<std::size_t>(entry_size));
            if (pixel_size == 4 && entry_size == 3) out[3] = 255;
        }
    }
}

void expand_rgb15(const std::vector<std::uint8_t>& data, int w, int h, image_base* image, int pixel_size) {
    // Two bytes a pixel, padded to four: a width of 3 takes 8 bytes, not 6.
    const int row_bytes = (2 * w + 3) & ~3;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = scanline(image, y);
        for (int x = 0; x < w; ++x, out += pixel_size) {
            const std::uint8_t* in = &data[y * row_bytes + 2 * x];
            const unsigned v = in[0] | in[1] << 8;
            out[0] = static_cast<std::uint8_t>((v >> 8) & 0xF8);
            out[1] = static_cast<std::uint8_t>((v >> 3) & 0xFC);
            out[2] = static_cast<std::uint8_t>((v << 3) & 0xFF);
            if (pixel_size == 4) out[3] = 255;
        }
    }
}

void expand_rgb32(const std::vector<std::uint8_t>& data, int w, int h, image_base* image, bool with_alpha) {
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = scanline(image, y);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* in = &data[(y * w + x) * 4];
            if (!with_alpha) {
                // Without alpha the first of the four bytes is skipped.
                std::memcpy(out + x * 3, in + 1, 3);
                continue;
            }
            // Stored with premultiplied colour.
            const int a = in[0];
            std::uint8_t* pixel = out + x * 4;
            // Undoes the premultiplication: alpha 128 with a stored 64 gives 64 * 255 / 128 = 127.
            // Alpha 0 gives black and avoids a division by zero.
            for (int c = 0; c < 3; ++c) pixel[c] = a > 0 ? static_cast<std::uint8_t>(in[1 + c] * 255 / a) : 0;
            pixel[3] = static_cast<std::uint8_t>(a);
        }
    }
}

void skip_jpeg(movie_definition_sub* movie, const char* message) {
    // Quiet when the movie was told not to load bitmaps, since a placeholder is then the expected
    // result.
    if (movie->get_create_bitmaps() == DO_LOAD_BITMAPS) log_error("%s", message);
}

}  // namespace

// Inflates the tag's remaining bytes into the buffer and returns how many came out, which may be
// fewer than the size: after an error or a short stream, what was written so far stays. Callers
// must not count on the bytes behind that, so they either zero the buffer beforehand or cut it to
// the result.
int inflate_wrapper(stream* in, void* buffer, int size) {
    z_stream z{};
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(std::max(size, 0));
    int result = inflateInit_(&z, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
    if (result != Z_OK) {
        log_error("error: inflate_wrapper() inflateInit() returned %d\n", result);
        return 0;
    }
    for (;;) {
        if (in->get_bytes_left_in_tag() <= 0) break;
        // One byte at a time, so that the input ends up right behind the zlib stream and no byte
        // past the tag is taken.
        Bytef byte = in->read_u8();
        z.next_in = &byte;
        z.avail_in = 1;
        result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) break;
        // Also reached when the buffer is full and the data goes on: zlib can make no progress and
        // returns Z_BUF_ERROR.
        if (result != Z_OK) {
            log_error("error: inflate_wrapper() inflate() returned %d\n", result);
            break;
        }
    }
    const int written = static_cast<int>(z.total_out);
    result = inflateEnd(&z);
    if (result != Z_OK) log_error("error: inflate_wrapper() inflateEnd() return %d\n", result);
    return written;
}

void define_bits_jpeg_loader(stream* in, int, movie_definition_sub* movie) {
    const int id = in->read_u16();
    skip_jpeg(movie, "qbswf is not linked to jpeglib -- can't load jpeg image data!\n");
    add_placeholder(movie, id);
}

void define_bits_jpeg2_loader(stream* in, int, movie_definition_sub* movie) {
    const int id = in->read_u16();
    skip_jpeg(movie, "qbswf is not linked to jpeglib -- can't load jpeg image data!\n");
    add_placeholder(movie, id);
}

void define_bits_jpeg3_loader(stream* in, int, movie_definition_sub* movie) {
    const int id = in->read_u16();
    in->read_u32();
    skip_jpeg(movie, "qbswf is not linked to jpeglib/zlib -- can't load jpeg/zipped image data!\n");
    add_placeholder(movie, id);
}

// Nothing to keep: the tables would serve the JPEG tags, whose data is not decoded here.
void jpeg_tables_loader(stream*, int, movie_definition_sub*) {}

void define_bits_lossless_2_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    const int format = in->read_u8();
    const int w = in->read_u16();
    const int h = in->read_u16();
    // No pixel data, a cut header or a movie that wants no bitmaps: none of these needs the size
    // checked or charged.
    if (movie->get_create_bitmaps() != DO_LOAD_BITMAPS || in->get_bytes_left_in_tag() <= 0 || in->overrun()) {
        add_placeholder(movie, id);
        return;
    }
    // The limit also keeps the int sums below in range: 4096 * 4096 * 4 is 67108864.
    if (w <= 0 || h <= 0 || w > MAX_BITMAP_SIDE || h > MAX_BITMAP_SIDE) {
        log_error("bitmap %d: a size of %d x %d is not supported\n", id, w, h);
        add_placeholder(movie, id);
        return;
    }

    const bool with_alpha = tag_type != tag::DEFINE_BITS_LOSSLESS;
    const int pixel_size = with_alpha ? 4 : 3;
    // A format that is none of the three leaves every pixel as it was made, of one colour: one of them, stretched
    // over the bitmap's size, draws as all of them would.
    const bool blank = format != COLOR_MAPPED && format != RGB15 && format != RGB32;
    // Four bytes a pixel whatever the image holds: 100 x 50 costs 20000. The first factor is
    // 64-bit, so the product cannot wrap.
    if (!blank && !charge(movie, id, std::uint64_t{4} * static_cast<unsigned>(w) * static_cast<unsigned>(h))) {
        add_placeholder(movie, id);
        return;
    }
    const int image_w = blank ? 1 : w, image_h = blank ? 1 : h;
    std::unique_ptr<image_base> image;
    if (with_alpha) {
        image = std::make_unique<image_rgba>(image_w, image_h);
    } else {
        image = create_rgb(image_w, image_h);
    }
    // Pixels that the data does not reach stay transparent black.
    for (int y = 0; y < image_h; ++y) {
        std::memset(scanline(image.get(), y), 0, static_cast<std::size_t>(image_w * pixel_size));
    }

    std::vector<std::uint8_t> data;
    if (format == COLOR_MAPPED) {
        const int table_entries = in->read_u8() + 1;
        const int entry_size = with_alpha ? 4 : 3;
        // Table first, then the padded rows. For 5 x 2 with alpha and a table byte of 1 that is 2
        // * 4 + 8 * 2 = 24 bytes. Zeroed, because the data may end early.
        data.assign(static_cast<std::size_t>(table_entries * entry_size + ((w + 3) & ~3) * h), 0);
        inflate_wrapper(in, data.data(), static_cast<int>(data.size()));
        expand_color_map(data, table_entries, entry_size, w, h, image.get(), pixel_size);
    } else if (format == RGB15) {
        data.assign(static_cast<std::size_t>(((2 * w + 3) & ~3) * h), 0);
        inflate_wrapper(in, data.data(), static_cast<int>(data.size()));
        expand_rgb15(data, w, h, image.get(), pixel_size);
    } else if (format == RGB32) {
        data.assign(static_cast<std::size_t>(w) * h * 4, 0);
        inflate_wrapper(in, data.data(), static_cast<int>(data.size()));
        expand_rgb32(data, w, h, image.get(), with_alpha);
    }

    // The casts rely on with_alpha having chosen the image's type above.
    const smart_ptr<bitmap_info> bitmap =
        with_alpha ? render::create_bitmap_info_rgba(bitmaps_of(movie), static_cast<image_rgba*>(image.get()))
                   : render::create_bitmap_info_rgb(bitmaps_of(movie), static_cast<image_rgb*>(image.get()));
    // The tag's size is passed on its own, since the image of a blank bitmap is 1 x 1.
    movie->add_bitmap_character(id, new bitmap_character(movie->get_player(), bitmap.get_ptr(), w, h));
}

void define_native_image_loader(stream* in, int, movie_definition_sub* movie) {
    const int id = in->read_u16();
    const int w = in->read_u16();
    const int h = in->read_u16();
    const bool compressed = in->read_u8() != 0;
    const std::uint32_t size = in->read_u32();
    // No placeholder here: the id may itself be a missing field that read as zero.
    if (in->overrun()) {
        log_error("native image %d: the tag ends inside its header\n", id);
        return;
    }
    // A raw file must lie within the tag; a compressed one may inflate to no more than a generous limit.
    const std::uint64_t left = static_cast<std::uint64_t>(std::max(in->get_bytes_left_in_tag(), 0));
    const std::uint32_t limit = compressed ? MAX_NATIVE_IMAGE_BYTES : static_cast<std::uint32_t>(left);
    if (size > limit) {
        log_error("native image %d: its file of %u bytes does not fit its tag\n", id, size);
        add_placeholder(movie, id);
        return;
    }
    // What the tag's bytes can inflate to at most is all that is made ready for them, and charged.
    const std::uint64_t room = compressed ? std::min<std::uint64_t>(size, left * MOST_INFLATED_A_BYTE) : size;
    if (!charge(movie, id, room)) {
        add_placeholder(movie, id);
        return;
    }
    membuf file;
    if (compressed) {
        file.resize(static_cast<int>(room));
        const int got = inflate_wrapper(in, file.data(), file.size());
        // The claimed size is only a ceiling; the renderer gets what was really inflated.
        if (got < file.size()) file.resize(got);
    } else {
        in->read_bytes_into(&file, size);
    }
    // The charge above covers the bytes of the file alone, so the budget is handed on with them.
    add_bitmap(movie, id,
               render::create_bitmap_info_native(bitmaps_of(movie), w, h, &file, movie->get_bitmap_budget()));
}

}  // namespace qbswf
