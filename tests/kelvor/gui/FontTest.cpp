/*
 * Tests bitmap and TrueType fonts, the font cache, sprite banks, skins and the UTF-8 reader. The
 * bitmap cases draw small marker images with chosen glyph widths, so each expected measure can be
 * added up by hand; some of these images are also written as PNG files to go through the cache.
 * The TrueType cases need the DejaVu Sans file at its system path. Fonts and banks belong to the
 * environment and are shared by name, so a name used once stays significant for the rest of a
 * test.
 */
#include "GuiFixture.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/font/CGUIFont.h"

#include <gtest/gtest.h>

using namespace kelvor;
using namespace kelvor::gui;

TEST(BuiltInFont, HoldsTheGlyphsOfTheCharacters32To278TenPixelsHigh) {
    guitest::NullGui g;
    auto* font = static_cast<CGUIFont*>(g.gui.getBuiltInFont());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getType(), EGFT_BITMAP);
    // One sprite for each character from 32 to 278 inclusive: 278 - 32 + 1 = 247.
    EXPECT_EQ(font->getSpriteBank()->getSprites().size(), 247u);
    EXPECT_EQ(font->getMaxHeight(), 10);
    EXPECT_EQ(font->getDimension(L"A").height, 10);
    EXPECT_EQ(g.device.log.errors(), std::vector<std::string>{});
    // The skin draws its icons from the font's bank.
    EXPECT_EQ(g.gui.getSkin()->getSpriteBank(), font->getSpriteBank());
    EXPECT_EQ(g.gui.getSkin()->getFont(EGDF_TOOLTIP), font);
}

#include "kelvor/core/strings/Utf8.h"
#include "kelvor/gui/font/CGUISpriteBank.h"
#include "kelvor/gui/font/CGUITTFont.h"
#include "kelvor/gui/skin/CGUISkin.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "support/Png.h"
#include "support/TempFolder.h"

#include <fstream>

namespace {

using video::SColor;

// The loader learns these three colours from the first three pixels of the image's top row, in
// this order, and then looks for the corners of the glyphs by colour.
constexpr SColor UpperLeftMark{255, 255, 0};
constexpr SColor LowerRightMark{255, 0, 0};
constexpr SColor Background{0, 255, 0};

/// An image font: glyphs of the given widths, 4 pixels high, side by side; `extraLowerRight` adds surplus markers.
boost::intrusive_ptr<video::CImage> imageFont(const std::vector<int>& widths, int extraLowerRight = 0) {
    // The image is 64 by 64, so the widths must add up to less than 64 for the last corner to fit.
    auto image = makeRef<video::CImage>(video::E_PIXEL_FORMAT::A8R8G8B8, core::dimension2di{64, 64});
    image->fill(Background);
    int x = 0;
    for (int width : widths) {
        image->setPixel(x, 0, UpperLeftMark);
        // The lower-right marker lies one past the glyph, on the column where the next glyph
        // starts. Widths 3, 5 and 2 give left edges at 0, 3 and 8 and right edges at 3, 8 and 10.
        image->setPixel(x + width, 4, LowerRightMark);
        x += width;
    }
    // Row 8 is below all glyphs, so these markers add right corners that have no left corner to go
    // with them.
    for (int i = 0; i < extraLowerRight; ++i) image->setPixel(x + 2 + i, 8, LowerRightMark);
    // Written last so that nothing covers the colour key: pixel 0 already carries the upper-left
    // colour from the first glyph, and these two complete it. The first width must be at least 3,
    // or the next glyph's left marker at x = 1 or 2 would be overwritten.
    image->setPixel(1, 0, LowerRightMark);
    image->setPixel(2, 0, Background);
    return image;
}

/// The image as a PNG file.
bool writeFontFile(const boost::intrusive_ptr<video::CImage>& image, const std::filesystem::path& path) {
    support::Picture picture{image->getWidth(), image->getHeight(), {}};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const SColor c = image->getPixel(x, y);
            // Pixels are stored row by row, and every one is written as fully opaque.
            picture.pixels.push_back({c.r, c.g, c.b, 255});
        }
    return support::writePng(path, picture);
}

}  // namespace

TEST(BitmapFont, ReadsGlyphsBetweenMarkersAndMeasuresUnknownCharactersAsTheSpace) {
    guitest::NullGui g;
    const auto font = adopt(new CGUIFont(&g.gui, "marks"));
    ASSERT_TRUE(font->loadTexture(imageFont({3, 5, 2}), "marks"));
    EXPECT_EQ(font->getAreas().size(), 3u);
    EXPECT_EQ(font->getMaxHeight(), 4);
    // Characters start at the space, so the widths 3, 5 and 2 belong to the space, `!` and `"`.
    // The text here measures 5 + 2 = 7.
    EXPECT_EQ(font->getDimension(L"!\""), (core::dimension2di{7, 4}));
    EXPECT_EQ(font->getDimension(L"\u4e00"), font->getDimension(L" "));  // not in the font: the space
    // A line break adds a line even when nothing follows it, so the height is 2 * 4 = 8. The pair
    // `\r\n` counts as one break, and an empty text still has the height of one line.
    EXPECT_EQ(font->getDimension(L"!\n"), (core::dimension2di{5, 8}));
    EXPECT_EQ(font->getDimension(L"!\r\n!"), (core::dimension2di{5, 8}));
    EXPECT_EQ(font->getDimension(L""), (core::dimension2di{0, 4}));
    // The space covers x from 0 to 3 and `!` from 3 to 8, so 4 falls on index 1. A position past
    // the end of the text gives -1.
    EXPECT_EQ(font->getCharacterFromPos(L" !\"", 4), 1);
    EXPECT_EQ(font->getCharacterFromPos(L" !", 99), -1);
}

TEST(BitmapFont, FailsWithoutMarkersAndStopsAtSurplusLowerCorners) {
    guitest::NullGui g;
    {
        auto blank = makeRef<video::CImage>(video::E_PIXEL_FORMAT::A8R8G8B8, core::dimension2di{8, 8});
        blank->fill(Background);
        const auto font = adopt(new CGUIFont(&g.gui, "blank"));
        EXPECT_FALSE(font->loadTexture(blank, "blank"));
        EXPECT_TRUE(g.device.log.contains("Either no upper or lower corner pixels"));
    }
    const auto font = adopt(new CGUIFont(&g.gui, "surplus"));
    font->loadTexture(imageFont({3, 4}, 2), "surplus");
    // Either outcome is accepted: the load may refuse the image or keep the two proper glyphs.
    // What must not happen is an area made from a surplus corner.
    EXPECT_TRUE(font->getAreas().empty() || font->getAreas().size() == 2u);
    // A second font of a taken name has no bank and loads nothing.
    const auto twin = adopt(new CGUIFont(&g.gui, "surplus"));
    EXPECT_EQ(twin->getSpriteBank(), nullptr);
    EXPECT_FALSE(twin->loadTexture(imageFont({3}), "surplus"));
}

TEST(BitmapFont, AnImageNarrowerThanItsMarkerPixelsIsRefusedWithoutReadingPastIt) {
    guitest::NullGui g;
    // The two formats differ in bytes per pixel, 4 and 2, so the width check is tried for both
    // pixel layouts.
    for (const auto format : {video::E_PIXEL_FORMAT::A8R8G8B8, video::E_PIXEL_FORMAT::R5G5B5A1})
        for (const int width : {1, 2}) {
            auto image = makeRef<video::CImage>(format, core::dimension2di{width, 1});
            image->fill(UpperLeftMark);
            // The log is shared by all four cases. A separate name for each makes sure that the
            // message found belongs to this case and not to an earlier one.
            const std::string name = "narrow" + std::to_string(width) + "-" + std::to_string(static_cast<int>(format));
            const auto font = adopt(new CGUIFont(&g.gui, name.c_str()));
            EXPECT_FALSE(font->loadTexture(image, name.c_str())) << name;
            EXPECT_TRUE(font->getAreas().empty()) << name;
            EXPECT_TRUE(g.device.log.contains("Font image is narrower than its three marker pixels: " + name)) << name;
        }
}

TEST(FontCache, KeysByLowerCaseNamesAndFallsBackToImageFonts) {
    // Declared before the environment and so destroyed after it: the files are still there while
    // the environment shuts down.
    support::TempDataFolder folder;
    guitest::NullGui g;
    const std::string png = "Marks.png";
    ASSERT_TRUE(writeFontFile(imageFont({3, 5}), folder.path() / png));
    IGUIFont* font = g.gui.getFont(png.c_str());
    ASSERT_NE(font, nullptr) << testing::PrintToString(g.device.log.lines());
    std::string upper = png;
    // `std::toupper` is undefined for negative values, so the character is made unsigned first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(g.gui.getFont(upper.c_str()), font);  // found by its key, the file is not opened again
    EXPECT_EQ(g.gui.getFont("missing.png"), nullptr);
    EXPECT_TRUE(g.device.log.contains("Could not load font because the file does not exist"));

    const std::string vector = "vector.xml";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // font is requested.
    std::ofstream(folder.path() / vector) << "<?xml version=\"1.0\"?><font type=\"vector\"></font>";
    EXPECT_EQ(g.gui.getFont(vector.c_str()), nullptr);
    EXPECT_TRUE(g.device.log.contains("XML vector fonts are not supported yet"));
    EXPECT_EQ(g.gui.getBuiltInFont(), g.gui.getSkin()->getFont());
}

TEST(FontCache, AnXmlFontReadsItsTexturesBesideItselfAndKeepsTheWorkingDirectory) {
    support::TempDataFolder folder;
    guitest::NullGui g;
    std::filesystem::create_directories(folder.path() / "fonts");
    ASSERT_TRUE(writeFontFile(imageFont({3}), folder.path() / "fonts" / "glyphs.png"));
    const std::string xml = "fonts/font.xml";
    std::ofstream(folder.path() / xml) << "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n"
                                          "<Texture index=\"0\" filename=\"glyphs.png\" hasAlpha=\"true\" />\n"
                                          "<c c=\"A\" r=\"0,0, 4 ,6\" u=\"1\" o=\"2\" i=\"0\" />\n"
                                          "<c c=\"A\" r=\"4, 0, 6, 6\" />\n"
                                          "<c c=\"B\" r=\"1, 1\" />\n</font>\n";
    // Kept for comparison, since the font's texture is named relative to the XML file and not to
    // the working directory. Both a successful and a failed load must leave the directory as it
    // was.
    const std::string before = g.device.fileSystem().getWorkingDirectory();
    auto* font = dynamic_cast<CGUIFont*>(g.gui.getFont(xml.c_str()));
    ASSERT_NE(font, nullptr) << testing::PrintToString(g.device.log.lines());
    EXPECT_EQ(g.device.fileSystem().getWorkingDirectory(), before);
    // Each `c` element makes an area, including the repeated "A" and the "B" whose rectangle has
    // only two numbers.
    EXPECT_EQ(font->getAreas().size(), 3u);
    // The width is the underhang of 1, the overhang of 2 and the rectangle's 4 pixels, 7 in all.
    // The spaces around the numbers in the rectangle do no harm.
    EXPECT_EQ(font->getDimension(L"A"), (core::dimension2di{1 + 2 + 4, 6}));  // the first "A" wins
    EXPECT_EQ(font->getSpriteBank()->getSprites().size(), 3u);

    // A texture slot far out of range is a broken file, not a reason to grow the bank.
    const std::string hostile = "fonts/hostile.xml";
    std::ofstream(folder.path() / hostile)
        << "<font type=\"bitmap\"><Texture index=\"2000000000\" filename=\"glyphs.png\"/></font>";
    EXPECT_EQ(g.gui.getFont(hostile.c_str()), nullptr);
    EXPECT_EQ(g.device.fileSystem().getWorkingDirectory(), before);
}

TEST(SpriteBank, ChoosesFramesByTimeAndSkipsEmptyTextures) {
    guitest::NullGui g;
    IGUISpriteBank& bank = *g.gui.addEmptySpriteBank("frames");
    EXPECT_EQ(g.gui.addEmptySpriteBank("frames"), nullptr);
    EXPECT_EQ(g.gui.getSpriteBank("frames"), &bank);
    // Setting slot 5 of an empty bank fills it up to that index, giving 6 slots that are all null.
    bank.setTexture(5, nullptr);
    EXPECT_EQ(bank.getTextureCount(), 6u);
    EXPECT_EQ(bank.getTexture(9), nullptr);
    // Nothing to see without textures, and no crash for an index or frame out of range.
    bank.getSprites().push_back({{{0, 0}, {0, 1}, {0, 2}}, 100});
    // With 100 per frame, a time of 250 falls in the third frame, since 250 / 100 is 2. The slots
    // hold no texture, so the call has to return without drawing.
    bank.draw2DSprite(0, {0, 0}, nullptr, {255, 255, 255}, 0, 250, true, false);
    bank.draw2DSprite(7, {0, 0}, nullptr, {255, 255, 255}, 0, 250, true, false);
}

TEST(Skin, FallsBackToTheDefaultFontAndIgnoresIndicesOutOfRange) {
    guitest::NullGui g;
    const auto skin = adopt(g.gui.createSkin(EGST_UNKNOWN));
    EXPECT_EQ(skin->getFont(EGDF_MENU), g.gui.getBuiltInFont());
    EXPECT_EQ(skin->getFont(static_cast<EGUI_DEFAULT_FONT>(9)), g.gui.getBuiltInFont());
    EXPECT_EQ(skin->getSize(static_cast<EGUI_DEFAULT_SIZE>(10)), 0);
    EXPECT_EQ(skin->getIcon(static_cast<EGUI_DEFAULT_ICON>(23)), 0u);
    EXPECT_STREQ(skin->getDefaultText(static_cast<EGUI_DEFAULT_TEXT>(8)), L"OK");
    // A write with an index out of range must be dropped. The check after it reads a valid entry
    // to see that the table is still intact.
    skin->setSize(static_cast<EGUI_DEFAULT_SIZE>(10), 5);
    EXPECT_EQ(skin->getSize(EGDS_MENU_HEIGHT), 48);  // the burning sizes, as for type 2
    EXPECT_EQ(skin->getColor(EGDC_3D_FACE), (SColor{203, 210, 217, 192}));
    IGUIFont* font = g.gui.getBuiltInFont();
    const std::int32_t references = font->getReferenceCount();
    // Setting the font that is already in use must neither gain nor lose a reference; a gain would
    // leak the font and a loss would free it too early.
    skin->setFont(font, EGDF_DEFAULT);
    EXPECT_EQ(font->getReferenceCount(), references);

    const auto attributes = g.device.fileSystem().createEmptyAttributes(nullptr);
    skin->setColor(EGDC_WINDOW, {1, 2, 3, 4});
    skin->setDefaultText(EGDT_WINDOW_CLOSE, L"\u9589\u3058\u308b");
    skin->serializeAttributes(attributes.get());
    // The receiving skin is of another type, so the changed colour and text read from it below
    // show that the attributes were applied over its own defaults.
    const auto copy = adopt(g.gui.createSkin(EGST_WINDOWS_CLASSIC));
    copy->deserializeAttributes(attributes.get());
    EXPECT_EQ(copy->getColor(EGDC_WINDOW), (SColor{1, 2, 3, 4}));
    EXPECT_STREQ(copy->getDefaultText(EGDT_WINDOW_CLOSE), L"\u9589\u3058\u308b");
    EXPECT_EQ(copy->getSize(EGDS_MENU_HEIGHT), 48);
}

namespace {
const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TEST(TrueTypeFont, SharesFacesAmongSizesAndRemovesThemWithTheLastSize) {
    guitest::NullGui g;
    IGUIFont* small = g.gui.getTTFont(DejaVu, 12);
    ASSERT_NE(small, nullptr);
    // The same file and size give the same object, while another size gives a new font over the
    // same face.
    EXPECT_EQ(g.gui.getTTFont(DejaVu, 12), small);
    IGUIFont* large = g.gui.getTTFont(DejaVu, 20);
    EXPECT_NE(large, small);
    EXPECT_EQ(small->getDimension(L"").height, 12);
    EXPECT_GT(large->getDimension(L"Wide").width, small->getDimension(L"Wide").width);
    // A face cannot be removed while a size still uses it. The second attempt below also returns
    // false, but for a different reason: the face went with its last size. The pointers `small`
    // and `large` are not used after their fonts are removed.
    EXPECT_FALSE(g.gui.removeTTFontFace(DejaVu));
    EXPECT_TRUE(g.gui.removeTTFont(DejaVu, 12));
    EXPECT_TRUE(g.gui.removeTTFont(DejaVu, 20));  // the face goes with it
    EXPECT_FALSE(g.gui.removeTTFontFace(DejaVu));
    EXPECT_EQ(g.gui.getTTFont("no-such.ttf", 12), nullptr);
}

TEST(TrueTypeFont, OpensTheFileByTheNameAsGivenAndKeysItInLowerCase) {
    support::TempDataFolder folder;
    guitest::NullGui g;
    std::filesystem::create_directories(folder.path() / "Fonts");
    std::filesystem::copy_file(DejaVu, folder.path() / "Fonts" / "Sans.TTF");
    // On a case-sensitive file system this opens only if the name is passed on unchanged, because
    // no file has the lower-case name.
    IGUIFont* font = g.gui.getTTFont("Fonts/Sans.TTF", 14);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(g.gui.getTTFont("fonts/sans.ttf", 14), font);  // the cache's key, found without opening anything
}

TEST(TrueTypeFont, AdvancesOverMissingGlyphsAndKeepsItsBytesAfterTheFileIsGone) {
    guitest::NullGui g;
    std::ifstream in(DejaVu, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // The font is made from a memory file over `bytes`. Releasing the file and then zeroing the
    // buffer shows that the face works on its own copy, since every measurement below comes after
    // both steps.
    auto file = g.device.fileSystem().createMemoryReadFile(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                                           "Memory.ttf", false);
    auto* font = static_cast<CGUITTFont*>(g.gui.getTTFont(file.get(), 16));
    ASSERT_NE(font, nullptr);
    file.reset();
    std::fill(bytes.begin(), bytes.end(), '\0');  // the face must not read the caller's memory any more
    // Negative tracking is raised to zero.
    font->setTracking(-3);
    EXPECT_EQ(font->getTracking(), 0);
    EXPECT_GT(font->getWidthFromCharacter('W'), 0);
    // A character without a glyph this high up advances by the full font size of 16, whereas the
    // control character 7 takes no width at all.
    EXPECT_EQ(font->getWidthFromCharacter(0x10FFF0), 16);  // no glyph, beyond the narrow characters
    EXPECT_EQ(font->getWidthFromCharacter(7), 0);
    // A chosen space width makes the result below recognisable: a character the face lacks is
    // measured as a space, so its width must be exactly 5. The search for such a character stops
    // short of 8191, and the assertion fails if none was found.
    font->setSpaceWidth(5);
    std::uint32_t missing = 0x0800;
    while (font->getGlyphByValue(missing) != 0 && missing < 8191) ++missing;
    ASSERT_LT(missing, 8191u);
    EXPECT_EQ(font->getWidthFromCharacter(missing), 5);  // a character the face does not cover
    // The narrow text is the UTF-8 form of the same letter, so both overloads must measure one
    // character and not two bytes.
    EXPECT_EQ(font->getDimension("\xc3\xa9"), font->getDimension(L"\u00e9"));
}

TEST(Utf8, ACutSequenceYieldsZeroAndReadsNothingBeyondTheText) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> values;
    };
    // Each lead byte gives its low bits and each following byte six more: c3 a9 gives 3 * 64 +
    // 0x29 = 0xE9. A sequence that is cut short yields a single zero, and reading resumes at the
    // first byte that does not belong to it, so the `a` after a lone e2 is kept. That literal is
    // split in two because `\xe2a` would be read as one longer hex escape.
    const Case cases[] = {{"a\xc3\xa9", {'a', 0xE9}},
                          {"\xe2\x82\xac", {0x20AC}},
                          {"\xf0\x9f\x98\x80", {0x1F600}},
                          {std::string("\xe2\x82", 2), {0}},
                          {"\xe2"
                           "a",
                           {0, 'a'}},
                          {"\x80", {0}}};
    for (const Case& c : cases) {
        std::vector<std::uint32_t> values;
        core::iterateUTF8String(c.text, [&](std::uint32_t v) { values.push_back(v); });
        EXPECT_EQ(values, c.values) << c.text;
    }
}
