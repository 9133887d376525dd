/*
 * Exercises movie clips from both sides, scripts run through execute and evaluate and direct C++
 * calls, and checks that the two agree. The Clip fixture loads a small movie from memory and runs
 * a frame, so its tests start from the same tree of root, panel, square and box. Scripts speak in
 * pixels, while matrices and hit tests use twips, 20 to the pixel, hence the factors of 20. Runs
 * of 70 frames give the collector time to pass. The drawing tests at the end load their own movies
 * and compare the calls a recording renderer received.
 */
#include "qbswf/base/host_hooks.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/support/RecordingRenderer.h"

#include <gmock/gmock.h>

namespace qbswf {
namespace {

using namespace swf;
using testing::ElementsAre;

class Clip : public support::FlashFixture {
protected:
    static constexpr int kBox = 1, kSquare = 2, kPanel = 3;

    /// "panel", at (100, 50), holds the 10-pixel "square" at (5, 0).
    Clip() {
        // The offsets add up to 100 + 5, so on the stage the square covers x 105 to 115 and y 50
        // to 60; most positions in the tests below follow from that. The square has a second frame
        // so that tests can count frames and leave the first one.
        load({defineBox(kBox), defineSprite(kSquare, {place({.id = kBox}), showFrame(), showFrame()}),
              defineSprite(
                  kPanel,
                  {place({.depth = 5, .id = kSquare, .name = "square", .matrix = Matrix::atPixel(5, 0)}), showFrame()}),
              exportAsset(kSquare, "Square"), exportAsset(kBox, "Shape"),
              place({.id = kPanel, .name = "panel", .matrix = Matrix::atPixel(100, 50)}), showFrame()});
        runFrames();
    }

    // Takes stage pixels, so the middle of the square is (110, 55), passed on as (2200, 1100)
    // twips.
    character* topmostAt(float x, float y) { return clip()->get_topmost_mouse_entity(x * 20, y * 20); }
};

TEST_F(Clip, AnswersTheStandardMembers) {
    // The square's origin is at (105, 50) on the stage, so this position reads as (6, 10) in its
    // own coordinates.
    root->notify_mouse_state(111, 60, 0);
    // The odd spelling _Y shows that member names ignore case. Depth -16383 is the box's: timeline
    // depths start at -16384 for scripts, and the box is placed at 1.
    const std::pair<const char*, const char*> cases[] = {
        {"panel._x + ',' + panel._Y", "100,50"},
        {"panel._width + ',' + panel._height", "10,10"},
        {"panel.square._xmouse + ',' + panel.square._ymouse", "6,10"},
        {"_target + ' ' + panel.square._target", "/ /panel/square"},
        {"panel.square.getInstanceAtDepth(-16383)._target", "/panel/square/noname"},
        {"panel.square._parent == panel && panel._root == this && _parent == null", "true"},
        {"panel._url + panel._droptarget + panel._highquality + panel._focusrect", "qbswf/_roottruefalse"},
        {"panel.square._framesloaded + typeof panel + panel.enabled",
         "2movieclip"
         "true"},
        {"createEmptyMovieClip('empty', 1)._width", "0"}};
    for (const auto& [expression, expected] : cases) EXPECT_EQ(evaluate(expression), expected) << expression;
}

TEST_F(Clip, TakesWritesToTheStandardMembers) {
    // The steps run on one movie and build on each other. The third sets _height to 30 on a
    // 10-pixel clip, giving a _yscale of 300, while the negative _width is ignored and leaves
    // _xscale at the 200 of the step before. An infinite _x becomes 0, and _highquality takes no
    // writes.
    const std::tuple<const char*, const char*, const char*> steps[] = {
        {"panel._alpha = 50;", "panel._alpha", "50"},
        {"panel._xscale = 200;", "panel._width + ',' + panel._yscale", "20,100"},
        {"panel._height = 30; panel._width = -1;", "panel._xscale + ',' + panel._yscale", "200,300"},
        {"panel._x = 1 / 0;", "panel._x + ',' + panel._y", "0,50"},
        {"panel.square._rotation = 90;", "Math.round(panel.square._rotation)", "90"},
        {"panel._highquality = false;", "panel._highquality", "true"}};
    for (const auto& [statement, expression, expected] : steps) {
        execute(statement);
        EXPECT_EQ(evaluate(expression), expected) << statement;
    }
}

TEST_F(Clip, FollowsItsAncestorsTransforms) {
    character* square = find("panel.square");
    EXPECT_EQ(square->get_world_matrix().m02, 105 * 20);
    EXPECT_EQ(square->get_world_cxform().a_mult, 1);
    // Scaling the root doubles the square's world x from 105 to 210 pixels. The two alphas
    // multiply, 0.5 * 0.5, and 0.25 has an exact float value, so it can be compared for equality.
    execute("_xscale = 200; panel._alpha = 50; panel.square._alpha = 50;");
    EXPECT_EQ(square->get_world_matrix().m02, 210 * 20);
    EXPECT_EQ(square->get_world_cxform().a_mult, 0.25f);
}

TEST_F(Clip, IsFoundUnderItsNewNameOnly) {
    // Both names are joined at run time, so the clip cannot lean on a string constant of the
    // movie, and the second is longer than the first. Lookups must forget the old names at once.
    execute(
        "var p = panel; p._name = 'a name that is ' + 'made up'; p._name = 'another name that is ' + 'much longer';");
    EXPECT_EQ(find("panel"), nullptr);
    EXPECT_EQ(find("a name that is made up"), nullptr);
    ASSERT_NE(find("ANOTHER name that is much longer"), nullptr);
    clip()->remove_display_object(qb_string("another name that is much longer"));
    EXPECT_EQ(find("another name that is much longer"), nullptr);
}

TEST_F(Clip, IsAttachedDuplicatedAndReplaced) {
    // Shape is exported but is a plain box, not a sprite, so it is refused just like a name nobody
    // exported.
    EXPECT_EQ(clip("panel")->attach_movie("Shape", "a", 1), nullptr);
    EXPECT_EQ(clip("panel")->attach_movie("Unknown", "a", 1), nullptr);
    // The export is called Square, so linkage names ignore case too. The duplicate takes a's
    // position and variables as they are at the call; moving a to 8 afterwards must not reach b.
    execute(
        "panel.attachMovie('square', 'a', 1); panel.a._x = 7; panel.a.note = 'kept';"
        "panel.a.duplicateMovieClip('b', 2); panel.a._x = 8;");
    EXPECT_EQ(evaluate("panel.b._x + panel.b.note + panel.b._width"), "7kept10");

    // Loading over a clip swaps its content and drops its variables but keeps its place: b stays
    // at 7, loses note, and is 44 wide like the new box.
    files["other.swf"] = write({.tags = {defineBox(1, 44), place({.id = 1}), showFrame()}});
    execute("panel.b.loadMovie('other.swf');");
    runFrames(70);  // The replaced clip is collected; its transform must have been copied.
    EXPECT_EQ(evaluate("panel.b._x + ' ' + panel.b.note + ' ' + panel.b._width"), "7 undefined 44");

    // The replacement takes over the name and the matrix of the clip it ousts: a was at 8 pixels,
    // hence 160 twips.
    character* shape = clip("panel.a")->replace_me(clip()->find_exported_resource("Shape"));
    EXPECT_EQ(find("panel.a"), shape);
    EXPECT_EQ(shape->get_matrix().m02, 160);
    EXPECT_EQ(clip()->clone_display_object("c", 1), nullptr);
    EXPECT_EQ(takeLog(), "can't clone _root\n");
}

TEST_F(Clip, AMovieLoadedOverTheRootLivesOnAsThePlayersRoot) {
    files["other.swf"] = write({.tags = {script("state = {ready: 1};"), showFrame()}, .width = 64});
    execute("this.loadMovie('other.swf');");
    // The root is fetched from the player each time, because the load puts another object in its
    // place.
    player->get_root()->advance(1);
    runFrames(70);
    EXPECT_EQ(player->get_root()->get_movie_width(), 64);
    EXPECT_STREQ(player->get_root()->get_variable("state.ready").c_str(), "1");
}

TEST_F(Clip, UnloadHandlersMayChangeTheListThatIsRemovingThem) {
    // The handler of c2 removes c2 itself again, its neighbour c1 and the timeline's square, all
    // while the list is busy removing c2. The handler must still run just once, and c3 must be the
    // sole survivor.
    execute(
        "for (var i = 1; i <= 3; i++) panel.attachMovie('Square', 'c' + i, i);"
        "panel.c2.onUnload = function() { fscommand('unload'); this.removeMovieClip();"
        "                                 _root.panel.c1.removeMovieClip(); _root.panel.square.removeMovieClip(); };"
        "panel.c2.removeMovieClip();");
    EXPECT_THAT(takeCommands(), ElementsAre("unload"));
    ASSERT_EQ(clip("panel")->get_display_list().size(), 1);
    EXPECT_NE(find("panel.c3"), nullptr);

    // Each clip that is unloaded attaches a successor with the same handler, so a removal that
    // waited for the list to run empty might never end. It has to finish, with the panel gone.
    execute(
        "_global.again = function() { this._parent.attachMovie('Square', 'd', 9).onUnload = again; };"
        "panel.c3.onUnload = again; panel.removeMovieClip();");
    EXPECT_EQ(find("panel"), nullptr);
}

TEST_F(Clip, ComesOutOfThePoolWithNothingOfItsFormerLife) {
    character* first = clip()->attach_movie("Square", "old", 1);
    const weak_ptr<character> watcher = first;
    // A callback that outlived its clip would fail the test at the display call on the last line.
    first->set_display_callback([](render_state&, void*) { ADD_FAILURE(); }, nullptr);
    execute(
        "old._x = 9; old.note = 1; old.enabled = false; old._visible = false; old.gotoAndStop(2);"
        "old.onPress = function() {};");
    clip()->remove_display_object(first);
    // Weak pointers lapse at the removal itself, before any collection has run.
    EXPECT_FALSE(watcher);
    runFrames(70);

    // Getting the same address back proves that the object was reused; otherwise the checks below
    // would say nothing about leftovers. From here on, first points to a live clip again.
    ASSERT_EQ(clip()->add_empty_movieclip("fresh", 2), first);
    EXPECT_EQ(evaluate("[fresh._x + '', fresh.note + '', fresh.enabled + '', fresh._visible + '',"
                       " fresh._currentframe + '', fresh._width + ''].join(' ')"),
              "0 undefined true true 1 0");
    EXPECT_FALSE(first->can_handle_mouse_event());
    root->display();
}

TEST_F(Clip, IsNotPooledWhileAnybodyHoldsIt) {
    // One clip is held by a script variable and the other by a smart pointer of the host. Either
    // hold must keep the object, with its name and variables, out of the pool.
    execute("held = attachMovie('Square', 'a', 1); held.note = 'mine'; held.removeMovieClip();");
    const smart_ptr<character> byHost = clip()->attach_movie("Square", "b", 2);
    clip()->remove_display_object(byHost.get_ptr());
    runFrames(70);
    EXPECT_NE(clip()->attach_movie("Square", "c", 3), byHost.get_ptr());
    EXPECT_EQ(evaluate("held.note + held._name"), "minea");
    // The collector has given this one up; using it again must not leak it.
    byHost->set_variable("note", L"é");
    EXPECT_STREQ(byHost->get_variable("note").c_str(), "é");
}

TEST_F(Clip, ChurnAcrossCollectionsKeepsTheHeapBoundedAndVariablesIntact) {
    // Depths cycle through 0 to 4, so from the sixth frame on each new clip ousts an old one. Each
    // clip refers to itself directly and through data.owner, a cycle that reference counts alone
    // could not free.
    execute(
        "var settings = {nested: {volume: 7}}; var n = 0;"
        "onEnterFrame = function() { var c = attachMovie('Square', 'c', n++ % 5);"
        "  c.self = c; c.data = {owner: c}; c.onEnterFrame = function() { this._x++; }; };");
    runFrames(130);
    // Measured after 130 frames, when the churn has settled, so that growth in the next 600 shows
    // up as a leak. The handler runs once a frame, which makes n 130 + 600 = 730.
    const int early = player->get_heap_size();
    runFrames(600);
    EXPECT_LT(player->get_heap_size(), early + 400);  // At most what two seconds leave behind.
    EXPECT_EQ(evaluate("settings.nested.volume + ' ' + n"), "7 730");
}

TEST_F(Clip, HitTestsByBoundOrOutline) {
    sprite_instance* square = clip("panel.square");
    // The far corner of the bound still counts as inside; one twip beyond it does not.
    EXPECT_TRUE(square->hit_test(115 * 20, 60 * 20, false));
    EXPECT_FALSE(square->hit_test(115 * 20 + 1, 60 * 20, false));
    EXPECT_TRUE(clip("panel")->hit_test(110 * 20, 55 * 20, true));
    // The panel's origin is at x = 100 but its content starts at 105, so 102 lies left of anything
    // drawn.
    EXPECT_FALSE(clip("panel")->hit_test(102 * 20, 55 * 20, true));

    // At (115, 60) the two squares share a single corner point, and that is enough; a pixel
    // further right they are apart. An empty clip has no bound and is not hit even at its own
    // origin.
    execute("attachMovie('Square', 'other', 1); other._x = 115; other._y = 60; createEmptyMovieClip('empty', 2);");
    EXPECT_TRUE(square->hit_test(find("other")));
    execute("other._x = 116;");
    EXPECT_FALSE(square->hit_test(find("other")));
    EXPECT_FALSE(square->hit_test(find("empty")));
    EXPECT_FALSE(clip("empty")->hit_test(0, 0, false));
}

TEST_F(Clip, TheOutermostClipThatTakesTheMouseIsHit) {
    // The host's hook can make a clip take the mouse although it has no handlers. Until a clip
    // bears the name btn, the search falls through to the plain box.
    s_host_hooks.sprite_can_handle_mouse_event_callback = [](character* asked) { return asked->get_name() == "btn"; };
    EXPECT_TRUE(topmostAt(110, 55)->is(AS_GENERIC_CHARACTER));
    execute("panel.square._name = 'btn';");
    EXPECT_EQ(topmostAt(110, 55), find("panel.btn"));
    // Once the panel has a handler of its own it wins over btn inside it, and the handler's name
    // is matched without regard to case.
    execute("panel.onROLLOVER = function() {};");
    EXPECT_EQ(topmostAt(110, 55), find("panel"));
    EXPECT_EQ(topmostAt(120, 55), nullptr);

    // A child called hitzone replaces the clip's content as its mouse area. It covers x 115 to
    // 125, so 120 now hits the panel and 110, though on the visible square, hits nothing.
    execute("panel.attachMovie('Square', 'hitzone', 1)._x = 15;");
    EXPECT_EQ(topmostAt(120, 55), find("panel"));
    EXPECT_EQ(topmostAt(110, 55), nullptr);
    // Disabling a clip silences what is inside it, even a child the hook would accept.
    execute("panel.enabled = false;");
    EXPECT_FALSE(find("panel.btn")->can_handle_mouse_event());
}

TEST_F(Clip, IsDraggedByItsOffsetOrItsCentreWithinBounds) {
    const auto dragTo = [&](int x, int y) {
        root->notify_mouse_state(x, y, 1);
        runFrames();
        return evaluate("panel.square._x + ',' + panel.square._y");
    };
    // Without centring, the first mouse position leaves the square where it is and fixes the
    // offset: 110 - 105 = 5 and 55 - 50 = 5. At (113, 59) that gives 113 - 100 - 5 = 8 and 59 - 50
    // - 5 = 4.
    root->start_drag(find("panel.square"), false, false, {});
    EXPECT_EQ(dragTo(110, 55), "5,0");
    EXPECT_EQ(dragTo(113, 59), "8,4");
    // With centring, the origin goes to the mouse: y is 57 - 50 = 7, while x would be 50 and is
    // held at the bound of 20.
    root->start_drag(find("panel.square"), true, true, {0, 20, 0, 20});
    EXPECT_EQ(dragTo(150, 57), "20,7");
    root->stop_drag();
    EXPECT_EQ(dragTo(0, 0), "20,7");
}

using Drawing = support::FlashFixture;

TEST_F(Drawing, EndsEveryMaskOnceAndSkipsWhatIsInvisible) {
    support::RecordingRenderer renderer{&context};
    Tags tags;
    for (int id = 1; id <= 7; ++id) tags.push_back(defineBox(id));
    const ColorTransform clear = {{1, 1, 1, 0}};
    // Box 1 masks depths up to 5 and box 2, nested in it, up to 3, so the inner mask ends after
    // box 3 and the outer after box 4. Box 5 has alpha 0 and is skipped together with its mask,
    // leaving box 6 unmasked. Box 7 masks nothing that follows, yet its mask is ended.
    for (const Placement& p : {Placement{.depth = 1, .id = 1, .clipDepth = 5},
                               {.depth = 2, .id = 2, .clipDepth = 3},
                               {.depth = 3, .id = 3},
                               {.depth = 4, .id = 4},
                               {.depth = 6, .id = 5, .color = clear, .clipDepth = 9},
                               {.depth = 7, .id = 6},
                               {.depth = 8, .id = 7, .clipDepth = 9}}) {
        tags.push_back(place(p));
    }
    load(tags);
    root->display();
    EXPECT_THAT(renderer.calls, ElementsAre("begin", "mask{", "box 1", "}", "mask{", "box 2", "}", "box 3", "unmask",
                                            "box 4", "unmask", "box 6", "mask{", "box 7", "}", "unmask", "end"));
}

TEST_F(Drawing, UsesTheOutermostBlendModeAndRestoresItAfterAMask) {
    support::RecordingRenderer renderer{&context};
    // The inner sprite asks for mode 4 but the outer one's 3 prevails. The mode is set again once
    // the mask shape is drawn, and goes back to 0 when the outer sprite is done.
    load({defineBox(1), defineSprite(2, {place({.id = 1, .clipDepth = 2}), showFrame()}),
          defineSprite(3, {place({.id = 2, .blendMode = 4}), showFrame()}), place({.id = 3, .blendMode = 3}),
          showFrame()});
    root->display();
    EXPECT_THAT(renderer.calls,
                ElementsAre("begin", "blend 3", "mask{", "box 1", "}", "blend 3", "unmask", "blend 0", "end"));
}

TEST_F(Drawing, ACallbackSeesTheWorldTransformAndMayRemoveItsCharacter) {
    support::RecordingRenderer renderer{&context};
    load({defineBox(1), place({.id = 1, .name = "slot", .matrix = Matrix::atPixel(3, 0)}), showFrame()});
    float x = 0;
    // The callback runs after the box is drawn and removes the very character being displayed, so
    // the display must not depend on that character staying in the list.
    root->attach_display_callback(
        "slot",
        [](render_state& state, void* data) {
            *static_cast<float*>(data) = state.world_matrix.m02;
            state.instance->get_parent()->remove_display_object(state.instance);
        },
        &x);
    root->display();
    EXPECT_EQ(x, 60);
    EXPECT_THAT(renderer.calls, ElementsAre("begin", "box 1", "callback{", "}", "end"));
}

}  // namespace
}  // namespace qbswf
