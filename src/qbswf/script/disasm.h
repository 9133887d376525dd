#pragma once

// Debug printers for byte code. Nothing in the player calls them; they print through the log.

#include <cstdint>

namespace qbswf {

/// Prints the ActionScript 2 action that starts at `instruction_data`: its name and, for a long action, its
/// operands. Every operand read stays inside the action's own length.
void log_disasm(const uint8_t* instruction_data);

}  // namespace qbswf
