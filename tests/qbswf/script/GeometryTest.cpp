// Points, matrices, colour transforms, and the Color and Transform objects of clips.

#include "ScriptFixture.h"
#include "qbswf/timeline/character.h"

namespace qbswf {
namespace {

/// The root has one child, "c", and the flash.geom classes are bound to short names.
class Geometry : public ScriptFixture {
protected:
    // The scripts of a test share one player, so globals set here stay bound, and a variable made
    // by one script can be used by the next. The at helper rounds to thousandths, which hides
    // floating-point residue such as the cosine of a quarter turn.
    Geometry() {
        play({swf::defineSprite(1, {swf::showFrame()}), swf::place({.id = 1, .name = "c"}), swf::showFrame()});
        run("GPoint = flash.geom.Point; GMatrix = flash.geom.Matrix; GColorTransform = flash.geom.ColorTransform; "
            "GTransform = flash.geom.Transform;"
            "function at(p) { return Math.round(p.x * 1000) / 1000 + ' ' + Math.round(p.y * 1000) / 1000; }");
    }
};

// A lone coordinate is dropped and gives 0 0. Member names match in any case, and add returns
// undefined for a plain object even if it has x and y.
TEST_F(Geometry, PointsMeasureAddAndNormalize) {
    expectValues({
        {"new GPoint(3, 4).length", "5"},
        {"at(new GPoint(3))", "0 0"},
        {"new GPoint(3, 4).X", "3"},
        {"at(new GPoint(1, 2).add(new GPoint(10, 20)))", "11 22"},
        {"at(new GPoint(1, 2).subtract(new GPoint(10, 20)))", "-9 -18"},
        {"typeof new GPoint(1, 2).add({x: 1, y: 1})", "undefined"},
    });
    // Normalizing scales by the wanted length over the present one: 10 / 5 doubles (3, 4) to (6,
    // 8). Length 0 leaves the point as it was, while a point at the origin has no direction and
    // turns to NaN.
    expectScripts(
        {{"pt = new GPoint(3, 4); pt.normalize(10); trace(at(pt)); pt.normalize(0); trace(at(pt));", "6 8 6 8"},
         {"pt.y = '7'; trace(pt.y);", "7"},
         {"pt = new GPoint(0, 0); pt.normalize(1); trace(pt.x + ' ' + pt.y);", "NaN NaN"},
         {"n = 0; for (k in new GPoint(1, 2)) n++; trace(n);", "0"}});
}

TEST_F(Geometry, MatricesApplyEachChangeAfterTheLast) {
    expectValues({
        {"at(new GMatrix(2, 0, 0, 2, 5, 7).transformPoint(new GPoint(1, 1)))", "7 9"},
        {"at(new GMatrix(1, 2, 3, 4).transformPoint(new GPoint(1, 0)))", "1 3"},
        {"new GMatrix(1, 2, 3, 4, 5, 6).m00", "undefined"},
    });
    // Order matters: translating by 10 and then doubling takes the origin to 20, where the reverse
    // order would give 10. A matrix with no inverse becomes a plain shift by its negated
    // translation, so (1, 1) lands on (1 - 5, 1 - 7). A concat with something other than a matrix
    // changes nothing, and a clone ignores later changes to its source.
    expectScripts({
        {"m = new GMatrix(); m.translate(10, 0); m.scale(2, 2); trace(at(m.transformPoint(new GPoint(0, 0))));",
         "20 0"},
        {"m = new GMatrix(); m.rotate(Math.PI / 2); trace(at(m.transformPoint(new GPoint(1, 0))));", "0 1"},
        {"m = new GMatrix(0, 0, 0, 0, 5, 7); m.invert(); trace(at(m.transformPoint(new GPoint(1, 1))));", "-4 -6"},
        {"m = new GMatrix(2, 0, 0, 4, 1, 1); m.invert(); trace(at(m.transformPoint(new GPoint(3, 5))));", "1 1"},
        {"m = new GMatrix(); m.concat(new GPoint(1, 1)); trace(at(m.transformPoint(new GPoint(1, 1))));", "1 1"},
        {"m = new GMatrix(2, 0, 0, 2, 0, 0); m.concat(new GMatrix(1, 0, 0, 1, 3, 4)); n = m.clone(); m.translate(1, "
         "1); "
         "trace(at(n.transformPoint(new GPoint(1, 0))));",
         "5 4"},
    });
}

// Missing arguments keep their defaults, but a ninth makes the constructor ignore them all.
// Assigning rgb clears the multipliers and puts the channels in the offsets, 0x33 being 51, with
// alpha offset 255.
TEST_F(Geometry, ColorTransformsHoldEightTerms) {
    expectScripts({
        {"t = new GColorTransform(1, 1, 1, 1, 10); trace(t.redOffset + ' ' + t.GREENOFFSET + ' ' + t.alphaMultiplier);",
         "10 0 1"},
        {"t = new GColorTransform(2, 2, 2, 2, 2, 2, 2, 2, 2); trace(t.redMultiplier + ' ' + t.blueOffset);", "1 0"},
        {"t = new GColorTransform(); t.rgb = 0x336699; trace(t.redMultiplier + t.greenMultiplier + t.blueMultiplier + "
         "t.alphaMultiplier); trace(t.redOffset + ' ' + t.greenOffset + ' ' + t.blueOffset + ' ' + t.alphaOffset); "
         "trace(t.rgb);",
         "0 51 102 153 255 undefined"},
    });
}

TEST_F(Geometry, ColorsTintTheirClipThroughItsMultipliers) {
    expectScripts({
        {"k = new Color(c); k.setRGB(16711680); trace(k.getRGB());", "16711680"},
        {"k = new Color(c); g = k.getTransform(); trace(g.ra + ' ' + g.rb + ' ' + g.ga + ' ' + g.gb);", "100 255 0 0"},
        {"trace(typeof new Color() + ' ' + typeof new Color(5));", "undefined undefined"},
    });
    // The clip still carries the red set by the first script. Its add term is 0 although rb reads
    // 255, because the tint is held in the multiplier.
    character* clip = find("c");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->get_cxform().r_add, 0);
    EXPECT_EQ(clip->get_cxform().g_mult, 0);

    cxform half;
    half.r_mult = 0.5f;
    clip->set_cxform(half);
    run("k = new Color(c); c.transform = null;");
    clip->set_cxform(cxform::identity);  // retinted: the Color keeps the transform it was made with
    run("k.setTransform({ra: 50});");
    // The percentage scales the transform kept by the Color: 0.5 * 50 / 100. Starting from the
    // clip's current identity would give 0.5.
    EXPECT_FLOAT_EQ(clip->get_cxform().r_mult, 0.25f);
    run("k.setTransform({rb: 51});");
    // An rb value replaces the multiplier instead of scaling the kept one: 51 / 255 is 0.2.
    EXPECT_FLOAT_EQ(clip->get_cxform().r_mult, 0.2f);
}

// For example, 1e10 saturates to 0x7FFFFFFF, whose low 24 bits are white; wrapping would give 11
// 228 0.
TEST_F(Geometry, ColorNumbersOutOfRangeSaturateAsOnEveryProcessor) {
    // A number beyond 32 bits becomes the nearest 32-bit integer, NaN becomes 0; a channel below 0 reads as 0.
    expectScripts({
        {"k = new Color(c); k.setRGB(0xFFFFFFFF); trace(k.getRGB());", "16777215"},
        {"k = new Color(c); k.setRGB(-1e20); trace(k.getRGB());", "0"},
        {"k = new Color(c); k.setRGB(NaN); trace(k.getRGB());", "0"},
        {"t = new GColorTransform(); t.rgb = 1e10; trace(t.redOffset + ' ' + t.greenOffset + ' ' + t.blueOffset);",
         "255 255 255"},
        {"k = new Color(c); k.setTransform({rb: 1e12, gb: -100}); g = k.getTransform(); trace(g.rb + ' ' + g.gb);",
         "255 0"},
    });
}

// Translations count twentieths of a pixel, so 60 and 20 read back as _x 3 and _y 1. The scripts
// build on each other's placement, so their order matters.
TEST_F(Geometry, TransformsReadAndMoveTheirClip) {
    character* clip = find("c");
    ASSERT_TRUE(clip);
    matrix moved;
    moved.set_translation(100, 40);
    clip->set_matrix(moved);
    expectScripts({
        {"t = c.transform; trace(t == c.transform); trace(at(t.matrix.transformPoint(new GPoint(0, 0))));",
         "true 100 40"},
        {"t.matrix = 5; trace(at(c.transform.matrix.transformPoint(new GPoint(0, 0))));", "100 40"},
        {"t.matrix = new GMatrix(1, 0, 0, 1, 60, 20); trace(c._x + ' ' + c._y);", "3 1"},
        {"t.colorTransform = new GColorTransform(0.5); trace(c.transform.concatenatedColorTransform.redMultiplier);",
         "0.5"},
        {"t.concatenatedMatrix = new GMatrix(); trace(at(c.transform.concatenatedMatrix.transformPoint(new GPoint(0, "
         "0))));",
         "60 20"},
        {"trace(new GTransform() + ' ' + new GTransform(3) + ' ' + typeof new GTransform(c));", "null null object"},
        {"u = new GTransform(c); u.matrix = new GMatrix(1, 0, 0, 1, 20, 0); c.transform = u; trace(c._x);", "1"},
    });
}

}  // namespace
}  // namespace qbswf
