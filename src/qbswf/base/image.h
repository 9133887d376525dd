#pragma once

#include "qbswf/base/membuf.h"

#include <cstdint>
#include <memory>

namespace qbswf {

class qb_file;

/// Pixels in memory, top row first. They start as zeroes. The caller checks sizes that come from a file.
class image_base : public swf_allocated {
public:
    enum id_image { RGB = 1, RGBA = 2, ALPHA = 3 };

    /// Takes over `pixels`, which holds `height` rows of `pitch` bytes.
    image_base(membuf pixels, int width, int height, int pitch, id_image type);
    virtual ~image_base() = default;

    id_image type() const { return m_type; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Bytes from one row to the next.
    int pitch() const { return m_pitch; }
    std::uint8_t* data() { return m_pixels.data(); }
    const std::uint8_t* data() const { return m_pixels.data(); }

protected:
    image_base(int width, int height, id_image type);

private:
    friend void make_next_miplevel(image_base* image);

    id_image m_type;
    membuf m_pixels;
    int m_width;
    int m_height;
    int m_pitch;
};

/// Red, green, blue; rows are padded to 4 bytes.
class image_rgb : public image_base {
public:
    image_rgb(int width, int height) : image_base(width, height, RGB) {}
};

/// Red, green, blue, alpha.
class image_rgba : public image_base {
public:
    image_rgba(int width, int height) : image_base(width, height, RGBA) {}
    void set_pixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
};

/// One byte of coverage a pixel.
class image_alpha : public image_base {
public:
    image_alpha(int width, int height) : image_base(width, height, ALPHA) {}
    void set_pixel(int x, int y, std::uint8_t a);
    std::uint32_t compute_hash() const;
    bool operator==(const image_alpha& other) const;
};

std::unique_ptr<image_rgb> create_rgb(int width, int height);
std::unique_ptr<image_rgba> create_rgba(int width, int height);
std::unique_ptr<image_alpha> create_alpha(int width, int height);

inline std::uint8_t* scanline(image_base* image, int y) {
    return image->data() + y * image->pitch();
}
inline const std::uint8_t* scanline(const image_base* image, int y) {
    return image->data() + y * image->pitch();
}

/// Halves the image in place, to no less than one pixel each way.
void make_next_miplevel(image_base* image);

/// Uncompressed, 32 bits a pixel.
void write_tga(qb_file* out, const image_rgba* image);

}  // namespace qbswf
