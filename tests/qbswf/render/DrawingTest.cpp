/*
 * Draws small scenes on a test screen and compares the pixels read back with values worked out by
 * hand from the drawing rules. One scene plays a movie through the root, while the others call the
 * render handler inside a callback given to frame(), which returns the finished picture. The
 * handler keeps its fill, colour transform, blend mode and masks between calls, so a scene sets
 * its style before its geometry and undoes modes and masks when it is done. Handler geometry is in
 * twips, whereas fillRect, Triangle and the sampled positions are in pixels.
 */
#include "RenderFixture.h"
#include "qbswf/base/image.h"
#include "qbswf/render/bitmap_info_ogl.h"
#include "qbswf/render/render_cache.h"
#include "tools/swf/Shapes.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using qbswf::blend_mode;
using support::Picture;
using support::Pixel;

constexpr int T = swf::kTwipsPerPixel;

::testing::AssertionResult near(Pixel actual, Pixel expected, int tolerance = 2) {
    // Each channel is judged on its own, and a difference of exactly the tolerance still passes.
    const bool ok = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                    std::abs(actual.b - expected.b) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << int(actual.r) << " " << int(actual.g) << " " << int(actual.b)
                                         << ", expected " << int(expected.r) << " " << int(expected.g) << " "
                                         << int(expected.b);
}

class DrawingTest : public support::RenderFixture {
protected:
    /// A 2 x 2 bitmap: red, green / blue, white.
    qbswf::smart_ptr<qbswf::bitmap_info> checker() {
        qbswf::image_rgba image(2, 2);
        image.set_pixel(0, 0, 255, 0, 0, 255);
        image.set_pixel(1, 0, 0, 255, 0, 255);
        image.set_pixel(0, 1, 0, 0, 255, 255);
        image.set_pixel(1, 1, 255, 255, 255, 255);
        qbswf::smart_ptr<qbswf::bitmap_info> bitmap = handler->create_bitmap_info_rgba(&image);
        // With nearest filtering a bitmap pixel stretched over 16 screen pixels stays one flat
        // colour, so a sample from the middle of a quarter is exact. Linear filtering would blend
        // neighbouring colours across it.
        bitmap->set_min_filter(qbswf::bitmap_info::FILTER_NEAREST);
        bitmap->set_mag_filter(qbswf::bitmap_info::FILTER_NEAREST);
        return bitmap;
    }

    /// The same checker from a bitmap without alpha, whose 6-byte rows are padded to 8.
    qbswf::smart_ptr<qbswf::bitmap_info> checkerRgb() {
        qbswf::image_rgb image(2, 2);
        const std::uint8_t rows[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};
        // Rows are copied one by one because of the padding: a single copy of 12 bytes would start
        // the second row at byte 6 instead of byte 8.
        for (int y = 0; y < 2; ++y) std::memcpy(qbswf::scanline(&image, y), rows[y], 6);
        qbswf::smart_ptr<qbswf::bitmap_info> bitmap = handler->create_bitmap_info_rgb(&image);
        bitmap->set_min_filter(qbswf::bitmap_info::FILTER_NEAREST);
        bitmap->set_mag_filter(qbswf::bitmap_info::FILTER_NEAREST);
        return bitmap;
    }

    /// Fills the 32 x 32 pixel square at the origin with the bitmap, one bitmap pixel to each quarter.
    void fillSquareWith(qbswf::bitmap_info* bitmap) {
        qbswf::matrix texels;
        // The matrix takes a position in twips to one in bitmap pixels. The square's far edge, 32
        // * T, becomes 2, the bitmap's width, so pixel 8 falls at about 0.5 in the first column
        // and pixel 24 at about 1.5 in the second.
        texels.m00 = texels.m11 = 2.0f / (32 * T);
        handler->set_cxform(qbswf::cxform::identity);
        handler->fill_style_bitmap(0, bitmap, texels, qbswf::render_handler::WRAP_CLAMP);
        fillRect(0, 0, 32, 32);
    }

    // Only sets state; the geometry drawn next takes the colour. The identity matrix and colour
    // transform keep an earlier draw from moving or tinting it.
    void fillColor(qbswf::rgba color) {
        handler->set_matrix(qbswf::matrix::identity);
        handler->set_cxform(qbswf::cxform::identity);
        handler->fill_style_color(0, color);
    }
};

TEST_F(DrawingTest, DrawsSolidAndGradientShapesOfAMovieAndLeavesTheDriverAsItWas) {
    swf::Shape solid{.bound = {0, 16 * T, 0, 16 * T},
                     .fills = {{.color = {255, 0, 0, 255}}},
                     .records = swf::polygon({{0, 0}, {16 * T, 0}, {16 * T, 16 * T}, {0, 16 * T}})};
    const int x0 = 16 * T, x1 = 48 * T;
    // A gradient is defined over a square of 32768 twips centred on the origin. scaleX shrinks
    // that to the 32 pixels between x0 and x1, and x moves its centre to pixel 32. The colour
    // changes along x alone, so scaleY has no effect on the result.
    swf::Shape gradient{.bound = {x0, x1, 0, 32 * T},
                        .fills = {{.type = swf::FillStyle::Linear,
                                   .matrix = {.scaleX = (x1 - x0) / 32768.0, .scaleY = 1, .x = (x0 + x1) / 2},
                                   .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}}},
                        .records = swf::polygon({{x0, 0}, {x1, 0}, {x1, 32 * T}, {x0, 32 * T}})};
    load(swf::Movie{.tags = {swf::defineShape(1, solid), swf::defineShape(2, gradient),
                             swf::place({.depth = 1, .id = 1}), swf::place({.depth = 2, .id = 2}), swf::showFrame()},
                    .width = kWidth,
                    .height = kHeight});
    // The viewport has the movie's own size, so one movie pixel is one screen pixel and the
    // samples below need no scaling.
    root->set_display_viewport(0, 0, kWidth, kHeight);

    kelvor::video::IVideoDriver& driver = device.driver();
    device.beginFrame({0, 0, 0});
    // The state is read after beginFrame and again before endFrame, so that display() is the only
    // thing between the two readings and any difference is its doing.
    const auto projection = driver.getTransform(kelvor::video::E_TRANSFORMATION_STATE::Projection);
    const auto view = driver.getTransform(kelvor::video::E_TRANSFORMATION_STATE::View);
    const std::uint32_t options = driver.getOptions();
    kelvor::video::detail::driver::SRenderState before;
    driver.getRenderState(before);

    root->display();

    kelvor::video::detail::driver::SRenderState after;
    driver.getRenderState(after);
    EXPECT_EQ(driver.getTransform(kelvor::video::E_TRANSFORMATION_STATE::Projection), projection);
    EXPECT_EQ(driver.getTransform(kelvor::video::E_TRANSFORMATION_STATE::View), view);
    EXPECT_EQ(driver.getOptions(), options);
    // Comparing the whole struct byte by byte also covers fields that the test does not know by
    // name.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    const Picture picture = device.endFrame("flash_shapes");

    EXPECT_TRUE(near(picture.at(8, 8), {255, 0, 0}));
    // The solid square ends at row 16 and the gradient at column 48, so this sample and the next
    // must still show the background.
    EXPECT_TRUE(near(picture.at(8, 20), {0, 0, 0}));
    EXPECT_TRUE(near(picture.at(56, 8), {0, 0, 0}));
    for (int column = 17; column < 47; column += 3) {
        // The texel under the pixel's centre; linear filtering reads half a texel to the left of it.
        const double x = (column + 0.5) * T;
        // Dividing the distance from the centre by the scale gives gradient units, 128 of which
        // make one step of the 256-step ramp. For column 32, x is 650 and the centre 640: 10 twips
        // become 512 units, or 4 steps, so the ratio is 128 + 4 - 0.5 = 131.5. Expected red is
        // then about 123.5 and blue about 131.5.
        const double ratio = 128 + (x - (x0 + x1) / 2.0) / ((x1 - x0) / 32768.0) / 128 - 0.5;
        const double t = ratio / 255;
        const Pixel expected{static_cast<uint8_t>(std::lround(255 * (1 - t))), 0,
                             static_cast<uint8_t>(std::lround(255 * t))};
        EXPECT_TRUE(near(picture.at(column, 16), expected, 3)) << column;
    }
}

TEST_F(DrawingTest, MapsABitmapFillThroughItsMatrix) {
    for (const bool withAlpha : {true, false}) {
        SCOPED_TRACE(withAlpha ? "rgba" : "rgb");
        const auto bitmap = withAlpha ? checker() : checkerRgb();
        const Picture picture = frame([&] { fillSquareWith(bitmap.get_ptr()); }, {0, 0, 0},
                                      withAlpha ? "flash_bitmap_fill" : "flash_bitmap_fill_rgb");
        // The four quarters differ in colour, so a flipped or transposed bitmap fails here, and so
        // does one with red and blue exchanged.
        EXPECT_TRUE(near(picture.at(8, 8), {255, 0, 0}));
        EXPECT_TRUE(near(picture.at(24, 8), {0, 255, 0}));
        EXPECT_TRUE(near(picture.at(8, 24), {0, 0, 255}));
        EXPECT_TRUE(near(picture.at(24, 24), {255, 255, 255}));
        EXPECT_TRUE(near(picture.at(40, 8), {0, 0, 0}));
    }
}

TEST_F(DrawingTest, MultipliesAndScreensWithTheFrame) {
    // The background must not be black, since multiplying with black gives black whatever the
    // source is. Different values in the three channels also show up a channel mix-up.
    const kelvor::video::SColor background{200, 100, 50};
    const qbswf::rgba source{128, 255, 64, 255};
    const Picture picture = frame(
        [&] {
            fillColor(source);
            handler->set_blend_mode(blend_mode::MULTIPLY);
            fillRect(0, 0, 32, 48);
            handler->set_blend_mode(blend_mode::SCREEN);
            fillRect(32, 0, 64, 48);
            // Puts the mode back so that later drawing is not blended by it.
            handler->set_blend_mode(blend_mode::NONE);
        },
        background, "flash_blend_modes");
    // For the red channel, source 128 over 200 multiplies to 100 and screens to 328 - 100.4,
    // rounded to 228. The green source of 255 is the extreme case: multiply leaves the
    // background's 100 and screen gives 255.
    auto multiply = [](int s, int d) { return static_cast<uint8_t>(std::lround(s * d / 255.0)); };
    auto screen = [](int s, int d) { return static_cast<uint8_t>(std::lround(s + d - s * d / 255.0)); };
    EXPECT_TRUE(near(picture.at(16, 24), {multiply(128, 200), multiply(255, 100), multiply(64, 50)}));
    EXPECT_TRUE(near(picture.at(48, 24), {screen(128, 200), screen(255, 100), screen(64, 50)}));
}

// Corners are in pixels. The same three points are both drawn and measured, so the expected
// picture comes from geometry and not from a stored image.
struct Triangle {
    double x0, y0, x1, y1, x2, y2;

    /// Signed distances from the three edges, positive inside.
    double inside(double x, double y) const {
        auto edge = [&](double ax, double ay, double bx, double by) {
            // The cross product tells by its sign on which side of the edge the point lies;
            // divided by the edge's length it becomes a distance in pixels. The two ends must
            // therefore differ.
            const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            return cross / std::hypot(bx - ax, by - ay);
        };
        const double sign = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0) > 0 ? 1 : -1;
        return sign * std::min({edge(x0, y0, x1, y1), edge(x1, y1, x2, y2), edge(x2, y2, x0, y0)});
    }
    void draw(qbswf::render_handler& handler) const {
        const float coords[] = {float(x0 * T), float(y0 * T), float(x1 * T),
                                float(y1 * T), float(x2 * T), float(y2 * T)};
        // The count is in vertices, not floats; a strip of three is a single triangle.
        handler.draw_mesh_strip(coords, 3);
    }
};

TEST_F(DrawingTest, NestedMasksLetThroughOnlyTheirIntersection) {
    const Triangle outer{2, 2, 62, 4, 6, 46};
    const Triangle inner{60, 46, 12, 8, 58, 2};
    const Picture picture = frame(
        [&] {
            fillColor({255, 255, 255, 255});
            handler->begin_submit_mask();
            outer.draw(*handler);
            handler->end_submit_mask();
            // Submitted while the first mask is still in force, so the white fill below is cut by
            // both. Each disable_mask() then takes off the latest one, which is why two calls must
            // answer the two submissions.
            handler->begin_submit_mask();
            inner.draw(*handler);
            handler->end_submit_mask();
            fillColor({255, 255, 255, 255});
            fillRect(0, 0, 64, 48);
            handler->disable_mask();
            // Under the outer mask alone again.
            fillColor({0, 255, 0, 255});
            fillRect(0, 0, 24, 48);
            handler->disable_mask();
            fillColor({0, 0, 255, 255});
            // This corner lies wholly outside the outer triangle, so blue can appear here only
            // once that mask is gone too.
            fillRect(56, 40, 64, 48);
        },
        {0, 0, 0}, "flash_nested_masks");

    int compared = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double a = outer.inside(cx, cy), b = inner.inside(cx, cy);
            if (std::fabs(a) < 1 || std::fabs(b) < 1) continue;  // edges are left to the rasteriser
            Pixel expected{0, 0, 0};
            // The branches run from the last fill drawn to the first, because a later fill covers
            // an earlier one: blue, then green, then white.
            if (x >= 56 && y >= 40) {
                expected = {0, 0, 255};
            } else if (a > 0 && x < 24) {
                expected = {0, 255, 0};
            } else if (a > 0 && b > 0) {
                expected = {255, 255, 255};
            }
            ++compared;
            // Flat colours away from edges must match exactly, hence the tolerance of 0. The
            // assertion stops at the first wrong pixel.
            ASSERT_TRUE(near(picture.at(x, y), expected, 0)) << x << ", " << y;
        }
    }
    // Guards against passing by skipping: more than half of the screen's pixels must really have
    // been compared.
    EXPECT_GT(compared, kWidth * kHeight / 2);
}

TEST_F(DrawingTest, DrawsALineInItsOwnColourAfterABitmap) {
    const auto bitmap = checker();
    const Picture picture = frame(
        [&] {
            // The bitmap is drawn first on purpose: a line that went on sampling it would come out
            // in the bitmap's colours instead of green.
            fillSquareWith(bitmap.get_ptr());
            handler->line_style_color({0, 255, 0, 255});
            handler->line_style_width(20);
            // The line is 20 twips wide, which is one pixel, and centred on y = 40.5, so it covers
            // row 40 exactly.
            const float line[] = {2 * T, 40.5f * T, 60 * T, 40.5f * T};
            handler->draw_line_strip(line, 2);
        },
        {0, 0, 0}, "flash_line_after_bitmap");
    EXPECT_TRUE(near(picture.at(30, 40), {0, 255, 0}));
    EXPECT_TRUE(near(picture.at(8, 8), {255, 0, 0}));
}

TEST_F(DrawingTest, DrawsEveryVertexOfAPrimitiveBeyondSixteenBitIndices) {
    // Half-pixel squares over the whole screen: 12,288 of them, joined into one strip as a shape's fill is, and then
    // one draw each, after the batch has grown to hold the strip.
    constexpr float kSide = T / 2.0f;
    const int columns = kWidth * 2, rows = kHeight * 2;
    std::vector<float> strip;
    auto point = [&](float x, float y) {
        strip.push_back(x);
        strip.push_back(y);
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = column * kSide, y = row * kSide;
            if (!strip.empty()) {
                // Repeating the last vertex and then the next square's first one joins two squares
                // by triangles without area, which draw nothing. The arguments are copied before
                // the vector grows, so reading from it here holds.
                point(strip[strip.size() - 2], strip.back());
                point(x, y);
            }
            point(x, y);
            point(x + kSide, y);
            point(x, y + kSide);
            point(x + kSide, y + kSide);
        }
    }
    // The first square adds 4 vertices and each later one 6, so 12,288 squares make 73,726. An
    // index cut to 16 bits would turn vertex 65,536 into vertex 0 and leave squares undrawn.
    ASSERT_GT(strip.size() / 2, 65536u);

    const Picture joined = frame(
        [&] {
            fillColor({255, 0, 0, 255});
            handler->draw_mesh_strip(strip.data(), static_cast<int>(strip.size() / 2));
        },
        {0, 0, 0}, "flash_strip_beyond_16_bits");
    const Picture apart = frame(
        [&] {
            fillColor({0, 255, 0, 255});
            // A square's 4 vertices and the 2 that join it to the next take 12 floats, so squares
            // start at 0, 12, 24 and so on. The last has only its own 8 floats, which the loop's
            // condition allows for.
            for (size_t first = 0; first + 8 <= strip.size(); first += 12) handler->draw_mesh_strip(&strip[first], 4);
        },
        {0, 0, 0}, "flash_squares_beyond_16_bits");
    // Wrong pixels are counted over the whole screen, so a failure gives one number instead of a
    // message for each pixel.
    int wrongJoined = 0, wrongApart = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            wrongJoined += !near(joined.at(x, y), {255, 0, 0});
            wrongApart += !near(apart.at(x, y), {0, 255, 0});
        }
    }
    EXPECT_EQ(wrongJoined, 0);
    EXPECT_EQ(wrongApart, 0);
}

TEST_F(DrawingTest, ARecordingOfMoreQuadsThanSixteenBitIndicesReplaysThemAll) {
    // A text field's recording: 16,384 quads of one bitmap and colour in a corner, then one more in the middle.
    qbswf::image_rgba white(1, 1);
    // A white bitmap leaves the colour to the one passed with each quad, so red on the screen
    // comes from that argument.
    white.set_pixel(0, 0, 255, 255, 255, 255);
    qbswf::smart_ptr<qbswf::bitmap_info> bitmap = handler->create_bitmap_info_rgba(&white);
    qbswf::render_cache cache;
    const qbswf::rgba red{255, 0, 0, 255};
    frame([&] {
        handler->set_render_cache(&cache);
        // At four corners a quad, 16,384 quads use up all 65,536 values of a 16-bit index, and the
        // next quad is the first beyond them. It stands apart from the others so that its loss
        // would show.
        for (int i = 0; i < 16384; ++i)
            handler->draw_bitmap(qbswf::matrix::identity, bitmap.get_ptr(), {0, 4 * T, 0, 4 * T}, {0, 1, 0, 1}, red);
        handler->draw_bitmap(qbswf::matrix::identity, bitmap.get_ptr(), {32 * T, 48 * T, 16 * T, 32 * T}, {0, 1, 0, 1},
                             red);
        handler->set_render_cache(nullptr);
    });
    for (const auto& entry : cache.entries) EXPECT_LE(entry.vertex_count, 65536);
    const Picture replayed = frame([&] { handler->draw(&cache); }, {0, 0, 0}, "flash_replayed_quads");
    EXPECT_TRUE(near(replayed.at(2, 2), {255, 0, 0}));
    EXPECT_TRUE(near(replayed.at(40, 24), {255, 0, 0}));
    // Lies between the two places, so it stays black unless a quad is replayed with corners that
    // belong to another.
    EXPECT_TRUE(near(replayed.at(20, 24), {0, 0, 0}));
}

TEST_F(DrawingTest, DrawsNothingForATransparentFill) {
    const Picture picture = frame([&] {
        fillColor({255, 0, 0, 0});
        fillRect(0, 0, 64, 48);
        // Read inside the callback, right after the fill, to show that nothing was queued. The
        // black pixel alone could not tell a skipped fill from one blended in with no effect.
        EXPECT_EQ(handler->get_batcher().getQueuedVertexCount(), 0);
    });
    EXPECT_TRUE(near(picture.at(10, 10), {0, 0, 0}));
}

}  // namespace
