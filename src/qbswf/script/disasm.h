#pragma once

// Debug printers for byte code. Nothing in the player calls them; they print through the log.

#include "qbswf/base/array.h"

#include <cstdint>

namespace qbswf {

class abc_def;
class membuf;

/// Operand formats of ActionScript 3 instructions; 0 ends a list.
enum arg_format_avm2 {
    ARG_END = 0,
    ARG_MULTINAME,
    ARG_NAMESPACE,
    ARG_BYTE,
    ARG_SHORT,
    ARG_INT,
    ARG_UINT,
    ARG_DOUBLE,
    ARG_STRING,
    ARG_COUNT,
    ARG_CLASSINFO,
    ARG_FUNCTION,
    ARG_EXCEPTION,
    ARG_REGISTER,
    ARG_SLOTINDEX,
    ARG_OFFSET,
    ARG_OFFSETLIST,
};

/// One ActionScript 3 instruction: its name and the formats of its operands.
class inst_info_avm2 {
public:
    /// The formats follow the name, ended by 0.
    inst_info_avm2(const char* name, ...);

    /// Prints the operands of the instruction at `instruction` and returns its length in bytes. An operand that would
    /// pass `end` is not read.
    int process(const abc_def* abc, const std::uint8_t* instruction, const std::uint8_t* end) const;

    const char* name() const { return m_name; }
    bool has_operands() const { return !m_arg_formats.empty(); }

private:
    const char* m_name;
    array<arg_format_avm2> m_arg_formats;
};

/// Prints the ActionScript 2 action that starts at `instruction_data`: its name and, for a long action, its
/// operands. Every operand read stays inside the action's own length.
void log_disasm(const uint8_t* instruction_data);

/// Prints an ActionScript 3 method body instruction by instruction, with names from its block. The instruction names
/// go to standard output, their operands through the log.
void log_disasm_avm2(const membuf& data, const abc_def* abc);

/// Frees the ActionScript 3 opcode table; the next use builds it again.
void clear_disasm();

}  // namespace qbswf
