/*
 * Tests things placed in the world: switches that raise quest triggers, the size and damping of
 * bodies, the level's hold on its objects, and the pooling of effects. The switch test lends a
 * recorder in place of the quest system, and the effect test plays a short clip written to a
 * temporary folder. No frame loop runs, so a clip ends or an effect advances when the test calls
 * OnLoop or Update itself.
 */
#include "game/characters/CCharacter.h"
#include "game/data/Ports.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CMapObject.h"
#include "game/world/CPotal.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/LentEngine.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Animations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kelvor::core::vector3df;

/// Quest triggers as the game would receive them.
class Quests : public IQuestTrigger {
public:
    // The recorder is lent for just as long as it lives; the destructor takes it back, so no later
    // trigger reaches a destroyed object.
    Quests() { ports::lend<IQuestTrigger>(*this); }
    ~Quests() override { ports::takeBack<IQuestTrigger>(*this); }
    int Raise(const RaiseTrigger& trigger) override {
        raised.emplace_back(trigger.nameText());
        return 5;
    }
    std::vector<std::string> raised;
};

}  // namespace

TEST(MapObjects, ASwitchCompletesAtOnceOrAtTheEndOfItsClipAndRefusesWhileBusy) {
    Quests quests;
    CSwitchObject lever;
    lever.SetRegistBaseName("gate_lever");
    lever.AddAction(1, "o");     // too short to be a clip: at once
    lever.AddAction(1, "pull");  // a state keeps its first action
    lever.AddAction(2, "pull");
    // The action completes within the call: the state changes, the trigger is raised under the
    // switch's base name, and the trigger's answer of 5 is passed on as the result.
    EXPECT_EQ(lever.DoSwitch(1), 5);
    EXPECT_EQ(lever.m_currentState, 1);
    EXPECT_EQ(quests.raised, std::vector<std::string>{"gate_lever"});
    // The switch already stands in state 1, and asking for the current state is refused, not
    // answered with 0.
    EXPECT_EQ(lever.DoSwitch(1), CSwitchObject::Refused);
    EXPECT_EQ(lever.DoSwitch(7), 0);  // no action, nothing pending
    EXPECT_EQ(lever.m_currentState, 1);

    // A clip: pending until its end, refusing meanwhile, and raising nothing.
    EXPECT_EQ(lever.DoSwitch(2), 0);
    // 0 was also the answer for a state without an action. The pending state tells the two apart.
    EXPECT_EQ(lever.m_pendingState, 2);
    EXPECT_EQ(lever.DoSwitch(1), CSwitchObject::Refused);
    lever.OnLoop();
    EXPECT_EQ(lever.m_currentState, 2);
    EXPECT_EQ(lever.m_pendingState, 0);
    EXPECT_EQ(quests.raised.size(), 1u);
}

TEST(MapObjects, BodiesAreSizedFromTheirMeshesAndDamped) {
    struct Case {
        vector3df half;
        vector3df radii;
    };
    // The vertical radius is raised to the larger horizontal one when it is smaller: 10 becomes 40
    // and 20 becomes 120, while 25 over 5 stays.
    const Case cases[] = {
        {{5, 5, 25}, {5, 5, 25}}, {{40, 5, 10}, {40, 5, 40}}, {{50 + 70, 30 + 70, 20}, {120, 100, 120}}};
    for (const Case& c : cases) {
        CMapObject object;
        object.SetRadiiFromBox(c.half);
        EXPECT_EQ(object.m_radii, c.radii);
    }
    CMapObject object;
    object.m_velocity = {0.5f, 0.5f, -40};
    object.DampVelocity();
    // The small sideways rest of 0.5 is dropped altogether, and the fall of 40 is slowed to 30.
    EXPECT_EQ(object.m_velocity, vector3df(0, 0, -30));
    EXPECT_EQ(CPotal().GetObjectType(), GOBJ_POTAL);
    // The mask leaves out bit 4, so a portal may have that one set.
    EXPECT_EQ(CPotal().m_flags & (1u | 2u | 8u | 16u), 0u);
}

TEST(MapObjects, TheLevelGivesUpOnlyTheReferenceItHolds) {
    CWorldMapManager level;
    const auto kept = kelvor::makeRef<CMapObject>();
    kept->grab();  // the level's reference
    level.AddMapObject(kept.get());
    const auto other = kelvor::makeRef<CMapObject>();
    // One reference belongs to kept and one comes from grab. AddMapObject takes over the caller's
    // reference and adds none of its own.
    ASSERT_EQ(kept->getReferenceCount(), 2);
    level.DeleteMapObject(kept.get());
    EXPECT_EQ(kept->getReferenceCount(), 1);
    // The level no longer knows the object, and the one reference left is the owner's. Dropping it
    // here would destroy the object while kept still points to it.
    level.DeleteMapObject(kept.get());
    level.DeleteMapObject(other.get());
    EXPECT_EQ(kept->getReferenceCount(), 1) << "deleting again takes nothing from the owner";
    EXPECT_EQ(other->getReferenceCount(), 1) << "nor does deleting an object the level never took";
}

namespace {

/// An effect file: one node and a clip of 500 ms.
void writeSpark(support::TempDataFolder& data) {
    scenefile::Scene scene;
    scene.nodes = {{.id = "spark"}};
    scenefile::Animations animations{.start = 0, .end = 500, .clips = {{"burst", 0, 500}}};
    animations.animations = {{.target = "spark", .components = 3, .times = {0, 500}, .values = {0, 0, 0, 0, 0, 50}}};
    scene.extensions.push_back(scenefile::writeAnimations(animations));
    std::string error;
    data.write("spark.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;
}

/// The engine that effects are made with.
class EffectWorld {
public:
    explicit EffectWorld(support::NullDevice& device) : m_engine(&device.driver()) {}

private:
    support::LentEngine m_engine;
};

}  // namespace

TEST(Effects, FinishedEffectsGoBackToTheirPoolAndAreReusedInTheOrderTheyFinished) {
    support::NullDevice device;
    support::TempDataFolder data;
    writeSpark(data);
    EffectWorld world(device);
    CEffectManager& effects = *CEffectManager::GetInstance();
    kelvor::scene::ISceneNode* root = device.sceneManager().getRootSceneNode();

    CEffect* first = effects.PlayEffect("spark.zozi", root, nullptr, 1, true);
    CEffect* second = effects.PlayEffect("spark.zozi", root, nullptr, 2, true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(effects.GetExistEffect(2), nullptr);
    EXPECT_EQ(effects.PlayEffect("missing.zozi", root, nullptr, 1, true), nullptr);

    // One loop is 500 ms, so 600 end the first effect and leave the second 100 into its second
    // loop. The next 500 bring that one to 1100, past its 1000.
    effects.Update(600);  // the first ends its one loop
    EXPECT_FALSE(effects.IsPlaying(first));
    // A finished effect keeps its mesh and is just hidden, so it can be played again without
    // loading.
    EXPECT_FALSE(first->GetMeshNode()->isVisible());
    effects.Update(500);  // the second its two
    EXPECT_EQ(effects.PlayingCount(), 0u);
    EXPECT_EQ(effects.IdleCount("spark.zozi"), 2u);
    // The first effect finished earlier and is handed out earlier. Playing both endlessly also
    // empties the pool for the part below.
    EXPECT_EQ(effects.PlayEffect("spark.zozi", root, nullptr, CEffect::Endless, true), first);
    EXPECT_EQ(effects.PlayEffect("spark.zozi", root, nullptr, CEffect::Endless, true), second);

    // A bound effect dies with its object, and one played with 0 loops loses its binding at once.
    {
        CCharacter holder;
        CEffect* aura = effects.PlayEffect("spark.zozi", root, &holder, 3, true);
        ASSERT_NE(effects.GetBinding(aura), nullptr);
        effects.Update(10);
        EXPECT_TRUE(effects.IsPlaying(aura));
    }
    // The holder was destroyed at the end of the block while its effect was still playing; these
    // updates have to notice that.
    effects.Update(10);
    effects.Update(10);
    // Three loops would last 1500 ms and just 30 have passed, so the effect is idle because its
    // holder is gone. The two endless ones are still playing and do not count.
    EXPECT_EQ(effects.IdleCount("spark.zozi"), 1u);
    // The manager is a singleton and outlives the device, so its effects are released before the
    // files are unloaded and the device goes.
    effects.ReleaseAll();
    EXPECT_EQ(effects.GetExistEffect(0), nullptr);
    device.resFiles().unloadAll();
}
