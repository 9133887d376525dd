/*
 * Checks in which order the scene manager draws what its nodes register. A recording driver and
 * probe nodes write into one shared journal of strings: the driver notes cameras, quads and
 * clears, the probes note their own names when they are rendered. A test sets up probes with a
 * pass, material and key, runs a frame and compares the journal with the expected order. Repeating
 * a frame shows that nothing is carried over from the one before. The last test counts allocations
 * and works without the journal.
 */
#include "SceneFixture.h"
#include "kelvor/core/heapsort.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/CLightSceneNode.h"
#include "kelvor/scene/IShadowReceiverTarget.h"
#include "kelvor/video/driver/CNullDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "support/AllocationCounter.h"

#include <functional>
#include <random>
#include <utility>

namespace {

using Pass = E_SCENE_NODE_RENDER_PASS;
using Journal = std::vector<std::string>;
using MaterialPtr = boost::intrusive_ptr<video::CMaterial>;

// The colour mask with the four channels off, by which a probe can tell that it is drawn without
// writing colour.
constexpr video::detail::driver::SColorMask Masked{false, false, false, false};

// Turns driver calls into journal entries. It holds the journal by reference, so the journal must
// outlive it.
struct RecordingDriver : video::CNullDriver {
    RecordingDriver(IDevice* device, Journal& out) : CNullDriver(device), journal(out) {}

    void setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override {
        // Element 11 is 0 in an identity matrix and not in a perspective projection, so only real
        // cameras are noted. A negative element 0 flips x, which marks the mirrored views of the
        // shadow receivers.
        if (state == video::E_TRANSFORMATION_STATE::Projection && matrix[11] != 0)
            journal.push_back(matrix[0] < 0 ? "mirrored camera" : "camera");
        CNullDriver::setTransform(state, matrix);
    }
    void draw(const video::CVertexStreams&, const video::CPrimitiveStream&, video::CDriverBinding**,
              const CMeshBuffer*) override {
        journal.push_back("quad");
    }
    void clearBuffers(int buffers) override { journal.push_back("clear " + std::to_string(buffers)); }
    // Takes the wanted state over as the current one, so a probe can read back the colour mask its
    // pass has asked for.
    void applyState(const video::SShadowRenderState& wanted) override { m_state = wanted; }

    Journal& journal;
};

struct Probe : CEmptySceneNode {
    bool onRegisterSceneNode() override {
        // Registers before the callback runs, so a callback that changes the tree finds this node
        // already in its list.
        getSceneManager()->registerNodeForRendering(this, material, data, pass, nullptr, key);
        if (onRegister) onRegister();
        // The result tells the walk whether to go on to the children.
        return descends;
    }
    void render(RenderData) override {
        if (onRender) onRender();
    }
    std::int32_t getRenderVertexCount(RenderData) const override { return vertexCount; }

    Pass pass = Pass::Automatic;
    MaterialPtr material;
    RenderData data = 0;
    // This value means that the node's rendering layer serves as the key. Another value, negative
    // ones included, takes the place of the layer.
    std::int32_t key = UseRenderingLayer;
    std::int32_t vertexCount = -1;
    bool descends = true;
    std::function<void()> onRender;
    std::function<void()> onRegister;
};

struct RenderOrder : SceneFixture {
    // Points the fixture at the recording driver and its scene, so that inherited helpers such as
    // add and runFrame work on these. The members below are already built when this body runs.
    RenderOrder() {
        driver = recorder.get();
        manager = recordedScene.get();
        root = manager->getRootSceneNode();
    }

    Probe* probe(const std::string& name, Pass pass, const MaterialPtr& material = nullptr, float z = 0) {
        Probe* node = add<Probe>();
        node->pass = pass;
        node->material = material;
        node->setPosition(0, 0, z);
        // The name is copied into the callback, which outlives this call. The mask is asked for at
        // drawing time, as it depends on the pass being drawn.
        node->onRender = [this, name] {
            journal.push_back(driver->getColorMask() == Masked ? name + " masked" : name);
        };
        return node;
    }
    Journal frame() {
        // Cleared first, so the result holds one frame and two frames can be compared directly.
        journal.clear();
        runFrame();
        return journal;
    }

    // The order of these members matters: the driver takes the journal and the scene takes the
    // driver. They are destroyed in reverse, so the journal goes last.
    Journal journal;
    boost::intrusive_ptr<RecordingDriver> recorder = makeRef<RecordingDriver>(device.get(), journal);
    boost::intrusive_ptr<CSceneManager> recordedScene = makeRef<CSceneManager>(recorder.get(), device->getFileSystem());
};

TEST_F(RenderOrder, PassesAreDrawnInTheirFixedOrder) {
    // Added in an order unlike the expected one, so the result cannot come from the tree order.
    // The caster stays out of the journal because no shadow receiver asks for it.
    probe("glass", Pass::Automatic, makeMaterial("glass", true));
    probe("data 2", Pass::ByRenderData)->data = 2;
    probe("data 1", Pass::ByRenderData)->data = 1;
    probe("volume 2", Pass::ShadowVolume)->data = 2;
    probe("volume 1", Pass::ShadowVolume)->data = 1;
    probe("caster", Pass::ShadowCaster);
    probe("stone", Pass::Automatic, makeMaterial("stone"));
    probe("sky", Pass::Early);
    probe("light", Pass::Light);
    probe("never", Pass::None);
    addCamera({0, 0, -10}, {0, 0, 0});

    // The driver puts the camera back after its full-screen quad.
    const Journal expected = {"camera", "light",  "sky",    "stone", "volume 1 masked", "volume 2 masked", "quad",
                              "camera", "data 1", "data 2", "glass"};
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(manager->getSceneNodeRenderPass(), Pass::None);
    // The camera registers twice, and one probe in no pass.
    EXPECT_EQ(manager->getParameters()->getInt("calls"), 12);
    EXPECT_EQ(manager->getParameters()->getInt("culled"), 2);
}

TEST_F(RenderOrder, SolidEntriesSortByKeyThenMaterialThenVertexCount) {
    MaterialPtr early = makeMaterial("a");
    MaterialPtr late = makeMaterial("b");
    // Which of the two materials compares lower is not fixed by their names, so they are swapped
    // where needed.
    if (*late < *early) std::swap(early, late);
    // Has the lowest vertex count of the probes with a material and still comes after "early 30":
    // the material is compared before the count.
    probe("late", Pass::Solid, late)->vertexCount = 1;
    probe("early 30", Pass::Solid, early)->vertexCount = 30;
    probe("early 10", Pass::Solid, early)->vertexCount = 10;
    // A clone is another object with equal content. It must fall between 10 and 30 by its vertex
    // count, which fails if materials are compared by address.
    probe("equal to early 20", Pass::Solid, early->clone())->vertexCount = 20;
    // Entries without a material come before those with one, and keep the order of their creation
    // among themselves.
    probe("bare 1", Pass::Solid);
    probe("bare 2", Pass::Solid);
    probe("layer 2", Pass::Solid, late)->setRenderingLayer(2);
    probe("key 5", Pass::Solid, late)->key = 5;
    Probe* overridden = probe("key -1", Pass::Solid);
    overridden->setRenderingLayer(9);
    // The explicit key beats the layer of 9, so this probe comes last and not first.
    overridden->key = -1;

    EXPECT_THAT(frame(), ElementsAre("key 5", "layer 2", "bare 1", "bare 2", "early 10", "equal to early 20",
                                     "early 30", "late", "key -1"));
}

TEST_F(RenderOrder, ManyMaterialsAndTiesSortAsTheMaterialsThemselvesCompare) {
    std::vector<MaterialPtr> materials;
    // Each fifth material, at 4, 9 and so on, is a clone of the one before it, so equal materials
    // at different addresses occur.
    for (int i = 0; i < 40; ++i)
        materials.push_back(i % 5 == 4 ? materials.back()->clone() : makeMaterial(("m" + std::to_string(i)).c_str()));
    // The fixed seed gives the same scene on each run.
    std::mt19937 random(3);
    std::vector<Probe*> probes;
    for (int i = 0; i < 300; ++i) {
        Probe* node = probe(std::to_string(i), Pass::Solid, i % 7 == 0 ? nullptr : materials[random() % 40]);
        node->setName(std::to_string(i));
        // Only three counts for 300 probes, which forces many ties.
        node->vertexCount = static_cast<std::int32_t>(random() % 3);
        // About a quarter get a key of -1, 0 or 1. A key of 0 ties with the probes that use their
        // layer, which is 0 here.
        if (random() % 4 == 0) node->key = static_cast<std::int32_t>(random() % 3) - 1;
        probes.push_back(node);
    }
    // The same heap sort over the tree order, asking the materials at every comparison.
    const auto layer = [](const Probe* node) { return node->key == UseRenderingLayer ? 0 : node->key; };
    // Counts and creation orders do not get compared with each other: a pair with just one
    // material is decided before the tie break.
    const auto tieBreak = [](const Probe* node) {
        return node->material ? node->vertexCount : static_cast<std::int32_t>(node->getCreationOrder());
    };
    // A heap sort is not stable, so how full ties end up depends on the algorithm and on the order
    // of its input. The expected list therefore needs the same sort over the same order; a stable
    // sort could differ.
    core::heapsort(probes.data(), probes.size(), [&](const Probe* a, const Probe* b) {
        if (layer(a) != layer(b)) return layer(a) > layer(b);
        // Different addresses with equal content pass both comparisons and go on to the tie break.
        if (a->material != b->material) {
            if (!a->material || !b->material) return !a->material;
            if (*a->material < *b->material) return true;
            if (*b->material < *a->material) return false;
        }
        return tieBreak(a) < tieBreak(b);
    });
    Journal expected;
    for (const Probe* node : probes) expected.push_back(node->getName());

    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(frame(), expected);
}

TEST_F(RenderOrder, TransparentEntriesSortByKeyThenFarToNear) {
    addCamera({0, 0, 100}, {0, 0, 0});
    probe("near", Pass::Transparent, nullptr, 90);
    probe("far", Pass::Transparent, nullptr, 0);
    // The expected order fits squared distances: 100 * 100 = 10000 for "far", 5 * 5 plus the
    // offset of 100 = 125 for this one, 10 * 10 = 100 for "near". With plain distances its 105
    // would put it ahead of "far".
    probe("pushed back", Pass::Transparent, nullptr, 95)->setCameraOffset(100);
    probe("keyed", Pass::Transparent, nullptr, 99)->key = 1;
    EXPECT_THAT(frame(), ElementsAre("camera", "keyed", "far", "pushed back", "near"));

    // Sorted as solid, distance no longer counts: the key still comes first, then the creation
    // order, as none of these has a material.
    manager->setTransparentAsSolid(true);
    EXPECT_THAT(frame(), ElementsAre("camera", "keyed", "near", "far", "pushed back"));
}

TEST_F(RenderOrder, OnlyTheNearestLightsReachTheDriver) {
    ASSERT_EQ(driver->getMaximalDynamicLightCount(), 1);
    const auto addLight = [&](float z, float radius) {
        return add<CLightSceneNode>(nullptr, -1, vector3df(0, 0, z), video::SColorf(1, 1, 1), radius)->getLight();
    };
    addLight(30, 1);
    const auto nearest = addLight(10, 1);
    // Shares the light pass with the lights. At a distance of 20 it loses the single place to the
    // light at 10, so it is not rendered and the journal stays empty.
    probe("cut", Pass::Light, nullptr, 20);
    manager->setAmbientLight({0.25f, 0.5f, 0.75f});
    EXPECT_THAT(frame(), ElementsAre());
    EXPECT_EQ(driver->getDynamicLight(0), nearest);

    // Size can outweigh distance: 50 over a radius of 10 is 5, against 10 over a radius of 1.
    const auto farButLarge = addLight(50, 10);
    frame();
    EXPECT_EQ(driver->getDynamicLight(0), farButLarge);
    video::SColorf ambient;
    driver->getGlobalMaterialParameterManager()->getParameter(driver->getSceneAmbientLightParameterId(), 0, ambient);
    EXPECT_EQ(ambient, manager->getAmbientLight());
}

TEST_F(RenderOrder, HiddenCulledAndClosedNodesTakeTheirSubtreesAlong) {
    addCamera({0, 0, 0}, {0, 0, 1});
    Probe* hidden = probe("hidden", Pass::Early);
    Probe* behind = probe("behind", Pass::Early, nullptr, -50);
    Probe* closed = probe("closed", Pass::Early);
    // Each child was added to the root by the helper, and here moves below its parent.
    for (Probe* parent : {hidden, behind, closed}) parent->addChild(probe("child", Pass::Early));
    hidden->setVisible(false);
    behind->setAutomaticCulling(E_CULLING_TYPE::FrustumBox);
    closed->descends = false;
    EXPECT_THAT(frame(), ElementsAre("camera", "closed"));

    // Needed because this part does not go through the helper that clears the journal.
    journal.clear();
    // Registers from this node down, and draws it although the frustum left it out of the frame
    // above. No camera entry appears, as the camera is not in this subtree.
    manager->registerSceneNodesCompile(behind);
    manager->renderLists(driver);
    EXPECT_THAT(journal, ElementsAre("behind", "child"));

    // Switching culling off brings back only the node behind the camera and its child. Visibility
    // and a closed node are separate rules and still hold.
    manager->setAutomaticCullingEnabled(false);
    EXPECT_THAT(frame(), ElementsAre("camera", "behind", "child", "closed"));
}

TEST_F(RenderOrder, ANodeThatChangesTheTreeAsItRegistersHasTheWalkFollowTheTreeAsItStands) {
    Probe* first = probe("first", Pass::Early);
    Probe* second = probe("second", Pass::Early);
    second->addChild(probe("gone", Pass::Early));
    Probe* third = probe("third", Pass::Early);
    EXPECT_THAT(frame(), ElementsAre("first", "second", "gone", "third"));

    // Changes the tree once, in the middle of a walk: it takes away a child not yet reached and
    // adds nodes further on. The flag lives in the callback, so the second frame runs on a settled
    // tree and must give the same order.
    first->onRegister = [&, once = true]() mutable {
        if (!std::exchange(once, false)) return;
        second->removeAll();
        third->addChild(probe("added below", Pass::Early));
        probe("added last", Pass::Early);
    };
    const Journal expected{"first", "second", "third", "added below", "added last"};
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(frame(), expected);
}

TEST_F(RenderOrder, ANodeSeesTheNextEntryAndMayQueueItsDeletion) {
    Probe* first = probe("first", Pass::Solid);
    Probe* second = probe("second", Pass::Solid);
    // The lower key puts this entry after the first one, which makes it the next entry seen from
    // there.
    second->key = -3;
    second->data = 7;
    // Replaces the callback that writes the name, which is why "first" is missing from the
    // journal.
    first->onRender = [&] {
        RenderData data = 0;
        std::int32_t key = 0;
        EXPECT_EQ(manager->getCurrentRenderedNode(), first);
        EXPECT_EQ(manager->getNextRenderedNode(&data, &key), second);
        EXPECT_EQ(data, 7u);
        EXPECT_EQ(key, -3);
        manager->addToDeletionQueue(second);
        // Queued twice on purpose: the node must be removed once. It is still drawn in this frame,
        // so the removal has to wait until the drawing is over.
        manager->addToDeletionQueue(second);
    };
    EXPECT_THAT(frame(), ElementsAre("second"));
    EXPECT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(manager->getCurrentRenderedNode(), nullptr);
}

struct Receiver : IShadowReceiverTarget {
    explicit Receiver(Journal& out) : journal(out) { camera = makeRef<CCameraSceneNode>(); }
    std::uint32_t getViewCount() const override { return 2; }
    void selectView(std::uint32_t view) override {
        // The two views look in opposite directions along z, so a caster on one side is seen by
        // one view only.
        camera->setTarget({0, 0, view == 0 ? 1.0f : -1.0f});
        camera->recalculateProjectionMatrix();
    }
    void prepare(video::IVideoDriver*) override { journal.push_back("prepare"); }
    void bindView(video::IVideoDriver*) override { journal.push_back("bind"); }
    void finishView(video::IVideoDriver*) override { journal.push_back("finish"); }

    Journal& journal;
};

TEST_F(RenderOrder, EveryShadowReceiverDrawsTheCastersThatEachViewSees) {
    const ICameraSceneNode* viewer = addCamera({0, 0, -500}, {0, 0, 0});
    // Frustum culling is what ties a caster to a view; it is tested against the receiver's camera,
    // not the viewer's.
    probe("ahead", Pass::ShadowCaster, nullptr, 50)->setAutomaticCulling(E_CULLING_TYPE::FrustumBox);
    probe("behind", Pass::ShadowCaster, nullptr, -50)->setAutomaticCulling(E_CULLING_TYPE::FrustumBox);
    const Journal perReceiver = {"prepare", "mirrored camera", "bind", "clear 3", "ahead",
                                 "finish",  "mirrored camera", "bind", "clear 3", "behind",
                                 "finish"};
    Journal expected;
    for (int i = 0; i < 2; ++i) {
        // The local pointer ends with each turn of the loop, so the manager has to hold a
        // reference of its own.
        const auto receiver = makeRef<Receiver>(journal);
        root->addChild(receiver->camera.get());
        receiver->clearColor = {1, 2, 3};
        manager->addShadowReceiverTarget(receiver);
        // Adding the same receiver again must not draw it twice: the expected list grows by one
        // set of entries per receiver.
        manager->addShadowReceiverTarget(receiver);
        expected.insert(expected.end(), perReceiver.begin(), perReceiver.end());
    }
    expected.push_back("camera");

    // Taken before the frame, since each receiver clears with its own colour and the driver's must
    // be put back afterwards.
    const video::SColor clearColor = driver->getClearColor();
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(manager->getActiveCamera(), viewer);
    EXPECT_EQ(driver->getClearColor(), clearColor);

    // The projectors see for themselves.
    manager->setActiveCamera(nullptr);
    expected.pop_back();
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(manager->getActiveCamera(), nullptr);
}

// Uses the plain fixture, since the strings of the journal would allocate by themselves.
TEST_F(SceneFixture, ASteadyFrameAllocatesNothing) {
    addCamera({0, 0, -10}, {0, 0, 0});
    manager->addSceneNode("light");
    const MaterialPtr materials[] = {makeMaterial("a"), makeMaterial("b"), makeMaterial("c", true)};
    for (int i = 0; i < 30; ++i) add<Probe>()->material = materials[i % 3];
    add<Probe>()->pass = Pass::ShadowCaster;
    // Lets the lists grow to their size before the counting starts.
    runFrame();

    const support::AllocationCounter allocations;
    for (int i = 0; i < 3; ++i) {
        // Moving the root changes the world position of the nodes below it, so the counted frames
        // have transforms to update.
        root->setPosition(randomPoint(1));
        runFrame();
    }
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
