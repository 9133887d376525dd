// Scripts written to hurt: each runs in a movie of its own, which then plays and draws a few frames. Whatever they do,
// the process goes on, no frame's scripts do more than the frame's budget, and each refusal is logged once.

#include "ScriptFixture.h"
#include "qbswf/base/qb_string.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/support/RecordingRenderer.h"

#include <fstream>
#include <iterator>

namespace qbswf {
namespace {

constexpr int FRAMES = 48;
/// One action beyond the budget may copy a text of the greatest size a few times over, and nothing more.
constexpr std::int64_t BYTES_OF_ONE_ACTION = 4LL * qb_string::MAX_SIZE;

const std::string SPENT = "error: a script spent its budget of " + std::to_string(script_budget::FRAME_WEIGHT) +
                          " actions; the rest of its run is abandoned\n";
const std::string TOO_LONG = "error: a script made a text longer than " + std::to_string(qb_string::MAX_SIZE) +
                             " bytes; the rest of its run is abandoned\n";
const std::string SKIPPED = "error: the frame's scripts have spent their budget; a script waits for the next frame\n";

/// Doubles `s` once a frame up to 8 MiB, then works on it once.
std::string onceAtEightMebibytes(const char* work) {
    return std::string(
               "s = 'x'; done = 0; onEnterFrame = function() {"
               "  if (s.length < 8388608) s += s; else if (!done) { done = 1; ") +
           work + " } };";
}

const ScriptFixture::Hostile CASES[] = {
    {"a doubling string",
     "s = 'x'; for (i = 0; i < 40; i++) s = s + s; trace('never');",
     {SPENT},
     "s.length > 1000000",
     "true"},
    {"a doubling String.concat", "s = 'x'; for (i = 0; i < 40; i++) s = s.concat(s);", {SPENT}},
    {"a doubling Array.join", "a = ['x']; for (i = 0; i < 40; i++) a = [a.join(''), a.join('')];", {SPENT}},
    {"a join past the bound",
     "s = 'x'; for (i = 0; i < 20; i++) s += s; a = []; tried = 0; onEnterFrame = function() {"
     "  if (a.length < 17) a.push(s); else if (!tried) { tried = 1; t = a.join(''); trace('never'); } };",
     {TOO_LONG},
     "tried + typeof t",
     "1undefined"},
    {"300,000 appends", "s = ''; for (i = 0; i < 300000; i++) s += 'x';", {SPENT}, "s.length > 1000", "true"},
    // As many as a frame's actions allow: a text in a register is not copied for each.
    {"15,000 appends to a local",
     "function build() { var s = ''; for (var i = 0; i < 15000; i++) s += 'xyz'; return s; } s = build();",
     {},
     "s.length",
     "45000"},
    // Each of these appends would copy the text twice, out of the place and back, and spend the budget on it.
    {"10,000 appends to a variable of the timeline",
     "s = ''; for (i = 0; i < 10000; i++) s += 'xyz';",
     {},
     "s.length",
     "30000"},
    {"10,000 appends to a member", "o = {s: ''}; for (i = 0; i < 10000; i++) o.s += 'xyz';", {}, "o.s.length", "30000"},
    {"an append past the bound",
     "s = 'x'; done = 0; onEnterFrame = function() {"
     "  if (s.length < 16777216) s += s; else if (!done) { done = 1; s += 'y'; trace('never'); } };",
     {SPENT, TOO_LONG},
     "done + ':' + s.length",
     "1:16777216"},
    {"toUpperCase of 8 MiB",
     onceAtEightMebibytes("u = s.toUpperCase();"),
     {},
     "u.substr(0, 2) + u.length",
     "XX8388608"},
    // Its million pieces weigh more than a frame may.
    {"split of 8 MiB", onceAtEightMebibytes("p = s.split('');"), {SPENT}, "typeof p", "undefined"},
    {"20 clips that loop for ever",
     "for (i = 0; i < 20; i++) createEmptyMovieClip('c' + i, i).onEnterFrame = function() { n = 0; while (true) n++; "
     "};",
     {SPENT, SKIPPED}},
    {"100,000 intervals",
     "made = 0; function tick() {} onEnterFrame = function() {"
     "  for (var i = 0; i < 10000 && made < 100000; i++, made++) setInterval(tick, 100000); };",
     {},
     "made",
     "100000"},
    // Four parents, since depths have 16 bits.
    {"100,000 empty clips",
     "made = 0; for (i = 0; i < 4; i++) createEmptyMovieClip('p' + i, i); onEnterFrame = function() {"
     "  for (var i = 0; i < 2500 && made < 100000; i++, made++) this['p' + made % 4].createEmptyMovieClip('c' + made, "
     "made >> 2); };",
     {},
     "p3.c99999._name",
     "c99999"},
    {"deep recursion",
     "function f(n) { return f(n + 1) + 1; } f(0); trace('after');",
     {"error: scripts nested more than 256 deep; further calls are skipped\n"}},
    {"a cyclic prototype chain",
     "a = {}; b = {}; a.__proto__ = b; b.__proto__ = a; trace(a.missing); a.missing();",
     {"error: can't find method missing\n"}},
    {"clips removed in their own handlers",
     "for (i = 0; i < 50; i++) { c = createEmptyMovieClip('c' + i, i); c.onEnterFrame = function() { "
     "this.removeMovieClip(); _root.removed++; }; } removed = 0;",
     {},
     "removed",
     "50"},
};

class HostileScripts : public ScriptFixture {
protected:
    /// Fails the test when a frame's scripts did more than its budget allows.
    void expectWithinTheBudget(int frame) {
        const script_budget::spending spent = player->get_script_budget().spent();
        EXPECT_LE(spent.actions, script_budget::FRAME_WEIGHT) << "frame " << frame;
        EXPECT_LE(spent.bytes,
                  std::int64_t{script_budget::FRAME_WEIGHT} * script_budget::BYTES_PER_ACTION + BYTES_OF_ONE_ACTION)
            << "frame " << frame;
    }
};

TEST_F(HostileScripts, EndWithinTheFrameBudgetAndAreLoggedOnce) {
    expectEachToEndWithinTheBudget(std::begin(CASES), std::end(CASES), FRAMES,
                                   [this](int frame) { expectWithinTheBudget(frame); });
}

TEST_F(HostileScripts, AppendsToALocalInPlaceGiveWhatCopiesWould) {
    expectScripts({
        {"function f() { var s = 'ab'; var t = s; s += 'c'; return s + t; } trace(f());", "abcab"},
        {"function g() { var s = 'ab'; s += s; s += 'c'; return s; } trace(g());", "ababc"},
        {"function h() { var s = 'ab'; var n = 5; for (var i = 0; i < 3; i++) s += i; s += n; return s; } trace(h());",
         "ab0125"},
        {"function k() { var s = 'ab'; var o = {}; s += o; return s; } trace(k());", "ab[object Object]"},
    });
    const std::int64_t before = qb_string::bytes_copied();
    run("function build() { var s = ''; for (var i = 0; i < 100000; i++) s += 'xyz'; return s.length; } "
        "trace(build());");
    // Each append's own bytes, the moves of a doubling text and a copy or two of the whole: a few times its 300,000
    // bytes, where copying it for each append would come to 15 GB.
    EXPECT_LT(qb_string::bytes_copied() - before, 10 * 300000);
}

TEST_F(HostileScripts, AppendsToAVariableOrAMemberInPlaceGiveWhatCopiesWould) {
    expectScripts({
        {"s = 'ab'; t = s; s += 'c'; trace(s + t);", "abcab"},
        {"s = 'ab'; s += 1; s += true; s += null; s += 'd'; trace(s);", "ab1truenulld"},
        {"o = {s: 'ab'}; t = o.s; o.s += 'c'; o['s'] += 'd'; trace(o.s + t);", "abcdab"},
        {"n = 1; n += 'x'; trace(n);", "1x"},
        // What answers the name first, or stands between the read and the store, is kept.
        {"_global.g = 'ab'; g += 'c'; trace(g + _global.g);", "abcab"},
        {"function C() {} C.prototype.s = 'ab'; o = new C(); o.s += 'c'; trace(o.s + C.prototype.s);", "abcab"},
        {"o = {s: 'ab'}; ASSetPropFlags(o, 's', 4); o.s += 'c'; trace(o.s);", "ab"},
        {"o = {}; o.addProperty('s', function() { return 'g'; }, function(v) { trace('set ' + v); }); o.s += 'c';",
         "set gc"},
        {"o = {s: 'ab'}; o.watch('s', function(name, was, now) { trace(was + '>' + now); return now; }); o.s += 'c';"
         "trace(o.s);",
         "ab>abc abc"},
        {"o = {valueOf: 'ab'}; o.valueOf += 'c'; trace(typeof o.valueOf);", "string"},
        {"m = 'ab'; createEmptyMovieClip('m', 1); m += 'c'; trace(typeof m); m.removeMovieClip(); trace(m);",
         "movieclip [object Object]c"},
    });
    const std::int64_t before = qb_string::bytes_copied();
    EXPECT_EQ(run("function build() { s = ''; for (i = 0; i < 100000; i++) s += 'xyz'; return s.length; } "
                  "trace(build());"),
              "300000");
    EXPECT_LT(qb_string::bytes_copied() - before, 10 * 300000);
}

TEST_F(HostileScripts, TheFuzzersStringsThatGrowInALoopAreAbandonedWithinAFrame) {
    // The first is laid out by hand after a movie of 208 bytes that the fuzzer found: its frame script adds a string
    // to itself twice over in a loop without end. The second is the fuzzer's mutation of it, whose root first plays
    // as it is drawn.
    support::RecordingRenderer renderer{&context};
    const struct {
        const char* name;
        std::string errors;
    } movies[] = {
        {"swf-string-that-grows-in-a-loop", SPENT},
        // The loader's lines name the movie, its mutated frame script among them; the budget's comes while it plays,
        // outside any screen that would name it.
        {"swf-string-that-grows-as-it-is-drawn",
         "swf-string-that-grows-as-it-is-drawn: error: the actions at byte 24 are damaged: a push of a type that the "
         "format does not define, at byte 24\n"
         "swf-string-that-grows-as-it-is-drawn: error: 11 bytes follow the end of the actions at byte 24\n"
         "swf-string-that-grows-as-it-is-drawn: error: the movie is cut short after 0 of 208 bytes\n" +
             SPENT}};
    for (const auto& [name, errors] : movies) {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(SOLLERAND_FUZZ_REGRESSIONS "/") + name, std::ios::binary);
        files[name] = swf::Bytes(std::istreambuf_iterator<char>(file), {});
        ASSERT_GT(files[name].size(), 190u);
        root = player->load_file(name);
        ASSERT_TRUE(root);
        // Drawn before it has played, as a screen that the menus enter is.
        for (int frame = 0; frame < 3; ++frame) {
            root->display();
            expectWithinTheBudget(frame);
            runFrames();
            expectWithinTheBudget(frame);
        }
        EXPECT_EQ(takeErrors(), errors);
    }
}

}  // namespace
}  // namespace qbswf
