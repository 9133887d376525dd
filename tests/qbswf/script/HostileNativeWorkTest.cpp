// Scripts that hand their work to native code: array methods over long arrays, splits, broadcasts that feed
// themselves, long listener lists and texts, and clips by the tens of thousands. Each runs in a movie of its own, which
// plays and draws a few frames; whatever it does, the process goes on and no frame weighs more than its budget, with
// what the native methods touched counted in.

#include "ScriptFixture.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/support/RecordingRenderer.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>

namespace qbswf {
namespace {

constexpr int FRAMES = 12;
/// Elements of the arrays below: three times this fits in a frame's budget, four times does not.
constexpr int LONG = 65536;
static_assert(3 * LONG < script_budget::FRAME_WEIGHT && 4 * LONG > script_budget::FRAME_WEIGHT);

const std::string SPENT = "error: a script spent its budget of " + std::to_string(script_budget::FRAME_WEIGHT) +
                          " actions; the rest of its run is abandoned\n";

/// A first frame that makes `a` an array of LONG elements, then tries `work` a hundred times in the next frame,
/// counting in `done` the times that it finished.
std::string hundredTimesOnALongArray(const std::string& work, int length = LONG) {
    return "a = []; a[" + std::to_string(length - 1) +
           "] = 0; done = 0; onEnterFrame = function() { if (!tried) { tried = 1;"
           "  for (var j = 0; j < 100; j++) { " +
           work + "; done++; } } };";
}

const ScriptFixture::Hostile CASES[] = {
    // What each call touches is LONG elements, or a few more, so that three fit in a frame.
    {"slices", hundredTimesOnALongArray("b = a.slice(0)"), {SPENT}, "done", "3"},
    {"concats", hundredTimesOnALongArray("b = a.concat()"), {SPENT}, "done", "3"},
    {"reversals", hundredTimesOnALongArray("a.reverse()"), {SPENT}, "done", "3"},
    {"joins", hundredTimesOnALongArray("s = a.join('')"), {SPENT}, "done", "3"},
    {"texts of an array", hundredTimesOnALongArray("s = String(a)"), {SPENT}, "done", "3"},
    {"shifts", hundredTimesOnALongArray("a.shift()"), {SPENT}, "done + ':' + a.length", "3:65533"},
    {"unshifts", hundredTimesOnALongArray("a.unshift(j)"), {SPENT}, "done + ':' + a[0]", "3:2"},
    {"new arrays", hundredTimesOnALongArray("b = new Array(65536)"), {SPENT}, "done", "3"},
    {"array literals of long arrays' elements",
     hundredTimesOnALongArray("b = [a, a, a].concat(a)"),
     {SPENT},
     "done",
     "3"},
    // An insert moves the elements after it twice: out of its way, and back.
    {"splices that insert", hundredTimesOnALongArray("a.splice(1, 0, j)"), {SPENT}, "done", "1"},
    // The second copy's splice can't pay for the array of what it removes, and leaves the copy whole.
    {"splices that remove",
     hundredTimesOnALongArray("b = a.slice(0); b.splice(0, 65536)"),
     {SPENT},
     "done + ':' + b.length",
     "1:65536"},
    // A merge sort of 8,192 elements weighs 14 times as many.
    {"sorts", hundredTimesOnALongArray("a.sort(Array.NUMERIC)", 8192), {SPENT}, "done", "2"},
    // Doubling by concat stops at the length whose doubling weighs more than a frame, and tries again each frame.
    {"an array doubled by concat",
     "a = [1]; onEnterFrame = function() { while (a.length < 1048576) a = a.concat(a); };",
     {SPENT},
     "a.length",
     "131072"},
    // A split weighs its pieces: 65,536 of them, three times.
    {"splits at a separator",
     "s = 'x,'; for (i = 0; i < 16; i++) s += s; done = 0; onEnterFrame = function() { if (!tried) { tried = 1;"
     "  for (var j = 0; j < 10; j++) { p = s.split(','); done++; } } };",
     {SPENT},
     "done + ':' + p.length",
     "3:65536"},
    {"a split into two million characters",
     "s = 'x'; while (s.length < 2097152) s += s; onEnterFrame = function() { if (!tried) { tried = 1;"
     "  p = s.split(''); } };",
     {SPENT},
     "tried + typeof p",
     "1undefined"},
    // Each search reads the megabyte once, and is charged for it, however nearly the pattern matches everywhere.
    {"searches for a pattern that nearly matches everywhere",
     "s = 'a'; for (i = 0; i < 20; i++) s += s; p = 'a'; for (i = 0; i < 13; i++) p += p; p += 'b'; done = 0;"
     "onEnterFrame = function() { if (!tried) { tried = 1;"
     "  for (var j = 0; j < 1000; j++) { k = s.indexOf(p) + s.lastIndexOf(p) + s.split(p).length; done++; } } };",
     {SPENT},
     "done > 5 && done < 100 && k == -1",
     "true"},
    // Each read copies the text; finding the character does not walk it.
    {"characters of a long text",
     "s = 'x'; for (i = 0; i < 17; i++) s += s; done = 0; onEnterFrame = function() { if (!tried) { tried = 1;"
     "  for (var j = 0; j < 100000; j++) { c = s.charCodeAt(131071 - j); d = s.substr(131000 - j, 3); done++; } } };",
     {SPENT},
     "done < 100000 && c == 120 && d == 'xxx'",
     "true"},
    // Every listener takes itself off, broadcasts again and comes back: the messages feed themselves.
    {"a broadcast that feeds itself",
     "b = {}; AsBroadcaster.initialize(b); keep = []; calls = 0; for (i = 0; i < 200; i++) { o = {};"
     "  o.m = function() { b.removeListener(this); b.broadcastMessage('m'); b.addListener(this); calls++; };"
     "  keep.push(o); b.addListener(o); } onEnterFrame = function() { b.broadcastMessage('m'); };",
     {"error: a broadcaster has 4096 messages waiting; the next are dropped\n", SPENT},
     "calls > 0 && b._listeners.length == 200",
     "true"},
    // Each movie loaded into a clip 120 deep weighs the walk up its parents that placing it takes.
    {"movies loaded again and again deep down",
     "m = this; for (i = 0; i < 119; i++) m = m.createEmptyMovieClip('n', 1); m.createEmptyMovieClip('n', 1);"
     "done = 0; onEnterFrame = function() { if (!tried) { tried = 1;"
     "  for (var j = 0; j < 100000; j++) { m.n.loadMovie('nest.swf'); done++; } } };",
     {SPENT, "error: the frame's scripts have spent their budget; a script waits for the next frame\n"},
     "(done > 1000 && done < 2100) + ':' + typeof m.n",
     "true:movieclip"},
    // Each play or stop of a clip 120 deep tells every clip that holds it.
    {"clips played and stopped deep down",
     "m = this; for (i = 0; i < 120; i++) m = m.createEmptyMovieClip('n', 1);"
     "done = 0; onEnterFrame = function() { if (!tried) { tried = 1;"
     "  for (var j = 0; j < 100000; j++) { m.play(); m.stop(); done++; } } };",
     {SPENT},
     "done > 500 && done < 1100",
     "true"},
    // Two clips trade places by their depths, however many siblings they have.
    {"swaps of clips far apart",
     "for (i = 0; i < 6000; i++) createEmptyMovieClip('c' + i, i); done = 0; onEnterFrame = function() {"
     "  if (!tried) { tried = 1; for (var j = 0; j < 100000; j++) { c0.swapDepths(c5999); done++; } } };",
     {SPENT},
     "done + ':' + c0.getDepth() + ':' + getInstanceAtDepth(5999)._name + ':' + getInstanceAtDepth(0)._name",
     "13888:0:c5999:c0"},
    // A clip moved to a free depth moves every sibling between its two places.
    {"clips moved between far depths",
     "for (i = 0; i < 6000; i++) createEmptyMovieClip('c' + i, i); done = 0; onEnterFrame = function() {"
     "  if (!tried) { tried = 1; for (var j = 0; j < 100000; j++) { c0.swapDepths(j % 2 ? -1 : 20000); done++; } } };",
     {SPENT},
     "done + ':' + c0.getDepth() + ':' + getInstanceAtDepth(20000)._name",
     "41:20000:c0"},
    // A duplicate copies every member of the clip.
    {"duplicates of a clip of many members",
     "c = createEmptyMovieClip('c', 1); for (i = 0; i < 6000; i++) c['m' + i] = i; done = 0;"
     "onEnterFrame = function() { if (!tried) { tried = 1;"
     "  for (var j = 0; j < 1000; j++) { c.duplicateMovieClip('d', 2); done++; } } };",
     {SPENT},
     "done + ':' + d.m5999",
     "41:5999"},
    {"every listener of a long list by its index",
     "b = {}; AsBroadcaster.initialize(b); keep = []; for (i = 0; i < 4000; i++) { keep.push({n: i});"
     "  b.addListener(keep[i]); } sum = 0; for (i = 0; i < b._listeners.length; i++) sum += b._listeners[i].n;",
     {},
     "sum",
     "7998000"},
};

class HostileNativeWork : public ScriptFixture {
protected:
    /// Fails the test when a frame's scripts weighed more than its budget: actions, elements and copied bytes.
    void expectWithinTheBudget(int frame) {
        const script_budget::spending spent = player->get_script_budget().spent();
        const std::int64_t weight = spent.actions + spent.elements / script_budget::ELEMENTS_PER_ACTION +
                                    spent.bytes / script_budget::BYTES_PER_ACTION;
        // One action may copy a text of the greatest size beyond what is left.
        EXPECT_LE(weight, script_budget::FRAME_WEIGHT + 4 * qb_string::MAX_SIZE / script_budget::BYTES_PER_ACTION)
            << "frame " << frame;
        EXPECT_LE(spent.elements, script_budget::FRAME_WEIGHT) << "frame " << frame;
    }
};

TEST_F(HostileNativeWork, EndsWithinTheFrameBudgetAndIsLoggedOnce) {
    files["nest.swf"] = swf::write({.tags = {script("loaded = 1;"), swf::showFrame()}});
    expectEachToEndWithinTheBudget(std::begin(CASES), std::end(CASES), FRAMES,
                                   [this](int frame) { expectWithinTheBudget(frame); });
}

TEST_F(HostileNativeWork, ClipsFromTheHostComeAndGoInTheOrderOfTheirDepths) {
    // A timeline of two frames, whose loop removes what scripts made; 70,000 clips wrap the 16 bits of a depth, so
    // that the last 4,464 take the depths, and the places, of the first.
    constexpr int CLIPS = 70000;
    constexpr int WRAPPED = CLIPS - 65536;
    load({swf::showFrame(), swf::showFrame()});
    runFrames();
    sprite_instance* movie = clip();
    for (int i = 0; i < CLIPS; ++i) {
        const std::string name = "c" + std::to_string(i);
        const as_value arguments[] = {as_value(name.c_str()), as_value(i)};
        movie->call_method("createEmptyMovieClip", arguments, 2);
    }
    EXPECT_EQ(evaluate("typeof c0 + typeof c" + std::to_string(WRAPPED - 1) + " + typeof c" + std::to_string(WRAPPED)),
              "undefinedundefinedmovieclip");
    EXPECT_EQ(evaluate("c65536.getDepth() + ':' + c" + std::to_string(WRAPPED).append(".getDepth()")),
              "0:" + std::to_string(WRAPPED));
    EXPECT_EQ(evaluate("getInstanceAtDepth(5)._name + getInstanceAtDepth(" + std::to_string(WRAPPED) + ")._name"),
              "c65541c" + std::to_string(WRAPPED));
    // In the order of their depths, the newest first where two would share one.
    const display_list& children = movie->get_display_list();
    ASSERT_EQ(children.size(), 65536);
    for (int i = 1; i < children.size(); ++i)
        ASSERT_LT(children.get_character(i - 1)->get_depth(), children.get_character(i)->get_depth()) << i;

    support::RecordingRenderer renderer{&context};
    for (int frame = 0; frame < 3; ++frame) {
        runFrames();
        root->display();
    }
    EXPECT_EQ(children.size(), 0);
    EXPECT_EQ(evaluate("typeof c65536"), "undefined");
}

TEST_F(HostileNativeWork, ListenersKeepTheirSlotsThroughAnyMixOfChanges) {
    // Against a model of the slots: an object goes into the highest free slot, or after the last, and is read by its
    // index among the living, in slot order. Objects that go free their slots as well as those taken off.
    constexpr int OBJECTS = 60;
    execute("b = {}; AsBroadcaster.initialize(b); keep = [];");
    std::vector<int> slots;  // the object in each slot, or -1
    std::vector<bool> alive(OBJECTS, false);
    std::mt19937 random(128);
    const auto freeSlotOf = [&](int object) {
        for (int& held : slots) {
            if (held == object) held = -1;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        const int object = static_cast<int>(random() % OBJECTS);
        const std::string name = "keep[" + std::to_string(object) + "]";
        switch (random() % 4) {
        case 0:
            if (!alive[object]) {
                execute(name + " = {n: " + std::to_string(object) + "};");
                alive[object] = true;
            }
            break;
        case 1:
            if (alive[object] && std::find(slots.begin(), slots.end(), object) == slots.end()) {
                execute("b.addListener(" + name + ");");
                const auto free = std::find(slots.rbegin(), slots.rend(), -1);
                if (free == slots.rend())
                    slots.push_back(object);
                else
                    *free = object;
            }
            break;
        case 2:
            if (alive[object]) {
                execute("b.removeListener(" + name + ");");
                freeSlotOf(object);
            }
            break;
        default:
            // Nothing else holds it: it goes with the next collection.
            execute(name + " = null;");
            collect();
            alive[object] = false;
            freeSlotOf(object);
        }
        if (step % 50 != 0) continue;
        std::string expected;
        for (const int held : slots) {
            if (held >= 0) expected += std::to_string(held) + ",";
        }
        EXPECT_EQ(run("s = ''; for (i = 0; i < b._listeners.length; i++) s += b._listeners[i].n + ','; "
                      "trace(s + typeof b._listeners[i]);"),
                  expected + "null")
            << step;
    }
}

TEST_F(HostileNativeWork, ClipsKeepTheOrderOfTheirDepthsThroughAnyMixOfChanges) {
    // Against a model: at each script depth one clip at most, in the order of the depths. Runs of neighbouring depths
    // and jumps mix, as the room between the entries follows them or not.
    std::map<int, std::string> model;
    std::mt19937 random(54);
    sprite_instance* movie = clip();
    const display_list& children = movie->get_display_list();
    int made = 0;
    for (int step = 0; step < 6000; ++step) {
        const int choice = static_cast<int>(random() % 10);
        const int depth = choice < 3 ? static_cast<int>(random() % 400) : (step * 7) % 400;
        if (choice < 6) {
            const std::string name = "m" + std::to_string(made++);
            const as_value arguments[] = {as_value(name.c_str()), as_value(depth)};
            movie->call_method("createEmptyMovieClip", arguments, 2);
            model[depth] = name;
        } else if (choice < 8 && !model.empty()) {
            const auto doomed = std::next(model.begin(), static_cast<long>(random() % model.size()));
            execute(doomed->second + ".removeMovieClip();");
            model.erase(doomed);
        } else if (!model.empty()) {
            const auto moving = std::next(model.begin(), static_cast<long>(random() % model.size()));
            const auto [from, name] = *moving;
            execute(name + ".swapDepths(" + std::to_string(depth) + ");");
            if (from != depth) {
                const auto other = model.find(depth);
                const std::string displaced = other == model.end() ? std::string() : other->second;
                model.erase(from);
                if (!displaced.empty()) model[from] = displaced;
                model[depth] = name;
            }
        }
        if (step % 97 != 0) continue;
        ASSERT_EQ(children.size(), static_cast<int>(model.size())) << step;
        int index = 0;
        for (const auto& [expectedDepth, name] : model) {
            const character* child = children.get_character(index++);
            ASSERT_EQ(child->get_depth() - display_list::FIRST_SCRIPT_DEPTH, expectedDepth) << step;
            ASSERT_EQ(child->get_name().view(), name) << step;
        }
    }
}

}  // namespace
}  // namespace qbswf
