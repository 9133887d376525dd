#include "game/battle/BattleHud.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

SBuffInfo Entry(int id, int value, int duration, bool percent = false, bool stack = false, bool primary = true) {
    SBuffInfo info;
    info.nBuffID = id;
    info.nValue = value;
    info.nDuration = duration;
    info.nHits = duration;
    info.bPercent = percent;
    info.bStack = stack;
    info.bPrimaryQueue = primary;
    return info;
}

struct HudLog : IBattleHud {
    void showDodge(int, int, int slot) override { dodged.push_back(slot); }
    void SetHeal(int slot, int amount, int, int) override { heals.emplace_back(slot, amount); }
    void SetDamage(int slot, int amount, int, int) override { damages.emplace_back(slot, amount); }
    void setParalizeUI(int slot, int, int) override { ++paralysisMarks[slot]; }
    void setDisableSkillChar(int slot, int disabled) override { skillsGiven.emplace_back(slot, disabled); }
    std::vector<int> dodged;
    std::vector<std::pair<int, int>> heals;
    std::vector<std::pair<int, int>> damages;
    std::map<int, int> paralysisMarks;
    std::vector<std::pair<int, int>> skillsGiven;
};

/// A started battle whose combatants are left standing: buffs are added and stepped by hand.
struct BuffGround {
    BuffGround() : arena(Heroes, Wolves) {
        arena.Start();
        arena.Battle().LendHud(&hud);
        arena.Battle().SetHudActive(true);
    }
    ~BuffGround() { arena.Battle().SetHudActive(false); }
    CCharacterLogic& At(int slot) { return *arena.At(slot); }
    void Add(int caster, int bearer, const SBuffInfo& info) {
        At(bearer).MutableBuffs().AddBuff(&arena.app, 2, caster, bearer, info, "buff_0");
    }
    const platform::FrozenClock clock;
    Arena arena;
    HudLog hud;
};

/// Equal statistics; a status that is listed as off counts as not listed.
::testing::AssertionResult SameStats(GameCommon::SCharStat a, GameCommon::SCharStat b) {
    for (auto* stat : {&a, &b}) std::erase_if(stat->statuses.active, [](const auto& entry) { return !entry.second; });
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the statistics differ";
}

}  // namespace

TEST(Buffs, EveryStatBuffLeavesTheStatisticsAsTheyWereWhenItExpires) {
    // Each row: a buff id and the stat it must move; all with an amount of 20 per cent or points.
    struct Case {
        int id;
        bool percent;
        std::function<float(const GameCommon::SCharStat&)> stat;
    };
    const std::vector<Case> cases = {
        {2, false, [](const auto& s) { return s.hpRegen; }},
        {3, false, [](const auto& s) { return s.mpRegen; }},
        {6, true, [](const auto& s) { return static_cast<float>(s.maxHP); }},
        {7, true, [](const auto& s) { return static_cast<float>(s.maxMP); }},
        {8, false, [](const auto& s) { return s.elements[GameCommon::Element::Fire].resistance; }},
        {12, false, [](const auto& s) { return s.elements[GameCommon::Element::Void].resistance; }},
        {13, false, [](const auto& s) { return s.elements[GameCommon::Element::Life].resistance; }},
        {42, false, [](const auto& s) { return s.elements[GameCommon::Element::Life].resistance; }},
        {14, true, [](const auto& s) { return static_cast<float>(s.attack); }},
        {49, true, [](const auto& s) { return static_cast<float>(s.attack); }},
        {15, false, [](const auto& s) { return static_cast<float>(s.magicAttack); }},
        {16, false, [](const auto& s) { return static_cast<float>(s.defence); }},
        {21, false, [](const auto& s) { return static_cast<float>(s.defence); }},
        {17, false, [](const auto& s) { return static_cast<float>(s.magicDefence); }},
        {20, false, [](const auto& s) { return static_cast<float>(s.magicDefence); }},
        {18, false, [](const auto& s) { return static_cast<float>(s.evade); }},
        {19, false, [](const auto& s) { return static_cast<float>(s.accuracy); }},
        {34, false, [](const auto& s) { return static_cast<float>(s.critical); }},
        {48, false, [](const auto& s) { return static_cast<float>(s.accuracy); }},
    };
    BuffGround ground;
    CCharacterLogic& wolf = ground.At(4);
    wolf.MutableInfo().m_BaseStat.attack = 50;
    wolf.MutableInfo().m_BaseStat.maxMP = 40;
    wolf.MutableInfo().OnChangeStat();
    for (const Case& c : cases) {
        const GameCommon::SCharStat before = wolf.Info().m_Stat;
        ground.Add(0, 4, Entry(c.id, 20, 500, c.percent));
        ASSERT_TRUE(wolf.Buffs().IsBuffExist(c.id)) << c.id;
        // A flat buff adds its 20; a percent buff the whole part of 20 per cent of the stat it changes.
        const float expected = c.percent ? std::trunc(c.stat(before) * 0.2f) : 20.0f;
        EXPECT_FLOAT_EQ(c.stat(wolf.Info().m_Stat) - c.stat(before), expected) << c.id;
        for (int step = 0; step < 6; ++step) wolf.MutableBuffs().Update(100);
        EXPECT_FALSE(wolf.Buffs().IsBuffExist(c.id)) << c.id;
        EXPECT_TRUE(SameStats(wolf.Info().m_Stat, before)) << c.id;
    }
    // Resistances are kept within 0 to 100.
    ground.Add(0, 4, Entry(9, 150, 500));
    EXPECT_EQ(wolf.Info().m_Stat.elements[GameCommon::Element::Water].resistance, 100);
    ground.Add(0, 4, Entry(10, -20, 500));
    EXPECT_EQ(wolf.Info().m_Stat.elements[GameCommon::Element::Wind].resistance, 0);
}

TEST(Buffs, APercentGaugeBuffGivesBackExactlyWhatItAdded) {
    BuffGround ground;
    CCharacterLogic& hero = ground.At(0);
    for (const float speed : {10.0f, 100.0f, 37.0f}) {
        hero.MutableInfo().m_fGaugeSpeed = speed;
        ground.Add(0, 0, Entry(1, 20, 100, true));
        EXPECT_EQ(hero.Info().m_fGaugeSpeed,
                  static_cast<float>(static_cast<int>(speed) + static_cast<int>(speed * 0.2f)));
        hero.MutableBuffs().Update(100);
        hero.MutableBuffs().Update(1);
        EXPECT_EQ(hero.Info().m_fGaugeSpeed, speed);
    }
    // On a fallen bearer the buff changes nothing, and so its end takes nothing away.
    hero.MutableInfo().m_fGaugeSpeed = 100;
    hero.SetHP(0);
    ground.Add(0, 0, Entry(36, 20, 100, true));
    EXPECT_EQ(hero.Info().m_fGaugeSpeed, 100);
    hero.MutableBuffs().RemoveBuff(36);
    hero.MutableBuffs().Update(1);
    EXPECT_FALSE(hero.Buffs().IsBuffExist(36));
    EXPECT_EQ(hero.Info().m_fGaugeSpeed, 100);
}

TEST(Buffs, RefreshStackAndRemovalFollowTheEntry) {
    BuffGround ground;
    CCharacterLogic& wolf = ground.At(3);
    const int base = wolf.Info().m_Stat.defence;
    // An effectless buff that does not stack is not added twice and keeps its countdown.
    ground.Add(0, 3, Entry(16, 5, 300));
    wolf.MutableBuffs().Update(200);
    ground.Add(0, 3, Entry(16, 5, 300));
    EXPECT_EQ(wolf.Buffs().m_vecBuff.size(), 1u);
    EXPECT_EQ(wolf.Info().m_Stat.defence, base + 5);
    wolf.MutableBuffs().Update(100);
    wolf.MutableBuffs().Update(1);
    EXPECT_FALSE(wolf.Buffs().IsBuffExist(16));
    // A stacking one adds a buff and an entry each time; removing the id ends both.
    ground.Add(0, 3, Entry(16, 5, 10000, false, true));
    ground.Add(0, 3, Entry(16, 5, 10000, false, true, false));
    EXPECT_EQ(wolf.Buffs().m_vecBuff.size(), 2u);
    EXPECT_EQ(wolf.Info().m_Stat.defence, base + 10);
    wolf.MutableBuffs().RemoveBuff(16);
    wolf.MutableBuffs().Update(1);
    EXPECT_TRUE(wolf.Buffs().m_vecBuff.empty());
    EXPECT_EQ(wolf.Info().m_Stat.defence, base);
    // A refresh restarts the loop count of a buff with an effect.
    ground.Add(0, 3, Entry(17, 5, 10000));
    wolf.Buffs().m_vecBuff.front()->m_loops = 1;
    EXPECT_TRUE(wolf.MutableBuffs().InspectBuff(Entry(17, 5, 4)));
    EXPECT_EQ(wolf.Buffs().m_vecBuff.front()->m_loops, 4);
    EXPECT_FALSE(wolf.MutableBuffs().InspectBuff(Entry(17, 5, 4, false, true)));
}

TEST(Buffs, HealingIsHalvedOnEnemiesAndCountedAgainAtEveryChange) {
    BuffGround ground;
    CCharacterLogic& wolf = ground.At(3);
    wolf.MutableInfo().m_BaseStat.maxHP = 1000;
    wolf.SetHP(500);
    wolf.MutableInfo().OnChangeStat();
    ground.Add(3, 3, Entry(4, 30, 10000, true));
    EXPECT_EQ(wolf.Info().m_Stat.hp, 650);
    ASSERT_EQ(ground.hud.heals.size(), 1u);
    EXPECT_EQ(ground.hud.heals[0], std::make_pair(3, 150));
    // Any further change counts the heal in again.
    ground.Add(3, 3, Entry(16, 5, 10000));
    EXPECT_EQ(wolf.Info().m_Stat.hp, 800);
    // A hero is healed by the full per cent.
    CCharacterLogic& hero = ground.At(0);
    hero.SetHP(10);
    ground.Add(0, 0, Entry(4, 30, 10000, true));
    EXPECT_EQ(hero.Info().m_Stat.hp, 10 + static_cast<int>(hero.Info().m_Stat.maxHP * 0.3f));
}

TEST(Buffs, AilmentsRespectImmunityAndCuresEndThem) {
    BuffGround ground;
    CCharacterLogic& hero = ground.At(1);
    hero.MutableInfo().m_Stat.statuses.SetImmune("Paralyze", true);
    ground.Add(3, 1, Entry(46, 0, 10000));
    EXPECT_FALSE(hero.Buffs().IsBuffExist(46));
    EXPECT_EQ(ground.hud.dodged, std::vector<int>{1});

    CCharacterLogic& other = ground.At(2);
    ground.Add(3, 2, Entry(46, 0, 10000));
    ground.Add(3, 2, Entry(47, 0, 10000));
    EXPECT_TRUE(other.HasStatus("Paralyze"));
    EXPECT_TRUE(other.HasStatus("Poison"));
    EXPECT_EQ(ground.hud.paralysisMarks[2], 1);
    other.MutableBuffs().Update(10);
    EXPECT_EQ(ground.hud.paralysisMarks[2], 2);
    // Buff 30 cures paralysis alone, buff 23 every ailment.
    ground.Add(0, 2, Entry(30, 0, 10000));
    other.MutableBuffs().Update(10);
    EXPECT_FALSE(other.HasStatus("Paralyze"));
    EXPECT_TRUE(other.HasStatus("Poison"));
    EXPECT_EQ(ground.hud.skillsGiven, (std::vector<std::pair<int, int>>{{2, 0}}));
    ground.Add(0, 2, Entry(23, 0, 10000));
    other.MutableBuffs().Update(10);
    EXPECT_FALSE(other.HasStatus("Poison"));
    EXPECT_FALSE(other.Buffs().IsBuffExist(47));
}

TEST(Buffs, PoisonAndRevivalActAtTheEffectsBuffEvent) {
    BuffGround ground;
    CCharacterLogic& hero = ground.At(0);
    ground.Add(3, 0, Entry(47, 0, 10000));
    ASSERT_TRUE(hero.Buffs().IsBuffExist(47));
    CBuff& poison = *hero.Buffs().m_vecBuff.front();
    const float hp = hero.Info().m_Stat.hp;
    kelvor::collada::STriggeredEvent event{};
    event.name = "buff";
    poison.EventsCallback(event);
    EXPECT_LT(hero.Info().m_Stat.hp, hp);
    // Poison to the end: the bearer dies.
    for (int i = 0; i < 200 && hero.IsLiving(); ++i) poison.EventsCallback(event);
    EXPECT_EQ(hero.StateType(), CS_DEAD);
    // A revival revives a fallen bearer at its end, with the amount of its value.
    ground.Add(1, 0, Entry(22, 25, 100, true));
    ASSERT_TRUE(hero.Buffs().IsBuffExist(22));
    hero.MutableBuffs().Update(100);
    hero.MutableBuffs().Update(1);
    EXPECT_TRUE(hero.IsLiving());
    EXPECT_EQ(hero.Info().m_Stat.hp, static_cast<int>(hero.Info().m_Stat.maxHP * 0.25f));
}

TEST(Buffs, AHeroStruckDownToNothingFallsWhatEverHeRegainsWithTime) {
    // A regeneration as large as the spring shard's and more, and the drain of one that takes: none of them keeps a
    // hero struck to 0 standing, nor lifts him again, as the battle's frames run on.
    for (const float regeneration : {8.0f, 200.0f, -8.0f}) {
        SCOPED_TRACE(regeneration);
        BuffGround ground;
        CCharacterLogic& hero = ground.At(0);
        hero.MutableInfo().m_Stat.hpRegen = regeneration;
        hero.MutableInfo().m_Stat.mpRegen = regeneration;
        hero.ModifyHP(-hero.Info().m_Stat.hp - 1, false);
        ASSERT_EQ(hero.Info().m_Stat.hp, 0);
        for (int frame = 0; frame < 300 && hero.IsLiving(); ++frame) ground.arena.Frame();
        EXPECT_FALSE(hero.IsLiving()) << "at " << hero.Info().m_Stat.hp << " of " << hero.Info().m_Stat.maxHP;
        for (int frame = 0; frame < 60; ++frame) ground.arena.Frame();
        EXPECT_EQ(hero.Info().m_Stat.hp, 0) << "and regains nothing lying there";
    }
}

TEST(Buffs, AHeroStruckDownToNothingIsLiftedOffItByARevivalAlone) {
    // Each way that raises a combatant's HP, tried on a hero who has fallen at 0: what heals leaves him lying there,
    // and a revival stands him up.
    const auto buffEvent = [](CBuff& buff) {
        kelvor::collada::STriggeredEvent event{};
        event.name = "buff";
        buff.EventsCallback(event);
    };
    const struct {
        const char* way;
        std::function<void(BuffGround&)> heal;
        bool lifts;
    } cases[] = {
        {"a heal", [](BuffGround& g) { g.Add(1, 0, Entry(4, 50, 10000, true)); }, false},
        {"a regeneration", [](BuffGround& g) { g.Add(1, 0, Entry(2, 200, 10000)); }, false},
        {"the share of a drain that he cast before he fell",
         [&](BuffGround& g) {
             g.Add(0, 3, Entry(24, 0, 10000));
             for (int tick = 0; tick < 5; ++tick) buffEvent(*g.At(3).Buffs().m_vecBuff.back());
         },
         false},
        {"an absorption, through the battle's one way of changing HP",
         [](BuffGround& g) { g.At(0).ModifyHP(40, true); }, false},
        {"a revival", [](BuffGround& g) { g.Add(1, 0, Entry(22, 25, 100, true)); }, true},
    };
    for (const auto& [way, heal, lifts] : cases) {
        SCOPED_TRACE(way);
        BuffGround ground;
        CCharacterLogic& hero = ground.At(0);
        hero.ModifyHP(-hero.Info().m_Stat.hp - 1, false);
        for (int frame = 0; frame < 300 && hero.IsLiving(); ++frame) ground.arena.Frame();
        ASSERT_FALSE(hero.IsLiving());
        heal(ground);
        for (int frame = 0; frame < 60; ++frame) ground.arena.Frame();
        if (lifts) {
            EXPECT_TRUE(hero.IsLiving());
            EXPECT_GT(hero.Info().m_Stat.hp, 0);
        } else {
            EXPECT_FALSE(hero.IsLiving());
            EXPECT_EQ(hero.Info().m_Stat.hp, 0);
        }
    }
}

TEST(Buffs, ABlowOnOneWhoHasFallenShowsNoNumberOverHim) {
    // A summon's later strikes land on a foe that the first struck down, and a poison ticks on the fallen: each blow
    // goes through the battle's one way of changing HP, takes nothing there, and floats no number over the body.
    BuffGround ground;
    CCharacterLogic& hero = ground.At(0);
    hero.ModifyHP(-hero.Info().m_Stat.hp - 1, false);
    for (int frame = 0; frame < 300 && hero.IsLiving(); ++frame) ground.arena.Frame();
    ASSERT_FALSE(hero.IsLiving());
    hero.ModifyHP(-30, true);
    EXPECT_TRUE(ground.hud.damages.empty())
        << "a number of " << ground.hud.damages.front().second << " over slot " << ground.hud.damages.front().first;
    EXPECT_EQ(hero.Info().m_Stat.hp, 0);
    ground.At(3).ModifyHP(-30, true);
    EXPECT_EQ(ground.hud.damages, (std::vector<std::pair<int, int>>{{3, 30}})) << "one standing shows his";
}
