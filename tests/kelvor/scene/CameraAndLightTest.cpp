/*
 * Checks culling, picking and the view matrix of cameras, then how light nodes keep their box,
 * culling mode and position. The lens tests draw random cameras and run once for each of three
 * projections, comparing the manager's answers with a clip test done here by hand. Elsewhere fixed
 * cameras and points give known results.
 */
#include "SceneFixture.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/scene/CLightSceneNode.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"

namespace {

enum class Lens { Perspective, Infinite, Orthogonal };

struct CameraLens : SceneFixture, testing::WithParamInterface<Lens> {
    ICameraSceneNode* addRandomCamera() {
        ICameraSceneNode* camera = addCamera(randomPoint(20), randomPoint(20));
        // The flag chooses between orthogonal and perspective projection.
        camera->setProjectionMatrix(core::IdentityMatrix, GetParam() == Lens::Orthogonal);
        camera->setFarToInifinity(GetParam() == Lens::Infinite);
        camera->setFOV(random(0.5f, 1.8f));
        camera->setMAG(30);
        camera->setFarValue(80);
        // Comes after all the setters, so that the matrices tested reflect the lens just chosen.
        camera->recalculateMatrices();
        return camera;
    }
};

// Decides visibility from the matrices alone, without frustum planes, which makes it an
// independent check on culling. After view and then projection, a visible point has x and y
// between -w and w and z between 0 and w.
bool isInsideClipVolume(const ICameraSceneNode& camera, const vector3df& point) {
    float p[4] = {point.x, point.y, point.z, 1};
    camera.getViewMatrix().multiplyWith1x4Matrix(p);
    camera.getProjectionMatrix().multiplyWith1x4Matrix(p);
    return std::abs(p[0]) < p[3] && std::abs(p[1]) < p[3] && p[2] > 0 && p[2] < p[3];
}

TEST_P(CameraLens, CullingKeepsEveryBoxWithAVisiblePoint) {
    int visibleCount = 0;
    for (int round = 0; round < 20; ++round) {
        const ICameraSceneNode* camera = addRandomCamera();
        for (int i = 0; i < 500; ++i) {
            const vector3df point = randomPoint(90);
            const bool visible = isInsideClipVolume(*camera, point);
            // A box shrunk to one point leaves no room for leniency, so here the frustum test must
            // agree exactly with the clip test.
            ASSERT_EQ(manager->isCulled(core::aabbox3df(point), E_CULLING_TYPE::FrustumBox), !visible);
            ASSERT_FALSE(manager->isCulled(core::aabbox3df(point), E_CULLING_TYPE::FrustumSphere));
            if (!visible) continue;
            ++visibleCount;
            // The box grows from a visible point and still contains it, so no mode may cull it,
            // wherever the second point lies.
            core::aabbox3df box(point);
            box.addInternalPoint(point + randomPoint(30));
            for (const auto mode : {E_CULLING_TYPE::Box, E_CULLING_TYPE::FrustumBox, E_CULLING_TYPE::FrustumBox3})
                ASSERT_FALSE(manager->isCulled(box, mode));
        }
    }
    // Without enough visible points among the 10000 tried, the checks on boxes would prove little.
    EXPECT_GT(visibleCount, 200);
}

TEST_P(CameraLens, ARayThroughAPixelProjectsBackToIt) {
    const ISceneCollisionManager& collisions = *manager->getSceneCollisionManager();
    for (int round = 0; round < 50; ++round) {
        addRandomCamera();
        const core::position2di pixel(static_cast<int>(generator() % Width), static_cast<int>(generator() % Height));
        const core::line3df ray = collisions.getRayFromScreenCoordinates(pixel);
        // Both points lie on the ray at different depths, so each must fall on the pixel that it
        // was cast through.
        for (const vector3df& point : {ray.getMiddle(), ray.end})
            ASSERT_EQ(collisions.getScreenCoordinatesFrom3DPosition(point), pixel);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, CameraLens, testing::Values(Lens::Perspective, Lens::Infinite, Lens::Orthogonal));

using Camera = SceneFixture;

TEST_F(Camera, TheCheaperCullingModesAreMoreLenient) {
    addCamera({0, 0, 0}, {0, 0, 1});
    // Each point separates two modes: the one above is culled by FrustumBox but not by
    // FrustumBox3, the one beside by FrustumBox3 but not by Box. A point behind the camera is
    // culled even by Box.
    const core::aabbox3df above(vector3df(0, 100, 10));
    const core::aabbox3df beside(vector3df(100, 0, 10));
    EXPECT_TRUE(manager->isCulled(above, E_CULLING_TYPE::FrustumBox));
    EXPECT_FALSE(manager->isCulled(above, E_CULLING_TYPE::FrustumBox3));
    EXPECT_TRUE(manager->isCulled(beside, E_CULLING_TYPE::FrustumBox3));
    EXPECT_FALSE(manager->isCulled(beside, E_CULLING_TYPE::Box));
    EXPECT_TRUE(manager->isCulled(core::aabbox3df(vector3df(0, 0, -1)), E_CULLING_TYPE::Box));
}

TEST_F(Camera, CanLookAlongItsUpVector) {
    for (const vector3df& up : {vector3df(0, 1, 0), vector3df(1, 0, 0), vector3df(0, 0, 1)}) {
        ICameraSceneNode* camera = addCamera(up * 10.0f, {0, 0, 0});
        // View direction and up vector are now parallel, so their cross product is zero and cannot
        // give a sideways axis.
        camera->setUpVector(up);
        camera->recalculateMatrices();
        // The vector (1, 2, 2) has length 3, and a proper rotation keeps it. A collapsed or
        // undefined axis would change it.
        EXPECT_NEAR(camera->getViewMatrix().transformDirection({1, 2, 2}).getLength(), 3, 1e-5);
        EXPECT_EQ(camera->getUpVector(), up);
    }
}

TEST_F(Camera, TakesItsAspectRatioFromTheScreenNotFromAttributes) {
    ICameraSceneNode* source = addCamera({1, 2, 3}, {4, 5, 6});
    // The source has 9 and the target 5, and neither may survive loading: the ratio is that of the
    // screen. The far value and the target point do come from the attributes.
    source->setAspectRatio(9);
    source->setFarValue(77);
    io::CAttributes attributes;
    source->serializeAttributes(&attributes);

    ICameraSceneNode* target = addCamera({0, 0, 0}, {0, 0, 1});
    target->setAspectRatio(5);
    target->deserializeAttributes(&attributes);
    EXPECT_FLOAT_EQ(target->getAspectRatio(), float{Width} / Height);
    EXPECT_EQ(target->getFarValue(), 77);
    EXPECT_EQ(target->getTarget(), vector3df(4, 5, 6));
}

TEST_F(Camera, GetsTheDevicesEventsUntilItIsRemoved) {
    // Claims every event it is given, so the result of posting tells whether the event reached the
    // camera's animator.
    struct Listener : ISceneNodeAnimator {
        void animateNode(ISceneNode*, std::uint32_t) override {}
        boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override { return nullptr; }
        bool isEventReceiverEnabled() const override { return true; }
        bool onEvent(const SEvent&) override { return true; }
    };
    const SEvent event{};
    ICameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
    camera->addAnimator(makeRef<Listener>().get());
    EXPECT_TRUE(device->postEventFromUser(event));
    camera->setInputReceiverEnabled(false);
    EXPECT_FALSE(device->postEventFromUser(event));

    manager->clear();  // Leaves the manager with the only reference.
    // Removal may destroy the camera, so the pointer is not used after this. The manager must also
    // stop naming it as active and sending it events.
    camera->remove();
    EXPECT_EQ(manager->getActiveCamera(), nullptr);
    EXPECT_FALSE(device->postEventFromUser(event));
}

using Light = SceneFixture;

TEST_F(Light, TheBoxFollowsRadiusAndType) {
    EXPECT_EQ(add<CLightSceneNode>()->getAutomaticCulling(), E_CULLING_TYPE::Off);

    auto* node = add<CLightSceneNode>(nullptr, 3, vector3df(0, 0, 0), video::SColorf(1, 0, 0), 10.0f);
    // The box reaches five times the radius of 10 to each side.
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-50, -50, -50, 50, 50, 50));
    EXPECT_EQ(node->getAutomaticCulling(), E_CULLING_TYPE::Box);
    // The specular colour is not the plain red passed in: its green and blue are raised to 0.3.
    EXPECT_TRUE(node->getLight()->getSpecularColor().equals({1, 0.3f, 0.3f}));

    io::CAttributes attributes;
    node->serializeAttributes(&attributes);
    auto* loaded = add<CLightSceneNode>();
    loaded->deserializeAttributes(&attributes);
    EXPECT_EQ(loaded->getBoundingBox(), node->getBoundingBox());

    // The change is made on the light, not on the node, and the node's box and culling mode still
    // follow. A directional light has an empty box, by which it would be wrongly culled, so
    // culling goes off.
    node->getLight()->setType(video::E_LIGHT_TYPE::Directional);
    EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(node->getAutomaticCulling(), E_CULLING_TYPE::Off);
}

TEST_F(Light, FollowsItsOwnNodeAndKeepsItsLastPlace) {
    auto* node = add<CLightSceneNode>();
    // Cloned before the move, so a light shared between the two nodes would show up as a copy that
    // moved along.
    const auto copy = boost::static_pointer_cast<CLightSceneNode>(node->clone());
    // This reference keeps the light alive after its node is removed, when it must still hold the
    // last position.
    const auto light = node->getLight();
    node->setPosition(1, 2, 3);
    runFrame();
    node->remove();
    EXPECT_EQ(light->getAbsoluteTransformation().getTranslation(), vector3df(1, 2, 3));
    EXPECT_EQ(copy->getLight()->getAbsoluteTransformation().getTranslation(), vector3df(0, 0, 0));
}

}  // namespace
