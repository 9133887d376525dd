// Movies written tag by tag from the file format, drawn by the engine render handler, compared in pixels with what
// the format and the player's rules say.
#include "RenderFixture.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/support/SwfByHand.h"
#include "qbswf/text/glyph_provider.h"

#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace byhand;
using support::Picture;
using support::Pixel;

constexpr Pixel kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

::testing::AssertionResult near(Pixel actual, Pixel expected, int tolerance = 2) {
    if (actual.isNear(expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(actual.r) << " " << int(actual.g) << " " << int(actual.b)
                                         << ", expected " << int(expected.r) << " " << int(expected.g) << " "
                                         << int(expected.b);
}

class MoviesByHandTest : public support::RenderFixture {
protected:
    void loadBytes(const Bytes& bytes) {
        const std::string name = "byhand" + std::to_string(files.size()) + ".swf";
        files[name] = bytes;
        root = player->load_file(name.c_str());
        ASSERT_TRUE(root) << takeLog();
        root->set_display_viewport(0, 0, kWidth, kHeight);
    }
    Picture draw(std::string_view name, kelvor::video::SColor background = {0, 0, 0}) {
        device.beginFrame(background);
        root->display();
        return device.endFrame(name);
    }
    /// Drops the movie and its player, as the menus do when they leave a screen.
    void unload() {
        root = nullptr;
        player = nullptr;
        player = new qbswf::player(&context);
    }

    void TearDown() override {
        root = nullptr;
        player = nullptr;
        context.freetype = nullptr;
        context.glyph_texture_cache = nullptr;
    }

    /// A 2 x 2 checker: red, green / blue, white.
    static Bytes checker(int id) {
        return defineBitsLossless2(id, 2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    }
};

TEST_F(MoviesByHandTest, DrawsEveryShapeVersionWithCurvesAndLines) {
    // DefineShape: RGB red, its top edge a curve through y = 4 at x = 10, and a blue bottom line half a pixel down.
    Bytes one = ShapeRecords(1, 1)
                    .change(2 * 20, 8 * 20, 1, -1, 1)
                    .curveTo(10 * 20, 0, 18 * 20, 8 * 20)
                    .lineTo(18 * 20, 490)
                    .lineTo(2 * 20, 490)
                    .lineTo(2 * 20, 8 * 20)
                    .end();
    // DefineShape2: green, its right edge a curve out to x = 38 at y = 16.
    Bytes two = ShapeRecords(1, 0)
                    .change(22 * 20, 8 * 20, 1)
                    .lineTo(30 * 20, 8 * 20)
                    .curveTo(46 * 20, 16 * 20, 30 * 20, 24 * 20)
                    .lineTo(22 * 20, 24 * 20)
                    .lineTo(22 * 20, 8 * 20)
                    .end();
    // DefineShape3: a linear gradient from red to blue over x = 44 to 60, with alpha in its records.
    const int g0 = 44 * 20, g1 = 60 * 20;
    Fill gradient{.type = 0x10,
                  .scaleX = (g1 - g0) / 32768.0,
                  .scaleY = 1,
                  .tx = (g0 + g1) / 2,
                  .ty = 16 * 20,
                  .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}};
    Bytes three = ShapeRecords(1, 0).box(44, 8, 60, 24, 1).end();
    // DefineShape4: white, outlined by a yellow line style with a miter join.
    Bytes four = ShapeRecords(1, 1).box(4, 32, 60, 44, 1, 1).end();

    loadBytes(movie({defineShape(DefineShape, 1, {{.color = {255, 0, 0}}}, {{.width = 20, .color = {0, 0, 255}}}, one),
                     defineShape(DefineShape2, 2, {{.color = {0, 255, 0}}}, {}, two),
                     defineShape(DefineShape3, 3, {gradient}, {}, three),
                     defineShape(DefineShape4, 4, {{.color = {255, 255, 255, 255}}},
                                 {{.width = 40, .color = {255, 255, 0, 255}, .joinStyle = 2}}, four),
                     placeObject2({.depth = 1, .id = 1}), placeObject2({.depth = 2, .id = 2}),
                     placeObject2({.depth = 3, .id = 3}), placeObject2({.depth = 4, .id = 4}), showFrame()},
                    kWidth, kHeight));
    const Picture picture = draw("byhand_shape_versions");

    EXPECT_TRUE(near(picture.at(10, 5), kRed)) << "under the curve's peak";
    EXPECT_TRUE(near(picture.at(3, 5), kBlack)) << "above the curve near its end";
    EXPECT_TRUE(near(picture.at(10, 16), kRed));
    EXPECT_TRUE(near(picture.at(10, 24), kBlue)) << "the line is drawn over the fill";
    EXPECT_TRUE(near(picture.at(35, 16), kGreen)) << "inside the bulge";
    EXPECT_TRUE(near(picture.at(35, 10), kBlack)) << "outside the bulge";
    EXPECT_TRUE(near(picture.at(20, 16), kBlack)) << "between the shapes";
    for (int column = 45; column < 60; column += 4) {
        // The gradient's ratio under the pixel's centre, with linear filtering half a texel to the left.
        const double x = (column + 0.5) * 20;
        const double t = (128 + (x - (g0 + g1) / 2.0) / ((g1 - g0) / 32768.0) / 128 - 0.5) / 255;
        const Pixel expected{static_cast<uint8_t>(std::lround(255 * (1 - t))), 0,
                             static_cast<uint8_t>(std::lround(255 * t))};
        EXPECT_TRUE(near(picture.at(column, 16), expected, 3)) << column;
    }
    EXPECT_TRUE(near(picture.at(30, 38), kWhite));
    EXPECT_TRUE(near(picture.at(30, 32), {255, 255, 0})) << "the top of the outline";
    EXPECT_TRUE(near(picture.at(30, 28), kBlack));
}

TEST_F(MoviesByHandTest, DrawsARadialGradientFromItsCentreOut) {
    // The gradient square of 32768 twips shrunk to 32 pixels around (32, 24): red at the centre, blue at the rim.
    const double scale = 32 * 20 / 32768.0;
    Fill radial{.type = 0x12,
                .scaleX = scale,
                .scaleY = scale,
                .tx = 32 * 20,
                .ty = 24 * 20,
                .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}};
    loadBytes(movie({defineShape(DefineShape3, 1, {radial}, {}, ShapeRecords(1, 0).box(0, 0, 64, 48, 1).end()),
                     placeObject2({.depth = 1, .id = 1}), showFrame()},
                    kWidth, kHeight));
    const Picture picture = draw("byhand_radial");
    EXPECT_TRUE(near(picture.at(32, 24), kRed, 12));
    EXPECT_TRUE(near(picture.at(2, 2), kBlue, 3)) << "beyond the rim";
    // Halfway out the ratio is about 128.
    const Pixel half = picture.at(40, 24);
    EXPECT_NEAR(half.r, 127, 12);
    EXPECT_NEAR(half.b, 128, 12);
}

TEST_F(MoviesByHandTest, AStyleThatSetsNothingDrawsNothing) {
    // Red, then a focal gradient, a bitmap fill whose bitmap comes later in the file, and a type the format lacks:
    // none of the last three may draw with what came before.
    Fill focal{.type = 0x13, .stops = {{0, {0, 255, 0, 255}}, {255, {0, 0, 255, 255}}}};
    Fill later{.type = 0x41, .scaleX = 100, .scaleY = 100, .bitmap = 9};
    Fill unknown{.type = 0x20};
    loadBytes(
        movie({defineShape(DefineShape, 1, {{.color = {255, 0, 0}}}, {}, ShapeRecords(1, 0).box(0, 0, 16, 48, 1).end()),
               defineShape(DefineShape4, 2, {focal}, {}, ShapeRecords(1, 0).box(16, 0, 32, 48, 1).end()),
               defineShape(DefineShape3, 3, {later}, {}, ShapeRecords(1, 0).box(32, 0, 48, 48, 1).end()),
               defineShape(DefineShape2, 4, {unknown}, {}, ShapeRecords(1, 0).box(48, 0, 64, 48, 1).end()), checker(9),
               placeObject2({.depth = 1, .id = 1}), placeObject2({.depth = 2, .id = 2}),
               placeObject2({.depth = 3, .id = 3}), placeObject2({.depth = 4, .id = 4}), showFrame()},
              kWidth, kHeight));
    const Picture picture = draw("byhand_styles_that_set_nothing");
    EXPECT_TRUE(near(picture.at(8, 24), kRed));
    EXPECT_TRUE(near(picture.at(24, 24), kBlack)) << "focal gradient";
    EXPECT_TRUE(near(picture.at(40, 24), kBlack)) << "bitmap defined after its shape";
    EXPECT_TRUE(near(picture.at(56, 24), kBlack)) << "unknown fill type";
}

TEST_F(MoviesByHandTest, ANewMovieNeverDrawsWithABitmapOfOneUnloaded) {
    Fill clipped{.type = 0x41, .scaleX = 100, .scaleY = 100, .bitmap = 9};
    loadBytes(
        movie({checker(9), defineShape(DefineShape3, 1, {clipped}, {}, ShapeRecords(1, 0).box(0, 0, 32, 32, 1).end()),
               placeObject2({.depth = 1, .id = 1}), showFrame()},
              kWidth, kHeight));
    EXPECT_TRUE(near(draw("byhand_bitmap_before_unload").at(2, 2), kRed));
    unload();

    Fill focal{.type = 0x13, .stops = {{0, {0, 255, 0, 255}}}};
    loadBytes(movie({defineShape(DefineShape4, 1, {focal}, {}, ShapeRecords(1, 0).box(0, 0, 32, 32, 1).end()),
                     placeObject2({.depth = 1, .id = 1}), showFrame()},
                    kWidth, kHeight));
    EXPECT_TRUE(near(draw("byhand_focal_after_unload").at(2, 2), kBlack));
}

TEST_F(MoviesByHandTest, DrawsEachBitmapFillTypeWithItsWrapMode) {
    // Five pixels a texel from each quarter's corner. Only the repeating hard-edged fill (0x42) repeats; the others
    // stretch their edge texels, even when drawn right after it from the same bitmap, in one shape or in two.
    struct Case {
        int type, x, y;
    };
    const Case cases[] = {{0x40, 0, 0}, {0x41, 32, 0}, {0x42, 0, 24}, {0x43, 32, 24}};
    for (const bool oneShape : {true, false}) {
        SCOPED_TRACE(oneShape ? "one shape" : "a shape each");
        std::vector<Bytes> tags = {checker(9)};
        std::vector<Fill> fills;
        ShapeRecords all(3, 0);
        int id = 1;
        for (const Case& c : cases) {
            Fill bitmap{.type = c.type, .scaleX = 100, .scaleY = 100, .tx = c.x * 20, .ty = c.y * 20, .bitmap = 9};
            fills.push_back(bitmap);
            all.box(c.x, c.y, c.x + 32, c.y + 24, static_cast<int>(fills.size()));
            if (oneShape) continue;
            tags.push_back(defineShape(DefineShape3, id, {bitmap}, {},
                                       ShapeRecords(1, 0).box(c.x, c.y, c.x + 32, c.y + 24, 1).end()));
            tags.push_back(placeObject2({.depth = id, .id = id}));
            ++id;
        }
        if (oneShape) {
            tags.push_back(defineShape(DefineShape3, 1, fills, {}, all.end()));
            tags.push_back(placeObject2({.depth = 1, .id = 1}));
        }
        tags.push_back(showFrame());
        loadBytes(movie(tags, kWidth, kHeight));
        const Picture picture = draw(oneShape ? "byhand_bitmap_fills_one_shape" : "byhand_bitmap_fills");

        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            const bool repeats = c.type == 0x42;
            EXPECT_TRUE(near(picture.at(c.x + 2, c.y + 2), kRed));
            EXPECT_TRUE(near(picture.at(c.x + 7, c.y + 2), kGreen));
            EXPECT_TRUE(near(picture.at(c.x + 2, c.y + 7), kBlue));
            EXPECT_TRUE(near(picture.at(c.x + 7, c.y + 7), kWhite));
            EXPECT_TRUE(near(picture.at(c.x + 12, c.y + 2), repeats ? kRed : kGreen));
            EXPECT_TRUE(near(picture.at(c.x + 17, c.y + 12), repeats ? kGreen : kWhite));
        }
    }
}

TEST_F(MoviesByHandTest, AMaskLetsThroughOnlyWhatLiesUnderIt) {
    loadBytes(movie(
        {defineShape(DefineShape, 1, {{.color = {255, 255, 255}}}, {}, ShapeRecords(1, 0).box(10, 10, 30, 30, 1).end()),
         defineShape(DefineShape, 2, {{.color = {0, 255, 0}}}, {}, ShapeRecords(1, 0).box(0, 0, 64, 48, 1).end()),
         defineShape(DefineShape, 3, {{.color = {0, 0, 255}}}, {}, ShapeRecords(1, 0).box(48, 0, 60, 12, 1).end()),
         placeObject2({.depth = 1, .id = 1, .clipDepth = 2}), placeObject2({.depth = 2, .id = 2}),
         placeObject2({.depth = 3, .id = 3}), showFrame()},
        kWidth, kHeight));
    const Picture picture = draw("byhand_mask");
    EXPECT_TRUE(near(picture.at(20, 20), kGreen));
    EXPECT_TRUE(near(picture.at(11, 29), kGreen));
    EXPECT_TRUE(near(picture.at(5, 20), kBlack));
    EXPECT_TRUE(near(picture.at(35, 20), kBlack));
    EXPECT_TRUE(near(picture.at(20, 40), kBlack));
    EXPECT_TRUE(near(picture.at(54, 6), kBlue)) << "above the masked depths";
}

TEST_F(MoviesByHandTest, PlaysASpriteThatMovesAndRemovesItsChildren) {
    const Bytes sprite = defineSprite(
        3, 2,
        {placeObject2({.depth = 1, .id = 1}), placeObject2({.depth = 2, .id = 2, .positioned = true, .tx = 40 * 20}),
         showFrame(), placeObject2({.depth = 1, .move = true, .positioned = true, .tx = 20 * 20, .ty = 20 * 20}),
         removeObject2(2), showFrame()});
    loadBytes(
        movie({defineShape(DefineShape, 1, {{.color = {255, 0, 0}}}, {}, ShapeRecords(1, 0).box(0, 0, 8, 8, 1).end()),
               defineShape(DefineShape, 2, {{.color = {0, 255, 0}}}, {}, ShapeRecords(1, 0).box(0, 0, 8, 8, 1).end()),
               sprite, placeObject2({.depth = 1, .id = 3}), showFrame()},
              kWidth, kHeight));
    const Picture first = draw("byhand_sprite_frame_1");
    EXPECT_TRUE(near(first.at(4, 4), kRed));
    EXPECT_TRUE(near(first.at(44, 4), kGreen));
    EXPECT_TRUE(near(first.at(24, 24), kBlack));

    runFrames();
    const Picture second = draw("byhand_sprite_frame_2");
    EXPECT_TRUE(near(second.at(4, 4), kBlack));
    EXPECT_TRUE(near(second.at(44, 4), kBlack)) << "removed";
    EXPECT_TRUE(near(second.at(24, 24), kRed)) << "moved";
}

TEST_F(MoviesByHandTest, DrawsATextFieldWithItsBorderAndText) {
    putMenuFont();
    useGlyphs();

    const Bytes field = defineEditText({.id = 2,
                                        .font = 1,
                                        .heightTwips = 16 * 20,
                                        .color = {255, 0, 0, 255},
                                        .text = "IIII",
                                        .width = 40,
                                        .height = 24});
    loadBytes(movie({defineFont2(1, "Menu Sans"), field,
                     placeObject2({.depth = 1, .id = 2, .positioned = true, .tx = 200, .ty = 200}), showFrame()},
                    kWidth, kHeight));
    const Picture picture = draw("byhand_text_field", {0, 0, 255});

    // A black outline around the field's white background, and red glyphs inside it; the screen is blue.
    EXPECT_TRUE(near(picture.at(30, 30), kWhite)) << "background below the text";
    EXPECT_TRUE(near(picture.at(30, 33), kBlack) || near(picture.at(30, 34), kBlack)) << "bottom of the border";
    EXPECT_TRUE(near(picture.at(10, 20), kBlack) || near(picture.at(9, 20), kBlack)) << "left of the border";
    EXPECT_TRUE(near(picture.at(55, 20), kBlue)) << "outside the field";
    int red = 0;
    for (int y = 10; y < 34; ++y)
        for (int x = 10; x < 50; ++x) red += picture.at(x, y).isNear({255, 0, 0}, 40);
    EXPECT_GT(red, 20) << "the glyphs' stems";
}

}  // namespace

namespace {

class ThinBandTest : public support::RenderFixture {
protected:
    ThinBandTest() : RenderFixture(400, 16) {}
};

TEST_F(ThinBandTest, ABandOnePixelHighHasNoGaps) {
    // As a vector driver lays out a line: a band one pixel high whose edges lie a hair off the pixel centres, shown at
    // a tenth of its size, its top edge in pieces of 72 pixels (lines or curves) and its bottom one in pieces of 72
    // or 50.
    constexpr int kEnd = 380 * 200;
    const struct {
        int offset;
        int bottomStep;
        bool curves;
        bool onTheRight;
    } bands[] = {{4, 72, false, false},
                 {-4, 50, false, false},
                 {6, 72, true, false},
                 {-6, 72, false, true},
                 {2, 50, true, true}};
    for (const auto& band : bands) {
        SCOPED_TRACE(band.offset);
        const int top = 1500 + band.offset, bottom = 1700 + band.offset;
        ShapeRecords records(1, 0);
        if (band.onTheRight)
            records.change(0, top, -1, 1);
        else
            records.change(0, top, 1);
        for (int x = 72 * 200, from = 0; x < kEnd; from = x, x += 72 * 200) {
            if (band.curves)
                records.curveTo((from + x) / 2, top, x, top);
            else
                records.lineTo(x, top);
        }
        records.lineTo(kEnd, top).lineTo(kEnd, bottom);
        const int step = band.bottomStep * 200;
        for (int x = (kEnd - 1) / step * step; x > 0; x -= step) records.lineTo(x, bottom);
        records.lineTo(0, bottom).lineTo(0, top);
        Bits place;
        place.u8(0x06);
        place.u16(1);
        place.u16(1);
        matrix(place, 0.1, 0.1, 0, 0);
        const std::string name = "band" + std::to_string(files.size()) + ".swf";
        files[name] =
            movie({defineShape(DefineShape, 1, {{.color = {255, 255, 255}}}, {}, records.end(), 0, kEnd, 0, 3200),
                   tag(PlaceObject2, place.bytes), showFrame()},
                  400, 16);
        root = player->load_file(name.c_str());
        ASSERT_TRUE(root);
        root->set_display_viewport(0, 0, 400, 16);
        device.beginFrame({0, 0, 0});
        root->display();
        const Picture picture = device.endFrame();
        int wholeRows = 0;
        for (int y = 0; y < 16; ++y) {
            int lit = 0;
            for (int x = 0; x < 380; ++x) lit += picture.at(x, y).r > 128;
            EXPECT_TRUE(lit == 0 || lit == 380) << "row " << y << " has " << 380 - lit << " pixels missing";
            wholeRows += lit == 380;
        }
        EXPECT_EQ(wholeRows, 1);
    }
}

TEST_F(ThinBandTest, ALineDrawnInOverlappingPiecesIsDrawnWhole) {
    // A writer that draws a long line in pieces of 72 pixels, each its own closed outline of one fill, which overlaps
    // the next by a twip of rounding or by 3 pixels; the outlines run either way round.
    for (const int overlap : {1, 60}) {
        for (const bool clockwise : {true, false}) {
            SCOPED_TRACE(std::to_string(overlap) + (clockwise ? " clockwise" : " anticlockwise"));
            ShapeRecords records(1, 0);
            for (int x = 0; x < 380 * 20; x += 72 * 20) {
                const int end = std::min(x + 72 * 20 + overlap, 380 * 20);
                if (clockwise)
                    records.change(x, 210, 0, 1).lineTo(end, 210).lineTo(end, 230).lineTo(x, 230).lineTo(x, 210);
                else
                    records.change(x, 210, 0, 1).lineTo(x, 230).lineTo(end, 230).lineTo(end, 210).lineTo(x, 210);
            }
            const std::string name = "pieces" + std::to_string(files.size()) + ".swf";
            files[name] = movie(
                {defineShape(DefineShape, 1, {{.color = {255, 255, 255}}}, {}, records.end(), 0, 380 * 20, 0, 16 * 20),
                 placeObject2({.depth = 1, .id = 1}), showFrame()},
                400, 16);
            root = player->load_file(name.c_str());
            ASSERT_TRUE(root);
            root->set_display_viewport(0, 0, 400, 16);
            device.beginFrame({0, 0, 0});
            root->display();
            const Picture picture = device.endFrame("line_in_pieces_" + std::to_string(overlap) +
                                                    (clockwise ? "_clockwise" : "_anticlockwise"));
            // One row, whichever of the two whose centres the band's edges pass through, lit from end to end.
            int wholeRows = 0;
            for (int y = 0; y < 16; ++y) {
                int lit = 0;
                for (int x = 0; x < 380; ++x) lit += picture.at(x, y).r > 128;
                EXPECT_TRUE(lit == 0 || lit == 380) << "row " << y << " has " << 380 - lit << " pixels missing";
                wholeRows += lit == 380;
            }
            EXPECT_EQ(wholeRows, 1);
        }
    }
}

/// Bands about a pixel across, as writers lay out lines, drawn on a screen of 400 x 400.
class BandTest : public support::RenderFixture {
protected:
    BandTest() : RenderFixture(400, 400) {}

    using Outline = std::vector<std::pair<long, long>>;

    /// Draws the outlines, in shape units, as one shape with one fill style on the side that `fillOnTheLeft` says,
    /// scaled by `scale` as the placing matrix's 16.16 number holds it.
    Picture draw(const std::vector<Outline>& outlines, bool fillOnTheLeft, double scale) {
        ShapeRecords records(1, 0);
        for (const Outline& outline : outlines) {
            records.change(static_cast<int>(outline[0].first), static_cast<int>(outline[0].second),
                           fillOnTheLeft ? 1 : 0, fillOnTheLeft ? 0 : 1);
            for (size_t i = 1; i <= outline.size(); ++i) {
                const auto& [x, y] = outline[i % outline.size()];
                records.lineTo(static_cast<int>(x), static_cast<int>(y));
            }
        }
        Bits place;
        place.u8(0x06);
        place.u16(1);
        place.u16(1);
        matrix(place, scale, scale, 0, 0);
        const std::string name = "band" + std::to_string(files.size()) + ".swf";
        const int extent = static_cast<int>(400 * 20 / scale);
        files[name] =
            movie({defineShape(DefineShape, 1, {{.color = {255, 255, 255}}}, {}, records.end(), 0, extent, 0, extent),
                   tag(PlaceObject2, place.bytes), showFrame()},
                  400, 400);
        root = player->load_file(name.c_str());
        EXPECT_TRUE(root);
        if (!root) return {};
        root->set_display_viewport(0, 0, 400, 400);
        device.beginFrame({0, 0, 0});
        root->display();
        return device.endFrame();
    }
};

/// Whether the point lies inside any of the outlines (each one's crossings counted on its own), given in pixels.
bool insideAny(const std::vector<std::vector<std::pair<double, double>>>& outlines, double x, double y) {
    for (const auto& outline : outlines) {
        bool inside = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const auto [xi, yi] = outline[i];
            const auto [xj, yj] = outline[j];
            if ((yi >= y) != (yj >= y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        if (inside) return true;
    }
    return false;
}

TEST_F(BandTest, EveryPixelWhoseCentreABandHoldsIsDrawn) {
    // Lines one pixel across or a few hundredths less, level or a little sloped, horizontal or vertical, their long
    // edges cut into pieces of 1 to 80 pixels (72 often), the pieces of the two edges out of step; written either way
    // round with the fill on either side, at positions rounded to whole units or in rounded steps, scaled by the
    // placing matrix; and lines written as a closed outline for each piece, overlapping the next. A pixel whose
    // centre lies inside the outlines, clear of every edge by more than the rasterizer's rounding, must be lit.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> unit(0, 1);
    const double scales[] = {1, 0.1, 0.05, 0.5, 2, 0.72, 1.3888889};
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    constexpr double kLength = 380, kClear = 0.003;
    int unlit = 0;
    for (int band = 0; band < 200; ++band) {
        const double scale = scales[pick(7)];
        const double top = 10.5 + (unit(random) - 0.5) * 0.06, slope = pick(3) == 0 ? 0 : (unit(random) - 0.5) * 0.1;
        const double height = pick(2) ? 1 : 1 - unit(random) * 0.06;
        const double step = pick(2) ? 72 : 1 + pick(80), bottomStep = pick(2) ? step : 1 + pick(80);
        const double shift = pick(3) == 0 ? unit(random) * 72 : 0;
        const bool vertical = pick(2), backwards = pick(2), fillOnTheLeft = pick(2) != backwards;
        const bool inSteps = pick(2), inPieces = pick(4) == 0;
        const double overlap = pick(2) ? 0.05 : 3;

        // The outlines in pixels, along the line and across it, the top edge left to right and the bottom one back.
        std::vector<std::vector<std::pair<double, double>>> exact;
        const auto across = [&](double along) { return top + slope * along; };
        if (inPieces) {
            for (double x = 0; x < kLength; x += 72) {
                const double end = std::min(x + 72 + overlap, kLength);
                exact.push_back({{x, across(x)}, {end, across(end)}, {end, across(end) + 1}, {x, across(x) + 1}});
            }
        } else {
            auto& outline = exact.emplace_back();
            for (double x = 0; x < kLength; x += step) outline.push_back({x, across(x)});
            outline.push_back({kLength, across(kLength)});
            outline.push_back({kLength, across(kLength) + height});
            std::vector<std::pair<double, double>> bottom;
            for (double x = shift > 0 ? shift : bottomStep; x < kLength; x += bottomStep)
                bottom.push_back({x, across(x) + height});
            outline.insert(outline.end(), bottom.rbegin(), bottom.rend());
            outline.push_back({0, top + height});
        }
        // In shape units, rounded as the writer does; the screen's own picture of the rounded outlines follows.
        const double units = 20 / scale, pixels = std::trunc(scale * 65536) / 65536 / 20;
        std::vector<Outline> outlines;
        std::vector<std::vector<std::pair<double, double>>> drawn;
        for (auto outline : exact) {
            if (backwards) std::reverse(outline.begin(), outline.end());
            if (vertical) {
                for (auto& [x, y] : outline) std::swap(x, y);
                std::reverse(outline.begin(), outline.end());
            }
            Outline& written = outlines.emplace_back();
            long x = std::lround(outline[0].first * units), y = std::lround(outline[0].second * units);
            for (size_t i = 0; i < outline.size(); ++i) {
                if (i > 0 && inSteps) {
                    x += std::lround((outline[i].first - outline[i - 1].first) * units);
                    y += std::lround((outline[i].second - outline[i - 1].second) * units);
                } else if (i > 0) {
                    x = std::lround(outline[i].first * units);
                    y = std::lround(outline[i].second * units);
                }
                written.push_back({x, y});
            }
            auto& seen = drawn.emplace_back();
            for (const auto& [wx, wy] : written) seen.push_back({wx * pixels, wy * pixels});
        }

        const Picture picture = draw(outlines, fillOnTheLeft, scale);
        if (picture.pixels.empty()) return;
        int missed = 0;
        for (int along = 1; along + 1 < kLength; ++along) {
            for (int side = 0; side < 24; ++side) {
                const int x = vertical ? side : along, y = vertical ? along : side;
                bool held = true;
                for (const double dx : {-kClear, kClear})
                    for (const double dy : {-kClear, kClear})
                        held = held && insideAny(drawn, x + 0.5 + dx, y + 0.5 + dy);
                missed += held && picture.at(x, y).r < 128;
            }
        }
        if (missed > 0) support::keepPicture("band_with_holes_" + std::to_string(band), picture);
        EXPECT_EQ(missed, 0) << "band " << band << (inPieces ? " in pieces" : "") << (vertical ? " vertical" : "");
        unlit += missed;
    }
    EXPECT_EQ(unlit, 0);
}

}  // namespace
