// The interpreter's fast lane and the functions that calls by name keep must give what the plain interpreter gives.

#include "ScriptFixture.h"
#include "qbswf/script/interpreter/interpreter.h"

#include <tuple>

namespace qbswf {
namespace {

using actionscript::Assembler;
using Action = action_code;

class FastPaths : public ScriptFixture {
protected:
    ~FastPaths() override { interpreter::set_fast_paths(true); }

    /// What a script traces, and what it logs, in a fresh movie.
    std::string outcome(const std::string& source, bool fast) {
        play({swf::showFrame()});
        interpreter::set_fast_paths(fast);
        const std::string traced = run(source);
        return traced + " | " + takeErrors();
    }

    /// Each script runs through the plain interpreter, then twice with the fast paths: the first run decodes as it
    /// goes, the second finds its actions decoded and its calls resolved. All three must trace what is expected.
    void expectSameOutcomes(std::initializer_list<Case> cases) {
        for (const auto& [source, expected] : cases) {
            const std::string plain = outcome(source, false);
            EXPECT_EQ(plain, expected + std::string(" | ")) << source;
            EXPECT_EQ(outcome(source, true), plain) << source;
            EXPECT_EQ(outcome(source, true), plain) << source;
        }
    }
};

// Inside a function, the compiler keeps `var` variables in registers, which the fast lane reads and writes.
TEST_F(FastPaths, AgreeOnEveryTypeThatARegisterHolds) {
    expectSameOutcomes({
        {"function f() { var a = 1; var b = '2'; trace((a + b) + ' ' + (a - b) + ' ' + (a < b) + ' ' + (b * 3)); } "
         "f();",
         "12 -1 true 6"},
        {"function f() { var u; var n = null; var t = true; var z = 0 / 0;"
         "trace((u + 1) + ' ' + (n + 1) + ' ' + (t + 1) + ' ' + (u < 1) + ' ' + (z == z) + ' ' + (t == 1)); } f();",
         "NaN NaN 2 false false true"},
        {"function f() { var s = '5'; s++; var b = true; b++; var u; u++; var n = null; n--; "
         "trace(s + ' ' + b + ' ' + u + ' ' + n + ' ' + typeof s); } f();",
         "6 2 NaN NaN number"},
        {"function f() { var a = '10'; var b = '9'; trace((a < b) + ' ' + (a > b) + ' ' + (10 < b) + ' ' + !a); } f();",
         "true false false false"},
        {"function f() { var o = {}; var g = o; trace((o == g) + ' ' + (o < 1) + ' ' + (o + 1) + ' ' + !o); } f();",
         "true false NaN false"},
        // The counter becomes a string in the middle of the loop, and a number again at its next step.
        {"function f() { var t = 0; for (var i = 0; i < 10; i++) { t = t + i; if (i == 5) i = '7'; } "
         "trace(t + ' ' + i); } f();",
         "32 10"},
        {"function f(n) { var s = 0; while (n) { s = s + n * 2 - n / 4; n--; } return s; } trace(f(8) + ' ' + f(0));",
         "63 0"},
        {"function f() { var k = 0; for (var i = 0; i < 100; i++) if (i > 50 == !(i < 90)) k++; trace(k); } f();",
         "61"},
    });
}

// A method whose body takes its `this` in a register, and one that binds more names, run in the fast lane once their
// names are bound: on plain objects, clips and the timeline, as plain functions, through `call`, with
// members of `this` written, nested, with fewer and more arguments than parameters, and with loops and without.
TEST_F(FastPaths, AgreeOnMethodsThatBindTheirThis) {
    expectSameOutcomes({
        {"function C() { this.n = 0; } C.prototype.add = function(k) { this.n = this.n + k; return this.n; }; "
         "var c = new C(); var t = 0; for (var i = 0; i < 12; i++) t = t + c.add(i); trace(t + ' ' + c.n);",
         "286 66"},
        {"o = {v: 2, twice: function() { return this.v * 2; }, sum: function(n) { var s = 0; "
         "for (var i = 0; i < n; i++) s = s + this.twice(); return s; }}; trace(o.sum(5) + ' ' + o.sum());",
         "20 0"},
        {"v = 7; function plain() { return this.v; } o = {v: 1, f: plain}; "
         "trace(plain() + ' ' + o.f() + ' ' + plain.call(o) + ' ' + plain.call({v: 3}));",
         "7 1 1 3"},
        {"function m(a, b) { this.last = a + '/' + b; return arguments.length + ' ' + this.last; } o = {m: m}; "
         "trace(o.m(1) + ' ' + o.m(1, 2, 3) + ' ' + o.last);",
         "1 1/undefined 3 1/2 1/2"},
        {"createEmptyMovieClip('kid', 1); kid.v = 5; kid.get = function() { return this.v + this._name; }; "
         "trace(kid.get() + ' ' + kid.get());",
         "5kid 5kid"},
        {"function B() {} B.prototype.f = function() { return 'b' + this.tag; }; function D() { this.tag = 1; } "
         "D.prototype = new B(); D.prototype.g = function() { return this.f() + 'd'; }; var d = new D(); "
         "var s = ''; for (var i = 0; i < 3; i++) { d.tag = i; s = s + d.g(); } trace(s);",
         "b0db1db2d"},
    });
}

// The lane runs method calls itself, and leaves to the interpreter those whose name finds nothing or whose object is
// no object: built-in and native methods, methods of texts and clips, and arguments that are properties.
TEST_F(FastPaths, AgreeOnMethodCallsThatTheLaneRuns) {
    expectSameOutcomes({
        {"function f() { var a = []; var s = 'abc'; for (var i = 0; i < 5; i++) a.push(s.charAt(i % 3)); "
         "return a.join('') + a.length; } trace(f());",
         "abcab5"},
        {"createEmptyMovieClip('kid', 4); function f() { var d = 0; for (var i = 0; i < 3; i++) d = d + "
         "kid.getDepth(); "
         "return d; } trace(f());",
         "12"},
        {"o = {v: 2, m: function(x, y) { return this.v * x + y; }}; p = {}; p.addProperty('g', function() { "
         "return 10; }, null); function f() { var t = 0; for (var i = 0; i < 4; i++) t = t + o.m(p.g, i); return t; } "
         "trace(f());",
         "86"},
    });
}

// A method that nothing answers is left to the interpreter, which logs it, once a call, both ways.
TEST_F(FastPaths, AgreeOnMethodsThatNothingAnswers) {
    const std::string source =
        "function f() { var o = {}; var t = ''; for (var i = 0; i < 3; i++) "
        "t = t + o.missing(i); return t; } trace(f());";
    const std::string plain = outcome(source, false);
    EXPECT_EQ(plain,
              "undefinedundefinedundefined | error: can't find method missing\n"
              "error: can't find method missing\nerror: can't find method missing\n");
    EXPECT_EQ(outcome(source, true), plain);
    EXPECT_EQ(outcome(source, true), plain);
}

// A method call keeps where its name led on a plain object and its prototypes, and must find the method again when the
// member is replaced, by a value or by a property, when an own member comes to shadow a prototype's, or when the
// receivers are new objects of alternating classes.
TEST_F(FastPaths, AgreeOnMethodsFoundAgainAfterTheirChainChanges) {
    expectSameOutcomes({
        {"function one() { return 1; } function two() { return 2; } var c = {f: one}; var s = ''; "
         "for (var i = 0; i < 8; i++) { if (i == 3) { c.f = two; } s = s + c.f(); } trace(s);",
         "11122222"},
        {"function p() { return 'p'; } function o() { return 'o'; } function q() { return 'q'; } function B() {} "
         "B.prototype.f = p; var c = new B(); var s = ''; for (var i = 0; i < 8; i++) { if (i == 2) { c.f = o; } "
         "if (i == 5) { c.f = q; } s = s + c.f(); } trace(s);",
         "ppoooqqq"},
        {"function one() { return 1; } function two() { return 2; } var o = {f: one}; var s = ''; "
         "for (var i = 0; i < 5; i++) { if (i == 2) { o.addProperty('f', function() { return two; }, null); } "
         "s = s + o.f(); } trace(s);",
         "11undefinedundefinedundefined"},
        {"function P() {} P.prototype.f = function() { return 'p'; }; function Q() {} "
         "Q.prototype.f = function() { return 'q'; }; s = ''; "
         "for (i = 0; i < 6; i++) { var o = i % 2 ? new P() : new Q(); s = s + o.f(); } trace(s);",
         "qpqpqp"},
    });
}

// An instance holds the members that `new` copied from its constructor's prototype then: a method replaced on the
// prototype later reaches the instances made after, a prototype object replaced whole gives the next instances its
// members, and a deleted member stays, undefined. A script function's `call` runs it on the object that it is given.
TEST_F(FastPaths, AgreeOnPrototypesReplacedMembersDeletedAndCalls) {
    expectSameOutcomes({
        {"function B() {} B.prototype.f = function() { return 'old'; }; var a = new B();"
         "B.prototype.f = function() { return 'new'; }; trace(a.f() + ' ' + new B().f());",
         "old new"},
        {"function B() {} B.prototype.f = function() { return 1; }; var a = new B();"
         "B.prototype = {f: function() { return 2; }, g: 3}; var b = new B();"
         "trace(a.f() + ' ' + b.f() + ' ' + b.g + ' ' + a.g);",
         "1 2 3 undefined"},
        {"function B() {} B.prototype.k = function() { return 'o'; };"
         "function f() { var s = ''; for (var i = 0; i < 4; i++) { s = s + new B().k();"
         "if (i == 1) B.prototype = {k: function() { return 'n'; }}; } trace(s); } f();",
         "oonn"},
        {"var o = {f: 1, g: 2}; trace(delete o.f); trace(o.f); trace(o.hasOwnProperty('f')); var n = 0;"
         "for (var k in o) n++; trace(n); trace(delete o.zz);",
         "true undefined true 2 false"},
        {"var o = {m: function() { return 1; }}; function f() { var s = ''; for (var i = 0; i < 3; i++) {"
         "s = s + typeof o.m; if (i == 0) delete o.m; } trace(s); } f();",
         "functionundefinedundefined"},
        {"var o = {m: function() { return 'm'; }}; function f() { var s = ''; for (var i = 0; i < 4; i++) {"
         "if (i == 2) delete o['m']; s = s + o.m() + ','; } trace(s); } f();",
         "m,m,undefined,undefined,"},
        {"function B() {} B.prototype.k = 1; var b = new B(); trace(delete b.k); trace(b.k); trace(new B().k);",
         "true undefined 1"},
        {"function B() {} B.prototype.k = 'o'; function f() { var s = ''; for (var i = 0; i < 4; i++) {"
         "s = s + B.prototype.k + new B().k; if (i == 1) B.prototype = {k: 'n'}; if (i == 2) B.prototype.k = 'm'; }"
         "trace(s); } f();",
         "oooonnmm"},
        {"var lib = {}; lib.B = function() {}; lib.B.prototype.k = 1; var a = new lib.B();"
         "lib.B.prototype = {k: 2}; trace(a.k + ' ' + new lib.B().k);",
         "1 2"},
        {"function A() {} A.prototype.a = 'a'; function B() {} B.prototype = new A(); B.prototype.b = 'b';"
         "var b = new B(); trace(b.a + b.b + ' ' + (b instanceof B) + ' ' + (b instanceof A));",
         "ab true true"},
        {"x = 1; trace(delete x); trace(x); trace(delete nothingHere);", "true undefined false"},
        {"function add(a, b) { return this.base + a + b; } var o = {base: 10}; trace(add.call(o, 1, 2));"
         "function f() { var s = 0; for (var i = 0; i < 3; i++) { s = s + add.call(o, i, 1); } trace(s); } f();"
         "trace(typeof add.apply);",
         "13 36 undefined"},
    });
}

// The lane pushes the objects and shared texts that registers hold, and leaves the reads and writes of their members,
// and the texts that a register owns, to the interpreter; where it could not start, the interpreter goes on alone for
// a while, and a register whose type changes takes the lane again.
TEST_F(FastPaths, AgreeOnObjectsAndTextsThatRegistersHold) {
    expectSameOutcomes({
        {"function f() { var o = {x: 0, y: 0}; var s = ''; for (var i = 0; i < 60; i++) { o.x = o.x + i; "
         "o.y = o.x - o.y; s = s + 'ab'; if (s.length > 100) s = ''; } trace(o.x + ' ' + o.y + ' ' + s.length); } f();",
         "1770 900 18"},
        {"function Base() {} Base.prototype.step = function(n) { return this.v + n; }; function Leaf() { this.v = 1; }"
         "Leaf.prototype = new Base(); function f() { var c = new Leaf(); var sum = 0; "
         "for (var i = 0; i < 20; i++) sum = sum + c.step(i); trace(sum); } f();",
         "210"},
        {"function f() { var o = {v: 1}; var t = ''; for (var i = 0; i < 40; i++) { var r = i % 7 < 3 ? o : i; "
         "t = t + (typeof r).charAt(0); } trace(t); } f();",
         "ooonnnnooonnnnooonnnnooonnnnooonnnnooonn"},
        // An object pushed before a text that its register owns, which the lane refuses: the push goes the plain way.
        {"function g(a, b) { return a + (b == o); } function f() { var s = 'a'; s = s + 'b'; var p = o; var t = '';"
         "for (var i = 0; i < 3; i++) t = t + g(s, p); trace(t); } o = {}; f();",
         "abtrueabtrueabtrue"},
        {"function f() { var k = 'key'; var o = {key: 5}; var n = 0; for (var i = 0; i < 5; i++) n = n + o[k]; "
         "trace(n + ' ' + k); } f();",
         "25 key"},
        // A member stepped through an expression: the receiver and the name are copied, swapped and kept in a
        // register, a getter's and setter's property among them, which only the interpreter copies.
        {"k = 10; g = 1; o = {n: 1}; o.addProperty('p', function() { return g; }, function(v) { g = v * 2; });"
         "function get() { return o; } function f() { for (var i = 0; i < 3; i++) { get().n++; _root.k++; } "
         "get().p++; trace(o.n + ' ' + k + ' ' + g); } f();",
         "4 13 4"},
    });
}

// The lane reads and writes a plain object's own members; a built-in method of the name, a getter or setter, a watch,
// a read-only flag, a member that is missing or on the prototype, a number as the name, a text that the member owns
// and an append where the text lies are the interpreter's.
TEST_F(FastPaths, AgreeOnMembersOfPlainObjects) {
    expectSameOutcomes({
        {"function f() { var o = {a: 1, watch: 5}; var s = ''; for (var i = 0; i < 3; i++) { o.a = o.a + 1; "
         "s = s + typeof o.watch + o.a; } trace(s); } f();",
         "function2function3function4"},
        {"o = {}; o.addProperty('p', function() { return this.v + 1; }, function(x) { this.v = x * 10; }); o.v = 0;"
         "function f() { for (var i = 0; i < 3; i++) o.p = o.p; trace(o.v + ' ' + o.p); } f();",
         "1110 1111"},
        {"o = {w: 0}; n = 0; o.watch('w', function(name, old, now) { n++; return now * 2; });"
         "function f() { for (var i = 0; i < 4; i++) o.w = o.w + 1; trace(o.w + ' ' + n); } f();",
         "4 4"},
        {"o = {r: 1, q: 2}; ASSetPropFlags(o, null, 4); function f() { for (var i = 0; i < 3; i++) { o.r = o.r + 1; "
         "o.q = o.q + o.r; } trace(o.r + ' ' + o.q); } f();",
         "1 2"},
        {"function P() {} P.prototype.m = 7; function f() { var o = new P(); var s = 0; for (var i = 0; i < 3; i++) {"
         "s = s + o.m; if (i == 0) o.m = 1; } trace(s + ' ' + o.missing + ' ' + o[0]); } f();",
         "9 undefined undefined"},
        {"function f() { var o = {t: 'a'}; for (var i = 0; i < 3; i++) { o.t += 'b'; o.u = o.t; } "
         "trace(o.t + ' ' + o.u + ' ' + o.t.length); } f();",
         "abbb abbb 4"},
        {"function f() { var o = {x: 1}; for (var i = 0; i < 4; i++) { if (i == 2) delete o.x; o.x = o.x + 1; } "
         "trace(o.x); } f();",
         "NaN"},
        {"function f() { var o = {x: 1}; o.__resolve = function(name) { return name.length; }; var s = 0;"
         "for (var i = 0; i < 2; i++) s = s + o.x + o.abc; trace(s); } f();",
         "8"},
        {"function f() { var k = {}; var o = {a: k, b: 0}; for (var i = 0; i < 3; i++) { o.b = o.a; o.a = i; } "
         "trace(o.a + ' ' + o.b); } f();",
         "2 1"},
        // A clip's own members go the same way; a child of the name answers before a member, and the standard
        // members are the clip's own to read and set.
        {"function f() { var c = createEmptyMovieClip('kid', 1); c.v = 1; c.w = 0; c.createEmptyMovieClip('w', 1);"
         "for (var i = 0; i < 3; i++) { c.v = c.v + 1; c._x = c._x + 2; c.w = c.w + 1; } "
         "trace(c.v + ' ' + c._x + ' ' + typeof c.w + ' ' + kid.v); } f();",
         "4 6 movieclip 4"},
        // A member read straight from the object that a register holds, after the items pushed before it.
        {"function f() { var k = {}; var o = {x: 3, k: k}; var s = 'a'; s = s + 'b'; var c = _root; c.v = 4; "
         "var n = 0; for (var i = 0; i < 3; i++) n = n + 2 * o.x + c.v; "
         "trace(n + ' ' + (o.k == k) + ' ' + typeof o.k + ' ' + s + o.x + ' ' + Math.max(o.x, 7, o.x)); } f();",
         "30 true object ab3 7"},
        // A member of a text that a register owns is read from the register, with the items before it pushed.
        {"function f() { var s = 'ab'; s = s + 'cd'; var n = 0; for (var i = 0; i < 3; i++) { n = n + s.length; "
         "s = s + 'x'; } var t = s; trace(n + ' ' + (1 + s.length) + ' ' + t.length + ' ' + s.nothing + ' ' + s); } "
         "f();",
         "15 8 7 undefined abcdxxx"},
    });
}

// The lane reads the length of a text that a register holds, owned or shared, without calling its getter: in bytes,
// under any case of the name, empty, and in a register that holds an object with a member of the name, an array or a
// number in other turns. Every other member of a text, and a built-in one not read as a length, is the interpreter's.
TEST_F(FastPaths, AgreeOnTheLengthsOfTexts) {
    expectSameOutcomes({
        {"function f() { var s = ''; var t = 'abc'; var n = 0; for (var i = 0; i < 5; i++) { s = s + 'xy'; "
         "n = n + s.length * 10 + t.length; } trace(n + ' ' + s.LENGTH + ' ' + t.Length + ' ' + ''.length); } f();",
         "315 10 3 0"},
        {"function f() { var s = '\u00e9t\u00e9'; var u = s + s; trace(s.length + ' ' + u.length); } f();", "5 10"},
        {"function f() { var v = 'ab'; var o = {length: 7}; var w = [1, 2, 3]; var n = ''; for (var i = 0; i < 8; i++) "
         "{ if (i == 2) v = o; if (i == 4) v = w; if (i == 5) v = 12; if (i == 6) v = 'abcd'; n = n + v.length + ','; "
         "} trace(n); } f();",
         "2,2,7,7,3,undefined,4,4,"},
        {"function f() { var s = 'abc'; var t = ''; for (var i = 0; i < 3; i++) t = t + typeof s.charAt + s.nothing + "
         "typeof s.toString + ','; trace(t); } f();",
         "functionundefinedfunction,functionundefinedfunction,functionundefinedfunction,"},
    });
}

// A member to which a number is added is read by the lane, which leaves it to the interpreter once it holds a text
// of its own: the text then grows where it lies, as `o.t += 1` does.
TEST_F(FastPaths, AgreeOnNumbersAddedToMembersThatBecomeTexts) {
    expectSameOutcomes({
        {"function f() { var o = {n: 0, t: 'a'}; for (var i = 0; i < 6; i++) { if (i == 3) o.n = 'x'; o.n = o.n + 1; "
         "o.t += 1; o.t = o.t + 2; } trace(o.n + ' ' + o.t); } f();",
         "x111 a121212121212"},
        {"function f() { var o = {n: true}; var p = {n: 1}; for (var i = 0; i < 3; i++) { o.n = o.n + 1; "
         "p.n = p.n + null; } trace(o.n + ' ' + p.n); } f();",
         "4 NaN"},
    });
}

// `o.name++` as a statement is one action of the lane on a number that the object holds as its own; a text, a
// getter, a watch, a read-only flag, a child of the name and a standard property take the actions one by one.
TEST_F(FastPaths, AgreeOnMembersSteppedAsStatements) {
    expectSameOutcomes({
        {"function f() { var o = {n: 1}; for (var i = 0; i < 5; i++) { o.n++; o.m--; } trace(o.n + ' ' + o.m); } f();",
         "6 NaN"},
        {"function f() { var o = {n: '5'}; for (var i = 0; i < 3; i++) o.n++; trace(o.n + ' ' + typeof o.n); } f();",
         "8 number"},
        {"g = 1; o = {}; o.addProperty('p', function() { return g; }, function(v) { g = v * 2; });"
         "function f() { for (var i = 0; i < 3; i++) o.p++; trace(g); } f();",
         "22"},
        {"o = {n: 0}; w = 0; function f() { for (var i = 0; i < 4; i++) { "
         "if (i == 2) o.watch('n', function(name, old, now) { w++; return now; }); o.n++; } trace(o.n + ' ' + w); } "
         "f();",
         "4 2"},
        {"o = {r: 1}; ASSetPropFlags(o, null, 4); function f() { for (var i = 0; i < 3; i++) o.r++; trace(o.r); } f();",
         "1"},
        // The child answers the name from the third turn on: its number, NaN, is what the member is left with.
        {"function f() { var c = createEmptyMovieClip('kid', 1); c.v = 1; for (var i = 0; i < 4; i++) { c.v++; c._x++;"
         "if (i == 1) c.createEmptyMovieClip('v', 1); } var t = typeof c.v; c.v.removeMovieClip(); "
         "trace(t + ' ' + c.v + ' ' + c._x); } f();",
         "movieclip NaN 4"},
        {"function P() {} P.prototype.k = 5; function f() { var o = new P(); for (var i = 0; i < 3; i++) o.k++; "
         "trace(o.k + ' ' + P.prototype.k); } f();",
         "8 5"},
        {"function f() { var o = {n: 0}; var p = o; for (var i = 0; i < 6; i++) { p = i % 2 ? 7 : o; p.n--; } "
         "trace(o.n + ' ' + p); } f();",
         "-3 7"},
    });
}

TEST_F(FastPaths, AgreeOnGettersAndWithBlocks) {
    expectSameOutcomes({
        {"n = 0; this.addProperty('g', function() { n++; return n; }, null);"
         "function f() { var s = 0; for (var i = 0; i < 5; i++) s = s + g; trace(s + ' ' + n); } f();",
         "15 5"},
        {"o = {}; o.addProperty('p', function() { return this.v * 2; }, null); o.v = 3;"
         "function f() { var x = o.p; var y = x * 2; for (var i = 0; i < 3; i++) y = y + o.p; trace(y); } f();",
         "30"},
    });
}

// A loop on registers inside a `with` block, whose object answers a name until the block ends.
TEST_F(FastPaths, AgreeInsideWithBlocks) {
    Assembler body;
    const Assembler::Label loop = body.newLabel();
    body.pushNumber(0).storeRegister(1).action(Action::pop).pushNumber(0).storeRegister(2).action(Action::pop);
    body.bind(loop).pushRegister(2).pushString("v").action(Action::get_variable).action(Action::typed_add);
    body.storeRegister(2).action(Action::pop);
    body.pushRegister(1).pushNumber(1).action(Action::typed_add).storeRegister(1).action(Action::pop);
    body.pushRegister(1).pushNumber(3).action(Action::typed_less).branchIfTrue(loop);
    const std::vector<uint8_t> inner = body.finish().value();
    std::vector<uint8_t> length;
    actionscript::appendU16(length, inner.size());
    Assembler code;
    code.pushString("o").action(Action::get_variable).record(Action::with, length).append(inner);
    code.pushRegister(2).action(Action::trace).pushString("v").action(Action::get_variable).action(Action::trace);
    code.pushRegister(1).action(Action::trace);
    const std::vector<uint8_t> bytes = code.finish().value();

    std::string outcomes[3];
    for (int run = 0; run < 3; ++run) {
        play({swf::showFrame()});
        interpreter::set_fast_paths(run > 0);
        execute("v = 'clip'; o = {v: 5}; m = function() { return 'clip'; };");
        executeCode(bytes);
        outcomes[run] = takeOutput() + " | " + takeErrors();
    }
    EXPECT_EQ(outcomes[0], "15 clip 3 | ");
    EXPECT_EQ(outcomes[1], outcomes[0]);
    EXPECT_EQ(outcomes[2], outcomes[0]);

    expectSameOutcomes(
        {{"o = {m: function() { return 'o'; }}; function m() { return 'clip'; }"
          "function twice() { var s = ''; for (var i = 0; i < 2; i++) { s = s + m(); } return s; }"
          "trace(twice()); o.m2 = twice; trace(o.m2());",
          "clipclip clipclip"}});
}

TEST_F(FastPaths, AgreeWhenPrototypesAndFunctionsChangeMidRun) {
    expectSameOutcomes({
        // `new` copies the prototype's members, so the instance keeps the first method until its own is replaced.
        {"function Thing() {} Thing.prototype.k = function() { return 1; }; o = new Thing();"
         "function f() { var s = 0; for (var i = 0; i < 4; i++) { s = s + o.k(); "
         "if (i == 0) Thing.prototype.k = function() { return 10; }; if (i == 1) o.k = function() { return 100; }; }"
         "trace(s + ' ' + new Thing().k()); } f();",
         "202 10"},
        {"function h() { return 1; } function f() { var s = 0; for (var i = 0; i < 4; i++) { s = s + h(); "
         "if (i == 1) h = function() { return 100; }; } trace(s); } f();",
         "202"},
        {"function r(n) { if (n == 2) r = function(n) { return 1000; }; return n < 1 ? 0 : n + r(n - 1); }"
         "trace(r(4));",
         "1009"},
        // A global function, then a member of the clip of the same name, which comes first.
        {"_global.q = function() { return 1; }; function f() { var s = 0; for (var i = 0; i < 4; i++) { s = s + q(); "
         "if (i == 1) q = function() { return 10; }; } trace(s); } f();",
         "22"},
        {"function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } trace(fib(15));", "610"},
    });
}

// A call by name of a function that binds only its parameters runs its body in the lane, with the lane's calls; every
// other call, and every case that such a call cannot take, goes the plain way.
TEST_F(FastPaths, AgreeOnCallsThatTheLaneRuns) {
    expectSameOutcomes({
        // Arguments of every type, fewer and more than the parameters, from the stack and pushed with the call.
        {"function f(a, b) { return typeof a + ':' + a + ',' + typeof b + ':' + b; } function g() { return 'g'; }"
         "function z(n) { return n; } function run() { var s = ''; for (var i = 0; i < 2; i++) "
         "s = s + f(i, 'x') + ' ' + f() + ' ' + f({}, null, 3) + ' ' + g() + z() + z(true) + ' '; return s; }"
         "trace(run());",
         "number:0,string:x undefined:undefined,undefined:undefined object:[object Object],null:null gundefinedtrue "
         "number:1,string:x undefined:undefined,undefined:undefined object:[object Object],null:null gundefinedtrue "},
        // A body that ends without a return, one that returns nothing, and one that calls a built-in function.
        {"function e() { var k = 1; } function u() { return; } function p(t) { return parseInt(t) + 1; }"
         "function run() { var s = ''; for (var i = 0; i < 2; i++) s = s + typeof e() + typeof u() + p('4' + i); "
         "return s; } trace(run());",
         "undefinedundefined41undefinedundefined42"},
        // A getter's value as an argument.
        {"n = 0; this.addProperty('g', function() { n++; return n; }, null); function d(x) { return x * 10; }"
         "function run() { var s = 0; for (var i = 0; i < 3; i++) s = s + d(g); return s + ' ' + n; } trace(run());",
         "60 3"},
        // A body that names `this` or `arguments`.
        {"function a() { return arguments.length; } function t() { return this == _root; }"
         "function run() { var s = ''; for (var i = 0; i < 2; i++) s = s + a(1, 2) + t(); return s; } trace(run());",
         "2true2true"},
        // Replaced mid-run by another function and by a built-in one.
        {"function k(x) { return x + 1; } function run() { var s = ''; for (var i = 0; i < 5; i++) { s = s + k(i) + "
         "','; "
         "if (i == 1) k = function(x) { return x * 100; }; if (i == 3) k = String; } return s; } trace(run());",
         "1,2,200,300,4,"},
    });
}

// Recursion past the limit of runs, and a function replaced by what is no function: each logs an error, the same
// both ways.
TEST_F(FastPaths, AgreeOnDepthAndMissingFunctionsThroughCallsThatTheLaneRuns) {
    const std::string deep = "function d(n) { return n == 0 ? 0 : 1 + d(n - 1); } trace(d(100) + ' ' + d(300));";
    const std::string replaced =
        "function k(x) { return x + 1; } function run() { var s = ''; for (var i = 0; i < 3; i++) "
        "{ s = s + k(i) + ','; if (i == 1) k = 7; } return s; } trace(run());";
    for (const std::string& source : {deep, replaced}) {
        const std::string plain = outcome(source, false);
        EXPECT_NE(plain.find("error"), std::string::npos) << source;
        EXPECT_EQ(outcome(source, true), plain) << source;
        EXPECT_EQ(outcome(source, true), plain) << source;
    }
}

// A call by name inside a `with` block finds the block's member, never what the same call found outside it; and a throw
// from a body that the lane began, which nothing catches, abandons the run there.
TEST_F(FastPaths, AgreeOnWithBlocksAndThrowsAroundCallsThatTheLaneRuns) {
    // A call site keeps only a name from the constant pool.
    const std::vector<uint8_t> pool = {1, 0, 'f', 0};
    Assembler inner;
    inner.pushNumber(0).pushConstant(0).action(Action::call_function).action(Action::trace);
    const std::vector<uint8_t> innerBytes = inner.finish().value();
    std::vector<uint8_t> length;
    actionscript::appendU16(length, innerBytes.size());
    // The first run reaches the call past the `with` action, outside the block, and keeps what it found; the next
    // runs enter the block. Global register 3 tells them apart, which changes nothing that a kept call depends on.
    Assembler scoped;
    const Assembler::Label call = scoped.newLabel();
    scoped.record(Action::constant_pool, pool).pushRegister(3).action(Action::logical_not).branchIfTrue(call);
    scoped.pushString("o").action(Action::get_variable).record(Action::with, length);
    scoped.bind(call).pushNumber(0).pushConstant(0).action(Action::call_function).action(Action::trace);
    scoped.pushBool(true).storeRegister(3).action(Action::pop);

    // t(x) throws when x is above 2, and returns x otherwise; a loop adds t(0) to t(4) to s.
    Assembler body;
    const Assembler::Label kept = body.newLabel();
    body.pushRegister(1).pushNumber(2).action(Action::typed_greater).action(Action::logical_not).branchIfTrue(kept);
    body.pushString("big").action(Action::throw_value);
    body.bind(kept).pushRegister(1).action(Action::return_value);
    const std::vector<uint8_t> bodyBytes = body.finish().value();
    std::vector<uint8_t> header = {'t', 0};
    actionscript::appendU16(header, 1);
    header.push_back(2);
    actionscript::appendU16(header, SUPPRESS_THIS | SUPPRESS_ARGUMENTS | SUPPRESS_SUPER);
    header.insert(header.end(), {1, 'x', 0});
    actionscript::appendU16(header, bodyBytes.size());
    Assembler throwing;
    const Assembler::Label loop = throwing.newLabel();
    throwing.record(Action::constant_pool, std::vector<uint8_t>{1, 0, 't', 0});
    throwing.record(Action::define_function2, header).append(bodyBytes);
    throwing.pushNumber(0).storeRegister(0).action(Action::pop);
    throwing.bind(loop).pushString("s").pushString("s").action(Action::get_variable).pushRegister(0).pushNumber(1);
    throwing.pushConstant(0).action(Action::call_function).action(Action::typed_add).action(Action::set_variable);
    throwing.pushRegister(0).action(Action::increment).storeRegister(0).action(Action::pop);
    throwing.pushRegister(0).pushNumber(5).action(Action::typed_less).branchIfTrue(loop);
    throwing.pushString("not reached").action(Action::trace);

    // Each runs three times from one buffer, which keeps what its calls found, and `after` runs after each.
    const struct {
        const char* setUp;
        std::vector<uint8_t> code;
        const char* after;
        const char* expected;
    } rows[] = {
        {"o = {f: function() { return 'o'; }}; function f() { return 'clip'; }", scoped.finish().value(), "",
         "clip o o | "},
        {"s = 0;", throwing.finish().value(), "trace(s); s = 0;",
         "3 3 3 | error: a script threw a value that nothing caught; the rest of its run is abandoned\n"},
    };
    for (const auto& [setUp, code, after, expected] : rows) {
        std::string outcomes[2];
        for (int way = 0; way < 2; ++way) {
            play({swf::showFrame()});
            interpreter::set_fast_paths(way == 1);
            execute(setUp);
            const action_buffer buffer(code);
            for (int run = 0; run < 3; ++run) {
                buffer.execute(&env());
                execute(after);
            }
            outcomes[way] = takeOutput() + " | " + takeErrors();
        }
        EXPECT_EQ(outcomes[0], expected) << setUp;
        EXPECT_EQ(outcomes[1], outcomes[0]) << setUp;
    }
}

// The lane computes an expression on numbers and registers without pushing its operands, with the store after it,
// and runs a loop's step with its test as one action; each must leave what the actions one by one leave.
TEST_F(FastPaths, AgreeOnFusedArithmeticAndLoopTests) {
    expectSameOutcomes({
        // Operands from items, from the top of the stack and from two values below the items, once and twice.
        {"function f() { var a = 3; var b = 4; var o = {x: 5, y: 6}; var r = a * b; var s = r - a / b;"
         "var t = o.x + o.y * 2; var u = o.x - o.y - b; trace(r + ' ' + s + ' ' + t + ' ' + u + ' ' + (a + b * 2)); }"
         "f();",
         "12 11.25 17 -5 11"},
        // Items before the operands; an operand that is no number, in a register and on the stack.
        {"function g(p, q) { return p + ' ' + q; } function f() { var a = 3; var b = 'x'; var n;"
         "trace(g(a, a * 2) + ' ' + (a + b * 2) + ' ' + (b + a * 2) + ' ' + (n + a * 2) + ' ' + ('7' - a * 2)); } f();",
         "3 6 NaN x6 NaN 1"},
        // The store's register holds an object, a text, then a number.
        {"function f() { var a = 2; var o = {}; o = a * 2; var s = 'x'; s = s + a * 2; s = s + a * 2;"
         "trace(o + ' ' + s + ' ' + typeof o); } f();",
         "4 x44 number"},
        // Counters up and down, bounds in registers on either side, a bound that is a text or changes kind.
        {"function f(n) { var k = 0; for (var i = 0; i < n; i++) k = k + i; for (var j = 10; j > 0; j--) k = k + j;"
         "for (var m = 0; n > m; m++) k = k + 1; return k; } trace(f(5) + ' ' + f(0));",
         "70 55"},
        {"function f(n) { var k = 0; for (var i = 0; i < n; i++) k = k + i; return k; } trace(f('5') + ' ' + f(true));",
         "10 0"},
        {"function f() { var n = 6; var k = 0; for (var i = 0; i < n; i++) { k++; if (i == 2) n = '4'; "
         "if (i == 3) n = {}; } trace(k + ' ' + i); } f();",
         "4 4"},
        {"function f() { var k = 0; for (var i = 0.5; i != 3.5; i++) k++; for (var j = 'a'; j < 3; j++) k++;"
         "trace(k + ' ' + i + ' ' + j); } f();",
         "3 3.5 a"},
        // Returns of a number, a boolean, a text, an object and nothing.
        {"function n(x) { return x * 2; } function b(x) { return x < 2; } function t(x) { return 'r' + x; }"
         "function o(x) { return {v: x}; } function u(x) { if (x) return; } var r = t(1); r = n(r.length);"
         "trace(r + ' ' + n(4) + ' ' + b(1) + ' ' + t(2) + ' ' + o(3).v + ' ' + u(1) + ' ' + typeof u(0));",
         "4 8 true r2 3 undefined undefined"},
    });

    // A step that writes another register than the one it reads, and a test that reads the one read or the one
    // written.
    for (const auto& [tested, bound, expected] : {std::tuple{2, 6, "4 8 | "}, std::tuple{1, 9, "5 10 | "}}) {
        Assembler code;
        const Assembler::Label loop = code.newLabel();
        code.pushNumber(0).storeRegister(1).action(Action::pop).pushNumber(0).storeRegister(2).action(Action::pop);
        code.bind(loop).pushString("k").pushString("k").action(Action::get_variable).pushNumber(1);
        code.action(Action::typed_add).action(Action::set_variable);
        code.pushRegister(1).action(Action::increment).storeRegister(2).action(Action::pop);
        code.pushRegister(1).pushRegister(2).action(Action::typed_less).storeRegister(1).action(Action::pop);
        code.pushRegister(2).action(Action::increment).storeRegister(1).action(Action::pop);
        code.pushRegister(tested).pushNumber(bound).action(Action::typed_less).branchIfTrue(loop);
        code.pushString("k").action(Action::get_variable).action(Action::trace).pushRegister(1).action(Action::trace);
        const std::vector<uint8_t> bytes = code.finish().value();
        std::string outcomes[3];
        for (int run = 0; run < 3; ++run) {
            play({swf::showFrame()});
            interpreter::set_fast_paths(run > 0);
            execute("k = 0;");
            executeCode(bytes);
            outcomes[run] = takeOutput() + " | " + takeErrors();
        }
        EXPECT_EQ(outcomes[0], expected);
        EXPECT_EQ(outcomes[1], outcomes[0]);
        EXPECT_EQ(outcomes[2], outcomes[0]);
    }
}

// A script that never ends is abandoned where its budget runs out: what it wrote last shows where that was.
TEST_F(FastPaths, SpendTheBudgetActionByAction) {
    const char* const spins[] = {
        "function spin() { var i = 0; var j = 0; while (true) { i++; a = i; j = j + i * 2 - 1; b = j; } } spin();",
        "function spin() { var j = 0; for (var i = 0; i < 1e15; i++) { j = j + i * 3; a = i; b = j; } } spin();",
        "function spin() { var j = 0; for (var i = 1e15; i > 0; i--) j = j + i / 2 - 1; } spin();",
        // Calls that the lane runs, on the way down and back up.
        "function step(x) { a = x; return x + 1; } function spin() { var i = 0; while (true) { i = step(i); b = i; } }"
        "spin();",
        "function down(n) { a = n; var r = n > 0 ? down(n - 1) : 0; b = n; return r + 1; }"
        "function spin() { while (true) down(200); } spin();",
        // Method calls that the lane runs, whose bodies write members of their `this`.
        "o = {v: 0, step: function(x) { this.v = x; return x + 1; }}; function spin() { var i = 0; "
        "while (true) { i = o.step(i); b = i; a = o.v; } } spin();",
        // Members of objects that registers hold, one of which is sometimes a number.
        "function spin() { var o = {x: 0}; var p = o; var i = 0; while (true) { o.x = o.x + 1; a = o.x; "
        "p = i % 3 == 0 ? i : o; b = p.x; i++; } } spin();",
        "function spin() { var s = 'a'; s = s + 'b'; var i = 0; while (true) { a = s.length + i; b = a; i++; } } "
        "spin();",
        // The length of a shared text, and a member to which a number is added.
        "function spin() { var o = {n: 0}; var s = 'abc'; var i = 0; while (true) { o.n = o.n + 1; a = o.n + s.length; "
        "b = i; i++; } } spin();",
    };
    const std::string written = "trace(a + ' ' + b);";
    for (const char* spin : spins) {
        play({swf::showFrame()});
        interpreter::set_fast_paths(false);
        execute(spin);
        const std::string plainErrors = takeErrors();
        const std::string plain = run(written);
        play({swf::showFrame()});
        interpreter::set_fast_paths(true);
        execute(spin);
        EXPECT_EQ(takeErrors(), plainErrors) << spin;
        EXPECT_EQ(run(written), plain) << spin;
        EXPECT_NE(plainErrors, "") << spin;
    }
}

// A frame handler that binds only its parameters runs in the lane, with what its read of `_root`, its members and its
// clip's handler were found to be kept between frames; each change to what they were found in lets the kept go.
class FrameHandlers : public FastPaths {
protected:
    /// `setup` on the root's first frame, then `frames` frames, then what `check` gives.
    std::string framesOutcome(const std::string& setup, int frames, const std::string& check, bool fast) {
        play({swf::showFrame()});
        interpreter::set_fast_paths(fast);
        execute(setup);
        runFrames(frames);
        return evaluate(check) + " | " + takeErrors();
    }

    struct FramesCase {
        const char* name;
        const char* setup;
        const char* check;
        const char* expected;
    };

    void expectSameOutcomes(std::initializer_list<FramesCase> cases, int frames = 5) {
        for (const auto& [name, setup, check, expected] : cases) {
            const std::string plain = framesOutcome(setup, frames, check, false);
            EXPECT_EQ(plain, expected + std::string(" | ")) << name;
            EXPECT_EQ(framesOutcome(setup, frames, check, true), plain) << name;
        }
    }
};

// A clip made in a frame runs its handler from the next frame on: four times in five frames.
TEST_F(FrameHandlers, AgreeWhatEverTheirReadOfTheRootFinds) {
    // The handler counts its runs in `n`, and changes what `_root` finds at its third.
    const auto make = [](const char* change) {
        return std::string("count = 0; fake = {count: 100}; n = 0; c = createEmptyMovieClip('c', 1); ") +
               "c.onEnterFrame = function() { n++; _root.count++; if (n == 3) { " + change + " } };";
    };
    const std::string asRootMovie = make("n = 10;");
    const std::string asMember = make("_root._root = fake;");
    const std::string asChild = make("_root.createEmptyMovieClip('_root', 5).count = 50;");
    const std::string asGetter = make("_root.addProperty('_root', function() { return fake; }, null);");
    expectSameOutcomes({
        {"the root movie", asRootMovie.c_str(), "count + ' ' + n + ' ' + fake.count", "4 11 100"},
        {"a member named _root", asMember.c_str(), "count + ' ' + n + ' ' + fake.count", "3 4 101"},
        {"a child named _root", asChild.c_str(), "count + ' ' + n + ' ' + _root.count", "3 4 51"},
        {"a getter named _root", asGetter.c_str(), "count + ' ' + n + ' ' + fake.count", "3 4 101"},
    });
}

TEST_F(FrameHandlers, AgreeWhenTheMemberTheyStepChanges) {
    const auto make = [](const char* change) {
        return std::string("count = 0; n = 0; w = 0; c = createEmptyMovieClip('c', 1); ") +
               "c.onEnterFrame = function() { n++; _root.count++; if (n == 2) { " + change + " } };";
    };
    const std::string asGetter =
        make("_root.addProperty('count', function() { return n * 10; }, function(v) { w = v; });");
    const std::string watched = make("_root.watch('count', function(name, old, now) { w++; return now + 100; });");
    expectSameOutcomes({
        {"a getter and a setter", asGetter.c_str(), "n + ' ' + w", "4 41"},
        // A watch sees each write, and cannot change what is stored.
        {"a watch", watched.c_str(), "count + ' ' + n + ' ' + w", "4 4 2"},
    });
}

TEST_F(FrameHandlers, AgreeWhenTheHandlerOrItsClipChanges) {
    const std::string setup = "count = 0; n = 0; c = createEmptyMovieClip('c', 1); c.onEnterFrame = function() { ";
    const std::string replaced =
        setup + "n++; _root.count++; if (n == 2) c.onEnterFrame = function() { n++; _root.count += 10; }; };";
    const std::string deleted = setup + "n++; _root.count++; if (n == 2) delete c.onEnterFrame; };";
    const std::string shadowed =
        setup + "n++; _root.count++; if (n == 2) c.createEmptyMovieClip('onEnterFrame', 1); };";
    const std::string removed =
        setup +
        "n++; _root.count++; if (n == 2) { c.removeMovieClip(); d = createEmptyMovieClip('c', 1);"
        "d.onEnterFrame = function() { _root.count += 100; }; } };";
    expectSameOutcomes({
        {"replaced", replaced.c_str(), "count + ' ' + n", "22 4"},
        {"deleted", deleted.c_str(), "count + ' ' + n", "2 2"},
        // A child of the name answers before the member, and is no function.
        {"a child named after it", shadowed.c_str(), "count + ' ' + n", "2 2"},
        // The new clip is first advanced in the frame after it was made, and runs its handler in the one after.
        {"the clip removed and another made in its place", removed.c_str(), "count + ' ' + n", "102 2"},
    });
}

// A `with` object's member of the name stands before the standard name, in every run of the same code.
TEST_F(FrameHandlers, AgreeWhenAWithBlockHasTheNameOfTheRoot) {
    Assembler inner;
    inner.pushString("_root").action(Action::get_variable).pushString("k").action(Action::get_member);
    inner.action(Action::trace);
    const std::vector<uint8_t> body = inner.finish().value();
    std::vector<uint8_t> length;
    actionscript::appendU16(length, body.size());
    Assembler code;
    code.pushString("_root").action(Action::get_variable).pushString("k").action(Action::get_member);
    code.action(Action::trace);
    code.pushString("o").action(Action::get_variable).record(Action::with, length).append(body);
    code.pushString("_root").action(Action::get_variable).pushString("k").action(Action::get_member);
    code.action(Action::trace);
    const std::vector<uint8_t> bytes = code.finish().value();
    std::string outcomes[2];
    for (int run = 0; run < 2; ++run) {
        play({swf::showFrame()});
        interpreter::set_fast_paths(run > 0);
        execute("k = 'root'; o = {_root: {k: 'with'}};");
        const action_buffer buffer(bytes);
        for (int time = 0; time < 3; ++time) buffer.execute(&env());
        outcomes[run] = takeOutput() + " | " + takeErrors();
    }
    EXPECT_EQ(outcomes[0], "root with root root with root root with root | ");
    EXPECT_EQ(outcomes[1], outcomes[0]);
}

// A variable of the name, which the root's own script made, stands before the standard name.
TEST_F(FrameHandlers, AgreeWhenAVariableTakesTheNameOfTheRoot) {
    Assembler local;
    local.pushString("_root").pushString("fake").action(Action::get_variable).action(Action::set_local);
    const std::vector<uint8_t> bytes = local.finish().value();
    std::string outcomes[2];
    for (int run = 0; run < 2; ++run) {
        play({swf::showFrame()});
        interpreter::set_fast_paths(run > 0);
        execute(
            "count = 0; fake = {count: 100}; c = createEmptyMovieClip('c', 1);"
            "c.onEnterFrame = function() { _root.count++; };");
        runFrames(3);
        executeCode(bytes);
        runFrames(2);
        outcomes[run] = evaluate("count + ' ' + fake.count") + " | " + takeErrors();
    }
    EXPECT_EQ(outcomes[0], "2 102 | ");
    EXPECT_EQ(outcomes[1], outcomes[0]);
}

}  // namespace
}  // namespace qbswf
