#pragma once

#include "qbswf/base/ref_counted.h"

#include <cstdint>

namespace kelvor::video {
class ITexture;
}

namespace qbswf {

/// A bitmap as the render handler keeps it. Held by smart_ptr.
class bitmap_info : public ref_counted {
public:
    enum filter_mode {
        FILTER_NEAREST = 0,
        FILTER_LINEAR,
        FILTER_NEAREST_MIPMAP_NEAREST,
        FILTER_LINEAR_MIPMAP_NEAREST,
        FILTER_NEAREST_MIPMAP_LINEAR,
        FILTER_LINEAR_MIPMAP_LINEAR,
    };

    /// Makes the device texture, unless it exists.
    virtual void layout() {}
    /// Releases the device texture.
    virtual void unlayout() {}
    virtual bool is_layout() const { return false; }
    virtual void activate() {}

    /// Announces that the pixels will be written through lock().
    virtual void set_writable() {}
    /// The pixels, or null.
    virtual std::uint8_t* lock() { return nullptr; }
    virtual void unlock() {}
    /// Shows an engine texture in place of the bitmap's own pixels.
    virtual void set_texture(kelvor::video::ITexture* /*texture*/) {}

    virtual void set_min_filter(filter_mode /*mode*/) {}
    virtual void set_mag_filter(filter_mode /*mode*/) {}

    virtual int get_width() const { return 0; }
    virtual int get_height() const { return 0; }
    /// The size of the device texture, which may be padded.
    virtual int get_internal_width() const { return get_width(); }
    virtual int get_internal_height() const { return get_height(); }

protected:
    bitmap_info() = default;
};

}  // namespace qbswf
