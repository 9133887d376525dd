#pragma once

#include "qbswf/base/image.h"

#include <cstdint>
#include <memory>

namespace qbswf {

/// The player is built without a JPEG codec: every `create` below gives null, and so do the readers.
namespace jpeg {

class input : public swf_allocated {
public:
    /// A decoder that is ready to read the scanlines of a JPEG file.
    static std::unique_ptr<input> create(qb_file* in);
    /// A decoder that has read the shared tables; each image goes between start_image() and finish_image().
    static std::unique_ptr<input> create_swf_jpeg2_header_only(qb_file* in);

    virtual ~input() = default;
    virtual void start_image() = 0;
    virtual void finish_image() = 0;
    virtual int get_width() const = 0;
    virtual int get_height() const = 0;
    virtual void read_scanline(std::uint8_t* rgb) = 0;
};

class output : public swf_allocated {
public:
    static std::unique_ptr<output> create(qb_file* out, int width, int height, int quality);

    virtual ~output() = default;
    virtual void write_scanline(const std::uint8_t* rgb) = 0;
};

}  // namespace jpeg

std::unique_ptr<image_rgb> read_jpeg(const char* path);
std::unique_ptr<image_rgb> read_jpeg(qb_file* in);
std::unique_ptr<image_rgb> read_swf_jpeg2(qb_file* in);
std::unique_ptr<image_rgb> read_swf_jpeg2_with_tables(jpeg::input* decoder);
/// Opaque; the tag's alpha plane follows the JPEG data.
std::unique_ptr<image_rgba> read_swf_jpeg3(qb_file* in);

}  // namespace qbswf
