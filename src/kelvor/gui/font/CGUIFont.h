#pragma once

#include "kelvor/gui/IGUIFont.h"

#include <boost/intrusive_ptr.hpp>
#include <map>
#include <string>
#include <vector>

namespace kelvor::io {
class IReadFile;
template <class Char, class Base>
class IVuvARUReader;
}  // namespace kelvor::io

namespace kelvor::video {
class CImage;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::gui {

class IGUIEnvironment;

/// A font whose glyphs are sprites of a bank that the environment keeps under the font's file name. It loads from an
/// image in which marker pixels frame each glyph, or from an XML list of textures and glyph rectangles.
class CGUIFont final : public IGUIFontBitmap {
public:
    struct SFontArea {
        std::int32_t underhang = 0;  ///< Pixels before the glyph.
        std::int32_t overhang = 0;   ///< Pixels after it.
        std::int32_t width = 0;
        std::int32_t spriteNo = 0;
    };

    /// Without a free bank name the font has no bank and loads nothing.
    CGUIFont(IGUIEnvironment* environment, const char* fileName);
    ~CGUIFont() override;

    /// An image font.
    bool load(const char* fileName);
    bool load(io::IReadFile* file);
    /// An XML font. Its texture names are taken inside the folder, when one is given.
    bool load(io::IVuvARUReader<wchar_t, IReferenceCounted>* reader, const std::string& textureFolder = {});
    /// Reads the glyphs framed in the image (which is changed) and makes its texture under the name.
    bool loadTexture(const boost::intrusive_ptr<video::CImage>& image, const char* name);

    void draw(const wchar_t* text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
              const core::recti* clip) override;
    using IGUIFont::draw;
    core::dimension2di getDimension(const wchar_t* text) const override;
    using IGUIFont::getDimension;
    std::int32_t getCharacterFromPos(const wchar_t* text, std::int32_t x) const override;
    void setKerningWidth(std::int32_t kerning) override { m_globalKerningWidth = kerning; }
    void setKerningHeight(std::int32_t kerning) override { m_globalKerningHeight = kerning; }
    std::int32_t getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const override;
    std::int32_t getKerningHeight() const override { return m_globalKerningHeight; }
    IGUISpriteBank* getSpriteBank() const override { return m_spriteBank.get(); }
    std::uint32_t getSpriteNoFromChar(const wchar_t* c) const override;

    const std::vector<SFontArea>& getAreas() const { return m_areas; }
    std::int32_t getMaxHeight() const { return m_maxHeight; }

private:
    template <class Pixel>
    std::int32_t readPositions(video::CImage& image, Pixel upperLeft, Pixel lowerRight, Pixel background);
    std::int32_t areaFromCharacter(wchar_t c) const;
    void setMaxHeight();
    bool readTextureElement(io::IVuvARUReader<wchar_t, IReferenceCounted>& reader, const std::string& folder);
    void readGlyphElement(io::IVuvARUReader<wchar_t, IReferenceCounted>& reader);

    std::vector<SFontArea> m_areas;
    std::map<wchar_t, std::int32_t> m_characterMap;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<IGUISpriteBank> m_spriteBank;
    IGUIEnvironment* m_environment;
    std::int32_t m_wrongCharacter = 0;
    std::int32_t m_maxHeight = 0;
    std::int32_t m_globalKerningWidth = 0;
    std::int32_t m_globalKerningHeight = 0;
};

}  // namespace kelvor::gui
