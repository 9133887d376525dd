// The rows on the player characters: their values, conditions, skills and equipment.

#include "game/battle/CCharacterManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/FormatText.h"
#include "game/data/GameState.h"
#include "game/data/IGameCalls.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"
#include "game/script/ScriptPorts.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using LuaGlue::checkString;
using LuaGlue::playerOf;

CPartySystem* party() {
    return runningParty();
}

/// A number for a player, nothing for anything else.
template <class Read>
int playerValue(lua_State* L, Read read) {
    const LuaGlue::ObjectArgument target = LuaGlue::checkObject(L, 1);
    if (CPlayer* player = playerOf(target.object)) {
        lua_pushnumber(L, read(*player));
        return 1;
    }
    return 0;
}

int GetHP(lua_State* L) {
    return playerValue(L, [](const CPlayer& player) { return player.GetAbility().hp; });
}

int GetMP(lua_State* L) {
    return playerValue(L, [](const CPlayer& player) { return player.GetAbility().mp; });
}

/// A yes or no about a player and a name, nothing for anything else; the name is read whatever the object.
template <class Ask>
int playerQuestion(lua_State* L, Ask ask) {
    const LuaGlue::ObjectArgument target = LuaGlue::checkObject(L, 1);
    const std::string name(checkString(L, 2));
    if (CPlayer* player = playerOf(target.object)) {
        lua_pushinteger(L, ask(*player, name.c_str()) ? 1 : 0);
        return 1;
    }
    return 0;
}

int IsDeBuffEnable(lua_State* L) {
    return playerQuestion(L, [](const CPlayer& player, const char* name) { return player.IsDeBuff(name); });
}

int IsSkillCheck(lua_State* L) {
    // A skill that no table holds is nobody's.
    return playerQuestion(L, [](const CPlayer& player, const char* name) {
        return LuaGlue::named("IsSkillCheck", LuaGlue::TableName::Skill, name) && player.IsEnableSkill(name);
    });
}

int GetCharacterLevel(lua_State* L) {
    luaL_checknumber(L, 1);  // read, and not used
    const CPartySystem* members = party();
    const CPlayer* leader = members ? members->GetLeader() : nullptr;
    lua_pushnumber(L, leader ? leader->GetLevel() : 0);
    return 1;
}

int SetPlayerCondition(lua_State* L) {
    const std::string member(checkString(L, 1));
    const std::string condition(checkString(L, 2));
    const bool on = LuaGlue::checkInt(L, 3) != 0;
    if (member != "all" && !LuaGlue::named("SetPlayerCondition", LuaGlue::TableName::Character, member)) return 0;
    CPartySystem* members = party();
    if (!members) return 0;
    if (member == "all") {
        for (CPlayer* player : members->GetSlots()) {
            if (player) player->SetDeBuff(condition.c_str(), on);
        }
    } else if (CPlayer* player = members->GetPartyMember(member)) {
        player->SetDeBuff(condition.c_str(), on);
    } else {
        std::printf("Not Plyaer Find : %s\n", member.c_str());
    }
    return 0;
}

/// Equipment by internal item name; the name is read whatever the object.
template <class Equip>
int equip(lua_State* L, const char* row, Equip equipWith) {
    const LuaGlue::ObjectArgument target = LuaGlue::checkObject(L, 1);
    const std::string item(checkString(L, 2));
    if (!LuaGlue::named(row, LuaGlue::TableName::Item, item)) return 0;
    if (CPlayer* player = playerOf(target.object)) equipWith(*player, item.c_str());
    return 0;
}

int InitEquipment(lua_State* L) {
    return equip(L, "InitEquipment", [](CPlayer& player, const char* item) { player.AddInitEquipment(item); });
}

int AddEquipment(lua_State* L) {
    // What the new piece replaces goes to the bag.
    return equip(L, "AddEquipment", [](CPlayer& player, const char* item) { player.AddItemToEquipment(item, true); });
}

int GetEventCheck(lua_State* L) {
    return playerValue(L, [](const CPlayer& player) { return player.m_eventCheck ? 1 : 0; });
}

int SetEventCheck(lua_State* L) {
    const LuaGlue::ObjectArgument target = LuaGlue::checkObject(L, 1);
    const bool on = LuaGlue::checkInt(L, 2) != 0;
    if (CPlayer* player = playerOf(target.object)) {
        std::printf("Player Event Check %d\n", on ? 1 : 0);
        player->m_eventCheck = on;
    }
    return 0;
}

int SetPlayerDisregard(lua_State* L) {
    const bool on = LuaGlue::checkInt(L, 1) != 0;
    if (CPartySystem* members = party()) {
        for (CPlayer* player : members->GetSlots()) {
            if (player) player->m_disregarded = on;
        }
    }
    return 0;
}

/// A battle character's skill list by its name; null when the battle's table has no such character.
std::list<std::int32_t>* skillsOf(const std::string& name) {
    auto& characters = CCharacterManager::GetInstance()->MutableCharacterInfo();
    const auto found = characters.find(name);
    return found == characters.end() ? nullptr : &found->second.m_listSkill;
}

bool has(const std::list<std::int32_t>& skills, std::int32_t id) {
    return std::find(skills.begin(), skills.end(), id) != skills.end();
}

int AddSkill(lua_State* L) {
    const std::string name(checkString(L, 1));
    const std::int32_t id = LuaGlue::checkInt(L, 2);
    if (!LuaGlue::named("AddSkill", LuaGlue::TableName::Character, name)) return 0;
    if (!LuaGlue::numbered("AddSkill", LuaGlue::TableName::SkillId, id)) return 0;
    std::list<std::int32_t>* skills = skillsOf(name);
    if (skills && !has(*skills, id)) skills->push_back(id);
    return 0;
}

// The popup that tells of a skill learnt.

/// The states in which a learnt skill is announced at once.
bool announcesHere(StateCode state) {
    return state == GAME_FIELD_SCENE || state == GAME_CINEMATIC || state == GAME_BATTLE || state == GAME_RACE_END;
}

/// The end of a battle, where what the victory brought comes in (a quest's experience for the battle won, and the
/// level it reaches): the skill is told as the game's other notices are, once the field may show one.
bool announcesAfterwards(StateCode state) {
    return state == GAME_BATTLE_END;
}

int LearnSkill(lua_State* L) {
    const std::string name(checkString(L, 1));
    const std::string skillName(checkString(L, 2));
    const bool announce = LuaGlue::checkInt(L, 3) != 0;
    CCharacterManager& battle = *CCharacterManager::GetInstance();
    if (!LuaGlue::named("LearnSkill", LuaGlue::TableName::Character, name) ||
        !LuaGlue::named("LearnSkill", LuaGlue::TableName::Skill, skillName)) {
        lua_pushinteger(L, 0);
        return 1;
    }
    std::list<std::int32_t>* skills = skillsOf(name);
    const auto id = battle.SkillID().find(skillName);
    if (!skills || id == battle.SkillID().end() || has(*skills, id->second)) {
        lua_pushinteger(L, 0);
        return 1;
    }
    skills->push_back(id->second);
    const StateCode state = GameState::GetInstance()->getState();
    if (!announce || !(announcesHere(state) || announcesAfterwards(state))) {
        lua_pushinteger(L, 0);
        return 1;
    }
    const int rosterIndex = std::max(CPartySystem::GetCharIndex(name), 0);
    const std::string who = gameText(text_ids::kDisplayNames + rosterIndex);
    const auto skill = battle.SkillInfo().find(id->second);
    const std::string what = skill == battle.SkillInfo().end() ? skillName : skill->second.strDisplayName;
    // The table's text is a pattern to fill, never a format of its own.
    const std::string told = formatText(gameText(text_ids::kSkillLearnt), {who, what});
    if (announcesHere(state)) {
        ports::get<IFieldPopup>().SinglePopup(told, gameText(text_ids::kOk), &CPlayer::PopupSkillProcess);
    } else {
        ports::get<IGameCalls>().ShowItemInfo(told.c_str());
    }
    lua_pushinteger(L, 1);
    return 1;
}

int ChangeLeader(lua_State* L) {
    const std::string name(checkString(L, 1));
    // A name that no table holds changes nothing, not even the leader's mount.
    if (!LuaGlue::named("ChangeLeader", LuaGlue::TableName::Character, name)) return 0;
    CPartySystem* members = party();
    CPlayer* leader = members ? members->GetLeader() : nullptr;
    if (!leader) return 0;
    if (leader->IsMounted()) leader->Zedire_Ride(false);
    const kelvor::scene::ISceneNode* node = leader->GetMeshNode();
    const kelvor::core::matrix4 transform = node ? node->getRelativeTransformation() : kelvor::core::matrix4();
    const kelvor::core::vector3df position = leader->CMovement::GetPos();

    ports::get<ILevelObjects>().SetCharEnable(leader, false);
    // A name that is no member's leaves the same leader, put back where it was.
    members->SetLeader(name, true);
    CPlayer* next = members->GetLeader();
    ports::get<ILevelObjects>().SetCharEnable(next, true);
    next->SetPos(position);
    if (kelvor::scene::ISceneNode* nextNode = next->GetMeshNode()) nextNode->setRelativeTransformation(transform);
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"GetHP", GetHP},
    {"GetMP", GetMP},
    {"IsDeBuffEnable", IsDeBuffEnable},
    {"IsSkillCheck", IsSkillCheck},
    {"GetCharacterLevel", GetCharacterLevel},
    {"SetPlayerCondition", SetPlayerCondition},
    {"InitEquipment", InitEquipment},
    {"AddEquipment", AddEquipment},
    {"GetEventCheck", GetEventCheck},
    {"SetEventCheck", SetEventCheck},
    {"SetPlayerDisregard", SetPlayerDisregard},
    {"AddSkill", AddSkill},
    {"LearnSkill", LearnSkill},
    {"ChangeLeader", ChangeLeader},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::PlayerRows() {
    return kRows;
}
