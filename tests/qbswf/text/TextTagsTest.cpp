/*
 * Checks how fonts, static text and text fields come out of a movie's tags, and how font files are
 * judged by their checksums. The font table tests pass raw bytes straight to font_tables_sound and
 * need no player. Most of the others build tags, load them as a movie through the fixture, and
 * then look up the resulting definitions by id or the placed fields by name. Where a field is
 * bound to a variable, frames are run or the movie is drawn between the checks, since that is when
 * the two are brought together.
 */
#include "qbswf/support/FlashFixture.h"
#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/text/text.h"
#include "tools/swf/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Adds to the fixture a renderer on its context, which exists by then because a base class is
// constructed before the members of a derived one.
class TextTagsTest : public support::FlashFixture {
protected:
    qbswf::movie_definition_sub* movie() {
        return qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
    }
    support::RecordingRenderer renderer{&context};
};

// A font file's tables carry checksums: one whose bytes were changed or cut is told from a sound one, and a file of
// another kind is left to FreeType.
TEST(FontTables, AreSoundOnlyWhenTheyMatchTheirChecksums) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string whole((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing file reads as an empty string, so the test stops here instead of going on to index
    // into nothing.
    ASSERT_GT(whole.size(), 100'000u);
    const auto sound = [](const std::string& bytes) {
        return qbswf::font_tables_sound(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    EXPECT_TRUE(sound(whole));
    std::string inverted = whole;
    for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 64; ++i)
        inverted[i] = static_cast<char>(~inverted[i]);
    EXPECT_FALSE(sound(inverted));
    // The head table's whole-file checksum lies outside the table's own.
    const std::size_t record = whole.find("head");
    // A directory is a 12-byte header and 16 bytes for each table. The bound makes sure the match
    // is a directory record, in a font of up to 64 tables, and not the same four letters somewhere
    // in the data.
    ASSERT_LT(record, 12u + 16u * 64u);
    std::size_t offset = 0;
    // Bytes 8 to 11 of a record hold the table's offset, highest byte first.
    for (std::size_t i = 8; i < 12; ++i) offset = offset << 8 | static_cast<std::uint8_t>(whole[record + i]);
    std::string adjusted = whole;
    // Eight bytes into the head table is its whole-file checksum, which counts as zero when the
    // table itself is summed, so changing it leaves the table's own checksum right.
    adjusted[offset + 8] = static_cast<char>(~adjusted[offset + 8]);
    EXPECT_TRUE(sound(adjusted));
    // Half a file still has its whole directory, but tables it lists now reach past the end.
    EXPECT_FALSE(sound(whole.substr(0, whole.size() / 2)));
    EXPECT_FALSE(sound(""));
    EXPECT_TRUE(sound("ttcf and a collection's directory"));
}

// Every table of a font lies in bytes of its own: a directory that lists one table again and again, each time with
// its right checksum, would have the whole file summed as many times, and is damaged.
TEST(FontTables, ThatTogetherAreLongerThanTheFileAreDamaged) {
    constexpr std::size_t kTables = 3000, kLength = 4096;
    // The data follows straight after the directory, at 12 + 16 * 3000 = 48012, so the whole file
    // is 52108 bytes.
    constexpr std::size_t kData = 12 + 16 * kTables;
    std::string font(kData + kLength, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int byte = 0; byte < 4; ++byte) font[at + byte] = static_cast<char>(value >> (24 - 8 * byte));
    };
    put(0, 0x00010000);
    // The table count is two bytes, high one first: 3000 is 0x0BB8, stored as 0x0B, 0xB8.
    font[4] = static_cast<char>(kTables >> 8);
    font[5] = static_cast<char>(kTables & 0xFF);
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < kLength; at += 4) {
        put(kData + at, static_cast<std::uint32_t>(at * 2654435761u));
        // A table's checksum is the sum of its big-endian 32-bit words, wrapping on overflow as
        // unsigned arithmetic does. The length is a multiple of 4, so no last word needs padding.
        sum += static_cast<std::uint32_t>(at * 2654435761u);
    }
    // Fills one 16-byte directory record: tag, checksum, offset, length. The tag replaces four
    // bytes with four, so the file keeps its size.
    const auto record = [&](std::size_t index, std::uint32_t offset, std::uint32_t length) {
        const std::size_t at = 12 + 16 * index;
        font.replace(at, 4, "glyf");
        put(at + 4, sum);
        put(at + 8, offset);
        put(at + 12, length);
    };
    record(0, kData, kLength);
    const auto sound = [](const std::string& bytes) {
        return qbswf::font_tables_sound(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    // One table, and the rest empty: sound.
    EXPECT_TRUE(sound(font));
    // Each record now passes on its own, with a right checksum and a range inside the file. Only
    // the total gives it away: 3000 * 4096 is 12288000 bytes of tables in a file of 52108.
    for (std::size_t index = 1; index < kTables; ++index) record(index, kData, kLength);
    EXPECT_FALSE(sound(font));
}

TEST_F(TextTagsTest, ANewFontIsAnEmptyTimesNewRoman) {
    qbswf::font f(player.get_ptr());
    EXPECT_EQ(std::string(f.get_name().view()), "Times New Roman");
    EXPECT_TRUE(f.is_ansi());
    EXPECT_FALSE(f.is_bold() || f.is_italic());
    EXPECT_EQ(f.get_glyph_count(), 0);
    // No provider knows it.
    EXPECT_EQ(f.get_units_per_em(), 1);
    EXPECT_EQ(f.get_height(), 0);
}

TEST_F(TextTagsTest, ReadsCodesLayoutAndKerningWithoutGlyphShapes) {
    // The codes are in rising order, and a character's place among them is its glyph index: 'A' is
    // 0, 'V' is 1, 'a' is 2.
    swf::Font font{.bold = true,
                   .italic = true,
                   .codes = {'A', 'V', 'a'},
                   .advances = std::vector<int>{600, 580, 500},
                   .ascent = 900,
                   .descent = 200,
                   .leading = 40,
                   .kerning = {{'A', 'V', -70}, {'A', 'V', -80}}};
    load({swf::defineFont(1, font), swf::defineFontName(1, "Menu Serif")});
    qbswf::font* f = movie()->get_font(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(std::string(f->get_name().view()), "Menu Serif");
    EXPECT_FALSE(f->is_bold() || f->is_italic());  // DefineFontName clears both
    EXPECT_EQ(f->get_glyph_count(), 3);
    // The font counts three glyphs but was given no shapes, so a valid index still yields null;
    // callers must check for it.
    EXPECT_EQ(f->get_glyph_by_index(0), nullptr);
    EXPECT_EQ(f->get_glyph_index('V'), 1);
    EXPECT_EQ((std::vector<float>{f->get_ascent(), f->get_descent(), f->get_leading()}),
              (std::vector<float>{900, 200, 40}));
    EXPECT_EQ(f->get_kerning_adjustment('A', 'V'), -80);  // a repeated pair keeps the last
    // Kerning belongs to an ordered pair: A before V has an entry, V before A has none and gives
    // 0. So does a code of -1, which stands for no character.
    EXPECT_EQ(f->get_kerning_adjustment('V', 'A'), 0);
    EXPECT_EQ(f->get_kerning_adjustment(-1, 'A'), 0);

    qbswf::glyph g;
    ASSERT_TRUE(f->get_glyph(&g, 'a', 12));
    EXPECT_EQ(g.index, 2);
    // The advance comes back as it stands in the table, whatever size was asked for.
    EXPECT_EQ(g.advance, 500);
    EXPECT_FALSE(f->get_glyph(&g, 'z', 12));

    qbswf::font copy(player.get_ptr());
    copy.copy_from(*f);
    EXPECT_EQ(std::string(copy.get_name().view()), "Menu Serif");
    // The name is copied but the code table is not: the source font finds 'A' at index 0, the copy
    // finds nothing.
    EXPECT_EQ(copy.get_glyph_index('A'), -1);
}

TEST_F(TextTagsTest, AlignZonesMakeAFontTwentyTimesFiner) {
    const swf::Font laid_out{.version = 3, .codes = {'a', 'b'}, .advances = std::vector<int>{500, 450}};
    const swf::Font bare{.version = 3, .codes = {'a', 'b'}};
    // Both fonts get align zones, but only the first has advances of its own, which separates a
    // stored advance from the default.
    load({swf::defineFont(1, laid_out), swf::defineFontAlignZones(1, 2), swf::defineFont(2, bare),
          swf::defineFontAlignZones(2, 2)});
    qbswf::font* f = movie()->get_font(1);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->has_zone_records());
    qbswf::glyph g;
    ASSERT_TRUE(f->get_glyph(&g, 'a', 12));
    EXPECT_EQ(g.advance, 500);  // embedded advances are never multiplied
    ASSERT_TRUE(movie()->get_font(2)->get_glyph(&g, 'b', 12));
    EXPECT_EQ(g.advance, 512 * 20);  // no advance table: the default, in the finer units
}

TEST_F(TextTagsTest, StaticTextRecordsKeepTheirRunningStyle) {
    const swf::Color red{255, 0, 0, 255};
    // Only the first record sets a style. The second leaves everything out and must take over font
    // 1, height 400 and red.
    const std::vector<swf::TextRecord> records = {
        {.fontId = 1, .color = red, .x = 20, .y = 300, .height = 400, .glyphs = {{0, 200}, {1, 220}}},
        {.glyphs = {{2, 180}}},
        {.glyphs = {}},  // ends the text
        {.glyphs = {{0, 100}}},
    };
    load({swf::defineFont(1, {.codes = {'a', 'b', 'c'}}), swf::defineText(2, {0, 2000, 0, 600}, records)});
    auto* text = dynamic_cast<qbswf::text_character_def*>(movie()->get_character_def(2));
    ASSERT_TRUE(text);
    const auto& read = text->get_records();
    // The record without glyphs ends the list, so the fourth one is never read and two remain.
    ASSERT_EQ(read.size(), 2);
    EXPECT_TRUE(read[0].has_x_offset && read[0].has_y_offset);
    // Offsets, unlike the style, are not carried over: a record reports only those it was given
    // itself.
    EXPECT_FALSE(read[1].has_x_offset || read[1].has_y_offset);
    EXPECT_EQ(read[1].font_id, 1);
    EXPECT_EQ(read[1].text_height, 400);
    EXPECT_EQ(read[1].color, (qbswf::rgba{255, 0, 0, 255}));
    EXPECT_EQ(read[0].glyphs[1].advance, 220);
}

TEST_F(TextTagsTest, ReadsTextFieldsAndStripsTheirMarkup) {
    load({swf::defineFont(1, {.codes = {'H'}}),
          swf::defineEditText(2, {.bound = {0, 2000, 0, 400},
                                  .text = "<p><b>Hello</b></p>",
                                  .variable = "title",
                                  .border = true,
                                  .fontId = 1,
                                  .height = 360,
                                  .color = swf::Color{10, 20, 30, 255},
                                  .maxLength = 12,
                                  .align = 2}),
          swf::place({.depth = 1, .id = 2, .name = "field"}), swf::showFrame()});
    auto* definition = dynamic_cast<qbswf::edit_text_character_def*>(movie()->get_character_def(2));
    ASSERT_TRUE(definition);
    // Only the text between the tags is kept. Its 5 characters are within the limit of 12, so
    // nothing is cut.
    EXPECT_EQ(std::string(definition->initial_text.view()), "Hello");
    EXPECT_EQ(std::string(definition->variable_name.view()), "title");
    EXPECT_TRUE(definition->border);
    EXPECT_EQ(definition->text_height, 360);
    EXPECT_EQ(definition->max_length, 12);
    EXPECT_EQ(definition->align, 2);
    EXPECT_EQ(definition->color, (qbswf::rgba{10, 20, 30, 255}));

    // The field and its variable agree, either way round.
    runFrames();
    EXPECT_EQ(evaluate("title"), "Hello");
    // Assigning the variable does not go through the field; the frame run next is what brings the
    // new value to it.
    execute("title = 'Bye';");
    runFrames();
    auto* field = qbswf::cast_to<qbswf::edit_text_character>(find("field"));
    ASSERT_TRUE(field);
    EXPECT_EQ(std::string(field->get_text().view()), "Bye");
    execute("field.text = 'Again';");
    // In this direction no frame is needed: setting the field's text has changed the variable by
    // the time the script returns.
    EXPECT_EQ(evaluate("title"), "Again");
    // Drawn before the movie's next frame, the field shows what its variable holds by then.
    execute("title = 'Drawn';");
    // Draws without advancing a frame, so the new text can only have come from the variable being
    // looked up during display.
    root->display();
    EXPECT_EQ(std::string(field->get_text().view()), "Drawn");
}

}  // namespace

namespace {

TEST_F(TextTagsTest, AFieldTakenFromThePoolStartsFromItsNewDefinition) {
    // The two definitions differ in text, width and length limit, so anything left over from the
    // first field would show in the second. Frame 2 removes one before it places the other, at
    // another depth.
    load({swf::defineFont(1, {.codes = {'a'}}),
          swf::defineEditText(2, {.bound = {0, 2000, 0, 400}, .text = "first", .fontId = 1, .maxLength = 3}),
          swf::defineEditText(3, {.bound = {0, 1000, 0, 400}, .text = "second", .fontId = 1}),
          swf::place({.depth = 1, .id = 2, .name = "one"}), swf::showFrame(), swf::removeAt(1),
          swf::place({.depth = 2, .id = 3, .name = "two"}), swf::showFrame()});
    auto* first = qbswf::cast_to<qbswf::edit_text_character>(find("one"));
    ASSERT_TRUE(first);
    // The limit of 3 cuts the initial text as well: "first" becomes "fir".
    EXPECT_EQ(std::string(first->get_text().view()), "fir");
    // The first field leaves the movie during these frames, so its pointer is not used after this.
    runFrames(2);
    auto* second = qbswf::cast_to<qbswf::edit_text_character>(find("two"));
    ASSERT_TRUE(second);
    // A limit of 3 carried over would leave "sec". The check holds whether or not both names were
    // served by the same object.
    EXPECT_EQ(std::string(second->get_text().view()), "second");
    // The width must be the second definition's 1000, not the 2000 of the first.
    EXPECT_EQ(second->get_definition()->bounds.x_max, 1000);
}

}  // namespace
