/*
 * Looks up the character and skill records that script rows name, using find and not operator[],
 * so that a wrong name never adds an empty record.
 */
#include "game/battle/glue/BattleGlueRows.h"
#include "game/data/UnknownEntries.h"

#include <string>

namespace BattleGlue {

CCharacterInfo* knownCharacter(const char* row, std::string_view name) {
    auto& records = battle::Manager().MutableCharacterInfo();
    const auto found = records.find(std::string(name));
    if (found != records.end()) return &found->second;
    LuaGlue::tellUnknownEntry(row, "character", name);
    return nullptr;
}

SSkillInfo* knownSkill(const char* row, std::int32_t id) {
    auto& records = battle::Manager().MutableSkillInfo();
    const auto found = records.find(id);
    if (found != records.end()) return &found->second;
    LuaGlue::tellUnknownEntry(row, "skill id", std::to_string(id));
    return nullptr;
}

const SSkillInfo& skillOrDefault(const char* row, std::int32_t id) {
    // One shared record answers for unknown ids, hence const; static, because the returned
    // reference must outlive the call.
    static const SSkillInfo none{};
    const SSkillInfo* skill = knownSkill(row, id);
    return skill ? *skill : none;
}

}  // namespace BattleGlue
