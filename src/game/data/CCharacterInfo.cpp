/*
 * Rebuilds a character's effective stats from its base and two buff queues. Adding or removing a
 * buff edits one queue, then runs the rebuild over both; assignment copies the sheet without
 * rebuilding.
 */
#include "game/data/CCharacterInfo.h"

#include <algorithm>

CCharacterInfo& CCharacterInfo::operator=(const CCharacterInfo& other) {
    SCharacterSheet::operator=(other);
    return *this;
}

void CCharacterInfo::OnChangeStat() {
    // The buffs' HP and MP are summed apart and capped once, so that a cap on the way cannot cut them.
    float hp = m_Stat.hp;
    float mp = m_Stat.mp;
    GameCommon::SCharStat stat = m_BaseStat;
    for (const std::deque<SBuffData>* queue : {&m_dequePrimaryBuff, &m_dequeSecondaryBuff}) {
        for (const SBuffData& buff : *queue) {
            stat += buff.Stat;
            hp += buff.Stat.hp;
            mp += buff.Stat.mp;
        }
    }
    // Replaces the HP and MP that the base and buffs left in the sum. From 90 HP, buffs of +30 and
    // -20 reach the cap as 100.
    stat.hp = hp;
    stat.mp = mp;
    stat.CapHPAndMP();
    m_Stat = std::move(stat);
}

void CCharacterInfo::AddStatusBuff(int32_t buffID, const GameCommon::SCharStat& change, bool primary, bool stack) {
    std::deque<SBuffData>& queue = primary ? m_dequePrimaryBuff : m_dequeSecondaryBuff;
    const bool present =
        std::any_of(queue.begin(), queue.end(), [buffID](const SBuffData& buff) { return buff.nBuffID == buffID; });
    // A refused duplicate skips the rebuild too, so no buff heals again.
    if (present && !stack) return;
    queue.push_back({buffID, change});
    OnChangeStat();
}

void CCharacterInfo::RemoveStatusBuff(int32_t buffID, bool primary) {
    std::deque<SBuffData>& queue = primary ? m_dequePrimaryBuff : m_dequeSecondaryBuff;
    const auto found =
        std::find_if(queue.begin(), queue.end(), [buffID](const SBuffData& buff) { return buff.nBuffID == buffID; });
    if (found == queue.end()) return;
    queue.erase(found);
    // HP and MP that the erased buff gave earlier stay in m_Stat.
    OnChangeStat();
}
