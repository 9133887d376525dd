/*
 * Launches throws, boomerangs, casts and flies by hand and checks where they go, when they strike
 * and what they leave behind. Range writes small effect files into the arena's data folder and
 * starts a battle; a test then launches from slot 0 with AddFlyingObject and moves time on with
 * Step. Positions and states are read straight from the launcher's m_objects, while strikes show
 * as growth of the arena's ledger. A finished throw or boomerang stays in the list until the
 * following step, so a reference to it may be used up to that step and no further.
 */
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/CFlyingObjectManager.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Clock.h"
#include "support/LentEngine.h"
#include "tests/game/battle/BattleArena.h"
#include "tools/scenefile/Animations.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

using battletest::Arena;
using battletest::ArenaWorld;
using battletest::Fighter;
using kelvor::core::vector3df;

namespace {

// Heroes fill slots 0 to 2 and wolves slots 3 to 5, so an action aimed at 3 is aimed at wolf_a.
const std::vector<Fighter> Heroes = {{"vuvodud", 400, 60}, {"dudod", 400, 45}, {"zirid", 400, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 400, 55}, {"wolf_b", 400, 40}, {"wolf_c", 400, 65}};

constexpr int Attack = 2;
constexpr const char* Hand = "Bip01_L_Hand";

/// An effect of one clip of `length` ms with a "hit" event at each of `hits`.
void WriteEffect(support::TempDataFolder& data, const std::string& file, int length, std::vector<int> hits) {
    scenefile::Scene scene;
    scene.nodes = {{.id = "bolt"}};
    scenefile::Animations animations{.start = 0, .end = length, .clips = {{"fly", 0, length}}};
    // Two keys of three numbers each: (0, 0, 0) at time 0 and (0, 0, 1) at the end of the clip.
    animations.animations = {{.target = "bolt", .components = 3, .times = {0, length}, .values = {0, 0, 0, 0, 0, 1}}};
    for (const int time : hits) animations.events.push_back({time, {"hit"}});
    scene.extensions.push_back(scenefile::writeAnimations(animations));
    std::string error;
    data.write(file, scenefile::write(scene, &error));
    // ASSERT_TRUE needs a function that returns void, which is why this is a helper and not part
    // of Range's constructor. A failure here leaves this function but does not stop the test that
    // called it.
    ASSERT_TRUE(error.empty()) << error;
}

// Adds an engine over the arena's driver to the arena's world services. It is built from the
// arena's app and driver, so the arena must exist before it and outlive it.
class EffectServices : public ArenaWorld {
public:
    explicit EffectServices(Arena& arena) : ArenaWorld(arena.app), m_engine(&arena.device.driver()) {}

private:
    support::LentEngine m_engine;
};

/// A started battle whose combatants stand still; projectiles are launched and stepped by hand.
struct Range {
    Range() : arena(Heroes, Wolves), services(arena) {
        arena.Start();
        WriteEffect(arena.data, "fx/fly_bolt.zozi", 1000, {400});
        WriteEffect(arena.data, "fx/throw_bolt.zozi", 200, {});
        WriteEffect(arena.data, "fx/explode_bolt.zozi", 300, {100});
        WriteEffect(arena.data, "boom.zozi", 200, {50});
        CResourceDic::GetInstance()->AddResource({"explode_attack", "boom.zozi", "boom.zozi"});
    }
    ~Range() {
        // This body runs before the members are destroyed, so the arena is still whole here. The
        // projectiles of all six slots go first, then the effects, and last the loaded resource
        // files that the effects were made from.
        for (int slot = 0; slot < 6; ++slot) arena.At(slot)->FlyingObjects()->UnInit();
        CEffectManager::GetInstance()->ReleaseAll();
        arena.device.resFiles().unloadAll();
    }
    CFlyingObjectManager& Launcher() { return *arena.At(0)->FlyingObjects(); }
    /// Steps the projectiles and their effects.
    void Step(unsigned ms) {
        // Effects advance before projectiles, so the launcher's update meets effects that have
        // already moved by the same ms. Only slot 0's launcher is stepped.
        CEffectManager::GetInstance()->Update(static_cast<int>(ms));
        Launcher().Update(ms);
    }
    GameCommon::SSKILL_USE Action(std::list<int16_t> targets) const { return {Attack, 0, 0, std::move(targets), 0}; }
    size_t Strikes() const { return arena.LedgerSize(); }

    // Members are built in this order and destroyed in reverse: the clock is in place before the
    // arena is built and until after it is gone, and services, which is built from the arena, goes
    // first.
    const platform::FrozenClock clock;
    Arena arena;
    EffectServices services;
};

}  // namespace

TEST(Projectiles, AThrowFollowsItsBallisticArcAndLandsAtTheCastersFeet) {
    Range range;
    CCharacterLogic& hero = *range.arena.At(0);
    CCharacterLogic& wolf = *range.arena.At(3);
    for (const float distance : {250.0f, 900.0f}) {
        hero.SetLocation(vector3df(0, 0, 0), vector3df(0, 1, 0));
        wolf.SetLocation(vector3df(0, distance, 0), vector3df(0, -1, 0));
        wolf.MutableInfo().m_fBodyRadius = 40;
        ASSERT_TRUE(
            range.Launcher().AddFlyingObject(range.Action({3}), OBJ_THROW, 1, 0, 0, 1, "fx/throw_bolt.zozi", ""));
        ASSERT_EQ(range.Launcher().m_objects.size(), 1u);
        CFlyingObject& thrown = *range.Launcher().m_objects.back();
        // Its effect plays once and is over long before it lands: the throw flies on by its clock.
        // Without a launch bone the throw leaves from two thirds of the caster's height.
        const float h = hero.GetHeight() * 2 / 3;
        // The horizontal distance has a floor: a wolf at 250 would give 10 and gets 100, while one
        // at 900 gives 660. The two passes of the loop cover both sides of it.
        const float d = std::max(distance - 240, 100.0f);
        EXPECT_FLOAT_EQ(thrown.m_vLaunch.z, h);
        // The arc through the launch point at 30 degrees that comes down h lower after d.
        const float slope = std::tan(3.14159265f / 6);
        // Height over time is h + vx * slope * t - 490 * t * t. Setting it to 0 at t = d / vx
        // gives vx * vx = 490 * d * d / (d * slope + h), which is the expression below with both
        // halves doubled.
        const float vx = std::sqrt(980 * d * d / (2 * (d * slope + h)));
        EXPECT_NEAR(thrown.m_fFlightTime, d / vx * 1000, 0.5f);
        float peak = 0;
        vector3df last;
        int steps = 0;
        while (!thrown.IsFinished() && steps < 1000) {
            range.Step(10);
            ++steps;
            // Leaving before the sample keeps last at the final position still in flight, which
            // the landing checks below rely on.
            if (thrown.IsFinished()) break;
            last = thrown.m_vCurrent;
            const float t = static_cast<float>(thrown.m_nElapsed) / 1000;
            EXPECT_NEAR(last.y, vx * t, 0.05f);
            EXPECT_NEAR(last.z, h + vx * slope * t - 490 * t * t, 0.05f);
            peak = std::max(peak, last.z);
        }
        ASSERT_TRUE(thrown.IsFinished());
        EXPECT_EQ(thrown.m_nFinishedKind, OBJ_THROW);
        // last can be one step of 10 ms short of the landing point, so the tolerance is the
        // distance covered in 11 ms.
        EXPECT_NEAR(last.y, d, vx * 0.011f);
        EXPECT_NEAR(last.z, 0, 15);
        EXPECT_GT(peak, h);
        // The next step replaces it by its explosion, named after it.
        range.Step(10);
        ASSERT_EQ(range.Launcher().m_objects.size(), 1u);
        EXPECT_EQ(range.Launcher().m_objects.back()->m_nState, OBJ_EXPLODING);
        EXPECT_EQ(range.Launcher().m_objects.back()->m_strFile, "fx/explode_bolt.zozi");
        for (int i = 0; i < 100 && !range.Launcher().IsEmpty(); ++i) range.Step(10);
        EXPECT_TRUE(range.Launcher().IsEmpty());
    }
}

TEST(Projectiles, ABoomerangStrikesOnceOnItsWayOutAndOnceOnItsWayBack) {
    Range range;
    CCharacterLogic& hero = *range.arena.At(0);
    CCharacterLogic& wolf = *range.arena.At(4);
    hero.SetLocation(vector3df(0, 0, 0), vector3df(0, 1, 0));
    wolf.SetLocation(vector3df(0, 1000, 0), vector3df(0, -1, 0));
    ASSERT_TRUE(
        range.Launcher().AddFlyingObject(range.Action({4}), OBJ_BOOMERANG, 1, 500, 0, -1, "fx/fly_bolt.zozi", Hand));
    CFlyingObject& boomerang = *range.Launcher().m_objects.back();
    const float out = boomerang.m_vLaunch.getDistanceFrom(wolf.GetPos());
    // Time in ms to cover the launch distance at speed 500; a distance of 1000 would take 2000 ms.
    // This is when the strike on the way out is due.
    const auto t1 = static_cast<int>(out / 500 * 1000);
    ASSERT_EQ(boomerang.m_ScheduledHits.size(), 2u);
    EXPECT_EQ(boomerang.m_ScheduledHits.front(), t1);
    const int t2 = boomerang.m_ScheduledHits.back();
    // The path runs 1.3 times the launch distance out and the same back, and the time for it is
    // stretched by 1.2. A distance of 1000 would give 2600 / 500 * 1000 * 1.2 = 6240 ms.
    EXPECT_NEAR(boomerang.m_fFlightTime, out * 1.3f * 2 / 500 * 1000 * 1.2f, 1);

    // Effect "hit" events strike too; count only the boomerang's own strikes by where they fall in time.
    std::vector<std::pair<int, size_t>> strikes;
    size_t seen = range.Strikes();
    float farthest = 0;
    while (!boomerang.IsFinished()) {
        range.Step(10);
        farthest = std::max(farthest, boomerang.m_vCurrent.y);
        if (range.Strikes() != seen)
            strikes.emplace_back(static_cast<int>(boomerang.m_nElapsed), range.Strikes() - seen);
        seen = range.Strikes();
    }
    EXPECT_TRUE(boomerang.m_bReturning);
    EXPECT_NEAR(farthest, boomerang.m_vLaunch.y + 0, 1000 * 1.3f + 60);
    // A strike is recorded at the end of the step in which it falls, so a due time is rounded to
    // the next multiple of 10: 2004 and 2000 both become 2010.
    const auto near = [&](int when) {
        return std::any_of(strikes.begin(), strikes.end(),
                           [when](const auto& s) { return s.first == when / 10 * 10 + 10; });
    };
    EXPECT_TRUE(near(t1)) << t1;
    EXPECT_TRUE(near(t2)) << t2;
    EXPECT_EQ(boomerang.m_nFinishedKind, OBJ_BOOMERANG);
    range.Step(10);
    EXPECT_TRUE(range.Launcher().IsEmpty()) << "a boomerang leaves no explosion";
}

TEST(Projectiles, ACastStrikesEveryTargetWhileFliesGoOneToEachAndExplode) {
    Range range;
    const std::list<int16_t> wolves = {3, 4, 5};
    std::map<int, long> before = range.arena.LedgerBySlot();
    ASSERT_TRUE(range.Launcher().AddFlyingObject(range.Action(wolves), OBJ_CAST, 1, 0, 0, 1, "fx/fly_bolt.zozi", Hand));
    ASSERT_EQ(range.Launcher().m_objects.size(), 1u);
    for (int i = 0; i < 200 && !range.Launcher().IsEmpty(); ++i) range.Step(10);
    EXPECT_TRUE(range.Launcher().IsEmpty());
    std::map<int, long> after = range.arena.LedgerBySlot();
    for (const int slot : wolves) EXPECT_GT(after[slot], before[slot]) << slot;

    ASSERT_TRUE(
        range.Launcher().AddFlyingObject(range.Action(wolves), OBJ_FLY, 1, 2000, 0, -1, "fx/fly_bolt.zozi", ""));
    // A cast is one object for the whole target list, whereas a fly is split into one object per
    // target, in the order of the list.
    ASSERT_EQ(range.Launcher().m_objects.size(), 3u);
    int16_t aimed = 3;
    for (const auto& fly : range.Launcher().m_objects) {
        EXPECT_EQ(fly->m_Action.targets, std::list<int16_t>{aimed});
        ++aimed;
    }
    int explosions = 0;
    for (int i = 0; i < 400 && !range.Launcher().IsEmpty(); ++i) {
        range.Step(10);
        // Steps are 10 ms long, so an explosion shows an elapsed time of 10 once, and that is when
        // it is counted.
        for (const auto& object : range.Launcher().m_objects)
            if (object->m_nState == OBJ_EXPLODING && object->m_nElapsed == 10) ++explosions;
    }
    EXPECT_EQ(explosions, 3);
    EXPECT_TRUE(range.Launcher().IsEmpty());

    // A launch whose effect does not load fails, and leaves nothing behind.
    EXPECT_FALSE(range.Launcher().AddFlyingObject(range.Action(wolves), OBJ_FLY, 1, 2000, 0, -1, "fx/none.zozi", ""));
    EXPECT_TRUE(range.Launcher().IsEmpty());
    // With no targets there is nothing to launch, so the call succeeds even though the same file
    // made the launch above fail.
    EXPECT_TRUE(range.Launcher().AddFlyingObject(range.Action({}), OBJ_FLY, 1, 2000, 0, -1, "fx/none.zozi", ""));
}

TEST(Projectiles, AnExplosionWithoutItsOwnFileUsesTheCommonOne) {
    Range range;
    WriteEffect(range.arena.data, "throw_rock.zozi", 5000, {});
    ASSERT_TRUE(range.Launcher().AddFlyingObject(range.Action({5}), OBJ_FLY, 1, 4000, 0, -1, "throw_rock.zozi", ""));
    bool common = false;
    for (int i = 0; i < 400 && !range.Launcher().IsEmpty(); ++i) {
        range.Step(10);
        // "boom.zozi" is the file that Range registered under "explode_attack". The flag is
        // latched, because the explosion is gone again by the time the loop ends.
        for (const auto& object : range.Launcher().m_objects)
            common = common || (object->m_nState >= OBJ_EXPLODE && object->m_strFile == "boom.zozi");
    }
    // "throw_rock" as a fly loses its first three letters: "explodeow_rock" does not exist.
    EXPECT_TRUE(common);
}
