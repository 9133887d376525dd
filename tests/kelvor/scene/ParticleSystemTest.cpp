/*
 * Checks the particle code from its parts up: emitters that make particles, affectors that change
 * single ones, and the scene node that drives both, saves them and copies them. Time is passed in
 * as plain milliseconds, so a test steps the clock by hand and knows when a particle is born, how
 * old it is and when it dies. Emitters and the timed affectors remember time between calls, so the
 * order of the calls and their rising times are part of each test. Randomly placed particles are
 * held against bounds, values that follow from age against worked numbers.
 */
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/scene/particle/CParticleSystemSceneNode.h"
#include "support/NullScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace kelvor;
using namespace kelvor::scene;
using core::vector3df;

/// Every particle lives exactly `life` ms and starts white.
SEmitterSettings steady(std::uint32_t rate, std::uint32_t life = 1000) {
    // Equal minimum and maximum leave nothing to chance in rate, colour and life, and an angle of
    // 0 keeps the direction as given. The direction is movement per millisecond: 0.01 carries a
    // particle 10 units in 1000 ms.
    return {.direction = {0, 0.01f, 0},
            .minParticlesPerSecond = rate,
            .maxParticlesPerSecond = rate,
            .minStartColor = {255, 255, 255, 255},
            .maxStartColor = {255, 255, 255, 255},
            .minLifeTime = life,
            .maxLifeTime = life,
            .maxAngleDegrees = 0};
}

// Leaves out y, so upright shapes can be measured by the distance from their axis.
float distanceInXZ(const vector3df& a, const vector3df& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(ParticleEmitters, EmitWhenTheGatheredTimeExceedsThePeriodAndNoMoreThanTwiceTheRate) {
    CParticlePointEmitter point(steady(10));
    SParticle* out = nullptr;
    // 30 ms a call at a period of 100 ms: the fourth call has gathered 120 ms.
    EXPECT_EQ(point.emitt(1030, 30, out), 0);
    EXPECT_EQ(point.emitt(1060, 30, out), 0);
    EXPECT_EQ(point.emitt(1090, 30, out), 0);
    // Asserted, not just expected: out is null until a call has made a particle, and the lines
    // below read through it. The death time is the birth time plus the life, 1120 + 1000 = 2120.
    ASSERT_EQ(point.emitt(1120, 30, out), 1);
    EXPECT_EQ(out->pos, vector3df(0, 0, 0));
    EXPECT_EQ(out->startTime, 1120u);
    EXPECT_EQ(out->endTime, 2120u);
    EXPECT_EQ(out->color, video::SColor(255, 255, 255, 255));
    EXPECT_EQ(out->startVector, out->vector);
    EXPECT_EQ(point.emitt(1150, 30, out), 0);  // the time starts again from 0

    CParticleBoxEmitter box({{0, 0, 0}, {4, 2, 2}}, steady(10));
    // 250 ms hold 2.5 periods of 100 ms, which come out as 3 particles.
    EXPECT_EQ(box.emitt(250, 250, out), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(box.getBox().isPointInside(out[i].pos));
    // 10000 ms would be worth 100 particles, but a call stops at twice the rate, 2 * 10 = 20, so a
    // long pause does not end in a burst.
    EXPECT_EQ(box.emitt(10250, 10000, out), 20);

    // A rate of 0 has no period to divide by, and must give no particles however much time
    // gathers.
    CParticlePointEmitter never(steady(0));
    EXPECT_EQ(never.emitt(100000, 100000, out), 0);
}

TEST(ParticleEmitters, CylindersRingsAndSpheresPlaceTheirParticlesAtTheirDistances) {
    SParticle* out = nullptr;
    const vector3df centre(5, 1, -3);
    CParticleCylinderEmitter outline(centre, 2, {0, 1, 0}, 4, true, steady(100));
    const std::int32_t made = outline.emitt(1000, 1000, out);
    ASSERT_EQ(made, 100);
    for (std::int32_t i = 0; i < made; ++i) {
        // The outline lies at the radius times the square root of 2, about 2.83 for a radius of 2,
        // and not at the radius itself. The height runs from the centre's y of 1 up to, but not
        // including, 1 + 4 = 5.
        EXPECT_NEAR(distanceInXZ(out[i].pos, centre), std::numbers::sqrt2 * 2, 1e-3);
        EXPECT_GE(out[i].pos.y, 1);
        EXPECT_LT(out[i].pos.y, 5);
    }

    CParticleRingEmitter ring(centre, 3, 1, steady(100));
    // The count is not checked here: the loop relies on the same rate and time making 100
    // particles, as they did for the cylinder.
    ring.emitt(1000, 1000, out);
    for (std::int32_t i = 0; i < 100; ++i) {
        // Dividing by the square root of 2 brings the distance back to the scale of the ring's
        // radius. A thickness of 1 then spreads it half a unit to either side of 3, from 2.5 to
        // 3.5.
        const float reach = distanceInXZ(out[i].pos, centre) / std::numbers::sqrt2_v<float>;
        EXPECT_GE(reach, 2.5f - 1e-3f);
        EXPECT_LE(reach, 3.5f + 1e-3f);
        EXPECT_FLOAT_EQ(out[i].pos.y, 1);
    }

    CParticleSphereEmitter sphere(centre, 2, steady(100));
    sphere.emitt(1000, 1000, out);
    // The bound is the corner of a cube that reaches 2 along each axis, about 3.46 from the
    // centre, so it is wider than the radius.
    for (std::int32_t i = 0; i < 100; ++i) EXPECT_LE(out[i].pos.getDistanceFrom(centre), std::sqrt(3.0f) * 2 + 1e-3f);
}

TEST(ParticleEmitters, ReadSettingsWithinTheirLimitsAndTheBoxAboutTheOrigin) {
    // The scene is a temporary that ends with this statement, so the attributes have to live on
    // without it.
    const auto attributes = support::NullScene().device->getFileSystem()->createEmptyAttributes();
    CParticleBoxEmitter written({{0, 0, 0}, {4, 2, 2}}, steady(10));
    written.serializeAttributes(attributes.get());
    attributes->setAttribute("MinParticlesPerSecond", 300);
    attributes->setAttribute("MaxParticlesPerSecond", 250);
    attributes->setAttribute("Direction", vector3df(0, 0, 0));

    // Starts with another box and without the written settings, so the values matched below must
    // have come from the attributes.
    CParticleBoxEmitter read({{9, 9, 9}, {10, 10, 10}});
    // The result is the index of the last key itself, while the affectors tested further down
    // return the index after their last key.
    EXPECT_EQ(read.deserializeAttributes(0, attributes.get()), attributes->findAttribute("MaxAngleDegrees"));
    // Only the size of the written box, 4 by 2 by 2, comes back. It is laid half to each side of
    // the origin, so the corner at (0, 0, 0) becomes (-2, -1, -1).
    EXPECT_EQ(read.getBox(), (core::aabbox3df({-2, -1, -1}, {2, 1, 1})));
    // 300 and 250 both lie over the limit and are cut to 200.
    EXPECT_EQ(read.getMinParticlesPerSecond(), 200u);
    EXPECT_EQ(read.getMaxParticlesPerSecond(), 200u);
    // A direction of zero length is replaced by a slight upward one.
    EXPECT_EQ(read.getDirection(), vector3df(0, 0.01f, 0));
    EXPECT_EQ(read.getMaxLifeTime(), 1000u);
}

TEST(ParticleEmitters, AnyMaximumAngleSpreadsTheDirectionWithoutDividingByZero) {
    // Twice the angle leaves 32 bits for the largest and smallest angles a file can give.
    for (const std::int32_t angle :
         {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), -1, 1, 1 << 30}) {
        SEmitterSettings settings = steady(100);
        // The direction has length 1 and turning it must not change that. A NaN from a failed
        // rotation would miss the range below as well.
        settings.direction = {0, 1, 0};
        // Doubled, 1 << 30 becomes 2147483648, one more than a signed 32-bit value can hold.
        settings.maxAngleDegrees = angle;
        CParticleBoxEmitter box({{0, 0, 0}, {1, 1, 1}}, settings);
        SParticle* out = nullptr;
        ASSERT_EQ(box.emitt(1000, 1000, out), 100) << angle;
        for (int i = 0; i < 100; ++i) EXPECT_NEAR(out[i].vector.getLength(), 1, 1e-3) << angle;
    }
}

SParticle bornAt(std::uint32_t birth, std::uint32_t death) {
    SParticle particle;
    particle.startTime = birth;
    particle.endTime = death;
    // Start and current values are set alike: the affectors tested below work from the start
    // values or the age, while the checks read the current ones.
    particle.startColor = particle.color = video::SColor(200, 100, 50, 255);
    particle.startVector = particle.vector = vector3df(0, 1, 0);
    return particle;
}

TEST(ParticleAffectors, ChangeParticlesAsTheirAgeAndTimeLeftSay) {
    // One particle serves the whole test. The affectors write different fields, apart from
    // attraction and rotation, which move the position one after the other.
    SParticle particle = bornAt(1000, 2000);

    CParticleFadeOutAffector fade({0, 0, 0, 0}, 1000);
    fade.affect(1500, &particle, 1);  // 500 ms left of 1000: halfway to transparent black
    // Half of the alpha of 255 is 127.5, which is cut to 127.
    EXPECT_EQ(particle.color, video::SColor(100, 50, 25, 127));

    CParticleGravityAffector gravity({0, -3, 0}, 1000);
    const struct {
        std::uint32_t now;
        float y;
    } pulls[] = {{1000, -3}, {1500, -1}, {2000, 1}, {2500, 1}};
    // The pull fades over the 1000 ms and the start vector takes over. At an age of 500 both count
    // half: 0.5 * 1 + 0.5 * -3 = -1. From 1000 on the start vector stands alone. Blending from the
    // current vector, already -3 after the first step, would give -3 at 1500.
    for (const auto& [now, y] : pulls) {
        gravity.affect(now, &particle, 1);
        EXPECT_FLOAT_EQ(particle.vector.y, y) << now;
    }

    CParticleSizeAffector grow(10, 0, 1000, 0);
    // An age of 250 out of 1000 ms gives a quarter of the full size of 10.
    grow.affect(1250, &particle, 1);
    EXPECT_FLOAT_EQ(particle.size, 2.5f);
    CParticleSizeAffector both(10, 0, 1000, 1000);
    // Growing alone would give 9 at an age of 900; the 100 ms left out of 1000 give 1.
    both.affect(1900, &particle, 1);  // 100 ms left: the shrinking wins
    EXPECT_FLOAT_EQ(particle.size, 1);

    CParticleSpinAffector spin(1000, 0);
    // A quarter of the 1000 ms turn is half of pi. At a full turn the angle is back at 0 instead
    // of two pi.
    spin.affect(1250, &particle, 1);
    EXPECT_FLOAT_EQ(particle.spinAngle, std::numbers::pi_v<float> / 2);
    spin.affect(2000, &particle, 1);
    EXPECT_FLOAT_EQ(particle.spinAngle, 0);

    // The first call of the timed affectors only notes the time.
    particle.pos = {10, 0, 0};
    CParticleAttractionAffector attraction({0, 0, 0}, 2, true, true, true, true);
    attraction.affect(1000, &particle, 1);
    EXPECT_EQ(particle.pos, vector3df(10, 0, 0));
    // 1000 ms after the noted time, a speed of 2 units a second has drawn the particle from 10 to
    // 8.
    attraction.affect(2000, &particle, 1);
    EXPECT_EQ(particle.pos, vector3df(8, 0, 0));
    CParticleRotationAffector rotation({0, 90, 0}, {0, 0, 0});
    rotation.affect(1000, &particle, 1);
    EXPECT_EQ(particle.pos, vector3df(8, 0, 0));
    // 90 degrees a second for one second swing the particle from the x axis onto the z axis. The
    // check takes either sense of rotation.
    rotation.affect(2000, &particle, 1);
    EXPECT_NEAR(particle.pos.x, 0, 1e-4);
    EXPECT_NEAR(std::abs(particle.pos.z), 8, 1e-4);

    fade.setEnabled(false);
    particle.color = particle.startColor;
    // With 1 ms left an enabled fade would have made the colour almost transparent.
    fade.affect(1999, &particle, 1);
    EXPECT_EQ(particle.color, particle.startColor);
}

TEST(ParticleAffectors, ReadTheirKeysOnlyWhereTheyStand) {
    const auto attributes = support::NullScene().device->getFileSystem()->createEmptyAttributes();
    // The order of these calls fixes the indices 0 to 3. Reading starts at the index passed in and
    // returns the index after the keys that were used.
    attributes->addVector3d("Gravity", {0, -1, 0});
    attributes->addFloat("TimeForceLost", 500);
    attributes->addFloat("SpinTime", 750.9f);
    attributes->addFloat("Variation", 3);

    CParticleFadeOutAffector fade({1, 2, 3, 4}, 10);
    // Index 0 holds no key of this affector, so the index comes back unmoved and the constructor's
    // values stay.
    EXPECT_EQ(fade.deserializeAttributes(0, attributes.get()), 0);
    EXPECT_EQ(fade.getTargetColor(), video::SColor(1, 2, 3, 4));
    CParticleGravityAffector gravity({}, 1);
    EXPECT_EQ(gravity.deserializeAttributes(0, attributes.get()), 2);
    EXPECT_EQ(gravity.getTimeForceLost(), 500);
    CParticleSpinAffector spin(1, 0);
    // Starts at 2, where the gravity affector stopped. The fraction of 750.9 is dropped.
    EXPECT_EQ(spin.deserializeAttributes(2, attributes.get()), 4);
    EXPECT_EQ(spin.getSpinTime(), 750);
    EXPECT_EQ(spin.getVariation(), 3);

    // Times out of the unsigned range saturate, as the phone converts them: below 0 none, NaN none.
    const std::pair<float, std::uint32_t> times[] = {
        {-1, 0}, {-1e30f, 0}, {1e30f, std::numeric_limits<std::uint32_t>::max()}, {std::nanf(""), 0}};
    for (const auto& [time, read] : times) {
        attributes->setAttribute("SpinTime", time);
        attributes->setAttribute("Variation", 1e30f);
        spin.deserializeAttributes(2, attributes.get());
        EXPECT_EQ(spin.getSpinTime(), read) << time;
        SParticle particle = bornAt(1000, 2000);
        // Two calls, 500 ms apart, so the angle is computed at birth and at a later age. A spin
        // time of 0 must not turn into a division that leaves the angle infinite or NaN, even with
        // a huge variation.
        spin.affect(1000, &particle, 1);
        spin.affect(1500, &particle, 1);
        EXPECT_TRUE(std::isfinite(particle.spinAngle)) << time;
    }
}

// The scene is a base class, so it is built before the member initialiser that adds the node to
// it.
struct ParticleNode : testing::Test, support::NullScene {
    CParticleSystemSceneNode& node = *add<CParticleSystemSceneNode>(nullptr, false);
};

TEST_F(ParticleNode, EmitsOnlyWhenVisibleWithAnEmitterAndMovesAndRemovesItsParticles) {
    node.doParticleSystem(1000);
    node.doParticleSystem(2000);
    EXPECT_EQ(node.getNumberOfParticles(), 0u);  // no emitter

    node.setParticlesAreGlobal(false);
    // The returned pointer is released at the end of the statement, so the node must hold its own
    // reference to the emitter.
    node.setEmitter(node.createPointEmitter(steady(10, 1000)).get());
    node.setVisible(false);
    node.doParticleSystem(3000);
    EXPECT_EQ(node.getNumberOfParticles(), 0u);
    node.setVisible(true);
    // The birth time is 4000 and the life 1000 ms, which sets the death time at 5000.
    node.doParticleSystem(4000);  // the point emitter makes one a call
    ASSERT_EQ(node.getNumberOfParticles(), 1u);
    EXPECT_FLOAT_EQ(node.getParticles()[0].pos.y, 0.01f * 1000);  // moved by its velocity at once

    // Its death time is 5000: it still moves at 5000 and is gone after.
    node.setEmitter(nullptr);
    node.doParticleSystem(5000);
    ASSERT_EQ(node.getNumberOfParticles(), 1u);
    EXPECT_FLOAT_EQ(node.getParticles()[0].pos.y, 20);
    node.doParticleSystem(5001);
    EXPECT_EQ(node.getNumberOfParticles(), 0u);
    // With no particle left, the box lies about the node's origin and not about the last height of
    // 20.
    EXPECT_EQ(node.getBoundingBox(), (core::aabbox3df({-2.5f, -2.5f, -2.5f}, {2.5f, 2.5f, 2.5f})));
    node.doParticleSystem(6000);  // nothing lives: the box stays
    EXPECT_EQ(node.getBoundingBox(), (core::aabbox3df({-2.5f, -2.5f, -2.5f}, {2.5f, 2.5f, 2.5f})));
}

TEST_F(ParticleNode, GlobalParticlesAreBornWhereTheNodeIsAndTheCapHolds) {
    node.setPosition({100, 0, 0});
    node.updateAbsolutePosition();
    // A rate of 200 means a period of 5 ms. The long life keeps particles from dying while the
    // test counts up to the cap.
    node.setEmitter(node.createBoxEmitter({{0, 0, 0}, {1, 1, 1}}, steady(200, 100000000)).get());
    std::uint32_t now = 1000;
    node.doParticleSystem(now);
    now += 1;
    node.doParticleSystem(now);
    EXPECT_EQ(node.getNumberOfParticles(), 0u);  // under one period
    now += 1000;
    node.doParticleSystem(now);
    ASSERT_GT(node.getNumberOfParticles(), 0u);
    // World positions: the node's x of 100 is added to a place within the unit box.
    EXPECT_GE(node.getParticles()[0].pos.x, 100);
    // The box is kept in node space.
    EXPECT_LT(node.getBoundingBox().maxEdge.x, 10);

    // At most 400 a step.
    for (int step = 0; step < 100 && node.getNumberOfParticles() < CParticleSystemSceneNode::MaxLivingParticles;
         ++step) {
        // 10000 ms would be worth 2000 particles, which twice the rate cuts to 400.
        now += 10000;
        node.doParticleSystem(now);
    }
    // One step more, when the node is already full, shows that the count does not pass the cap.
    now += 10000;
    node.doParticleSystem(now);
    EXPECT_EQ(node.getNumberOfParticles(), CParticleSystemSceneNode::MaxLivingParticles);
}

TEST_F(ParticleNode, AttributesCarryTheEmitterAndTheAffectorsBack) {
    const auto attributes = device->getFileSystem()->createEmptyAttributes();
    node.serializeAttributes(attributes.get());
    // The key is written even without an emitter, and reading it back must leave the node without
    // one.
    ASSERT_TRUE(attributes->existsAttribute("Emitter"));
    EXPECT_EQ(attributes->getEnum("Emitter", ParticleEmitterTypeNames), -1);  // type 7, which has no name
    node.deserializeAttributes(attributes.get());
    EXPECT_FALSE(node.getEmitter());

    node.setEmitter(node.createBoxEmitter({{0, 0, 0}, {4, 2, 2}}, steady(10)).get());
    node.addAffector(node.createFadeOutParticleAffector({1, 2, 3, 4}, 300).get());
    // Placed between two affectors that can be read, to show that skipping it does not lose the
    // one behind it.
    node.addAffector(node.createAttractionAffector({}, 1, true, true, true, true).get());
    node.addAffector(node.createSpinAffector(640, 2).get());
    node.setParticleSize({3, 7});
    const auto written = device->getFileSystem()->createEmptyAttributes();
    node.serializeAttributes(written.get());

    CParticleSystemSceneNode& read = *add<CParticleSystemSceneNode>(nullptr, false);
    read.deserializeAttributes(written.get());
    ASSERT_TRUE(read.getEmitter());
    // The cast below is valid only for a box emitter, so a wrong type has to end the test here.
    ASSERT_EQ(read.getEmitter()->getType(), EPET_BOX);
    EXPECT_EQ(static_cast<CParticleBoxEmitter*>(read.getEmitter())->getBox(),
              (core::aabbox3df({-2, -1, -1}, {2, 1, 1})));
    EXPECT_EQ(read.getParticleSize(), (core::dimension2d<float>(3, 7)));
    // The attraction affector is not read back; the spin affector after it is.
    std::vector<E_PARTICLE_AFFECTOR_TYPE> types;
    for (const auto& affector : read.getAffectors()) types.push_back(affector->getType());
    EXPECT_EQ(types, (std::vector<E_PARTICLE_AFFECTOR_TYPE>{EPAT_FADE_OUT, EPAT_SPIN}));
    EXPECT_EQ(static_cast<CParticleFadeOutAffector&>(*read.getAffectors().front()).getFadeOutTime(), 300);
    EXPECT_EQ(static_cast<CParticleSpinAffector&>(*read.getAffectors().back()).getSpinTime(), 640);

    // A ring emitter is not read: no emitter, and the affectors are not found.
    written->setAttribute("Emitter", "Ring", ParticleEmitterTypeNames);
    // The node still has the emitter and affectors of the first reading; a new reading must drop
    // them, not add to them.
    read.deserializeAttributes(written.get());
    EXPECT_FALSE(read.getEmitter());
    EXPECT_TRUE(read.getAffectors().empty());
}

TEST_F(ParticleNode, ACopyHasItsOwnEmitterOfTheSameSettingsAndSharesTheAffectors) {
    node.setEmitter(node.createSphereEmitter({1, 2, 3}, 4, steady(25, 700)).get());
    node.addAffector(node.createGravityAffector({0, -1, 0}, 100).get());
    node.setRotation(core::quaternion().set(0, 0.5f, 0));
    const auto copy = node.clone();  // the node has no material
    auto& copied = static_cast<CParticleSystemSceneNode&>(*copy);
    ASSERT_TRUE(copied.getEmitter());
    // An emitter gathers time between calls, so two nodes sharing one would use up each other's
    // time.
    ASSERT_NE(copied.getEmitter(), node.getEmitter());
    ASSERT_EQ(copied.getEmitter()->getType(), EPET_SPHERE);
    const auto& sphere = static_cast<const CParticleSphereEmitter&>(*copied.getEmitter());
    EXPECT_EQ(sphere.getCenter(), vector3df(1, 2, 3));
    EXPECT_EQ(sphere.getRadius(), 4);
    EXPECT_EQ(sphere.getMinParticlesPerSecond(), 25u);
    EXPECT_EQ(sphere.getMaxLifeTime(), 700u);
    EXPECT_EQ(copied.getAffectors().front(), node.getAffectors().front());
    EXPECT_FALSE(copied.getMaterial());
    // Compared with a tolerance, since the rotation was given as a quaternion and is read back as
    // angles.
    EXPECT_NEAR(copied.getRotation().y, node.getRotation().y, 1e-5);
}

TEST_F(ParticleNode, TheSceneMakesOneByName) {
    // Goes through the manager's lookup by type name, unlike the other tests, which construct the
    // node directly.
    ISceneNode* made = manager->addSceneNode("particleSystem");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getType(), E_SCENE_NODE_TYPE::ParticleSystem);
    EXPECT_FALSE(static_cast<CParticleSystemSceneNode*>(made)->getEmitter());
}

}  // namespace
