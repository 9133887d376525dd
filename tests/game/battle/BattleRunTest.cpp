/*
 * Plays whole three-against-three battles through the Arena fixture and checks how they end, when
 * each combatant first asks for a turn, how running away resolves and what becomes of the fallen.
 * Slots 0 to 2 hold the heroes and slots 3 to 5 the wolves. Every test freezes the clock before it
 * builds an arena, and those that depend on a roll also reset the generators. After the start most
 * tests step 10 ms frames until the play phase, act on combatants there, and then run the battle
 * on and read its phase, result and ledger.
 */
#include "game/battle/BattleRandom.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "kelvor/os/Randomizer.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

using battletest::Arena;
using battletest::Fighter;

namespace {

// After the name come the hit points and the gauge speed.
const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

// What one run leaves behind for comparison with another. hp is filled in slot order and skips an
// empty slot, so it holds fewer than six values after such a failure.
struct Outcome {
    int result = -1;
    GAME_STATE phase = GS_PREPARATION;
    std::vector<float> hp;
    size_t hits = 0;
    int frames = 0;
};

// Plays one battle from a fixed starting point. The clock, the battle's seeds, the engine's
// generator and the C library's 48-bit generator are all set before the arena exists, so nothing
// drawn by an earlier run carries over. The clock is declared first and therefore outlives the
// arena.
Outcome RunSeeded(std::chrono::microseconds start) {
    const platform::FrozenClock clock(start);
    BattleRandom::ForgetSeeds();
    kelvor::os::Randomizer::reset();
    srand48(7);
    Arena arena(Heroes, Wolves);
    arena.Start();
    Outcome outcome;
    outcome.frames = arena.RunToEnd();
    outcome.phase = arena.Battle().GetGameState();
    outcome.result = arena.Battle().GetBattleResult();
    const auto ledger = arena.LedgerBySlot();
    outcome.hits = arena.LedgerSize();
    for (int slot = 0; slot < 6; ++slot) {
        const CCharacterLogic* combatant = arena.At(slot);
        // ASSERT_ macros need a function returning void, so an empty slot is reported without
        // stopping and then skipped before it is dereferenced.
        if (!combatant) {
            ADD_FAILURE() << "slot " << slot << " is empty";
            continue;
        }
        const float hp = combatant->Info().m_Stat.hp;
        const long dealt = ledger.count(slot) ? ledger.at(slot) : 0;
        // A slot without ledger entries counts as unhurt. The floor at zero covers a last blow
        // larger than what was left: 90 maximum hit points with 100 dealt must read 0, not -10.
        const long expected = std::max(0L, static_cast<long>(combatant->Info().m_Stat.maxHP) - dealt);
        EXPECT_EQ(hp, static_cast<float>(expected)) << "slot " << slot;
        outcome.hp.push_back(hp);
    }
    return outcome;
}

}  // namespace

TEST(BattleRun, ASeededThreeAgainstThreeEndsTheSameWayTwiceAndMatchesTheLedger) {
    // Both runs get the same start time, so any difference between them comes from state that
    // survived the first run.
    const Outcome first = RunSeeded(std::chrono::seconds(1'577'836'800) + std::chrono::milliseconds(417));
    const Outcome second = RunSeeded(std::chrono::seconds(1'577'836'800) + std::chrono::milliseconds(417));
    EXPECT_EQ(first.phase, GS_END);
    // At least seven ledger entries are required, so that the equal outcomes below cannot come
    // from two battles in which hardly anything happened.
    EXPECT_GT(first.hits, 6u);
    EXPECT_EQ(first.hp, second.hp);
    EXPECT_EQ(first.hits, second.hits);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.result, second.result);
}

namespace {

/// Steps 10 ms frames until the play phase has begun.
void ToPlay(Arena& arena) {
    // The limit is 1000 frames, or 10 seconds of battle time. A failed ASSERT here leaves only
    // this helper; the calling test goes on.
    for (int i = 0; i < 1000 && arena.Battle().GetGameState() != GS_PLAY; ++i) arena.Frame(10);
    ASSERT_EQ(arena.Battle().GetGameState(), GS_PLAY);
}

/// The play time, in 10 ms frames, at which each slot first asked for its turn.
std::vector<int> FramesToFirstTurn(Arena& arena, int limit) {
    // A slot keeps -1 when it never queued an action within the limit. Frames count from 1 and are
    // read after stepping, so 1 means the turn came within the first 10 ms.
    std::vector<int> first(6, -1);
    for (int frame = 1; frame <= limit; ++frame) {
        arena.Frame(10);
        for (int slot = 0; slot < 6; ++slot) {
            const CCharacterLogic* combatant = arena.At(slot);
            if (first[slot] < 0 && combatant && combatant->Info().m_bActionQueued) first[slot] = frame;
        }
    }
    return first;
}

// The speeds divide the gauge exactly: from 50 to 100 takes 4, 2 and 1 seconds at 12.5, 25 and 50,
// which is 400, 200 and 100 whole frames. A speed that left a fraction would make the exact frame
// comparison depend on rounding.
const std::vector<Fighter> Quick = {{"vuvodud", 500, 25}, {"dudod", 500, 50}, {"zirid", 500, 12.5f}};
const std::vector<Fighter> Slow = {{"wolf_a", 500, 12.5f}, {"wolf_b", 500, 25}, {"wolf_c", 500, 50}};

}  // namespace

TEST(TurnOrder, GaugesFillInTheirClosedFormAndASurprisedSideWaitsForTheFirstBlow) {
    // Both directions are played, so each team is once the surprised one with the same set of
    // speeds.
    for (const auto encounter : {GameCommon::ENCOUNT_ENEMY_FIRST, GameCommon::ENCOUNT_PLAYER_FIRST}) {
        SCOPED_TRACE(encounter);
        const platform::FrozenClock clock;
        BattleRandom::ForgetSeeds();
        Arena arena(Quick, Slow);
        arena.Start(encounter);
        const TEAM_TYPE surprised = encounter == GameCommon::ENCOUNT_ENEMY_FIRST ? TEAM_PLAYER : TEAM_ENEMY;
        for (int slot = 0; slot < 6; ++slot) {
            const CCharacterLogic* combatant = arena.At(slot);
            EXPECT_EQ(combatant->IsAware(), combatant->Team() != surprised) << slot;
            // The striking side starts half full and the surprised side empty and unaware.
            EXPECT_EQ(combatant->Info().m_fGauge, combatant->Team() == surprised ? 0.0f : 50.0f) << slot;
        }
        ToPlay(arena);
        // The striking side's half gauges fill in (100 - 50) / speed seconds; the surprised side's do not move
        // until the first blow lands, a second's delay and a dash after the first turn.
        const std::vector<int> first = FramesToFirstTurn(arena, 1000);
        for (int slot = 0; slot < 6; ++slot) {
            const CCharacterLogic* combatant = arena.At(slot);
            const float speed = combatant->Info().m_fGaugeSpeed;
            if (combatant->Team() != surprised) {
                // At speed 25 this is 50 / 25 * 100 = 200 frames.
                EXPECT_EQ(first[slot], static_cast<int>(50 / speed * 100)) << slot;
            } else {
                // The fastest striker is ready at frame 100 and its blow comes at least 100 frames
                // later, so no surprised gauge moves before frame 200. At speed 50 the full gauge
                // then needs 200 more, and the turn must come after frame 400. At speed 12.5 the
                // bound is 1000, the search limit itself, so there only -1 passes.
                const int earliest = static_cast<int>(std::min({50 / 12.5f, 50 / 25.0f, 50 / 50.0f}) * 100) + 100;
                EXPECT_TRUE(first[slot] < 0 || first[slot] > earliest + static_cast<int>(100 / speed * 100)) << slot;
            }
        }
    }
}

namespace {

// How one escape attempt ended. requestLeft tells whether some hero still held a request to run
// after the battle had been run on.
struct Escape {
    GAME_STATE phase;
    int result;
    bool requestLeft;
    size_t messages;
};

/// Every hero asks to run as soon as the battle plays; the escape roll's parity comes `skip` draws into the engine's
/// generator.
Escape RunAwayWith(int skip, bool allowed) {
    const platform::FrozenClock clock;
    BattleRandom::ForgetSeeds();
    Arena arena(Quick, Slow);
    arena.Start(GameCommon::ENCOUNT_PLAYER_FIRST, allowed);
    ToPlay(arena);
    // The generator is rewound only once play has begun, so draws made on the way there cannot
    // shift the roll; after that, skip alone decides where the escape roll falls.
    kelvor::os::Randomizer::reset();
    for (int i = 0; i < skip; ++i) kelvor::os::Randomizer::rand();
    for (int slot = 0; slot < 3; ++slot) arena.At(slot)->RequestRunAway();
    bool anyRan = false;
    for (int frame = 0; frame < 3000 && arena.Battle().GetGameState() == GS_PLAY; ++frame) {
        arena.Frame(10);
        for (int slot = 0; slot < 3; ++slot) {
            if (arena.At(slot)->StateType() == CS_RUN_AWAY) anyRan = true;
        }
        // This is the exit for a failed escape: somebody ran, and hero 0 is idle again with the
        // request gone. A successful one ends the loop when the phase leaves GS_PLAY.
        if (anyRan && arena.At(0)->StateType() == CS_IDLE && !arena.At(0)->HasRunAwayRequest()) break;
    }
    arena.RunToEnd(2000);
    Escape escape{arena.Battle().GetGameState(), arena.Battle().GetBattleResult(), false,
                  arena.Battle().ActionMessages().size()};
    for (int slot = 0; slot < 3; ++slot) {
        const CCharacterLogic* hero = arena.At(slot);
        if (hero && hero->HasRunAwayRequest()) escape.requestLeft = true;
    }
    // Checked on each call: where running is forbidden, no hero may even enter the running state.
    EXPECT_EQ(anyRan, allowed);
    return escape;
}

}  // namespace

TEST(RunningAway, SucceedsOrFailsByTheRollAndIsRefusedWhereTheBattleForbidsIt) {
    bool succeeded = false, failed = false;
    // Tries successive draws until both outcomes have been seen, at most six.
    for (int skip = 0; skip < 6 && !(succeeded && failed); ++skip) {
        SCOPED_TRACE(skip);
        const Escape escape = RunAwayWith(skip, true);
        if (escape.result == static_cast<int>(BattleResult::RanAway)) {
            succeeded = true;
            EXPECT_EQ(escape.phase, GS_END);
        } else {
            failed = true;
            // Everybody walks back and the controlled hero shows that the escape failed.
            EXPECT_FALSE(escape.requestLeft);
            EXPECT_GE(escape.messages, 1u);
        }
    }
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(failed);

    const Escape refused = RunAwayWith(0, false);
    // Any other ending is accepted; a refusal has to clear the requests and leave a message, just
    // as a failed roll does.
    EXPECT_NE(refused.result, static_cast<int>(BattleResult::RanAway));
    EXPECT_FALSE(refused.requestLeft);
    EXPECT_GE(refused.messages, 1u);
}

TEST(BattleEnd, ADoubleKnockoutIsADefeat) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    // All six are brought to zero before the one inspection, so both sides fall in the same pass.
    // An inspection between the two sides would test an ordinary victory or defeat instead.
    for (int slot = 0; slot < 6; ++slot) arena.At(slot)->SetHP(0);
    CCharacterLogic::InspectDiedChar();
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(arena.At(slot)->StateType(), CS_DEAD) << slot;
    arena.RunToEnd(60 * 1000);
    EXPECT_EQ(arena.Battle().GetGameState(), GS_END);
    EXPECT_EQ(arena.Battle().GetBattleResult(), static_cast<int>(BattleResult::Lost));
}

TEST(BattleEnd, AFinalAttackStrikesOnceAndThenTheAttackerFalls) {
    const platform::FrozenClock clock;
    BattleRandom::ForgetSeeds();
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CCharacterLogic& wolf = *arena.At(3);
    wolf.MutableInfo().m_Stat.statuses.SetDeBuff("final attack", true);
    // The loss is far beyond the wolf's 90 hit points, and the result is held at 0. The status has
    // to be set before this, since the fatal blow is what starts the final attack.
    wolf.ModifyHP(-1000, false);
    EXPECT_EQ(wolf.Info().m_Stat.hp, 0.0f);
    EXPECT_EQ(wolf.FinalAttack(), 1);
    EXPECT_EQ(wolf.StateType(), CS_MOVE_BEFORE_ATTACK);
    CCharacterLogic::InspectDiedChar();
    // At zero hit points the wolf survives the inspection, because its final attack is still
    // pending.
    EXPECT_TRUE(wolf.IsLiving());
    const size_t before = arena.LedgerSize();
    // Steps up to 20 seconds of battle time, ending as soon as the attacker falls.
    for (int frame = 0; frame < 2000 && wolf.IsLiving(); ++frame) arena.Frame(10);
    EXPECT_FALSE(wolf.IsLiving());
    EXPECT_EQ(wolf.FinalAttack(), 0);
    EXPECT_GE(arena.LedgerSize(), before + 1) << "the final blow was dealt";
    arena.RunToEnd();
    EXPECT_EQ(arena.Battle().GetGameState(), GS_END);
}

TEST(BattleRun, EveryBattleEndsOverManySeeds) {
    // Under the address sanitizer this also shows that no battle leaks or touches a freed combatant.
    int won = 0, lost = 0;
    for (int seed = 0; seed < 24; ++seed) {
        SCOPED_TRACE(seed);
        const platform::FrozenClock clock(std::chrono::seconds(1'577'836'800) + std::chrono::milliseconds(seed * 37));
        BattleRandom::ForgetSeeds();
        // Uneven sides, so that both outcomes come up.
        const std::vector<Fighter> heroes = {{"vuvodud", 40 + seed * 15, static_cast<float>(40 + seed)},
                                             {"dudod", 40 + seed * 10, 30},
                                             {"zirid", 70, 50}};
        // The damage script gives 9 to 21. With ai 3, ti 1 and four ledger entries it is 9 + 22 %
        // 13 = 18. It depends on the ledger's length, so blows vary without a random draw.
        Arena arena(heroes, Wolves, "return 9 + (ai * 5 + ti * 3 + #ledger) % 13");
        arena.Start(static_cast<GameCommon::ENCOUNT_TYPE>(seed % 3));
        arena.RunToEnd();
        EXPECT_EQ(arena.Battle().GetGameState(), GS_END);
        const int result = arena.Battle().GetBattleResult();
        if (result == static_cast<int>(BattleResult::Won)) ++won;
        if (result == static_cast<int>(BattleResult::Lost)) ++lost;
        // The result is read before this call, which empties every slot while the arena itself
        // still stands.
        arena.Battle().UnInit();
        for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(arena.At(slot), nullptr);
    }
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
}

TEST(RunningAway, ASuccessfulEscapeLeavesTheBattleStateItselfAndOnlyFromTheStatesABattleRunsIn) {
    struct Case {
        StateCode in;
        std::vector<StateCode> requested;
        bool ranAway;
    };
    // Each case names the state the game is in while the party flees, the state switches expected
    // in order, and whether the battle itself counts as escaped.
    const Case cases[] = {
        {GAME_BATTLE, {GAME_BATTLE_END}, true},
        {GAME_FIELD_SCENE, {GAME_BATTLE_LOADING}, false},
        {GAME_CINEMATIC, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.in));
        bool escaped = false;
        for (int skip = 0; skip < 8 && !escaped; ++skip) {
            const platform::FrozenClock clock;
            BattleRandom::ForgetSeeds();
            Arena arena(Quick, Slow);
            arena.Start(GameCommon::ENCOUNT_PLAYER_FIRST, true);
            ToPlay(arena);
            // The state changes only after play has begun, so the start-up is the same in every
            // case.
            arena.gameState.current = c.in;
            kelvor::os::Randomizer::reset();
            for (int i = 0; i < skip; ++i) kelvor::os::Randomizer::rand();
            // The controlled hero asks, as the battle menu's command does.
            arena.At(0)->RequestRunAway();
            bool failed = false, fled = false;
            ::testing::internal::CaptureStdout();
            for (int frame = 0; frame < 3000 && !failed; ++frame) {
                arena.Frame(10);
                for (int slot = 0; slot < 3; ++slot) {
                    const CHARACTER_STATE state = arena.At(slot)->State();
                    if (state == CharState::EscapeFailed) failed = true;
                    if (state == CharState::Escaped) fled = true;
                }
                bool requestLeft = false;
                for (int slot = 0; slot < 3; ++slot) requestLeft |= arena.At(slot)->HasRunAwayRequest();
                // One hero reaching the escaped state is not enough; the loop waits until no hero
                // holds a request any more.
                if (fled && !requestLeft) break;
            }
            ::testing::internal::GetCapturedStdout();
            // A failed roll or a timeout proves nothing about the state switches, so the next draw
            // is tried with a fresh arena.
            if (failed || !fled) continue;
            escaped = true;
            // The whole list is compared, so a repeated or additional switch fails as well.
            EXPECT_EQ(arena.gameState.requested, c.requested);
            EXPECT_EQ(arena.Battle().GetBattleResult() == static_cast<int>(BattleResult::RanAway), c.ranAway);
            EXPECT_EQ(arena.Battle().GetGameState() == GS_GAMEOVER, c.ranAway);
            arena.Battle().UnInit();
        }
        EXPECT_TRUE(escaped) << "some roll lets the party go";
    }
}
