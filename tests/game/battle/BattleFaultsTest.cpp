/*
 * Puts running battles into awkward situations, such as broken scripts, alias cycles, revivals,
 * late summons, zero maxima and a model that cannot be loaded, and checks that they carry on by
 * the rules. A test usually builds an Arena, starts it, runs it to GS_PLAY and then drives a
 * combatant directly, reading the outcome from its state, its stats or the printed output. The
 * clock is frozen, so battle time moves through the arena's frames. The logic tables, the resource
 * list and the log sink outlive a test, which is why some tests put them back.
 */
#include "game/battle/BattleRandom.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/TextNumbers.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using battletest::Arena;
using battletest::Fighter;

namespace {

// The first number is the hit points, which the expected values below rely on. With three on each
// side, heroes stand in slots 0 to 2 and wolves in slots 3 to 5, so At(3) is "wolf_a" with 90.
const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

void ToPlay(Arena& arena) {
    // The limit of 1000 frames turns a battle that never reaches the play phase into a failed
    // check instead of an endless loop.
    for (int i = 0; i < 1000 && arena.Battle().GetGameState() != GS_PLAY; ++i) arena.Frame(10);
    // A failed ASSERT leaves only this helper; the calling test continues with its next line.
    ASSERT_EQ(arena.Battle().GetGameState(), GS_PLAY);
}

constexpr CHARACTER_STATE LimitBreakState = 0x02010001;

/// A limit break of the given steps, started on hero 0 with wolf 0 as every step's target.
void StartLimitBreak(CCharacterLogic& hero, const std::vector<SSCRIPT_DATA>& steps) {
    ScriptStepMap script;
    // Taken by value because the target is filled in here. Steps are stored by name, so a second
    // step of the same name would replace the first.
    for (SSCRIPT_DATA step : steps) {
        step.target = {TEAM_ENEMY, ScriptEnemy::First};
        script[step.strStepName] = step;
    }
    // Copied out before the map is moved away on the next line. The steps must include one named
    // "start"; otherwise operator[] would add an empty step and the limit break would begin with
    // that.
    const SSCRIPT_DATA start = script["start"];
    hero.SetScriptSteps(std::move(script));
    hero.SetCurStep(start);
    hero.SetCurStateQueue({LimitBreakState});
    // Comes last, since the state may run through several steps at once and needs the script, the
    // current step and the state queue in place by then.
    hero.CharStateStart(LimitBreakState);
}

// The target is left unset, because StartLimitBreak gives all steps the same one.
SSCRIPT_DATA Step(const std::string& name, const std::string& next, int delay) {
    SSCRIPT_DATA step;
    step.strStepName = name;
    step.strNextState = next;
    step.nDelay = delay;
    step.strAnim = "none";
    return step;
}

}  // namespace

TEST(LimitBreakSteps, AnUnknownNextStepEndsTheLimitBreakInsteadOfHanging) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CCharacterLogic& hero = *arena.At(0);
    StartLimitBreak(hero, {Step("start", "nowhere", 100)});
    // Makes sure that the limit break has begun; without this check an idle hero would pass the
    // test for the wrong reason.
    EXPECT_EQ(hero.StateType(), CS_LIMIT_BREAK);
    // Up to 50 frames of 10, five times the step's delay of 100, so the hero has ample time to
    // reach the unknown step name.
    for (int frame = 0; frame < 50 && hero.StateType() == CS_LIMIT_BREAK; ++frame) arena.Frame(10);
    EXPECT_EQ(hero.StateType(), CS_IDLE);
}

TEST(LimitBreakSteps, ARingOfStepsThatEndAtOnceIsCut) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    // The target has fallen: every step ends as it starts, and the two name each other.
    arena.At(3)->SetState(CharState::Gone);
    CCharacterLogic& hero = *arena.At(0);
    // The chain goes from start to a, b, a and so on without end. No frame runs before the check
    // below, so the ring has to be cut within the call that starts it.
    StartLimitBreak(hero, {Step("start", "a", 0), Step("a", "b", 0), Step("b", "a", 0)});
    EXPECT_EQ(hero.StateType(), CS_IDLE);
}

TEST(AnimationEvents, ACycleOfAliasesIsCut) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CCharacterLogic& hero = *arena.At(0);
    // The event acts for the hero's current action, so one is set up first: skill 2, used from the
    // hero's slot on the wolf in slot 3.
    hero.SetCurActionList({{2, 0, hero.Slot(), {3}, 0}});
    // Two sound events that name each other: each dispatch prints its sound once, so the prints count the
    // dispatches. The chain is cut after the first event and sixteen aliases.
    CLogicRefTable::tables().m_mapAnimationEventMap[2] = {{"Sound_ping", "Sound_pong"}, {"Sound_pong", "Sound_ping"}};
    const auto dispatches = [&](const char* event) {
        // Capturing must be ended by GetCapturedStdout before it can begin again, so each call of
        // this lambda does both.
        testing::internal::CaptureStdout();
        hero.EventsCallback({0, event});
        const std::string printed = testing::internal::GetCapturedStdout();
        int count = 0;
        for (std::size_t at = printed.find("Sound Effect"); at != std::string::npos;
             at = printed.find("Sound Effect", at + 1))
            ++count;
        return count;
    };
    // One dispatch for the event itself and sixteen for the aliases make 17.
    EXPECT_EQ(dispatches("Sound_ping"), 17);
    // The depth is back at the start: a later event dispatches in full again.
    EXPECT_EQ(dispatches("Sound_pong"), 17);
    // The alias table is shared by all tests, so it is emptied here; that also allows the
    // comparison without aliases below.
    CLogicRefTable::tables().m_mapAnimationEventMap.clear();
    EXPECT_EQ(dispatches("Sound_ping"), 1) << "without the aliases, the event alone";
}

TEST(AnimationEvents, EachNameIsHandledByItsOwnRule) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CCharacterLogic& hero = *arena.At(0);
    CCharacterLogic& wolf = *arena.At(3);
    const auto printsSoundName = [&](const char* event) {
        // Set again for each name, so that all events start from the same action whatever the one
        // before did to it.
        hero.SetCurActionList({{2, 0, hero.Slot(), {3}, 0}});
        testing::internal::CaptureStdout();
        hero.EventsCallback({0, event});
        return testing::internal::GetCapturedStdout().find("Sound Effect") != std::string::npos;
    };
    // Only the sounds that no narrower rule takes are played by their own name.
    const std::pair<const char*, bool> sounds[] = {
        {"sn_bell", true},      {"Sound_Bell", true}, {"Sound_Parry", false}, {"sn_hit_mace", false},
        {"sn_run_step", false}, {"swoosh", false},    {"sn", false}};
    // The prefixes "sn_" and "Sound_" mark a sound. Parry, hit and run step names have the prefix
    // but go to rules of their own, "swoosh" has no prefix, and "sn" lacks the underscore.
    for (const auto& [event, byName] : sounds) EXPECT_EQ(printsSoundName(event), byName) << event;

    hero.SetCurActionList({{2, 0, hero.Slot(), {3}, 0}});
    hero.EventsCallback({0, "slow_motion_40"});
    // The number at the end of the event's name is a percentage, so 40 gives a time scale of 0.4.
    // It is set back to 1 before the next events.
    EXPECT_EQ(arena.Battle().TimeScale(), 40 / 100.0f);
    arena.Battle().SetTimeScale(1);

    hero.EventsCallback({0, "sense"});
    // The hero sends the event, but it takes effect on the target of his current action, the wolf
    // in slot 3.
    EXPECT_TRUE(wolf.IsSenseShown());
    EXPECT_EQ(wolf.SenseTime(), 10000);

    // A fallen target cannot be turned: the battle says so.
    wolf.SetState(CharState::Gone);
    // Counted beforehand because the battle may already have messages waiting; the test is about
    // the one that "morph" adds. The ASSERT below also guards the call to back().
    const std::size_t messages = arena.Battle().ActionMessages().size();
    hero.EventsCallback({0, "morph"});
    ASSERT_EQ(arena.Battle().ActionMessages().size(), messages + 1);
    EXPECT_EQ(arena.Battle().ActionMessages().back().text, arena.Battle().Text(text_ids::kMorphResisted));
}

TEST(Revival, AHeroBroughtBackAfterFallingStaysInTheBattle) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CCharacterLogic& hero = *arena.At(1);
    hero.SetHP(0);
    // Setting the hit points to 0 is not relied on to change the state; this pass over the
    // combatants is what brings the hero to CS_DEAD.
    CCharacterLogic::InspectDiedChar();
    ASSERT_EQ(hero.StateType(), CS_DEAD);
    // The death clip ends and the hero is to leave a second later; it is revived before that.
    for (int frame = 0; frame < 300 && hero.TimedStates().empty(); ++frame) arena.Frame(10);
    // The pending departure must really exist at this point, or the revival would have nothing to
    // survive.
    ASSERT_FALSE(hero.TimedStates().empty());
    hero.SetHP(60);
    hero.CharStateStart(CharState::Standing);
    // 300 frames of 10 are about three seconds, well past the second after which the hero was due
    // to leave. A departure that was still pending would have put him into CS_OUT by now.
    for (int frame = 0; frame < 300; ++frame) arena.Frame(10);
    EXPECT_NE(hero.StateType(), CS_OUT);
    EXPECT_TRUE(hero.IsLiving());
}

TEST(Summoning, AHeroJoinsBehindTheHeroesAndNoEnemyIsLost) {
    const platform::FrozenClock clock;
    // The arena gets all three heroes, while Init below sets up only two of them, which leaves
    // room for "zirid" to join later.
    Arena arena({Heroes[0], Heroes[1], Heroes[2]}, Wolves);
    std::vector<std::string> two = {"vuvodud", "dudod"};
    std::vector<std::string> wolves = {"wolf_a", "wolf_b", "wolf_c"};
    arena.Battle().Init(2, two, 3, wolves, {0, 0, 0}, {0, 1, 0}, 1000, true, GameCommon::ENCOUNT_NORMAL);
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    std::vector<CCharacterLogic*> enemies;
    // The pointers are kept to show that the same enemy objects remain after the summoning, not
    // new ones of the same name.
    for (unsigned short i = 0; i < 3; ++i) enemies.push_back(manager.GetCharacterLogic(i, TEAM_ENEMY));
    arena.Battle().CreatePlayer(TEAM_PLAYER, 2, "zirid");
    EXPECT_EQ(manager.PlayerNum(), 3);
    ASSERT_NE(manager.GetCharacterLogic(2, TEAM_PLAYER), nullptr);
    EXPECT_EQ(manager.GetCharacterLogic(2, TEAM_PLAYER)->Info().m_strName, "zirid");
    for (unsigned short i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.GetCharacterLogic(i, TEAM_ENEMY), enemies[i]) << i;
        // With two heroes the enemies began at slot 2; the third hero takes that slot, so each
        // enemy moves up by one, to 3 + i. The index within the team does not change, so both
        // numbers have to be kept in step.
        EXPECT_EQ(enemies[i]->Slot(), 3 + i);
        EXPECT_EQ(enemies[i]->GetTeamIndex(), i);
    }
    // No room is left, and an index past three is refused.
    arena.Battle().CreatePlayer(TEAM_PLAYER, 3, "vuvodud");
    arena.Battle().CreatePlayer(TEAM_ENEMY, 7, "wolf_a");
    arena.Battle().CreatePlayer(TEAM_ENEMY, -1, "wolf_a");
    // The three refused calls, for a full side, an index of 7 and one of -1, leave both counts at
    // three.
    EXPECT_EQ(manager.PlayerNum(), 3);
    EXPECT_EQ(manager.EnemyNum(), 3);
}

TEST(CombatantStats, EnemiesKeepTheTableAsTheirBaseSoThatBuffsAddToIt) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& wolf = *arena.At(4);
    // "wolf_b" has 110 hit points in the table, and its base stats must hold them as well. The
    // buff below has the stats worked out again from that base, so an empty base would leave the
    // wolf with no maximum.
    EXPECT_EQ(wolf.Info().m_BaseStat.maxHP, 110u);
    GameCommon::SCharStat guard;
    guard.defence = 5;
    wolf.MutableInfo().AddStatusBuff(16, guard, true, false);
    EXPECT_EQ(wolf.Info().m_Stat.maxHP, 110u);
    EXPECT_EQ(wolf.Info().m_Stat.hp, 110.0f);
    // The guard sets nothing but defence, so this is the one value that may differ from the base.
    EXPECT_EQ(wolf.Info().m_Stat.defence, wolf.Info().m_BaseStat.defence + 5);
}

TEST(SkillStates, ASkillWithoutStatesLeavesTheTurnEmptyAndTheBattleGoesOn) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    // Emptied after the arena has been built and before the battle starts, so the combatants meet
    // a skill with no states from their first turn on.
    CCharacterManager::GetInstance()->MutableSkillInfo()[2].listState.clear();
    arena.Start();
    ToPlay(arena);
    // 10000 of battle time in frames of 10, long enough for a turn that hangs to show as a state
    // other than idle or as a queue that never empties.
    for (int frame = 0; frame < 1000; ++frame) arena.Frame(10);
    EXPECT_EQ(arena.LedgerSize(), 0u);
    EXPECT_EQ(arena.Battle().GetGameState(), GS_PLAY);
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_TRUE(arena.At(slot)->CurStateQueue().empty()) << slot;
        EXPECT_EQ(arena.At(slot)->StateType(), CS_IDLE) << slot;
    }
}

TEST(HitArithmetic, FriendlyFireChainsAndEmptyMaximaFollowTheRules) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves, "return 25");
    arena.Start();
    ToPlay(arena);
    CCharacterLogic& hero = *arena.At(0);
    hero.SetCurActionList({{7, 0, hero.Slot(), {1}, 0}});
    GameCommon::SSKILL_USE friendly{7, 0, hero.Slot(), {1}, 0};
    // Hero 0 strikes slot 1, which is on his own side, so a tenth of the damage counts: 2.5, cut
    // to 2.
    hero.EventHit(friendly, false, 1);
    EXPECT_EQ(arena.At(1)->Info().m_Stat.hp, 120.0f - 2) << "25 x 0.1 truncated";
    // The last value is the chain bonus in percent: 25 + 10 = 35, which takes the wolf from 90 to
    // 55.
    GameCommon::SSKILL_USE chained{7, 0, hero.Slot(), {3}, 40};
    hero.EventHit(chained, false, 1);
    EXPECT_EQ(arena.At(3)->Info().m_Stat.hp, 90.0f - 35) << "25 + 25 x 40 / 100";
    // A target without a maximum gives the attacker no gauge, and nothing divides by it.
    CCharacterLogic& wolf = *arena.At(4);
    // The attacker's gauge share depends on the target's maximum, so 0 is the case to guard. The
    // blow of 25 would leave 85 of the wolf's 110, yet 0 is expected, because hit points cannot
    // stay above the maximum.
    wolf.MutableInfo().m_Stat.maxHP = 0;
    const int gauge = hero.Info().m_nLimitBreak;
    GameCommon::SSKILL_USE empty{7, 0, hero.Slot(), {4}, 0};
    hero.EventHit(empty, false, 1);
    EXPECT_EQ(wolf.Info().m_Stat.hp, 0.0f);
    EXPECT_EQ(hero.Info().m_nLimitBreak, gauge);
}

TEST(HitArithmetic, ABlowOnOneAlreadyFallenFeedsNoAbsorptionAndNoGauge) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves, "return 40");
    arena.Start();
    ToPlay(arena);
    CCharacterLogic& hero = *arena.At(0);
    hero.MutableInfo().m_Stat.statuses.SetDeBuff("HPAbsorb", true);
    hero.MutableInfo().m_Stat.statuses.SetDeBuff("MPAbsorb", true);
    // Well below his 140, so the healing has room to show; at full health a cap would hide it.
    hero.MutableInfo().m_Stat.hp = 50;
    hero.MutableInfo().m_Stat.mp = 0;
    const int basic = hero.GetBasicAttack();
    struct Shares {
        float hp, mp;
        int gauge, victimGauge;
    };
    // Returns copies of the values, so the snapshot stays as it was while later hits change both
    // combatants.
    const auto shares = [&](CCharacterLogic& victim) {
        return Shares{hero.Info().m_Stat.hp, hero.Info().m_Stat.mp, hero.Info().m_nLimitBreak,
                      victim.Info().m_nLimitBreak};
    };
    // The blow that strikes the wolf down is paid as the rules say: the striker heals 40 x 0.05, gains 40 x 0.005 MP
    // and a share of the gauge, and the fallen's gauge fills.
    CCharacterLogic& wolf = *arena.At(3);
    // 30 is less than the blow's 40, so it fells the wolf. The shares are still taken from the
    // full 40: 40 x 0.05 = 2, where the 30 actually lost would give 1.5.
    wolf.MutableInfo().m_Stat.hp = 30;
    Shares before = shares(wolf);
    GameCommon::SSKILL_USE felling{basic, 0, hero.Slot(), {wolf.Slot()}, 0};
    hero.SetCurActionList({felling});
    hero.EventHit(felling, false, 1);
    ASSERT_EQ(wolf.Info().m_Stat.hp, 0.0f);
    EXPECT_FLOAT_EQ(hero.Info().m_Stat.hp, before.hp + 2.0f);
    EXPECT_FLOAT_EQ(hero.Info().m_Stat.mp, before.mp + 0.2f);
    EXPECT_GT(hero.Info().m_nLimitBreak, before.gauge);
    EXPECT_GT(wolf.Info().m_nLimitBreak, before.victimGauge);
    // A second blow, aimed before he fell, lands on one with nothing left: it takes nothing and pays nothing.
    before = shares(wolf);
    // The same blow again, with the target now at 0. The snapshot was taken anew just before, so
    // any gain at all would show as a difference.
    hero.EventHit(felling, false, 1);
    EXPECT_EQ(wolf.Info().m_Stat.hp, 0.0f);
    EXPECT_EQ(hero.Info().m_Stat.hp, before.hp) << "an absorption from the fallen";
    EXPECT_EQ(hero.Info().m_Stat.mp, before.mp) << "MP from the fallen";
    EXPECT_EQ(hero.Info().m_nLimitBreak, before.gauge) << "the striker's gauge from the fallen";
    EXPECT_EQ(wolf.Info().m_nLimitBreak, before.victimGauge) << "the fallen's own gauge";
}

TEST(ModellessCombatants, AnEnemyWhoseModelIsMissingIsNamedInTheLogAndTheBattleGoesOn) {
    const platform::FrozenClock clock;
    // The resource names files that do not exist; the arena gives every other combatant the sample's figure.
    CResourceDic::GetInstance()->AddResource({"shade", "shade_gone.zozi", "shade_gone.zozi"});
    std::vector<std::string> errors;
    // Installed before the arena is built, so that errors from loading the models are caught as
    // well as those from the start. The previous sink is kept to be put back.
    const platform::LogSink previous =
        platform::setLogSink([&](platform::LogPriority priority, std::string_view, std::string_view text) {
            // The text arrives as a view, so it is copied into a string of its own to be read
            // later.
            if (priority >= platform::LogPriority::Error) errors.emplace_back(text);
        });
    Arena arena(Heroes, {{"shade", 60, 70, 12}, {"wolf_b", 40, 40}});
    arena.Start();
    // Put back before the long run below: the sink refers to the local errors list and must not be
    // called once that is gone.
    platform::setLogSink(previous);
    const auto named = std::count_if(errors.begin(), errors.end(), [](const std::string& line) {
        // The quotes are part of the search, because the file name also contains the word shade
        // and would otherwise count as naming the combatant.
        return line.find("shade_gone.zozi") != std::string::npos && line.find("\"shade\"") != std::string::npos;
    });
    EXPECT_EQ(named, 1) << "one line names the file and the combatant";
    CCharacterLogic& shade = *arena.At(3);
    ASSERT_EQ(shade.Info().m_strName, "shade");
    EXPECT_EQ(shade.GetMeshNode(), nullptr);
    // Unseen, it still takes its turns: its attacks end, it falls, and the battle ends.
    arena.RunToEnd(5 * 60 * 1000);
    EXPECT_EQ(arena.Battle().GetGameState(), GS_END);
    EXPECT_EQ(arena.Battle().GetBattleResult(), static_cast<int>(BattleResult::Won));
    EXPECT_FALSE(shade.IsLiving());
}
