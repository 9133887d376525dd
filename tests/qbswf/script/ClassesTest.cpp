/*
 * Runs short scripts against the player's arrays, strings, numbers, Math and global objects, and
 * compares what they trace with literal text. Rows pair a whole script, or a single expression,
 * with its expected output, where several traced values stand separated by spaces. Variables and
 * functions set by one run stay visible to later ones in the same test, so setup runs come before
 * the rows that use them. Messages are collected apart from traces and are read after the run that
 * causes them.
 */
#include "ScriptFixture.h"
#include "qbswf/classes/as_array.h"

#include <algorithm>
#include <random>

namespace qbswf {
namespace {

using Classes = ScriptFixture;

TEST_F(Classes, ArraysIndexAndGrow) {
    // Writing at '5' makes the length 6 and leaves five empty places. The string '-1' names an
    // ordinary member, which the number -1 does not overwrite. Enumeration yields the highest
    // index first and named members after the elements.
    expectScripts({
        {"a = []; a['5'] = 'f'; a['-1'] = 'm'; a[-1] = 'x'; trace(a.length); trace(a); trace(a['-1']);", "6 ,,,,,f m"},
        {"a = ['p', 'q']; a.x = 1; for (k in a) trace(k);", "1 0 x"},
        {"trace(Array(3).length); trace(new Array('3').length); trace(Array(3, 4)[1]); trace(Array(-2).length);",
         "3 3 4 0"},
        {"a = ['b']; trace(a.push('c', 'd')); trace(a.unshift('x', 'y')); trace(a);", "3 5 x,y,b,c,d"},
        {"a = ['a', 'b', 'c']; trace(a.shift() + a.pop()); trace(a); trace([].pop()); trace([].shift());",
         "ac b undefined undefined"},
        {"a = ['a', 'b', 'c']; trace(a.reverse()); trace(a.toString());", "undefined c,b,a"},
        {"o = {push: [].push}; trace(o.push(1));", "undefined"},
    });
}

TEST_F(Classes, ArraysAreCutAndJoined) {
    // Shows the removed elements, a slash, then what is left. Insertion needs a start below the
    // length: at 3 of 3 the 'x' is dropped. A negative start is not clamped before the count
    // applies: -5 + 3 is -2, and three places from there reach index 1, so just 'a' goes.
    run("function abc() { return ['a', 'b', 'c']; }"
        "function spliced(start, count, item) { var a = abc(); return a.splice(start, count, item) + '/' + a; }");
    expectValues({{"abc().slice(-2)", "b,c"},
                  {"abc().slice(2, 1)", ""},
                  {"abc().slice(-9, -1)", "a,b"},
                  {"abc().concat('x', ['y', 'z'])", "a,b,c,y,z"},
                  {"abc().join(5)", "abc"},
                  {"abc().splice(-1)", "c"},
                  {"spliced(1, 1, 'x')", "b/a,x,c"},
                  {"spliced(1, 0, 'x')", "/a,x,b,c"},
                  {"spliced(3, 0, 'x')", "/a,b,c"},
                  {"spliced(1, -1)", "/a,b,c"},
                  {"spliced(-5, 3)", "a/b,c"},
                  {"spliced(1, 3e9)", "b,c/a"}});
}

TEST_F(Classes, ArraysSortByFlags) {
    // Plain sorting puts capitals first. As text '9' would come before '10' in descending order,
    // so the third row proves the numeric comparison. With the last pair of flags, duplicates
    // don't stop the sort and elements come back, not indices.
    expectValues({{"['b', 'C', 'a', 'A'].sort()", "A,C,a,b"},
                  {"['b', 'C', 'a', 'A'].sort(Array.CASEINSENSITIVE)", "A,a,b,C"},
                  {"['9', '10', '1'].sort(Array.NUMERIC | Array.DESCENDING)", "10,9,1"},
                  {"['b', 'a', 'a'].sort(Array.UNIQUESORT | Array.RETURNINDEXEDARRAY)", "a,a,b"}});
}

TEST_F(Classes, ArraysKeepTheirElementsUnderAnyOrdering) {
    // `sorts` tells whether the argument defines a real order. Where it doesn't, the result's
    // order is open, but no element may be lost or doubled, even when the comparison empties the
    // array during the sort.
    struct Ordering {
        const char* argument;
        bool sorts;
    };
    const Ordering orderings[] = {{"Array.NUMERIC", true},
                                  {"function(x, y) { return x > y ? 1 : -1; }", true},
                                  {"function() { return 1; }", false},
                                  {"function() { return Math.round(Math.random()); }", false},
                                  {"function() { a.splice(0); return 1; }", false}};
    // A fixed seed repeats the same numbers on each run of the test; declared outside the loop,
    // the generator still gives each ordering different ones.
    std::mt19937 random(1);
    for (const auto& [argument, sorts] : orderings) {
        run("a = [];");
        // Looked up again in each round, because the script has just put a new array into `a`.
        as_array* list = cast_to<as_array>(variable("a").to_object());
        // With 101 elements and 50 possible values, some value occurs at least three times, so
        // equal elements are always covered.
        std::vector<int> expected(101);
        for (int& number : expected) list->push(number = static_cast<int>(random() % 50));
        std::sort(expected.begin(), expected.end());

        run(std::string("a.sort(") + argument + ");");
        std::vector<int> result;
        for (const as_value& element : list->elements()) result.push_back(element.to_int());
        if (!sorts) std::sort(result.begin(), result.end());
        EXPECT_EQ(result, expected) << argument;
    }
    // Pushes 20 numbers and 40 NaNs, which compare as neither less nor greater; the sort must end
    // with all 60.
    EXPECT_EQ(run("a = []; for (i = 0; i < 60; i++) a.push(i % 3 ? NaN : -i); trace(a.sort(Array.NUMERIC).length);"),
              "60");
}

TEST_F(Classes, ArraysRefuseAHugeLength) {
    // A refused write leaves the length at 1, and a refused constructor gives an empty array.
    EXPECT_EQ(run("a = [1]; a[2e9] = 1; a[1e99] = 1; trace(a.length); trace(Array(2e9).length);"), "1 0");
    EXPECT_THAT(takeErrors(), testing::StartsWith("error: an array can't have more than 1048576 elements\n"));
}

TEST_F(Classes, StringsCountCharactersExceptInTheirLength) {
    // Length counts UTF-8 bytes, so 'é' is 2, while positions count characters. The second
    // argument of lastIndexOf is a lower bound: the last 'b' is at 4, found from 2 but not from 5.
    // A negative start counts from the end in slice, but is 0 in substr. Splitting drops an empty
    // piece at the end and keeps one at the front.
    expectValues({{"'é'.length", "2"},
                  {"'aéb'.charAt(1)", "é"},
                  {"'aéb'.charCodeAt(1)", "233"},
                  {"'ab'.charAt(2)", "undefined"},
                  {"'ab'.charCodeAt(-1)", "NaN"},
                  {"''.fromCharCode(72, 8364)", "H€"},
                  {"'a'.concat(1, true)", "a1true"},
                  {"'aÉz'.toUpperCase() + 'AÉ'.toLowerCase()", "AÉZaÉ"},
                  {"'éab'.indexOf('b')", "2"},
                  {"'abcabc'.indexOf('b', 2)", "4"},
                  {"'abc'.indexOf('b', 9)", "-1"},
                  {"'abc'.indexOf(1, 2)", "2"},
                  {"'abc'.indexOf()", "-1"},
                  {"'abcabc'.lastIndexOf('b', 2)", "4"},
                  {"'abcabc'.lastIndexOf('b', 5)", "-1"},
                  {"'héllo'.slice(-4, -1)", "éll"},
                  {"'hello'.substring(3, 1)", "el"},
                  {"'hello'.substr(-2, 2)", "he"},
                  {"'hello'.substr(3)", "lo"},
                  {"'hello'.substr(1, 0)", "undefined"},
                  {"'a,b,'.split(',').join('|')", "a|b"},
                  {"'::a'.split('::').join('|')", "|a"},
                  {"'a,b,c'.split(',', 2).join('|')", "a|b"},
                  {"'aé'.split().join('|')", "a|é"},
                  {"''.split(',').length", "0"},
                  {"String(1.5) + String() + String(1, 2) + 'x'.toString()", "1.5x"}});
}

TEST_F(Classes, NumbersAndBooleansConvert) {
    // A fraction is cut off before conversion: -5.9 becomes -5, or -101 in binary. parseInt stops
    // at the largest 32-bit integer.
    expectValues({{"(255).toString(16)", "FF"},
                  {"(35).toString(36)", "Z"},
                  {"(-5.9).toString(2)", "-101"},
                  {"(0).toString(2) + (5).toString(37)", "0"},
                  {"(1e21).toString()", "1e+21"},
                  {"(1).valueOf()", "undefined"},
                  {"true.toString()", "true"},
                  {"Number('2.5') + Number()", "2.5"},
                  {"Boolean('0') + ' ' + Boolean()", "true false"},
                  {"isNaN('abc') && isNaN() && isNaN(1, 2) && !isNaN('1')", "true"},
                  {"parseInt('99999999999')", "2147483647"},
                  {"parseInt('3.5')", "NaN"},
                  {"parseFloat('3.5')", "3.5"},
                  {"parseFloat('3.5', 1)", "NaN"}});
    // The radix is reported and ignored: base 16 would give 66.
    EXPECT_EQ(run("trace(parseInt('42', 16));"), "42");
    EXPECT_EQ(takeErrors(), "parseInt: radix is not yet supported\n");
}

TEST_F(Classes, MathHasItsFunctionsAndConstants) {
    // Halves round upwards, so -2.5 gives -2. Math.max acts like `a > b ? a : b`: a NaN on the
    // left loses, one on the right wins.
    expectValues({{"Math.round(-2.5) + ' ' + Math.round(2.5)", "-2 3"},
                  {"Math.floor(-1.5) + ' ' + Math.ceil(-1.5) + ' ' + Math.abs(-3)", "-2 -1 3"},
                  {"Math.max(NaN, 1) + ' ' + Math.max(1, NaN) + ' ' + Math.min(2, 3, 1)", "1 NaN 2"},
                  {"Math.atan2(1, 0) / Math.PI", "0.5"},
                  {"Math.pow(2, 10) + Math.sqrt(16)", "1028"},
                  {"Math.sin(Math.PI / 6) + Math.cos(0) + Math.tan(Math.PI / 4)", "2.5"},
                  {"(Math.asin(1) + Math.acos(-1) + Math.atan(1)) / Math.PI", "1.75"},
                  {"Math.log(Math.E) + Math.exp(Math.LN2) + Math.exp(Math.LN10)", "13"},
                  {"Math.LOG2E * Math.LN2 + Math.LOG10E * Math.LN10 + Math.SQRT2 * Math.SQRT1_2", "3"},
                  {"Math.abs()", "NaN"}});
    // The sum averages 500 with a deviation of about 9, so chance won't take it out of these
    // bounds.
    EXPECT_EQ(run("sum = 0; for (i = 0; i < 1000; i++) sum += Math.random(); trace(sum > 400 && sum < 600);"), "true");
}

TEST_F(Classes, GlobalsDescribeThePlayer) {
    root->get_cursor().index = 2;
    run("Stage.foo = 1;");
    expectValues({{"getVersion()", "LINUX"},
                  {"_global.$version", "qbSWF"},
                  {"getActiveController()", "2"},
                  {"Stage.width + 'x' + Stage.HEIGHT", "480x320"},
                  {"Stage.foo", "undefined"}});
    // Functions and `$version` answer by name but are not enumerated.
    EXPECT_EQ(run("for (k in _global) trace(k);"), "Viewport");
}

}  // namespace
}  // namespace qbswf
