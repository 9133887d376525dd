/*
 * Compiles ActionScript source and checks the result on three levels: the exact bytes, the output
 * when the code runs, and the message when it can't be compiled. Most tests run the code, so they
 * cover the compiler and the interpreter together. Loops over keys hold their remaining keys on
 * the operand stack, which is why several tests also require that stack to be empty afterwards.
 */
#include "ScriptFixture.h"
#include "tools/actionscript/Compiler.h"

namespace qbswf {
namespace {

using Compiler = ScriptFixture;

TEST_F(Compiler, EmitsTheDocumentedRecords) {
    // The record lengths, 4 and 16, leave out the three bytes of code and length. The three values
    // share one push of 2 + 5 + 9 bytes. A whole number is stored as an integer and .5 as a double
    // with its high word first; the product is left to run time.
    const std::vector<uint8_t> expected = {0x88, 4,    0, 1,    0,    'x', 0,           // the pool
                                           0x96, 16,   0, 8,    0,    7,   2, 0, 0, 0,  // push x, 2,
                                           6,    0,    0, 0xE0, 0x3F, 0,   0, 0, 0,     // 0.5
                                           0x0c, 0x1d, 0};                              // multiply, set, end
    EXPECT_EQ(actionscript::compile("x = 2 * .5;", "test").code, expected);
}

TEST_F(Compiler, FollowsPrecedenceAndShortCircuits) {
    // In the third row `&` binds tightest, then `^`, then `|`: 6 & 3 is 2, 2 ^ 8 is 10, 1 | 10 is
    // 11. A right side evaluated in spite of the short circuit would show as 'never' in the
    // output.
    expectValues({{"1 + 2 * 3 - 8 / 4 % 3", "5"},
                  {"10 - 3 - 2", "5"},
                  {"1 | 6 & 3 ^ 8", "11"},
                  {"1 << 2 + 1 >= 8 == true", "true"},
                  {"-(2 + 1) + ~5 + +'4' + (-16 >> 2) + (16 >>> 2)", "-5"},
                  {"0 || 'a' && 'b'", "b"},
                  {"null && trace('never')", "null"},
                  {"!(1 != 1 || 2 <= 1) ? 'yes' : 'no'", "yes"},
                  {"typeof typeof 1", "string"},
                  {"'q\\'\\t\\\\' /* a */ + 0x10 // b\n + 1e2", "q'\t\\16100"},
                  {"{a: 1, 'b c': [2, 3]}['b c'][1]", "3"},
                  {"[function(x) { return x * 2; }][0](4)", "8"}});
}

TEST_F(Compiler, UpdatesEveryKindOfPlaceOnce) {
    // `P` stands for the place under test, so the text may hold no other capital P. From 1, the
    // place goes through 2, 3, 2, 12, 24 and 23, and the traces show the value before or after
    // each change as the operator demands.
    const std::string updates =
        "trace(P++); trace(++P); trace(P--); trace(P += 10); P *= 2; trace(P = P - 1); trace(P);";
    const auto updating = [&](const std::string& place) {
        std::string source;
        for (const char c : updates) source += c == 'P' ? place : std::string(1, c);
        return source;
    };
    const char* const expected = "1 3 3 12 23 23";
    // The same steps must behave alike on a timeline variable, a member and a function's
    // parameter.
    EXPECT_EQ(run("v = 1;" + updating("v")), expected);
    EXPECT_EQ(run("o = {m: 1};" + updating("o.m")), expected);
    EXPECT_EQ(run("function f(r) {" + updating("r") + "} f(1);"), expected);
    // Each index expression may run once: a[0] becomes 5 + 7, a[1] becomes 8 and i ends at 2.
    // Evaluating a place again for its write would move i further.
    EXPECT_EQ(run("i = 0; a = [5, 7]; a[i++] += a[i++]++; trace(a[0] + ' ' + a[1] + ' ' + i);"), "12 8 2");
}

TEST_F(Compiler, RunsLoopsAndLeavesTheStackEmpty) {
    // `continue` must still run the update clause, or the first loop would stay at 1. Array keys
    // arrive as numbers from the highest down: 2 + 1 and 1 + 1 give "3 2". A function can be
    // called above its declaration.
    expectScripts({
        {"for (i = 0, j = 9; ; i++, j--) { if (i == 1) continue; if (i > 2) break; trace(i + j * 10); }", "90 72"},
        {"i = 0; while (i < 2) trace(i++); do trace(i); while (false);", "0 1 2"},
        {"for (var k in [0, 0, 0, 0]) { if (k == 3) continue; for (m in [0, 0]) break; if (k == 0) break; trace(k + "
         "m); }",
         "3 2"},
        {"trace(first([4, 5])); function first(a) { for (var k in a) return a[k]; }", "5"},
        {"if (0) trace(1); else if (1 && !0) trace(2); else trace(3);", "2"},
        {"function count() { return arguments.length; } trace(count(1, 2, 3));", "3"},
    });
    EXPECT_EQ(env().stack.size(), 0);
}

TEST_F(Compiler, AReturnFromInsideForInLeavesNoKeysBehind) {
    // Timeline code shares the clip's stack from one run to the next.
    const std::string timeline = "o = {a: 1, b: 2, c: 3, d: 4}; for (k in o) { for (m in o) if (m == k) return; }";
    // Repeated because leftovers of one run would pile up under the next. The inner loop meets `k`
    // during the first outer round, so the return happens with three outer keys still unvisited.
    for (int run = 0; run < 3; ++run) {
        executeCode(compile(timeline));
        EXPECT_EQ(env().stack.size(), 0) << "run " << run;
    }
    // The returned value must outlive the removal of the keys, and a bare return must yield
    // undefined, not a leftover key, whose type would be 'string'.
    expectScripts({
        {"function f(o) { for (a in o) for (b in o) if (b != a) return a + b; } trace(f({x: 1, y: 2}).length);", "2"},
        {"function g(o) { for (a in o) return; } trace(typeof g({x: 1}));", "undefined"},
    });
    EXPECT_EQ(env().stack.size(), 0);
}

TEST_F(Compiler, OutgrowsRegistersAndShortConstantIndices) {
    // The values are quoted so that each takes an entry in the constant pool, taking the index
    // past one byte. The sum is 300 * 301 / 2 = 45150.
    std::string source = "function f() { var sum = 0;";
    for (int i = 1; i <= 300; ++i) {
        const std::string n = std::to_string(i);
        source += "var v" + n + " = '" + n + "'; sum += Number(v" + n + ");";
    }
    EXPECT_EQ(run(source + "return sum; } trace(f());"), "45150");
}

/// `open` `count` times, then `close` as often.
std::string nested(const std::string& open, int count, const std::string& close) {
    std::string text;
    for (int i = 0; i < count; ++i) text += open;
    for (int i = 0; i < count; ++i) text += close;
    return text;
}

TEST_F(Compiler, ReportsTheFirstErrorWithFileAndLine) {
    // Each assignment takes 11 bytes, so the body is about 55000 long, beyond the 32767 that a
    // signed 16-bit branch can span.
    std::string longLoop = "while (x) {";
    for (int i = 0; i < 5000; ++i) longLoop += "x = 1;";
    const std::pair<std::string, const char*> cases[] = {
        {"x = 1\n\ny = 2;", "menu.as:10: expected ';'"},
        {"\nx = (1 + ;", "menu.as:11: expected an expression, found ';'"},
        {"/*\n*/ if (x) {", "menu.as:11: expected '}', found the end of the file"},
        {"x = 'open\n';", "menu.as:10: unterminated string"},
        {"x = 1a;", "menu.as:10: malformed number"},
        {"\n\nx = #;", "menu.as:12: unexpected character '#'"},
        {"f() = 1;", "menu.as:10: only a variable or a member can be changed"},
        {"while (x) {\nf = function() { break; }; }", "menu.as:11: 'break' and 'continue' belong inside a loop"},
        {"switch (x) {}", "menu.as:10: expected an expression, found 'switch'"},
        {"fscommand();", "menu.as:10: fscommand takes one or two arguments"},
        {longLoop + "}", "menu.as:10: a loop, a branch or a string in this code is too long"},
        {"x = " + std::string(3000, '(') + "1" + std::string(3000, ')') + ";",
         "menu.as:10: statements and expressions nest more than 200 deep"},
        {"x = " + std::string(3000, '-') + "1;", "menu.as:10: statements and expressions nest more than 200 deep"},
        {"x = " + std::string(3000, '[') + std::string(3000, ']') + ";",
         "menu.as:10: statements and expressions nest more than 200 deep"},
        {std::string(3000, '{') + std::string(3000, '}'),
         "menu.as:10: statements and expressions nest more than 200 deep"},
        {"x = " + nested("function() { return ", 300, "1; }") + ";",
         "menu.as:10: statements and expressions nest more than 200 deep"},
    };
    for (const auto& [source, error] : cases) {
        // The 10 is the number given to the source's first line, so an error after one line break
        // is reported at 11. A missing ';' counts for the line where the statement stopped, not
        // for the line of the next token.
        const actionscript::Compilation result = actionscript::compile(source, "menu.as", 10);
        EXPECT_EQ(result.error, error);
        // An error leaves no partial code behind.
        EXPECT_TRUE(result.code.empty());
    }
    // Within the bound, as deep as menus go and well beyond.
    EXPECT_EQ(run("trace(" + nested("(", 90, ")").insert(90, "1") + ");"), "1");
    EXPECT_EQ(run(nested("{", 150, "}") + "trace(2);"), "2");
}

}  // namespace
}  // namespace qbswf
