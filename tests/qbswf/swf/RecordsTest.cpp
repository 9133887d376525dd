/*
 * Feeds bytes to a stream and to the readers built on it for rectangles, matrices, colour
 * transforms and filter lists, and compares what comes out with known values. The reading tests
 * wrap their bytes in an Input and consume its stream strictly in order, so each read starts where
 * the one before it stopped and one wrong length upsets all later checks. The tests that compose
 * colour transforms and matrices use no stream and check the arithmetic alone.
 */
#include "qbswf/base/qb_file.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/effect.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/swf/stream.h"
#include "tools/swf/BitWriter.h"

#include <gtest/gtest.h>
#include <numbers>
#include <random>

namespace qbswf {
namespace {

// Members are initialised in the order declared, and that order matters: the file takes the size
// and address of the filled bytes, and the stream takes the address of the file.
struct Input {
    explicit Input(swf::Bytes contents) : bytes(std::move(contents)) {}
    stream* operator->() { return &in; }

    swf::Bytes bytes;
    qb_file file{qb_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data()};
    stream in{&file};
};

TEST(Stream, ReadsFieldsAsTheFormatLaysThemOut) {
    Input in({0xA5, 0xFF, 0x80, 0x80, 0x01, 0x00, 0x3C, 0x00, 0x80, 0xFE, 0xFF, 'h', 'i', 0, 3, 'a', 0, 'b', 7});
    EXPECT_EQ(in->read_uint(3), 5u);
    // 0xA5 is 101 00101: the first read took 101, so these seven bits are 00101 and the top 11 of
    // 0xFF, or 0010111.
    EXPECT_EQ(in->read_uint(7), 0x17u);
    in->align();
    EXPECT_EQ(in->read_sint(5), -16);
    // Three bits of the third byte are still unread; a byte-wise read drops them without a call to
    // align. 0x80 0x01 then gives 0 + (1 << 7) = 128.
    EXPECT_EQ(in->read_vu32(), 128u);
    // 0x3C00 would be 1.0 as an IEEE half; the exponent bias here is 16, not 15, which halves it.
    EXPECT_EQ(in->read_float16(), 0.5f);
    EXPECT_EQ(in->read_fixed(), -1.5f);
    qb_string text;
    in->read_string(&text);
    EXPECT_EQ(text, "hi");
    in->read_string_with_length(&text);
    // The length 3 covers 'a', 0 and 'b': the text stops at the zero, but all three bytes are
    // consumed, so the next read finds 7.
    EXPECT_EQ(text.view(), "a");
    EXPECT_EQ(in->read_u8(), 7);
    EXPECT_FALSE(in->overrun());
}

TEST(Stream, NeverReadsPastItsTagOrTheTagAroundIt) {
    // Tag 60 in the long form holds tag 2, which claims more than there is room for; then tag 1.
    Input in({0x3F, 0x0F, 4, 0, 0, 0, 0x89, 0x00, 'a', 'b', 0x40, 0x00});
    EXPECT_EQ(in->open_tag(), 60);
    // The header 0x0089 is tag 2 with length 9, but the outer tag's 4 bytes leave only 2 after it,
    // so the inner tag ends there and the string ends without a zero.
    EXPECT_EQ(in->open_tag(), 2);
    qb_string text;
    in->read_string(&text);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(in->read_u32(), 0u);
    EXPECT_TRUE(in->overrun());
    in->close_tag();
    in->close_tag();
    EXPECT_EQ(in->open_tag(), 1);
    EXPECT_FALSE(in->overrun());
    in->close_tag();
    in->read_u8();
    EXPECT_TRUE(in->input_ended());
}

TEST(Records, RoundTripAtEveryWidth) {
    std::mt19937 random(5);
    // The cast comes before the shift, so the sign is carried down: for 3 bits the values run from
    // -4 to 3.
    const auto number = [&](int bits) { return static_cast<int32_t>(random()) >> (32 - bits); };
    for (int bits = 1; bits <= 24; ++bits) {
        // The loop stops at 24 bits because a float holds integers of that width exactly. Colour
        // terms stop at 15, the largest width their 4-bit size field can state.
        const int wide = number(32), narrow = number(bits), terms = std::min(bits, 15);
        const swf::Rect box = {number(bits), number(bits), number(bits), number(bits)};
        const swf::Matrix m = {number(bits) / 65536.0, number(bits) / 65536.0, number(bits) / 65536.0,
                               number(bits) / 65536.0, number(bits),           number(bits)};
        const swf::ColorTransform color = {{number(terms) / 256.0, 1, 0, 0.5}, {number(terms), 0, 1, -1}};
        Input in(swf::BitWriter().bits(bits, narrow).bits(32, wide).rect(box).matrix(m).colorTransform(color).bytes());

        EXPECT_EQ(in->read_sint(bits), narrow);
        EXPECT_EQ(in->read_sint(32), wide);
        rect r;
        r.read(&in.in);
        EXPECT_EQ(r, (rect{float(box.xMin), float(box.xMax), float(box.yMin), float(box.yMax)}));
        matrix t;
        t.read(&in.in);
        EXPECT_EQ(t,
                  (matrix{float(m.scaleX), float(m.skewX), float(m.x), float(m.skewY), float(m.scaleY), float(m.y)}));
        cxform cx;
        cx.read_rgba(&in.in);
        EXPECT_EQ(cx, (cxform{float(color.multiply[0]), float(color.add[0]), 1, 0, 0, 1, 0.5f, -1}));
    }
}

TEST(ColorTransform, WithoutAlphaCountsIn255thsAndLiftsAlpha) {
    const double full = 255 / 256.0;
    Input in(swf::BitWriter().colorTransform({{full, full, full, 1}, {5, 0, 0, 0}}, false).bytes());
    cxform cx;
    cx.read_rgb(&in.in);
    // The multipliers were written as 255/256 yet must equal the default of 1, and a_add is 1
    // although the input holds no alpha.
    EXPECT_EQ(cx, (cxform{.r_add = 5, .a_add = 1}));
}

TEST(ColorTransform, AppliesTheInnerOneFirstAndClamps) {
    cxform outer = {.r_mult = 2, .g_add = -200, .b_mult = 0.5f, .b_add = 1};
    // Blue shows the order: 50 * 2 + 11 = 111, then 111 * 0.5 + 1 = 56.5, stored as 56. The other
    // order would give 63.
    outer.concatenate({.b_mult = 2, .b_add = 11});
    EXPECT_EQ(outer.transform({200, 100, 50, 255}), (rgba{255, 0, 56, 255}));
    rgba between;
    between.set_lerp({0, 0, 0, 0}, {255, 1, 10, 0}, 0.5f);
    EXPECT_EQ(between, (rgba{128, 1, 5, 0}));
}

TEST(Matrix, ComposesInvertsAndTakesItselfApart) {
    matrix turn = {.m02 = 100};
    turn.set_scale_rotation(2, 2, std::numbers::pi_v<float> / 2);
    // The added matrix acts first: (1, 0) moves to (11, 0), doubles and turns to (0, 22), then
    // shifts by 100 to (100, 22).
    turn.concatenate({.m02 = 10});
    const point moved = turn.transform(point{1, 0});
    EXPECT_NEAR(moved.x, 100, 1e-4);
    EXPECT_NEAR(moved.y, 22, 1e-4);
    EXPECT_NEAR(turn.transform_by_inverse(moved).x, 1, 1e-4);
    EXPECT_FLOAT_EQ(turn.get_x_scale(), 2);
    EXPECT_FLOAT_EQ(turn.get_rotation(), std::numbers::pi_v<float> / 2);

    const matrix mirror = {.m00 = -3};
    EXPECT_EQ(mirror.get_x_scale(), -3);
    EXPECT_EQ(mirror.get_rotation(), 0);
    rect box = {1, 2, 3, 4};
    mirror.transform(&box);
    EXPECT_EQ(box, (rect{-6, -3, 3, 4}));
}

TEST(Matrix, StaysFiniteWhenItCannotBeInvertedOrOverflows) {
    matrix m;
    // With a zero determinant there is no inverse; the result is an unscaled matrix that only
    // undoes the translation.
    m.set_inverse({0, 0, 20, 0, 0, 40});
    EXPECT_EQ(m, (matrix{.m02 = -20, .m12 = -40}));
    m.concatenate_scale(1e30f);
    // 1e30 squared is beyond the range of a float, and the term that overflows becomes 0 instead
    // of infinity.
    m.concatenate(m);
    EXPECT_EQ(m.m00, 0);
}

TEST(Filters, KeepShadowsBlursAndGlowsAndStepOverTheRest) {
    swf::BitWriter list;
    // Nothing in the list states a filter's size, so the reader has to know each one to step over
    // it. For type 5 it follows from the 2 by 3 grid: 4 + 4 + 6 * 4 + 4 + 1 = 37 bytes.
    list.u8(7).u8(3).append(swf::Bytes(27, 2)).u8(6).append(swf::Bytes(80, 2));
    list.u8(4).u8(2).append(swf::Bytes(29, 2)).u8(5).u8(2).u8(3).append(swf::Bytes(37, 2));
    list.u8(0).rgba({1, 2, 3, 4}).fixed(5).fixed(6).fixed(0.5).fixed(7).u16(0x0200).u8(0xA1);
    list.u8(1).fixed(8).fixed(9).u8(3 << 3);
    list.u8(2).rgba({1, 2, 3, 4}).fixed(5).fixed(6).u16(0x0200).u8(0xA1).u8(42);
    Input in(list.bytes());
    effect read;
    read_filter_list(&in.in, &read);

    ASSERT_EQ(read.filters.size(), 3);
    const filter &shadow = read.filters[0], &blur = read.filters[1], &glow = read.filters[2];
    EXPECT_EQ(std::tie(shadow.color, shadow.angle, shadow.distance, shadow.passes, shadow.flags),
              std::tuple(0x04010203u, 0.5f, 7.0f, 2, 0xA1));
    EXPECT_EQ(std::tie(blur.blur_x, blur.blur_y, blur.blur_passes), std::tuple(8.0f, 9.0f, 3));
    EXPECT_EQ(std::tie(glow.type, glow.blur_y, glow.strength, glow.passes), std::tuple(filter::GLOW, 6.0f, 0.0f, 2));
    // Reaching 42 shows that all seven filters, kept or skipped, took exactly their own bytes.
    EXPECT_EQ(in->read_u8(), 42);
}

}  // namespace
}  // namespace qbswf
