// The ActionScript 2 printer: one action, with its operands, per call.

#include "qbswf/script/disasm.h"

#include "qbswf/base/hash.h"
#include "qbswf/base/log.h"
#include "qbswf/base/membuf.h"
#include "qbswf/script/abc_def.h"
#include "qbswf/script/as_3_function.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace qbswf {

namespace {

enum arg_format {
    ARG_NONE = 0,
    ARG_STR,
    ARG_HEX,
    ARG_U8,
    ARG_U16,
    ARG_S16,
    ARG_PUSH_DATA,
    ARG_DECL_DICT,
    ARG_FUNCTION2
};

struct inst_info {
    int32_t action_id;
    const char* instruction;
    int32_t arg_format;
};

/// Reads inside the operand bytes of one action; a read past them fails and leaves the cursor where it was.
class operand_reader {
public:
    operand_reader(const uint8_t* data, int length) : m_data(data), m_length(length) {}

    bool has_more() const { return m_pos < m_length; }
    int position() const { return m_pos; }
    bool fits(int count) const { return count >= 0 && m_pos + count <= m_length; }
    uint8_t u8() { return m_data[m_pos++]; }
    uint16_t u16() {
        const uint16_t value = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return value;
    }
    uint32_t u32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; i++) value |= uint32_t(m_data[m_pos + i]) << (8 * i);
        m_pos += 4;
        return value;
    }
    /// The length of the zero-ended text at the cursor, or -1 when its end lies past the operands.
    int text_length() const {
        for (int i = m_pos; i < m_length; i++) {
            if (m_data[i] == 0) return i - m_pos;
        }
        return -1;
    }
    const uint8_t* here() const { return m_data + m_pos; }
    void skip(int count) { m_pos += count; }

private:
    const uint8_t* m_data;
    int m_length;
    int m_pos = 0;
};

void log_chars(const uint8_t* text, int length) {
    for (int i = 0; i < length; i++) log_msg("%c", text[i]);
}

/// Logs the zero-ended text at the cursor between double quotes and steps past it; false when it has no end.
bool log_quoted(operand_reader& in) {
    const int length = in.text_length();
    if (length < 0) return false;
    log_msg("\"");
    log_chars(in.here(), length);
    log_msg("\"\n");
    in.skip(length + 1);
    return true;
}

void log_push_data(operand_reader& in) {
    log_msg("\n");
    while (in.has_more()) {
        const uint8_t type = in.u8();
        if (type > 9) continue;  // an unknown type: its byte is skipped and nothing printed
        static const int sizes[] = {0, 4, 0, 0, 1, 1, 8, 4, 1, 2};
        if (type != 0 && !in.fits(sizes[type])) {
            log_msg("\t\t<disasm error -- length exceeded>\n");
            return;
        }
        log_msg("\t\t");
        switch (type) {
        case 0:
            if (!log_quoted(in)) {
                log_msg("<disasm error -- length exceeded>\n");
                return;
            }
            break;
        case 1: {
            const uint32_t bits = in.u32();
            float value;
            std::memcpy(&value, &bits, sizeof value);
            log_msg("(float) %f\n", double(value));
            break;
        }
        case 2: log_msg("NULL\n"); break;
        case 3: log_msg("undef\n"); break;
        case 4: log_msg("reg[%d]\n", in.u8()); break;
        case 5: log_msg("bool(%d)\n", in.u8()); break;
        case 6: {
            const uint64_t high = in.u32();
            const uint64_t bits = (high << 32) | in.u32();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            log_msg("(double) %f\n", value);
            break;
        }
        case 7: log_msg("(int) %d\n", int32_t(in.u32())); break;
        case 8: log_msg("dict_lookup[%d]\n", in.u8()); break;
        case 9: log_msg("dict_lookup_lg[%d]\n", in.u16()); break;
        }
    }
}

void log_decl_dict(operand_reader& in) {
    if (!in.fits(2)) {
        log_msg("\n<disasm error -- length exceeded>\n");
        return;
    }
    const int count = in.u16();
    log_msg(" [%d]\n", count);
    for (int i = 0; i < count; i++) {
        log_msg("\t\t");
        if (!log_quoted(in)) {
            log_msg("<disasm error -- length exceeded>\n");
            return;
        }
    }
}

void log_function2(operand_reader& in) {
    const int name_length = in.text_length();
    if (name_length < 0 || !in.fits(name_length + 1 + 5)) {
        log_msg("\n<disasm error -- length exceeded>\n");
        return;
    }
    const char* name = reinterpret_cast<const char*>(in.here());
    in.skip(name_length + 1);
    const int arg_count = in.u16();
    const int reg_count = in.u8();
    const int flags = in.u16();
    log_msg("\n\t\tname = '%s', arg_count = %d, reg_count = %d\n", name, arg_count, reg_count);
    auto bit = [flags](int mask) { return (flags & mask) ? 1 : 0; };
    log_msg(
        "\t\t        pg = %d\n\t\t        pp = %d\n\t\t        pr = %d\n\t\tss = %d, ps = %d\n\t\tsa = %d, pa = "
        "%d\n\t\tst = %d, pt = %d\n",
        bit(0x100), bit(0x80), bit(0x40), bit(0x20), bit(0x10), bit(0x08), bit(0x04), bit(0x02), bit(0x01));
    for (int i = 0; i < arg_count; i++) {
        operand_reader probe = in;
        int arg_length = -1;
        if (probe.fits(1)) {
            probe.skip(1);
            arg_length = probe.text_length();
        }
        if (arg_length < 0) {
            log_msg("\t\t<disasm error -- length exceeded>\n");
            return;
        }
        const int reg = in.u8();
        log_msg("\t\targ[%d] - reg[%d] - '%s'\n", i, reg, reinterpret_cast<const char*>(in.here()));
        in.skip(arg_length + 1);
    }
    if (!in.fits(2)) {
        log_msg("\t\t<disasm error -- length exceeded>\n");
        return;
    }
    log_msg("\t\tfunction length = %d\n", in.u16());
}

}  // namespace

void log_disasm(const uint8_t* instruction_data) {
    static const inst_info s_instruction_table[] = {
        {0x04, "next_frame", ARG_NONE},
        {0x05, "prev_frame", ARG_NONE},
        {0x06, "play", ARG_NONE},
        {0x07, "stop", ARG_NONE},
        {0x08, "toggle_qlty", ARG_NONE},
        {0x09, "stop_sounds", ARG_NONE},
        {0x0A, "add", ARG_NONE},
        {0x0B, "sub", ARG_NONE},
        {0x0C, "mul", ARG_NONE},
        {0x0D, "div", ARG_NONE},
        {0x0E, "equ", ARG_NONE},
        {0x0F, "lt", ARG_NONE},
        {0x10, "and", ARG_NONE},
        {0x11, "or", ARG_NONE},
        {0x12, "not", ARG_NONE},
        {0x13, "str_eq", ARG_NONE},
        {0x14, "str_len", ARG_NONE},
        {0x15, "substr", ARG_NONE},
        {0x17, "pop", ARG_NONE},
        {0x18, "floor", ARG_NONE},
        {0x1C, "get_var", ARG_NONE},
        {0x1D, "set_var", ARG_NONE},
        {0x20, "set_target_exp", ARG_NONE},
        {0x21, "str_cat", ARG_NONE},
        {0x22, "get_prop", ARG_NONE},
        {0x23, "set_prop", ARG_NONE},
        {0x24, "dup_sprite", ARG_NONE},
        {0x25, "rem_sprite", ARG_NONE},
        {0x26, "trace", ARG_NONE},
        {0x27, "start_drag", ARG_NONE},
        {0x28, "stop_drag", ARG_NONE},
        {0x29, "str_lt", ARG_NONE},
        {0x2B, "cast_object", ARG_NONE},
        {0x30, "random", ARG_NONE},
        {0x31, "mb_length", ARG_NONE},
        {0x32, "ord", ARG_NONE},
        {0x33, "chr", ARG_NONE},
        {0x34, "get_timer", ARG_NONE},
        {0x35, "substr_mb", ARG_NONE},
        {0x36, "ord_mb", ARG_NONE},
        {0x37, "chr_mb", ARG_NONE},
        {0x3A, "delete", ARG_NONE},
        {0x3B, "delete_all", ARG_NONE},
        {0x3C, "set_local", ARG_NONE},
        {0x3D, "call_func", ARG_NONE},
        {0x3E, "return", ARG_NONE},
        {0x3F, "mod", ARG_NONE},
        {0x40, "swfnew", ARG_NONE},
        {0x41, "decl_local", ARG_NONE},
        {0x42, "decl_array", ARG_NONE},
        {0x43, "decl_obj", ARG_NONE},
        {0x44, "type_of", ARG_NONE},
        {0x45, "get_target", ARG_NONE},
        {0x46, "enumerate", ARG_NONE},
        {0x47, "add_t", ARG_NONE},
        {0x48, "lt_t", ARG_NONE},
        {0x49, "eq_t", ARG_NONE},
        {0x4A, "number", ARG_NONE},
        {0x4B, "string", ARG_NONE},
        {0x4C, "dup", ARG_NONE},
        {0x4D, "swap", ARG_NONE},
        {0x4E, "get_member", ARG_NONE},
        {0x4F, "set_member", ARG_NONE},
        {0x50, "inc", ARG_NONE},
        {0x51, "dec", ARG_NONE},
        {0x52, "call_method", ARG_NONE},
        {0x53, "new_method", ARG_NONE},
        {0x54, "is_inst_of", ARG_NONE},
        {0x55, "enum_object", ARG_NONE},
        {0x60, "bit_and", ARG_NONE},
        {0x61, "bit_or", ARG_NONE},
        {0x62, "bit_xor", ARG_NONE},
        {0x63, "shl", ARG_NONE},
        {0x64, "asr", ARG_NONE},
        {0x65, "lsr", ARG_NONE},
        {0x66, "eq_strict", ARG_NONE},
        {0x67, "gt_t", ARG_NONE},
        {0x68, "gt_str", ARG_NONE},
        {0x69, "extends", ARG_NONE},
        {0x81, "goto_frame", ARG_U16},
        {0x83, "get_url", ARG_STR},
        {0x87, "store_register", ARG_U8},
        {0x88, "decl_dict", ARG_DECL_DICT},
        {0x8A, "wait_for_frame", ARG_HEX},
        {0x8B, "set_target", ARG_STR},
        {0x8C, "goto_frame_lbl", ARG_STR},
        {0x8D, "wait_for_fr_exp", ARG_HEX},
        {0x8E, "function2", ARG_FUNCTION2},
        {0x94, "with", ARG_U16},
        {0x96, "push_data", ARG_PUSH_DATA},
        {0x99, "goto", ARG_S16},
        {0x9A, "get_url2", ARG_HEX},
        {0x9B, "func", ARG_HEX},
        {0x9D, "branch_if_true", ARG_S16},
        {0x9E, "call_frame", ARG_HEX},
        {0x9F, "goto_frame_exp", ARG_HEX},
        {0, "<end>", 0},
    };

    const int action_id = instruction_data[0];
    int fmt = ARG_HEX;
    const inst_info* info = s_instruction_table;
    for (; info->action_id != 0; info++) {
        if (info->action_id == action_id) break;
    }
    if (info->action_id == action_id && action_id != 0) {
        log_msg("%-15s", info->instruction);
        fmt = info->arg_format;
    } else {
        log_msg("<unknown>[0x%02X]", action_id);
    }

    if (action_id < 0x80) {
        log_msg("\n");
        return;
    }

    const int length = instruction_data[1] | (instruction_data[2] << 8);
    operand_reader in(instruction_data + 3, length);
    switch (fmt) {
    case ARG_STR:
        log_msg(" \"");
        log_chars(instruction_data + 3, length);
        log_msg("\"\n");
        break;
    case ARG_HEX:
        for (int i = 0; i < length; i++) log_msg(" 0x%02X", instruction_data[3 + i]);
        log_msg("\n");
        break;
    case ARG_U8:
        if (in.fits(1))
            log_msg(" %d\n", in.u8());
        else
            log_msg("\n");
        break;
    case ARG_U16:
        if (in.fits(2))
            log_msg(" %d\n", in.u16());
        else
            log_msg("\n");
        break;
    case ARG_S16:
        if (in.fits(2))
            log_msg(" %d\n", int(int16_t(in.u16())));
        else
            log_msg("\n");
        break;
    case ARG_PUSH_DATA: log_push_data(in); break;
    case ARG_DECL_DICT: log_decl_dict(in); break;
    case ARG_FUNCTION2: log_function2(in); break;
    default: break;
    }
}

}  // namespace qbswf

// The ActionScript 3 printer: a method body, one instruction and its operands at a time.

namespace qbswf {
namespace {

hash<int, inst_info_avm2*> s_instr;

void add_instructions(const std::initializer_list<std::pair<int, const char*>>& rows, auto make) {
    for (const auto& [op, name] : rows) s_instr.set(op, make(name));
}

void build_avm2_table() {
    auto none = [](const char* name) { return new inst_info_avm2(name, 0); };
    add_instructions({{0x03, "throw"},
                      {0x05, "setsuper"},
                      {0x06, "dxns"},
                      {0x07, "dxnslate"},
                      {0x09, "label"},
                      {0x1C, "pushwith"},
                      {0x1D, "popscope"},
                      {0x1E, "nextname"},
                      {0x1F, "hasnext"},
                      {0x20, "pushnull"},
                      {0x21, "pushundefined"},
                      {0x23, "nextvalue"},
                      {0x26, "pushtrue"},
                      {0x27, "pushfalse"},
                      {0x28, "pushnan"},
                      {0x29, "pop"},
                      {0x2A, "dup"},
                      {0x2B, "swap"},
                      {0x30, "pushscope"},
                      {0x47, "returnvoid"},
                      {0x48, "returnvalue"},
                      {0x57, "newactivation"},
                      {0x64, "getglobalscope"},
                      {0x70, "convert_s"},
                      {0x71, "esc_xelem"},
                      {0x72, "esc_xattr"},
                      {0x73, "convert_i"},
                      {0x74, "convert_u"},
                      {0x75, "convert_d"},
                      {0x76, "convert_b"},
                      {0x77, "convert_o"},
                      {0x78, "checkfilter"},
                      {0x82, "coerce_a"},
                      {0x85, "coerce_s"},
                      {0x90, "negate"},
                      {0x91, "increment"},
                      {0x93, "decrement"},
                      {0x95, "typeof"},
                      {0x96, "not"},
                      {0x97, "bitnot"},
                      {0xA0, "add"},
                      {0xA1, "subtract"},
                      {0xA2, "multiply"},
                      {0xA3, "divide"},
                      {0xA4, "modulo"},
                      {0xA5, "lshift"},
                      {0xA6, "rshift"},
                      {0xA7, "urshift"},
                      {0xA8, "bitand"},
                      {0xA9, "bitor"},
                      {0xAA, "bitxor"},
                      {0xAB, "equals"},
                      {0xAC, "strictequals"},
                      {0xAD, "lessthan"},
                      {0xAE, "lessequals"},
                      {0xAF, "greaterequals"},
                      {0xB1, "instanceof"},
                      {0xB3, "istypelate"},
                      {0xB4, "in"},
                      {0xC0, "increment_i"},
                      {0xC1, "decrement_i"},
                      {0xC4, "negate_i"},
                      {0xC5, "add_i"},
                      {0xC6, "subtract_i"},
                      {0xC7, "multiply_i"},
                      {0xD0, "getlocal_0"},
                      {0xD1, "getlocal_1"},
                      {0xD2, "getlocal_2"},
                      {0xD3, "getlocal_3"},
                      {0xD4, "setlocal_0"},
                      {0xD5, "setlocal_1"},
                      {0xD6, "setlocal_2"},
                      {0xD7, "setlocal_3"}},
                     none);
    add_instructions({{0x04, "getsuper"},
                      {0x59, "getdescendants"},
                      {0x5D, "findpropstrict"},
                      {0x5E, "findproperty"},
                      {0x60, "getlex"},
                      {0x61, "setproperty"},
                      {0x66, "getproperty"},
                      {0x68, "initproperty"},
                      {0x6A, "deleteproperty"},
                      {0x80, "coerce"},
                      {0x86, "astype"},
                      {0x87, "astypelate"},
                      {0xB2, "istype"}},
                     [](const char* name) { return new inst_info_avm2(name, ARG_MULTINAME, 0); });
    add_instructions({{0x45, "callsuper"},
                      {0x46, "callproperty"},
                      {0x4A, "constructprop"},
                      {0x4C, "callproplex"},
                      {0x4E, "callsupervoid"},
                      {0x4F, "callpropvoid"}},
                     [](const char* name) { return new inst_info_avm2(name, ARG_MULTINAME, ARG_COUNT, 0); });
    s_instr.set(0x31, new inst_info_avm2("pushnamespace", ARG_NAMESPACE, 0));
    s_instr.set(0x24, new inst_info_avm2("pushbyte", ARG_BYTE, 0));
    s_instr.set(0x65, new inst_info_avm2("getscopeobject", ARG_BYTE, 0));
    s_instr.set(0x25, new inst_info_avm2("pushshort", ARG_SHORT, 0));
    s_instr.set(0xF0, new inst_info_avm2("debugline", ARG_SHORT, 0));
    s_instr.set(0x43, new inst_info_avm2("callmethod", ARG_SHORT, ARG_COUNT, 0));
    s_instr.set(0x2D, new inst_info_avm2("pushint", ARG_INT, 0));
    s_instr.set(0x2E, new inst_info_avm2("pushuint", ARG_UINT, 0));
    s_instr.set(0x2F, new inst_info_avm2("pushdouble", ARG_DOUBLE, 0));
    s_instr.set(0x2C, new inst_info_avm2("pushstring", ARG_STRING, 0));
    s_instr.set(0xF1, new inst_info_avm2("debugfile", ARG_STRING, 0));
    add_instructions(
        {{0x41, "call"}, {0x42, "construct"}, {0x49, "constructsuper"}, {0x55, "newobject"}, {0x56, "newarray"}},
        [](const char* name) { return new inst_info_avm2(name, ARG_COUNT, 0); });
    s_instr.set(0x58, new inst_info_avm2("newclass", ARG_CLASSINFO, 0));
    s_instr.set(0x40, new inst_info_avm2("newfunction", ARG_FUNCTION, 0));
    s_instr.set(0x44, new inst_info_avm2("callstatic", ARG_FUNCTION, ARG_COUNT, 0));
    s_instr.set(0x5A, new inst_info_avm2("newcatch", ARG_EXCEPTION, 0));
    add_instructions({{0x08, "kill"},
                      {0x62, "getlocal"},
                      {0x63, "setlocal"},
                      {0x92, "inclocal"},
                      {0x94, "declocal"},
                      {0xC2, "inclocal_i"},
                      {0xC3, "declocal_i"}},
                     [](const char* name) { return new inst_info_avm2(name, ARG_REGISTER, 0); });
    s_instr.set(0x32, new inst_info_avm2("hasnext2", ARG_REGISTER, ARG_REGISTER, 0));
    add_instructions({{0x6C, "getslot"}, {0x6D, "setslot"}, {0x6E, "getglobalslot"}, {0x6F, "setglobalslot"}},
                     [](const char* name) { return new inst_info_avm2(name, ARG_SLOTINDEX, 0); });
    add_instructions({{0x0C, "ifnlt"},
                      {0x0D, "ifnle"},
                      {0x0E, "ifngt"},
                      {0x0F, "ifnge"},
                      {0x10, "jump"},
                      {0x11, "iftrue"},
                      {0x12, "iffalse"},
                      {0x13, "ifeq"},
                      {0x14, "ifne"},
                      {0x15, "iflt"},
                      {0x16, "ifle"},
                      {0x17, "ifgt"},
                      {0x18, "ifge"},
                      {0x19, "ifstricteq"},
                      {0x1A, "ifstrictne"}},
                     [](const char* name) { return new inst_info_avm2(name, ARG_OFFSET, 0); });
    s_instr.set(0x1B, new inst_info_avm2("lookupswitch", ARG_OFFSETLIST, 0));
    s_instr.set(0xEF, new inst_info_avm2("debug", ARG_BYTE, ARG_STRING, ARG_BYTE, ARG_SHORT, 0));
}

/// Reads operands no further than the end of the code; a read past it fails.
struct code_cursor {
    const uint8_t* p;
    const uint8_t* end;

    bool u30(int* value) {
        const int used = p < end ? read_vu30_checked(value) : 0;
        p += used;
        return used > 0;
    }
    bool s24(int* value) {
        if (end - p < 3) return false;
        const int raw = p[0] | p[1] << 8 | p[2] << 16;
        *value = raw & 0x800000 ? raw - 0x1000000 : raw;
        p += 3;
        return true;
    }
    int read_vu30_checked(int* value) const {
        *value = 0;
        for (int i = 0; i < 5; i++) {
            if (p + i >= end) return 0;
            *value |= static_cast<int>(static_cast<uint32_t>(p[i] & 0x7F) << (7 * i));
            if (!(p[i] & 0x80)) return i + 1;
        }
        return 5;
    }
};

}  // namespace

inst_info_avm2::inst_info_avm2(const char* name, ...) : m_name(name) {
    va_list formats;
    va_start(formats, name);
    for (int format = va_arg(formats, int); format != ARG_END; format = va_arg(formats, int)) {
        m_arg_formats.push_back(static_cast<arg_format_avm2>(format));
    }
    va_end(formats);
}

int inst_info_avm2::process(const abc_def* abc, const uint8_t* instruction, const uint8_t* end) const {
    code_cursor in{instruction + 1, end};
    for (const arg_format_avm2 format : m_arg_formats) {
        int value = 0;
        if (format == ARG_BYTE) {
            if (in.p >= end) break;
            log_msg("\t\tvalue: %i\n", static_cast<int8_t>(*in.p++));
            continue;
        }
        if (format == ARG_OFFSET) {
            if (!in.s24(&value)) break;
            log_msg("\t\toffset: %i\n", value);
            continue;
        }
        if (format == ARG_OFFSETLIST) {
            int count = 0;
            if (!in.s24(&value)) break;
            log_msg("\t\tdefault offset: %i\n", value);
            if (!in.u30(&count)) break;
            for (int i = 0; i <= count && in.s24(&value); i++) log_msg("\t\toffset %i: %i\n", i, value);
            continue;
        }
        if (!in.u30(&value)) break;
        switch (format) {
        case ARG_MULTINAME:
            if (value >= 0 && value < abc->m_multiname.size()) {
                log_msg("\t\tmultiname: %s\n", abc->get_multiname_name(value).c_str());
            } else {
                log_msg("\t\tmultiname: runtime %i\n", value);
            }
            break;
        case ARG_NAMESPACE: log_msg("\t\tnamespace: %s\n", abc->get_namespace_name(value).c_str()); break;
        case ARG_SHORT: log_msg("\t\tvalue: %i\n", value); break;
        case ARG_INT: log_msg("\t\tvalue: %i\n", abc->get_integer(value)); break;
        case ARG_UINT: log_msg("\t\tvalue: %ui\n", abc->get_uinteger(value)); break;
        case ARG_DOUBLE: log_msg("\t\tvalue: %.17g\n", abc->get_double(value)); break;
        case ARG_STRING: log_msg("\t\tstring: %s\n", abc->get_string(value).c_str()); break;
        case ARG_COUNT: log_msg("\t\tcount: %i\n", value); break;
        case ARG_CLASSINFO: log_msg("\t\tclass: %i\n", value); break;
        case ARG_FUNCTION: {
            const as_3_function* method = abc->get_method(value);
            log_msg("\t\tfunction: %s\n", method ? abc->get_string(method->get_name()).c_str() : "");
            break;
        }
        case ARG_EXCEPTION: log_msg("\t\texception: %i\n", value); break;
        case ARG_REGISTER: log_msg("\t\tregister: %i\n", value); break;
        case ARG_SLOTINDEX: log_msg("\t\tslot index: %i\n", value); break;
        default: break;
        }
    }
    return static_cast<int>(in.p - instruction);
}

void log_disasm_avm2(const membuf& data, const abc_def* abc) {
    if (s_instr.size() == 0) build_avm2_table();
    const uint8_t* code = data.data();
    const int size = data.size();
    int pos = 0;
    while (pos < size) {
        const int op = code[pos];
        inst_info_avm2* info = nullptr;
        if (!s_instr.get(op, &info)) {
            log_msg(":\tunknown opcode 0x%02X\n", op);
            pos++;
            continue;
        }
        std::printf(":\t%s\n", info->name());
        pos += info->has_operands() ? info->process(abc, code + pos, code + size) : 1;
    }
}

void clear_disasm() {
    for (auto& entry : s_instr) delete entry.second;
    s_instr.clear();
}

}  // namespace qbswf
