#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/core/math/rect.h"

#include <cstdint>

namespace kelvor::video {
class ITexture;
}

namespace kelvor::gui {

class IGUISpriteBank;
class CGUITTFace;

enum EGUI_FONT_TYPE : std::int32_t {
    EGFT_BITMAP = 0,
    EGFT_VECTOR = 1,
    EGFT_OS = 2,
    EGFT_CUSTOM = 3,
};

/// Draws and measures wide text. Only wide text is drawn; the 8-bit operations do nothing.
class IGUIFont : public virtual IReferenceCounted {
public:
    virtual void draw(const wchar_t* text, const core::recti& position, video::SColor color, bool hcenter = false,
                      bool vcenter = false, const core::recti* clip = nullptr) = 0;
    virtual void draw(const char* /*text*/, const core::recti& /*position*/, video::SColor /*color*/,
                      bool /*hcenter*/ = false, bool /*vcenter*/ = false, const core::recti* /*clip*/ = nullptr) {}
    virtual void drawInTexture(const wchar_t*, video::ITexture*, const core::recti&, video::SColor, bool, bool) {}
    virtual void drawInTexture(const char*, video::ITexture*, const core::recti&, video::SColor, bool, bool) {}
    virtual core::dimension2di getDimension(const wchar_t* text) const = 0;
    virtual core::dimension2di getDimension(const char*) const { return {0, 0}; }
    /// The index of the character under a pixel offset from the start of the text; -1 past its end.
    virtual std::int32_t getCharacterFromPos(const wchar_t* text, std::int32_t x) const = 0;
    virtual EGUI_FONT_TYPE getType() const { return EGFT_CUSTOM; }
    virtual void setKerningWidth(std::int32_t kerning) = 0;
    virtual void setKerningHeight(std::int32_t kerning) = 0;
    virtual void setBorder(std::int32_t /*width*/, video::SColor /*color*/) {}
    /// The room between two letters; either may be null.
    virtual std::int32_t getKerningWidth(const wchar_t* thisLetter = nullptr,
                                         const wchar_t* previousLetter = nullptr) const = 0;
    virtual std::int32_t getKerningHeight() const = 0;
    virtual void setTracking(std::int32_t) {}
    virtual std::int32_t getTracking() const { return 0; }
};

/// A font whose glyphs are sprites of a sprite bank.
class IGUIFontBitmap : public IGUIFont {
public:
    EGUI_FONT_TYPE getType() const override { return EGFT_BITMAP; }
    virtual IGUISpriteBank* getSpriteBank() const = 0;
    /// The sprite of the first character.
    virtual std::uint32_t getSpriteNoFromChar(const wchar_t* c) const = 0;
};

/// A font of TrueType glyphs rendered at one pixel size, which also draws UTF-8 text.
class IGUITTFont : public IGUIFont {
public:
    /// The tallest character: a glyph's rows, 0 for a control character without a glyph, else the font size.
    virtual std::int32_t getHeight(const char* text) const = 0;
    virtual std::int32_t getHeight(const wchar_t* text) const = 0;
    /// Off, glyphs are drawn opaque whatever the colour's alpha.
    virtual void setTransparency(bool on) = 0;
    virtual bool getTransparency() const = 0;
    /// Kept and reported; drawing does not depend on it.
    virtual void setAntiAlias(bool on) = 0;
    virtual bool getAntiAlias() const = 0;
    /// Frees every rendered glyph and its textures.
    virtual void clearGlyphs() = 0;
    /// Above 0, the advance of a character the face has no glyph for.
    virtual void setSpaceWidth(std::int32_t width) = 0;
    virtual std::int32_t getSpaceWidth() const = 0;
    /// False without a face or a driver.
    virtual bool attach(CGUITTFace* face, std::uint32_t size, std::int32_t borderStrength = 0,
                        video::SColor borderColor = {0, 0, 0, 0}) = 0;
    virtual std::int32_t getCharacterFromPos(const char* text, std::int32_t x) const = 0;
    using IGUIFont::getCharacterFromPos;
};

}  // namespace kelvor::gui
