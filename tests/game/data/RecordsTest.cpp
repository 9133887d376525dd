/*
 * Checks the value records behind a character: statistics that add, cap and clear, element rows,
 * named statuses with their immunities, and the character record that joins them. CCharacterInfo
 * derives m_Stat from m_BaseStat and the buffs it holds, and the last test follows that rebuild as
 * buffs come and go.
 */
#include "game/data/CCharacterInfo.h"
#include "game/data/StatusNames.h"

#include <gtest/gtest.h>

using GameCommon::Element;
using GameCommon::SCharStat;

namespace {

SCharStat statWith(float hp, uint32_t maxHP, int16_t attack) {
    SCharStat stat;
    stat.hp = hp;
    stat.maxHP = maxHP;
    stat.attack = attack;
    return stat;
}

}  // namespace

TEST(SCharStat, AddsAndCapsAtTheNewMaxima) {
    SCharStat stat = statWith(90, 100, 10);
    stat.weaponAttack = 5;
    stat.exp = 40;
    SCharStat other = statWith(50, 0, 3);
    other.weaponAttack = 7;
    other.exp = 9;
    other.mpRegen = 1.5f;
    // HP comes to 90 + 50 = 140 and is cut to the new maximum, 100 + 0. Weapon attack and
    // experience are not summed: 5 and 40 stay.
    stat += other;
    EXPECT_EQ(stat.hp, 100);
    EXPECT_EQ(stat.attack, 13);
    EXPECT_EQ(stat.weaponAttack, 5);
    EXPECT_EQ(stat.exp, 40);
    EXPECT_EQ(stat.mpRegen, 1.5f);
}

TEST(SCharStat, ClearKeepsWeaponAttackExperienceAndStatusNames) {
    SCharStat stat = statWith(10, 20, 3);
    stat.weaponAttack = 4;
    stat.exp = 5;
    stat.nextLevelExp = 6;
    stat.statuses.SetDeBuff("Poison", true);
    stat.statuses.SetImmune("Curse", true);
    stat.elements.SetElement("Fire", Element::Halved, 30);
    stat.Clear();
    EXPECT_EQ(stat.hp, 0);
    EXPECT_EQ(stat.maxHP, 0u);
    EXPECT_EQ(stat.attack, 0);
    EXPECT_EQ(stat.weaponAttack, 4);
    EXPECT_EQ(stat.exp, 5);
    EXPECT_EQ(stat.nextLevelExp, 6);
    // The name stays listed with its status off. That matters for immunities, which hold back a
    // listed status but not one added for the first time.
    EXPECT_EQ(stat.statuses.active.count("Poison"), 1u);
    EXPECT_FALSE(stat.statuses.IsDeBuff("Poison"));
    EXPECT_TRUE(stat.statuses.IsImmune("Curse"));
    EXPECT_EQ(stat.elements, Element());
}

TEST(Element, KeepsResistanceWithinItsRangeAndKnowsTwoSpellings) {
    Element element;
    element.SetElement("Fire", Element::Halved, 80);
    element.SetElement("fire", Element::Halved, 80);
    // Both spellings reach one row and the amounts add up: 80 + 80 = 160, held at 100. Below, 20 -
    // 150 is held at 0.
    EXPECT_EQ(element[Element::Fire].resistance, 100);
    element.SetElement("Water", Element::Halved, 20);
    element.SetElement("water", Element::Halved, -150);
    EXPECT_EQ(element[Element::Water].resistance, 0);
    element.SetElement("EARTH", Element::DamageUp, 5);
    element.SetElement("Earth", 3, 5);
    // Neither the spelling "EARTH" nor column 3 is known, so both calls leave the row at its
    // defaults.
    EXPECT_EQ(element[Element::Earth], Element::Row());
    element.SetElement("Void", Element::Absorb, 2);
    EXPECT_EQ(element[Element::Void].absorption, 2);
}

TEST(DeBuff, ImmunityEndsAndFreezesStatuses) {
    GameCommon::DeBuff statuses;
    statuses.SetDeBuff("Poison", true);
    statuses.SetImmune("Poison", true);
    EXPECT_FALSE(statuses.IsDeBuff("Poison"));
    statuses.SetDeBuff("Poison", true);
    EXPECT_FALSE(statuses.IsDeBuff("Poison"));
    statuses.SetDeBuff("Silence", true);
    statuses.SetImmune("all", true);
    // An immunity given by name ended Poison above, but "all" leaves a status that is already
    // active running.
    EXPECT_TRUE(statuses.IsDeBuff("Silence"));
    for (const std::string_view ailment : statuses::kAilments) EXPECT_TRUE(statuses.IsImmune(ailment));
    // A status that is not listed yet is added even against an immunity.
    statuses.SetDeBuff("Curse", true);
    EXPECT_TRUE(statuses.IsDeBuff("Curse"));
    // "All" reaches every immunity the record holds, the ailments and any other.
    statuses.SetImmune("DeathBlow", true);
    statuses.SetImmune("All", false);
    EXPECT_FALSE(statuses.IsImmune("DeathBlow"));
    for (const std::string_view ailment : statuses::kAilments) EXPECT_FALSE(statuses.IsImmune(ailment));
}

TEST(CCharacterInfo, CopiesEverythingButAssignsOnlyTheSheet) {
    CCharacterInfo source;
    source.m_strName = "zirid";
    source.m_nLevel = 7;
    source.m_BaseStat = statWith(0, 100, 20);
    source.m_bActionQueued = true;
    source.AddStatusBuff(3, statWith(0, 0, 5), true, false);

    const CCharacterInfo copy(source);
    EXPECT_EQ(copy.m_dequePrimaryBuff.size(), 1u);
    EXPECT_EQ(copy.m_BaseStat, source.m_BaseStat);
    EXPECT_TRUE(copy.m_bActionQueued);

    CCharacterInfo assigned;
    // A base of its own shows what assignment leaves alone: maxHP stays 50 rather than becoming
    // the source's 100.
    assigned.m_BaseStat = statWith(0, 50, 1);
    assigned = source;
    EXPECT_EQ(assigned.m_strName, "zirid");
    EXPECT_EQ(assigned.m_nLevel, 7);
    EXPECT_EQ(assigned.m_Stat, source.m_Stat);
    EXPECT_TRUE(assigned.m_dequePrimaryBuff.empty());
    EXPECT_EQ(assigned.m_BaseStat.maxHP, 50u);
    EXPECT_FALSE(assigned.m_bActionQueued);
}

TEST(CCharacterInfo, RebuildsItsStatisticsFromBaseAndBuffs) {
    CCharacterInfo info;
    info.m_BaseStat = statWith(0, 100, 20);
    SCharStat bigger = statWith(0, 50, 0);
    info.AddStatusBuff(1, bigger, true, false);
    info.AddStatusBuff(1, bigger, true, false);
    EXPECT_EQ(info.m_dequePrimaryBuff.size(), 1u);
    info.AddStatusBuff(2, bigger, false, false);
    // Buff 1 was added twice but counts once, so the sum is 100 + 50 from buff 1 + 50 from buff 2.
    EXPECT_EQ(info.m_Stat.maxHP, 200u);
    info.m_Stat.hp = 190;
    // The rebuild passes through maxima of 100 and 150 before reaching 200. Capping at either of
    // them would have cut the 190 HP.
    info.OnChangeStat();
    EXPECT_EQ(info.m_Stat.hp, 190);  // Neither buff's cap cut it on the way.

    info.AddStatusBuff(4, statWith(0, 0, 5), true, true);
    info.AddStatusBuff(4, statWith(0, 0, 5), true, true);
    // With the last argument true the same buff stacks: 20 + 5 + 5. Removing it once takes away
    // one of the two.
    EXPECT_EQ(info.m_Stat.attack, 30);
    info.RemoveStatusBuff(4, true);
    EXPECT_EQ(info.m_Stat.attack, 25);
    info.RemoveStatusBuff(2, false);
    EXPECT_EQ(info.m_Stat.maxHP, 150u);
    // With buff 2 gone the maximum is 150, and the 190 HP are cut to it.
    EXPECT_EQ(info.m_Stat.hp, 150);
}
