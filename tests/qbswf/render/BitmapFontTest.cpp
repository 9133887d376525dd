// Bitmap fonts: ".fnt" files written here from the format, read, measured, packed and drawn before FreeType.

#include "RenderFixture.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/text/text.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace {

using support::Picture;
using Bytes = std::vector<uint8_t>;
using Pixel = std::array<uint8_t, 4>;

constexpr const char* kTrueType = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// Most significant byte first: 40 is written as 0, 0, 0, 40.
void putU32(Bytes& out, uint32_t value) {
    for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(value >> shift));
}
// Keeps the low 16 bits, high byte first, so 300 becomes 1, 44.
void putU16(Bytes& out, int value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}
void putPixel(Bytes& out, const Pixel& p) {
    out.insert(out.end(), p.begin(), p.end());
}

/// A run of one pixel repeated, or of the pixels given.
Bytes fill(int count, const Pixel& p) {
    // The high bit marks a repeat and the low seven bits hold count - 1, so 12 pixels give 0x8B.
    // The count must be from 1 to 128; longer runs are joined from several, as in 128 + 97.
    Bytes out{uint8_t(0x80 | (count - 1))};
    putPixel(out, p);
    return out;
}
// With the high bit clear, the control byte is followed by that many pixels plus one. The list
// must hold 1 to 128 pixels: an empty one would wrap to 0xFF, which reads as a repeat.
Bytes literal(const std::vector<Pixel>& pixels) {
    Bytes out{uint8_t(pixels.size() - 1)};
    for (const Pixel& p : pixels) putPixel(out, p);
    return out;
}

// The two columns are written in front of the runs as 16 bits each. The expected advances grow
// with x1 - x0.
struct Glyph {
    int x0 = 0, x1 = 0;
    Bytes runs;  ///< empty: the code has no glyph
};

// The default cell is 4 by 3 pixels, so a glyph's runs should add up to 12 pixels unless a test
// wants them short.
struct FontFile {
    uint32_t width = 4, height = 3, baseline = 2, size = 16, extra = 1, first = 32;
    std::vector<Glyph> glyphs;

    // Lays out a header of 40 bytes, a table of offsets, then the records. With the 95 codes of
    // printable(), the first record starts at 40 + 96 × 4 = 424; its 4 + 27 bytes put the second
    // at 455, and that one ends at 464.
    Bytes bytes() const {
        // Twelve zero bytes come before the glyph count, which therefore starts at byte 12.
        Bytes out(12, 0);
        for (uint32_t value : {uint32_t(glyphs.size()), width, height, baseline, size, extra, first})
            putU32(out, value);
        uint32_t offset = uint32_t(40 + (glyphs.size() + 1) * 4);
        std::vector<uint32_t> offsets{offset};
        // One entry more than there are glyphs, so the last glyph also has an end. A code without
        // a glyph repeats the offset before it, and equal neighbours are how a reader tells that
        // it is absent.
        for (const Glyph& g : glyphs) offsets.push_back(offset += g.runs.empty() ? 0 : uint32_t(4 + g.runs.size()));
        for (uint32_t o : offsets) putU32(out, o);
        for (const Glyph& g : glyphs) {
            // Must skip the same glyphs that added nothing to the offsets, or the records would no
            // longer lie where the table says.
            if (g.runs.empty()) continue;
            putU16(out, g.x0);
            putU16(out, g.x1);
            out.insert(out.end(), g.runs.begin(), g.runs.end());
        }
        return out;
    }
};

Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

std::map<std::string, std::string> s_fontFiles;
std::vector<std::string> s_asked;

bool fontFileHook(const char* name, bool bold, bool italic, char* out, int length) {
    const std::string key = std::string(name) + (bold ? "B" : "") + (italic ? "I" : "");
    // Logged before the lookup, so names that the hook refuses are recorded too.
    s_asked.push_back(key);
    const auto found = s_fontFiles.find(key);
    if (found == s_fontFiles.end()) return false;
    std::snprintf(out, static_cast<size_t>(length), "%s", found->second.c_str());
    return true;
}

class BitmapFontTest : public support::RenderFixture {
protected:
    BitmapFontTest() : support::RenderFixture(128, 48) {}

    void SetUp() override {
        // These outlive a single test, so what an earlier one left must go first.
        s_fontFiles.clear();
        s_asked.clear();
        qbswf::s_host_hooks.font_file = fontFileHook;
    }
    // The context may point at providers that are locals of the test body. They are already
    // destroyed when this runs, so the pointers are dropped before the fixture itself goes.
    void TearDown() override {
        context.bitmap = nullptr;
        context.freetype = nullptr;
        context.bitmap_glyph_texture_cache = context.glyph_texture_cache = nullptr;
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = device.data / name;
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete before its path is handed out.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }
    // Registers the file for the plain style, whose key has no suffix. Each call overwrites
    // pixel.fnt, so finish with one provider's font before opening the next.
    qbswf::bitmap_font_entity* open(qbswf::bitmap_glyph_provider& provider, const Bytes& file) {
        s_fontFiles["Pixel"] = write("pixel.fnt", file);
        return provider.get_font_entity(qbswf::qb_string("Pixel"), false, false);
    }
    // Copies the pixels as one block, which needs rows without padding: a pitch of width × 4.
    static std::vector<Pixel> cell(const qbswf::bitmap_glyph_data& data) {
        std::vector<Pixel> pixels(size_t(data.width * data.height));
        std::memcpy(pixels.data(), data.pixels, pixels.size() * 4);
        return pixels;
    }

    /// 95 codes from 32; only 32 and 33 have glyphs.
    static FontFile printable() {
        FontFile f;
        f.glyphs.resize(95);
        // Three rows of four: red, then green and blue by turns, then clear. It mixes both kinds
        // of run.
        f.glyphs[0] = {1, 3, fill(4, kRed) + literal({kGreen, kBlue, kGreen, kBlue}) + fill(4, kClear)};
        f.glyphs[1] = {0, 4, fill(12, kBlue)};
        return f;
    }
};

TEST_F(BitmapFontTest, DecodesRunsInsideTheFontsCodes) {
    // Both ways of holding the file must decode to the same pixels and metrics.
    for (bool inMemory : {true, false}) {
        qbswf::default_bitmap_glyph_provider provider(handler.get(), 64, 64, inMemory);
        qbswf::bitmap_font_entity* font = open(provider, printable().bytes());
        ASSERT_NE(font, nullptr);
        EXPECT_FLOAT_EQ(font->get_scale() * 20, 1024);
        qbswf::bitmap_glyph_data data;
        qbswf::bitmap_glyph_metrics metrics;
        // The codes run from 32 to 32 + 95 - 1 = 126, so 31 and 127 are the nearest ones outside.
        EXPECT_FALSE(font->get_char_image(&data, 31, 16, &metrics));
        EXPECT_FALSE(font->get_char_image(&data, 127, 16, &metrics));
        EXPECT_FALSE(font->get_char_image(&data, 34, 16, &metrics));  // equal offsets
        ASSERT_TRUE(font->get_char_image(&data, 32, 16, &metrics));
        EXPECT_EQ(data.pitch, 16);
        EXPECT_EQ(cell(data), (std::vector<Pixel>{kRed, kRed, kRed, kRed, kGreen, kBlue, kGreen, kBlue, kClear, kClear,
                                                  kClear, kClear}));
        EXPECT_EQ(metrics.x0, 1);
        EXPECT_EQ(metrics.baseline, 2);
        EXPECT_EQ(metrics.width, 4);
        EXPECT_EQ(metrics.height, 3);
        EXPECT_EQ(metrics.advance, 12);  // (1 + 1 + 3 - 1) × 1024 / 320 = 12.8
        // The size asked for sets the divisor: 16 × 20 = 320 above, 10 × 20 = 200 here. The
        // fraction is cut off, not rounded.
        ASSERT_TRUE(font->get_char_image(&data, 33, 10, &metrics));
        EXPECT_EQ(cell(data), std::vector<Pixel>(12, kBlue));
        EXPECT_EQ(metrics.advance, 30);  // 6 × 1024 / 200 = 30.72
    }
}

TEST_F(BitmapFontTest, RefusesWhatPassesTheFile) {
    qbswf::default_bitmap_glyph_provider provider(handler.get(), 64, 64, true);
    // A count whose offset table cannot fit in the file.
    Bytes header = printable().bytes();
    header.resize(200);
    // Sets the top byte of the count, turning 95 into 268435551; its table would need over a
    // gigabyte, and the file has 200 bytes.
    header[12] = 0x10;
    // The entity itself still exists; it is the glyph lookup that fails.
    EXPECT_FALSE(open(provider, header)->get_char_image(nullptr, 32, 16, nullptr));
    EXPECT_NE(takeLog().find("don't fit"), std::string::npos);

    // A record that ends past the file, and one whose runs stop short of the cell.
    FontFile f = printable();
    // Five green pixels, then a control byte that promises six pixels, or 24 bytes, with three
    // bytes behind it. The five decoded pixels are kept and the rest of the cell stays clear.
    f.glyphs[1].runs = fill(5, kGreen) + Bytes{0x05, 1, 2, 3};
    Bytes bytes = f.bytes();
    for (bool inMemory : {true, false}) {
        qbswf::default_bitmap_glyph_provider again(handler.get(), 64, 64, inMemory);
        Bytes cut = bytes;
        // The file shrinks from 468 to 467 bytes, while the changed table entry claims that record
        // 1 ends at 477.
        cut.resize(cut.size() - 1);
        cut[40 + 4 * 2 + 3] += 9;  // the end of record 1, past the file
        qbswf::bitmap_font_entity* font = open(again, cut);
        EXPECT_FALSE(font->get_char_image(nullptr, 33, 16, nullptr));
        // A provider remembers the entity it gave for a name, so the uncut file needs a new one.
        qbswf::default_bitmap_glyph_provider third(handler.get(), 64, 64, inMemory);
        font = open(third, bytes);
        qbswf::bitmap_glyph_data data;
        ASSERT_TRUE(font->get_char_image(&data, 33, 16, nullptr));
        std::vector<Pixel> expected(12, kClear);
        std::fill(expected.begin(), expected.begin() + 5, kGreen);
        EXPECT_EQ(cell(data), expected);
    }
    // A missing file gives an entity without glyphs.
    s_fontFiles["Gone"] = (device.data / "gone.fnt").string();
    // The hook does answer for this name, so the result is an empty entity and not the null that a
    // refused name gives.
    qbswf::bitmap_font_entity* gone = provider.get_font_entity(qbswf::qb_string("Gone"), false, false);
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->get_char_image(nullptr, 32, 16, nullptr));
}

TEST_F(BitmapFontTest, KeysByStyleAndSharesAFile) {
    qbswf::default_bitmap_glyph_provider provider(handler.get(), 64, 64, true);
    const std::string path = write("pixel.fnt", printable().bytes());
    // Two styles with the same path must yield the same entity.
    s_fontFiles["PixelB"] = s_fontFiles["PixelBI"] = path;
    s_fontFiles["Outline"] = "outline.ttf";
    qbswf::bitmap_font_entity* bold = provider.get_font_entity(qbswf::qb_string("Pixel"), true, false);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(provider.get_font_entity(qbswf::qb_string("Pixel"), true, true), bold);
    EXPECT_EQ(provider.get_font_entity(qbswf::qb_string("Pixel"), false, false), nullptr);
    EXPECT_EQ(provider.get_font_entity(qbswf::qb_string("Outline"), false, false), nullptr);
    // The repeat is answered from memory: a name with no bitmap font is remembered as well.
    EXPECT_EQ(provider.get_font_entity(qbswf::qb_string("Outline"), false, false), nullptr);
    EXPECT_EQ(provider.get_font_entity(qbswf::qb_string("pixel"), true, false), bold);  // names ignore case
    // Six lookups, four calls of the hook, in order. The second Outline and the lower-case name
    // never reach it.
    EXPECT_EQ(s_asked, (std::vector<std::string>{"PixelB", "PixelBI", "Pixel", "Outline"}));
}

TEST_F(BitmapFontTest, PacksGlyphsAndResetsAFullAtlas) {
    {
        // An atlas of 0 by 0 gives no texture to pack into, so the call returns null and logs why.
        qbswf::default_bitmap_glyph_provider provider(handler.get(), 0, 0, true);
        qbswf::rect bounds;
        float advance = 0;
        EXPECT_EQ(open(provider, printable().bytes())->get_char_image(32, 16, &bounds, &advance), nullptr);
        EXPECT_EQ(takeLog(), "bitmap texture cache not initialized\n");
    }
    FontFile f = printable();
    f.width = f.height = 15;  // with its clear column and row, one cell of the atlas
    // 15 × 15 = 225 pixels, written as runs of 128 and 97.
    f.glyphs[0].runs = fill(128, kRed) + fill(97, kRed);
    f.glyphs[1].runs = fill(128, kGreen) + fill(97, kGreen);
    qbswf::default_bitmap_glyph_provider provider(handler.get(), 16, 16, false);
    qbswf::bitmap_font_entity* font = open(provider, f.bytes());
    qbswf::rect bounds;
    float advance = 0;
    qbswf::bitmap_glyph_texture_cache* atlas = provider.get_glyph_cache();
    EXPECT_EQ(font->get_char_image(32, 16, &bounds, &advance), atlas->get_bitmap_info());
    // The lower bounds match x0 = 1 and baseline = 2, and the upper ones the cell's 15 pixels, all
    // divided by the atlas side of 16. The clear column and row stay outside.
    EXPECT_FLOAT_EQ(bounds.x_min, 1 / 16.0f);
    EXPECT_FLOAT_EQ(bounds.x_max, 15 / 16.0f);
    EXPECT_FLOAT_EQ(bounds.y_min, 2 / 16.0f);
    EXPECT_FLOAT_EQ(bounds.y_max, 15 / 16.0f);
    // The advance is first cut from 12.8 to 12, then multiplied by 20.
    EXPECT_FLOAT_EQ(advance, 12 * 20);

    auto atlasPixel = [&](int x, int y) {
        Pixel p;
        // Four bytes a pixel, row by row: (14, 14) in an atlas 16 wide starts at byte (14 × 16 +
        // 14) × 4 = 952.
        std::memcpy(p.data(), atlas->lock() + (y * atlas->get_width() + x) * 4, 4);
        return p;
    };
    // Starts from values that no real region has, so a call that leaves it unwritten fails the
    // checks.
    qbswf::rect region{-1, -1, -1, -1};
    atlas->get_glyph_region(32, font, 16, region);
    EXPECT_EQ(region.x_min, 0);
    EXPECT_EQ(region.x_max, 16);
    // Column and row 14 are the last of the cell; 15 is the clear border.
    EXPECT_EQ(atlasPixel(14, 14), kRed);
    EXPECT_EQ(atlasPixel(15, 3), kClear);
    EXPECT_EQ(atlasPixel(3, 15), kClear);
    // The atlas is full: the second glyph takes it after a reset.
    region = {-1, -1, -1, -1};
    atlas->get_glyph_region(33, font, 16, region);
    EXPECT_EQ(region.x_max, 16);
    EXPECT_EQ(atlasPixel(0, 0), kGreen);
    // The reset dropped the first glyph, so one region is in use, not two.
    EXPECT_EQ(atlas->get_used_region_count(), 1);
    EXPECT_TRUE(atlas->verify_integrity());
    atlas->unlock();
}

TEST_F(BitmapFontTest, ServesGlyphsBeforeFreeType) {
    // copy_file throws when the source font is not installed, so this test needs it on the
    // machine.
    std::filesystem::copy_file(kTrueType, device.data / "menu.ttf");
    FontFile f = printable();
    f.first = 'A';
    // A cell of 12 × 16 = 192 pixels, hence the runs of 128 and 64 below.
    f.width = 12;
    f.height = 16;
    f.baseline = 0;
    f.glyphs.resize(3);  // A and B from the bitmap font; C has no glyph there
    f.glyphs[0] = {0, 11, fill(128, kRed) + fill(64, kRed)};
    f.glyphs[1] = {0, 11, fill(128, kGreen) + fill(64, kGreen)};
    f.glyphs[2] = {};
    qbswf::default_bitmap_glyph_provider bitmaps(handler.get(), 64, 64, true);
    qbswf::glyph_provider outlines(handler.get(), 256, 256, true, 1.0f);
    context.bitmap = &bitmaps;
    context.bitmap_glyph_texture_cache = bitmaps.get_glyph_cache();
    context.freetype = &outlines;
    context.glyph_texture_cache = outlines.get_glyph_cache();
    s_fontFiles["Menu"] = write("menu.fnt", f.bytes());
    const qbswf::smart_ptr<qbswf::font> typeface = new qbswf::font(player.get_ptr());
    typeface->set_name(qbswf::qb_string("Menu"));
    // Has to come before the path is swapped below: it makes the bitmap provider look up Menu
    // while the hook still names the .fnt file, and the provider then keeps that entity.
    EXPECT_FLOAT_EQ(typeface->get_units_per_em(), 1024);
    EXPECT_FLOAT_EQ(typeface->get_height(), 1024);
    s_fontFiles["Menu"] = "menu.ttf";  // what FreeType will be told

    qbswf::array<qbswf::text_glyph_record> records;
    // The reference stays valid because nothing else is added to the array.
    qbswf::text_glyph_record& record = records.emplace_back();
    record.font_ref = typeface;
    // In twentieths of a pixel: a height of 320 is 16 pixels, and the offsets of 100 and 200 are 5
    // and 10.
    record.text_height = 320;
    record.color = {255, 255, 255, 255};
    record.has_x_offset = record.has_y_offset = true;
    record.x_offset = 100;
    record.y_offset = 200;
    for (char c : std::string("ABC")) {
        qbswf::glyph g;
        ASSERT_TRUE(typeface->get_glyph(&g, uint8_t(c), 16)) << c;
        // The choice is made for each glyph, not for the whole font: C falls through to the
        // outlines although A and B have bitmaps.
        EXPECT_EQ(g.image.get_ptr(), c == 'C' ? outlines.get_glyph_cache()->get_bitmap_info()
                                              : bitmaps.get_glyph_cache()->get_bitmap_info())
            << c;
        // Turns the advance from 1024 units an em into the record's own units: 820 × 320 / 1024 =
        // 256.25.
        g.advance *= record.text_height / 1024;
        record.push_glyph(g);
    }
    // (1 + 1 + 11 − 0) × 1024 / 320 = 41.6 units, kept whole, 20 times finer: 12.8 pixels.
    EXPECT_FLOAT_EQ(record.glyphs[0].advance, 41 * 20 * 320 / 1024.0f);
    // All three codes count, C from the outline font included. The temporary vector lives until
    // the call has returned.
    EXPECT_EQ(qbswf::preload_glyph_codes(&context, std::vector<uint16_t>{'A', 'B', 'C'}.data(), 3, typeface.get_ptr(),
                                         16, {}),
              3);

    load({swf::showFrame()});
    auto* clip = root->get_root_movie();
    const Picture picture = frame(
        [&] {
            // The context is set for this draw alone, and the queue is flushed before it is taken
            // away again.
            handler->set_context(&context);
            qbswf::display_glyph_records(nullptr, clip, records, nullptr, nullptr, 0, 0, 0);
            handler->flush();
            handler->set_context(nullptr);
        },
        {0, 0, 64}, "flash_bitmap_font");
    // Glyph A covers pixels 5 to 16 across and 10 to 25 down, B follows 12.8 pixels on; C is FreeType's, in white.
    auto at = [&](int x, int y) { return picture.pixels[size_t(y * picture.width + x)]; };
    // A starts at pixel 5 and B at about 17.8, so columns 10 and 24 lie well inside their 12 pixel
    // cells.
    EXPECT_GT(at(10, 18).r, 200);
    EXPECT_LT(at(10, 18).g, 60);
    EXPECT_GT(at(24, 18).g, 200);
    EXPECT_LT(at(24, 18).r, 60);
    EXPECT_LT(at(10, 30).r, 60);  // below the cell
    // C starts at about 5 + 2 × 12.8 = 30.6, so the scan begins at column 31. All three channels
    // must be bright, which keeps red and green pixels out of the count.
    int white = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 31; x < 60; ++x) white += at(x, y).r > 150 && at(x, y).g > 150 && at(x, y).b > 150;
    EXPECT_GT(white, 10);
}

}  // namespace
