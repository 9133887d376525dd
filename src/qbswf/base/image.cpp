/*
 * Creates, edits, compares, shrinks and saves images held as rows of bytes. Every step finds its
 * pixels through the pitch, which pitch_of derives from width and type. Code that changes the
 * width therefore has to change the pitch with it, as make_next_miplevel does.
 */
#include "qbswf/base/image.h"

#include "qbswf/base/hash.h"
#include "qbswf/base/qb_file.h"

#include <algorithm>
#include <utility>

namespace qbswf {
namespace {

int bytes_per_pixel(image_base::id_image type) {
    return type == image_base::RGB ? 3 : type == image_base::RGBA ? 4 : 1;
}

int pitch_of(int width, image_base::id_image type) {
    const int bytes = width * bytes_per_pixel(type);
    // Rounds up to a multiple of 4: an RGB row of 5 pixels has 15 bytes and takes 16. The other
    // types have no padding.
    return type == image_base::RGB ? (bytes + 3) & ~3 : bytes;
}

}  // namespace

image_base::image_base(membuf pixels, int width, int height, int pitch, id_image type)
    : m_type(type), m_pixels(std::move(pixels)), m_width(width), m_height(height), m_pitch(pitch) {}

image_base::image_base(int width, int height, id_image type)
    : image_base(membuf(), width, height, pitch_of(width, type), type) {
    // Runs after the delegated constructor, which has already set the pitch and height used here.
    m_pixels.resize(m_pitch * m_height);
}

// The caller keeps x and y inside the image, as nothing here checks them.
void image_rgba::set_pixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const std::uint8_t pixel[] = {r, g, b, a};
    std::copy_n(pixel, 4, scanline(this, y) + 4 * x);
}

void image_alpha::set_pixel(int x, int y, std::uint8_t a) {
    scanline(this, y)[x] = a;
}

// Folds in the size and then the pixels, each row from right to left. Images that compare equal
// get equal hashes.
std::uint32_t image_alpha::compute_hash() const {
    std::uint32_t h = HASH_SEED;
    const auto mix = [&h](int byte) { h = (h * 33) ^ static_cast<std::uint8_t>(byte); };
    for (const int side : {width(), height()}) {
        // Mixes the most significant byte first: a side of 300 goes in as 0, 0, 1, 44.
        for (int shift = 24; shift >= 0; shift -= 8) mix(side >> shift);
    }
    for (int y = 0; y < height(); ++y) {
        for (int x = width() - 1; x >= 0; --x) mix(scanline(this, y)[x]);
    }
    return h;
}

bool image_alpha::operator==(const image_alpha& other) const {
    // The sizes are compared first because std::equal reads as many bytes from `other` as this
    // image has. Alpha rows have no padding, so all bytes compared are pixels.
    return width() == other.width() && height() == other.height() &&
           std::equal(data(), data() + pitch() * height(), other.data());
}

std::unique_ptr<image_rgb> create_rgb(int width, int height) {
    return std::make_unique<image_rgb>(width, height);
}

std::unique_ptr<image_rgba> create_rgba(int width, int height) {
    return std::make_unique<image_rgba>(width, height);
}

std::unique_ptr<image_alpha> create_alpha(int width, int height) {
    return std::make_unique<image_alpha>(width, height);
}

void make_next_miplevel(image_base* image) {
    if (image->m_width < 1 || image->m_height < 1) return;
    // An odd side rounds down, so a width of 5 becomes 2 and the last column is dropped.
    const int width = std::max(image->m_width / 2, 1);
    const int height = std::max(image->m_height / 2, 1);
    const int pitch = pitch_of(width, image->m_type);
    const int channels = bytes_per_pixel(image->m_type);
    // A side of one pixel is averaged with itself.
    const int next_column = image->m_width > 1 ? channels : 0;
    const int next_row = image->m_height > 1 ? image->m_pitch : 0;

    for (int y = 0; y < height; ++y) {
        // Writing into the source buffer works because the output position never passes the pixels
        // still to be read. The rows are packed at the new, smaller pitch.
        std::uint8_t* out = image->data() + y * pitch;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* in = scanline(image, 2 * y) + 2 * x * channels;
            for (int channel = 0; channel < channels; ++channel, ++in) {
                // In an image one row high, next_row is 0 and both pixels count twice: 10 and 20
                // give (10 + 20 + 10 + 20) / 4 = 15.
                const int sum = in[0] + in[next_column] + in[next_row] + in[next_row + next_column];
                *out++ = static_cast<std::uint8_t>(sum / 4);
            }
        }
    }
    // Set only after the loop, since scanline() needs the old pitch while reading. The buffer
    // keeps its old size.
    image->m_width = width;
    image->m_height = height;
    image->m_pitch = pitch;
}

void write_tga(qb_file* out, const image_rgba* image) {
    // No identification, no colour map, uncompressed true colour, origin (0, 0).
    constexpr std::uint8_t HEADER_START[12] = {0, 0, 2};
    constexpr std::uint8_t BITS_PER_PIXEL = 32;
    constexpr std::uint8_t BOTTOM_ROW_FIRST = 0;
    // These 12 bytes and the 6 written next make up the 18-byte TGA header.
    out->write_bytes(HEADER_START, sizeof HEADER_START);
    out->write<std::uint16_t>(static_cast<std::uint16_t>(image->width()));
    out->write<std::uint16_t>(static_cast<std::uint16_t>(image->height()));
    out->write<std::uint8_t>(BITS_PER_PIXEL);
    out->write<std::uint8_t>(BOTTOM_ROW_FIRST);

    // Rows are stored top first in memory, so they are written from the last to the first to match
    // the descriptor byte.
    for (int y = image->height() - 1; y >= 0; --y) {
        for (int x = 0; x < image->width(); ++x) {
            const std::uint8_t* pixel = scanline(image, y) + 4 * x;
            // TGA stores blue before green and red.
            const std::uint8_t bgra[] = {pixel[2], pixel[1], pixel[0], pixel[3]};
            out->write_bytes(bgra, sizeof bgra);
        }
    }
}

}  // namespace qbswf
