#include "RenderFixture.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/text/font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/text/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

namespace {

using support::Picture;

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool fontInDataFolder(const char*, bool, bool, char* out, int length) {
    std::snprintf(out, static_cast<size_t>(length), "%s", "menu.ttf");
    return true;
}

class TextTest : public support::RenderFixture {
protected:
    void SetUp() override {
        std::filesystem::copy_file(kFontFile, device.data / "menu.ttf");
        qbswf::s_host_hooks.font_file = fontInDataFolder;
        typeface = new qbswf::font(player.get_ptr());
        typeface->set_name(qbswf::qb_string("Menu Sans"));
    }
    void TearDown() override {
        context.freetype = nullptr;
        provider.reset();
    }
    void useProvider(int atlasSize) {
        context.freetype = nullptr;
        provider = std::make_unique<qbswf::glyph_provider>(atlasSize, atlasSize, true, 1.0f);
        context.freetype = provider.get();
        context.glyph_texture_cache = provider->get_glyph_cache();
    }
    /// One record of `text` at `height` twips, from the font's glyphs.
    qbswf::array<qbswf::text_glyph_record> line(const std::string& text, float height, qbswf::rgba color, float y) {
        qbswf::array<qbswf::text_glyph_record> records;
        qbswf::text_glyph_record& record = records.emplace_back();
        record.font_ref = typeface;
        record.text_height = height;
        record.color = color;
        record.has_x_offset = record.has_y_offset = true;
        record.x_offset = 40;
        record.y_offset = y;
        for (char c : text) {
            qbswf::glyph g;
            EXPECT_TRUE(typeface->get_glyph(&g, static_cast<uint8_t>(c), static_cast<int>(height / 20))) << c;
            g.advance *= height / 1024;  // records advance in twips, as the layout leaves them
            record.glyphs.push_back(g);
        }
        return records;
    }
    Picture drawText(const char* name) {
        load({swf::showFrame()});
        auto* clip = root->get_root_movie();
        return frame(
            [&] {
                handler->set_context(&context);
                auto big = line("Sollerand", 320, {255, 255, 255, 255}, 380);
                auto small = line("menus 0123", 200, {255, 200, 0, 255}, 760);
                qbswf::display_glyph_records(nullptr, clip, big, nullptr, nullptr, 0, 0, 0);
                qbswf::display_glyph_records(nullptr, clip, small, nullptr, nullptr, 0, 0, 0);
                handler->flush();
                handler->set_context(nullptr);
            },
            {0, 0, 64}, name);
    }

    std::unique_ptr<qbswf::glyph_provider> provider;
    qbswf::smart_ptr<qbswf::font> typeface;
};

TEST_F(TextTest, AdvancesAreFreeTypesOwn) {
    useProvider(256);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, kFontFile, 0, &face), 0);
    for (int size : {12, 16, 30}) {
        FT_Set_Pixel_Sizes(face, 0, size);
        for (char c : std::string("Wiggly 0")) {
            ASSERT_EQ(FT_Load_Char(face, static_cast<uint8_t>(c), 0), 0);
            qbswf::glyph g;
            ASSERT_TRUE(typeface->get_glyph(&g, static_cast<uint8_t>(c), size));
            EXPECT_FLOAT_EQ(g.advance, face->glyph->metrics.horiAdvance * 16.0f / size) << c << " " << size;
        }
    }
    EXPECT_FLOAT_EQ(typeface->get_units_per_em(), face->units_per_EM);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(TextTest, AskesNothingOfTextBelowAPixel) {
    useProvider(256);
    qbswf::glyph g;
    // 19 twips is 0 pixels: no glyph image, and no division by its size.
    EXPECT_FALSE(typeface->get_glyph(&g, 'A', 0) && g.image != nullptr);
}

TEST_F(TextTest, GlyphsStayRightWhenTheAtlasOverflows) {
    useProvider(512);
    const Picture roomy = drawText("flash_text");
    useProvider(32);  // room for one glyph at a time
    const Picture cramped = drawText("flash_text_cramped_atlas");
    int lit = 0, differing = 0;
    for (size_t i = 0; i < roomy.pixels.size(); ++i) {
        lit += roomy.pixels[i].r > 128;
        differing += roomy.pixels[i] != cramped.pixels[i];
    }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(differing, 0);
}

TEST_F(TextTest, FindsTheFontFileInTheDataFolderInEitherDataMode) {
    const auto packed = qbswf::s_host_hooks.packed_data;
    for (const bool packedData : {false, true}) {
        qbswf::s_host_hooks.packed_data = packedData ? [] { return true; } : [] { return false; };
        for (const bool inMemory : {false, true}) {
            qbswf::glyph_provider reader(64, 64, inMemory, 1.0f);
            EXPECT_NE(reader.get_face_entity(qbswf::qb_string("Menu Sans"), false, false), nullptr)
                << "packed " << packedData << ", in memory " << inMemory;
        }
    }
    qbswf::s_host_hooks.packed_data = packed;
}

}  // namespace
