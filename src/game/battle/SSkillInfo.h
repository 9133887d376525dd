#pragma once

#include "game/battle/BattleTypes.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

/// One buff entry of a skill: what it changes, for how long and on whom.
struct SBuffInfo {
    int32_t nBuffID = 0;
    int32_t nValue = 0;
    int32_t nDuration = 0;  ///< Milliseconds without an effect, loops of the effect with one.
    int32_t nHits = 0;
    bool bStack = false;
    bool bPercent = false;
    bool bPrimaryQueue = true;
    int32_t nTargetKind = 0;  ///< 1 the caster, 2 the caster's side, 3 the other side, else the action's targets.
};

/// A skill as its table row gives it; the battle scripts add the states it runs through.
struct SSkillInfo {
    /// 100 marks a limit-break skill.
    static constexpr float LimitBreakCost = 100.0f;

    std::list<CHARACTER_STATE> listState;
    std::string strName;
    std::string strDisplayName;
    std::string strDescription;
    int32_t nMPConsume = 0;
    uint16_t nAttack = 0;  ///< Also the chance in per cent of a steal.
    int32_t nDamage = 0;
    uint16_t nMagicAttack = 0;
    int32_t nMagicDamage = 0;
    float fColumn7 = 100.0f;
    float fLimitBreakCost = 0;
    float fProjectileSpeed = 0;
    int32_t nProjectileMode = 0;  ///< Nonzero launches plain projectiles.
    std::vector<SBuffInfo> vecBuff;
    int32_t nTargetType = GameCommon::STT_ONE_OPPONENT;
    int32_t nElementType = 0;
    uint16_t nElementValue = 0;
    int32_t nProjectileSpread = 0;
    int32_t nProjectileHeight = 0;  ///< -1: none.
    bool bAllTargets = false;
    bool bDarken = false;  ///< Using it darkens the battle with a black fog.
    int32_t nColumn0 = 0;
    std::string strHitSound;  ///< "npt": none.

    bool IsLimitBreak() const { return fLimitBreakCost == LimitBreakCost; }
};
