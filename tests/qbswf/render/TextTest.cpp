#include "RenderFixture.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/shape/canvas.h"
#include "qbswf/text/font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/text/text.h"
#include "support/AllocationCounter.h"
#include "support/Png.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace {

using support::kFontFile;
using support::Picture;

class TextTest : public support::RenderFixture {
protected:
    void SetUp() override {
        putMenuFont();
        typeface = new qbswf::font(player.get_ptr());
        typeface->set_name(qbswf::qb_string("Menu Sans"));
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
            record.push_glyph(g);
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

    qbswf::smart_ptr<qbswf::font> typeface;
};

TEST_F(TextTest, AdvancesAreFreeTypesOwn) {
    useGlyphs(256);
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
    useGlyphs(256);
    qbswf::glyph g;
    // 19 twips is 0 pixels: no glyph image, and no division by its size.
    EXPECT_FALSE(typeface->get_glyph(&g, 'A', 0) && g.image != nullptr);
}

TEST_F(TextTest, GlyphsStayRightWhenTheAtlasOverflows) {
    useGlyphs(512);
    const Picture roomy = drawText("flash_text");
    useGlyphs(32);  // room for one glyph at a time
    const Picture cramped = drawText("flash_text_cramped_atlas");
    int lit = 0, differing = 0;
    for (size_t i = 0; i < roomy.pixels.size(); ++i) {
        lit += roomy.pixels[i].r > 128;
        differing += roomy.pixels[i] != cramped.pixels[i];
    }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(differing, 0);
}

TEST_F(TextTest, AGlyphLargerThanTheAtlasIsNotDrawnAndTakesNoOtherGlyphsPlace) {
    useGlyphs(64);
    qbswf::glyph_texture_cache& atlas = *provider->get_glyph_cache();
    qbswf::face_entity* face = provider->get_face_entity(qbswf::qb_string("Menu Sans"), false, false);
    ASSERT_NE(face, nullptr);
    qbswf::rect small;
    atlas.get_glyph_region('A', face, 12, {}, &small);
    ASSERT_EQ(atlas.get_used_region_count(), 1);
    const qbswf::glyph_texture_cache::filter_info glow{.glow = 8};
    for (const auto& [size, filter] :
         {std::pair{1500, qbswf::glyph_texture_cache::filter_info{}}, std::pair{58, glow}}) {
        const support::LargestAllocation largest;
        qbswf::rect untouched{-1, -1, -1, -1};
        atlas.get_glyph_region('W', face, size, filter, &untouched);
        // A 'W' of 1,500 pixels would be a bitmap of megabytes; one of 58 with its glow is wider than the atlas.
        EXPECT_LT(largest.bytes(), size_t{256} << 10) << size;
        EXPECT_EQ(untouched.x_min, -1) << size;
        EXPECT_EQ(atlas.get_used_region_count(), 1) << size;
    }
    qbswf::rect again;
    atlas.get_glyph_region('A', face, 12, {}, &again);
    EXPECT_EQ(again.x_min, small.x_min);
    EXPECT_EQ(again.y_min, small.y_min);
}

TEST_F(TextTest, AnAtlasTakesItsTextureAwayWithIt) {
    kelvor::video::CTextureManager& textures = *device.driver().getTextureManager();
    const uint16_t before = textures.getTextureCount();
    for (int round = 0; round < 3; ++round) {
        useGlyphs(64);
        ASSERT_NE(provider->get_glyph_cache()->lock(), nullptr);
        EXPECT_EQ(textures.getTextureCount(), before + 1);
        provider->get_glyph_cache()->unlock();
        context.freetype = nullptr;
        provider.reset();
        EXPECT_EQ(textures.getTextureCount(), before) << round;
    }
}

TEST_F(TextTest, FindsTheFontFileInTheDataFolderInEitherDataMode) {
    const auto packed = qbswf::s_host_hooks.packed_data;
    for (const bool packedData : {false, true}) {
        qbswf::s_host_hooks.packed_data = packedData ? [] { return true; } : [] { return false; };
        for (const bool inMemory : {false, true}) {
            qbswf::glyph_provider reader(handler.get(), 64, 64, inMemory, 1.0f);
            EXPECT_NE(reader.get_face_entity(qbswf::qb_string("Menu Sans"), false, false), nullptr)
                << "packed " << packedData << ", in memory " << inMemory;
        }
    }
    qbswf::s_host_hooks.packed_data = packed;
}

TEST_F(TextTest, AProviderEndedByAnObjectThatGoesEndsItsFacesBeforeFreeType) {
    // A player's context owns its providers: when it goes, the faces that its provider lets go of end after the
    // deletion in progress, once the provider itself is gone.
    struct Owner : qbswf::ref_counted {
        std::unique_ptr<qbswf::glyph_provider> provider;
    };
    for (const bool inMemory : {false, true}) {
        qbswf::smart_ptr<Owner> owner = new Owner;
        owner->provider = std::make_unique<qbswf::glyph_provider>(handler.get(), 64, 64, inMemory, 1.0f);
        qbswf::face_entity* face = owner->provider->get_face_entity(qbswf::qb_string("Menu Sans"), false, false);
        ASSERT_NE(face, nullptr);
        const qbswf::weak_ptr<qbswf::face_entity> seen = face;
        owner = nullptr;
        EXPECT_FALSE(seen) << "in memory " << inMemory;
    }
}

TEST_F(TextTest, AFontThatCouldNotBeOpenedIsNotReadAgainForEveryGlyph) {
    // Damaged: its tables no longer match their checksums.
    std::string damaged;
    {
        std::ifstream file(kFontFile, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i)
        damaged[i] = static_cast<char>(~damaged[i]);
    std::ofstream(device.data / "menu.ttf", std::ios::binary | std::ios::trunc) << damaged;
    const qbswf::qb_string name("Menu Sans");
    for (const bool inMemory : {false, true}) {
        qbswf::glyph_provider reader(handler.get(), 64, 64, inMemory, 1.0f);
        EXPECT_EQ(reader.get_face_entity(name, false, false), nullptr);
        if (!inMemory) continue;
        // Mended behind the provider's back: it is not opened again until the faces are forgotten.
        std::filesystem::copy_file(kFontFile, device.data / "menu.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(reader.get_face_entity(name, false, false), nullptr);
        reader.clear_faces();
        EXPECT_NE(reader.get_face_entity(name, false, false), nullptr);
    }
}

}  // namespace

TEST_F(TextTest, OutlinesBecomeCanvasPathsScaledAndUpsideDown) {
    provider = std::make_unique<qbswf::glyph_provider>(handler.get(), 64, 64, true, 2.0f);
    EXPECT_EQ(provider->get_char_def('A', qbswf::qb_string("Menu Sans"), false, false, 20, nullptr, nullptr), nullptr);

    // A cubic contour and a conic one, as FreeType hands them over.
    FT_Vector points[] = {{5, 5}, {10, 20}, {30, 20}, {40, 0}, {50, 0}, {60, 10}, {70, 0}};
    char tags[] = {FT_CURVE_TAG_ON, FT_CURVE_TAG_CUBIC, FT_CURVE_TAG_CUBIC, FT_CURVE_TAG_ON,
                   FT_CURVE_TAG_ON, FT_CURVE_TAG_CONIC, FT_CURVE_TAG_ON};
    short contours[] = {3, 6};
    FT_Outline outline{};
    outline.n_points = 7;
    outline.n_contours = 2;
    outline.points = points;
    outline.tags = tags;
    outline.contours = contours;
    EXPECT_FALSE(provider->decompose_outline(&outline)) << "no canvas to draw into";

    qbswf::smart_ptr<qbswf::canvas> drawing = new qbswf::canvas(player.get_ptr());
    provider->set_canvas(drawing.get_ptr());
    ASSERT_TRUE(provider->decompose_outline(&outline));

    const auto& paths = drawing->get_paths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_FLOAT_EQ(paths[0].start_x, 10);
    EXPECT_FLOAT_EQ(paths[0].start_y, -10);
    ASSERT_EQ(paths[0].edges.size(), 2);
    const qbswf::edge& cubic = paths[0].edges[0];  // control point midway between the two cubic ones
    EXPECT_FLOAT_EQ(cubic.control_x, 40);
    EXPECT_FLOAT_EQ(cubic.control_y, -40);
    EXPECT_FLOAT_EQ(cubic.anchor_x, 80);
    EXPECT_FLOAT_EQ(cubic.anchor_y, 0);
    EXPECT_TRUE(paths[0].edges[1].is_straight());  // FreeType closes the contour with a line
    EXPECT_FLOAT_EQ(paths[0].edges[1].anchor_x, 10);

    EXPECT_FLOAT_EQ(paths[1].start_x, 100);
    ASSERT_EQ(paths[1].edges.size(), 2);
    const qbswf::edge& conic = paths[1].edges[0];
    EXPECT_FLOAT_EQ(conic.control_x, 120);
    EXPECT_FLOAT_EQ(conic.control_y, -20);
    EXPECT_FLOAT_EQ(conic.anchor_x, 140);

    // A real glyph: "T" stands on the baseline, so every point lands at y <= 0.
    qbswf::smart_ptr<qbswf::canvas> letter = new qbswf::canvas(player.get_ptr());
    provider->set_canvas(letter.get_ptr());
    qbswf::face_entity* face = provider->get_face_entity(qbswf::qb_string("Menu Sans"), false, false);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(FT_Load_Char(face->get_face(), 'T', FT_LOAD_NO_SCALE), 0);
    ASSERT_TRUE(provider->decompose_outline(&face->get_face()->glyph->outline));
    ASSERT_GT(letter->get_paths().size(), 0);
    float lowest = 0, highest = 0;
    for (const qbswf::path& p : letter->get_paths()) {
        for (const qbswf::edge& e : p.edges) {
            lowest = std::max(lowest, e.anchor_y);
            highest = std::min(highest, e.anchor_y);
        }
    }
    EXPECT_FLOAT_EQ(lowest, 0);
    EXPECT_FLOAT_EQ(highest, -2.0f * face->get_face()->glyph->metrics.horiBearingY);
}

TEST_F(TextTest, AGlowDoesNoMoreWorkThanTheAtlasAffords) {
    useGlyphs(512);  // the game's
    qbswf::glyph_texture_cache& atlas = *provider->get_glyph_cache();
    qbswf::face_entity* face = provider->get_face_entity(qbswf::qb_string("Menu Sans"), false, false);
    ASSERT_NE(face, nullptr);
    // How far inside its cell the lit pixels start, across and down, and how wide the cell is.
    const auto litMargins = [&](int code, int size, std::uint8_t glow) {
        qbswf::rect cell{-1, -1, -1, -1};
        atlas.get_glyph_region(code, face, size, {.glow = glow}, &cell);
        EXPECT_NE(cell.x_min, -1) << size;
        const std::uint8_t* pixels = atlas.lock();
        Picture shown{static_cast<int>(cell.x_max - cell.x_min), static_cast<int>(cell.y_max - cell.y_min), {}};
        int left = 9999, top = 9999;
        for (int y = static_cast<int>(cell.y_min); y < static_cast<int>(cell.y_max); ++y) {
            for (int x = static_cast<int>(cell.x_min); x < static_cast<int>(cell.x_max); ++x) {
                const std::uint8_t value = pixels[y * atlas.get_width() + x];
                shown.pixels.push_back({value, value, value, 255});
                if (value == 0) continue;
                left = std::min(left, x - static_cast<int>(cell.x_min));
                top = std::min(top, y - static_cast<int>(cell.y_min));
            }
        }
        support::keepPicture("glow_" + std::to_string(glow) + "_at_" + std::to_string(size), shown);
        return std::tuple(left, top, static_cast<int>(cell.x_max - cell.x_min));
    };
    // A glow of 8 around a small glyph reaches the edge of the margin it is given.
    const auto [smallLeft, smallTop, smallWidth] = litMargins('W', 12, 8);
    EXPECT_LE(std::max(smallLeft, smallTop), 1);
    // A glow of 100 around a 'W' of 250 pixels would pass over its 45,000 pixels 40,804 times: seconds for one glyph,
    // again whenever the atlas let it go and it came back. It is drawn as a glow of a few pixels in the middle of the
    // margin of a glow of 100, which the glyph's drawing allows for.
    atlas.reset();
    const auto [left, top, width] = litMargins('W', 250, 100);
    EXPECT_GT(width, 200 + 2 * 100);
    for (const int margin : {left, top}) {
        EXPECT_LT(margin, 100);
        EXPECT_GE(margin, 100 - 16);
    }
}
