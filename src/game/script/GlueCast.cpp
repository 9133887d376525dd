// The rows that bring characters into the level and take them out.

#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/items/CItemManager.h"
#include "game/items/StoredEquipment.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptPorts.h"
#include "game/world/WorldPorts.h"

#include <algorithm>
#include <string>

namespace {

using LuaGlue::characterOf;
using LuaGlue::checkFloat;
using LuaGlue::checkString;
using LuaGlue::placeOnGround;
using vector3df = kelvor::core::vector3df;

ILevelObjects& level() {
    return ports::get<ILevelObjects>();
}

/// An NPC that stands for a roster character carries the weapon that the character last wore, sheathed.
void carryRosterWeapon(const GameState& game, CCharNPC& npc, const std::string& resourceName) {
    const int index = CPartySystem::GetCharIndex(resourceName);
    if (index < 0) return;
    const std::uint32_t weapon = storedWeapon(game.progress(), static_cast<std::size_t>(index));
    if (weapon == 0) return;
    npc.SetWeaponName(CItemManager::GetInstance()->GetItemName(weapon).c_str());
    npc.SetWeapon(resourceName.c_str(), false, "");
}

int AddNPC(lua_State* L) {
    const std::string name(checkString(L, 1));
    const std::string resourceName(checkString(L, 2));
    const vector3df point(LuaGlue::checkPlace(L, 3));
    GameState& game = *GameState::GetInstance();

    CCharacter* character = nullptr;
    std::uint32_t index = 0;
    const CPartySystem* party = runningParty();
    if (CPlayer* member = party ? party->GetPartyMember(std::string_view(name)) : nullptr) {
        character = member;
        level().SetCharEnable(member, true);
        // The level holds a member once, with a reference of its own.
        level().KeepCharacter(*member);
    } else if (IGameBase* registered = LuaGlue::GetBaseObject(std::string_view(name))) {
        character = registered->IsCharacter() ? dynamic_cast<CCharacter*>(registered) : nullptr;
        if (character) character->SetPos(point);
        index = registered->GetObjectID();
    } else if (CCharNPC* npc = ports::get<ILevelObjects>().AddNPC(name.c_str(), resourceName.c_str(), point)) {
        character = npc;
        carryRosterWeapon(game, *npc, resourceName);
    }
    if (character) placeOnGround(*character, point);
    // The quest marks are worked out again with the newcomer present.
    CQuestProc::GetInstance()->questsChanged = true;

    if (character) index = character->GetObjectID();
    lua_pushnumber(L, index);
    return 1;
}

bool isPartyMember(const CCharacter* character) {
    const CPartySystem* party = runningParty();
    if (!party) return false;
    const auto& members = party->GetMembers();
    return std::any_of(members.begin(), members.end(),
                       [&](const auto& entry) { return entry.second.get() == character; });
}

int DeleteNPC(lua_State* L) {
    const std::string name(checkString(L, 1));
    CCharacter* character = characterOf(LuaGlue::GetBaseObject(std::string_view(name)));
    if (!character) return 0;
    GameState& game = *GameState::GetInstance();

    if (CPlayer* leader = partyLeader()) {
        std::replace(leader->m_overlaps.begin(), leader->m_overlaps.end(), static_cast<CAxisCollideObject*>(character),
                     static_cast<CAxisCollideObject*>(nullptr));
    }
    ports::get<IDialogue>().ForgetTalkPartner(character);
    const bool member = isPartyMember(character);
    if (member) {
        ports::get<ILevelObjects>().SetCharEnable(character, false);
    } else {
        ports::get<IFieldFocus>().ForgetFocus(*character);
        // The battle that the monster started keeps its enemies by value; the monster itself is gone.
        if (game.encounter().npc == character) game.clearEncounterMonster();
        if (CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics()) world->RemovePhysicsObj(character);
    }
    // Last: the level's reference may be the last one. A character that the level does not hold keeps its owners'.
    level().ReleaseCharacter(character);
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"AddNPC", AddNPC},
    {"DeleteNPC", DeleteNPC},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::CastRows() {
    return kRows;
}
