#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/bitmap_budget.h"
#include "qbswf/render/bitmap_info.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>

namespace kelvor::video {
class CImage;
class IRenderTarget;
class ITexture;
class IVideoDriver;
}  // namespace kelvor::video

namespace qbswf {

class image_rgb;
class image_rgba;
class membuf;

/// A bitmap of the engine render handler, backed by an engine texture.
///
/// Pixels wait in an engine image, or as the encoded bytes of a native image tag, until the bitmap is first drawn;
/// render targets and wrapped engine textures are textures from the start.
class bitmap_info_ogl final : public bitmap_info {
public:
    /// No pixels and no size.
    explicit bitmap_info_ogl(kelvor::video::IVideoDriver* driver);
    /// One byte of alpha a pixel; `alpha` may be null.
    bitmap_info_ogl(kelvor::video::IVideoDriver* driver, int width, int height, const std::uint8_t* alpha);
    bitmap_info_ogl(kelvor::video::IVideoDriver* driver, const image_rgb* image);
    bitmap_info_ogl(kelvor::video::IVideoDriver* driver, const image_rgba* image);
    /// Shows the engine's texture, which it does not own.
    bitmap_info_ogl(kelvor::video::IVideoDriver* driver, kelvor::video::ITexture* texture);
    /// An encoded image file, which the engine's loaders decode on layout into no more than `budget` has left (with
    /// none, the loaders' cap), charged to it; a file that claims more stays undrawn, with a line.
    bitmap_info_ogl(kelvor::video::IVideoDriver* driver, int width, int height, const membuf* file,
                    bitmap_budget* budget = nullptr);
    /// A texture that can be drawn into.
    static bitmap_info_ogl* create_target(kelvor::video::IVideoDriver* driver, int width, int height);
    ~bitmap_info_ogl() override;

    void layout() override;
    void unlayout() override { release(); }
    bool is_layout() const override { return m_texture != nullptr; }
    void activate() override {}
    void set_writable() override { m_writable = true; }
    std::uint8_t* lock() override;
    void unlock() override;
    void set_texture(kelvor::video::ITexture* texture) override;
    void set_min_filter(filter_mode mode) override;
    void set_mag_filter(filter_mode mode) override;
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }
    int get_internal_width() const override;
    int get_internal_height() const override;

    kelvor::video::ITexture* get_texture() const { return m_texture.get(); }
    kelvor::video::IRenderTarget* get_render_target() const { return m_render_target.get(); }
    /// The smallest power of two at or above n, halved when n fills less than 0.6 of it.
    static int p2(int n);

private:
    void release();
    void apply_filters();
    /// The pending image file as a texture, within the budget; null when it does not decode or fit.
    boost::intrusive_ptr<kelvor::video::ITexture> decode_native(const char* name);

    bool m_writable = false;
    bool m_owns_texture = false;
    boost::intrusive_ptr<kelvor::video::ITexture> m_texture;
    boost::intrusive_ptr<kelvor::video::IRenderTarget> m_render_target;
    boost::intrusive_ptr<kelvor::video::CImage> m_pending_image;
    std::unique_ptr<membuf> m_pending_native;
    smart_ptr<bitmap_budget> m_budget;
    int m_width = 0;
    int m_height = 0;
    kelvor::video::IVideoDriver* m_driver;
    filter_mode m_min_filter = FILTER_LINEAR;
    filter_mode m_mag_filter = FILTER_LINEAR;
};

}  // namespace qbswf
