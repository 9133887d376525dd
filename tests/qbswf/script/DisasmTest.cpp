// The byte-code printers, against byte code assembled here from the format.

#include "qbswf/base/log.h"
#include "qbswf/script/disasm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qbswf {
namespace {

std::string s_log;

/// What `log_disasm` prints for one action.
std::string disassembled(const std::vector<uint8_t>& action) {
    s_log.clear();
    register_log_callback([](bool, const char* message) { s_log += message; });
    log_disasm(action.data());
    register_log_callback(standard_logger);
    return s_log;
}

/// A long action: its code, its 16-bit length, then its operands.
std::vector<uint8_t> long_action(uint8_t code, const std::vector<uint8_t>& operands) {
    std::vector<uint8_t> bytes{code, uint8_t(operands.size()), uint8_t(operands.size() >> 8)};
    bytes.insert(bytes.end(), operands.begin(), operands.end());
    return bytes;
}

TEST(Disasm, PrintsActionsAndTheirPlainOperands) {
    struct Row {
        std::vector<uint8_t> action;
        const char* expected;
    } rows[] = {
        {{0x81, 0x02, 0x00, 0x05, 0x00}, "goto_frame      5\n"},
        {{0x06}, "play           \n"},
        {{0x69}, "extends        \n"},
        {{0x0A}, "add            \n"},
        {{0x01}, "<unknown>[0x01]\n"},
        {{0x16}, "<unknown>[0x16]\n"},
        {long_action(0xA5, {0x01, 0x02, 0xFF}), "<unknown>[0xA5] 0x01 0x02 0xFF\n"},
        {long_action(0x8A, {0x07, 0x00, 0x02}), "wait_for_frame  0x07 0x00 0x02\n"},
        {long_action(0x99, {0xFC, 0xFF}), "goto            -4\n"},
        {long_action(0x9D, {0x10, 0x00}), "branch_if_true  16\n"},
        {long_action(0x94, {0xFC, 0xFF}), "with            65532\n"},
        {long_action(0x87, {0x03}), "store_register  3\n"},
        {long_action(0x83, {'u', 'r', 'l', 0, 't', 0}), "get_url         \"urlt\"\n"},
        {long_action(0x8C, {'m', 'e', 'n', 'u', 0}), "goto_frame_lbl  \"menu\"\n"},
        {long_action(0x87, {}), "store_register \n"},
    };
    for (const Row& row : rows) EXPECT_EQ(disassembled(row.action), row.expected) << row.expected;
}

TEST(Disasm, PrintsEachPushedItem) {
    const std::vector<uint8_t> items = {
        0,  'h',  'i',  0,                                   // text
        1,  0x00, 0x00, 0xC0, 0x3F,                          // float 1.5
        2,  3,                                               // null, undefined
        4,  7,                                               // register 7
        5,  1,                                               // true
        6,  0x00, 0x00, 0x04, 0x40, 0x00, 0x00, 0x00, 0x00,  // double 2.5, high word first
        7,  0xF9, 0xFF, 0xFF, 0xFF,                          // int -7
        8,  4,                                               // constant 4
        12,                                                  // no such type: skipped
        9,  0x2C, 0x01,                                      // constant 300
    };
    EXPECT_EQ(disassembled(long_action(0x96, items)),
              "push_data      \n\t\t\"hi\"\n\t\t(float) 1.500000\n\t\tNULL\n\t\tundef\n\t\treg[7]\n\t\tbool(1)\n"
              "\t\t(double) 2.500000\n\t\t(int) -7\n\t\tdict_lookup[4]\n\t\tdict_lookup_lg[300]\n");
    // An item whose data would pass the action's length is not read.
    EXPECT_EQ(disassembled(long_action(0x96, {7, 1, 2})), "push_data      \n\t\t<disasm error -- length exceeded>\n");
    EXPECT_EQ(disassembled(long_action(0x96, {0, 'a', 'b'})),
              "push_data      \n\t\t<disasm error -- length exceeded>\n");
}

TEST(Disasm, PrintsConstantPoolsAndStopsAtTheirLength) {
    EXPECT_EQ(disassembled(long_action(0x88, {2, 0, 'x', 0, 'y', 'z', 0})),
              "decl_dict       [2]\n\t\t\"x\"\n\t\t\"yz\"\n");
    EXPECT_EQ(disassembled(long_action(0x88, {3, 0, 'x', 0, 'y', 'z'})),
              "decl_dict       [3]\n\t\t\"x\"\n\t\t<disasm error -- length exceeded>\n");
}

TEST(Disasm, PrintsTheHeadOfAFunction2) {
    const std::vector<uint8_t> head = {
        'f',  0,        // name
        2,    0,        // two parameters
        5,              // five registers
        0x2A, 0x01,     // flags 0x12A: pg, ss, sa, st
        1,    'a',  0,  // a in register 1
        0,    'b',  0,  // b in no register
        0x20, 0x00,     // body of 32 bytes
    };
    EXPECT_EQ(disassembled(long_action(0x8E, head)),
              "function2      \n\t\tname = 'f', arg_count = 2, reg_count = 5\n"
              "\t\t        pg = 1\n\t\t        pp = 0\n\t\t        pr = 0\n\t\tss = 1, ps = 0\n\t\tsa = 1, pa = 0\n"
              "\t\tst = 1, pt = 0\n\t\targ[0] - reg[1] - 'a'\n\t\targ[1] - reg[0] - 'b'\n\t\tfunction length = 32\n");
    // A parameter count that the action cannot hold ends the listing there.
    const std::vector<uint8_t> cut = {'f', 0, 9, 0, 1, 0, 0, 1, 'a', 0};
    EXPECT_EQ(disassembled(long_action(0x8E, cut)),
              "function2      \n\t\tname = 'f', arg_count = 9, reg_count = 1\n"
              "\t\t        pg = 0\n\t\t        pp = 0\n\t\t        pr = 0\n\t\tss = 0, ps = 0\n\t\tsa = 0, pa = 0\n"
              "\t\tst = 0, pt = 0\n\t\targ[0] - reg[1] - 'a'\n\t\t<disasm error -- length exceeded>\n");
}

}  // namespace
}  // namespace qbswf
