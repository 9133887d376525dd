/*
 * Keeps a bitmap's pixels as an image or an undecoded file until layout() turns them into a device
 * texture, at the latest when lock() asks for them. The pending source is dropped then, whether or
 * not a texture came of it, so a later call finds either the texture or nothing to do. A file is
 * decoded within the budget that the movie's bitmaps share. Textures made here are owned and
 * removed through the texture manager, while one given to set_texture() is merely borrowed.
 * Filters can be set before a texture exists, since they are stored and applied once layout() has
 * made it.
 */
#include "qbswf/render/bitmap_info_ogl.h"

#include "kelvor/io/IFileSystem.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/DecodeLimit.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "qbswf/base/image.h"
#include "qbswf/base/log.h"
#include "qbswf/base/membuf.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace qbswf {

using namespace kelvor::video;

namespace {

constexpr const char* TARGET_TEXTURE_NAME = "qbswf_target";

// Indexed by filter_mode, so the order has to match that enum.
constexpr E_TEXTURE_FILTER_TYPE s_filter_map[] = {
    E_TEXTURE_FILTER_TYPE::Nearest,
    E_TEXTURE_FILTER_TYPE::Linear,
    E_TEXTURE_FILTER_TYPE::NearestMipmapNearest,
    E_TEXTURE_FILTER_TYPE::LinearMipmapNearest,
    E_TEXTURE_FILTER_TYPE::NearestMipmapLinear,
    E_TEXTURE_FILTER_TYPE::LinearMipmapLinear,
};

// A mode outside the enum's six falls back to linear.
E_TEXTURE_FILTER_TYPE map_filter(bitmap_info::filter_mode mode) {
    const int index = static_cast<int>(mode);
    return index >= 0 && index < 6 ? s_filter_map[index] : E_TEXTURE_FILTER_TYPE::Linear;
}

// Relies on the enum listing its two plain filters before the four mipmap ones.
bool is_mipmap_filter(bitmap_info::filter_mode mode) {
    return mode >= bitmap_info::FILTER_NEAREST_MIPMAP_NEAREST;
}

/// Textures are named in creation order: a name made from an address would give a new bitmap at a reused address the
/// texture, and so the pixels, of the one that lived there before.
std::uint32_t s_texture_serial = 0;

// Null without a driver or with an empty size. The constructors then leave no pending image, and
// layout() has nothing to do.
CTextureManager::ImagePtr make_image(IVideoDriver* driver, E_PIXEL_FORMAT format, int width, int height) {
    if (!driver || width <= 0 || height <= 0) return nullptr;
    return driver->getTextureManager()->createImage(format, {width, height});
}

/// Copies the rows of an RGB or RGBA image into `out`, four bytes a pixel with the alpha first; RGB is opaque.
template <typename Image>
void copy_as_argb(const Image& image, std::uint8_t* out, std::uint32_t pitch) {
    // Settled at compile time by the image type. An RGBA pixel 10, 20, 30, 40 comes out as 40, 10,
    // 20, 30; an RGB pixel 10, 20, 30 as 255, 10, 20, 30.
    constexpr bool has_alpha = std::is_same_v<Image, image_rgba>;
    constexpr int in_size = has_alpha ? 4 : 3;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* in = scanline(&image, y);
        // Rows are found by the pitch, since the target's rows may be longer than four bytes a
        // pixel.
        std::uint8_t* pixel = out + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < image.width(); ++x, in += in_size, pixel += 4) {
            pixel[0] = has_alpha ? in[3] : 255;
            pixel[1] = in[0];
            pixel[2] = in[1];
            pixel[3] = in[2];
        }
    }
}

}  // namespace

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver) : m_driver(driver) {}

// The source rows lie `width` bytes apart and the image's rows `pitch` bytes apart: with a width
// of 3 and a pitch of 4, row 1 is copied from byte 3 to byte 4. Without `alpha` the bitmap starts
// fully transparent.
bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, int width, int height, const std::uint8_t* alpha)
    : m_width(width), m_height(height), m_driver(driver) {
    m_pending_image = make_image(driver, E_PIXEL_FORMAT::A8, width, height);
    if (!m_pending_image) return;
    std::uint8_t* out = m_pending_image->getData();
    const std::uint32_t pitch = m_pending_image->getPitch();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y) * pitch;
        if (alpha) {
            std::memcpy(row, alpha + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
        } else {
            std::memset(row, 0, static_cast<std::size_t>(width));
        }
    }
}

// `image` must not be null. Its pixels are copied here, so it is not needed afterwards.
bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, const image_rgb* image)
    : m_width(image->width()), m_height(image->height()), m_driver(driver) {
    m_pending_image = make_image(driver, E_PIXEL_FORMAT::A8R8G8B8, m_width, m_height);
    if (m_pending_image) copy_as_argb(*image, m_pending_image->getData(), m_pending_image->getPitch());
}

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, const image_rgba* image)
    : m_width(image->width()), m_height(image->height()), m_driver(driver) {
    m_pending_image = make_image(driver, E_PIXEL_FORMAT::A8R8G8B8, m_width, m_height);
    if (m_pending_image) copy_as_argb(*image, m_pending_image->getData(), m_pending_image->getPitch());
}

bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, ITexture* texture) : m_driver(driver) {
    set_texture(texture);
}

// Copies the file's bytes and decodes nothing yet. The size is the caller's, and decoding does not
// change it; only the internal size follows the texture.
bitmap_info_ogl::bitmap_info_ogl(IVideoDriver* driver, int width, int height, const membuf* file, bitmap_budget* budget)
    : m_pending_native(file ? new membuf(*file) : nullptr),
      m_budget(budget),
      m_width(width),
      m_height(height),
      m_driver(driver) {}

// Without a driver or with an empty size the bitmap still comes back, with its size but no
// texture. layout() does nothing for a target, as it has no pending source.
bitmap_info_ogl* bitmap_info_ogl::create_target(IVideoDriver* driver, int width, int height) {
    auto* bitmap = new bitmap_info_ogl(driver);
    bitmap->m_width = width;
    bitmap->m_height = height;
    if (!driver || width <= 0 || height <= 0) return bitmap;
    // Every target bitmap draws into the one texture of this name.
    bitmap->m_texture =
        driver->getTextureManager()->addTexture({width, height}, TARGET_TEXTURE_NAME, E_PIXEL_FORMAT::R8G8B8A8, true);
    bitmap->m_owns_texture = bitmap->m_texture != nullptr;
    if (bitmap->m_texture) bitmap->m_render_target = driver->createRenderTarget(bitmap->m_texture, 0);
    return bitmap;
}

bitmap_info_ogl::~bitmap_info_ogl() {
    release();
    m_render_target = nullptr;
}

void bitmap_info_ogl::release() {
    // The manager lets a texture go only when it holds the last reference: this one's is given up first.
    if (m_texture && m_owns_texture && m_driver) m_driver->getTextureManager()->removeTexture(m_texture);
    m_texture = nullptr;
    m_owns_texture = false;
    m_pending_image = nullptr;
    m_pending_native.reset();
}

// Replays the modes that were stored while there was no texture to set them on.
void bitmap_info_ogl::apply_filters() {
    set_min_filter(m_min_filter);
    set_mag_filter(m_mag_filter);
}

void bitmap_info_ogl::layout() {
    if (m_texture || !m_driver) return;
    if (!m_pending_image && !m_pending_native) return;
    char name[40];
    // The name takes at most 27 bytes: 16 letters and underscores, ten digits and the terminator.
    std::snprintf(name, sizeof name, "bitmap_info_ogl_%u", ++s_texture_serial);
    CTextureManager* textures = m_driver->getTextureManager();
    // Stands outside the branches so that it covers both ways of making the texture.
    CScopedDriverOption no_mipmaps(*m_driver, DriverOption::Mipmaps, false);

    if (m_pending_image) {
        // m_writable counts only if it is set before the first layout(), which lock() also calls;
        // once the texture exists its memory layout is settled.
        const bool uniform_pitch =
            m_writable && m_driver->hasFeature(DriverFeature::BindBeforeLoad | DriverFeature::UniformPitchTextures) &&
            !pixel_format::isCompressed(m_pending_image->getPixelFormat());
        m_texture =
            textures->addTexture(name, m_pending_image, false,
                                 uniform_pitch ? E_TEXTURE_LAYOUT::LinearUniformPitch : E_TEXTURE_LAYOUT::Linear);
        m_pending_image = nullptr;
    } else {
        m_texture = decode_native(name);
        // Dropped even when decoding failed, so a bad file is tried once and not again at each
        // layout().
        m_pending_native.reset();
    }
    m_owns_texture = m_texture != nullptr;
    if (m_texture) apply_filters();
}

// The reader is given the bytes of m_pending_native, which layout() releases only after this
// returns.
boost::intrusive_ptr<ITexture> bitmap_info_ogl::decode_native(const char* name) {
    const auto file = m_driver->getFileSystem()->createMemoryReadFile(m_pending_native->data(),
                                                                      m_pending_native->size(), name, false);
    if (!file) return nullptr;
    // The loaders refuse, at its header, a file that claims more pixels than the movie's bitmaps have left.
    const std::uint64_t room =
        m_budget ? m_budget->left() / bitmap_budget::BYTES_A_PIXEL : std::numeric_limits<std::uint64_t>::max();
    // Has to be in place before getTexture(), where the decoding happens.
    const CScopedDecodeLimit limit(room);
    boost::intrusive_ptr<ITexture> texture = m_driver->getTextureManager()->getTexture(file.get(), name);
    if (!texture || !m_budget) return texture;
    // Widened before multiplying, so that the product of two large sides does not wrap at 32 bits.
    const std::uint64_t pixels = std::uint64_t{texture->getWidth()} * texture->getHeight();
    // Charges the size of the finished texture: 2048 by 2048 takes 16 MiB. The budget has no way
    // to give bytes back, so the charge stays after the bitmap is released.
    if (m_budget->charge(pixels * bitmap_budget::BYTES_A_PIXEL)) return texture;
    // A texture larger than its image (padded, or with levels of its own) may still pass what is left.
    log_error("native image: its %llu pixels pass what the movie's bitmaps may hold\n",
              static_cast<unsigned long long>(pixels));
    m_driver->getTextureManager()->removeTexture(texture);
    return nullptr;
}

// Makes the texture if need be, so the pixels can be written before the first draw. Null when
// there is nothing to make one from.
std::uint8_t* bitmap_info_ogl::lock() {
    layout();
    return m_texture ? static_cast<std::uint8_t*>(m_texture->lock()) : nullptr;
}

void bitmap_info_ogl::unlock() {
    if (m_texture) m_texture->unlock();
}

void bitmap_info_ogl::set_texture(ITexture* texture) {
    // Gives up the earlier texture and any pending source, and clears m_owns_texture, so that
    // release() later leaves the borrowed texture in the manager. A null texture keeps the last
    // size.
    release();
    m_texture = texture;
    if (texture) {
        m_width = static_cast<int>(texture->getWidth());
        m_height = static_cast<int>(texture->getHeight());
    }
}

void bitmap_info_ogl::set_min_filter(filter_mode mode) {
    m_min_filter = mode;
    if (!m_texture) return;
    // A texture with a single level has nothing for a mipmap filter to choose from and keeps the
    // filter it has. The mode stays stored all the same.
    if (is_mipmap_filter(mode) && m_texture->getMipmapCount() < 2) return;
    const E_TEXTURE_FILTER_TYPE filter = map_filter(mode);
    if (filter != m_texture->getMinFilter()) m_texture->setMinFilter(filter);
}

void bitmap_info_ogl::set_mag_filter(filter_mode mode) {
    m_mag_filter = mode;
    if (!m_texture) return;
    const E_TEXTURE_FILTER_TYPE filter = map_filter(mode);
    if (filter != m_texture->getMagFilter()) m_texture->setMagFilter(filter);
}

// Follows the bitmap's stages: the texture once there is one, before that the pending image, and
// otherwise the stated size.
int bitmap_info_ogl::get_internal_width() const {
    if (m_texture) return static_cast<int>(m_texture->getWidth());
    if (m_pending_image) return m_pending_image->getDimension().width;
    return m_width;
}

int bitmap_info_ogl::get_internal_height() const {
    if (m_texture) return static_cast<int>(m_texture->getHeight());
    if (m_pending_image) return m_pending_image->getDimension().height;
    return m_height;
}

// Rounds up to a power of two, but steps down one when `n` fills less than 0.6 of it, so the
// result can be smaller than `n`: 77 gives 128, while 76 fills 0.594 of 128 and gives 64. Zero and
// negative numbers give 1.
int bitmap_info_ogl::p2(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    if (n > 0 && static_cast<float>(n) / static_cast<float>(p) < 0.6f) p >>= 1;
    return p;
}

}  // namespace qbswf
