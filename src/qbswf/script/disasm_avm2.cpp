// The ActionScript 3 printer: a method body, one instruction and its operands at a time.

#include "qbswf/base/hash.h"
#include "qbswf/base/log.h"
#include "qbswf/base/membuf.h"
#include "qbswf/script/abc_def.h"
#include "qbswf/script/as_3_function.h"
#include "qbswf/script/disasm.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <utility>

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
