/*
 * Checks how clips play their timelines: what the display list holds after any jump, in which
 * order handlers and frame scripts run, and where runaway content is cut off. Tests assemble tags
 * into a movie, run a set number of frames, and compare commands, log text or a description of the
 * root's children. Loading already builds the first frame's display list, while its actions wait
 * for the first frame to run. Frame indexes count from 0 in the C++ calls that take an int and
 * from 1 in scripts.
 */
#include "platform/Numbers.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/support/FlashFixture.h"
#include "support/AllocationCounter.h"

#include <gmock/gmock.h>
#include <random>

namespace qbswf {
namespace {

using namespace swf;
using testing::ElementsAre;
using testing::HasSubstr;

class Timeline : public support::FlashFixture {
protected:
    /// Everything about the root's children that its tags decide.
    std::string describeChildren() {
        // Two display lists are taken as equal when these texts match, so a property missing here
        // would go unchecked. The x is in twips.
        std::string text;
        for (const auto& child : clip()->get_display_list()) {
            text += platform::format("[depth %d id %d '%s' x %g alpha %g ratio %g blend %d]", child->get_depth(),
                                     child->get_id(), child->get_name().c_str(), child->get_matrix().m02,
                                     child->get_cxform().a_mult, child->get_ratio(), child->get_effect().blend);
        }
        return text;
    }

    Tag report(const std::string& word) { return script("fscommand('" + word + "');"); }

    /// Frames that place, move, replace and remove at random.
    static Tags randomTimeline(unsigned seed, int frames) {
        // The C++ standard fixes the sequence of this generator, and the plain remainder adds
        // nothing that varies between libraries, so the seed printed by a failure rebuilds the
        // same movie.
        std::mt19937 random(seed);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        Tags tags = {defineBox(1), defineBox(2), defineSprite(3, {showFrame()})};
        // Tracks which of the depths 1 to 3 hold a character, so that the tags stay legal; entry 0
        // is unused.
        bool occupied[4] = {};
        const auto change = [&](int depth) {
            Placement p = {.depth = depth};
            if (below(2)) p.matrix = Matrix::atPixel(below(100), 0);
            if (below(3) == 0) p.color = ColorTransform{{1, 1, 1, below(4) / 4.0}};
            if (below(3) == 0) p.ratio = below(65536);
            if (below(5) == 0) p.blendMode = below(10);
            // A filled depth is emptied one time in three; the comma marks it free before the tag
            // is returned.
            if (occupied[depth] && below(3) == 0) return occupied[depth] = false, removeAt(depth);
            // An empty depth needs a character. On a filled one an id makes the tag a replacement,
            // and its absence a mere change of properties.
            if (!occupied[depth] || below(3) == 0) p.id = 1 + below(3), p.name = "n" + std::to_string(below(3));
            // The exchange marks the depth as filled and yields its former state, which picks
            // between changing what is there and placing anew.
            return std::exchange(occupied[depth], true) ? modify(p) : place(p);
        };
        for (int frame = 0; frame < frames; ++frame) {
            for (int depth = 1; depth < 4; ++depth) {
                if (below(3) == 0) continue;
                tags.push_back(change(depth));
                // The depth can only be free here if the change just removed its character. Half
                // the time something is put back within the same frame, a case a jump could easily
                // get wrong.
                if (!occupied[depth] && below(2)) tags.push_back(change(depth));
            }
            tags.push_back(showFrame());
        }
        return tags;
    }
};

TEST_F(Timeline, AJumpBetweenAnyTwoFramesGivesTheDisplayListOfLinearPlay) {
    constexpr int kFrames = 8;
    for (unsigned seed = 0; seed < 25; ++seed) {
        load(randomTimeline(seed, kFrames));
        std::vector<std::string> linear;
        // Plays straight through first, to record what each frame should look like.
        for (int frame = 0; frame < kFrames; ++frame) {
            runFrames();
            linear.push_back(describeChildren());
        }
        for (int from = 0; from < kFrames; ++from) {
            for (int to = 0; to < kFrames; ++to) {
                // Covers all 64 pairs, forwards, backwards and onto the same frame, without
                // reloading, so leftovers of earlier jumps would show as well.
                root->goto_frame(from);
                root->goto_frame(to);
                ASSERT_EQ(describeChildren(), linear[to]) << "seed " << seed << ", " << from << " to " << to;
            }
        }
    }
    EXPECT_EQ(takeLog(), "");
}

TEST_F(Timeline, RunsHandlersAndActionsInTheirOrder) {
    const auto on = [](uint32_t event, const std::string& word) {
        return ClipAction{event, compile("fscommand('" + word + "');")};
    };
    load({defineSprite(1, {report("inner"), showFrame()}), report("outer"),
          place({.id = 1,
                 .clipActions = {on(ClipAction::Load, "load"), on(ClipAction::Construct, "construct"),
                                 on(ClipAction::EnterFrame, "enter"), on(ClipAction::Unload, "unload")}}),
          showFrame(), showFrame(), removeAt(1), report("third"), showFrame()});
    // The clip is constructed while the movie loads, before any frame has run; its load handler
    // waits for the first frame.
    EXPECT_THAT(takeCommands(), ElementsAre("construct"));
    execute("onLoad = function() { fscommand('root load'); };");
    runFrames();
    EXPECT_THAT(takeCommands(), ElementsAre("root load", "outer", "load", "inner", "root load"));
    runFrames(2);
    // The handler for entering a frame runs in the second frame only: in the third the clip is
    // removed first, and its unload comes ahead of that frame's own script.
    EXPECT_THAT(takeCommands(), ElementsAre("enter", "unload", "third"));
}

TEST_F(Timeline, InitActionsRegisterAClassBeforeItsClipsAreConstructed) {
    load({defineSprite(1, {showFrame()}), exportAsset(1, "Gauge"),
          doInitAction(1, compile("_global.Gauge = function() { fscommand('made', this._name); };"
                                  "Gauge.prototype.level = 7; Object.registerClass('Gauge', Gauge);")),
          script("fscommand('level', hp.level);"), place({.id = 1, .name = "hp"}), showFrame()});
    runFrames();
    EXPECT_THAT(takeCommands(), ElementsAre("made hp", "level 7"));
}

TEST_F(Timeline, AJumpStopsSkipsTheActionsBetweenAndDefersThoseOfItsTarget) {
    load({showFrame(), report("skipped"), showFrame(), frameLabel("end"), report("arrived"), showFrame()});
    runFrames();
    // Labels ignore case. The jump itself runs nothing; the target's action follows with the next
    // frame, and just once, as the clip is now stopped there.
    EXPECT_TRUE(clip()->goto_frame(qb_string("END")));
    EXPECT_THAT(takeCommands(), ElementsAre());
    runFrames(3);
    EXPECT_THAT(takeCommands(), ElementsAre("arrived"));
    EXPECT_EQ(evaluate("_currentframe + '/' + _totalframes"), "3/3");

    // The clip is already on frame 3, and the rest lie outside its three frames. The large
    // negative number is the lowest int, from which even 1 cannot be taken without overflow. A
    // refused jump still stops the clip.
    for (const char* nowhere : {"3", "4", "0", "-2147483648", "1e99"}) {
        clip()->set_play_state(character::PLAY);
        EXPECT_FALSE(clip()->goto_frame(qb_string(nowhere)));
        EXPECT_EQ(clip()->get_play_state(), character::STOP);
    }
}

TEST_F(Timeline, CutsFramesThatJumpToEachOtherForEver) {
    load({script("fscommand('a'); gotoAndStop(2);"), showFrame(), script("fscommand('b'); gotoAndStop(1);"),
          showFrame()});
    runFrames();
    // Discards the commands of the first run, so the count below is that of the second alone. The
    // log is read once for both and must hold the message a single time.
    takeCommands();
    runFrames();
    EXPECT_EQ(takeCommands().size(), 12u);
    EXPECT_EQ(takeLog(), "stop recursive loop gotoAndPlay/gotoAndStop (more than 10)");
}

TEST_F(Timeline, AJumpWeighsTheFramesItReplaysAndOneTheFrameCannotPayForIsRefused) {
    // Each pair of jumps replays 80,000 frames, a fifth of what a frame's scripts may weigh; the loop cannot finish.
    const auto longMovie = [&](const std::string& source) {
        Tags tags = {script(source)};
        for (int frame = 0; frame < 40000; ++frame) tags.push_back(showFrame());
        load(tags);
    };
    longMovie("gotoAndStop(40000); far = _currentframe; gotoAndStop(1); back = _currentframe;");
    runFrames();
    // A lower bound: four replayed frames weigh at least one action, so 80,000 cost 20,000 or
    // more.
    EXPECT_GE(player->get_script_budget().spent().actions, 2 * 40000 / 4);
    // The script reads its position straight after each jump, so the move takes effect at once and
    // not when the frame ends.
    EXPECT_EQ(evaluate("far + ' ' + back"), "40000 1");
    EXPECT_EQ(takeLog(), "");

    longMovie("for (k = 0; k < 100; k++) { gotoAndStop(40000); gotoAndStop(1); } after = 1;");
    clip()->set_play_state(character::PLAY);
    runFrames();
    // The weight is checked before a jump is made, so the total may not overshoot the limit even
    // by one jump.
    EXPECT_LE(player->get_script_budget().spent().actions, script_budget::FRAME_WEIGHT);
    EXPECT_EQ(takeLog(), "error: a script spent its budget of 250000 actions; the rest of its run is abandoned\n");
    // The refused jump left the clip where the last one put it, stopped, and the script went no further.
    EXPECT_EQ(evaluate("typeof after"), "undefined");
    EXPECT_THAT(evaluate("_currentframe"), testing::AnyOf("1", "40000"));
    EXPECT_EQ(clip()->get_play_state(), character::STOP);

    // A run that the host starts between frames weighs its jumps against its own, larger, budget.
    longMovie("stop();");
    runFrames();
    takeLog();
    execute("for (k = 0; k < 1000; k++) { gotoAndStop(40000); gotoAndStop(1); } afterwards = 1;");
    EXPECT_LE(player->get_script_budget().spent().actions, script_budget::HOST_RUN_WEIGHT);
    EXPECT_EQ(takeLog(), "error: a script spent its budget of 5000000 actions; the rest of its run is abandoned\n");
    EXPECT_EQ(evaluate("typeof afterwards"), "undefined");
}

TEST_F(Timeline, LoopingKeepsTheFirstFramesChildrenWithTheirState) {
    load({defineSprite(1, {showFrame()}), place({.id = 1, .name = "kept"}), showFrame(),
          place({.depth = 2, .id = 1, .name = "late"}), showFrame()});
    runFrames(2);
    execute("kept.note = 5; createEmptyMovieClip('made', 1);");
    // The third run wraps round to the first frame. The clip placed there is kept as the same
    // instance, note and all, while the one from frame 2 and the one a script made are removed.
    runFrames();
    EXPECT_EQ(evaluate("kept.note + ' ' + typeof late + ' ' + typeof made"), "5 undefined undefined");
}

TEST_F(Timeline, CallsFramesAndFrameScriptsWithoutMoving) {
    load({showFrame(), frameLabel("sub"), report("action"), showFrame()});
    // A frame may be given by label, by a number in text or by a number, counted from 1. The
    // unknown label leaves a log line and no command.
    for (const as_value& frame : {as_value("sub"), as_value("2"), as_value(2), as_value("nope")}) {
        clip()->call_frame_actions(frame);
    }
    EXPECT_THAT(takeCommands(), ElementsAre("action", "action", "action"));
    EXPECT_EQ(takeLog(), "error: call_frame('nope') -- unknown frame\n");

    // Here the index counts from 0, so 1 means the second frame; the script runs after the action
    // that frame already has.
    execute("addFrameScript(1, function() { fscommand('script'); });");
    runFrames(2);  // A collection runs between the two.
    EXPECT_THAT(takeCommands(), ElementsAre("action", "script"));
}

TEST_F(Timeline, TheFirstFormOfPlacementStacksAtADepthAndRemovesById) {
    // Tag 4 is the original placement: id, depth and matrix, with no name or other extras.
    const auto placeFirstForm = [](int id) { return Tag{4, BitWriter().u16(id).u16(1).matrix({}).bytes()}; };
    const auto ids = [&] {
        std::vector<int> found;
        for (const auto& child : clip()->get_display_list()) found.push_back(child->get_id());
        return found;
    };
    load({defineBox(1),
          defineBox(2),
          placeFirstForm(1),
          placeFirstForm(2),
          showFrame(),
          {5, BitWriter().u16(1).u16(1).bytes()},
          {5, BitWriter().u16(9).u16(1).bytes()},
          showFrame()});
    // Two characters share depth 1, the newer one listed first. Removal therefore has to go by id
    // as well as depth, and an id that is not there is logged without touching the other.
    EXPECT_THAT(ids(), ElementsAre(2, 1));
    runFrames(2);
    EXPECT_THAT(ids(), ElementsAre(2));
    EXPECT_EQ(takeLog(), "remove_display_object: no character at depth 1 with id 9\n");
}

TEST_F(Timeline, ClipActionsShareTheirCodeAndStopAtAWrongLength) {
    Bytes padded = compile("fscommand('never');");
    // One byte beyond the end of the code makes the declared length disagree with what is read, so
    // this handler is dropped and its command must not appear.
    padded.push_back(0);
    load({defineSprite(1, {showFrame()}),
          place({.id = 1,
                 .name = "a",
                 .clipActions = {{ClipAction::KeyPress | ClipAction::EnterFrame, compile("fscommand('ran');"), 'A'},
                                 {ClipAction::Load, padded}}}),
          showFrame()});
    EXPECT_THAT(takeLog(), HasSubstr("swf_event::read(), event_length = "));
    runFrames(2);
    player->notify_key_event(static_cast<key::code>('A'), true);
    player->notify_key_event(static_cast<key::code>('A'), false);
    // One command comes from entering the second frame and one from pressing the key; both events
    // share a single piece of code. Letting the key go runs nothing.
    EXPECT_THAT(takeCommands(), ElementsAre("ran", "ran"));
}

TEST_F(Timeline, AHiddenClipStandsStill) {
    load({defineSprite(1, Tags(9, showFrame())), place({.id = 1, .name = "a"}), showFrame()});
    runFrames(2);
    execute("a._visible = false;");
    runFrames(3);
    execute("a._visible = true;");
    runFrames();
    // Two frames shown and one after reappearing make 3; had the clip played on while hidden, it
    // would be at 6.
    EXPECT_EQ(evaluate("a._currentframe"), "3");
}

TEST_F(Timeline, AClipAttachedToAnIdleOnePlays) {
    load({defineSprite(1, Tags(9, showFrame())), exportAsset(1, "Spinner"), defineSprite(2, {showFrame()}),
          place({.id = 2, .name = "idle"}), showFrame()});
    runFrames(3);
    // The idle clip has dropped out of the advancing altogether. Attaching a child must bring it
    // back, or the spinner would stay on its first frame instead of reaching 1 + 2 = 3.
    ASSERT_FALSE(find("idle")->needs_advance());
    clip("idle")->attach_movie("Spinner", "spinner", 1);
    runFrames(2);
    EXPECT_EQ(evaluate("idle.spinner._currentframe"), "3");
}

TEST_F(Timeline, SymbolsThatContainThemselvesAreCutShort) {
    // The sprite holds itself twice and a button that holds both, so each level would multiply the
    // last. Such a loop is found while loading.
    const Tags twiceEach = {place({.id = 1}), place({.depth = 2, .id = 1}), place({.depth = 3, .id = 2}), showFrame()};
    load({defineSprite(1, twiceEach), defineButton(2, {{.id = 2}, {.id = 1}}, {}), place({.id = 1}),
          defineSprite(3, {showFrame(), place({.id = 3}), script("stop();"), showFrame()}),
          place({.depth = 2, .id = 3}), showFrame()});
    EXPECT_THAT(takeLog(), HasSubstr("contains itself"));
    runFrames(character::MAX_NESTING + 5);
    EXPECT_THAT(takeLog(), HasSubstr("nested too deeply"));
    // The loop also counts the call that fails, so MAX_NESTING clips are made and the counter ends
    // one higher.
    execute("var c = this; for (var i = 0; i < 1000 && c; i++) c = c.createEmptyMovieClip('c', 1); made = i;");
    EXPECT_EQ(evaluate("made"), std::to_string(character::MAX_NESTING + 1));
}

TEST_F(Timeline, AdvancingAllocatesNothingForIdleOrMerelyAnimatedClips) {
    Tags tags = {
        defineBox(1), defineSprite(2, {place({.id = 1}), showFrame()}),
        defineSprite(3, {place({.id = 1}), showFrame(), modify({.matrix = Matrix::atPixel(1, 1)}), showFrame()})};
    // Every tenth depth gets the animated sprite, 20 in all; the other 180 stand still.
    for (int depth = 1; depth <= 200; ++depth) tags.push_back(place({.depth = depth, .id = depth % 10 ? 2 : 3}));
    tags.push_back(showFrame());
    load(tags);
    // Lets buffers grow to their final size first, so the counter sees the steady state alone.
    runFrames(70);
    const support::AllocationCounter allocations;
    runFrames(130);
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace qbswf
