// The clip methods of scripts, and the older actions that do the same jobs.

#include "ScriptFixture.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/support/RecordingRenderer.h"

namespace qbswf {
namespace {

using actionscript::Assembler;
using Action = action_code;

/// The root has one child, "c": a clip of four frames, the third labelled "third". The same clip is exported as "item".
class MovieClips : public ScriptFixture {
protected:
    // The label and the script come after two showFrame tags and before the third, which puts them
    // in the third frame. The root has a single frame, so playing it on does not disturb "c".
    MovieClips() {
        play({swf::defineSprite(1, {swf::showFrame(), swf::showFrame(), swf::frameLabel("third"),
                                    script("trace('third');"), swf::showFrame(), swf::showFrame()}),
              swf::exportAsset(1, "item"), swf::place({.id = 1, .name = "c"}), swf::showFrame()});
    }

    /// Such as "3 playing", counted from 1.
    std::string playHead() {
        // The player counts frames from 0, scripts from 1.
        const character* c = find("c");
        return std::to_string(c->get_current_frame() + 1) +
               (c->get_play_state() == character::PLAY ? " playing" : " stopped");
    }

    static swf::Bytes text(std::string_view contents) {
        swf::Bytes bytes;
        actionscript::appendText(bytes, contents);
        return bytes;
    }
    // Every action recorded after this one acts on "c" instead of the root.
    static Assembler onChild() { return Assembler().record(Action::set_target, text("c")); }
    void assemble(const Assembler& code) { executeCode(code.finish().value()); }
};

// Each step starts where the one before left the clip, so the order of the table matters. A goto
// to an unknown label never moves the head, but gotoAndStop still stops a playing clip, while
// gotoAndPlay does not start a stopped one. gotoAndPlay to the frame the clip is already in, as
// with 3 after 'third', leaves it stopped. nextFrame and prevFrame stop the clip even at either
// end, where they can't move it.
TEST_F(MovieClips, MoveTheirPlayHeads) {
    const Case steps[] = {
        {"c.gotoAndStop(undefined);", "1 playing"},
        {"c.gotoAndStop(NaN);", "1 playing"},
        {"c.gotoAndStop(2);", "2 stopped"},
        {"c.gotoAndPlay('nowhere');", "2 stopped"},
        {"c.gotoAndPlay('third');", "3 playing"},
        {"c.gotoAndPlay(3);", "3 stopped"},
        {"c.play(); c.gotoAndStop('nowhere');", "3 stopped"},
        {"c.play(); c.nextFrame();", "4 stopped"},
        {"c.nextFrame();", "4 stopped"},
        {"c.play(); c.prevFrame();", "3 stopped"},
        {"c.gotoAndPlay('1'); c.prevFrame();", "1 stopped"},
        {"c.play(); c.stop();", "1 stopped"},
    };
    for (const auto& [source, expected] : steps) {
        run(source);
        EXPECT_EQ(playHead(), expected) << source;
    }
}

// The goto itself runs nothing, hence the empty output. On the next advance the frame's own
// actions run first, then the added script. addFrameScript counts from 0, so its 2 is the frame
// that gotoAndStop calls 3.
TEST_F(MovieClips, RunAGotosActionsAndFrameScriptsOnTheNextAdvance) {
    EXPECT_EQ(run("c.addFrameScript(2, function() { trace('script of ' + this._name); }); c.gotoAndStop(3);"), "");
    runFrames();
    EXPECT_EQ(takeOutput(), "third script of c");
}

TEST_F(MovieClips, ObeyTheTimelineActions) {
    // The byte that follows goto_frame_expression: 1 plays on from the new frame, 0 stops there.
    // These actions count frames from 0, so goto_frame with 3, low byte first, ends in frame 4,
    // and so does the text "3". The text "x" names no frame and changes nothing, not even the play
    // state. For wait_for_frame_expression the same 1 is the number of actions to skip if the
    // frame isn't loaded; frame 0 is, so play runs.
    const swf::Bytes play = {1}, stop = {0};
    const std::pair<Assembler, const char*> steps[] = {
        {onChild().action(Action::stop), "1 stopped"},
        {onChild().action(Action::next_frame).action(Action::play), "2 playing"},
        {onChild().record(Action::goto_frame, swf::Bytes{3, 0}), "4 stopped"},
        {onChild().action(Action::prev_frame), "3 stopped"},
        {onChild().pushNumber(1).record(Action::goto_frame_expression, play), "2 playing"},
        {onChild().pushString("x").record(Action::goto_frame_expression, stop), "2 playing"},
        {onChild().pushString("3").record(Action::goto_frame_expression, stop), "4 stopped"},
        {onChild().record(Action::goto_label, text("third")), "3 stopped"},
        {onChild().pushNumber(0).record(Action::wait_for_frame_expression, play).action(Action::play), "3 playing"},
    };
    // The steps build on each other, as above. None of them sets the target back, yet the
    // environment has the root again after each.
    for (const auto& [code, expected] : steps) {
        assemble(code);
        EXPECT_EQ(playHead(), expected);
        EXPECT_EQ(env().get_target(), clip());
    }
    // call_frame runs the actions of the labelled frame at once, without waiting for an advance.
    // The empty stack shows that the actions so far took all their operands.
    assemble(onChild().pushString("third").record(Action::call_frame, {}));
    EXPECT_EQ(takeOutput(), "third");
    EXPECT_EQ(env().stack.size(), 0);
}

// An explicit end action leaves the target where the code put it, and a target that can't be found
// leaves the former one in force.
TEST_F(MovieClips, StayTheTargetAfterAnEndAction) {
    assemble(onChild().pushString("nowhere").action(Action::set_target_expression).action(Action::end));
    EXPECT_EQ(env().get_target(), find("c"));
    // The target outlasted the code before, so it is put back by hand. An empty name then leads
    // from "c" to the root again.
    env().set_target(clip());
    assemble(onChild().record(Action::set_target, text("")).action(Action::end));
    EXPECT_EQ(env().get_target(), clip());
}

TEST_F(MovieClips, AreTheTargetOfAMethodFoundThroughWith) {
    // The length of the block is two bytes, low byte first. The high one is fixed at 0, so the
    // body must stay below 256 bytes.
    const swf::Bytes body = compile("stop();");
    const swf::Bytes length = {static_cast<uint8_t>(body.size()), 0};
    assemble(Assembler().pushString("c").action(Action::get_variable).record(Action::with, length).append(body));
    EXPECT_EQ(playHead(), "1 stopped");
    // stop was called without an object, yet it acted on the clip that with opened and not on the
    // root.
    EXPECT_EQ(clip()->get_play_state(), character::PLAY);
}

TEST_F(MovieClips, AreSetClonedDraggedAndRemovedByActions) {
    assemble(Assembler().pushString("c").pushNumber(0).pushNumber(25).action(Action::set_property));
    // The action's depths lie 16384 above those that scripts see, so 16390 reads back as 6. The
    // copy takes over the x of 25 that was set on "c" before.
    assemble(Assembler().pushString("c").pushString("copy").pushNumber(16390).action(Action::duplicate_sprite));
    assemble(Assembler().pushString("/copy").pushNumber(0).action(Action::get_property).action(Action::trace));
    EXPECT_EQ(run("trace(copy.getDepth());"), "25 6");

    Assembler drag;
    // Pushed first to last: left, top, right and bottom of the bounds, then whether to constrain,
    // whether to lock the centre, and the target. With the mouse at (100, 0), x is held to 30 and
    // y to 2.
    drag.pushNumber(1).pushNumber(2).pushNumber(30).pushNumber(40).pushBool(true).pushBool(true).pushString("copy");
    assemble(drag.action(Action::start_drag));
    root->notify_mouse_state(100, 0, 0);
    runFrames();
    // Once the drag has ended, the mouse at (10, 10) no longer moves the copy, which stays at
    // 30,2.
    assemble(Assembler().action(Action::stop_drag));
    root->notify_mouse_state(10, 10, 0);
    runFrames();
    // Drops whatever the clips' own frames traced while they played, so that only the values below
    // are compared.
    takeOutput();
    expectValues({{"copy._x + ',' + copy._y", "30,2"}});

    assemble(Assembler().pushString("copy").action(Action::remove_sprite));
    EXPECT_FALSE(find("copy"));
    // Without a constraint no bounds are pushed. The action must take its three operands even when
    // the target is gone, or the stack would not be empty below.
    assemble(Assembler().pushBool(false).pushBool(false).pushString("copy").action(Action::start_drag));
    EXPECT_EQ(takeErrors(), "error: start_drag of invalid target 'copy'.\n");
    EXPECT_EQ(env().stack.size(), 0);
}

// The scripts build on each other. "c" sits on the timeline and doesn't count for
// getNextHighestDepth, which starts at 0. After the first swap "b" is at 0 and "a" at 5; moving
// "a" to 6 sends "d" from there to 5, and moving "b" to 9 leaves 0 empty. Swapping with a removed
// clip, or removing the root, does nothing. With a fourth argument of 0, duplicateMovieClip keeps
// the n of 1 copied from "b" instead of the 2 it is given.
TEST_F(MovieClips, AreCreatedSwappedAndRemoved) {
    expectScripts({
        {"trace(getNextHighestDepth()); trace(createEmptyMovieClip('a', 0).getDepth()); trace(getNextHighestDepth());",
         "0 0 1"},
        {"trace(attachMovie('item', 'b', 5, {n: 1, _x: 7}) == b); trace(b.n + b._x); trace(attachMovie('none', 'x', "
         "6));",
         "true 8 null"},
        {"trace(b.duplicateMovieClip('d', 6, {n: 2}).n); trace(b.duplicateMovieClip('e', 7, {n: 2}, 0).n);", "2 1"},
        {"a.swapDepths(b); trace(getInstanceAtDepth(0)._name + getInstanceAtDepth(5)._name);", "ba"},
        {"a.swapDepths(6); b.swapDepths(9); trace(d.getDepth() + ' ' + b.getDepth()); trace(getInstanceAtDepth(0));",
         "5 9 null"},
        {"gone = b; b.removeMovieClip(); a.swapDepths(gone); removeMovieClip(); trace(b); trace(a.getDepth());",
         "undefined 6"},
        {"m = new MovieClip(); trace(typeof m); trace(m._parent == this); trace(a instanceof MovieClip);",
         "movieclip true true"},
        {"trace(getBytesLoaded() == getBytesTotal() && getBytesTotal() > 0); trace(c.getBytesTotal());", "true 0"},
    });
    run("setFPS(12);");
    EXPECT_EQ(root->get_frame_rate(), 12);
}

// attachMovie runs the registered constructor, which sets n to 1, and the clip finds next through
// the prototype, which makes it 2.
TEST_F(MovieClips, TakeTheClassRegisteredForTheirExport) {
    expectScripts(
        {{"function Item() { this.n = 1; } Item.prototype.next = function() { return ++this.n; };"
          "trace(Object.registerClass('item', Item)); trace(attachMovie('item', 'i', 1).next());",
          "true 2"}});
}

// A text is no depth, even one that reads as a number, and an object that is no clip counts as a
// NULL character. The root has no siblings to swap with and can't be replaced.
TEST_F(MovieClips, RefuseBadArguments) {
    expectErrors({
        {"gotoAndPlay();", "error: sprite_goto_and_play needs one arg\n"},
        {"gotoAndStop();", "error: sprite_goto_and_stop needs one arg\n"},
        {"createEmptyMovieClip('a');", "createEmptyMovieClip needs 2 args\n"},
        {"c.duplicateMovieClip('a');", "duplicateMovieClip needs 2 or 3 args\n"},
        {"attachMovie('item', 'a');", "attachMovie needs 3 or 4 args\n"},
        {"c.swapDepths();", "swapDepths needs one arg\n"},
        {"c.swapDepths('1');", "swapDepths has received invalid arg\n"},
        {"c.swapDepths(NaN);", "swapDepths has received invalid arg\n"},
        {"c.swapDepths({});", "It is impossible to swap NULL character\n"},
        {"c.swapDepths(this);", "MovieClips should have the same parent\n"},
        {"swapDepths(3);", "can't do _root.swapDepths\n"},
        {"Object.registerClass('none', null);", "can't find exported resource 'none'\n"},
        {"c.loadMovie('a.jpg');", "qbswf is not linked to jpeglib -- can't load jpeg image data!\n"},
        {"c.loadMovie('a.3ds');", "qbswf is not linked to lib3ds -- can't load 3DS file\n"},
        {"loadMovie('a.png');", "character can't replace _root\n"},
    });
}

TEST_F(MovieClips, LoadMoviesFromTheWorkFolderAndUnload) {
    // The script asks for 'other.swf' alone; the work folder set below is put before it to find
    // this name. The loaded movie takes the place of "c" and keeps its name.
    files["menus/other.swf"] = swf::write({.tags = {script("trace('loaded as ' + _name);"), swf::showFrame()}});
    player->set_workdir("menus/");
    run("c.loadMovie('other.swf');");
    runFrames();
    EXPECT_EQ(takeOutput(), "loaded as c");
    // Unloading a child removes it and spares its sibling. Unloading the root empties it of its
    // clips, but its scripts can still run.
    expectScripts({{"createEmptyMovieClip('a', 1); c.unloadMovie(); trace(c); trace(typeof a);", "undefined movieclip"},
                   {"unloadMovie(); trace(a);", "undefined"}});
}

TEST_F(MovieClips, LoadAnImageThroughTheTextureCallback) {
    struct Renderer : support::RecordingRenderer {
        using RecordingRenderer::RecordingRenderer;
        // The texture is ignored, so the pointer from the callback is never followed. The size
        // given here is what the script reads as _width and _height.
        bitmap_info* create_bitmap_info_texture(kelvor::video::ITexture*) override { return new Bitmap(64, 32); }
        void draw_bitmap(const matrix&, bitmap_info*, const rect& bound, const rect&, rgba color) override {
            calls.push_back(std::to_string(static_cast<int>(bound.x_max)) + " alpha " + std::to_string(color.a));
        }
    } renderer{&context};
    register_texture_loader_callback([](const char* name, int, int) {
        // Only its address is used, as a texture that isn't null. Being static, it outlives the
        // call.
        static int s_neverRead;
        return std::string_view(name) == "face.png" ? reinterpret_cast<kelvor::video::ITexture*>(&s_neverRead)
                                                    : nullptr;
    });

    // A missing image leaves the clip as it was. One that loads replaces it with a character that
    // is no movie clip, hence "object", but keeps its position and alpha.
    expectScripts({{"c._x = 5; c._alpha = 20; c.loadMovie('missing.png'); trace(typeof c);", "movieclip"},
                   {"c.loadMovie('face.png'); trace(typeof c); trace(c._x + ' ' + c._width + ' ' + c._height);",
                    "object 5 64 32"}});
    root->display();
    // The bounds are in twips, 20 to a pixel: 64 pixels make 1280. An _alpha of 20 percent of 255
    // is 51.
    EXPECT_THAT(renderer.calls, testing::Contains("1280 alpha 51"));
}

}  // namespace
}  // namespace qbswf
