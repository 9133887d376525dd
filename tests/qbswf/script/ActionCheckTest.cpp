// Byte code as the loader finds it: whole, as our compiler writes it, or damaged, and named in the log where it lies.

#include "ScriptFixture.h"
#include "qbswf/script/action_check.h"

#include <string_view>

namespace qbswf {
namespace {

using Bytes = std::vector<uint8_t>;

// A null reason, which stands for whole code, becomes an empty text, since a string_view must not
// be built from a null pointer. The view outlives the local result, so the reason has to point at
// text that lasts longer than that struct.
std::string_view reasonFor(const Bytes& code) {
    const action_damage damage = find_action_damage(code);
    return damage.reason ? damage.reason : "";
}

class ActionCheck : public ScriptFixture {};

TEST_F(ActionCheck, FindsNothingWrongWithWhatTheCompilerWrites) {
    // Loops, a continue, conditions and function bodies are here so that branches in both
    // directions and nested code are checked, not just straight runs of records.
    const char* sources[] = {
        "var a = 1; a += 2.5; trace(a + ' ' + null + undefined + true);",
        "function f(x, y) { var z = x * y; return z; } trace(f(2, 3));",
        "var o = {a: 1, b: [1, 2, 3]}; for (var k in o) { trace(k); }",
        "var i = 0; while (i < 3) { if (i == 1) { i += 2; continue; } i++; } do { i--; } while (i > 0);",
        "var f = function (a, b) { return a ? b : -b; }; trace(f(true, 2) + f(false, 3));",
        "_root.gotoAndStop(2); getURL('FSCommand:quit', ''); trace(typeof this); trace(-65536 + 1e300);",
    };
    for (const char* source : sources) {
        const Bytes code = compile(source);
        EXPECT_EQ(reasonFor(code), "") << source;
        // Offset 0 is also where damage in the first record would be reported, so it means whole
        // code only together with the empty reason above.
        EXPECT_EQ(find_action_damage(code).offset, 0) << source;
    }
}

TEST_F(ActionCheck, NamesWhatIsWrongAndWhere) {
    // Codes from 0x80 up carry a two-byte length, low byte first, that leaves out the three header
    // bytes. The body of a function, with or try follows its record and is not counted: the with
    // block below has length 2 for its size field, then one byte of body.
    constexpr uint8_t Push = 0x96, Jump = 0x99, Pool = 0x88, Function = 0x9b, Function2 = 0x8e, Goto = 0x81, Try = 0x8f,
                      With = 0x94, Wait = 0x8a, GotoBy = 0x9f;
    // The records that our compiler does not write are laid out here, whole first.
    const struct {
        const char* what;
        Bytes code;
        std::string_view reason;
        // Where the faulty record starts, not where its branch lands. In the jump into a push, the
        // jump ends at 5 and adds 1, giving 6, inside the push that starts at 5, yet the offset is
        // 0. In the jump back, 0xfff0 is -16 from 6, so it lands at -10 and the offset is 1. Code
        // without an end action gives its own size, 2.
        int offset;
    } cases[] = {
        {"whole", {0x06, 0x07, 0x00}, "", 0},
        {"a with block", {With, 0x02, 0x00, 0x01, 0x00, 0x06, 0x00}, "", 0},
        {"a try that catches in a register",
         {Try, 0x08, 0x00, 0x04, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x06, 0x07, 0x06, 0x00},
         "",
         0},
        {"a try that catches by name",
         {Try, 0x09, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 'e', 0x00, 0x06, 0x00},
         "",
         0},
        {"a function with registers",
         {Function2, 0x0c, 0x00, 'f', 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x01, 'x', 0x00, 0x01, 0x00, 0x3e, 0x00},
         "",
         0},
        {"a wait for a frame", {Wait, 0x03, 0x00, 0x01, 0x00, 0x01, 0x06, 0x00}, "", 0},
        {"a goto by expression with a scene bias", {GotoBy, 0x03, 0x00, 0x02, 0x05, 0x00, 0x00}, "", 0},
        {"a goto by expression without its bias",
         {GotoBy, 0x01, 0x00, 0x02, 0x00},
         "a record shorter than its fields",
         0},
        {"no end action", {0x06, 0x07}, "the code ends without its end action", 2},
        {"an undefined code", {0x06, 0x16, 0x00}, "a code that the format does not define", 1},
        {"a header cut short", {0x06, Push, 0x01}, "a record cut short in its header", 1},
        {"a record past the code", {Push, 0x09, 0x00, 0x02, 0x00}, "a record longer than the code", 0},
        {"a push of type 11",
         {Push, 0x02, 0x00, 0x0b, 0x00, 0x00},
         "a push of a type that the format does not define",
         0},
        {"a push cut inside an item",
         {Push, 0x03, 0x00, 0x07, 0x01, 0x02, 0x00},
         "a record shorter than its fields",
         0},
        {"a goto with a byte too many",
         {Goto, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00},
         "a record longer than its fields",
         0},
        {"a pool of three texts that holds two",
         {Pool, 0x06, 0x00, 0x03, 0x00, 'a', 0x00, 'b', 0x00, 0x00},
         "a record shorter than its fields",
         0},
        {"a jump into a push",
         {Jump, 0x02, 0x00, 0x01, 0x00, Push, 0x02, 0x00, 0x05, 0x01, 0x00},
         "a branch or a block that ends between records",
         0},
        {"a jump back before the code",
         {0x06, Jump, 0x02, 0x00, 0xf0, 0xff, 0x00},
         "a branch or a block that ends between records",
         1},
        {"a jump to the end action", {Jump, 0x02, 0x00, 0x01, 0x00, 0x06, 0x00}, "", 0},
        {"a function whose body passes the code",
         {Function, 0x05, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x06, 0x00},
         "a branch or a block that ends between records",
         0},
        {"a try whose catch ends inside a record",
         {Try, 0x08, 0x00, 0x04, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x06, Push, 0x01, 0x00, 0x02, 0x00},
         "a branch or a block that ends between records",
         0},
    };
    for (const auto& [what, code, reason, offset] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(reasonFor(code), reason);
        EXPECT_EQ(find_action_damage(code).offset, offset);
    }
}

// A movie's frame script damaged as a file is, a block of it inverted, or with bytes after its end, loads and is named
// in one line of the log with the movie.
TEST_F(ActionCheck, AMovieWithDamagedActionsNamesItselfOnce) {
    const Bytes whole =
        compile("var total = 0; for (var i = 0; i < 4; i++) { total += i * 2; } trace('sum ' + total);");
    Bytes inverted = whole;
    // Bytes 4 to 19 are flipped, or fewer when the code is shorter. The complement is computed as
    // an int, so the cast brings it back to one byte: 0x06 becomes 0xf9.
    for (size_t i = 4; i < std::min<size_t>(inverted.size(), 20); ++i) inverted[i] = static_cast<uint8_t>(~inverted[i]);
    // The compiled code already closes with its end action, so these two valid records lie beyond
    // it and are never reached.
    Bytes trailing = whole;
    trailing.insert(trailing.end(), {0x06, 0x07});
    const struct {
        const char* what;
        Bytes code;
        // Text expected in the first line of the log, or null when the log must stay empty.
        const char* line;
    } cases[] = {
        {"whole", whole, nullptr},
        {"inverted in a block", inverted, "are damaged"},
        {"with bytes after its end", trailing, "2 bytes follow the end of the actions"},
    };
    for (const auto& [what, code, line] : cases) {
        SCOPED_TRACE(what);
        play({swf::doAction(code), swf::showFrame()});
        // Drops what the script traced, so that only the error log is judged.
        takeOutput();
        const std::string errors = takeErrors();
        if (!line) {
            EXPECT_EQ(errors, "");
            // The searches below need a text, and here it is null.
            continue;
        }
        // The loader's line comes first and names the movie; what the damaged code then does at run time follows.
        EXPECT_EQ(errors.rfind("movie", 0), 0u) << errors;
        // A text that is not found gives npos, the largest position, so this fails both when it is
        // missing and when it only appears after the first line.
        EXPECT_LT(errors.find(line), errors.find('\n')) << errors;
        // The search starts at the first line break, so a second report of the same damage would
        // be found there.
        EXPECT_EQ(errors.find("the actions at", errors.find('\n')), std::string::npos) << errors;
    }
}

}  // namespace
}  // namespace qbswf
