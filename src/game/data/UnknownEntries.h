#pragma once

#include <string_view>

/// What the rows of the scripts' libraries say of an entry that they name and that no table holds (an item, a skill,
/// a character, a quest, a text, a level): one line, the first time in a running game that a row names it, however
/// often the row runs. The row does nothing with the entry; the line is the data's fault, told once.
namespace LuaGlue {

/// Logs that `row` named `entry` of `table` ("item", "skill id", ...) and that no table holds it, unless that row
/// named it so before in this running game.
void tellUnknownEntry(const char* row, const char* table, std::string_view entry);

}  // namespace LuaGlue
