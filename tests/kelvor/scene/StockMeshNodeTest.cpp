/*
 * Runs the stock mesh, animated mesh and dummy nodes, and the default node factory, in a scene
 * whose clock stands still. The fixture stops the manager's timer at 1000 ms, so a test picks a
 * playback time by passing 1000 plus an offset to `buildFrameNr`. Its two builders supply meshes:
 * `triangleMesh` makes one buffer per blend flag and `frames` strings such meshes into an
 * animation. Tests add nodes to the scene, call `runFrame` where drawing matters, and then read
 * the state left on the node, the attributes or the factory's result.
 */
#include "SceneFixture.h"

#include "kelvor/io/CAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/factory/CDefaultSceneNodeFactory.h"
#include "kelvor/scene/mesh/SAnimatedMesh.h"
#include "kelvor/scene/stock/CAnimatedMeshSceneNode.h"
#include "kelvor/scene/stock/CDummyTransformationSceneNode.h"
#include "kelvor/scene/stock/CMeshSceneNode.h"

namespace {

using Pass = E_SCENE_NODE_RENDER_PASS;

/// Notes the pass of every draw.
struct PassProbe : CMeshSceneNode {
    using CMeshSceneNode::CMeshSceneNode;
    // Records the pass the manager is in and draws nothing itself, so the vector gives both the
    // number of draws and their order.
    void render(RenderData) override { passes.push_back(getSceneManager()->getSceneNodeRenderPass()); }
    std::vector<Pass> passes;
};

// Counts calls rather than keeping a flag, so that a test can tell one call from one per
// evaluation.
struct EndCounter : IAnimationEndCallBack {
    void onAnimationEnd(IAnimatedMeshSceneNode*) override { ++ends; }
    int ends = 0;
};

struct StockMeshNodes : SceneFixture {
    StockMeshNodes() {
        // Time must stand still before it is set, or the clock would run on from 1000 and the
        // offsets used in the tests would no longer be exact.
        manager->getTimer()->stop();
        manager->getTimer()->setTime(1000);
        addCamera({0, 0, -10}, {0, 0, 0});
    }
    // Pairs with the stop in the constructor, so that the timer isn't left halted when the test
    // ends.
    ~StockMeshNodes() override { manager->getTimer()->start(); }

    // Builds one triangle buffer per entry of `blends`, and entry i decides whether material i
    // blends. An empty list gives a mesh without buffers.
    boost::intrusive_ptr<CMesh> triangleMesh(const std::vector<bool>& blends) {
        auto mesh = makeRef<CMesh>();
        for (std::size_t i = 0; i < blends.size(); ++i) {
            const auto one = makeMesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
            mesh->addMeshBuffer(one->getMeshBuffer(0));
            mesh->setMaterial(static_cast<std::uint32_t>(i),
                              makeMaterial(blends[i] ? "blending probe" : "probe", blends[i]), nullptr);
        }
        // The box is given by hand and matches the triangle's corners; anyone who moves the
        // corners must change it too.
        mesh->setBoundingBox({{-1, -1, 0}, {1, 1, 0}});
        return mesh;
    }

    // Frame numbers run from 0 to `count` - 1, each frame being a separate mesh with one opaque
    // triangle. A count of 0 gives an animation without frames.
    boost::intrusive_ptr<SAnimatedMesh> frames(int count) {
        auto animated = makeRef<SAnimatedMesh>();
        for (int i = 0; i < count; ++i) animated->addFrame(triangleMesh({false}));
        return animated;
    }
};

TEST_F(StockMeshNodes, AMeshNodeDrawsInThePassesItsMaterialsNeed) {
    // Two opaque materials still give a single draw in the solid pass, as a node draws once per
    // pass and not once per buffer. The first case has no mesh at all and expects no draw.
    const std::pair<std::vector<bool>, std::vector<Pass>> cases[] = {
        {{}, {}},
        {{false, false}, {Pass::Solid}},
        {{true}, {Pass::Transparent}},
        {{false, true}, {Pass::Solid, Pass::Transparent}},
    };
    for (const auto& [blends, expected] : cases) {
        auto* node = add<PassProbe>(nullptr, blends.empty() ? nullptr : triangleMesh(blends));
        runFrame();
        EXPECT_EQ(node->passes, expected) << blends.size();
        // Taking the node out keeps the next case's frame to a single probe. Its passes have to be
        // read before this call.
        node->remove();
    }
}

TEST_F(StockMeshNodes, TheFrameFollowsTheTimeInTheLoopAndStopsAtTheEndOutsideIt) {
    auto* node = add<CAnimatedMeshSceneNode>(nullptr, frames(30));
    EXPECT_EQ(node->getEndFrame(), 29);
    // The bounds may come in either order: 10 and 2 become start 2 and end 10. An end beyond the
    // animation is cut to the last frame, so 100 becomes 29.
    node->setFrameLoop(10, 2);
    EXPECT_EQ(node->getStartFrame(), 2);
    EXPECT_EQ(node->getEndFrame(), 10);
    node->setFrameLoop(0, 100);
    EXPECT_EQ(node->getEndFrame(), 29);

    node->setFrameLoop(0, 10);  // 400 ms at 25 frames a second.
    // 600 ms is one whole loop of 400 ms and 200 ms more, and 200 ms at 0.025 frames per
    // millisecond is frame 5.
    EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 600), 0.025f * 200);

    const auto counter = makeRef<EndCounter>();
    node->setLoopMode(false);
    node->setAnimationEndCallback(counter.get());
    EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 200), 5);
    // Without looping, 500 ms would be frame 12.5 and 900 ms frame 22.5, and both are held at the
    // end frame 10. Each of these two calls also raises the callback, hence the count of 2; the
    // call at 200 ms doesn't reach the end.
    EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 500), 10);
    EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 900), 10);
    EXPECT_EQ(counter->ends, 2);

    // A negative speed plays from the end frame backwards: 10 - 0.025 * 200 = 5.
    node->setAnimationSpeed(-25);
    EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 200), 5);
}

TEST_F(StockMeshNodes, AStillOrFramelessAnimationStaysOnItsFirstFrame) {
    auto* still = add<CAnimatedMeshSceneNode>(nullptr, frames(10));
    still->setAnimationSpeed(0);
    still->setCurrentFrame(4);
    // The frame set by hand is reported until a new one is built. At speed 0 the build gives the
    // start frame 0 whatever was set before.
    EXPECT_EQ(still->getFrameNr(), 4);
    EXPECT_EQ(still->buildFrameNr(5000), 0);

    // With no frames the end is 0, not -1, and a whole frame of the scene has to run with such a
    // node in it.
    auto* empty = add<CAnimatedMeshSceneNode>(nullptr, frames(0));
    EXPECT_EQ(empty->getStartFrame(), 0);
    EXPECT_EQ(empty->getEndFrame(), 0);
    runFrame();
}

TEST_F(StockMeshNodes, TheSpeedIsWrittenAndReadInFramesPerMillisecond) {
    auto* node = add<CAnimatedMeshSceneNode>(nullptr, frames(3));
    io::CAttributes attributes;
    node->serializeAttributes(&attributes);
    // The attribute holds the speed per millisecond in spite of its name: 25 / 1000 = 0.025.
    EXPECT_FLOAT_EQ(attributes.getFloat("FramesPerSecond"), 0.025f);
    auto* other = add<CAnimatedMeshSceneNode>(nullptr, frames(3));
    // A speed other than the expected one is set first, so that 0.025 at the end can only come
    // from the attributes. Reading the value as frames per second would give 0.000025 when written
    // again.
    other->setAnimationSpeed(100);
    other->deserializeAttributes(&attributes);
    io::CAttributes again;
    other->serializeAttributes(&again);
    EXPECT_FLOAT_EQ(again.getFloat("FramesPerSecond"), 0.025f);
}

TEST_F(StockMeshNodes, NodesWithoutMeshesCloneAndDrawNothing) {
    for (const char* name : {"mesh", "animatedMesh"}) {
        ISceneNode* node = manager->addSceneNode(name);
        ASSERT_TRUE(node) << name;
        EXPECT_EQ(node->getMaterialCount(), 0u);
        // Asking for a material that doesn't exist gives null, so callers must check before they
        // use it.
        EXPECT_FALSE(node->getMaterial(0));
        const auto copy = node->clone();
        ASSERT_TRUE(copy) << name;
        EXPECT_EQ(copy->getType(), node->getType());
    }
    // Both nodes are still in the scene here, so this frame covers drawing them without a mesh.
    runFrame();
}

TEST_F(StockMeshNodes, ADummyTakesItsPlaceFromItsMatrix) {
    auto* dummy = add<CDummyTransformationSceneNode>();
    core::matrix4 matrix;
    matrix.setTranslation({1, 2, 3});
    dummy->setRelativeTransformationMatrix(matrix);
    EXPECT_EQ(dummy->getPosition(), vector3df(1, 2, 3));
    EXPECT_THAT(dummy->getScale(), IsNear(vector3df(1, 1, 1), 1e-6f));
    const core::quaternion& rotation = dummy->getRotation();
    // A quaternion and its negative describe the same rotation, so w may be 1 or -1 for no
    // rotation.
    EXPECT_NEAR(std::abs(rotation.w), 1, 1e-6);
    EXPECT_EQ(dummy->clone()->getType(), E_SCENE_NODE_TYPE::DummyTransformation);
}

TEST_F(StockMeshNodes, TheFactoryMakesEveryListedTypeButTheShadowVolume) {
    CDefaultSceneNodeFactory factory(manager, nullptr, nullptr);
    EXPECT_EQ(factory.getCreatableSceneNodeTypeCount(), 16u);
    // Valid positions run from 0 to 15, so 16 is the first one past the end; it yields `Unknown`
    // and a null name instead of failing.
    EXPECT_EQ(factory.getCreateableSceneNodeType(16), E_SCENE_NODE_TYPE::Unknown);
    EXPECT_EQ(factory.getCreateableSceneNodeTypeName(16), nullptr);
    // The name is known although the factory refuses to make the node, as the end of this test
    // shows.
    EXPECT_STREQ(factory.getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE::ShadowVolume), "shadowVolume");
    // Names are matched with their case: "Cube" is unknown, and "billBoard" needs its capital B.
    EXPECT_EQ(factory.getTypeFromName("Cube"), E_SCENE_NODE_TYPE::Unknown);
    EXPECT_EQ(factory.getTypeFromName("billBoard"), E_SCENE_NODE_TYPE::Billboard);
    using Type = E_SCENE_NODE_TYPE;
    // Several names lead to one type: cube, sphere and mesh are all mesh nodes, and the three
    // camera names give the same camera type.
    const std::pair<const char*, Type> made[] = {
        {"cube", Type::Mesh},         {"sphere", Type::Mesh},
        {"mesh", Type::Mesh},         {"light", Type::Light},
        {"empty", Type::Empty},       {"dummyTransformation", Type::DummyTransformation},
        {"camera", Type::Camera},     {"animatedMesh", Type::AnimatedMesh},
        {"cameraMaya", Type::Camera}, {"cameraFPS", Type::Camera},
        {"terrain", Type::Terrain},   {"particleSystem", Type::ParticleSystem},
        {"skyBox", Type::SkyBox},     {"billBoard", Type::Billboard}};
    for (const auto& [name, type] : made) {
        // With no parent, the returned pointer is the sole owner of an ordinary node, which is why
        // a count of 1 is expected.
        const auto node = factory.addSceneNode(name, nullptr);
        ASSERT_TRUE(node) << name;
        EXPECT_EQ(node->getType(), type) << name;
        // The active camera is held by the manager as well.
        EXPECT_EQ(node->getReferenceCount(), type == Type::Camera ? 2 : 1) << name;
    }
    ISceneNode* parent = add();
    // The returned reference ends with this statement and the raw pointer stays good because the
    // parent holds the child. The count of 1 below is the parent's.
    ISceneNode* child = factory.addSceneNode("empty", parent).get();
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getReferenceCount(), 1);
    EXPECT_FALSE(factory.addSceneNode("shadowVolume", nullptr));
    const auto cube = factory.addSceneNode("cube", nullptr);
    // The default cube has edges of length 1 around its origin, so its box reaches 0.5 on each
    // axis.
    EXPECT_THAT(cube->getBoundingBox().maxEdge, IsNear(vector3df(0.5f, 0.5f, 0.5f), 1e-6f));
}

}  // namespace

namespace {

TEST_F(StockMeshNodes, WithoutAStencilBufferAnAnimatedNodeCastsNoShadow) {
    // The test depends on a driver without a stencil buffer, so it stops here if that ever
    // changes.
    ASSERT_FALSE(driver->hasFeature(video::DriverFeature::StencilBuffer));
    IAnimatedMeshSceneNode* node = add<CAnimatedMeshSceneNode>(nullptr, frames(2));
    EXPECT_FALSE(node->addShadowVolumeSceneNode());
    // The refusal must also leave no half-made child attached to the node.
    EXPECT_TRUE(node->getChildren().empty());
}

}  // namespace
