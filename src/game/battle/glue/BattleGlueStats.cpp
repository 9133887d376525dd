// The "BL" rows of a combatant's stats, named by the character table's column numbers.

#include "game/battle/glue/BattleGlueRows.h"
#include "game/script/Lua.h"
#include "platform/Numbers.h"

#include <cstdint>

namespace BattleGlue {

namespace {

using LuaGlue::checkInt;

/// The element row of the resistance, attack and absorption codes: Fire, Water, Wind, Earth, Void, Life.
constexpr GameCommon::Element::Code kStatElements[] = {
    GameCommon::Element::Fire,  GameCommon::Element::Water, GameCommon::Element::Wind,
    GameCommon::Element::Earth, GameCommon::Element::Void,  GameCommon::Element::Life,
};

double statOf(const CCharacterInfo& info, std::int32_t code) {
    const GameCommon::SCharStat& stat = info.m_Stat;
    const auto word = [](std::int16_t value) { return static_cast<double>(static_cast<std::uint16_t>(value)); };
    if (code >= 11 && code <= 16) return stat.elements[kStatElements[code - 11]].resistance;
    if (code >= 17 && code <= 22) return stat.elements[kStatElements[code - 17]].damageUp;
    if (code >= 23 && code <= 28) return stat.elements[kStatElements[code - 23]].absorption;
    if (code >= 29 && code <= 34) {
        const auto& immune = stat.statuses.immune;
        return immune.find(GameCommon::DeBuff::Ailments[static_cast<size_t>(code - 29)]) != immune.end() ? 1.0 : 0.0;
    }
    switch (code) {
    case 0: return info.m_nLevel;
    case 1: return stat.hp;
    case 2: return stat.mp;
    case 3: return stat.maxHP;
    case 4: return stat.maxMP;
    case 5: return word(stat.attack);
    case 6: return word(stat.defence);
    case 7: return word(stat.magicAttack);
    case 8: return word(stat.magicDefence);
    case 9: return stat.elements[7].resistance;
    case 10: return stat.elements[8].resistance;
    case 35: return word(stat.accuracy);
    case 36: return word(stat.evade);
    case 37: return word(stat.critical);
    case 38: return word(stat.weaponAttack);
    case 39: return word(stat.criticalDamage);
    case 40: return info.m_fMoveSpeed;
    case 41: return info.m_fRunAnimSpeed;
    case 42: return info.m_fReturnAnimSpeed;
    case 43: return static_cast<std::uint32_t>(info.m_nApproachDistance);
    case 44: return stat.exp;
    case 45: return stat.nextLevelExp;
    case 46: return info.m_nLimitBreak;
    case 47: return info.m_nLimitBreakMax;
    case 48: return info.m_nTendency;
    case 49: return static_cast<std::uint32_t>(info.m_nStat49);
    case 50: return info.m_fBodyRadius;
    case 51: return info.m_fGaugeMax;
    case 52: return info.m_fGauge;
    case 53: return info.m_fGaugeSpeed;
    default: return -1.0;
    }
}

void setStat(CCharacterInfo& info, std::int32_t code, double value) {
    GameCommon::SCharStat& stat = info.m_Stat;
    const std::int32_t whole = platform::toInt<std::int32_t>(value);
    const auto word = static_cast<std::int16_t>(whole);
    const auto real = static_cast<float>(value);
    switch (code) {
    case 0: info.m_nLevel = whole; break;
    case 1: stat.hp = static_cast<float>(whole); break;
    case 2: stat.mp = static_cast<float>(whole); break;
    case 3: stat.maxHP = static_cast<std::uint32_t>(whole); break;
    case 4: stat.maxMP = static_cast<std::uint32_t>(whole); break;
    case 5: stat.attack = word; break;
    case 6: stat.defence = word; break;
    case 35: stat.accuracy = word; break;
    case 36: stat.evade = word; break;
    case 37: stat.critical = word; break;
    case 38: stat.weaponAttack = word; break;
    case 39: stat.criticalDamage = word; break;
    case 40: info.m_fMoveSpeed = real; break;
    case 41: info.m_fRunAnimSpeed = real; break;
    case 42: info.m_fReturnAnimSpeed = real; break;
    case 43: info.m_nApproachDistance = whole; break;
    case 44: stat.exp = whole; break;
    case 45: stat.nextLevelExp = whole; break;
    case 46: info.m_nLimitBreak = whole; break;
    case 47: info.m_nLimitBreakMax = static_cast<std::uint32_t>(whole); break;
    case 48: info.m_nTendency = whole; break;
    case 49: info.m_nStat49 = whole; break;
    case 50: info.m_fBodyRadius = real; break;
    case 51: info.m_fGaugeMax = real; break;
    case 52: info.m_fGauge = real; break;
    case 53: info.m_fGaugeSpeed = real; break;
    default: break;  // 7 to 34 and unknown codes are read-only
    }
}

}  // namespace

int GetStat(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = checkInt(L, 3);
    lua_pushnumber(L, combatant ? statOf(combatant->m_Info, code) : -1.0);
    return 1;
}

int SetStat(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = checkInt(L, 3);
    const double value = luaL_checknumber(L, 4);
    if (combatant) setStat(combatant->m_Info, code, value);
    return 0;
}

int GetMovementStat(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    lua_pushnumber(L, combatant ? combatant->m_Info.m_fMoveSpeed : 0);
    return 1;
}

}  // namespace BattleGlue
