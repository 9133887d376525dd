#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <string_view>

// The data's tables that the game's own code reads, each by its name alone: where a table lies (and, for the
// texts, in which language) is the data files' business (`GameCommon::getTablePath`). The code asks for a table only
// through a `tables::Name`, which only a table of `kGameTables` makes.
namespace tables {

/// Every table that the game's code reads, in no particular order.
inline constexpr std::array<std::string_view, 10> kGameTables = {
    "CHAR",      "CHAR_EXP",   "SKILL",     "SKILL_NAME", "BUFF",
    "QUESTITEM", "ITEM_VALUE", "ITEM_TEXT", "TEXT_VALUE", "VARIABLE_RES"};

/// A table that the code reads.
using Name = names::ListedName<kGameTables>;

inline constexpr Name kCharacters = "CHAR";
inline constexpr Name kExperience = "CHAR_EXP";
inline constexpr Name kSkills = "SKILL";
inline constexpr Name kBuffs = "BUFF";
inline constexpr Name kQuestItems = "QUESTITEM";
inline constexpr Name kItems = "ITEM_VALUE";
inline constexpr Name kVariableResources = "VARIABLE_RES";
// The tables of texts, one a language.
inline constexpr Name kTexts = "TEXT_VALUE";
inline constexpr Name kItemTexts = "ITEM_TEXT";
inline constexpr Name kSkillNames = "SKILL_NAME";

}  // namespace tables
