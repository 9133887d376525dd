/*
 * Builds images from the scanlines of a JPEG decoder. Each reader gets its decoder from a factory
 * or from its caller, and a null decoder comes out as a null image, which read_swf_jpeg3 passes on
 * in turn.
 */
#include "qbswf/base/jpeg.h"

#include "qbswf/base/qb_file.h"

namespace qbswf {
namespace {

std::unique_ptr<image_rgb> read_scanlines(jpeg::input& decoder) {
    auto image = create_rgb(decoder.get_width(), decoder.get_height());
    for (int y = 0; y < image->height(); ++y) decoder.read_scanline(scanline(image.get(), y));
    return image;
}

}  // namespace

std::unique_ptr<jpeg::input> jpeg::input::create(qb_file*) {
    return nullptr;
}

std::unique_ptr<jpeg::input> jpeg::input::create_swf_jpeg2_header_only(qb_file*) {
    return nullptr;
}

std::unique_ptr<jpeg::output> jpeg::output::create(qb_file*, int, int, int) {
    return nullptr;
}

std::unique_ptr<image_rgb> read_jpeg(const char* path) {
    qb_file file(path, "rb");
    return file.get_error() ? nullptr : read_jpeg(&file);
}

std::unique_ptr<image_rgb> read_jpeg(qb_file* in) {
    const auto decoder = jpeg::input::create(in);
    return decoder ? read_scanlines(*decoder) : nullptr;
}

std::unique_ptr<image_rgb> read_swf_jpeg2_with_tables(jpeg::input* decoder) {
    if (!decoder) return nullptr;
    // Comes before read_scanlines, which begins by asking the decoder for the size of the image.
    decoder->start_image();
    auto image = read_scanlines(*decoder);
    decoder->finish_image();
    return image;
}

std::unique_ptr<image_rgb> read_swf_jpeg2(qb_file* in) {
    // The temporary decoder lives until the end of the full expression, so it outlasts the read.
    return read_swf_jpeg2_with_tables(jpeg::input::create_swf_jpeg2_header_only(in).get());
}

std::unique_ptr<image_rgba> read_swf_jpeg3(qb_file* in) {
    const auto colors = read_swf_jpeg2(in);
    if (!colors) return nullptr;
    auto image = create_rgba(colors->width(), colors->height());
    for (int y = 0; y < image->height(); ++y) {
        // The source pointer is fetched anew for each row because RGB rows may end in padding: at
        // a width of 5, the pixels stop at byte 15 and the next row starts at 16.
        const std::uint8_t* rgb = scanline(colors.get(), y);
        for (int x = 0; x < image->width(); ++x, rgb += 3) image->set_pixel(x, y, rgb[0], rgb[1], rgb[2], 255);
    }
    return image;
}

}  // namespace qbswf
