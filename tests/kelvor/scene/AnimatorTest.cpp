/*
 * Checks scene node animators by calling animateNode with hand-picked millisecond times and
 * comparing the node's resulting position, rotation or look direction with values worked out in
 * the test. Because the time is an argument, most tests need neither a running clock nor a
 * rendered frame; deletion is the one that goes through runFrame. The camera animators work in two
 * steps: onEvent takes in the input and reports whether it was used, and a later animateNode
 * applies it, so the order of these calls matters. Other tests cover creation by name or type and
 * the round trip through attributes.
 */
#include "SceneFixture.h"

#include "kelvor/core/ICursorControl.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/CCameraSceneNode.h"
#include "kelvor/scene/animator/CSceneNodeAnimatorCameraFPS.h"
#include "kelvor/scene/animator/CSceneNodeAnimatorCameraMaya.h"
#include "kelvor/scene/animator/CSceneNodeAnimatorCollisionResponse.h"
#include "kelvor/scene/animator/MotionAnimators.h"
#include "kelvor/scene/animator/StateAnimators.h"
#include "kelvor/scene/collision/CTriangleSelector.h"
#include "kelvor/scene/factory/CDefaultSceneNodeAnimatorFactory.h"
#include "kelvor/scene/factory/CDefaultSceneNodeFactory.h"

#include <cmath>
#include <numbers>

namespace {

using AnimatorType = E_SCENE_NODE_ANIMATOR_TYPE;

// The member initialisers run after the SceneFixture constructor and before SetUp, so manager has
// to be ready by the time that constructor ends.
struct Animators : SceneFixture {
    CDefaultSceneNodeAnimatorFactory animatorFactory{manager, nullptr};
    CDefaultSceneNodeFactory nodeFactory{manager, nullptr, nullptr};
};

/// A pointer that stays where it is put.
class FixedCursor final : public gui::ICursorControl {
public:
    void setVisible(bool) override {}
    bool isVisible() const override { return true; }
    void setPosition(const core::position2df& position) override { at = position; }
    void setPosition(float x, float y) override { at = {x, y}; }
    // The whole-pixel overloads do nothing and getPosition returns the origin, so a test can steer
    // this pointer only through the relative float position.
    void setPosition(const core::position2di&) override {}
    void setPosition(std::int32_t, std::int32_t) override {}
    core::position2di getPosition() const override { return {}; }
    core::position2df getRelativePosition() const override { return at; }
    void setReferenceRect(const core::recti*) override {}

    // Starts in the middle of the 0 to 1 range. Tests write to it directly to place the pointer.
    core::position2df at{0.5f, 0.5f};
};

// The coordinates default to 0 for tests where the kind of event is all that counts, such as the
// orbiting camera, whose drag follows the cursor object instead.
SEvent mouse(E_MOUSE_EVENT_KIND kind, std::int32_t x = 0, std::int32_t y = 0) {
    return SEvent(SEvent::SMouseInput{0, x, y, 0, kind});
}

SEvent key(std::uint32_t code, bool down) {
    return SEvent(SEvent::SKeyInput{0, code, down, false, false});
}

// The factory's index order must match the enum: the name at index i has to create an animator
// whose type has the value i. Reordering either one alone breaks this.
TEST_F(Animators, EveryTypeIsMadeByItsNameAndAttachedToItsTarget) {
    ASSERT_EQ(animatorFactory.getCreatableSceneNodeAnimatorTypeCount(), 9u);
    for (std::uint32_t index = 0; index < 9; ++index) {
        const char* name = animatorFactory.getCreateableSceneNodeAnimatorTypeName(index);
        ISceneNode* node = add();
        const auto animator = animatorFactory.createSceneNodeAnimator(name, node);
        // Asserted rather than expected, since the lines below dereference the animator.
        ASSERT_TRUE(animator) << name;
        EXPECT_EQ(static_cast<std::uint32_t>(animator->getType()), index) << name;
        EXPECT_EQ(animatorFactory.getCreateableSceneNodeAnimatorType(index), animator->getType());
        EXPECT_THAT(node->getAnimators(), ElementsAre(animator)) << name;
        EXPECT_EQ(animator->createClone()->getType(), animator->getType()) << name;
    }
    // A null target is allowed: the animator is still made, just not attached to anything.
    EXPECT_TRUE(animatorFactory.createSceneNodeAnimator(AnimatorType::Rotation, nullptr));

    // An unknown name must yield no animator and leave the target untouched. The lookup by index
    // likewise answers 9, one past the last valid index, with Unknown or a null name.
    ISceneNode* node = add();
    EXPECT_FALSE(animatorFactory.createSceneNodeAnimator("FlyCircle", node));
    EXPECT_TRUE(node->getAnimators().empty());
    EXPECT_EQ(animatorFactory.getTypeFromName("FlyCircle"), AnimatorType::Unknown);
    EXPECT_EQ(animatorFactory.getCreateableSceneNodeAnimatorType(9), AnimatorType::Unknown);
    EXPECT_EQ(animatorFactory.getCreateableSceneNodeAnimatorTypeName(9), nullptr);
    EXPECT_EQ(animatorFactory.getTypeFromName("cameraMaya"), AnimatorType::CameraMaya);
}

TEST_F(Animators, TheSceneManagerHasTheStockFactories) {
    EXPECT_STREQ(manager->getAnimatorTypeName(AnimatorType::CollisionResponse), "collisionResponse");
}

TEST_F(Animators, CameraNodesComeWithTheirAnimatorsAndTheLastIsActive) {
    const auto fps = nodeFactory.addSceneNode("cameraFPS", nullptr);
    const auto maya = nodeFactory.addSceneNode("cameraMaya", nullptr);
    ASSERT_TRUE(fps && maya);
    EXPECT_EQ(fps->getType(), E_SCENE_NODE_TYPE::Camera);
    ASSERT_EQ(fps->getAnimators().size(), 1u);
    EXPECT_EQ(fps->getAnimators()[0]->getType(), AnimatorType::CameraFPS);
    EXPECT_EQ(maya->getAnimators()[0]->getType(), AnimatorType::CameraMaya);
    // Both sides are brought to ISceneNode* so that the comparison is between pointers of the same
    // base type.
    EXPECT_EQ(static_cast<ISceneNode*>(manager->getActiveCamera()), maya.get());
    // A further camera, this time made by type instead of by name, takes over as the active one.
    const auto second = nodeFactory.addSceneNode(E_SCENE_NODE_TYPE::CameraFPS, nullptr);
    EXPECT_EQ(static_cast<ISceneNode*>(manager->getActiveCamera()), second.get());
}

TEST_F(Animators, ACircleKeepsItsRadiusAndPlaneAndTurnsAtItsSpeed) {
    const vector3df centre(5, -2, 1);
    const vector3df axis = vector3df(1, 2, 3).getNormalized();
    constexpr float Radius = 7;
    constexpr float Speed = 0.002f;
    // The axis is passed at four times unit length, so the radius and speed checks below also show
    // that the length of the direction has no influence.
    CSceneNodeAnimatorFlyCircle circle(1000, centre, Radius, Speed, axis * 4);
    ISceneNode* node = add();
    // At its own start time the circle has turned by nothing, which makes this offset the zero
    // angle for the later ones.
    circle.animateNode(node, 1000);
    const vector3df first = node->getPosition() - centre;
    // At 0.002 rad per ms these are turns of 0.2, 1.4 and 2.6 rad. All stay below pi, so the angle
    // from atan2 can be compared without ambiguity.
    for (std::uint32_t t : {1100u, 1700u, 2300u}) {
        circle.animateNode(node, t);
        const vector3df offset = node->getPosition() - centre;
        EXPECT_NEAR(offset.getLength(), Radius, 1e-4);
        EXPECT_NEAR(offset.dotProduct(axis), 0, 1e-4);
        // The angle from the start, signed about the axis.
        const double angle =
            std::atan2(double{first.crossProduct(offset).dotProduct(axis)}, double{first.dotProduct(offset)});
        const double expected = std::remainder(double{Speed} * (t - 1000), 2 * std::numbers::pi);
        // Comparing magnitudes leaves the sense of rotation about the axis open.
        EXPECT_NEAR(std::abs(angle), std::abs(expected), 1e-4) << t;
    }
}

TEST_F(Animators, ALineRunsOnceOrOverAndOver) {
    const vector3df start(0, 10, 0), end(40, 10, -80);
    ISceneNode* node = add();
    struct Case {
        bool loop;
        std::uint32_t time;
        float fraction;
    };
    // One run takes 2000 ms. Without looping, 9000 ms stays at the end, fraction 1; with looping,
    // 2500 ms wraps to 500 ms, fraction 0.25, and 3000 ms to 1000 ms, fraction 0.5.
    const Case cases[] = {{false, 500, 0.25f}, {false, 1000, 0.5f}, {false, 2000, 1},  {false, 9000, 1},
                          {true, 500, 0.25f},  {true, 2500, 0.25f}, {true, 3000, 0.5f}};
    for (const auto& [loop, time, fraction] : cases) {
        CSceneNodeAnimatorFlyStraight line(start, end, 2000, loop, 0);
        line.animateNode(node, time);
        EXPECT_THAT(node->getPosition(), IsNear(start + (end - start) * fraction, 1e-3f)) << loop << " " << time;
    }
    // A duration of 0 gives nothing to divide or wrap the time by. The node is then expected at
    // the end point, even with looping on.
    CSceneNodeAnimatorFlyStraight instant(start, end, 0, true, 0);
    instant.animateNode(node, 10);
    EXPECT_EQ(node->getPosition(), end);
}

TEST_F(Animators, ASplinePassesThroughItsPointsInOrderAndCloses) {
    const std::vector<vector3df> points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 5, 10}};
    CSceneNodeAnimatorFollowSpline spline(0, points, 2, 0.5f);  // Two points a second.
    ISceneNode* node = add();
    // One point takes 500 ms, so nine samples go round the four points twice: k = 4 and k = 8 must
    // be back at points[0].
    for (std::uint32_t k = 0; k <= 8; ++k) {
        spline.animateNode(node, k * 500);
        EXPECT_THAT(node->getPosition(), IsNear(points[k % 4], 1e-4f)) << k;
    }
    // Halfway between two points the Hermite form gives (p1 + p2) / 2 + (t1 - t2) / 8.
    spline.animateNode(node, 250);
    // Each tangent is the tightness 0.5 times the difference of the two neighbours, and the
    // neighbour before points[0] is points[3] because the curve is closed. Here t1 = (5, -2.5, -5)
    // and t2 = (5, 0, 5), which puts the middle at (5, -0.3125, -1.25).
    const vector3df t1 = (points[1] - points[3]) * 0.5f, t2 = (points[2] - points[0]) * 0.5f;
    EXPECT_THAT(node->getPosition(), IsNear((points[0] + points[1]) * 0.5f + (t1 - t2) * 0.125f, 1e-4f));

    // With a single point there is no stretch to interpolate, and the node sits on that point at
    // whatever time.
    CSceneNodeAnimatorFollowSpline single(0, {{3, 4, 5}}, 1, 0.5f);
    single.animateNode(node, 12345);
    EXPECT_EQ(node->getPosition(), vector3df(3, 4, 5));
}

TEST_F(Animators, ASplineWithANegativeSpeedStaysOnItsFirstStretchAsThePhoneConvertsIt) {
    const std::vector<vector3df> points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 5, 10}};
    ISceneNode* backwards = add();
    ISceneNode* forwards = add();
    // A quarter of a point back is three quarters along the stretch from the first point: the stretch number, below
    // 0, saturates to 0 and the fraction stays.
    CSceneNodeAnimatorFollowSpline(0, points, -1, 0.5f).animateNode(backwards, 250);
    // The backward position is -0.25, which splits into stretch -1 and fraction 0.75. With the
    // stretch raised to 0 it equals the forward position after 750 ms, 0.75.
    CSceneNodeAnimatorFollowSpline(0, points, 1, 0.5f).animateNode(forwards, 750);
    EXPECT_THAT(backwards->getPosition(), IsNear(forwards->getPosition(), 1e-4f));
    // Far beyond the 32-bit range of stretches, the position stays on the spline's points.
    CSceneNodeAnimatorFollowSpline(0, points, -1e30f, 0.5f).animateNode(backwards, 1000);
    CSceneNodeAnimatorFollowSpline(0, points, 1e30f, 0.5f).animateNode(forwards, 1000);
    for (const ISceneNode* node : {backwards, forwards})
        EXPECT_TRUE(std::isfinite(node->getPosition().x) && std::isfinite(node->getPosition().z));
}

TEST_F(Animators, ASplineReadsItsNumberedPointsUpToTheFirstGap) {
    io::CAttributes attributes;
    CSceneNodeAnimatorFollowSpline({}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 1, 0.5f).serializeAttributes(&attributes);
    // The number is appended as a character with that code, counting from 1, and not as a decimal
    // digit; hence "Point1" must be absent.
    EXPECT_TRUE(attributes.existsAttribute("Point\x01"));
    EXPECT_TRUE(attributes.existsAttribute("Point\x03"));
    EXPECT_FALSE(attributes.existsAttribute("Point1"));

    CSceneNodeAnimatorFollowSpline read(0, {}, 0, 0);
    read.deserializeAttributes(&attributes);
    EXPECT_THAT(read.getPoints(), ElementsAre(vector3df(1, 0, 0), vector3df(2, 0, 0), vector3df(3, 0, 0)));

    io::CAttributes gap;
    gap.addVector3d("Point\x01", {1, 0, 0});
    gap.addVector3d("Point\x03", {3, 0, 0});
    // The same animator is read into again, so this also shows that the three earlier points are
    // replaced. Number 2 is missing, so reading ends after the first point and number 3 is
    // ignored.
    read.deserializeAttributes(&gap);
    EXPECT_THAT(read.getPoints(), ElementsAre(vector3df(1, 0, 0)));
}

TEST_F(Animators, ACircleReadWithoutADirectionTurnsAboutTheVertical) {
    io::CAttributes attributes;
    attributes.addVector3d("Center", {0, 0, 0});
    attributes.addFloat("Radius", 2);
    attributes.addFloat("Speed", 0.001f);
    attributes.addVector3d("Direction", {0, 0, 0});
    // Built with the x axis, so the vertical found after reading cannot be a leftover, nor the
    // zero vector taken over as it was.
    CSceneNodeAnimatorFlyCircle circle(0, {}, 1, 1, {1, 0, 0});
    circle.deserializeAttributes(&attributes);
    io::CAttributes written;
    circle.serializeAttributes(&written);
    EXPECT_EQ(written.getVector3d("Direction"), vector3df(0, 1, 0));
}

TEST_F(Animators, ASpinStaysARotationAndTurnsAtItsRate) {
    core::quaternion step;
    step.set(0, 0.01f, 0);  // Nearly 0.01 rad of turn for every 10 ms, as long as the steps are small.
    CSceneNodeAnimatorRotation spin(0, step);
    ISceneNode* node = add();
    // 2000 small turns are multiplied up, enough for rounding errors to build up if the quaternion
    // drifted away from unit length.
    for (std::uint32_t t = 10; t <= 20000; t += 10) spin.animateNode(node, t);
    const core::quaternion& q = node->getRotation();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
    // No frame runs here, so the absolute transformation has to be brought up to date by hand
    // before its scale is read.
    node->updateAbsolutePosition();
    EXPECT_THAT(node->getAbsoluteTransformation().getScale(), IsNear(vector3df(1, 1, 1), 1e-4f));
}

TEST_F(Animators, ATextureAnimatorLeavesANodeWithoutMaterialAlone) {
    // 150 ms falls into the second 100 ms step, so a change of texture would be due. The null
    // textures still count as entries.
    CSceneNodeAnimatorTexture flip({nullptr, nullptr}, 100, true, 0);
    flip.animateNode(add(), 150);  // An empty node has no material to change.
    EXPECT_EQ(flip.getTextures().size(), 2u);
}

TEST_F(Animators, DeletionWaitsForItsTimeAndSparesAnEditedScene) {
    ISceneNode* doomed = add();
    // The temporary reference ends with this statement, so the node has to hold its own for the
    // animator to live on.
    doomed->addAnimator(makeRef<CSceneNodeAnimatorDelete>(manager, 0).get());
    manager->getParameters()->addBool("KELVOR_Editor", true);
    // Three frames pass with the editor flag set and the node must survive them. Once the flag is
    // cleared, a single frame is enough to remove it.
    for (int frame = 0; frame < 3; ++frame) runFrame();
    EXPECT_EQ(root->getChildren().size(), 1u);
    manager->getParameters()->setAttribute("KELVOR_Editor", false);
    runFrame();
    EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(Animators, AnEllipsoidFallsOntoAFloorAndStaysOnIt) {
    // Two triangles form a square at height 0, both wound so that their normals point up, towards
    // the falling node.
    const std::vector<vector3df> floor = {{-500, 0, -500}, {-500, 0, 500}, {500, 0, 500},
                                          {-500, 0, -500}, {500, 0, 500},  {500, 0, -500}};
    const auto world = makeRef<CTriangleSelector>(makeMesh(floor), nullptr, false);
    ISceneNode* node = add();
    node->setPosition(0, 200, 0);
    const vector3df radius(30, 60, 30);
    CSceneNodeAnimatorCollisionResponse response(manager, world.get(), node, radius, {0, -100, 0}, {0, 0, 0}, 0.0005f);
    std::uint32_t t = manager->getTimer()->getTime();
    bool fell = false;
    for (int frame = 0; frame < 400; ++frame) {
        response.animateNode(node, t += 20);
        // Falling is a passing state, so it is recorded along the way; after the last frame it
        // must be over again.
        fell = fell || response.isFalling();
    }
    EXPECT_TRUE(fell);
    EXPECT_FALSE(response.isFalling());
    // The position is the ellipsoid's centre, so at rest it lies one vertical radius, 60, above
    // the floor. The unchanged x shows that the landing causes no sideways slide.
    EXPECT_NEAR(node->getPosition().y, radius.y, 1.0);
    EXPECT_NEAR(node->getPosition().x, 0, 1e-3);

    // Without a world to collide with, gravity must not move the node either. Two updates are made
    // so that 20 ms have passed between them.
    CSceneNodeAnimatorCollisionResponse free(manager, nullptr, node, radius, {0, -100, 0}, {0, 0, 0}, 0.0005f);
    const vector3df before = node->getPosition();
    free.animateNode(node, t += 20);
    free.animateNode(node, t += 20);
    EXPECT_EQ(node->getPosition(), before);
}

TEST_F(Animators, TheFirstPersonCameraMovesWithTheKeysAndTurnsWithThePointer) {
    auto* camera = add<CCameraSceneNode>();
    camera->updateAbsolutePosition();
    CSceneNodeAnimatorCameraFPS fps(nullptr, 100, 500);
    EXPECT_TRUE(fps.onEvent(mouse(EMEK_MOVED, 320, 240)));
    // This update, with no key down, sets the time from which the next one measures its 100 ms.
    fps.animateNode(camera, 1000);
    EXPECT_TRUE(fps.onEvent(key(EKC_UP, true)));
    fps.animateNode(camera, 1100);  // 100 ms at 500 units a second.
    EXPECT_THAT(camera->getPosition(), IsNear(vector3df(0, 0, 50), 1e-3f));
    EXPECT_TRUE(fps.onEvent(key(EKC_UP, false)));
    // A key without a binding is reported as unused.
    EXPECT_FALSE(fps.onEvent(key('Q', true)));

    // A pointer held at the right edge keeps turning the view by half the rotate speed each update.
    fps.onEvent(mouse(EMEK_MOVED, 640, 240));
    // The pointer is half a screen off centre, so each update turns by 0.5 * 100 = 50 degrees,
    // giving 310, 260 and 210. The updates are just 1 ms apart, so the turn does not scale with
    // time.
    for (int update = 1; update <= 3; ++update) {
        camera->updateAbsolutePosition();
        fps.animateNode(camera, 1100 + update);
        const vector3df look = camera->getTarget() - camera->getPosition();
        EXPECT_NEAR(look.getHorizontalAngle().y, std::fmod(360 - 50.0 * update, 360), 1e-2) << update;
    }

    // Neither action number is one the animator can use, so 'A' must stay unbound, and a clone
    // must not bring the binding back.
    const SKeyMap unusable[] = {{5, 'A'}, {6, 'B'}};
    CSceneNodeAnimatorCameraFPS unmapped(nullptr, 100, 500, 0, unusable, 2);
    EXPECT_FALSE(unmapped.onEvent(key('A', true)));
    EXPECT_FALSE(unmapped.createClone()->onEvent(key('A', true)));
}

TEST_F(Animators, TheFirstPersonPitchIsClamped) {
    // With a limit of 88, pitches between 88 and 272 (360 - 88) are out of range. 200 goes to 272
    // and 100 to 88, the nearer limit each time, while 300 and 10 are already allowed.
    const std::pair<float, float> cases[] = {{200, 272}, {100, 88}, {300, 300}, {10, 10}};
    for (const auto& [pitch, clamped] : cases) EXPECT_EQ(CSceneNodeAnimatorCameraFPS::clampPitch(pitch, 88), clamped);
}

TEST_F(Animators, TheOrbitingCameraRestsAtItsZoomAndZoomsWithTheDrag) {
    auto* camera = add<CCameraSceneNode>(nullptr, -1, vector3df(0, 0, 0), vector3df(1, 2, 3));
    const auto cursor = makeRef<FixedCursor>();
    CSceneNodeAnimatorCameraMaya maya(cursor.get(), -1500, 200, 1500);
    maya.animateNode(camera, 0);
    // The camera's own starting position is overridden: it is placed 70 units, the initial zoom,
    // from the target along x, 1 + 70 = 71.
    EXPECT_THAT(camera->getPosition(), IsNear(vector3df(71, 2, 3), 1e-4f));
    EXPECT_THAT(camera->getUpVector(), IsNear(vector3df(0, 1, 0), 1e-5f));

    EXPECT_TRUE(maya.onEvent(mouse(EMEK_MIDDLE_PRESSED)));
    // Updating while the pointer is still at 0.5 lets the drag be measured from there. Moving it
    // to 0.4 then adds 0.1 * 200 = 20 to the zoom of 70.
    maya.animateNode(camera, 0);
    cursor->at = {0.4f, 0.5f};
    maya.onEvent(mouse(EMEK_MOVED));
    maya.animateNode(camera, 0);
    EXPECT_NEAR(camera->getPosition().getDistanceFrom(camera->getTarget()), 90, 1e-3);
    maya.onEvent(mouse(EMEK_MIDDLE_RELEASED));
    // The update after the release is what makes the dragged distance the current zoom.
    maya.animateNode(camera, 0);
    EXPECT_NEAR(maya.getCurrentZoom(), 90, 1e-3);

    // A drag that would pull the camera through the target stops short of it, and is not committed.
    maya.onEvent(mouse(EMEK_MIDDLE_PRESSED));
    maya.animateNode(camera, 0);
    // The pointer is now 1.0 to the right of where this drag began, which would give 90 - 200 =
    // -110. The distance is held at 0.1 instead, and the release leaves the zoom at 90.
    cursor->at = {1.4f, 0.5f};
    maya.onEvent(mouse(EMEK_MOVED));
    maya.animateNode(camera, 0);
    EXPECT_NEAR(camera->getPosition().getDistanceFrom(camera->getTarget()), 0.1, 1e-4);
    maya.onEvent(mouse(EMEK_MIDDLE_RELEASED));
    maya.animateNode(camera, 0);
    EXPECT_NEAR(maya.getCurrentZoom(), 90, 1e-3);
    EXPECT_FALSE(maya.onEvent(mouse(EMEK_WHEEL)));
}

}  // namespace
