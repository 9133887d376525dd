#pragma once

#include "kelvor/gui/IGUIFont.h"

#include <boost/intrusive_ptr.hpp>
#include <string_view>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace kelvor::io {
class IReadFile;
}
namespace kelvor::video {
class ITexture;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::gui {

/// The FreeType library, shared by all faces: the first face makes it, the last one's release ends it.
class CGUITTLibrary final : public IReferenceCounted {
public:
    CGUITTLibrary();
    ~CGUITTLibrary() override;
    FT_LibraryRec_* handle() const { return m_library; }
    bool isLoaded() const { return m_loaded; }

private:
    FT_LibraryRec_* m_library = nullptr;
    bool m_loaded = false;
};

/// One TrueType face, shared by the fonts of all its sizes. A face read from a file keeps its own copy of the bytes,
/// which FreeType reads for as long as the face lives.
class CGUITTFace final : public IReferenceCounted {
public:
    CGUITTFace();
    ~CGUITTFace() override;

    bool load(const char* fileName);
    bool load(io::IReadFile* file);
    FT_FaceRec_* handle() const { return m_face; }
    FT_LibraryRec_* library() const;

    /// While any face lives.
    static CGUITTLibrary* library_;

private:
    boost::intrusive_ptr<CGUITTLibrary> m_library;
    FT_FaceRec_* m_face = nullptr;
    std::vector<unsigned char> m_bytes;
};

/// A rendered glyph and its texture, owned by its font.
class CGUITTGlyph {
public:
    /// Renders the glyph of that index into a texture named after the glyph and the font.
    void cache(std::uint32_t index, const CGUITTFace& face, video::IVideoDriver& driver, bool bold,
               std::uint32_t fontSerial);
    /// Lets go of the texture and the coverage.
    void Free(video::IVideoDriver* driver);

    bool cached = false;
    std::uint32_t size = 0;
    std::int32_t top = 0, left = 0, width = 0, rows = 0;
    std::int32_t textureWidth = 0, textureHeight = 0;
    std::int32_t offset = 0;
    boost::intrusive_ptr<video::ITexture> texture;
    std::vector<std::uint8_t> coverage;
    std::int32_t borderStrength = 0;  ///< In 1/64 pixel; 0 is no border.
    video::SColor borderColor;
};

/// A TrueType face at one pixel size, rendering glyphs on first use. Wide text and UTF-8 are drawn; line breaks
/// are not interpreted.
class CGUITTFont final : public IGUITTFont {
public:
    explicit CGUITTFont(video::IVideoDriver* driver);
    ~CGUITTFont() override;

    /// False without a face or a driver.
    bool attach(CGUITTFace* face, std::uint32_t size, std::int32_t borderStrength = 0,
                video::SColor borderColor = {0, 0, 0, 0}) override;

    void draw(const wchar_t* text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
              const core::recti* clip) override;
    void draw(const char* text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
              const core::recti* clip) override;
    void drawInTexture(const wchar_t* text, video::ITexture* texture, const core::recti& position, video::SColor color,
                       bool hcenter, bool vcenter) override;
    void drawInTexture(const char* text, video::ITexture* texture, const core::recti& position, video::SColor color,
                       bool hcenter, bool vcenter) override;
    core::dimension2di getDimension(const wchar_t* text) const override;
    core::dimension2di getDimension(const char* text) const override;
    std::int32_t getCharacterFromPos(const wchar_t* text, std::int32_t x) const override;
    std::int32_t getCharacterFromPos(const char* text, std::int32_t x) const override;
    EGUI_FONT_TYPE getType() const override { return EGFT_CUSTOM; }
    void setKerningWidth(std::int32_t) override {}
    void setKerningHeight(std::int32_t) override {}
    void setBorder(std::int32_t strength, video::SColor color) override;
    std::int32_t getKerningWidth(const wchar_t* = nullptr, const wchar_t* = nullptr) const override { return 0; }
    std::int32_t getKerningHeight() const override { return 0; }
    void setTracking(std::int32_t tracking) override { m_tracking = tracking < 0 ? 0 : tracking; }
    std::int32_t getTracking() const override { return m_tracking; }
    std::int32_t getHeight(const char* text) const override;
    std::int32_t getHeight(const wchar_t* text) const override;
    void setTransparency(bool on) override { m_transparency = on; }
    bool getTransparency() const override { return m_transparency; }
    void setAntiAlias(bool on) override { m_antiAlias = on; }
    bool getAntiAlias() const override { return m_antiAlias; }
    void clearGlyphs() override;
    void setSpaceWidth(std::int32_t width) override { m_spaceWidth = width; }
    std::int32_t getSpaceWidth() const override { return m_spaceWidth; }

    /// The face's glyph index of a character, rendered on first use; 0 when the face has none.
    std::uint32_t getGlyphByValue(std::uint32_t c) const;
    std::uint32_t getGlyphByChar(wchar_t c) const { return getGlyphByValue(static_cast<std::uint32_t>(c)); }
    std::int32_t getWidthFromCharacter(std::uint32_t c) const;
    float getVertBearingFactor() const;
    /// Draws one glyph (a glyph of this font or of its border) into a texture, over what the texture holds.
    void drawGlyphInTexture(const CGUITTGlyph& glyph, video::ITexture* texture, core::position2di position,
                            const core::recti* clip, video::SColor color);
    void drawGlyph(const CGUITTGlyph& glyph, core::position2di position, const core::recti* clip, video::SColor color);

private:
    template <class Text>
    std::int32_t characterFromPos(const Text& text, std::int32_t x) const;
    /// Into a texture when one is given, the border glyphs each through drawGlyphInTexture.
    template <class Text>
    void drawText(const Text& characters, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
                  const core::recti* clip, video::ITexture* texture);

    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    mutable std::vector<CGUITTGlyph> m_glyphs;
    mutable std::vector<CGUITTGlyph> m_borderGlyphs;
    boost::intrusive_ptr<CGUITTFace> m_face;
    bool m_antiAlias = true;
    bool m_transparency = true;
    std::int32_t m_tracking = 0;
    std::int32_t m_spaceWidth = 0;
    std::uint32_t m_size = 0;
    std::uint32_t m_serial;  ///< Keeps the glyph textures of two fonts apart.
};

}  // namespace kelvor::gui
