/*
 * Pins down how scripts behave in this player: its scope rules, comparisons and lazy array lengths
 * first, then whole algorithms, then the limits on nesting and on run time. Results come back as
 * traces, as `fscommand` texts or as error messages. The limits are checked from both sides: a
 * script past one is stopped with a single message, and a script just within it still finishes.
 */
#include "ScriptFixture.h"

namespace qbswf {
namespace {

using ActionScript = ScriptFixture;

/// Where this player departs from others. Movies rely on every row; docs/data-formats.md explains them.
TEST_F(ActionScript, KeepsItsDialect) {
    // A function finds its caller's variables, not those of the place where it was written: `f`
    // sees `seen` while `outer` runs, but `kept` is gone once `make` has returned. In an equality
    // the order of the operands matters, as `true == 2` and `2 == true` show. A lazy length is
    // read when it is used: in `a.length + a.pop()` the pop comes first, giving 1 + 2. As an index
    // it counts as 0, so 'z' replaces 'x'.
    expectScripts({
        // No closures; scope is dynamic.
        {"function make() { var kept = 1; return function() { return kept; }; } trace(make()());", "undefined"},
        {"function outer() { var seen = 1; var f = function() { return ++seen; }; f(); return seen; } trace(outer());",
         "2"},
        {"function outer2() { function inner() { return 3; } } outer2(); trace(this.inner());", "3"},
        // A timeline variable is no member.
        {"var n = 1; m = 2; trace(n); trace(this.n); trace(_root.m);", "1 undefined 2"},
        {"var Foo = 1; Bar = 2; trace(foo); trace(bar); trace(MATH.Pi > 3);", "undefined 2 true"},
        {"o = {}; o[1] = 'x'; o['' + 2] = 'y'; trace(o[1]); trace(o['1']); trace(o['2']);", "undefined undefined y"},
        {"o = {a: 1}; trace(delete o.a); trace(o.hasOwnProperty('a')); trace(o.a);", "true true undefined"},
        {"function C() {} c = new C(); C.prototype.late = 1; trace(c.late);", "undefined"},
        {"o = {a: Math.PI * 2, b: 2 * Math.PI}; for (k in o) trace(k);", "b"},
        // An array's length is lazy.
        {"a = [1, 2]; trace(a.length == 2); trace(2 == a.length); trace(1 < a.length);", "true false true"},
        {"a = [1, 2]; trace(a.length + a.pop());", "3"},
        {"a = ['x', 'y']; a[a.length] = 'z'; a.length = 0; trace(a);", "z,y"},
        {"trace(1 === '1'); trace(null === undefined); trace(true == 2); trace(2 == true);", "true true true false"},
        {"trace('10' < '9'); trace(10 < '9'); trace('1' > 2); trace(NaN <= 1); trace(!NaN);",
         "true false true true false"},
        {"trace(7 % 0); trace(0xFFFFFFFF & -1); trace(-1 >>> 0); trace(1 << 33);", "undefined 2147483647 0 0"},
        {"trace([1, 2].join('-')); trace({} + 1); trace(parseInt(42)); trace(parseInt('12px'));", "- NaN NaN NaN"},
    });
}

TEST_F(ActionScript, Recurses) {
    // Both functions read their parameters again after an inner call has returned, so each call
    // needs its own `n` even though scope is dynamic.
    run(R"(
        function fibonacci(n) { return n < 2 ? n : fibonacci(n - 1) + fibonacci(n - 2); }
        function ackermann(m, n) {
            if (m == 0) return n + 1;
            return ackermann(m - 1, n == 0 ? 1 : ackermann(m, n - 1));
        }
        fscommand("fibonacci", fibonacci(15));
        fscommand("ackermann", ackermann(3, 3));
    )");
    EXPECT_THAT(takeCommands(), testing::ElementsAre("fibonacci 610", "ackermann 61"));
}

TEST_F(ActionScript, SievesPrimes) {
    // Unset elements of `composite` are undefined and count as false. Crossing out starts at i *
    // i, since smaller multiples have a smaller factor; from 32 on, that is past 1000 and the
    // inner loop does nothing. Subtracting 1 turns the lazy length into a plain number, fit for an
    // index.
    run(R"(
        function primesBelow(limit) {
            var composite = new Array(limit), primes = [];
            for (var i = 2; i < limit; i++) {
                if (composite[i]) continue;
                primes.push(i);
                for (var multiple = i * i; multiple < limit; multiple += i) composite[multiple] = true;
            }
            return primes;
        }
        var primes = primesBelow(1000);
        fscommand("primes", primes.length + " up to " + primes[primes.length - 1]);
    )");
    EXPECT_THAT(takeCommands(), testing::ElementsAre("primes 168 up to 997"));
}

TEST_F(ActionScript, SortsAndWorksOnStrings) {
    // The comparison orders by length first and by text among equals, so 'the' follows 'fox'.
    // Words are capitalised after sorting, so capitals play no part in the order.
    run(R"(
        function byLengthThenText(a, b) {
            if (a.length != b.length) return a.length > b.length ? 1 : -1;
            return a > b ? 1 : a < b ? -1 : 0;
        }
        function capitalise(word) { return word.charAt(0).toUpperCase() + word.slice(1); }

        var words = "the quick brown fox jumps over a lazy dog".split(" ").sort(byLengthThenText);
        for (var i in words) words[i] = capitalise(words[i]);
        fscommand("words", words.join(" "));
    )");
    EXPECT_THAT(takeCommands(), testing::ElementsAre("words A Dog Fox The Lazy Over Brown Jumps Quick"));
}

TEST_F(ActionScript, SurvivesRunawayRecursion) {
    // Each script reaches itself by another route: a call, a getter, a watcher, a constructor and
    // a sort's comparison. The first calls itself twice: if just the deepest call were skipped,
    // each level's second call would descend again and the work would double per level.
    const char* const runaways[] = {
        "function f() { f(); f(); } f();",
        "o = {}; o.addProperty('p', function() { return this.p + 1; }, null); x = o.p;",
        "o = {}; o.watch('w', function() { this.w = 1; }); o.w = 1;",
        "function C() { new C(); } new C();",
        "function compare() { [1, 2].sort(compare); } compare();",
    };
    for (const char* source : runaways) {
        EXPECT_EQ(run(std::string(source) + "trace('done');"), "done") << source;
        // One message per run, however many calls are skipped while the nest unwinds.
        EXPECT_EQ(takeErrors(), "error: scripts nested more than 256 deep; further calls are skipped\n") << source;
    }
    // depth(250) needs 251 nested calls, just under the limit.
    EXPECT_EQ(run("function depth(n) { return n == 0 ? 0 : 1 + depth(n - 1); } trace(depth(250));"), "250");
}

TEST_F(ActionScript, AbandonsARunThatNeverEndsAndRunsTheNextOne) {
    // The count goes on across calls that return, as in the third script. Running out inside a
    // function ends the caller too, so 'after the call' must not appear.
    const char* const endless[] = {
        "while (true) {}",
        "n = 0; while (true) n++;",
        "function f() { o = {}; } for (;;) f();",
        "function g() { while (true) {} } g(); trace('after the call');",
        "o = {}; for (;;) { for (k in o) {} }",
        "function h() { var n = 0; while (n > -1) n++; } h();",
    };
    for (const char* source : endless) {
        EXPECT_EQ(run(std::string(source) + "trace('never');"), "") << source;
        EXPECT_EQ(takeErrors(),
                  "error: a script spent its budget of 5000000 actions; the rest of its run is abandoned\n")
            << source;
        // The next run starts with a fresh budget.
        EXPECT_EQ(run("trace('next');"), "next") << source;
    }
    // A long loop that ends is not cut short.
    EXPECT_EQ(run("s = 0; for (i = 0; i < 200000; i++) s += i; trace(s);"), "19999900000");
    // The same loop with local variables. 200000 rounds leave it 25 actions a round within the
    // budget.
    EXPECT_EQ(run("function f() { var s = 0; for (var i = 0; i < 200000; i++) s += i; return s; } trace(f());"),
              "19999900000");
}

TEST_F(ActionScript, KeepsOperandsWhileAGetterMovesTheStack) {
    // Each read of `o.p` triples `depth` and recurses that deep while the caller's operands wait
    // on the stack.
    run("function deep(n) { return n == 0 ? 0 : 1 + deep(n - 1); } depth = 1; o = {};"
        "o.addProperty('p', function() { depth *= 3; return deep(depth); }, null);"
        "function second(a, b) { var c = o.p; return b + c; }");
    // The five reads give 3, 9, 27, 81 and 243, so the rows depend on their order: 3 * 2 - 9 is
    // -3, and 1 + 243 is 244. A sixth read would ask for 729 levels, past the nesting limit.
    expectValues({{"o.p * 2 - o.p", "-3"}, {"'x'.concat(o.p, 'y')", "x27y"}, {"second(o.p, 1)", "244"}});
}

}  // namespace
}  // namespace qbswf
