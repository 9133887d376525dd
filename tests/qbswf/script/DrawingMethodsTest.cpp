// The clip methods that draw, measure, hit-test, convert points and drag.

#include "ScriptFixture.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/shape/canvas.h"
#include "qbswf/shape/mesh.h"
#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

namespace qbswf {
namespace {

/// The root has one child, "c", moved to (100, 50) pixels and scaled by 2.
class DrawingMethods : public ScriptFixture {
protected:
    // The clip must be placed by the movie before the script can move it. Its scale is in percent,
    // so a local point (5, 10) lands at (110, 70) on the stage.
    DrawingMethods() {
        play({swf::defineSprite(1, {swf::showFrame()}), swf::place({.id = 1, .name = "c"}), swf::showFrame()});
        run("c._x = 100; c._y = 50; c._xscale = 200; c._yscale = 200;");
    }
    sprite_instance* clip() { return cast_to<sprite_instance>(find("c")); }
    // Fetched anew for each use, because `clear()` gives the clip another canvas and a pointer
    // kept from before would refer to the old one.
    canvas* drawing() { return clip()->get_canvas(); }
};

TEST_F(DrawingMethods, FillsTakeTheirAlphaAsAPercentage) {
    // 50 percent of 255 is 127.5, cut to 127. Values outside 0 to 100 are clamped, and a missing
    // alpha means opaque.
    const std::pair<const char*, int> cases[] = {
        {"c.beginFill(0x102030, 50);", 127}, {"c.beginFill(0x102030, 100);", 255}, {"c.beginFill(0x102030, 150);", 255},
        {"c.beginFill(0x102030, -5);", 0},   {"c.beginFill(0x102030);", 255},
    };
    for (const auto& [source, alpha] : cases) {
        run(source);
        const fill_style& fill = drawing()->get_fill_styles().back();
        EXPECT_EQ(fill.color.a, alpha) << source;
        EXPECT_EQ((std::vector<int>{fill.color.r, fill.color.g, fill.color.b}), (std::vector<int>{0x10, 0x20, 0x30}));
    }
}

TEST_F(DrawingMethods, LineWidthsAreClampedToTwoHundredAndFiftyFivePixels) {
    // Widths are stored in twips, 20 to the pixel: 0.1 becomes 2, and 300 is cut to 255 * 20 =
    // 5100. NaN ends at the upper bound.
    const std::pair<const char*, int> cases[] = {
        {"c.lineStyle(0);", 0},      {"c.lineStyle(300);", 5100},       {"c.lineStyle(0.1);", 2},
        {"c.lineStyle(NaN);", 5100}, {"c.lineStyle(3, 0xff, 50);", 60},
    };
    for (const auto& [source, width] : cases) {
        run(source);
        EXPECT_EQ(drawing()->get_line_styles().back().width, width) << source;
    }
    // Both checks read the style left by the last row, so that row has to stay last.
    EXPECT_EQ(drawing()->get_line_styles().back().color.a, 127);
    EXPECT_EQ(drawing()->get_line_styles().back().color.b, 255);
}

TEST_F(DrawingMethods, LineColoursBeyondThirtyTwoBitsSaturate) {
    // The lowest byte is enough to tell the cases apart: the largest colour keeps 0xFF, while a
    // huge negative number and NaN end with 0.
    const std::pair<const char*, int> cases[] = {{"c.lineStyle(1, 0xFFFFFFFF);", 0xFF},
                                                 {"c.lineStyle(1, -1e30);", 0},
                                                 {"c.lineStyle(1, NaN);", 0},
                                                 {"c.lineStyle(1, 0x123456);", 0x56}};
    for (const auto& [source, blue] : cases) {
        run(source);
        EXPECT_EQ(drawing()->get_line_styles().back().color.b, blue) << source;
    }
}

TEST_F(DrawingMethods, DrawnShapesHaveBoundsAndAreStartedAfreshByClear) {
    // A right triangle with legs of 10, filling half of its bounding box, so that a hit on the
    // shape and a hit on the box can differ.
    run("c.beginFill(0xff0000); c.moveTo(0, 0); c.lineTo(10, 0); c.lineTo(0, 10); c.lineTo(0, 0); "
        "c.endFill();");
    // Stage point (104, 54) is local (2, 2), inside the triangle. (116, 66) is local (8, 8),
    // inside the box but beyond the slanted side, so it misses when the shape is tested.
    // Coordinates given as strings don't hit, and with a fourth argument the second point does.
    expectScripts({
        {"b = c.getBounds(); trace(b.xMin + ' ' + b.yMin + ' ' + b.xMax + ' ' + b.yMax);", "0 0 10 10"},
        {"b = c.getBounds(_root); trace(b.xMin + ' ' + b.yMin + ' ' + b.xMax + ' ' + b.yMax);", "100 50 120 70"},
        {"trace(c.hitTest(104, 54, true) + ' ' + c.hitTest(116, 66, true) + ' ' + c.hitTest('104', '54'));",
         "true false false"},
        {"trace(c.hitTest(116, 66, true, 1) + ' ' + c.hitTest(c));", "true true"},
    });
    const canvas* first = drawing();
    run("c.clear(); c.lineTo(5, 5);");
    EXPECT_NE(drawing(), first);
    // The new canvas takes the old one's place in the display list and does not join it.
    EXPECT_EQ(clip()->get_display_list().size(), 1);
    expectErrors(
        {{"c.hitTest();", "hitTest() wrong parameters\n"}, {"c.hitTest('nowhere');", "hitTest: can't find target\n"}});
}

TEST_F(DrawingMethods, ADrawnShapeKeepsItsTrianglesUntilItChanges) {
    // Has to exist before the first `display()`, which is what makes the triangles.
    support::RecordingRenderer renderer{&context};
    run("c.beginFill(0xff0000); c.moveTo(0, 0); c.lineTo(10, 0); c.lineTo(0, 10); c.endFill();");
    root->display();
    ASSERT_EQ(drawing()->get_cached_meshes().size(), 1);
    // Kept to compare addresses: the same pointer later means that nothing was made again.
    const mesh_set* made = drawing()->get_cached_meshes()[0];
    for (int frame = 0; frame < 3; ++frame) {
        runFrames();
        root->display();
    }
    // Far away, a shape without curves keeps the same triangles too.
    run("c._x = 1e5;");
    root->display();
    ASSERT_EQ(drawing()->get_cached_meshes().size(), 1);
    EXPECT_EQ(drawing()->get_cached_meshes()[0], made);

    run("c.lineTo(20, 20);");
    // A new line drops the sets at once; the next display makes one.
    EXPECT_EQ(drawing()->get_cached_meshes().size(), 0);
    root->display();
    EXPECT_EQ(drawing()->get_cached_meshes().size(), 1);

    // A curve cut short off the stage is made again where the shape moves to, and a few places keep their sets.
    run("c._x = 0; c.curveTo(1e6, 1e6, 0, 30); c.endFill();");
    root->display();
    const mesh_set* here = drawing()->get_cached_meshes()[0];
    runFrames();
    root->display();
    EXPECT_EQ(drawing()->get_cached_meshes()[0], here);
    run("c._x = 3e4;");
    root->display();
    // The set for the first place stays beside the new one, so moving back must find it and add no
    // third.
    EXPECT_EQ(drawing()->get_cached_meshes().size(), 2);
    run("c._x = 0;");
    root->display();
    const auto& sets = drawing()->get_cached_meshes();
    EXPECT_EQ(sets.size(), 2);
    EXPECT_TRUE(sets[0] == here || sets[1] == here);
    // Six more places, from 60000 to 210000, would make eight sets in all; the cache stops at
    // four.
    for (int place = 2; place < 8; ++place) {
        run("c._x = " + std::to_string(place * 30000) + ";");
        root->display();
    }
    EXPECT_EQ(drawing()->get_cached_meshes().size(), 4);
}

TEST_F(DrawingMethods, DrawingCallsInAFrameWeighWhatTheyAdd) {
    // The same thousand calls, as lines and as curves through a control point far off: a curve weighs the pieces
    // that the stage can show of it, which are few whatever its control point.
    const auto weight = [&](const char* call) {
        // Each call plays a new movie whose first frame runs the loop, so the two weights don't
        // add up.
        play({script(std::string("for (i = 0; i < 1000; i++) ") + call), swf::showFrame()});
        return player->get_script_budget().spent().actions;
    };
    const std::int64_t lines = weight("lineTo(i % 50, i % 30);");
    const std::int64_t curves = weight("curveTo(1e30, 1e30, i % 50, i % 30);");
    // A curve must cost over one action more than a line on average, but less than 200 more, even
    // with its control point at 1e30.
    EXPECT_GT(curves, lines + 1000);
    EXPECT_LT(curves, lines + 1000 * 200);
}

TEST_F(DrawingMethods, RunsFromTheHostShareTheFramesAllowanceOfDrawing) {
    // Runs from the host have a budget of their own twenty times a frame's, but what they draw the next frame must
    // draw: together, a frame and the runs after it make no more edges than a frame's scripts could.
    const auto edges = [&] {
        // Edges add up over all paths of the drawing, which the test does not clear, so later
        // checks compare with an earlier count.
        std::int64_t count = 0;
        for (const path& p : drawing()->get_paths()) count += p.edges.size();
        return count;
    };
    const std::string draw =
        "c.beginFill(0xff0000); for (i = 0; i < 400000; i++) c.lineTo(i % 50, i % 30); c.endFill();";
    run(draw);
    const std::int64_t first = edges();
    EXPECT_LE(first, script_budget::WORK_WEIGHT);
    // The lower bound makes sure that the script really drew up to near its allowance; drawing
    // nothing would satisfy the upper one alone.
    EXPECT_GT(first, script_budget::WORK_WEIGHT / 2);
    run(draw);
    EXPECT_LE(edges(), script_budget::WORK_WEIGHT) << "a second run before the next frame drew more";
    // Discards the messages of the two runs.
    takeErrors();

    // The next frame draws what they made, and the allowance is a frame's again.
    root->advance(1.0f / 12, false);
    root->display();
    // Taken after the frame, so the checks below measure just what the third run adds.
    const std::int64_t before = edges();
    run(draw);
    EXPECT_GT(edges(), before + script_budget::WORK_WEIGHT / 2);
    EXPECT_LE(edges(), before + script_budget::WORK_WEIGHT);
    takeErrors();
}

TEST_F(DrawingMethods, PointsConvertBetweenTheClipAndTheStage) {
    // The methods change the point in place and return nothing. The second row converts back the
    // point that the first one left in `p`, so their order matters. Missing coordinates count as
    // 0, which gives the clip's own position.
    expectScripts({
        {"p = {x: 5, y: 10}; c.localToGlobal(p); trace(p.x + ' ' + p.y);", "110 70"},
        {"c.globalToLocal(p); trace(p.x + ' ' + p.y);", "5 10"},
        {"p = {}; c.localToGlobal(p); trace(p.x + ' ' + p.y);", "100 50"},
        {"trace(c.localToGlobal(p));", "undefined"},
    });
}

TEST_F(DrawingMethods, DragsWithinTheBoundsGiven) {
    run("c.startDrag(false, 10);");
    // A reference to the live state, so the checks after later runs see their changes.
    const character::drag_state& drag = root->get_drag_state();
    EXPECT_EQ(drag.dragged.get_ptr(), clip());
    EXPECT_TRUE(drag.bounded);
    EXPECT_FALSE(drag.lock_center);
    // The one bound given is the left edge; the others fall back to -199980 for the top and 199980
    // for the right and bottom.
    EXPECT_EQ((std::vector<float>{drag.bound.x_min, drag.bound.y_min, drag.bound.x_max, drag.bound.y_max}),
              (std::vector<float>{10, -199980, 199980, 199980}));
    run("c.startDrag(true, 1, 2, 3, 4);");
    EXPECT_EQ((std::vector<float>{drag.bound.x_min, drag.bound.y_min, drag.bound.x_max, drag.bound.y_max}),
              (std::vector<float>{1, 2, 3, 4}));
    // Stopping through another clip leaves the drag alone; it ends when the dragged clip itself is
    // told to stop.
    run("_root.stopDrag();");
    EXPECT_EQ(drag.dragged.get_ptr(), clip());
    run("c.stopDrag();");
    EXPECT_EQ(drag.dragged.get_ptr(), nullptr);
}

}  // namespace
}  // namespace qbswf
