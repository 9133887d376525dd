#pragma once

#include "game/data/SCharStat.h"

#include <deque>
#include <list>
#include <string>
#include <vector>

/// The change that one active buff makes.
struct SBuffData {
    int32_t nBuffID = 0;
    GameCommon::SCharStat Stat;
};

/// Something that a defeated monster may leave behind.
struct SDropItem {
    static constexpr int32_t MoneyID = 40000;

    int32_t nItemID = 0;
    int32_t nCount = 0;  ///< Units, or gold.
    int32_t nValue3 = 0;
    float fChance = 0;  ///< Per cent.
    float fValue5 = 0;
};

/// The part of a CCharacterInfo that assignment copies.
struct SCharacterSheet {
    std::vector<SDropItem> m_vecDropItem;
    float m_fGaugeMax = 0;
    float m_fGauge = 0;
    float m_fGaugeSpeed = 0;  ///< Per second.
    std::list<int32_t> m_listSkill;
    int32_t m_nStat49 = 0;
    float m_fBodyRadius = 0;
    int32_t m_nBasicAttack = 2;  ///< A skill id.
    int32_t m_nLevel = 1;
    float m_fMoveSpeed = 5;
    float m_fRunAnimSpeed = 5;  ///< The base move speed: the one at which the run clip plays as authored.
    float m_fReturnAnimSpeed = 3;
    int32_t m_nApproachDistance = 0;
    int32_t m_nLimitBreak = 0;
    uint32_t m_nLimitBreakMax = 100;
    std::string m_strHitMaterial;
    std::string m_strWeaponSound;
    std::string m_strBaseName;
    GameCommon::SCharStat m_Stat;  ///< With the buffs; holds the current HP and MP.
    int32_t m_nCharID = 0;         ///< The row in the character table.
    int32_t m_nTendency = 0;
    std::string m_strName;
    std::string m_strDisplayName;
};

/// A character as the battle knows it: one for each row of the character table, and a copy in each combatant.
class CCharacterInfo : public SCharacterSheet {
public:
    CCharacterInfo() = default;
    CCharacterInfo(const CCharacterInfo&) = default;
    /// Unlike a copy, keeps the members declared below: they belong to the fight that this record is in.
    CCharacterInfo& operator=(const CCharacterInfo& other);

    /// Rebuilds m_Stat from the base and the buffs. HP and MP carry over, so a healing buff heals at each call.
    void OnChangeStat();
    /// Does nothing when the queue already has the id, unless the buff stacks.
    void AddStatusBuff(int32_t buffID, const GameCommon::SCharStat& change, bool primary, bool stack);
    /// Removes the oldest entry with that id.
    void RemoveStatusBuff(int32_t buffID, bool primary);

    bool m_bActionQueued = false;
    std::deque<SBuffData> m_dequePrimaryBuff;
    std::deque<SBuffData> m_dequeSecondaryBuff;
    GameCommon::SCharStat m_BaseStat;
};
