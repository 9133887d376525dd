#pragma once

#include <cstdint>
#include <string_view>

/// The script rows that name something of a table (an item, a skill, a character, a quest, a text, a level, a
/// trophy, a model resource): a name that the table
/// does not hold is logged once, with the row that gave it, and the row does nothing with it. A script that names an
/// item no table has would otherwise give the player nothing without a word.
namespace LuaGlue {

enum class TableName { Item, ItemId, Skill, SkillId, Character, Quest, Text, Level, Trophy, Resource };

/// Whether the table holds the name (an item's or skill's name, a character's, a level's, a resource's); the first
/// time a row of a running game asks for a name that it does not hold, one line names the row, the table and the
/// name.
bool named(const char* row, TableName table, std::string_view name);
/// The same for a table of numbers: an item id, a skill id, a quest id, a text id, a trophy's index.
/// A number beyond the table's range (a negative one, one past 32 bits) is held by none.
bool numbered(const char* row, TableName table, std::int64_t id);

}  // namespace LuaGlue
