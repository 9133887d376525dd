#include "RenderFixture.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/event_id.h"
#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/glyph_provider.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <span>

namespace {

using support::kFontFile;
using support::Picture;

constexpr int kSize = 16;  // pixels

/// Advances in twips straight from FreeType, to check the layout against.
class Reference {
public:
    Reference() {
        FT_Init_FreeType(&m_library);
        FT_New_Face(m_library, kFontFile, 0, &m_face);
        FT_Set_Pixel_Sizes(m_face, 0, kSize);
    }
    ~Reference() {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    float advance(char c) {
        FT_Load_Char(m_face, static_cast<uint8_t>(c), 0);
        return m_face->glyph->metrics.horiAdvance / 64.0f * 20;
    }
    float width(const std::string& text) {
        float sum = 0;
        for (char c : text) sum += advance(c);
        return sum;
    }
    /// How far the top of a glyph stands above the baseline, in pixels.
    int bearing(char c) {
        FT_Load_Char(m_face, static_cast<uint8_t>(c), 0);
        return static_cast<int>(std::lround(m_face->glyph->metrics.horiBearingY / 64.0));
    }
    /// The distance between two lines' baselines, in pixels: ascender to descender of the face.
    float lineHeight() const {
        return kSize * static_cast<float>(m_face->ascender - m_face->descender) / m_face->units_per_EM;
    }

private:
    FT_Library m_library;
    FT_Face m_face;
};

class TextFieldTest : public support::RenderFixture {
protected:
    TextFieldTest() : RenderFixture(320, 200) {}

    void SetUp() override {
        putMenuFont();
        useGlyphs();
        load({swf::showFrame()});
    }
    void TearDown() override {
        fields.clear();
        context.freetype = nullptr;
        context.glyph_texture_cache = nullptr;
    }

    qbswf::edit_text_character* field(float x, float y, float w, float h, int align = 0, bool border = false,
                                      qbswf::rgba color = {255, 255, 255, 255}) {
        qbswf::smart_ptr<qbswf::edit_text_character_def> definition =
            new qbswf::edit_text_character_def(player.get_ptr(), static_cast<int>(w), static_cast<int>(h));
        definition->font_ref->set_name(qbswf::qb_string("Menu Sans"));
        definition->text_height = kSize * 20;
        definition->color = color;
        definition->align = align;
        definition->multiline = true;
        definition->border = border;
        qbswf::smart_ptr<qbswf::edit_text_character> made =
            new qbswf::edit_text_character(player.get_ptr(), root->get_root_movie(), definition.get_ptr(), 1);
        qbswf::matrix at;
        at.set_translation(x * 20, y * 20);
        made->set_matrix(at);
        fields.push_back(made);
        return made.get_ptr();
    }
    /// What the fields draw on their own, over `background`; kept as a picture named `name` where one is given.
    Picture drawFields(std::span<qbswf::edit_text_character* const> drawn, kelvor::video::SColor background = {0, 0, 0},
                       const std::string& name = {}) {
        return frame(
            [&] {
                handler->set_context(&context);
                for (qbswf::edit_text_character* f : drawn) f->display();
                handler->flush();
                handler->set_context(nullptr);
            },
            background, name);
    }
    Picture drawField(qbswf::edit_text_character* f, kelvor::video::SColor background = {0, 0, 0},
                      const std::string& name = {}) {
        return drawFields(std::span(&f, 1), background, name);
    }
    /// The words of each laid-out line, as text.
    static std::vector<std::string> lines(const qbswf::edit_text_character& f) {
        std::vector<std::string> out;
        float y = -1;
        for (const auto& record : f.get_records()) {
            if (out.empty() || record.y_offset != y) out.emplace_back();
            y = record.y_offset;
            for (const auto& g : record.glyphs) out.back() += static_cast<char>(record.look_of(g).code);
        }
        return out;
    }

    std::vector<qbswf::smart_ptr<qbswf::edit_text_character>> fields;
    Reference reference;
};

TEST_F(TextFieldTest, WrapsWhereFreeTypesAdvancesReachTheEdge) {
    const float width = 200;
    qbswf::edit_text_character* f = field(0, 0, width, 100);
    const std::string text = "Travel west past the old mill to find the ferry";
    f->set_text(qbswf::qb_string(text), false);

    // The same rule from FreeType's advances: a line ends at the last space before the limit.
    const float limit = width * 20 - 80;
    std::vector<std::string> expected(1);
    std::string word;
    float x = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (c != ' ') {
            word += c;
            continue;
        }
        const float w = reference.width(word);
        if (!expected.back().empty() && x + w >= limit) {
            expected.back().pop_back();  // the space at the break disappears
            expected.emplace_back();
            x = 0;
        }
        expected.back() += word + (i < text.size() ? " " : "");
        x += w + reference.advance(' ');
        word.clear();
    }
    EXPECT_EQ(lines(*f), expected);
}

TEST_F(TextFieldTest, CentresAndRightAlignsByTheFieldsWidth) {
    const float width = 200;
    const std::string text = "Save game";
    const float w = reference.width(text);
    for (int align : {1, 2}) {
        qbswf::edit_text_character* f = field(0, 0, width, 40, align);
        f->set_text(qbswf::qb_string(text), false);
        const float shift = (width * 20 - w - 80) * (align == 2 ? 0.5f : 1.0f);
        ASSERT_FALSE(f->get_records().empty());
        EXPECT_NEAR(f->get_records()[0].x_offset, shift, 0.5f) << align;
    }
}

TEST_F(TextFieldTest, ReadsTheHtmlSubset) {
    qbswf::edit_text_character* f = field(0, 0, 300, 100);
    f->set_text(qbswf::qb_string("<p>one</p><p>two <font color=\"#f00\" size=\"+2\">big</font> a&nbsp;b</p>"), true);
    const auto& records = f->get_records();
    EXPECT_EQ(lines(*f), (std::vector<std::string>{"one", "two big a b"}));
    bool found = false;
    for (const auto& record : records) {
        if (!record.glyphs.empty() && record.look_of(record.glyphs[0]).code == 'b' && record.glyphs.size() == 3) {
            found = true;
            EXPECT_EQ(record.color, (qbswf::rgba{0, 15, 0, 255}));
            EXPECT_EQ(record.text_height, kSize * 20 + 40);
        }
    }
    EXPECT_TRUE(found);
    qbswf::qb_string initial("<p><b>Hello</b></p>");
    qbswf::removeHTML(&initial);
    EXPECT_EQ(std::string(initial.view()), "Hello");
}

TEST_F(TextFieldTest, AMemberSetToTheValueItHasLaysTheTextOutOnlyWhenTheLayoutWasHtml) {
    // The field is widened behind its back: a new layout wraps the text at the new width, and so shows whether one
    // was made.
    qbswf::edit_text_character* f = field(0, 0, 200, 100);
    f->set_text(qbswf::qb_string("Travel west past the old mill to find the ferry"), false);
    const std::vector<std::string> narrow = lines(*f);
    ASSERT_GT(narrow.size(), 1u);
    f->get_definition()->bounds.x_max = 600 * 20;
    const struct {
        const char* member;
        qbswf::as_value same, other;
    } members[] = {{"border", qbswf::as_value(false), qbswf::as_value(true)},
                   {"textColor", qbswf::as_value(0xffffff), qbswf::as_value(0xff0000)},
                   {"backgroundColor", qbswf::as_value(0xffffff), qbswf::as_value(0x102030)},
                   {"wordWrap", qbswf::as_value(false), qbswf::as_value(true)},
                   {"multiline", qbswf::as_value(true), qbswf::as_value(false)}};
    for (const auto& [member, same, other] : members) {
        f->set_member(qbswf::qb_string(member), same);
        EXPECT_EQ(lines(*f), narrow) << member;
    }
    f->set_member(qbswf::qb_string("border"), qbswf::as_value(true));
    EXPECT_EQ(lines(*f), std::vector<std::string>{"Travel west past the old mill to find the ferry"});

    // After HTML, any member lays the text out plainly again, as it always did.
    f->set_member(qbswf::qb_string("htmlText"), qbswf::as_value("<b>bold</b>"));
    EXPECT_EQ(lines(*f), std::vector<std::string>{"bold"});
    f->set_member(qbswf::qb_string("border"), qbswf::as_value(true));
    EXPECT_EQ(lines(*f), std::vector<std::string>{"<b>bold</b>"});
}

TEST_F(TextFieldTest, HtmlSizesBeyondAnyFieldSaturate) {
    // A size is a movie's or a script's number: reckoned as the markup says, in twips, and held to what a field's
    // size can be rather than wrapping round.
    constexpr std::int64_t kTop = kSize * 20, kMost = INT32_MAX, kLeast = INT32_MIN;
    const struct {
        const char* size;
        std::int64_t twips;
    } cases[] = {{"99999999999", kMost},
                 {"+99999999999", kMost},
                 {"-99999999999", kLeast},
                 {"99999999%", kTop * 99999999 / 100},
                 {"3", 60},
                 {"+2", kTop + 40},
                 {"50%", kTop / 2}};
    for (const auto& [size, twips] : cases) {
        qbswf::edit_text_character* f = field(0, 0, 300, 100);
        f->set_text(qbswf::qb_string(std::string("<font size=\"") + size + "\">big</font>"), true);
        const auto& records = f->get_records();
        ASSERT_FALSE(records.empty()) << size;
        EXPECT_EQ(records.back().text_height, static_cast<float>(twips)) << size;
    }
}

TEST_F(TextFieldTest, LaysItsTextOutOnceForAnyNumberOfSettingsBeforeItIsDrawnOrMeasured) {
    // The same settings, made once on a fresh field and many times over on another: the second lays its text out
    // once, when it is measured, and agrees with the first in every line and in its size.
    const std::string text = "Travel west past the old mill to find the ferry to the isles of the north";
    qbswf::edit_text_character* once = field(0, 0, 200, 100);
    once->set_member(qbswf::qb_string("text"), qbswf::as_value(text.c_str()));
    once->set_member(qbswf::qb_string("textColor"), qbswf::as_value(0x00ff00));
    once->set_member(qbswf::qb_string("multiline"), qbswf::as_value(false));

    qbswf::edit_text_character* many = field(0, 0, 200, 100);
    many->set_member(qbswf::qb_string("text"), qbswf::as_value("a first text"));
    EXPECT_EQ(lines(*many), std::vector<std::string>{"a first text"});
    const std::int64_t before = many->get_layout_count();
    for (int i = 0; i < 200; ++i) {
        many->set_member(qbswf::qb_string("border"), qbswf::as_value(i % 2 == 0));
        many->set_member(qbswf::qb_string("wordWrap"), qbswf::as_value(i % 2 == 0));
        many->set_member(qbswf::qb_string("multiline"), qbswf::as_value(i % 2 == 0));
        many->set_member(qbswf::qb_string("textColor"), qbswf::as_value(i % 2 ? 0x00ff00 : 0xff0000));
        many->set_member(qbswf::qb_string("backgroundColor"), qbswf::as_value(i));
        many->set_member(qbswf::qb_string("htmlText"), qbswf::as_value(("<b>" + std::to_string(i) + "</b>").c_str()));
        many->set_member(qbswf::qb_string("text"), qbswf::as_value(text.c_str()));
        many->reset_format(many->make_text_format().get_ptr());
    }
    many->set_member(qbswf::qb_string("border"), qbswf::as_value(false));
    EXPECT_EQ(many->get_layout_count(), before) << "laid out before it was drawn or measured";
    qbswf::as_value width;
    ASSERT_TRUE(many->get_member(qbswf::qb_string("textWidth"), &width));
    EXPECT_EQ(many->get_layout_count(), before + 1);
    EXPECT_EQ(lines(*many), lines(*once));
    EXPECT_GT(lines(*many).size(), 1u);
    qbswf::as_value width_once;
    ASSERT_TRUE(once->get_member(qbswf::qb_string("textWidth"), &width_once));
    EXPECT_EQ(width.to_number(), width_once.to_number());
    frame([&] { many->display(); });
    EXPECT_EQ(many->get_layout_count(), before + 1) << "drawn without a change, laid out again";

    // A change, then a drawing: the drawing lays it out, the measure after it does not.
    many->set_member(qbswf::qb_string("textColor"), qbswf::as_value(0x0000ff));
    frame([&] { many->display(); });
    EXPECT_EQ(many->get_layout_count(), before + 2);
    EXPECT_EQ(many->get_records()[0].color.b, 255);
    EXPECT_EQ(many->get_layout_count(), before + 2);
}

TEST_F(TextFieldTest, AFieldTooNarrowForAnyGlyphKeepsNoRoomBeyondItsLines) {
    // Every glyph overflows a field of width 0, so each line holds one; a line keeps room for its own glyphs only, and
    // room for a few more in each of a text's lines is memory that nothing uses.
    const std::string text(2000, 'x');
    qbswf::edit_text_character* narrow = field(0, 0, 0, 0);
    narrow->set_member(qbswf::qb_string("text"), qbswf::as_value(text.c_str()));
    int glyphs = 0, room = 0;
    for (const qbswf::text_glyph_record& r : narrow->get_records()) {
        glyphs += r.glyphs.size();
        room += r.glyphs.capacity();
    }
    EXPECT_EQ(glyphs, 2000);
    EXPECT_GE(narrow->get_records().size(), 2000);
    EXPECT_LE(room, glyphs + 8);

    // A field of many glyphs a line keeps its few to spare.
    qbswf::edit_text_character* wide = field(0, 0, 400, 100);
    std::string words;
    for (int i = 0; i < 400; ++i) words += "word ";
    wide->set_member(qbswf::qb_string("text"), qbswf::as_value(words.c_str()));
    ASSERT_GT(wide->get_records().size(), 4);
    const qbswf::text_glyph_record& second = wide->get_records()[1];
    EXPECT_GE(second.glyphs.capacity(), second.glyphs.size());
    EXPECT_LE(second.glyphs.capacity(), second.glyphs.size() + 4 + 5);
}

TEST_F(TextFieldTest, ALongTextKeepsEachLookOnceAndEightBytesAGlyph) {
    // A long text in two sizes: its lines hold 8 bytes a glyph, every glyph of one character at one size shares one
    // look, and the looks answer each glyph's character, in the text's order.
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "ferry " + std::to_string(i % 10) + " ";
    qbswf::edit_text_character* f = field(0, 0, 300, 100);
    f->set_text(qbswf::qb_string("<p>" + text + "<font size=\"+4\">" + text + "</font></p>"), true);
    const auto& records = f->get_records();
    std::string read;
    std::map<std::pair<char, float>, const qbswf::glyph*> looks;
    const qbswf::glyph_looks* shared = nullptr;
    std::size_t glyphs = 0, bytes = 0;
    for (const qbswf::text_glyph_record& r : records) {
        if (r.glyphs.empty()) continue;
        ASSERT_TRUE(r.looks != nullptr);
        if (!shared) shared = r.looks.get_ptr();
        EXPECT_EQ(r.looks.get_ptr(), shared) << "the records of one layout share their looks";
        glyphs += r.glyphs.size();
        bytes += sizeof(r.glyphs[0]) * r.glyphs.capacity();
        for (const qbswf::placed_glyph& g : r.glyphs) {
            const qbswf::glyph& look = r.look_of(g);
            read += static_cast<char>(look.code);
            const auto [at, added] = looks.try_emplace({static_cast<char>(look.code), r.text_height}, &look);
            EXPECT_EQ(at->second, &look) << "a second look for '" << static_cast<char>(look.code) << "'";
        }
    }
    EXPECT_EQ(glyphs, read.size());
    EXPECT_GT(glyphs, 2 * text.size() * 9 / 10);  // a line that breaks at a space leaves the space out
    EXPECT_LE(bytes, glyphs * 8 + records.size() * 8 * 8);
    ASSERT_TRUE(shared);
    // "ferry", a space and the ten digits: 15 distinct characters, in two sizes.
    EXPECT_EQ(looks.size(), 30u);
    EXPECT_EQ(shared->size(), 30);
    EXPECT_EQ(read.substr(0, 8), "ferry 0 ");
}

TEST_F(TextFieldTest, ALongTextDrawsOnlyTheLinesThatCanShow) {
    // 5,000 lines, and the first 200 of them: the lines past the 200th lie far below the stage, so the screen must be
    // the same, and the long text may draw no more than the short one.
    std::string lines;
    for (int n = 0; n < 5000; ++n) lines += "Line " + std::to_string(n) + " of the ferry's log\n";
    std::string first;
    for (std::size_t at = 0, n = 0; n < 200; ++n) at = lines.find('\n', at) + 1, first = lines.substr(0, at);

    /// Counts the glyphs drawn, and draws nothing.
    struct GlyphCounter : support::RecordingRenderer {
        using RecordingRenderer::RecordingRenderer;
        void draw_bitmap(const qbswf::matrix&, bitmap_info*, const qbswf::rect&, const qbswf::rect&,
                         qbswf::rgba) override {
            ++glyphs;
        }
        int glyphs = 0;
    };
    std::vector<Picture> pictures;
    std::vector<int> drawn;
    for (const std::string& text : {lines, first}) {
        fields.clear();
        qbswf::edit_text_character* f = field(10, 10, 300, 180);
        f->set_text(qbswf::qb_string(text), false);
        ASSERT_GT(f->get_records().size(), 200u);
        pictures.push_back(drawField(f, {40, 40, 90},
                                     text.size() == lines.size() ? "flash_text_long" : "flash_text_long_first_lines"));
        {
            GlyphCounter counter{&context};
            f->display();
            drawn.push_back(counter.glyphs);
        }
        context.renderer = handler.get();
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_GT(drawn[1], 0);
    EXPECT_LE(drawn[0], drawn[1]);
}

TEST_F(TextFieldTest, DrawsAPageOfPlainAndHtmlTextWithGlowAndShadow) {
    qbswf::edit_text_character* title = field(10, 8, 300, 40, 2);
    title->set_text(qbswf::qb_string("Sollerand"), false);
    qbswf::effect glow;
    glow.filters.push_back({.type = qbswf::filter::GLOW, .blur_x = 3, .blur_y = 3, .color = 0xFFFF8000, .passes = 10});
    title->set_effect(glow);

    qbswf::edit_text_character* body = field(10, 50, 300, 100, 0, true, {30, 30, 90, 255});
    body->set_text(
        qbswf::qb_string("<p>Continue</p><p><font color=\"#00a000\">New game</font></p><p><u><b>Options</b></u></p>"),
        true);
    qbswf::edit_text_character* note = field(10, 150, 300, 40);
    note->set_text(qbswf::qb_string("Shadowed words"), false);
    qbswf::effect shadow;
    shadow.filters.push_back({.type = qbswf::filter::DROP_SHADOW,
                              .blur_x = 0,
                              .blur_y = 0,
                              .color = 0xFF000000,
                              .passes = 1,
                              .angle = 0.785f,
                              .distance = 3});
    note->set_effect(shadow);

    std::vector<qbswf::edit_text_character*> drawn;
    for (auto& f : fields) drawn.push_back(f.get_ptr());
    const Picture page = drawFields(drawn, {40, 40, 90}, "flash_text_page");
    int orange = 0, green = 0, white = 0;
    for (const auto& p : page.pixels) {
        orange += p.r > 150 && p.g > 50 && p.g < 200 && p.b < 80;
        green += p.g > 120 && p.r < 80 && p.b < 80;
        white += p.r > 200 && p.g > 200 && p.b > 200;
    }
    EXPECT_GT(orange, 50);
    EXPECT_GT(green, 20);
    EXPECT_GT(white, 200);
}

}  // namespace

namespace {

TEST_F(TextFieldTest, EditsTheTextFromKeysWhileFocused) {
    qbswf::edit_text_character* f = field(0, 0, 200, 40);
    f->set_text(qbswf::qb_string("abc"), false);
    EXPECT_TRUE(f->on_event(qbswf::event_id(qbswf::event_id::SET_FOCUS)));
    EXPECT_EQ(f->get_cursor(), 3);
    const struct {
        int key;
        const char* text;
        int cursor;
    } steps[] = {{37, "abc", 2}, {8, "ac", 1},   {'x', "axc", 2}, {39, "axc", 3},
                 {39, "axc", 3}, {36, "axc", 0}, {37, "axc", 0},  {46, "xc", 0}};
    for (const auto& step : steps) {
        EXPECT_FALSE(f->on_event(qbswf::event_id(qbswf::event_id::KEY_PRESS, static_cast<qbswf::key::code>(step.key))));
        EXPECT_EQ(std::string(f->get_text().view()), step.text) << step.key;
        EXPECT_EQ(f->get_cursor(), step.cursor) << step.key;
    }
    EXPECT_TRUE(f->on_event(qbswf::event_id(qbswf::event_id::KILL_FOCUS)));

    // A read-only field takes nothing; "INPUT" in any case makes it editable again, another word changes nothing.
    f->set_member(qbswf::qb_string("type"), qbswf::as_value("dynamic"));
    EXPECT_FALSE(f->on_event(qbswf::event_id(qbswf::event_id::KEY_PRESS, static_cast<qbswf::key::code>('z'))));
    EXPECT_EQ(std::string(f->get_text().view()), "xc");
    f->set_member(qbswf::qb_string("type"), qbswf::as_value("INPUT"));
    EXPECT_FALSE(f->get_definition()->read_only);
    f->set_member(qbswf::qb_string("type"), qbswf::as_value("static"));
    EXPECT_FALSE(f->get_definition()->read_only);
}

TEST_F(TextFieldTest, CutsTextToItsMaximumLength) {
    qbswf::edit_text_character* f = field(0, 0, 200, 40);
    f->get_definition()->max_length = 4;
    f->set_text(qbswf::qb_string("Sollerand"), false);
    EXPECT_EQ(std::string(f->get_text().view()), "Soll");
    f->get_definition()->max_length = 0;
    f->set_text(qbswf::qb_string("Sollerand"), false);
    EXPECT_EQ(std::string(f->get_text().view()), "Sollerand");
}

}  // namespace

namespace {

TEST_F(TextFieldTest, ComparesAttributeNamesWithoutCaseAndTagNamesWithIt) {
    qbswf::edit_text_character* f = field(0, 0, 300, 60);
    f->set_text(qbswf::qb_string("<FONT COLOR=\"#0000ff\">a</FONT><font COLOR='#0000ff'>b</font>"), true);
    std::vector<qbswf::rgba> colors;
    for (const auto& record : f->get_records()) {
        if (!record.glyphs.empty()) colors.push_back(record.color);
    }
    // FONT is not a tag of the subset; font is, whatever the case of its attributes.
    EXPECT_EQ(colors, (std::vector<qbswf::rgba>{{255, 255, 255, 255}, {0, 0, 255, 255}}));
}

}  // namespace

namespace {

TEST_F(TextFieldTest, ReplaysItsQuadsUntilTheTextOrTheAtlasChanges) {
    qbswf::edit_text_character* f = field(10, 10, 300, 40);
    f->set_text(qbswf::qb_string("Cached"), false);
    auto draw = [&] { return drawField(f); };
    const Picture plain = draw();
    player->set_render_caching(true);
    const Picture recorded = draw();
    const Picture replayed = draw();
    EXPECT_EQ(recorded, plain);
    EXPECT_EQ(replayed, plain);
    f->set_text(qbswf::qb_string("Changed"), false);
    EXPECT_NE(draw(), plain);
    provider->get_glyph_cache()->reset();
    player->set_render_caching(false);
    const Picture fresh = draw();
    player->set_render_caching(true);
    EXPECT_EQ(draw(), fresh);
}

}  // namespace

namespace {

TEST_F(TextFieldTest, PreloadsEachGlyphPlainlyAndForEachFilter) {
    qbswf::edit_text_character* f = field(0, 0, 300, 40);
    f->set_text(qbswf::qb_string("abba"), false);
    qbswf::effect glow;
    glow.filters.push_back({.type = qbswf::filter::GLOW, .blur_x = 2, .blur_y = 2, .color = 0xFFFFFFFF, .passes = 10});
    f->set_effect(glow);
    EXPECT_EQ(provider->get_glyph_cache()->get_used_region_count(), 0);
    f->preload_glyphs();
    EXPECT_EQ(provider->get_glyph_cache()->get_used_region_count(), 2 * 2);  // a and b, plain and glowing
    EXPECT_TRUE(provider->get_glyph_cache()->verify_integrity());
}

}  // namespace

namespace {

TEST_F(TextFieldTest, ScriptsMakeFieldsAndReadBackWhatTheyAssigned) {
    execute(
        "var field = new TextField(); field.text = 'Gold 120'; _global.shown = field.text;"
        "_global.kind = field.type; field.textColor = 0xFF8000; _global.color = field.textColor;");
    EXPECT_EQ(evaluate("shown"), "Gold 120");
    EXPECT_EQ(evaluate("kind"), "input");
    EXPECT_EQ(evaluate("color"), "16744448");
}

}  // namespace

namespace {

/// The runs of screen rows that hold a lit pixel, as first and last row.
std::vector<std::pair<int, int>> litRows(const Picture& picture) {
    std::vector<std::pair<int, int>> rows;
    for (int y = 0; y < picture.height; ++y) {
        bool lit = false;
        for (int x = 0; x < picture.width && !lit; ++x) lit = picture.at(x, y).g > 100;
        if (!lit) continue;
        if (!rows.empty() && rows.back().second == y - 1) {
            rows.back().second = y;
        } else {
            rows.emplace_back(y, y);
        }
    }
    return rows;
}

TEST_F(TextFieldTest, StartsAMultilineFieldAtItsTopAndCentresWhatAOneLineFieldWraps) {
    // Capitals alone, so that each line's lit rows begin at the cap height above its baseline; the field is narrow
    // enough for one word a line.
    constexpr int kTop = 40;
    const int capTop = kTop + kSize - reference.bearing('H');
    const float line = reference.lineHeight();
    for (const bool multiline : {true, false}) {
        for (int align = 0; align < 4; ++align) {
            for (const char* text : {"HIGH", "HIGH HILL HIKE"}) {
                fields.clear();
                qbswf::edit_text_character* f = field(10, kTop, 80, 100, align);
                f->get_definition()->multiline = multiline;
                f->set_text(qbswf::qb_string(text), false);
                const std::string name = std::string("flash_text_top_") + (multiline ? "multiline_" : "single_") +
                                         std::to_string(align) + (text[4] ? "_three" : "_one");
                const Picture picture = drawField(f, {0, 0, 0}, name);
                const auto rows = litRows(picture);
                const size_t count = text[4] ? 3 : 1;
                ASSERT_EQ(rows.size(), count) << name;
                // A field that is not multiline centres what it wraps on the place of its lone line.
                const float first = capTop - (multiline ? 0.0f : (count - 1) * 0.5f * line);
                EXPECT_NEAR(rows[0].first, first, 1.0f) << name;
                for (size_t i = 1; i < count; ++i) EXPECT_NEAR(rows[i].first - rows[i - 1].first, line, 1.0f) << name;
            }
        }
    }
}

}  // namespace

namespace {

/// The box of the lit pixels, as first and last column and row; empty (left > right) when none is lit.
struct Lit {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};
Lit litBox(const Picture& picture) {
    Lit box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y).g > 100) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

struct LetterCase {
    const char* name;
    const char* text;
    int align;
    bool multiline = true;
    bool html = false;
    float leftMargin = 0, rightMargin = 0, indent = 0;  // pixels
};

// The letters' box is where a reader of the screen finds the letters: it holds every lit pixel and starts and ends
// where they do, give or take a glyph's side bearing, whatever the line's alignment, margins or lines.
TEST_F(TextFieldTest, TheLettersBoxHoldsWhatIsDrawnWhereverTheLineIsAligned) {
    const LetterCase cases[] = {
        {"left", "5", 0},
        {"right", "5", 1},
        {"centre", "5", 2},
        {"justify", "5", 3},
        {"centre_wrapped", "wide west wind", 2},
        {"right_wrapped_with_margins", "wide west wind", 1, true, false, 6, 10, 4},
        {"centre_one_line_field_wrapping", "wide west wind", 2, false},
        {"left_margin_and_indent", "Go", 0, true, false, 12, 0, 9},
        {"centre_two_sizes", "<font size=\"24\">Big</font> small", 2, true, true},
        {"right_line_breaks", "ab\ncdefg", 1},
    };
    constexpr int kX = 20, kY = 30;
    // A glyph's ink starts and ends within its side bearings of its advance; the letters are smoothed at their edges.
    constexpr int kSides = 3;
    for (const LetterCase& c : cases) {
        fields.clear();
        qbswf::edit_text_character* f = field(kX, kY, 120, 120, c.align);
        qbswf::edit_text_character_def* definition = f->get_definition();
        definition->multiline = c.multiline;
        definition->left_margin = c.leftMargin * 20;
        definition->right_margin = c.rightMargin * 20;
        definition->indent = c.indent * 20;
        f->init();
        f->set_text(qbswf::qb_string(c.text), c.html);
        const Picture picture = drawField(f, {0, 0, 0}, std::string("flash_text_letters_") + c.name);
        const Lit lit = litBox(picture);
        ASSERT_LE(lit.left, lit.right) << c.name;
        const qbswf::rect letters = f->get_letter_bounds();
        ASSERT_FALSE(letters.is_empty()) << c.name;
        const float left = kX + letters.x_min / 20, right = kX + letters.x_max / 20;
        const float top = kY + letters.y_min / 20, bottom = kY + letters.y_max / 20;
        EXPECT_NEAR(left, lit.left, kSides) << c.name;
        EXPECT_NEAR(right, lit.right + 1, kSides) << c.name;
        // A line's top stands over its tallest letters; its foot is the font's descent under the baseline, which
        // the letters without descenders keep above.
        EXPECT_LE(top, lit.top + 1) << c.name;
        EXPECT_GE(bottom, lit.bottom - 1 - kSize / 4) << c.name;
        EXPECT_LT(lit.top - top, kSize / 2) << c.name;
    }
}

// A blank draws nothing: a text of spaces alone has no letters, though it has a width.
TEST_F(TextFieldTest, BlanksAloneHaveNoLettersButAWidth) {
    qbswf::edit_text_character* f = field(0, 0, 200, 40, 2);
    f->set_text(qbswf::qb_string("   "), false);
    EXPECT_TRUE(f->get_letter_bounds().is_empty());
    EXPECT_GT(f->get_text_bounds().width(), 0);
}

}  // namespace
