// Byte code that our compiler never emits, and byte code that no compiler should.

#include "ScriptFixture.h"
#include "qbswf/script/as_s_function.h"
#include "qbswf/timeline/player_settings.h"

#include <random>

namespace qbswf {
namespace {

using actionscript::Assembler;
using Bytes = std::vector<uint8_t>;
using Action = action_code;

// The left operand is taken by value, so a chain of + keeps growing one vector instead of copying
// at each step. A braced list cannot stand as an operand, which is why the rows below spell out
// Bytes{...} around raw bytes.
Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// The tests below run raw records through this class and compare what stays on the operand stack,
// because most of these sequences leave values there that no script could read back.
class ByteCode : public ScriptFixture {
protected:
    /// Empties the stack into a text, bottom first.
    std::string takeStack() {
        // Each value gets a space in front and the first space is cut off at the end. An empty
        // string in the middle therefore shows as two spaces in a row, while a stack that holds
        // one empty string reads the same as an empty stack.
        std::string text;
        qb_string scratch;
        for (const as_value& value : env().stack) text += std::string(" ") + value.to_string(scratch).c_str();
        // The environment outlives the run, so without this the next program would find these
        // values below its own operands.
        env().stack.resize(0);
        return text.empty() ? text : text.substr(1);
    }

    // The whole remaining stack is compared, not just its top, so an operand that an action forgot
    // to consume shows up as an extra word.
    std::string stackAfter(const Bytes& code) {
        executeCode(code);
        return takeStack();
    }
    std::string stackAfter(const Assembler& code) { return stackAfter(code.finish().value()); }
};

// Each row pushes its operands in order, the last one on top, and then runs one action. Substrings
// count from 1, so 2 and 3 cut "ell" from "hello", and a length of -1 takes the rest. Shift counts
// use their low five bits: 40 becomes 8 and -8 >> 8 is -1, while 257 becomes 1 and 1 << 1 is 2.
// Character code 321 wraps modulo 256 to 65, "A".
TEST_F(ByteCode, ComputesWithEveryOperator) {
    struct Row {
        std::vector<as_value> operands;
        uint8_t code;
        const char* expected;
    };
    // Length counts characters, so "éé" gives 2 although it takes four bytes in UTF-8. The code of
    // "é" is that of its first byte read as signed: 0xC3 is 195, and 195 - 256 is -61.
    const Row rows[] = {
        {{"1", 2}, 0x0a, "3"},
        {{"1", 2}, 0x47, "12"},
        {{1, 0}, 0x0d, "inf"},
        {{-7, 3}, 0x3f, "-1"},
        {{7.5, 2}, 0x3f, "1.5"},
        {{-1.5}, 0x18, "-2"},
        {{1e10}, 0x18, "2147483647"},
        {{-5}, 0x30, "0"},
        {{"1", 1}, 0x0e, "true"},
        {{"10", "9"}, 0x0f, "false"},
        {{5, 6}, 0x13, "true"},
        {{"a", "b"}, 0x13, "false"},
        {{"a", "b"}, 0x29, "true"},
        {{"a", 9}, 0x68, "true"},
        {{1, ""}, 0x10, "false"},
        {{0, "x"}, 0x11, "true"},
        {{"éé"}, 0x14, "2"},
        {{"a", 5}, 0x21, "a"},
        {{"hello", 2, 3}, 0x15, "ell"},
        {{"hello", 0, 2}, 0x15, "he"},
        {{"hello", 9, 2}, 0x15, ""},
        {{"hello", 4, -1}, 0x15, "lo"},
        {{"é"}, 0x32, "-61"},
        {{""}, 0x32, "0"},
        {{321}, 0x33, "A"},
        {{256}, 0x33, ""},
        {{4294967295.0, 0}, 0x65, "-1"},
        {{-8, 40}, 0x64, "-1"},
        {{1, 257}, 0x63, "2"},
        {{1, 2}, 0x4d, "2 1"},
        {{1}, 0x4c, "1 1"},
        {{1, 2, 3, 3}, 0x42, ",,"},
        {{1, "x"}, 0x3a, "false"},
        {{"unknown"}, 0x3b, "false"},
        {{1}, 0x55, "null"},
        {{1}, 0x16, "1"},
        {{1}, 0x36, "1"},
    };
    for (const auto& [operands, code, expected] : rows) {
        Assembler out;
        for (const as_value& operand : operands) {
            // Operands reach the code as string or number pushes, so a row can hold just these two
            // types; a boolean or null would be turned into a number here.
            if (operand.is_string())
                out.pushString(operand.to_string());
            else
                out.pushNumber(operand.to_number());
        }
        // The braces make the code an int in the message; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(stackAfter(out.action(Action{code})), expected) << "code " << int{code};
    }
}

TEST_F(ByteCode, PushesEveryType) {
    // The double 1 is stored with its high four bytes first: 0, 0, 0xF0, 0x3F, then four zeros.
    // Item type 11 pushes nothing and takes one byte, so reading goes on at the 7 behind it, which
    // gives -2. A boolean byte of 2 counts as true.
    EXPECT_EQ(stackAfter({0x88, 6,    0,    2,    0,    'p', 0,    'q',  0,             //
                          0x96, 32,   0,    1,    0,    0,   0xC0, 0x3F, 2, 3,   5, 2,  //
                          6,    0,    0,    0xF0, 0x3F, 0,   0,    0,    0, 11,  7, 0xFE,
                          0xFF, 0xFF, 0xFF, 8,    0,    9,   1,    0,    0, 'z', 0}),
              "1.5 null undefined true 1 -2 p q z");
}

/// Records of items that need no text and no message, whole and cut short inside their last item.
TEST_F(ByteCode, PushesPlainItemsAndKeepsThoseBeforeACut) {
    const Bytes pool{0x88, 6, 0, 2, 0, 'p', 0, 'q', 0};
    // The items take 5, 1, 2, 2, 9, 5, 2 and 3 bytes, 29 in all. A cut of 1 thus breaks the final
    // two-byte pool index, and a cut of 7 removes both pool items and the last two bytes of the
    // integer -2.
    const Bytes items{1, 0, 0, 0xC0, 0x3F, 3,    5,    1,    4,    0, 6, 0, 0, 0xF0, 0x3F,
                      0, 0, 0, 0,    7,    0xFE, 0xFF, 0xFF, 0xFF, 8, 1, 9, 0, 0};
    // The length in the header shrinks together with the items, so the record stays well formed
    // and just its last item is short. The push of 9 behind it shows that execution goes on at the
    // record's declared end.
    const auto record = [&](std::size_t cut) {
        Bytes code = pool + Bytes{0x96, static_cast<uint8_t>(items.size() - cut), 0};
        code.insert(code.end(), items.begin(), items.end() - static_cast<std::ptrdiff_t>(cut));
        return code + Bytes{0x96, 5, 0, 7, 9, 0, 0, 0};
    };
    EXPECT_EQ(stackAfter(record(0)), "1.5 undefined true undefined 1 -2 q p 9");
    EXPECT_EQ(stackAfter(record(1)), "1.5 undefined true undefined 1 -2 q 9");
    EXPECT_EQ(stackAfter(record(7)), "1.5 undefined true undefined 1 9");
}

TEST_F(ByteCode, CachesInlineStringsApartFromALatePool) {
    // The record holds "a", an empty string and "bcd", and the pool is declared after them. Pool
    // index 0 must still mean "p" and not the first inline string that was cached.
    const action_buffer buffer(
        Bytes{0x96, 10, 0, 0, 'a', 0, 0, 0, 0, 'b', 'c', 'd', 0, 0x88, 4, 0, 1, 0, 'p', 0, 0x96, 2, 0, 8, 0});
    // The second pass runs the same buffer again, now with its cached strings in place, and must
    // give the same values.
    for (int pass = 0; pass < 2; ++pass) {
        buffer.execute(&env());
        // Comparing addresses shows that the pushed string is the player's interned one and not an
        // equal copy. It has to come before takeStack(), which empties the stack.
        EXPECT_EQ(&env().stack[2].to_qb_string(), &player->intern("bcd"));
        EXPECT_EQ(takeStack(), "a  bcd p");
    }
    // Byte 3 is the type of the first item, behind the opcode and the two length bytes. Execution
    // rewrote it from 0 to the cached type inside the buffer's own code.
    EXPECT_EQ(buffer.get_bytes()[3], static_cast<uint8_t>(push_type::cached_string));
}

TEST_F(ByteCode, ReportsWhatItCannotDo) {
    struct Row {
        Bytes code;
        const char* stack;
        const char* error;
    };
    // This record is 5 bytes long, and so is a branch, so a branch behind it counts from offset
    // 10. An offset of 0 lands exactly on the end and is accepted, while 1 gives offset 11 and is
    // reported.
    const Bytes pushTrue = {0x96, 2, 0, 5, 1};
    // Both numbers sit in one 13-byte record. With a one-byte comparison and a branch behind it
    // the code is 19 bytes long, which is where the numbers in the branch messages come from.
    const Bytes pushOneTwo = {0x96, 10, 0, 7, 1, 0, 0, 0, 7, 2, 0, 0, 0};
    const Bytes pushFive = {0x96, 5, 0, 7, 5, 0, 0, 0};
    // The record is 8 bytes long, which is why the branches below use an offset of 8 to skip it:
    // "5" alone means that the branch was taken, "9 5" that it was not.
    const Bytes pushNine = {0x96, 5, 0, 7, 9, 0, 0, 0};
    // The rows share one environment. Registers 0 to 3 exist outside functions, so 4 is the first
    // one out of bounds. No row may store to register 3, because two rows read it as undefined: in
    // one of them the jump of 4 bytes passes over the store and lands on the pop. Operands missing
    // from the stack count as undefined, so a lone 5 with a subtraction gives NaN.
    const Row rows[] = {
        {pushTrue + Bytes{0x2c}, "true", "todo opcode: 2C\n"},
        {pushTrue + Bytes{0x2a} + pushTrue, "",
         "error: a script threw a value that nothing caught; the rest of its run is abandoned\n"},
        {{0x96, 2, 0, 8, 3}, "0", "error: dict_lookup(3) is out of bounds!\n"},
        {{0x96, 2, 0, 4, 4}, "undefined", "push register[4] -- register out of bounds!\n"},
        {pushTrue + Bytes{0x87, 1, 0, 4}, "true", "store_register[4] -- register out of bounds!"},
        {{0x88, 5, 0, 2, 0, 'a', 0, 'b', 0x96, 4, 0, 8, 0, 8, 1},
         "a <invalid>",
         "error: action buffer dict length exceeded\n"},
        {{0x88, 4, 0, 1, 0, 'a', 0, 0x88, 4, 0, 1, 0, 'b', 0, 0x96, 2, 0, 8, 0},
         "a",
         "error: process_decl_dict(7, 14): decl_dict was already processed at 0\n"},
        {pushTrue + Bytes{0x9d, 2, 0, 0, 0}, "", ""},
        {pushTrue + Bytes{0x9d, 2, 0, 1, 0}, "", "branch to offset 11 -- this section only runs to 10\n"},
        {Bytes{0x8f, 2, 0, 0x2a, 0x2a} + pushTrue, "true", ""},
        // A comparison, a not and a branch, and a store and its pop, whole and entered in the middle.
        {pushOneTwo + Bytes{0x48, 0x9d, 2, 0, 1, 0}, "", "branch to offset 20 -- this section only runs to 19\n"},
        {pushOneTwo + Bytes{0x67, 0x12, 0x9d, 2, 0, 1, 0}, "", "branch to offset 21 -- this section only runs to 20\n"},
        {pushOneTwo + Bytes{0x49, 0x9d, 2, 0, 0, 0}, "", ""},
        {pushOneTwo + Bytes{0x87, 1, 0, 1, 0x17, 0x96, 2, 0, 4, 1}, "1 2", ""},
        {pushOneTwo + Bytes{0x87, 1, 0, 4, 0x17}, "1", "store_register[4] -- register out of bounds!"},
        {pushOneTwo + Bytes{0x99, 2, 0, 4, 0, 0x87, 1, 0, 3, 0x17, 0x96, 2, 0, 4, 3}, "1 undefined", ""},
        // A push whose last item is the right operand of the arithmetic after it.
        {pushOneTwo + Bytes{0x96, 5, 0, 7, 4, 0, 0, 0, 0x0d}, "1 0.5", ""},
        {pushOneTwo + Bytes{0x0b}, "-1", ""},
        {pushOneTwo + Bytes{0x96, 2, 0, 4, 3, 0x0c}, "1 NaN", ""},
        {{0x96, 5, 0, 7, 5, 0, 0, 0, 0x0b}, "NaN", ""},
        {{0x96, 7, 0, 7, 5, 0, 0, 0, 4, 4, 0x0b}, "NaN", "push register[4] -- register out of bounds!\n"},
        // And a second arithmetic right after, whose right operand is the first one's result.
        {pushOneTwo + Bytes{0x96, 5, 0, 7, 3, 0, 0, 0, 0x0c, 0x47}, "7", ""},
        {pushOneTwo + Bytes{0x96, 5, 0, 7, 4, 0, 0, 0, 0x0d, 0x0b}, "0.5", ""},
        {pushTrue + Bytes{0x96, 5, 0, 7, 2, 0, 0, 0} + Bytes{0x96, 5, 0, 7, 3, 0, 0, 0, 0x0c, 0x47}, "7", ""},
        {pushFive + Bytes{0x96, 5, 0, 7, 3, 0, 0, 0, 0x0c, 0x0b}, "NaN", ""},
        // A register's step stored to a register, and a push with the comparison and branch after it.
        {pushFive + Bytes{0x87, 1, 0, 1, 0x17, 0x96, 2, 0, 4, 1, 0x50, 0x87, 1, 0, 2, 0x17, 0x96, 4, 0, 4, 1, 4, 2},
         "5 6", ""},
        {pushFive + Bytes{0x87, 1, 0, 1, 0x17, 0x96, 2, 0, 4, 1, 0x51, 0x87, 1, 0, 1, 0x17, 0x96, 2, 0, 4, 1}, "4", ""},
        {pushTrue + Bytes{0x87, 1, 0, 1, 0x17, 0x96, 2, 0, 4, 1, 0x50, 0x87, 1, 0, 2, 0x17, 0x96, 2, 0, 4, 2}, "2", ""},
        {{0x96, 2, 0, 4, 1, 0x50, 0x87, 1, 0, 4, 0x17}, "", "store_register[4] -- register out of bounds!"},
        {pushFive + Bytes{0x87, 1, 0, 1, 0x17, 0x96, 2, 0, 4, 1, 0x50, 0x87, 1, 0, 2, 0x96, 2, 0, 4, 2}, "6 6", ""},
        {pushFive + Bytes{0x96, 5, 0, 7, 2, 0, 0, 0, 0x67, 0x9d, 2, 0, 8, 0} + pushNine + pushFive, "5", ""},
        {pushFive + Bytes{0x96, 5, 0, 7, 2, 0, 0, 0, 0x67, 0x12, 0x9d, 2, 0, 8, 0} + pushNine + pushFive, "9 5", ""},
        {pushTrue + Bytes{0x96, 5, 0, 7, 2, 0, 0, 0, 0x67, 0x9d, 2, 0, 8, 0} + pushNine + pushFive, "9 5", ""},
        {pushFive + Bytes{0x87, 1, 0, 1, 0x96, 7, 0, 7, 2, 0, 0, 0, 4, 1, 0x48, 0x9d, 2, 0, 8, 0} + pushNine + pushFive,
         "5 5", ""},
        {pushFive + Bytes{0x87, 1, 0, 1, 0x96, 7, 0, 7, 2, 0, 0, 0, 4, 1, 0x67, 0x9d, 2, 0, 8, 0} + pushNine + pushFive,
         "5 9 5", ""},
        {pushFive + Bytes{0x96, 5, 0, 7, 2, 0, 0, 0, 0x67, 0x9d, 2, 0, 9, 0} + pushNine, "",
         "branch to offset 31 -- this section only runs to 30\n"},
        // Unsound: missing operands, wild counts, and records and jumps that leave the buffer.
        {{0x17, 0x0b}, "NaN", ""},
        {pushTrue + Bytes{0x4d}, "true undefined", ""},
        {{0x96, 8, 0, 0, 'x', 0, 7, 0xFF, 0xFF, 0xFF, 0x7F, 0x42}, "x", ""},
        {{0x96, 5, 0, 7, 9, 0, 0, 0, 0x96, 1, 0, 3, 0x3d}, "undefined", ""},
        {Bytes{0x99, 2, 0, 0, 0x80} + pushTrue, "", ""},
        {{0x96, 9, 0, 5, 1}, "", ""},
        {{0x96, 4, 0, 5, 1, 7, 1}, "true", ""},
        {{0x96, 3, 0, 10, 0, 0}, "", ""},
    };
    for (const auto& [code, stack, error] : rows) {
        // The rows have no names, so a failure is identified by its bytes.
        SCOPED_TRACE(testing::PrintToString(code));
        EXPECT_EQ(stackAfter(code), stack);
        // Taking the messages also clears them, so that a row which expects none is not failed by
        // the row before it.
        EXPECT_EQ(takeErrors(), error);
    }
}

// The low byte comes first, as in the records: 300 becomes 44, 1. Bits above the sixteenth are
// dropped, so block sizes must stay below 65536.
Bytes u16(std::size_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

// The length counts the type byte and the closing zero besides the text. A one-letter text makes a
// record of six bytes, a size that the jump distance in the try tests depends on.
Bytes pushText(const std::string& text) {
    return Bytes{0x96} + u16(text.size() + 2) + Bytes{0} + Bytes(text.begin(), text.end()) + Bytes{0};
}

/// A try record and its three blocks, laid out from the published format: the flags (1 catch, 2 finally, 4 the
/// thrown value in a register), the sizes of the blocks, then the catch register or variable name.
Bytes tryStatement(uint8_t flags, const Bytes& tried, const Bytes& caught, const Bytes& finally,
                   const std::string& name = "e", uint8_t catchRegister = 1) {
    // The sizes are measured from the blocks, so the blocks can be of any content, including
    // another try statement. Changing their order here means changing it in the return below as
    // well.
    Bytes payload = Bytes{flags} + u16(tried.size()) + u16(caught.size()) + u16(finally.size());
    // With flag 4 the payload is 7 + 1 bytes, otherwise 7 plus the name and its zero. The name is
    // written even when there is no catch block, as for flags 2.
    payload = payload + ((flags & 4) != 0 ? Bytes{catchRegister} : Bytes(name.begin(), name.end()) + Bytes{0});
    // The record's own length covers the payload alone; the three blocks follow it as ordinary
    // code.
    return Bytes{0x8f} + u16(payload.size()) + payload + tried + caught + finally;
}

TEST_F(ByteCode, CatchesOnlyWhatIsThrownAndAlwaysRunsFinally) {
    // Seven bytes: the six of the push and the throw, which takes its value from the stack.
    const Bytes throwX = pushText("x") + Bytes{0x2a};
    // Register 1 is the default catch register of tryStatement(), so this reads the thrown value
    // when flag 4 is set.
    const Bytes pushRegister1 = {0x96, 2, 0, 4, 1};
    const Bytes getVariable = {0x1c};
    // A function f whose body throws x.
    const Bytes defineThrower = Bytes{0x9b} + u16(6) + Bytes{'f', 0, 0, 0} + u16(throwX.size()) + throwX;
    // The argument count 0 goes below the name, the order in which the call takes them from the
    // top.
    const Bytes callThrower = Bytes{0x96, 8, 0, 7, 0, 0, 0, 0, 0, 'f', 0, 0x3d};
    const Bytes leave = {0x99, 2, 0, 12, 0};  // jumps over the finally block and `push c`, six bytes each
    // A catch starts with the stack as it was when its try block was entered: the "a" pushed
    // before the throw is gone, and so is the "f" of an inner finally block that passed the throw
    // on. A jump that leaves the try block runs the finally block first and then goes on at its
    // target, hence "f z" without "c".
    const struct {
        const char* name;
        Bytes code;
        const char* stack;
    } rows[] = {
        {"nothing thrown", tryStatement(1, pushText("t"), pushText("c"), {}) + pushText("z"), "t z"},
        {"a throw", tryStatement(5, pushText("a") + throwX + pushText("no"), pushText("c") + pushRegister1, {}), "c x"},
        {"into a variable", tryStatement(1, throwX, pushText("e") + getVariable, {}), "x"},
        {"finally after the try block", tryStatement(2, pushText("t"), {}, pushText("f")), "t f"},
        {"finally after the catch block", tryStatement(3, throwX, pushText("c"), pushText("f")), "c f"},
        {"a throw that a finally block passes on",
         tryStatement(5, tryStatement(2, throwX, {}, pushText("f")), pushText("c") + pushRegister1, {}), "c x"},
        {"a throw from a called function", defineThrower + tryStatement(5, callThrower, pushRegister1, {}), "x"},
        {"a jump out of the try block", tryStatement(2, leave, {}, pushText("f")) + pushText("c") + pushText("z"),
         "f z"},
        {"a throw from the catch block", tryStatement(5, tryStatement(1, throwX, throwX, {}), pushRegister1, {}), "x"},
    };
    for (const auto& [name, code, stack] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(stackAfter(code), stack);
        EXPECT_EQ(takeErrors(), "");
    }

    // A handler that throws on every run is logged once, and the runs after it go on.
    const action_buffer uncaught(throwX + pushText("never"));
    // One buffer is executed three times, so the single message expected below covers repeated
    // runs of the same code.
    for (int run = 0; run < 3; ++run) uncaught.execute(&env());
    EXPECT_EQ(takeErrors(), "error: a script threw a value that nothing caught; the rest of its run is abandoned\n");
    // Neither an operand nor a pending throw may survive the abandoned runs; either would change
    // this result.
    EXPECT_EQ(stackAfter(pushText("next")), "next");
}

TEST_F(ByteCode, AGetterThatThrowsIsCaughtBeforeItsValueIsUsed) {
    const Bytes throwX = pushText("x") + Bytes{0x2a};
    // The length 6 covers the name with its zero, a parameter count of 0 and the size of the body.
    // The body itself follows the record.
    executeCode(Bytes{0x9b} + u16(6) + Bytes{'g', 0, 0, 0} + u16(throwX.size()) + throwX);
    execute("o = {}; o.addProperty('p', g, null);");
    const Bytes pushRegister1 = {0x96, 2, 0, 4, 1};
    // Reads the member and traces it at once, so a throw that is noticed one action too late would
    // leave a line in the output.
    const auto traceMember = [](const char* object) {
        return pushText(object) + Bytes{0x1c} + pushText("p") + Bytes{0x4e, 0x26};
    };
    // Read in a try block, and in a function called in one.
    const Bytes readInFunction = traceMember("o");
    // Here the throw has to pass through two calls, the getter and the function r, before it
    // reaches the try block.
    const Bytes callReader = Bytes{0x96, 8, 0, 7, 0, 0, 0, 0, 0, 'r', 0, 0x3d};
    const struct {
        const char* name;
        Bytes code;
    } rows[] = {
        {"own", tryStatement(5, traceMember("o"), pushRegister1, {})},
        {"in a function", Bytes{0x9b} + u16(6) + Bytes{'r', 0, 0, 0} + u16(readInFunction.size()) + readInFunction +
                              tryStatement(5, callReader, pushRegister1, {})},
    };
    for (const auto& [name, code] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(stackAfter(code), "x");
        // An empty output shows that the trace behind the read did not run.
        EXPECT_EQ(takeOutput(), "");
        EXPECT_EQ(takeErrors(), "");
    }

    // A write of what the getter gives does not happen: a variable and a member keep what they held.
    execute("v = 7; w = {q: 7};");
    const Bytes readP = pushText("o") + Bytes{0x1c} + pushText("p") + Bytes{0x4e};
    // The target of each write is already on the stack when the getter throws. The expected "x"
    // alone shows that these operands are dropped too, not just that the write is skipped.
    const Bytes writes[] = {pushText("v") + readP + Bytes{0x1d},
                            pushText("w") + Bytes{0x1c} + pushText("q") + readP + Bytes{0x4f}};
    for (const Bytes& write : writes) EXPECT_EQ(stackAfter(tryStatement(5, write, pushRegister1, {})), "x");
    EXPECT_EQ(evaluate("v + ' ' + w.q"), "7 7");
    EXPECT_EQ(takeOutput(), "");
}

// A failed call must still consume its arguments and leave one undefined result, or the trace
// around it would print something else.
TEST_F(ByteCode, ReportsCallsOfWhatIsMissing) {
    expectErrors({
        {"n = 1; trace(n(2));", "error in call_function: 'n' is not a function\n"},
        {"trace({}.m(2));", "error: can't find method m\n"},
        {"trace(new Unknown(2));", "can't create object with unknown class 'Unknown'\n"},
        {"trace(ASSetPropFlags(2));", "error: assetpropflags for NULL object\n"},
    });
    // The output of the four scripts adds up, one undefined for each trace.
    EXPECT_EQ(takeOutput(), "undefined undefined undefined undefined");
    // The argument 2 of each failed call must not be left behind.
    EXPECT_EQ(env().stack.size(), 0);
}

TEST_F(ByteCode, LooksForABoundedNumberOfPlugInLibraries) {
    std::string source;
    std::string expected;
    // With a limit of M, the first M names fill the table, the next M go beyond it, and the last M
    // repeat the first ones. Each attempt is reported, whether or not its library was looked for.
    for (int i = 0; i < 3 * action_buffer::MAX_PLUGIN_LIBRARIES; ++i) {
        const std::string name = "Unknown" + std::to_string(i % (2 * action_buffer::MAX_PLUGIN_LIBRARIES));
        source += "new " + name + "();";
        expected += "can't create object with unknown class '" + name + "'\n";
    }
    expectErrors({{source.c_str(), expected.c_str()}});
    EXPECT_EQ(context.shared_libs.size(), action_buffer::MAX_PLUGIN_LIBRARIES);
    EXPECT_TRUE(context.shared_libs.contains(qb_string("Unknown0")));
    // This needs a limit of at most 64. With a higher one Unknown64 would be among the names that
    // are kept.
    EXPECT_FALSE(context.shared_libs.contains(qb_string("Unknown64")));
}

/// A function without registers: name, one named parameter, body.
Bytes defineFunction(const char* name, const char* parameter, const Assembler& body) {
    // The body is assembled first, since the header has to state its size in bytes.
    const Bytes code = body.finish().value();
    Bytes header;
    actionscript::appendText(header, name);
    actionscript::appendU16(header, 1);
    actionscript::appendText(header, parameter);
    actionscript::appendU16(header, code.size());
    // The record ends with the header; the body is appended behind it, where the function's code
    // is expected.
    return Assembler().record(Action::define_function, header).append(code).finish().value();
}

// The variable is looked up by name when the function runs, so the result depends on the scopes in
// force at that moment.
Assembler returning(const char* variable) {
    return Assembler().pushString(variable).action(Action::get_variable).action(Action::return_value);
}

// The block lasts for as many bytes as the record states, so the length must be that of the
// finished body. Since bodies are plain bytes, the result can be wrapped again to nest blocks.
Bytes withBlock(const char* variable, const Bytes& body) {
    Bytes length;
    actionscript::appendU16(length, body.size());
    return Assembler()
        .pushString(variable)
        .action(Action::get_variable)
        .record(Action::with, length)
        .append(body)
        .finish()
        .value();
}

TEST_F(ByteCode, OldFunctionsSeeTheirCallersVariablesAndAreDefinedOnce) {
    // The call passes no arguments, which leaves the parameter x of inner unset. Its lookup then
    // goes on to the caller, so outer(5) gives 5, while inner() called from the top finds nothing.
    const Assembler callInner =
        Assembler().pushNumber(0).pushString("inner").action(Action::call_function).action(Action::return_value);
    // The definitions are run twice from a single buffer, as the check for the same function
    // object is about one definition executed again.
    const action_buffer script(defineFunction("inner", "x", returning("x")) + defineFunction("outer", "x", callInner) +
                               defineFunction("self", "x", returning("this")));
    script.execute(&env());
    const as_value first = variable("inner");
    script.execute(&env());
    EXPECT_EQ(variable("inner").to_object(), first.to_object());
    expectValues({{"inner(1, 2)", "1"}, {"outer(5)", "5"}, {"inner()", "undefined"}, {"{n: 3, f: self}.f().n", "3"}});
}

// Each call of the outer function runs one call site of the inner name, which must follow every change to what the
// name finds.
TEST_F(ByteCode, ACallByNameFindsWhatItsNameNamesNow) {
    // Zero arguments, then the name. The function built from this holds the one call site that the
    // cases below run before and after a change.
    const auto returnCallOf = [](const char* name) {
        return Assembler().pushNumber(0).pushString(name).action(Action::call_function).action(Action::return_value);
    };
    expectScripts({
        {"function f() { return 1; } function g() { return f(); } a = g(); f = function() { return 2; };"
         "trace(a + ',' + g());",
         "1,2"},
        {"_global.h = function() { return 'global'; }; function k() { return h(); } a = k();"
         "_global.h = function() { return 'again'; }; b = k(); h = function() { return 'clip'; };"
         "trace(a + b + k());",
         "globalagainclip"},
    });

    // A function defined in a `with` block looks in its object first.
    run("function w() { return 'plain'; } o = {};");
    // The first call of v() finds the plain function and the second must find the new member of o,
    // although nothing in the code of v has changed.
    executeCode(withBlock("o", defineFunction("v", "unused", returnCallOf("w"))));
    expectValues({{"v()", "plain"}});
    run("o.w = function() { return 'with'; };");
    // A direct w() still gives "plain", because o is searched for v alone.
    expectValues({{"v() + w()", "withplain"}});

    // A child clip of that name comes before the clip's members, and calling it calls its constructor; once it has
    // gone, the members are found again.
    EXPECT_EQ(run("function m() { return 'function'; } function n() { return m(); } trace(n());"
                  "createEmptyMovieClip('m', 1); trace(n());"),
              "function [object Object]");
    EXPECT_EQ(run("m.removeMovieClip(); trace(n());"), "function");

    // A prototype given to the clip.
    run("_global.p = function() { return 'global'; }; function r() { return p(); } a = r();"
        "proto = {p: function() { return 'proto'; }};");
    // Here the name becomes visible through the prototype chain, without a member being added to
    // the clip itself. The value in a was taken before this, so it still says "global".
    clip()->set_proto(variable("proto").to_object());
    expectValues({{"a + r()", "globalproto"}});
    clip()->set_proto(nullptr);
    expectValues({{"r()", "global"}});

    // A caller's variable of that name, seen through the dynamic scope.
    run("function s() { return 'member'; } function t() { return s(); }");
    // The parameter s of shadow hides the clip's member while t runs inside it. The third call
    // shows that the local function is forgotten once shadow has returned.
    executeCode(defineFunction("shadow", "s", returnCallOf("t")));
    expectValues({{"t() + shadow(function() { return 'local'; }) + t()", "memberlocalmember"}});

    // A getter, which may give another function each time: here a variable of its caller's caller.
    run("one = function() { return 'one'; }; two = function() { return 'two'; };"
        "this.addProperty('pick', function() { return chosen; }, null); function q() { return pick(); }");
    // The getter reads chosen, which is the parameter of pickWith two calls further out. What a
    // call site found through a getter can therefore not be used for the next call.
    executeCode(defineFunction("pickWith", "chosen", returnCallOf("q")));
    expectValues({{"pickWith(one) + pickWith(two)", "onetwo"}});

    // Another target: the function runs in the environment that defined it, whose target the caller moved.
    run("_global.u = function() { return x(); }; x = function() { return 'root'; };"
        "createEmptyMovieClip('kid', 2); kid.x = function() { return 'kid'; };");
    const Bytes kid{'k', 'i', 'd', 0};
    const Bytes none{0};
    // Each call leaves its result on the stack, so the final text lists the results in call order.
    const auto callU = [](Assembler& code) -> Assembler& {
        return code.pushNumber(0).pushString("u").action(Action::call_function);
    };
    Assembler code;
    // The single call of x inside u runs three times while the target goes from the clip to kid
    // and back, so what it finds must change with the target.
    callU(code).record(Action::set_target, kid);
    callU(code).record(Action::set_target, none);
    callU(code);
    EXPECT_EQ(stackAfter(code), "root kid root");
}

TEST_F(ByteCode, AFunctionCannotReachItsCallersOperands) {
    // The function pops twice from an operand stack of its own that is empty and then returns
    // undefined. The text 'kept ' is waiting on the caller's stack during the call and must still
    // be there afterwards.
    executeCode(defineFunction("greedy", "x",
                               Assembler().action(Action::pop).action(Action::pop).action(Action::return_value)));
    expectValues({{"'kept ' + greedy(1)", "kept undefined"}});
}

TEST_F(ByteCode, PreloadsRegistersInOrderAndOnlyThoseThatExist) {
    Assembler body;
    // The registers are pushed from 7 down to 1 because the array takes its first element from the
    // top: r[0] is register 1 and r[6] is register 7.
    for (uint8_t number = 7; number >= 1; --number) body.pushRegister(number);
    const Bytes code = body.pushNumber(7).action(Action::array_literal).action(Action::return_value).finish().value();
    // The size of the body is written as one byte and a zero, so the body must stay below 256
    // bytes. The parameter p is assigned to register 7, behind the six preloaded values.
    const auto define = [&](uint8_t registers) {
        executeCode(
            Bytes{0x8e, 12, 0, 'f', 0, 1, 0, registers, 0xD5, 0x01, 7, 'p', 0, static_cast<uint8_t>(code.size()), 0} +
            code);
        // Calling f as a method of an object made by a constructor gives it a distinct this, which
        // r[0] is compared with, and a super for r[2].
        run("function C() {} o = new C(); o.f = f; r = o.f('a', 'b');");
    };
    define(7);
    expectValues({{"r[0] == o", "true"},
                  {"r[1]", "a,b"},
                  {"typeof r[2]", "object"},
                  {"r[3] == _root", "true"},
                  {"r[4]", "null"},
                  {"r[5] == _global", "true"},
                  {"r[6]", "a"}});
    // With a count of 1 just the first preload has a place. Registers 2 to 7 are then out of
    // bounds for the preloads and the parameter as well as for the pushes.
    define(1);
    EXPECT_THAT(takeErrors(), testing::HasSubstr("push register[2] -- register out of bounds!\n"));
    expectValues({{"r[0] == o", "true"}, {"r[1]", "undefined"}});
}

TEST_F(ByteCode, WithBlocksNestEightDeepAndAreCapturedByFunctions) {
    run("x = 'clip'; outer = {x: 'outer'}; inner = {x: 'inner'};");
    const Bytes getX = Assembler().pushString("x").action(Action::get_variable).finish().value();
    // After each block ends, the next lookup must see the scope around it again: inner, then
    // outer, then the clip.
    EXPECT_EQ(stackAfter(withBlock("outer", withBlock("inner", getX) + getX) + getX), "inner outer clip");

    // One block for inner inside eight for outer makes nine levels. The ninth is not entered as a
    // scope, but its body still runs, so x comes from outer.
    Bytes nested = withBlock("inner", getX);
    for (int depth = 0; depth < 8; ++depth) nested = withBlock("outer", nested);
    EXPECT_EQ(stackAfter(nested), "outer");

    const Bytes setX = Assembler().pushString("x").pushString("set").action(Action::set_variable).finish().value();
    // The assignment goes to the object of the block, which leaves the clip's own x at 'clip'.
    executeCode(withBlock("inner", setX + defineFunction("f", "unused", returning("x"))));
    run("delete inner;");
    // After the delete, the scope captured by f is what keeps the object alive, and the collection
    // must not free it.
    collect();
    expectValues({{"f() + x", "setclip"}});
}

TEST_F(ByteCode, ExtendsCastsAndCallsSuperWithoutAName) {
    run("function Base(n) { this.n = n; } Base.prototype.who = function() { return 'base' + this.n; };");
    const auto get = [](Assembler& out, const char* name) -> Assembler& {
        return out.pushString(name).action(Action::get_variable);
    };
    // The operands of the method call are the argument n, the count 1, super and an undefined
    // name. Without a name the object itself is called, which here runs Base on the new object.
    Assembler constructor;
    get(constructor, "n").pushNumber(1);
    get(constructor, "super").pushUndefined().action(Action::call_method);
    Assembler script;
    // The subclass is pushed before its base, the order that extends expects. It has to run before
    // an object is made with new.
    script.append(defineFunction("Derived", "n", constructor));
    get(get(script, "Derived"), "Base").action(Action::extends);
    executeCode(script.finish().value());
    run("d = new Derived(4); plain = {};");
    expectValues({{"d.who()", "base4"}, {"d instanceof Base", "true"}});

    // The constructor lies below the object. A cast that fits gives the object back, and one that
    // does not gives null.
    Assembler casts;
    get(get(casts, "Base"), "d").action(Action::cast_object);
    get(get(casts, "Derived"), "plain").action(Action::cast_object);
    EXPECT_EQ(stackAfter(casts), "[object Object] null");
}

TEST_F(ByteCode, EnumeratesAndDeletesVariablesByName) {
    run("o = {a: 1}; var local = 1;");
    // The null goes onto the stack first, below the names, and marks their end for a loop that
    // pops them one at a time.
    EXPECT_EQ(stackAfter(Assembler().pushString("o").action(Action::enumerate_variable)), "null a");
    EXPECT_EQ(run("trace(delete local); trace(local); trace(delete o); trace(delete o);"), "true undefined true false");
}

TEST_F(ByteCode, GetUrlSendsCommands) {
    // The request holds two strings, the address and the target. The prefix turns the rest of the
    // address into a command name and the target into its argument.
    Bytes request;
    actionscript::appendText(request, "FSCommand:quit");
    actionscript::appendText(request, "1");
    executeCode(Assembler().record(Action::get_url, request).finish().value());
    EXPECT_THAT(takeCommands(), testing::ElementsAre("quit 1"));
}

/// Makes every possible jump go forwards, so that the code ends.
void straightenJumps(Bytes& code) {
    // Mutations can make any byte the start of a record, so each position is tested. Byte at + 4
    // is the high byte of the signed offset, and clearing it limits the jump to 0 to 255 bytes
    // forwards. A written zero is no jump opcode itself, so one pass is enough. Writing the bound
    // as at + 4 avoids an unsigned wrap for very short code.
    for (size_t at = 0; at + 4 < code.size(); ++at) {
        if (Action{code[at]} == Action::jump || Action{code[at]} == Action::branch_if_true) code[at + 4] = 0;
    }
}

TEST_F(ByteCode, StaysMemorySafeWhenMutated) {
    // The seed mixes assembled records for functions and a with block with compiled code that uses
    // watches, getters, sorting and clips that come and go, so that a changed byte can land in
    // many kinds of action.
    const Bytes seed =
        defineFunction("old", "x", returning("x")) + withBlock("this", {0x96, 4, 0, 0, '_', 'x', 0, 0x1c}) + compile(R"(
        function C(n) { this.n = n; this.list = [n, 'b', {c: arguments}]; }
        C.prototype.addProperty('p', function() { return this.list.length; }, function(v) { this.list.push(v); });
        function f(a, b) { var c = a * 2 - b / 4; if (!(c < 3) && c != 9) c++; else c--; return c + 1; }
        var o = new C(old(f(1, 2) + f(5, 0)));
        o.watch('n', function(name, a, b) { return a + b; });
        o.n += o.p; o.p = o; o.list.sort(function(a, b) { return a > b ? 1 : 0; }).splice(1, 1, o.list);
        var clip = createEmptyMovieClip('c', 1).duplicateMovieClip('d', 2, o);
        clip.swapDepths(c); clip.onUnload = function() { this.removeMovieClip(); }; clip.removeMovieClip();
        fscommand('x', 'a,b'.split(',').concat(o.list).join().substr(1, 2) + typeof C.call(o, delete o.n));
    )");
    // The fixed seed makes each run try the same mutants, so a failure can be repeated.
    std::mt19937 random(1);
    testing::internal::CaptureStdout();  // Every mangled class name is reported as a missing plug-in.
    for (int round = 0; round < 3000; ++round) {
        Bytes code = seed;
        for (auto changes = 1 + random() % 4; changes > 0; --changes) {
            // Values stay below 0xA0, the range that the opcodes used here lie in, so many changes
            // produce another action and not just broken data.
            code[random() % code.size()] = static_cast<uint8_t>(random() % 0xA0);
        }
        // This has to follow the changes, since they can create new jumps or turn existing ones
        // backwards.
        straightenJumps(code);
        executeCode(code);
        // A mutant may end with operands left over or with its target moved to another clip. Both
        // are put back, while variables and clips carry over into later rounds on purpose of a
        // wider range of states.
        env().stack.resize(0);
        env().set_target(clip());
        // Collecting now and then makes objects that a mutant wrongly gave up show themselves in
        // the rounds that follow.
        if (round % 20 == 0) collect();
    }
    testing::internal::GetCapturedStdout();
    // The seed sends its command in the last statement, so the number of commands tells how many
    // mutants got that far. Without this check the test would pass even if each run stopped at its
    // first record.
    EXPECT_GT(takeCommands().size(), 300u) << "too few mutants ran to their end";
    // Which errors the mutants cause does not matter, so they are taken and dropped.
    takeErrors();
}

}  // namespace
}  // namespace qbswf
