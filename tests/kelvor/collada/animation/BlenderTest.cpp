/*
 * Checks how animators are mixed by a blender, on a null device, from the node transformations,
 * weights and target slots that result. The usual path is: write scene files, add them as
 * libraries to a set, compile the set, make animators on it, join them in a blender, compile and
 * bind that, then set weights and animate. Later tests disturb this order: sets compiled again,
 * blends inside blends, an animator shared by two blends, a buffer that moves. The moves hold
 * constant values over their second, so the expected numbers depend on the weights and not on the
 * time played.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/BlendingScenes.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/video/material/CMaterial.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Animations.h"

#include <gmock/gmock.h>

namespace {

using namespace kelvor;
using namespace kelvor::collada;
using core::vector3df;
using scenefile::Animation;
using scenefile::Animations;
using Type = SChannel::Type;
using blending_scenes::move;
using blending_scenes::sceneWithMaterial;

// Gives the tests a data folder and a device, and turns a file name into either an animation
// library or a scene. A file written with writeMove serves as both.
class Blending : public testing::Test {
protected:
    // Declared before the device, so it is constructed first and is destroyed after the device is
    // gone.
    support::TempDataFolder data;
    support::NullDevice device;
    CColladaDatabase library(const char* name) const { return CColladaDatabase(&device.resFiles(), name); }
    boost::intrusive_ptr<CRootSceneNode> scene(const char* name) {
        return CColladaDatabase::constructScene(&device.driver(), name, false, nullptr);
    }

    // Runs once the test body has returned, when its local scenes, sets and animators are already
    // released, and before the device member is destroyed.
    ~Blending() override { device.resFiles().unloadAll(); }

    // Puts the animations into the common scene of node "n" and material "m" and stores it under
    // the name. ASSERT_TRUE needs a function that returns void, and a failure leaves this helper,
    // not the calling test.
    void writeMove(const char* name, Animations animations) {
        scenefile::Scene scene = sceneWithMaterial();
        scene.extensions.push_back(scenefile::writeAnimations(std::move(animations)));
        std::string error;
        data.write(name, scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
    }
};

TEST_F(Blending, ACrossFadeMixesTwoParametersOfOneMaterialEachInItsOwnSlot) {
    writeMove("one.zozi", move(10, 1, 0.2f));
    writeMove("two.zozi", move(20, 3, 0.6f));
    const auto root = scene("one.zozi");
    ASSERT_TRUE(root);
    // As a mesh drawn with it would, this lists the material in the scene.
    const auto material = root->getMaterial("m", &device.driver());
    ASSERT_TRUE(material);

    const auto set = makeRef<CAnimationSet>();
    EXPECT_EQ(set->addAnimationLibrary(library("one.zozi")), 0);
    EXPECT_EQ(set->addAnimationLibrary(library("two.zozi")), 1);
    // A file that is not there adds no library: the result stays at 1, the index of the last one
    // added.
    EXPECT_EQ(set->addAnimationLibrary(&device.resFiles(), "missing.zozi"), 1);
    set->compile();
    // Both files animate the position, tint, glow and y scale of the same targets, so the channels
    // merge into four, not eight.
    ASSERT_EQ(set->getAnimatedTrackCount(), 4) << "two parameters of one material are two channels";

    const auto first = makeRef<CSceneNodeAnimatorSet>(set);
    const auto second = makeRef<CSceneNodeAnimatorSet>(set);
    second->setCurrentAnimation(1);
    const auto blender = makeRef<CSceneNodeAnimatorBlender>();
    blender->addAnimator(first.get());
    blender->addAnimator(second.get());
    blender->compile(nullptr);
    blender->onBind(root.get());
    blender->getWeights() = {3, 1};
    blender->animateNode(root.get(), 500);
    // animateNode normalizes the weights in place: 3 and 1 become 3/4 and 1/4. Code that wants
    // other proportions sets them again before a later pass.
    EXPECT_EQ(blender->getWeights(), (std::vector<float>{0.75f, 0.25f}));

    // Each channel of the second animator writes into the slot after the first's of the same channel: a float
    // parameter's slot holds no four-float value of the other parameter.
    for (int i = 0; i < blender->getTargetCount(); ++i) {
        // Slots of one channel lie side by side, so the distance between the two animators'
        // targets is the size of one value of that channel.
        EXPECT_EQ(second->getTarget(i), static_cast<std::uint8_t*>(first->getTarget(i)) + blender->getTargetSize(i))
            << first->getAnimationTrack(i)->getParameterName().c_str();
    }
    // Channels keep the order of the move: 1 is the tint, four floats in 16 bytes, and 2 is the
    // glow, one float in 4 bytes.
    EXPECT_EQ(blender->getTargetSize(1), 16);
    EXPECT_EQ(blender->getTargetSize(2), 4);
    // 7.5 + 5 = 12.5.
    EXPECT_FLOAT_EQ(root->getSceneNodeFromUID("n")->getPosition().x, 0.75f * 10 + 0.25f * 20);

    // No weight at all plays the first animator alone, from the slots as they stand.
    blender->getWeights() = {0, 0};
    blender->animateNode(root.get(), 600);
    // A sum of zero cannot be divided by, so the weights turn into 1 for the first animator and 0
    // for the other.
    EXPECT_EQ(blender->getWeights(), (std::vector<float>{1, 0}));
    blender->onUnbindAll();
}

TEST_F(Blending, ASetBindsRestValuesWhereALibraryHasNoAnimation) {
    Animations still = move(5, 2, 0.5f);
    // Neither position nor scale: the node's rest values stand in.
    still.animations.pop_back();
    // The move lists the position first and the y scale last; with both taken out, tint and glow
    // remain.
    still.animations.erase(still.animations.begin());
    writeMove("one.zozi", move(10, 1, 0.2f));
    writeMove("still.zozi", still);
    const auto set = makeRef<CAnimationSet>();
    set->addAnimationLibrary(library("one.zozi"));
    set->addAnimationLibrary(library("still.zozi"));
    set->compile();
    // The set holds the union of the libraries' channels. The second file brings two of the four,
    // and the gaps are filled by rest bindings.
    ASSERT_EQ(set->getAnimatedTrackCount(), 4);
    // Bindings run library by library, four channels each: 0 is the position in "one.zozi", 4 = 1
    // * 4 + 0 the position in "still.zozi", and 7 = 1 * 4 + 3 its y scale.
    EXPECT_EQ(set->getBinding(0).kind, CAnimationSet::SBinding::Animated);
    EXPECT_EQ(set->getBinding(4).kind, CAnimationSet::SBinding::Rest);
    EXPECT_EQ(set->getBinding(7).kind, CAnimationSet::SBinding::Rest);
    // A rest binding has no keys to play, so its length is 0.
    EXPECT_EQ(set->getAnimationLength(7), 0);

    const auto root = scene("one.zozi");
    const auto animator = makeRef<CSceneNodeAnimatorSet>(set);
    animator->onBind(root.get());
    animator->setCurrentAnimation(1);
    scene::ISceneNode* n = root->getSceneNodeFromUID("n");
    // Values unlike the rest values, so that a channel which is skipped instead of written at rest
    // shows up below.
    n->setPosition({9, 9, 9});
    n->setScale({4, 4, 4});
    animator->animateNode(root.get(), 0);
    animator->animateNode(root.get(), 100);
    EXPECT_EQ(n->getPosition(), vector3df(0, 0, 0));
    // The rest value of a scale's y is the whole scale, not what follows its y in the node record.
    EXPECT_EQ(n->getScale(), vector3df(1, 1, 1));
    animator->setCurrentAnimation(0);
    animator->animateNode(root.get(), 200);
    animator->animateNode(root.get(), 300);
    // The channel drives y alone, to 2; x and z come out as 1, the same as in the channel's
    // default value.
    EXPECT_EQ(n->getScale(), vector3df(1, 2, 1));
    animator->onUnbindAll();
}

TEST_F(Blending, ASetCompiledAgainAfterItsAnimatorExistsBindsAndPlaysEveryChannel) {
    Animations still = move(5, 2, 0.5f);
    still.animations.pop_back();
    still.animations.erase(still.animations.begin());
    writeMove("still.zozi", still);
    writeMove("one.zozi", move(10, 1, 0.2f));
    const auto set = makeRef<CAnimationSet>();
    set->addAnimationLibrary(library("still.zozi"));
    set->compile();
    // Tint and glow only; the animator made next starts out on a set of two channels.
    ASSERT_EQ(set->getAnimatedTrackCount(), 2);
    const auto animator = makeRef<CSceneNodeAnimatorSet>(set);

    // The second library brings the position and the scale of the node.
    set->addAnimationLibrary(library("one.zozi"));
    set->compile();
    // The animator already exists while the set grows from two channels to four, so it has to take
    // up the new count by the time it binds and plays.
    ASSERT_EQ(set->getAnimatedTrackCount(), 4);
    const auto root = scene("one.zozi");
    ASSERT_TRUE(root->getMaterial("m", &device.driver()));
    // The libraries were added the other way round here, so index 1 is "one.zozi", the move with a
    // position.
    animator->setCurrentAnimation(1);
    animator->onBind(root.get());
    animator->animateNode(root.get(), 0);
    animator->animateNode(root.get(), 500);
    EXPECT_FLOAT_EQ(root->getSceneNodeFromUID("n")->getPosition().x, 10);
    // A null target would mean a channel that was compiled into the set but never bound, such as
    // one of the two added late.
    for (int i = 0; i < animator->getTargetCount(); ++i) EXPECT_NE(animator->getTarget(i), nullptr) << i;
    animator->onUnbindAll();
}

TEST_F(Blending, ABlenderBoundBeforeItIsCompiledBindsNothingUntilThen) {
    writeMove("one.zozi", move(10, 1, 0.2f));
    const auto root = scene("one.zozi");
    const auto set = makeRef<CAnimationSet>();
    set->addAnimationLibrary(library("one.zozi"));
    set->compile();
    const auto blender = makeRef<CSceneNodeAnimatorBlender>();
    // The animator is a temporary and its reference ends with this statement, so the blender must
    // hold one of its own for the test to play it later.
    blender->addAnimator(makeRef<CSceneNodeAnimatorSet>(set).get());
    blender->onBind(root.get());
    // Before compile there are no slots to bind to, so the blender does not even remember the
    // node.
    EXPECT_EQ(blender->getBoundNode(), nullptr);

    blender->compile(nullptr);
    // The earlier call left nothing behind, so binding has to be repeated after compile.
    blender->onBind(root.get());
    // One weight for the one animator; the move comes through unmixed, at x = 10.
    blender->getWeights() = {1};
    blender->animateNode(root.get(), 500);
    EXPECT_FLOAT_EQ(root->getSceneNodeFromUID("n")->getPosition().x, 10);
    blender->onUnbindAll();
}

TEST_F(Blending, ABlendOfABlendMixesTheInnerBlendWithAnotherAnimatorAndLeavesItsOtherObjectsAlone) {
    writeMove("one.zozi", move(10, 1, 0.2f));
    writeMove("two.zozi", move(20, 3, 0.6f));
    // The third move also drives a node "o" that the first two never animate.
    Animations third = move(40, 5, 1.0f);
    // Two keys of three components need six values. The node would go to (5, 5, 5) if this channel
    // were played.
    third.animations.push_back({.target = "o", .components = 3, .times = {0, 1000}, .values = {5, 5, 5, 5, 5, 5}});
    scenefile::Scene withTwoNodes = sceneWithMaterial();
    withTwoNodes.nodes.push_back({.id = "o"});
    withTwoNodes.extensions.push_back(scenefile::writeAnimations(std::move(third)));
    std::string error;
    data.write("three.zozi", scenefile::write(withTwoNodes, &error));
    ASSERT_TRUE(error.empty()) << error;
    // The scene comes from the third file because it is the one that contains both "n" and "o".
    const auto root = scene("three.zozi");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->getMaterial("m", &device.driver()));
    scene::ISceneNode* n = root->getSceneNodeFromUID("n");
    scene::ISceneNode* o = root->getSceneNodeFromUID("o");
    ASSERT_TRUE(n && o);

    const auto moves = makeRef<CAnimationSet>();
    moves->addAnimationLibrary(library("one.zozi"));
    moves->addAnimationLibrary(library("two.zozi"));
    moves->compile();
    const auto first = makeRef<CSceneNodeAnimatorSet>(moves);
    const auto second = makeRef<CSceneNodeAnimatorSet>(moves);
    second->setCurrentAnimation(1);
    const auto inner = makeRef<CSceneNodeAnimatorBlender>();
    inner->addAnimator(first.get());
    inner->addAnimator(second.get());
    inner->compile(nullptr);
    inner->onBind(root.get());
    // Set once, outside the loop: after the first pass these are 0.75 and 0.25, which normalize to
    // themselves.
    inner->getWeights() = {3, 1};

    // The other animator was bound to the scene on its own before it joined the outer blend.
    const auto others = makeRef<CAnimationSet>();
    others->addAnimationLibrary(library("three.zozi"));
    others->compile();
    const auto other = makeRef<CSceneNodeAnimatorSet>(others);
    other->onBind(root.get());

    const auto outer = makeRef<CSceneNodeAnimatorBlender>();
    outer->addAnimator(inner.get());
    outer->addAnimator(other.get());
    outer->compile(nullptr);
    outer->onBind(root.get());
    // Neither the rest position nor the animated (5, 5, 5), so any write to "o" is visible.
    o->setPosition({7, 7, 7});
    for (const std::uint32_t time : {0u, 500u}) {
        outer->getWeights() = {1, 1};
        outer->animateNode(root.get(), time);
    }
    EXPECT_EQ(outer->getWeights(), (std::vector<float>{0.5f, 0.5f}));
    // The inner blend gives 12.5, and the outer one 0.5 * 12.5 + 0.5 * 40 = 26.25. The inner
    // result has to be finished before the outer mix reads it.
    EXPECT_FLOAT_EQ(n->getPosition().x, 0.5f * (0.75f * 10 + 0.25f * 20) + 0.5f * 40);
    // All three moves scale y to 2, and weights that sum to 1 keep it there.
    EXPECT_FLOAT_EQ(n->getScale().y, 2);
    // The channel of "o" has no slot in the outer blend: it is not evaluated, and the node stays as it was.
    EXPECT_EQ(root->getSceneNodeFromUID("o"), o);
    EXPECT_EQ(o->getPosition(), vector3df(7, 7, 7));
    // The inner blend and the other animator were bound on their own as well, so unbinding the
    // outer blend is followed by one call for each of them.
    outer->onUnbindAll();
    inner->onUnbindAll();
    other->onUnbindAll();
}

// The first animator decides which objects a blend drives. A channel that a later animator gains
// on its own must neither receive a slot nor write straight to its node.
TEST_F(Blending, AFurtherAnimatorWhoseSetIsCompiledAgainGivesTheBlendNoObjectOfItsOwn) {
    writeMove("one.zozi", move(10, 1, 0.2f));
    writeMove("two.zozi", move(20, 3, 0.6f));
    Animations third = move(40, 5, 1.0f);
    third.animations.push_back({.target = "o", .components = 3, .times = {0, 1000}, .values = {5, 5, 5, 5, 5, 5}});
    scenefile::Scene withTwoNodes = sceneWithMaterial();
    withTwoNodes.nodes.push_back({.id = "o"});
    withTwoNodes.extensions.push_back(scenefile::writeAnimations(std::move(third)));
    std::string error;
    data.write("three.zozi", scenefile::write(withTwoNodes, &error));
    ASSERT_TRUE(error.empty()) << error;
    // The third file supplies the scene with both nodes; no set loads it, so its animation of "o"
    // plays no part.
    const auto root = scene("three.zozi");
    ASSERT_TRUE(root && root->getMaterial("m", &device.driver()));
    scene::ISceneNode* o = root->getSceneNodeFromUID("o");
    ASSERT_TRUE(o);

    const auto moves = makeRef<CAnimationSet>();
    moves->addAnimationLibrary(library("one.zozi"));
    moves->compile();
    const auto others = makeRef<CAnimationSet>();
    others->addAnimationLibrary(library("two.zozi"));
    others->compile();
    const auto first = makeRef<CSceneNodeAnimatorSet>(moves);
    const auto other = makeRef<CSceneNodeAnimatorSet>(others);
    // Bound alone first, so this animator has had targets in the scene itself before the blend
    // gives it slots.
    other->onBind(root.get());
    const auto blender = makeRef<CSceneNodeAnimatorBlender>();
    blender->addAnimator(first.get());
    blender->addAnimator(other.get());
    blender->compile(nullptr);
    blender->onBind(root.get());

    // The further animator's set gains the transformations of every node, of "o" too, which the first animator does
    // not drive.
    others->addAnimationTemplate(root.get());
    others->compile();
    o->setPosition({7, 7, 7});
    blender->getWeights() = {1, 1};
    blender->animateNode(root.get(), 500);
    // 15: the shared channels still mix although the second set was compiled again after the blend
    // was laid out.
    EXPECT_FLOAT_EQ(root->getSceneNodeFromUID("n")->getPosition().x, 0.5f * 10 + 0.5f * 20);
    EXPECT_EQ(root->getSceneNodeFromUID("o"), o);
    EXPECT_EQ(o->getPosition(), vector3df(7, 7, 7));
    blender->onUnbindAll();
    other->onUnbindAll();
}

// The opposite of a later animator's gain: here the new channels reach the outer blend through its
// first member, the inner blend, so the outer blend must grow with them.
TEST_F(Blending, ABlendOfABlendFollowsTheChannelsThatTheInnerBlendsSetGainsAfterItIsLaidOut) {
    writeMove("one.zozi", move(10, 1, 0.2f));
    writeMove("two.zozi", move(20, 3, 0.6f));
    scenefile::Scene withTwoNodes = sceneWithMaterial();
    withTwoNodes.nodes.push_back({.id = "o"});
    withTwoNodes.extensions.push_back(scenefile::writeAnimations(move(40, 5, 1.0f)));
    std::string error;
    data.write("three.zozi", scenefile::write(withTwoNodes, &error));
    ASSERT_TRUE(error.empty()) << error;
    const auto root = scene("three.zozi");
    ASSERT_TRUE(root && root->getMaterial("m", &device.driver()));
    scene::ISceneNode* o = root->getSceneNodeFromUID("o");
    ASSERT_TRUE(o);
    const auto moves = makeRef<CAnimationSet>();
    moves->addAnimationLibrary(library("one.zozi"));
    moves->compile();
    // Both inner animators stay on animation 0, so the inner blend yields x = 10 whatever its
    // weights are.
    const auto first = makeRef<CSceneNodeAnimatorSet>(moves);
    const auto second = makeRef<CSceneNodeAnimatorSet>(moves);
    const auto inner = makeRef<CSceneNodeAnimatorBlender>();
    inner->addAnimator(first.get());
    inner->addAnimator(second.get());
    inner->compile(nullptr);
    inner->onBind(root.get());
    inner->getWeights() = {1, 1};
    const auto others = makeRef<CAnimationSet>();
    others->addAnimationLibrary(library("two.zozi"));
    others->compile();
    const auto other = makeRef<CSceneNodeAnimatorSet>(others);
    const auto outer = makeRef<CSceneNodeAnimatorBlender>();
    outer->addAnimator(inner.get());
    outer->addAnimator(other.get());
    outer->compile(nullptr);
    outer->onBind(root.get());
    // The inner blend's set gains the transformations of every node once the outer blend is laid out: the outer
    // blend gives them slots as it follows, and the inner one writes them there, not over the nodes.
    moves->addAnimationTemplate(root.get());
    moves->compile();
    // Shows whether "o" is written at all: it has to leave (7, 7, 7) for the blended rest
    // position.
    o->setPosition({7, 7, 7});
    // Two passes, so that the result must also hold after the pass that first meets the grown set.
    for (int k = 0; k < 2; ++k) {
        outer->getWeights() = {1, 1};
        inner->getWeights() = {1, 1};
        outer->animateNode(root.get(), 500);
    }
    // The inner blend's 10 and the other animator's 20 give 15.
    EXPECT_FLOAT_EQ(root->getSceneNodeFromUID("n")->getPosition().x, 0.5f * 10 + 0.5f * 20);
    // The outer layout was made for the channels of the moves alone; equal counts show that it now
    // has a slot for the added ones too.
    EXPECT_EQ(outer->getTargetCount(), moves->getAnimatedTrackCount());
    // The rest position of "o", which only the inner blend drives, mixed with the other animator's empty slot.
    EXPECT_EQ(root->getSceneNodeFromUID("o"), o);
    EXPECT_EQ(o->getPosition(), vector3df(0, 0, 0));
    outer->onUnbindAll();
    inner->onUnbindAll();
}

TEST_F(Blending, ABlendThatWouldHoldItselfIsRefusedAndAnAnimatorOutlivingItsBlendPlaysOnItsOwn) {
    writeMove("one.zozi", move(10, 1, 0.2f));
    const auto root = scene("one.zozi");
    ASSERT_TRUE(root && root->getMaterial("m", &device.driver()));
    const auto set = makeRef<CAnimationSet>();
    set->addAnimationLibrary(library("one.zozi"));
    set->compile();
    const auto animator = makeRef<CSceneNodeAnimatorSet>(set);
    auto inner = makeRef<CSceneNodeAnimatorBlender>();
    inner->addAnimator(animator.get());
    auto outer = makeRef<CSceneNodeAnimatorBlender>();
    outer->addAnimator(inner.get());

    // Each would evaluate itself without end.
    for (const auto& [into, what] : {std::pair{outer.get(), outer.get()}, std::pair{inner.get(), outer.get()}}) {
        // The pairs cover a blend put into itself, and the outer blend put into the inner one that
        // it already holds. The log is cleared so that the message belongs to this attempt.
        device.log.clear();
        into->addAnimator(what);
        EXPECT_TRUE(device.log.contains("cannot join a blend"));
    }
    // Refusing left both blends usable: they compile, the inner one first, and play below as if
    // nothing had been tried.
    inner->compile(nullptr);
    outer->compile(nullptr);
    // The inner blend is not bound by the test; it is reached through the outer one.
    outer->onBind(root.get());
    outer->getWeights() = {1};
    inner->getWeights() = {1};
    outer->animateNode(root.get(), 500);
    scene::ISceneNode* n = root->getSceneNodeFromUID("n");
    EXPECT_FLOAT_EQ(n->getPosition().x, 10);
    outer->onUnbindAll();

    // Once both blends are gone, the animator's targets are no slots of theirs: bound on its own, it moves the node.
    EXPECT_TRUE(animator->isInBlend());
    // The outer blend goes first because it contains the inner one; after the second reset no
    // blend holds the animator.
    outer.reset();
    inner.reset();
    EXPECT_FALSE(animator->isInBlend());
    // The slots died with the blends. A target still pointing at one would be written through
    // after the memory is gone, so they must be null until the next bind.
    for (int i = 0; i < animator->getTargetCount(); ++i) EXPECT_EQ(animator->getTarget(i), nullptr) << i;
    // Moves the node away from 10, so the value checked below has to come from the animator
    // playing alone.
    n->setPosition({0, 0, 0});
    animator->onBind(root.get());
    animator->animateNode(root.get(), 0);
    animator->animateNode(root.get(), 500);
    EXPECT_FLOAT_EQ(n->getPosition().x, 10);
    animator->onUnbindAll();
}

TEST_F(Blending, AnAnimatorInTwoBlendsIsWeighedInEachAndEitherBlendMayEndFirst) {
    writeMove("one.zozi", move(10, 1, 0.2f));
    writeMove("two.zozi", move(20, 3, 0.6f));
    writeMove("three.zozi", move(40, 5, 1.0f));
    const auto root = scene("one.zozi");
    ASSERT_TRUE(root && root->getMaterial("m", &device.driver()));
    scene::ISceneNode* n = root->getSceneNodeFromUID("n");
    const auto moves = makeRef<CAnimationSet>();
    moves->addAnimationLibrary(library("one.zozi"));
    moves->addAnimationLibrary(library("two.zozi"));
    moves->compile();
    const auto others = makeRef<CAnimationSet>();
    others->addAnimationLibrary(library("three.zozi"));
    others->compile();

    // Runs the whole scenario twice, with new animators and blends, once for each blend ending
    // first.
    for (const bool lastCompiledEndsFirst : {true, false}) {
        SCOPED_TRACE(lastCompiledEndsFirst ? "the blend compiled last ends first" : "the other ends first");
        const auto a = makeRef<CSceneNodeAnimatorSet>(moves);
        const auto b = makeRef<CSceneNodeAnimatorSet>(moves);
        b->setCurrentAnimation(1);
        const auto c = makeRef<CSceneNodeAnimatorSet>(others);
        // The shared animator is the first of one blend and the second of the other.
        auto left = makeRef<CSceneNodeAnimatorBlender>();
        left->addAnimator(a.get());
        left->addAnimator(b.get());
        auto right = makeRef<CSceneNodeAnimatorBlender>();
        right->addAnimator(c.get());
        right->addAnimator(a.get());
        left->compile(nullptr);
        // "a" now belongs to two blends with separate slots. Whichever blend plays must first have
        // it write into its own, or the result lands in the other's memory.
        right->compile(nullptr);
        left->onBind(root.get());
        right->onBind(root.get());
        // Captured by reference below, so the time keeps rising from one play to the next,
        // whichever blend is played.
        std::uint32_t time = 0;
        const auto play = [&](CSceneNodeAnimatorBlender& blender) {
            // No blend here yields -1, so a play that writes nothing is not mistaken for the
            // previous result.
            n->setPosition({-1, -1, -1});
            for (int pass = 0; pass < 2; ++pass) {
                blender.getWeights() = {1, 1};
                blender.animateNode(root.get(), time += 100);
            }
            return n->getPosition().x;
        };
        // (10 + 20) / 2 and (40 + 10) / 2, in either order, again and again.
        EXPECT_FLOAT_EQ(play(*left), 15);
        EXPECT_FLOAT_EQ(play(*right), 25);
        EXPECT_FLOAT_EQ(play(*left), 15);
        EXPECT_FLOAT_EQ(play(*right), 25);

        // References to the pointers themselves, so that the reset further down empties left or
        // right and does not just drop a copy.
        auto& ending = lastCompiledEndsFirst ? right : left;
        auto& staying = lastCompiledEndsFirst ? left : right;
        ending->onUnbindAll();
        ending.reset();
        // One blend has ended, the other still holds the animator, so its membership must not be
        // cleared yet.
        EXPECT_TRUE(a->isInBlend());
        // The blend that stays must not use slots of the ended one: left gives 15 again, right
        // gives 25.
        EXPECT_FLOAT_EQ(play(*staying), lastCompiledEndsFirst ? 15 : 25);
        staying->onUnbindAll();
        staying.reset();
        EXPECT_FALSE(a->isInBlend());
        // With the second blend gone as well, no target may point into either blend's slots.
        for (int i = 0; i < a->getTargetCount(); ++i) EXPECT_EQ(a->getTarget(i), nullptr) << i;
    }
}

TEST_F(Blending, ABlendWhoseGivenBufferWasResizedLaysItsSlotsOutAgain) {
    writeMove("one.zozi", move(10, 1, 0.2f));
    writeMove("two.zozi", move(20, 3, 0.6f));
    const auto root = scene("one.zozi");
    ASSERT_TRUE(root && root->getMaterial("m", &device.driver()));
    const auto moves = makeRef<CAnimationSet>();
    moves->addAnimationLibrary(library("one.zozi"));
    moves->addAnimationLibrary(library("two.zozi"));
    moves->compile();
    const auto a = makeRef<CSceneNodeAnimatorSet>(moves);
    const auto b = makeRef<CSceneNodeAnimatorSet>(moves);
    b->setCurrentAnimation(1);
    const auto blender = makeRef<CSceneNodeAnimatorBlender>();
    blender->addAnimator(a.get());
    blender->addAnimator(b.get());
    // The caller owns this buffer and the blender places its slots inside it, so the buffer has to
    // outlive the blender's use of it.
    std::vector<std::uint8_t> buffer;
    blender->compile(&buffer);
    blender->onBind(root.get());
    // Its owner grew the buffer past its capacity: the memory that the slots were in is gone.
    buffer.assign(buffer.capacity() * 4 + 4096, 0xEE);
    buffer.shrink_to_fit();
    for (std::uint32_t time : {100u, 200u}) {
        blender->getWeights() = {1, 1};
        blender->animateNode(root.get(), time);
    }
    // (10 + 20) / 2, reached only if the animators write into, and the blend reads from, the
    // buffer's new memory.
    EXPECT_FLOAT_EQ(root->getSceneNodeFromUID("n")->getPosition().x, 15);
    blender->onUnbindAll();
}

}  // namespace
