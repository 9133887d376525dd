/*
 * Tests scene nodes: their transformations, ownership, animators, searches, cloning and
 * attributes. Transformations are checked against toWorld(), which works a point up through the
 * parents in double precision from position, rotation and scale alone, without the nodes'
 * matrices. After edits the tests call manager->update(), which runs animators and brings absolute
 * matrices up to date. The Animator struct keeps a journal of its calls and can run an action in
 * the middle of the walk.
 */
#include "SceneFixture.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

#include <array>
#include <functional>
#include <utility>

namespace {

using SceneNode = SceneFixture;
using Point = std::array<double, 3>;

/// Scale, rotation by minus the quaternion's angle (Rodrigues), translation; then the same for each ancestor.
Point toWorld(const ISceneNode* node, Point p) {
    // Begins with the node's own transformation and ends with the root's, since each parent acts
    // on the result of its child.
    for (; node; node = node->getParent()) {
        const core::quaternion& q = node->getRotation();
        // Negating the vector part turns the rotation the other way round.
        const Point u = {-q.x, -q.y, -q.z};
        const auto cross = [&u](const Point& v) {
            return Point{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        };
        for (std::size_t i = 0; i < 3; ++i) p[i] *= node->getScale()[i];
        // Both products are taken from the scaled point before the loop below changes it. For a
        // quarter turn about z, with z and w at 0.7071, the point (1, 0, 0) gives once = (0,
        // -0.7071, 0) and twice = (-0.5, 0, 0). The sum is (1 - 1, -1, 0), which is (0, -1, 0).
        const Point once = cross(p);
        const Point twice = cross(once);
        for (std::size_t i = 0; i < 3; ++i) p[i] += 2 * q.w * once[i] + 2 * twice[i] + node->getPosition()[i];
    }
    return p;
}

struct Animator : ISceneNodeAnimator {
    void animateNode(ISceneNode* node, std::uint32_t time) override {
        // Noted before the action runs, because the action may remove the node or this animator.
        calls.push_back("animate " + std::to_string(time));
        if (action) action(node);
    }
    void updateTime(std::uint32_t time) override { calls.push_back("time " + std::to_string(time)); }
    void onBind(ISceneNode*) override { calls.push_back("bind"); }
    void onUnbind(ISceneNode*) override { calls.push_back("unbind"); }
    // The clone starts with an empty journal and no action.
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override { return makeRef<Animator>(); }

    std::vector<std::string> calls;
    std::function<void(ISceneNode*)> action;
};

TEST_F(SceneNode, RandomTreesUnderEditsMatchDoublePrecision) {
    std::vector<ISceneNode*> nodes{root};
    // Picks from the given index on. With 60 nodes pick(1) gives 1 to 59 and so leaves out the
    // root, while pick(0) may return it.
    const auto pick = [&](std::size_t first) { return nodes[first + generator() % (nodes.size() - first)]; };
    while (nodes.size() < 60) nodes.push_back(add(pick(0)));

    for (int round = 0; round < 100; ++round) {
        pick(0)->setPosition(randomPoint(5));
        pick(0)->setRotation(randomRotation());
        // Keeps each factor between 0.8 and 1.2, so no scale comes near zero and a matrix can
        // still be taken apart into position, rotation and scale.
        pick(0)->setScale(vector3df(1, 1, 1) + randomPoint(0.2f));
        pick(1)->setRelativeTransformation(core::matrix4(pick(1)->getRelativeTransformation()));
        pick(0)->addChild(pick(1));  // Some of these would close a cycle.

        ISceneNode* hidden = pick(1);
        // Edits made above a hidden node must reach it once it is shown again, so it misses one
        // update and has to catch up in the next.
        hidden->setVisible(false);
        manager->update(1);
        hidden->setVisible(true);
        manager->update(1);

        for (const ISceneNode* node : nodes) {
            // Three different coordinates, so that swapped axes would show.
            const Point expected = toWorld(node, {1, 2, 3});
            const vector3df actual = node->getAbsoluteTransformation().transformPoint({1, 2, 3});
            for (std::size_t i = 0; i < 3; ++i) ASSERT_NEAR(actual[i], expected[i], 1e-3) << "round " << round;
        }
    }
    std::vector<ISceneNode*> found;
    root->getSceneNodesFromType(E_SCENE_NODE_TYPE::Any, found);
    // Whatever moves were carried out or refused, each node must still be in the tree exactly
    // once. The order is left open because moves change it.
    EXPECT_THAT(found, testing::UnorderedElementsAreArray(nodes));
}

TEST_F(SceneNode, AnAbsoluteTransformationGivesThePoseAndMovesTheBox) {
    ISceneNode* parent = add();
    ISceneNode* child = add(parent);
    ISceneNode* model = add();
    parent->setPosition(1, 2, 3);
    parent->setRotation(randomRotation());
    model->setPosition(40, 0, 0);
    model->setRotation(randomRotation());
    model->setScale({2, 3, 4});
    manager->update(1);
    // Asks for the box before the move, so that one kept from then would show up as a difference
    // below.
    child->getTransformedBoundingBox();

    // No update follows before the checks: the new pose and box must hold at once. The parent is
    // moved and turned, so the child's own values have to be worked out relative to it.
    child->setAbsoluteTransformation(model->getAbsoluteTransformation());
    EXPECT_EQ(child->getTransformedBoundingBox(), model->getTransformedBoundingBox());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(toWorld(child, {1, 1, 1})[i], toWorld(model, {1, 1, 1})[i], 1e-4);

    const vector3df before = child->getPosition();
    // A scale of 0 on one axis leaves the parent's matrix without an inverse. No pose relative to
    // it can be found, and the child must keep the one it has.
    parent->setScale({0, 1, 1});
    manager->update(1);
    child->setAbsoluteTransformation(core::IdentityMatrix);
    EXPECT_EQ(child->getPosition(), before);
}

TEST_F(SceneNode, OwnsItsChildrenInOrder) {
    ISceneNode* parent = add();
    const boost::intrusive_ptr<ISceneNode> a = add(parent);
    ISceneNode* b = add(parent);
    // Adding a child that is already there moves it to the end, giving b, a. Adding the node to
    // itself or adding null changes nothing.
    parent->addChild(a.get());
    parent->addChild(parent);
    parent->addChild(nullptr);
    EXPECT_THAT(std::vector(parent->getChildren().begin(), parent->getChildren().end()), ElementsAre(b, a.get()));
    EXPECT_EQ(parent->getChildren().size(), 2u);
    // Only the direct parent can remove a child; b is a grandchild of the root.
    EXPECT_FALSE(root->removeChild(b));

    // The parent was held by the root alone, so its pointer and b must not be used after this. The
    // counted pointer keeps a, now without a parent.
    parent->remove();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1);
}

TEST_F(SceneNode, RunsAnimatorsWhileVisibleAndUnbindsThemWhenItGoes) {
    ISceneNode* parent = add();
    ISceneNode* node = add(parent);
    const auto animator = makeRef<Animator>();
    const auto bound = makeRef<Animator>();
    node->addAnimator(animator.get());
    // Adding in this way sends no bind call, and adding twice still leads to a single unbind call
    // at the end.
    node->addBindedAnimator(bound.get());
    node->addBindedAnimator(bound.get());

    manager->update(1000);
    // The clock runs on from 1000 to 1016, but with true as the second argument the animator is
    // told the time and not asked to animate.
    manager->update(16, true);
    parent->setVisible(false);
    // A hidden parent stops the animators below it, so this step leaves no entry in the journal.
    manager->update(16);
    node->remove();
    EXPECT_THAT(animator->calls, ElementsAre("bind", "animate 1000", "time 1016", "unbind"));
    EXPECT_THAT(bound->calls, ElementsAre("unbind"));
    // An animator without clips of its own answers any name with NoClip.
    EXPECT_EQ(animator->setAnimationClip("walk"), ITimelineController::NoClip);
}

TEST_F(SceneNode, SurvivesAnimatorsThatEditTheTree) {
    ISceneNode* nodes[] = {add(), add(), add(), add()};
    const auto attach = [](ISceneNode* node, std::function<void(ISceneNode*)> action) {
        const auto animator = makeRef<Animator>();
        animator->action = std::move(action);
        // From here on the node is what keeps the animator alive, so an action that removes the
        // node takes away the owner of the code that is running.
        node->addAnimator(animator.get());
    };
    bool reachedTheEnd = false;
    attach(nodes[0], [](ISceneNode* node) { node->remove(); });
    // Removes the next sibling, which the walk has not reached yet.
    attach(nodes[1], [&](ISceneNode*) { nodes[2]->remove(); });
    // Takes itself out of the list being run; the animator after it must still get its turn in the
    // same update.
    attach(nodes[3], [](ISceneNode* node) { node->removeAnimator(node->getAnimators().front().get()); });
    attach(nodes[3], [&](ISceneNode*) { reachedTheEnd = true; });
    manager->update(1);
    EXPECT_TRUE(reachedTheEnd);
    // The first and the third node are gone, the second and the fourth remain.
    EXPECT_EQ(root->getChildren().size(), 2u);
}

/// The walk passes over subtrees in which nothing changed: each way of changing one that has rested for two frames
/// must still reach its leaves in the next frame, as a walk over every node would.
TEST_F(SceneNode, ARestingSubtreeFollowsEveryLaterChange) {
    struct SCase {
        const char* name;
        std::function<void(ISceneNode* top, ISceneNode* middle, ISceneNode* leaf, ISceneNode* other)> change;
        // The number of updates until the change must be visible. One is enough unless the change
        // comes after the walk has passed the node.
        int frames = 1;
    };
    const SCase cases[] = {
        {"position of the middle", [&](auto, auto middle, auto, auto) { middle->setPosition(randomPoint(5)); }},
        {"rotation of the top", [&](auto top, auto, auto, auto) { top->setRotation(randomRotation()); }},
        {"scale of the leaf",
         [&](auto, auto, auto leaf, auto) {
             leaf->setScale({2, 3, 4});
         }},
        {"relative matrix of the middle",
         [&](auto, auto middle, auto, auto other) {
             // Any matrix will do as a relative one; the other node's is at hand and already
             // turned and moved.
             middle->setRelativeTransformation(other->getAbsoluteTransformation());
         }},
        {"absolute matrix of the middle",
         [&](auto, auto middle, auto, auto other) {
             middle->setAbsoluteTransformation(other->getAbsoluteTransformation());
         }},
        {"the leaf moved under a resting node", [&](auto, auto, auto leaf, auto other) { other->addChild(leaf); }},
        {"an animator on the leaf",
         [&](auto, auto, auto leaf, auto) {
             const auto animator = makeRef<Animator>();
             animator->action = [this](ISceneNode* node) { node->setPosition(randomPoint(5)); };
             leaf->addAnimator(animator.get());
         }},
        {"the middle moved while the leaf was hidden",
         [&](auto, auto middle, auto leaf, auto) {
             // While the leaf is hidden, two updates let the middle come to rest again. When the
             // leaf is shown nothing above it is changing any more, yet it must still pick up the
             // move it missed.
             leaf->setVisible(false);
             middle->setPosition(randomPoint(5));
             manager->update(1);
             manager->update(1);
             leaf->setVisible(true);
         }},
        {"an animator later in the walk moves the middle once, after the walk has passed it",
         [&](auto, auto middle, auto, auto other) {
             const auto animator = makeRef<Animator>();
             animator->action = [this, middle, once = true](ISceneNode*) mutable {
                 // The exchange returns true for the first call and false after that. A node moved
                 // in every frame would not come to rest.
                 if (std::exchange(once, false)) middle->setPosition(randomPoint(5));
             };
             // The other node was added after the top, so its animator runs when the middle has
             // already been visited. The move therefore shows only in the second update.
             other->addAnimator(animator.get());
         },
         2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ISceneNode* top = add();
        ISceneNode* middle = add(top);
        ISceneNode* leaf = add(middle);
        ISceneNode* other = add();
        for (ISceneNode* node : {top, middle, leaf, other}) {
            node->setPosition(randomPoint(5));
            node->setRotation(randomRotation());
        }
        // Two updates without a change bring the subtree to rest, the state that each case starts
        // from.
        manager->update(1);
        manager->update(1);
        c.change(top, middle, leaf, other);
        for (int frame = 0; frame < c.frames; ++frame) manager->update(1);
        for (const ISceneNode* node : {top, middle, leaf, other}) {
            const Point expected = toWorld(node, {1, 2, 3});
            const vector3df actual = node->getAbsoluteTransformation().transformPoint({1, 2, 3});
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3);
        }
        // Clears the tree, so that the next case walks only its own four nodes.
        root->removeAll();
    }
}

TEST_F(SceneNode, SearchesFindTheFirstMatchInPreOrderIgnoringCase) {
    ISceneNode* first = add();
    ISceneNode* deep = add(first, 7);
    ISceneNode* second = add(nullptr, 7);
    deep->setName("Bone01");
    second->setName("bone01");
    // Both names match when case is ignored. The deep node wins, as the walk goes down into the
    // first branch before it turns to the second.
    EXPECT_EQ(manager->getSceneNodeFromName("BONE01"), deep);
    // The whole name has to match; a beginning is not enough.
    EXPECT_EQ(manager->getSceneNodeFromName("Bone0"), nullptr);
    EXPECT_EQ(manager->getSceneNodeFromId(7), deep);
    EXPECT_EQ(manager->getSceneNodeFromType(E_SCENE_NODE_TYPE::Root), root);

    // Starts with an entry to show that results are appended and the list is not cleared. The
    // search then begins at the given node and includes it.
    std::vector<ISceneNode*> found{second};
    manager->getSceneNodesFromType(E_SCENE_NODE_TYPE::Empty, found, first);
    EXPECT_THAT(found, ElementsAre(second, first, deep));
}

TEST_F(SceneNode, CloningLeavesOutWhatCannotBeCloned) {
    ISceneNode* original = add();
    add<CCameraSceneNode>(original);
    add(original, 5)->setPosition(1, 2, 3);
    original->addAnimator(makeRef<Animator>().get());

    const auto copy = original->clone();
    // The camera is left out without a failure, and the other child is still copied.
    ASSERT_EQ(copy->getChildren().size(), 1u);
    EXPECT_EQ(copy->getChildren().front()->getID(), 5);
    EXPECT_EQ(copy->getChildren().front()->getPosition(), vector3df(1, 2, 3));
    ASSERT_EQ(copy->getAnimators().size(), 1u);
    // The copy has an animator of its own, made by createClone(), and shares none with the
    // original.
    EXPECT_NE(copy->getAnimators()[0], original->getAnimators()[0]);
    EXPECT_EQ(copy->getSceneManager(), nullptr);
}

TEST_F(SceneNode, LogTreePrintsNamesAsTextDownToADepth) {
    ISceneNode* child = add();
    // The percent signs would be taken as conversions if the name were used as a format string.
    child->setName("100%s%n");
    add(child);
    testing::internal::CaptureStdout();
    // Two levels are printed, the root and its child, each level indented by one more space. The
    // grandchild lies below the depth asked for.
    root->logTree(0, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "uid= name= scope= type=smgr\n uid= name=100%s%n scope= type=emty\n");
}

TEST_F(SceneNode, AttributesRoundTrip) {
    ISceneNode* source = add(nullptr, 9);
    source->setName("crate");
    source->setPosition(1, 2, 3);
    source->setAutomaticCulling(E_CULLING_TYPE::FrustumBox3);
    source->setRenderingLayer(4);
    io::SAttributeReadWriteOptions editor{io::ATTRIBUTES_FOR_EDITOR};
    io::CAttributes attributes;
    source->serializeAttributes(&attributes, &editor);
    // Stored by name and not by number.
    EXPECT_STREQ(attributes.getEnum("AutomaticCulling"), "frustum_box_3");

    ISceneNode* target = add();
    target->deserializeAttributes(&attributes);
    EXPECT_STREQ(target->getName(), "crate");
    EXPECT_EQ(target->getAbsolutePosition(), vector3df(1, 2, 3));
    EXPECT_EQ(target->getAutomaticCulling(), E_CULLING_TYPE::FrustumBox3);
    // The layer counts only with the editor options: reading without them leaves it at 0, and the
    // next call, which passes them, sets it to 4.
    EXPECT_EQ(target->getRenderingLayer(), 0);
    target->deserializeAttributes(&attributes, &editor);
    EXPECT_EQ(target->getRenderingLayer(), 4);

    attributes.clear();
    attributes.addVector3d("Rotation", {0, 90, 0});
    target->deserializeAttributes(&attributes);
    // A turn of 90 degrees about y gives the sine of half the angle, sin 45° = 0.7071, which is
    // the root of 0.5.
    EXPECT_NEAR(target->getRotation().y, std::sqrt(0.5), 1e-6);
    // A missing culling attribute doesn't keep the earlier FrustumBox3 but sets Unknown.
    EXPECT_EQ(target->getAutomaticCulling(), E_CULLING_TYPE::Unknown);
}

}  // namespace
