#include "game/battle/BattleRandom.h"
#include "game/battle/CCharacterLogic.h"
#include "game/battle/CCharacterManager.h"
#include "kelvor/os/Randomizer.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

struct Outcome {
    int result = -1;
    GAME_STATE phase = GS_PREPARATION;
    std::vector<float> hp;
    size_t hits = 0;
    int frames = 0;
};

Outcome RunSeeded(std::chrono::microseconds start) {
    const platform::FrozenClock clock(start);
    BattleRandom::ForgetSeeds();
    kelvor::os::Randomizer::reset();
    srand48(7);
    Arena arena(Heroes, Wolves);
    arena.Start();
    Outcome outcome;
    outcome.frames = arena.RunToEnd();
    outcome.phase = arena.Battle().phase;
    outcome.result = arena.Battle().battleResult;
    const auto ledger = arena.LedgerBySlot();
    outcome.hits = arena.LedgerSize();
    for (int slot = 0; slot < 6; ++slot) {
        const CCharacterLogic* combatant = arena.At(slot);
        if (!combatant) {
            ADD_FAILURE() << "slot " << slot << " is empty";
            continue;
        }
        const float hp = combatant->m_Info.m_Stat.hp;
        const long dealt = ledger.count(slot) ? ledger.at(slot) : 0;
        const long expected = std::max(0L, static_cast<long>(combatant->m_Info.m_Stat.maxHP) - dealt);
        EXPECT_EQ(hp, static_cast<float>(expected)) << "slot " << slot;
        outcome.hp.push_back(hp);
    }
    return outcome;
}

}  // namespace

TEST(BattleRun, ASeededThreeAgainstThreeEndsTheSameWayTwiceAndMatchesTheLedger) {
    const Outcome first = RunSeeded(std::chrono::seconds(1'577'836'800) + std::chrono::milliseconds(417));
    const Outcome second = RunSeeded(std::chrono::seconds(1'577'836'800) + std::chrono::milliseconds(417));
    EXPECT_EQ(first.phase, GS_END);
    EXPECT_GT(first.hits, 6u);
    EXPECT_EQ(first.hp, second.hp);
    EXPECT_EQ(first.hits, second.hits);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.result, second.result);
}
