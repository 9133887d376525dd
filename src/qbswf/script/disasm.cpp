// The ActionScript 2 printer: one action, with its operands, per call.

#include "qbswf/script/disasm.h"

#include "qbswf/base/log.h"

#include <cstring>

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
