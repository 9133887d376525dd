/*
 * Steps an animated object through its clips by hand on a null device. A small scene with one
 * sliding node is written to a temporary folder, loaded as mesh and animator, and advanced with
 * UpdateAnim. Within each clip the node's x is a known linear function of time, so its position
 * tells which clip plays, how far it has come and with what weight it is blended. The derived
 * Figure counts loops and events, which shows whether a time step loses or repeats one.
 */
#include "game/world/IAnimatedObject.h"
#include "game/world/SceneAssets.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/collada/animation/ISceneNodeAnimator.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/ITimelineController.h"
#include "support/LentEngine.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Animations.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using kelvor::collada::SChannel;

/// The node "n" slides along x: clip "walk" from 0 to 100 over its first second, clip "wave" from 1000 to 1400 over
/// the next. "step" is keyed at 250 and 750, "hand" at 1500.
float walkX(int t) {
    return 0.1f * static_cast<float>(t);
}
/// Keyed at 1001 and 2000, so that the walk's last key stays its own.
float waveX(int t) {
    // The clip begins at 1000 in the file and its first key lies 1 ms later, hence t - 1. At t =
    // 225 this gives 1000 + 400 * 224 / 999, about 1089.7.
    return 1000 + 400.0f * static_cast<float>(t - 1) / 999.0f;
}

scenefile::Scene figure() {
    scenefile::Scene scene;
    scene.nodes = {{.id = "n"}};
    scenefile::Animations animations{.start = 0, .end = 2000, .clips = {{"walk", 0, 1000}, {"wave", 1000, 2000}}};
    // Each key has three values, so the twelve numbers are four positions. Between 1000 and 1001 x
    // jumps from 100 to 1000.
    animations.animations = {{.target = "n",
                              .components = 3,
                              .times = {0, 1000, 1001, 2000},
                              .values = {0, 0, 0, 100, 0, 0, 1000, 0, 0, 1400, 0, 0}}};
    animations.events = {{250, {"step"}}, {750, {"step"}}, {1500, {"hand"}}};
    scene.extensions.push_back(scenefile::writeAnimations(animations));
    return scene;
}

class Figure : public IAnimatedWithBlenderObject {
public:
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override { ++events[event.name]; }
    void OnLoop() override { ++loops; }
    // The node is looked up on each call because the mesh can be replaced, as one of the tests
    // does.
    float x() const { return m_mesh->getSceneNodeFromName("n")->getPosition().x; }

    // Reading a name that never fired inserts it with 0, so a test can compare a missing event
    // with 0 directly.
    std::map<std::string, int> events;
    int loops = 0;
};

class AnimatedObject : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        data.write("figure.zozi", scenefile::write(figure(), &error));
        ASSERT_TRUE(error.empty()) << error;
        object.LoadMeshAndAnimator(&device.driver(), nullptr, "figure.zozi", "figure.zozi");
        // A fatal failure in SetUp keeps the test body from running, so the tests use the mesh and
        // the timeline without checking them again.
        ASSERT_TRUE(object.GetMeshNode());
        ASSERT_TRUE(object.GetTimeline());
    }
    void TearDown() override { device.resFiles().unloadAll(); }

    // Members are destroyed in reverse order: the object goes before the data folder and before
    // the device whose driver it was loaded with.
    support::NullDevice device;
    support::TempDataFolder data;
    Figure object;
};

}  // namespace

TEST_F(AnimatedObject, AClipAdvancesLoopsAndDeliversEachEventOnce) {
    object.SetAnim("walk", true);
    ASSERT_EQ(object.GetAnim().length, 1000);
    int t = 0;
    // 70 does not divide 1000, so the clip wraps in the middle of a step: 14 steps reach 980, and
    // the 15th must leave it at 50, not at 0.
    for (int step = 0; step < 29; ++step) {
        object.UpdateAnim(70);
        t = (t + 70) % 1000;
        EXPECT_NEAR(object.x(), walkX(t), 0.05f) << "at " << t;
    }
    // 29 steps of 70 ms are 2030 ms: two loops, and each "step" key crossed twice.
    EXPECT_EQ(object.loops, 2);
    EXPECT_EQ(object.events["step"], 4);
    EXPECT_EQ(object.events["hand"], 0);
}

TEST_F(AnimatedObject, ANonLoopingClipHoldsItsLastFrameAndReversePlaysBackwards) {
    object.SetAnim("walk", false);
    object.UpdateAnim(1500);
    EXPECT_EQ(object.GetAnim().time, 999);
    EXPECT_NEAR(object.x(), walkX(999), 0.05f);
    object.SetAnimWithSpeed("walk", -2, true);
    EXPECT_TRUE(object.GetAnim().reverse);
    // Speed -2 turns 100 ms into 200 ms backwards. They are counted from the clip's end, so the
    // node is expected at 800, where x is 80.
    object.UpdateAnim(100);
    EXPECT_NEAR(object.x(), walkX(1000 - 200), 0.05f);
}

TEST_F(AnimatedObject, ABlendMixesTheTwoClipsByAFadingWeight) {
    ASSERT_TRUE(object.HasBlendChain());
    object.SetAnim("walk", true);
    object.UpdateAnim(400);
    object.SetAnimFromCurrentAnim(object.GetAnimIndexFromName("wave"), true, false, 250,
                                  IAnimatedWithBlenderObject::AdvanceBoth);
    // A tenth of the 250 ms counts as already faded, which leaves 225. The weight of the old clip
    // is the rest divided by 250.
    EXPECT_EQ(object.GetBlendRemaining(), 225);
    object.UpdateAnim(25);
    // Weights 0.8 for walk at 425 and 0.2 for wave at 25.
    EXPECT_NEAR(object.x(), 0.8f * walkX(425) + 0.2f * waveX(25), 0.1f);
    // Of 200 ms left 100 remain, so the walk weighs 100 / 250 = 0.4. AdvanceBoth keeps the walk
    // running too, from 425 to 525.
    object.UpdateAnim(100);
    EXPECT_NEAR(object.x(), 0.4f * walkX(525) + 0.6f * waveX(125), 0.1f);
    object.UpdateAnim(100);  // under 1 ms left: the plain step takes over
    EXPECT_FALSE(object.IsBlending());
    EXPECT_NEAR(object.x(), waveX(225), 0.1f);
    // The walk went on to 525 during the fade, past the "step" at 250 only; the wave has not reached its "hand".
    EXPECT_EQ(object.events["step"], 1);
    EXPECT_EQ(object.events["hand"], 0);
}

TEST_F(AnimatedObject, NamesItsClips) {
    object.SetAnimWithSpeed("wave", 1.5f, true);
    EXPECT_EQ(object.GetPlayAniName(), "wave");
    // The file has two clips, so index 2 is one past the last.
    EXPECT_EQ(object.GetAnimNameFromIndex(2), "none");
}

TEST_F(AnimatedObject, TakesAnotherMeshAndItsClipsAndGoesInAndOutOfTheScene) {
    // A second animator changes nothing while the object has one.
    const SceneAssets::Animator spare =
        SceneAssetBuilders().constructAnimator(object.GetMeshNode(), "figure.zozi", nullptr);
    ASSERT_TRUE(spare);
    kelvor::collada::ISceneNodeAnimator* own = object.GetAnimator();
    object.AddAnimator(spare.get());
    EXPECT_EQ(object.GetAnimator(), own);

    const auto other = SceneAssetBuilders().constructScene(&device.driver(), "figure.zozi", nullptr);
    ASSERT_TRUE(other);
    // Unlike AddAnimator above, this replaces what the object has: the given node itself becomes
    // the mesh, and the clips come from the named file.
    object.SetMeshAndAnimationSet(other.get(), "figure.zozi");
    EXPECT_EQ(object.GetMeshNode(), other.get());
    ASSERT_TRUE(object.HasBlendChain());
    object.SetAnim("walk", true);
    object.UpdateAnim(300);
    EXPECT_NEAR(object.x(), walkX(300), 0.05f) << "the new mesh plays the file's clips";

    // AddToScene takes no argument, so the scene manager is lent here, and the mesh must end up
    // under its root.
    const support::LentEngine scene(nullptr, &device.sceneManager());
    object.AddToScene();
    EXPECT_EQ(object.GetMeshNode()->getParent(), device.sceneManager().getRootSceneNode());
    object.RemoveFromScene();
    EXPECT_EQ(object.GetMeshNode()->getParent(), nullptr);
    EXPECT_EQ(object.GetMeshNode(), other.get()) << "the object keeps its mesh";
}
