/*
 * Draws text through FreeType, turning a glyph into a texture the first time its character is
 * measured or drawn. Faces share one FreeType library, and a font holds two parallel glyph lists,
 * plain and border, which attach sizes and which stay unrendered until a lookup needs them.
 * Measuring and drawing visit wide or UTF-8 text through the same small adapters and take their
 * advances from getWidthFromCharacter, so the two agree on positions. The glyphs go to the 2D
 * driver, either onto the current target or into a texture that is made the render target for a
 * while.
 */
#include "kelvor/gui/font/CGUITTFont.h"

#include "kelvor/core/strings/Utf8.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/C2DDriver.h"
#include "kelvor/video/driver/DriverTypes.h"
#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/texture/CTextureManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_SYNTHESIS_H

#include <cstdio>
#include <optional>
#include <string>

namespace kelvor::gui {

namespace {

/// FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP.
constexpr FT_Int32 GlyphLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
/// Characters beyond this are taken as wide ideographs when the face lacks them.
constexpr std::uint32_t LastNarrowCharacter = 8191;

// The number goes into the glyph texture names and keeps fonts on one driver apart. The first font
// gets 1.
std::uint32_t nextSerial() {
    static std::uint32_t serial = 0;
    return ++serial;
}

// Strictly above the value: 15 gives 16, but 16 gives 32. At least one column and one row of a
// glyph's texture thus stay empty, which lets drawGlyph cut its source rectangle one short of the
// side.
std::int32_t powerOfTwoAbove(std::int32_t value) {
    std::int32_t side = 1;
    while (side <= value) side <<= 1;
    return side;
}

/// Wide text as character values.
struct WideCharacters {
    const wchar_t* text;
    template <class Visit>
    void forEach(Visit visit) const {
        for (const wchar_t* c = text ? text : L""; *c; ++c) visit(static_cast<std::uint32_t>(*c));
    }
};

struct Utf8Characters {
    const char* text;
    template <class Visit>
    void forEach(Visit visit) const {
        // Null text becomes an empty view, since a string_view must not be built from a null
        // pointer.
        core::iterateUTF8String(text ? std::string_view(text) : std::string_view(), visit);
    }
};

}  // namespace

// Not an owner: the faces hold the references, and the library clears this pointer when it is
// destroyed, so a later face starts a new one.
CGUITTLibrary* CGUITTFace::library_ = nullptr;

CGUITTLibrary::CGUITTLibrary() {
    m_loaded = FT_Init_FreeType(&m_library) == 0;
}

CGUITTLibrary::~CGUITTLibrary() {
    if (m_loaded) FT_Done_FreeType(m_library);
    if (CGUITTFace::library_ == this) CGUITTFace::library_ = nullptr;
}

CGUITTFace::CGUITTFace() {
    if (!library_) {
        auto library = adopt(new CGUITTLibrary);
        // The static pointer is still null here, so after a failed start the next face tries
        // again, while this one refuses to load.
        if (!library->isLoaded()) return;
        library_ = library.get();
        m_library = std::move(library);
    } else {
        m_library = library_;
    }
}

CGUITTFace::~CGUITTFace() {
    // Runs before the members are destroyed, so the library and the bytes the face was opened on
    // still exist.
    if (m_face) FT_Done_Face(m_face);
}

FT_LibraryRec_* CGUITTFace::library() const {
    return m_library ? m_library->handle() : nullptr;
}

bool CGUITTFace::load(const char* fileName) {
    // A second load is refused, as it would overwrite the open handle without closing it.
    if (!m_library || !fileName || m_face) return false;
    return FT_New_Face(m_library->handle(), fileName, 0, &m_face) == 0;
}

bool CGUITTFace::load(io::IReadFile* file) {
    if (!m_library || !file || m_face) return false;
    const std::int32_t size = file->getSize();
    if (size <= 0) return false;
    m_bytes.resize(static_cast<std::size_t>(size));
    if (!file->seek(0) || file->read(m_bytes.data(), size) != size) return false;
    // FreeType makes no copy and reads from this buffer while the face is open, so m_bytes must
    // stay unchanged until FT_Done_Face.
    return FT_New_Memory_Face(m_library->handle(), m_bytes.data(), size, 0, &m_face) == 0;
}

// Renders the outline to 8-bit coverage, keeps its metrics and uploads a white image with the
// coverage as alpha, so the colour can be chosen at draw time. An early return leaves the entry
// uncached, and the next lookup tries again.
void CGUITTGlyph::cache(std::uint32_t index, const CGUITTFace& face, video::IVideoDriver& driver, bool bold,
                        std::uint32_t fontSerial) {
    FT_Face handle = face.handle();
    if (!handle) return;
    // The size belongs to the shared handle, and another font on the same face may have set a
    // different one.
    FT_Set_Pixel_Sizes(handle, 0, size);
    if (FT_Load_Glyph(handle, index, GlyphLoadFlags) != 0) return;
    FT_GlyphSlot slot = handle->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    if (bold) {
        // Emboldening replaces the bitmap's buffer, so the slot has to own it first. The strength
        // counts in 1/64 pixel: 64 adds one pixel of width and one of height.
        FT_GlyphSlot_Own_Bitmap(slot);
        FT_Bitmap_Embolden(face.library(), &slot->bitmap, borderStrength, borderStrength);
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    top = slot->bitmap_top;
    left = slot->bitmap_left;
    width = static_cast<std::int32_t>(bitmap.width);
    rows = static_cast<std::int32_t>(bitmap.rows);
    // A copy is needed because the next glyph load overwrites the slot. Its rows are packed to the
    // width, while FreeType's lie pitch bytes apart.
    coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), 0);
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            coverage[static_cast<std::size_t>(y * width + x)] = bitmap.buffer[y * bitmap.pitch + x];

    // A blank glyph such as a space still gets a 1x1 texture, so it counts as cached and is not
    // rendered again at each lookup.
    const std::int32_t side = width == 0 && rows == 0 ? 1 : powerOfTwoAbove(std::max(width, rows));
    textureWidth = textureHeight = side;
    offset = static_cast<std::int32_t>(size) - rows;
    auto image = makeRef<video::CImage>(video::E_PIXEL_FORMAT::A8R8G8B8, core::dimension2di{side, side});
    image->fill({0, 0, 0, 0});
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (const std::uint8_t g = coverage[static_cast<std::size_t>(y * width + x)])
                image->setPixel(x, y, {255, 255, 255, g});

    char name[64];
    // The size is not part of the name, so the old textures must be removed before a font takes
    // another size, as attach does.
    std::snprintf(name, sizeof name, "TTFontGlyph%u_%u%s", index, fontSerial, bold ? "b" : "");
    const video::CScopedDriverOption noMipmaps(driver, video::DriverOption::Mipmaps, false);
    texture = driver.getTextureManager()->addTexture(name, image);
    cached = texture != nullptr;
}

void CGUITTGlyph::Free(video::IVideoDriver* driver) {
    coverage.clear();
    cached = false;
    // The manager is told while the pointer is still held. Without a driver just the reference is
    // dropped.
    if (texture && driver) driver->getTextureManager()->removeTexture(texture);
    texture.reset();
}

CGUITTFont::CGUITTFont(video::IVideoDriver* driver) : m_driver(driver), m_serial(nextSerial()) {}

CGUITTFont::~CGUITTFont() {
    clearGlyphs();
}

void CGUITTFont::clearGlyphs() {
    for (CGUITTGlyph& glyph : m_glyphs) glyph.Free(m_driver.get());
    for (CGUITTGlyph& glyph : m_borderGlyphs) glyph.Free(m_driver.get());
    m_glyphs.clear();
    m_borderGlyphs.clear();
}

// Binds a face and restarts both lists at the given size, rendering nothing yet. A false return
// leaves the current face and glyphs untouched. The border strength is taken in 1/64 pixel as
// given, while setBorder scales its value by the font size.
bool CGUITTFont::attach(CGUITTFace* face, std::uint32_t size, std::int32_t borderStrength, video::SColor borderColor) {
    if (!face || !face->handle() || !m_driver) return false;
    m_face = face;
    clearGlyphs();
    m_size = size;
    const auto count = static_cast<std::size_t>(face->handle()->num_glyphs);
    m_glyphs.resize(count);
    m_borderGlyphs.resize(count);
    for (CGUITTGlyph& glyph : m_glyphs) glyph.size = size;
    for (CGUITTGlyph& glyph : m_borderGlyphs) {
        glyph.size = size;
        glyph.borderStrength = borderStrength;
        glyph.borderColor = borderColor;
    }
    return true;
}

// Needs an earlier attach, and a later attach replaces these values. A strength of 2 at size 32
// gives 64, which is one pixel.
void CGUITTFont::setBorder(std::int32_t strength, video::SColor color) {
    if (!m_face) return;
    for (CGUITTGlyph& glyph : m_borderGlyphs) {
        glyph.borderStrength = strength * static_cast<std::int32_t>(m_size);
        glyph.borderColor = color;
    }
}

// Maps a character to its FreeType index and renders the entry on first use, along with its border
// if that has a strength. 0 means no glyph, as in FreeType, so index 1 is stored at position 0 and
// callers subtract one. A nonzero result does not promise a texture; drawGlyph checks for that.
std::uint32_t CGUITTFont::getGlyphByValue(std::uint32_t c) const {
    if (!m_face || !m_face->handle() || !m_driver) return 0;
    const FT_UInt index = FT_Get_Char_Index(m_face->handle(), c);
    if (index == 0 || index > m_glyphs.size()) return 0;
    CGUITTGlyph& glyph = m_glyphs[index - 1];
    if (!glyph.cached) glyph.cache(index, *m_face, *m_driver, false, m_serial);
    CGUITTGlyph& border = m_borderGlyphs[index - 1];
    if (border.borderStrength != 0 && !border.cached) border.cache(index, *m_face, *m_driver, true, m_serial);
    return index;
}

// The advance is the right edge of the bitmap plus the tracking, not FreeType's own advance.
// Missing glyphs and those without visible extent fall through to fixed widths: at size 24, with
// no tracking or space width set, a space gives 12 and a missing character 9000 gives 24. Control
// characters give 0, without tracking.
std::int32_t CGUITTFont::getWidthFromCharacter(std::uint32_t c) const {
    if (const std::uint32_t index = getGlyphByValue(c)) {
        const CGUITTGlyph& glyph = m_glyphs[index - 1];
        if (glyph.left + glyph.width > 0) return glyph.left + glyph.width + m_tracking;
    }
    const auto size = static_cast<std::int32_t>(m_size);
    if (c > LastNarrowCharacter) return size + m_tracking;
    if (c < 32) return 0;
    return (m_spaceWidth > 0 ? m_spaceWidth : size / 2) + m_tracking;
}

core::dimension2di CGUITTFont::getDimension(const wchar_t* text) const {
    std::int32_t width = 0;
    WideCharacters{text}.forEach([&](std::uint32_t c) { width += getWidthFromCharacter(c); });
    // The height is the font size whatever the text holds, even when it is empty; getHeight
    // measures the actual bitmaps.
    return {width, static_cast<std::int32_t>(m_size)};
}

core::dimension2di CGUITTFont::getDimension(const char* text) const {
    std::int32_t width = 0;
    Utf8Characters{text}.forEach([&](std::uint32_t c) { width += getWidthFromCharacter(c); });
    return {width, static_cast<std::int32_t>(m_size)};
}

// Finds the first character whose right edge reaches x, or -1 when the text ends before it. With
// three advances of 10, x = 15 and x = 20 both give 1, and x = 31 gives -1. The visit cannot be
// stopped, so the check on found skips the rest.
template <class Text>
std::int32_t CGUITTFont::characterFromPos(const Text& text, std::int32_t x) const {
    std::int32_t sum = 0;
    std::int32_t i = 0;
    std::int32_t found = -1;
    text.forEach([&](std::uint32_t c) {
        if (found >= 0) return;
        sum += getWidthFromCharacter(c);
        if (sum >= x) found = i;
        ++i;
    });
    return found;
}

std::int32_t CGUITTFont::getCharacterFromPos(const wchar_t* text, std::int32_t x) const {
    return characterFromPos(WideCharacters{text}, x);
}

std::int32_t CGUITTFont::getCharacterFromPos(const char* text, std::int32_t x) const {
    return characterFromPos(Utf8Characters{text}, x);
}

namespace {

template <class Text>
std::int32_t heightOf(const CGUITTFont& font, const std::vector<CGUITTGlyph>& glyphs, std::uint32_t size,
                      const Text& text) {
    std::int32_t height = 0;
    text.forEach([&](std::uint32_t c) {
        // The lookup has to come before rows is read, because it renders the glyph and fills that
        // value in.
        const std::uint32_t index = font.getGlyphByValue(c);
        std::int32_t h = 0;
        if (index)
            h = glyphs[index - 1].rows;
        else if (c >= 32)
            h = static_cast<std::int32_t>(size);
        height = std::max(height, h);
    });
    return height;
}

}  // namespace

std::int32_t CGUITTFont::getHeight(const char* text) const {
    return heightOf(*this, m_glyphs, m_size, Utf8Characters{text});
}

std::int32_t CGUITTFont::getHeight(const wchar_t* text) const {
    return heightOf(*this, m_glyphs, m_size, WideCharacters{text});
}

// The position is the pen at the top of the line. The baseline lies size pixels below it, and top
// is the bitmap's rise above the baseline: size 24 and top 18 put the image 6 pixels down.
void CGUITTFont::drawGlyph(const CGUITTGlyph& glyph, core::position2di position, const core::recti* clip,
                           video::SColor color) {
    if (!glyph.texture) return;
    if (!m_transparency) color.a = 255;
    const core::position2di at{position.x + glyph.left, position.y + static_cast<std::int32_t>(glyph.size) - glyph.top};
    const core::recti source{0, 0, glyph.textureWidth - 1, glyph.textureHeight - 1};
    video::C2DDriver::draw2DImage(m_driver.get(), glyph.texture, at, source, clip, color, true);
}

namespace {

/// Draws into a texture: a render target over it for the scope, inside a 2D scene. What the texture holds stays
/// under the text: the driver keeps a render target's contents, so nothing is cleared and redrawn. Scopes are not
/// nested: the inner one's end would close the outer one's 2D scene.
class CTextureTarget {
public:
    CTextureTarget(video::IVideoDriver& driver, video::ITexture* texture) : m_driver(driver) {
        boost::intrusive_ptr<video::ITexture> held(texture);
        m_pushed = m_driver.pushRenderTarget(m_driver.createRenderTarget(held, 0));
        if (!m_pushed) return;
        m_driver.beginScene2D();
    }
    ~CTextureTarget() {
        if (!m_pushed) return;
        // The scene ends while its target is still the current one, in reverse of the
        // constructor's order.
        m_driver.endScene2D();
        m_driver.popRenderTarget();
    }
    bool ok() const { return m_pushed; }

private:
    video::IVideoDriver& m_driver;
    bool m_pushed = false;
};

}  // namespace

// Works in two passes, borders first, so that a border cannot cover the letter before it. Both
// passes advance by the plain glyph's width and so stay aligned. A text 40 wide centred in a
// position 100 wide starts 30 to the right; one wider than the position starts left of it.
template <class Text>
void CGUITTFont::drawText(const Text& characters, const core::recti& position, video::SColor color, bool hcenter,
                          bool vcenter, const core::recti* clip, video::ITexture* texture) {
    if (!m_driver) return;
    std::int32_t textWidth = 0;
    characters.forEach([&](std::uint32_t c) { textWidth += getWidthFromCharacter(c); });
    core::position2di start = position.upperLeft();
    if (hcenter) start.x += (position.getWidth() - textWidth) / 2;
    if (vcenter) start.y += (position.getHeight() - static_cast<std::int32_t>(m_size)) / 2;

    // The first entry speaks for the whole list, as attach and setBorder give every entry the same
    // strength.
    if (!m_borderGlyphs.empty() && m_borderGlyphs[0].borderStrength != 0) {
        core::position2di pen = start;
        characters.forEach([&](std::uint32_t c) {
            if (const std::uint32_t index = getGlyphByValue(c)) {
                const CGUITTGlyph& glyph = m_glyphs[index - 1];
                const CGUITTGlyph& border = m_borderGlyphs[index - 1];
                // The emboldened bitmap is larger, and half the growth centres it behind the
                // glyph: 14 against 10 wide moves it 2 to the left.
                const core::position2di at{pen.x - ((border.width - glyph.width) >> 1),
                                           pen.y - ((border.rows - glyph.rows) >> 1)};
                if (texture)
                    drawGlyphInTexture(border, texture, at, clip, border.borderColor);
                else
                    drawGlyph(border, at, clip, border.borderColor);
            }
            pen.x += getWidthFromCharacter(c);
        });
    }
    // Into a texture the borders came one by one, each in a scope of its own; the glyphs share one.
    std::optional<CTextureTarget> target;
    if (texture && !target.emplace(*m_driver, texture).ok()) return;
    core::position2di pen = start;
    characters.forEach([&](std::uint32_t c) {
        if (const std::uint32_t index = getGlyphByValue(c)) drawGlyph(m_glyphs[index - 1], pen, clip, color);
        pen.x += getWidthFromCharacter(c);
    });
}

void CGUITTFont::draw(const wchar_t* text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
                      const core::recti* clip) {
    drawText(WideCharacters{text}, position, color, hcenter, vcenter, clip, nullptr);
}

void CGUITTFont::draw(const char* text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
                      const core::recti* clip) {
    drawText(Utf8Characters{text}, position, color, hcenter, vcenter, clip, nullptr);
}

void CGUITTFont::drawInTexture(const wchar_t* text, video::ITexture* texture, const core::recti& position,
                               video::SColor color, bool hcenter, bool vcenter) {
    // A null texture has to stop here, since drawText takes null to mean the current target.
    if (!m_driver || !texture) return;
    drawText(WideCharacters{text}, position, color, hcenter, vcenter, nullptr, texture);
}

void CGUITTFont::drawInTexture(const char* text, video::ITexture* texture, const core::recti& position,
                               video::SColor color, bool hcenter, bool vcenter) {
    if (!m_driver || !texture) return;
    drawText(Utf8Characters{text}, position, color, hcenter, vcenter, nullptr, texture);
}

// Opens a target scope for this one glyph, so it must not be called while another CTextureTarget
// is alive.
void CGUITTFont::drawGlyphInTexture(const CGUITTGlyph& glyph, video::ITexture* texture, core::position2di position,
                                    const core::recti* clip, video::SColor color) {
    if (!m_driver || !texture) return;
    const CTextureTarget target(*m_driver, texture);
    if (target.ok()) drawGlyph(glyph, position, clip, color);
}

float CGUITTFont::getVertBearingFactor() const {
    if (!m_face || !m_face->handle()) return 0;
    FT_Face face = m_face->handle();
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 'a'), GlyphLoadFlags) != 0) return 0;
    if (FT_HAS_VERTICAL(face)) return 0.7f;
    const auto by = static_cast<float>(face->glyph->metrics.vertBearingY);
    const auto bx = static_cast<float>(face->glyph->metrics.vertBearingX);
    // Equal bearings would make the divisor zero, so they are answered separately.
    return by == bx ? 1.0f : 1.0f - 0.5f * by / (by - bx);
}

}  // namespace kelvor::gui
