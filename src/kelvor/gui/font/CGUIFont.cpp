/*
 * Turns a picture or an XML description into glyphs, then measures and draws text with them. A
 * picture is scanned for marker pixels that frame the glyphs; an XML font lists textures and
 * rectangles. Both ways fill the sprite bank's positions and sprites along with m_areas and
 * m_characterMap, which refer to one another by index and so have to grow in step. Text methods go
 * from character to area to sprite, with m_wrongCharacter standing in for unmapped characters. A
 * font must be loaded before it can draw anything useful.
 */
#include "kelvor/gui/font/CGUIFont.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IVuvARUReader.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/DriverTypes.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/texture/CTextureManager.h"

#include <cstring>
#include <cwchar>

namespace kelvor::gui {

namespace {

using video::E_PIXEL_FORMAT;

/// The first glyph of an image font is the space.
constexpr std::int32_t FirstImageCharacter = 32;
/// The top row's first pixels: upper-left marker, lower-right marker, background.
constexpr std::int32_t MarkerPixels = 3;
/// A font file naming a texture slot beyond this is taken as broken rather than grown into.
constexpr std::int32_t MaxFontTextures = 256;

bool isLineEnd(wchar_t c) {
    return c == L'\r' || c == L'\n';
}

// Glyphs are small and close together in one texture, so a filter that blends neighbouring texels
// would blur them and mix in their surroundings.
void setNearest(video::ITexture& texture) {
    texture.setMinFilter(video::E_TEXTURE_FILTER_TYPE::Nearest);
    texture.setMagFilter(video::E_TEXTURE_FILTER_TYPE::Nearest);
}

// "x1, y1, x2, y2": unsigned numbers after any spaces and commas; a missing one is 0.
core::recti parseGlyphRect(const wchar_t* text) {
    // The text "3, 5, 10, 17" gives exactly these four values. A null text gives four zeros. Other
    // characters are not skipped, so "-4, 2, 9, 9" stops at the minus sign and also gives four
    // zeros.
    std::int32_t values[4] = {0, 0, 0, 0};
    const wchar_t* p = text ? text : L"";
    for (std::int32_t& value : values) {
        while (*p == L' ' || *p == L',') ++p;
        std::uint32_t number = 0;
        while (*p >= L'0' && *p <= L'9') {
            number = number * 10 + static_cast<std::uint32_t>(*p - L'0');
            // The clamp sits inside the loop so that the next step cannot overflow: 16777215 * 10
            // + 9 is 167772159, which fits. The values also fit a signed integer, and so do their
            // differences.
            if (number > 0xFFFFFF) number = 0xFFFFFF;  // no texture is that large; keep the sums in range
            ++p;
        }
        value = static_cast<std::int32_t>(number);
    }
    return {values[0], values[1], values[2], values[3]};
}

}  // namespace

// Without an environment the driver and the bank are both null, and the load methods then return
// false.
CGUIFont::CGUIFont(IGUIEnvironment* environment, const char* fileName)
    : m_driver(environment ? environment->getVideoDriver() : nullptr),
      m_spriteBank(environment ? environment->addEmptySpriteBank(fileName) : nullptr),
      m_environment(environment) {}

CGUIFont::~CGUIFont() = default;

bool CGUIFont::load(const char* fileName) {
    if (!m_driver) return false;
    return loadTexture(m_driver->getTextureManager()->createImageFromFile(fileName), fileName);
}

bool CGUIFont::load(io::IReadFile* file) {
    if (!m_driver || !file) return false;
    return loadTexture(m_driver->getTextureManager()->createImageFromFile(file), file->getFileName());
}

bool CGUIFont::loadTexture(const boost::intrusive_ptr<video::CImage>& original, const char* name) {
    if (!original || !m_spriteBank) return false;

    // The first three pixels of the top row give the markers' colours: a narrower image has no glyphs to frame.
    if (original->getWidth() < MarkerPixels) {
        os::Printer::log("Font image is narrower than its three marker pixels", name ? name : "", ELL_ERROR);
        return false;
    }
    // For formats that need no conversion this is the caller's own image, not a copy, so erasing
    // the markers changes the image that was passed in.
    boost::intrusive_ptr<video::CImage> image = original;
    std::int32_t closed = 0;
    // The scan compares whole pixels, so the formats are reduced to one 16-bit layout and to
    // 32-bit ones, each with room for alpha. The three marker colours are passed by value because
    // the scan overwrites the pixels they come from.
    switch (original->getPixelFormat()) {
    case E_PIXEL_FORMAT::R5G6B5:
    case E_PIXEL_FORMAT::A1R5G5B5: image = makeRef<video::CImage>(E_PIXEL_FORMAT::R5G5B5A1, *original); [[fallthrough]];
    case E_PIXEL_FORMAT::R5G5B5A1: {
        const auto* row = reinterpret_cast<const std::uint16_t*>(image->getData());
        if (row) {
            // The alpha bit is the lowest one: the marker counts as opaque whatever the file said.
            closed = readPositions<std::uint16_t>(*image, static_cast<std::uint16_t>(row[0] | 1), row[1], row[2]);
        } else {
            closed = readPositions<std::uint16_t>(*image, 0, 0, 0);
        }
        break;
    }
    case E_PIXEL_FORMAT::R8G8B8: image = makeRef<video::CImage>(E_PIXEL_FORMAT::A8R8G8B8, *original); [[fallthrough]];
    case E_PIXEL_FORMAT::A8R8G8B8:
    case E_PIXEL_FORMAT::B8G8R8A8:
    case E_PIXEL_FORMAT::R8G8B8A8: {
        // With no pixel data the scan is still called, with zeros as colours: it logs the failure
        // and returns 0, which leads to a false result below.
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->getData());
        closed = row ? readPositions<std::uint32_t>(*image, row[0], row[1], row[2])
                     : readPositions<std::uint32_t>(*image, 0, 0, 0);
        break;
    }
    default: os::Printer::log("CGUIFont::loadTexture : unsupported image type", ELL_ERROR); return false;
    }

    bool loaded = false;
    // The texture is made only after the scan has cleared markers and background in the image;
    // made earlier, it would show them.
    if (!m_spriteBank->getSprites().empty() && closed > 0) {
        boost::intrusive_ptr<video::ITexture> texture;
        {
            const video::CScopedDriverOption noMipmaps(*m_driver, video::DriverOption::Mipmaps, false);
            texture = m_driver->getTextureManager()->addTexture(name, image);
        }
        if (texture) {
            setNearest(*texture);
            // The frames from the scan all name texture 0, so this has to become the first texture
            // of the bank.
            m_spriteBank->addTexture(texture);
            loaded = true;
        }
    }
    setMaxHeight();
    return loaded;
}

template <class Pixel>
std::int32_t CGUIFont::readPositions(video::CImage& image, Pixel upperLeft, Pixel lowerRight, Pixel background) {
    auto* data = image.getData();
    if (!data) {
        os::Printer::log("Could not lock texture while preparing texture for a font.", ELL_ERROR);
        return 0;
    }
    const std::int32_t width = image.getWidth();
    const std::int32_t height = image.getHeight();
    const std::uint32_t pitch = image.getPitch();
    const auto pixelAt = [&](std::int32_t x, std::int32_t y) {
        return reinterpret_cast<Pixel*>(data + static_cast<std::size_t>(y) * pitch) + x;
    };
    // This pixel only shows the colour of the lower-right marker. Left as it is, it would close
    // the glyph opened at (0, 0) with a width of 1 and shift every later glyph by one. The pixel
    // at (0, 0) stays, as it is also the first glyph's real corner.
    if (width > 1) *pixelAt(1, 0) = background;

    std::vector<core::recti>& positions = m_spriteBank->getPositions();
    std::vector<SGUISprite>& sprites = m_spriteBank->getSprites();
    // Counts finished glyphs and serves as the index into positions, sprites and areas alike,
    // which is right only if these are empty at the start. The n-th lower corner closes the n-th
    // upper corner in reading order: with upper corners at (0, 0) and (8, 0) and lower ones at (6,
    // 9) and (14, 9), the first glyph is 6 wide and 9 high.
    std::int32_t closed = 0;
    bool stop = false;
    for (std::int32_t y = 0; y < height && !stop; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            Pixel& pixel = *pixelAt(x, y);
            if (pixel == upperLeft) {
                pixel = 0;
                positions.push_back({x, y, x, y});
            } else if (pixel == lowerRight) {
                if (static_cast<std::size_t>(closed) >= positions.size()) {
                    // More lower than upper corners: what follows cannot be matched.
                    closed = 0;
                    stop = true;
                    break;
                }
                pixel = 0;
                core::recti& glyph = positions[static_cast<std::size_t>(closed)];
                glyph.x1 = x;
                glyph.y1 = y;
                sprites.push_back({{SGUISpriteFrame{0, static_cast<std::uint32_t>(closed)}}, 0});
                m_areas.push_back({0, 0, glyph.x1 - glyph.x0, closed});
                // Characters follow the order of the glyphs: number 0 is the space, and number 33
                // is 65, the letter A.
                m_characterMap[static_cast<wchar_t>(closed + FirstImageCharacter)] = closed;
                ++closed;
            } else if (pixel == background) {
                pixel = 0;
            }
        }
    }
    m_wrongCharacter = areaFromCharacter(L' ');

    if (closed == 0 || sprites.empty()) {
        os::Printer::log(
            "Either no upper or lower corner pixels in the font file. If this font was made using the "
            "newly font tool, please load the XML file instead. If not, the font may be corrupted.",
            ELL_ERROR);
    } else if (static_cast<std::size_t>(closed) < positions.size()) {
        os::Printer::log(
            "The amount of upper corner pixels and the lower corner pixels is not equal, font file may "
            "be corrupted.",
            ELL_ERROR);
    }
    return closed;
}

// A texture that cannot be loaded ends the load at once, before the fallback character and the
// line height are set. Elements with other names are passed over.
bool CGUIFont::load(io::IVuvARUReader<wchar_t, IReferenceCounted>* reader, const std::string& textureFolder) {
    if (!m_spriteBank || !reader) return false;
    while (reader->read()) {
        if (reader->getNodeType() != io::XML_NODE_ELEMENT) continue;
        const wchar_t* element = reader->getNodeName();
        if (std::wcscmp(element, L"Texture") == 0) {
            if (!readTextureElement(*reader, textureFolder)) return false;
        } else if (std::wcscmp(element, L"c") == 0) {
            readGlyphElement(*reader);
        }
    }
    m_wrongCharacter = areaFromCharacter(L' ');
    setMaxHeight();
    return true;
}

bool CGUIFont::readTextureElement(io::IVuvARUReader<wchar_t, IReferenceCounted>& reader, const std::string& folder) {
    const std::string fileName = [&] {
        std::string narrow = folder.empty() || folder == "." ? "" : folder + "/";
        for (const wchar_t* c = reader.getAttributeValueSafe(L"filename"); *c; ++c) narrow += static_cast<char>(*c);
        return narrow;
    }();
    const std::int32_t slot = reader.getAttributeValueAsInt(L"index");
    // Only the exact text "false" turns alpha off, and with it turns colour keying on below.
    const bool hasAlpha = std::wcscmp(reader.getAttributeValueSafe(L"hasAlpha"), L"false") != 0;
    if (slot < 0 || slot >= MaxFontTextures) {
        os::Printer::log("Unable to load all textures in the font, aborting", ELL_ERROR);
        return false;
    }
    // Textures may be listed in any order, so the gap is filled with empty entries first. With one
    // texture present and slot 3 asked for, three entries are added, making four.
    const auto index = static_cast<std::uint32_t>(slot);
    while (m_spriteBank->getTextureCount() <= index) m_spriteBank->addTexture(nullptr);

    if (m_driver) {
        boost::intrusive_ptr<video::ITexture> texture;
        {
            const video::CScopedDriverOption noMipmaps(*m_driver, video::DriverOption::Mipmaps, false);
            texture = m_driver->getTextureManager()->getTexture(fileName.c_str());
        }
        if (texture) {
            setNearest(*texture);
            if (!hasAlpha) m_driver->getTextureManager()->makeColorKeyTexture(texture, core::position2di{0, 0});
            m_spriteBank->setTexture(index, texture);
        }
    }
    // Checks the slot and not the load above, so an entry that was already there is accepted,
    // while a font without a driver fails here unless the slot is filled.
    if (!m_spriteBank->getTexture(index)) {
        os::Printer::log("Unable to load all textures in the font, aborting", ELL_ERROR);
        return false;
    }
    return true;
}

void CGUIFont::readGlyphElement(io::IVuvARUReader<wchar_t, IReferenceCounted>& reader) {
    const wchar_t character = reader.getAttributeValueSafe(L"c")[0];
    const core::recti rectangle = parseGlyphRect(reader.getAttributeValue(L"r"));
    std::vector<core::recti>& positions = m_spriteBank->getPositions();
    std::vector<SGUISprite>& sprites = m_spriteBank->getSprites();
    // The sprite's number is the list's size before the new sprite is appended. The area and
    // position numbers below are taken the same way, so each must be read ahead of its push_back.
    const SFontArea area{reader.getAttributeValueAsInt(L"u"), reader.getAttributeValueAsInt(L"o"),
                         rectangle.x1 - rectangle.x0, static_cast<std::int32_t>(sprites.size())};
    // A texture slot out of range stays in the sprite, which then draws nothing.
    const auto textureSlot = static_cast<std::uint32_t>(reader.getAttributeValueAsInt(L"i"));
    // For a character listed twice emplace keeps the first mapping. The sprite, position and area
    // are still appended, which keeps the numbering in step.
    m_characterMap.emplace(character, static_cast<std::int32_t>(m_areas.size()));
    sprites.push_back({{SGUISpriteFrame{textureSlot, static_cast<std::uint32_t>(positions.size())}}, 0});
    positions.push_back(rectangle);
    m_areas.push_back(area);
}

void CGUIFont::setMaxHeight() {
    // Starts from 0 so that a new load does not keep an old height. All rectangles in the bank
    // count, and the tallest one sets the line height for getDimension.
    m_maxHeight = 0;
    if (!m_spriteBank) return;
    for (const core::recti& r : m_spriteBank->getPositions()) m_maxHeight = std::max(m_maxHeight, r.getHeight());
}

std::int32_t CGUIFont::areaFromCharacter(wchar_t c) const {
    const auto found = m_characterMap.find(c);
    // The fallback need not be a valid area either, for instance when the font has no space, so
    // callers check the index against m_areas before using it.
    return found != m_characterMap.end() ? found->second : m_wrongCharacter;
}

std::uint32_t CGUIFont::getSpriteNoFromChar(const wchar_t* c) const {
    // A null pointer is treated as a space. The 0 returned when no area fits is also a valid
    // sprite number, so it does not tell a caller that the lookup failed.
    const std::int32_t area = areaFromCharacter(c ? *c : L' ');
    if (area < 0 || static_cast<std::size_t>(area) >= m_areas.size()) return 0;
    return static_cast<std::uint32_t>(m_areas[static_cast<std::size_t>(area)].spriteNo);
}

core::dimension2di CGUIFont::getDimension(const wchar_t* text) const {
    // Null and empty texts are still one line high, with a width of 0.
    core::dimension2di size{0, m_maxHeight};
    if (!text) return size;
    std::int32_t lineWidth = 0;
    std::int32_t lineEnds = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (isLineEnd(*p)) {
            // Carriage return and line feed together end one line.
            if (*p == L'\r' && p[1] == L'\n') ++p;
            // Counts breaks, not lines, hence the added 1 at the end: with a line height of 10,
            // "a\n" is 20 high.
            ++lineEnds;
            size.width = std::max(size.width, lineWidth);
            lineWidth = 0;
            continue;
        }
        const std::int32_t index = areaFromCharacter(*p);
        if (index < 0 || static_cast<std::size_t>(index) >= m_areas.size()) continue;
        const SFontArea& area = m_areas[static_cast<std::size_t>(index)];
        // Kerning is added after the last character as well: two glyphs of width 5 and 6 without
        // hangs and with a kerning of 1 make 13.
        lineWidth += area.underhang + area.overhang + area.width + m_globalKerningWidth;
    }
    size.width = std::max(size.width, lineWidth);
    size.height = (lineEnds + 1) * m_maxHeight;
    return size;
}

void CGUIFont::draw(const wchar_t* text, const core::recti& position, video::SColor color, bool hcenter, bool vcenter,
                    const core::recti* clip) {
    if (!m_driver || !m_spriteBank || !text) return;
    // The pen only moves sideways from here on. Line breaks are looked up like other characters,
    // so a caller that wants several lines has to draw each with its own rectangle.
    core::position2di pen = position.upperLeft();
    if (hcenter || vcenter) {
        const core::dimension2di size = getDimension(text);
        // Halves round down, also for texts larger than their box.
        const auto half = [](std::int32_t value) { return value >= 0 ? value / 2 : (value - 1) / 2; };
        // A text 40 wide in a box of 100 starts 30 to the right. One of 107 gives -7, which is
        // halved to -4, so it sticks out on both sides.
        if (hcenter) pen.x += half(position.getWidth() - size.width);
        if (vcenter) pen.y += half(position.getHeight() - size.height);
    }
    for (const wchar_t* p = text; *p; ++p) {
        const std::int32_t index = areaFromCharacter(*p);
        if (index < 0 || static_cast<std::size_t>(index) >= m_areas.size()) continue;
        const SFontArea& area = m_areas[static_cast<std::size_t>(index)];
        pen.x += area.underhang;
        // The sprites made by this class have a single frame, so both times are 0 and nothing
        // loops.
        m_spriteBank->draw2DSprite(static_cast<std::uint32_t>(area.spriteNo), pen, clip, color, 0, 0, false, false);
        pen.x += area.width + area.overhang + m_globalKerningWidth;
    }
}

std::int32_t CGUIFont::getCharacterFromPos(const wchar_t* text, std::int32_t x) const {
    if (!text) return -1;
    std::int32_t sum = 0;
    for (std::int32_t i = 0; text[i]; ++i) {
        const std::int32_t index = areaFromCharacter(text[i]);
        if (index >= 0 && static_cast<std::size_t>(index) < m_areas.size()) {
            const SFontArea& area = m_areas[static_cast<std::size_t>(index)];
            sum += area.underhang + area.overhang + area.width;
        }
        // Returns the first character whose right edge reaches x, measured from the start of the
        // text. With widths 5 and 6, x = 5 gives 0, x = 6 gives 1, and x = 12 lies past the end
        // and gives -1.
        if (sum >= x) return i;
    }
    return -1;
}

std::int32_t CGUIFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const {
    std::int32_t kerning = m_globalKerningWidth;
    const auto areaOf = [this](wchar_t c) -> const SFontArea* {
        const std::int32_t index = areaFromCharacter(c);
        return index >= 0 && static_cast<std::size_t>(index) < m_areas.size()
                   ? &m_areas[static_cast<std::size_t>(index)]
                   : nullptr;
    };
    // The previous letter counts only if this letter is given too. With neither, the result is the
    // global kerning alone; a letter without an area adds nothing.
    if (thisLetter) {
        if (const SFontArea* area = areaOf(*thisLetter)) kerning += area->overhang;
        if (previousLetter)
            if (const SFontArea* area = areaOf(*previousLetter)) kerning += area->underhang;
    }
    return kerning;
}

}  // namespace kelvor::gui
