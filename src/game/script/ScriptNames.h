#pragma once

#include <cstdint>
#include <string_view>

/// The script rows that name something of a table (an item, a skill, a character, a quest): a name that the table
/// does not hold is logged once, with the row that gave it, and the row does nothing with it. A script that names an
/// item no table has would otherwise give the player nothing without a word.
namespace LuaGlue {

enum class TableName { Item, ItemId, Skill, SkillId, Character, Quest };

/// Whether the table holds the name (an item's or skill's name, a character's); the first time a row of a running
/// game asks for a name that it does not hold, one line names the row, the table and the name.
bool named(const char* row, TableName table, std::string_view name);
/// The same for a table of numbers: an item id, a skill id, a quest id.
bool numbered(const char* row, TableName table, std::uint32_t id);

}  // namespace LuaGlue
