/*
 * Checks what CBattleManager::ResultInit works out at the end of a battle: ranks for time and lost
 * HP, experience, drops and gold. The tests start an Arena, lend the battle a ResultLog, set
 * levels, HP, experience, drops and play time by hand, and then call ResultInit. ResultLog keeps
 * what the battle would show, so shown values can be compared with those kept in the combatants,
 * the inventory and the party characters. The battle holds the log by address, so it must be lent
 * before ResultInit and stay alive while that runs.
 */
#include "game/battle/BattleHud.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPlayer.h"
#include "game/items/CInventory.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

// Copies its arguments so that they can be checked after the call. Of the monsters it keeps just
// the number, not the pointers. The ranks start at -1, so a screen that was never shown cannot
// pass for rank 0.
struct ResultLog : IBattleResultScreen {
    void ShowResultVector(const std::vector<GameCommon::ResultChar_>& shownRows, unsigned shownGold, int shownBar,
                          int time, int hp, const std::vector<SDropItem>& shownDrops,
                          const std::vector<const CCharacterInfo*>& shownMonsters, unsigned shownWon) override {
        ++calls;
        won = shownWon;
        rows = shownRows;
        gold = shownGold;
        bar = shownBar;
        timeRank = time;
        hpRank = hp;
        drops = shownDrops;
        monsters = shownMonsters.size();
    }
    int calls = 0;
    std::vector<GameCommon::ResultChar_> rows;
    unsigned gold = 0, won = 0;
    int bar = 0, timeRank = -1, hpRank = -1;
    std::vector<SDropItem> drops;
    size_t monsters = 0;
};

}  // namespace

TEST(BattleResult, RanksChangeJustAfterTheirBounds) {
    const std::vector<std::pair<uint32_t, int>> times = {{0, 0}, {60000, 0}, {60001, 1}, {120000, 1}, {120001, 2}};
    for (const auto& [ms, rank] : times) EXPECT_EQ(CBattleManager::TimeRank(ms), rank) << ms;
    // The input is the percentage of HP lost. A bound belongs to the better rank: 20 is still rank
    // 0 and 50 still rank 1.
    const std::vector<std::pair<uint32_t, int>> losses = {{0, 0}, {20, 0}, {21, 1}, {50, 1}, {51, 2}, {100, 2}};
    for (const auto& [percent, rank] : losses) EXPECT_EQ(CBattleManager::HPLossRank(percent), rank) << percent;
}

TEST(BattleResult, TheLivingAreGradedAndPaidAndOnlyTheirOwnPartyCharactersTakeTheirState) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    // The field leader is registered under its own name; "dudod" has no party character at all.
    CPlayer vuvodud, zirid, leader;
    vuvodud.SetRegistBaseName("vuvodud");
    zirid.SetRegistBaseName("zirid");
    leader.SetRegistBaseName("leader");
    for (CPlayer* player : {&vuvodud, &zirid, &leader}) {
        // These values must be set before arena.Start(), since registered heroes take their HP and
        // experience from their party characters at that point.
        player->Ability().maxHP = 500;
        player->Ability().maxMP = 50;
        player->Ability().hp = 500;
        player->Ability().exp = 7;
        player->Ability().nextLevelExp = 1000000;
    }
    arena.Start();
    CBattleManager& battle = arena.Battle();
    ResultLog screen;
    battle.LendResultScreen(&screen);
    CInventory::GetInstance()->SetGold(100, false);

    CCharacterLogic& first = *arena.At(0);
    CCharacterLogic& second = *arena.At(1);
    CCharacterLogic& third = *arena.At(2);
    first.MutableInfo().m_nLevel = 10;
    second.MutableInfo().m_nLevel = 20;
    third.MutableInfo().m_nLevel = 20;
    first.MutableInfo().m_Stat.exp = 1000;
    second.MutableInfo().m_Stat.exp = 2000;
    second.MutableInfo().m_Stat.statuses.SetDeBuff("exp up", true);
    // The first hero loses 50 of 500 and the third all 500, while "dudod" keeps its own 120
    // untouched. That makes the 550 of 1120 checked below.
    first.SetHP(450);
    third.SetHP(0);
    third.CharStateStart(CharState::Dying);
    ASSERT_FALSE(third.IsLiving());
    arena.At(3)->MutableInfo().m_Stat.exp = 100;
    arena.At(4)->MutableInfo().m_Stat.exp = 50;
    // The second field is the amount and the fourth the chance in per cent. Money drops of 30, 0
    // and 20 add 50 to the purse; item 7 is certain, item 8 has no units and item 9 has no chance.
    arena.At(3)->MutableInfo().m_vecDropItem = {{SDropItem::MoneyID, 30, 0, 100, 0},
                                                {SDropItem::MoneyID, 0, 0, 100, 0}};
    arena.At(4)->MutableInfo().m_vecDropItem = {
        {SDropItem::MoneyID, 20, 0, 100, 0}, {7, 2, 0, 100, 0}, {8, 0, 0, 100, 0}, {9, 1, 0, 0, 0}};
    arena.At(5)->MutableInfo().m_vecDropItem.clear();
    battle.SetPlayTime(30000);
    battle.ResultInit();

    // The registered heroes brought their party characters' 500 HP: 550 of 1120 HP lost is 49 per cent, rank 1; a
    // short fight, rank 0: the gain is 1.3 times the experience.
    EXPECT_EQ(screen.calls, 1);
    EXPECT_EQ(screen.timeRank, 0);
    EXPECT_EQ(screen.hpRank, 1);
    EXPECT_EQ(screen.bar, 50000);
    EXPECT_EQ(screen.monsters, 3u);
    ASSERT_EQ(screen.rows.size(), 2u);
    // Level 10 of a party led at level 20 doubles the base: 150 x 2 x 1.3 = 390; one hero's "exp up" raises every
    // hero's gain by a tenth, to 429.
    EXPECT_EQ(screen.rows[0].nPrevExp, 1000);
    EXPECT_EQ(screen.rows[0].nNewExp, 1429);
    // 150 x 1.3 = 195, with "exp up" 214.5.
    EXPECT_EQ(screen.rows[1].nNewExp, 2214);
    EXPECT_EQ(first.Info().m_Stat.exp, 1429);
    EXPECT_EQ(third.Info().m_Stat.exp, 7) << "the fallen earn nothing";
    // Money never reaches the drop list; a drop of no units and a failed roll give nothing.
    ASSERT_EQ(screen.drops.size(), 1u);
    // Item 7 is alone in the list: the 30 and 20 of money went into the gold instead.
    EXPECT_EQ(screen.drops[0].nItemID, 7);
    EXPECT_EQ(screen.gold, 150u);
    EXPECT_EQ(screen.won, 50u) << "the purse of 100 grew by the two drops of money";
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), 150u);

    // Each registered hero's party character takes its state; the field leader is nobody's.
    EXPECT_EQ(vuvodud.GetAbility().exp, 1429);
    // HP is written back as well as experience, and the fallen hero's 0 is carried over too, not
    // just the state of the living.
    EXPECT_EQ(vuvodud.GetAbility().hp, 450);
    EXPECT_EQ(zirid.GetAbility().hp, 0);
    EXPECT_EQ(leader.GetAbility().exp, 7);
    EXPECT_EQ(leader.GetAbility().hp, 500);
    EXPECT_FALSE(battle.HudActive());
}

TEST(BattleResult, AHeroAtTheTopLevelShowsNoGainButKeepsIt) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ResultLog screen;
    arena.Battle().LendResultScreen(&screen);
    for (int slot = 0; slot < 3; ++slot) arena.At(slot)->MutableInfo().m_nLevel = 50;
    arena.At(0)->MutableInfo().m_Stat.exp = 900;
    for (int slot = 3; slot < 6; ++slot) {
        arena.At(slot)->MutableInfo().m_Stat.exp = 10;
        arena.At(slot)->MutableInfo().m_vecDropItem.clear();
    }
    arena.Battle().SetPlayTime(200000);
    // No party characters are set up here, so the maxima are 140, 120 and 100. Losing 357 of 360
    // is 99 per cent, and 200000 ms is past the last time bound.
    for (int slot = 0; slot < 3; ++slot) arena.At(slot)->SetHP(1);
    arena.Battle().ResultInit();
    ASSERT_EQ(screen.rows.size(), 3u);
    // Both ranks 2: the gain is the experience itself.
    EXPECT_EQ(screen.timeRank, 2);
    EXPECT_EQ(screen.hpRank, 2);
    EXPECT_EQ(screen.rows[0].nNewExp, 900);
    // Three wolves of 10 give 30. The screen's row stays at 900 while the combatant's own
    // experience does grow.
    EXPECT_EQ(arena.At(0)->Info().m_Stat.exp, 930);
}

TEST(BattleResult, APartyWithoutAnyHPToLoseHasLostNone) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ResultLog screen;
    arena.Battle().LendResultScreen(&screen);
    // The total to lose becomes 0, for which no percentage can be worked out; the result must be
    // the best rank, not a division by zero.
    for (int slot = 0; slot < 3; ++slot) arena.At(slot)->MutableInfo().m_Stat.maxHP = 0;
    for (int slot = 3; slot < 6; ++slot) arena.At(slot)->MutableInfo().m_vecDropItem.clear();
    arena.Battle().ResultInit();
    ASSERT_EQ(screen.calls, 1);
    EXPECT_EQ(screen.hpRank, 0);
}
