/*
 * Checks a name or number given by a script row against the game table it belongs to, and reports
 * a miss under the name of that row. The two public functions each ask their own overload of holds
 * and go on to the log just when it answers no; the caller then drops the entry. Tables are read
 * from their managers at each call and nothing is cached, so an entry counts from the moment its
 * table has it. Each kind of table is known to one overload alone, and asking the other gives
 * false.
 */
#include "game/script/ScriptNames.h"

#include "game/battle/CCharacterManager.h"
#include "game/data/CTextManager.h"
#include "game/data/UnknownEntries.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/world/CResourceDic.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

using LuaGlue::TableName;

const char* tableWord(TableName table) {
    switch (table) {
    case TableName::Item: return "item";
    case TableName::ItemId: return "item id";
    case TableName::Skill: return "skill";
    case TableName::SkillId: return "skill id";
    case TableName::Character: return "character";
    case TableName::Quest: return "quest";
    case TableName::Text: return "text";
    case TableName::Level: return "level";
    case TableName::Trophy: return "trophy";
    case TableName::Resource: return "resource";
    }
    // No listed kind gets here. Leaving out a default case lets a compiler warn when a new kind
    // has no word.
    return "name";
}

void tellMissing(const char* row, TableName table, const std::string& name) {
    LuaGlue::tellUnknownEntry(row, tableWord(table), name);
}

bool holds(TableName table, std::string_view name) {
    switch (table) {
    case TableName::Item: {
        // Asked quietly: the table's own look-up logs every miss, and the row's line is the one that says why.
        const auto& items = CItemManager::GetInstance()->GetItems();
        // The items are keyed by id and carry the name inside, so finding a name means walking the
        // whole table.
        return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.second.m_name == name; });
    }
    case TableName::Skill: {
        const auto& skills = CCharacterManager::GetInstance()->SkillID();
        return skills.find(std::string(name)) != skills.end();
    }
    case TableName::Character: {
        const auto& characters = CCharacterManager::GetInstance()->CharacterInfo();
        return characters.find(std::string(name)) != characters.end();
    }
    // A level is entered by its resource, the one the loading looks up.
    case TableName::Level:
    case TableName::Resource: return CResourceDic::GetInstance()->GetResource(name) != nullptr;
    // These kinds go by number, so no name is ever held by them.
    case TableName::ItemId:
    case TableName::SkillId:
    case TableName::Quest:
    case TableName::Text:
    case TableName::Trophy: break;
    }
    return false;
}

// A text's id is its position in the text table, so it is measured against the size: with 100
// texts, 0 to 99 are held, and 100 and -1 are not.
bool holds(TableName table, std::int64_t number) {
    // Asked quietly too: a text asked for is one the player would see, and the row's line says why there is none.
    if (table == TableName::Text)
        return number >= 0 && static_cast<std::uint64_t>(number) < CTextManager::GetInstance()->size();
    // Must come before the narrowing: 4294967297 would otherwise wrap to 1 and pass as the entry
    // with id 1.
    if (number < 0 || number > std::numeric_limits<std::uint32_t>::max()) return false;
    const auto id = static_cast<std::uint32_t>(number);
    switch (table) {
    case TableName::ItemId: return CItemManager::GetInstance()->GetItems().count(id) != 0;
    case TableName::SkillId: {
        const auto& skills = CCharacterManager::GetInstance()->SkillInfo();
        return skills.find(static_cast<int>(id)) != skills.end();
    }
    case TableName::Quest: return CQuestDictoinary::GetInstance()->GetQuest(id) != nullptr;
    case TableName::Trophy: return CTrophyProc::GetInstance()->GetTrophy(id) != nullptr;
    case TableName::Item:
    case TableName::Skill:
    case TableName::Character:
    case TableName::Text:
    case TableName::Level:
    case TableName::Resource: break;
    }
    return false;
}

}  // namespace

bool LuaGlue::named(const char* row, TableName table, std::string_view name) {
    if (holds(table, name)) return true;
    tellMissing(row, table, std::string(name));
    return false;
}

// The id is taken in 64 bits so that a negative or oversized number arrives as the script gave it,
// is refused, and is logged with its true value.
bool LuaGlue::numbered(const char* row, TableName table, std::int64_t id) {
    if (holds(table, id)) return true;
    tellMissing(row, table, std::to_string(id));
    return false;
}
