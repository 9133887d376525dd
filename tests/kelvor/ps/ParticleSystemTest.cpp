/*
 * Checks how a particle system assembled from model classes runs them, and what the real force
 * models do to one particle. The models here are stubs that share a single Context through virtual
 * inheritance: they append their names to the global call list, and a few also create, place or
 * age particles so that results can be compared. The system tests use these stubs throughout,
 * while the force tests swap the stub Forces for PForcesModel and step a single particle. Time is
 * passed to update as an absolute value, and the step is the difference from the time before.
 */
#include "kelvor/ps/IParticleContext.h"
#include "kelvor/ps/PForce.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>

namespace {

using namespace kelvor;
using namespace kelvor::ps;
using Context = IParticleContext<SParticle>;

// Shared by the tests of this file and filled by the stubs in each of them, so a test that reads
// it has to clear it just before the calls it wants to see.
std::vector<std::string> calls;

// Models that do the least: births at a fixed count, ageing, and a record of the order of the calls.

struct Generation : virtual Context {
    // The address of the field is registered, not its value, so a later setParameter under this
    // name changes what generateParticles reads.
    Generation() { registerParameter("Count", &count); }
    void initGenerationModel() override {
        calls.push_back("initGeneration");
        // Emptying the list here is what makes a restart begin with no particles left over from
        // before.
        m_particles.clear();
    }
    std::size_t generateParticles() override {
        // The old size is the index of the first newcomer, and returning it tells the caller where
        // the newborn range starts. With 2 particles and a count of 2, the list grows to 4 and the
        // result is 2. A step of zero adds none, and the result then equals the size.
        const std::size_t first = m_particles.size();
        m_particles.resize(first + static_cast<std::size_t>(m_timeStep > 0 ? count : 0));
        return first;
    }
    int count = 0;
};
struct Size : virtual Context {
    void initPSizeModel() override { calls.push_back("initSize"); }
    void initPSize(SParticle*, SParticle*) override { calls.push_back("size"); }
    void applyPSize(SParticle*, SParticle*) override { calls.push_back("applySize"); }
};
struct Color : virtual Context {
    void initPColorModel() override { calls.push_back("initColor"); }
    void initPColor(SParticle*, SParticle*) override { calls.push_back("color"); }
    void applyPColor(SParticle*, SParticle*) override { calls.push_back("applyColor"); }
};
struct Emitter : virtual Context {
    void initPEmitterModel() override { calls.push_back("initEmitter"); }
    void initPPosition(SParticle* first, SParticle* last) override {
        calls.push_back("position");
        // One random draw for each newborn leaves a trace of the generator's state in the
        // position, which the restart test compares.
        for (SParticle* p = first; p != last; ++p) p->position.x = getPRand().Rand();
    }
};
struct Motion : virtual Context {
    void initPMotionModel() override { calls.push_back("initMotion"); }
    void initPMotion(SParticle*, SParticle*) override { calls.push_back("motion"); }
    void applyPMotion(SParticle*, SParticle*) override { calls.push_back("applyMotion"); }
};
struct Forces : virtual Context {
    // Bound forces are ignored by this stub, which is why the force tests need the real model in
    // its place.
    void addPForce(PForce<SParticle>*) override {}
    void removePForce(PForce<SParticle>*) override {}
    void removePForce(int) override {}
    void initPForcesModel() override { calls.push_back("initForces"); }
    void initPForces(SParticle*, SParticle*) override { calls.push_back("forces"); }
    void applyPForces(SParticle*, SParticle*) override { calls.push_back("applyForces"); }
};
struct Spin : virtual Context {
    void initPSpinModel() override { calls.push_back("initSpin"); }
    void initPSpin(SParticle*, SParticle*) override { calls.push_back("spin"); }
    void applyPSpin(SParticle*, SParticle*) override { calls.push_back("applySpin"); }
};
struct Life : virtual Context {
    Life() {
        registerParameter("Life", &life);
        // Births depend on this: if the name pointed here, setting "Count" would leave the field
        // of Generation at 0 and no particle would appear.
        registerParameter("Count", &ignored);  // a second registration of a name does not hold
    }
    void initPLifeModel() override { calls.push_back("initLife"); }
    void initPLife(SParticle* first, SParticle* last) override {
        calls.push_back("life");
        for (SParticle* p = first; p != last; ++p) {
            p->age = 0;
            p->lifetime = life;
        }
    }
    void applyPLife(SParticle* first, SParticle* last) override {
        calls.push_back("applyLife");
        // Ageing is all that happens here. The removal of particles that reached their lifetime is
        // left to the system.
        for (SParticle* p = first; p != last; ++p) p->age += m_timeStep;
    }
    float life = 1;
    int ignored = 0;
};
struct RenderData : virtual Context {
    void initPRenderDataModel() override { calls.push_back("initRenderData"); }
    void initPRenderData(SParticle*, SParticle*) override { calls.push_back("renderData"); }
    void applyPRenderData(SParticle*, SParticle*) override { calls.push_back("applyRenderData"); }
};

std::unique_ptr<IParticleSystem<SParticle>> makeSystem() {
    // The template arguments give the order in which the models are initialised. The order within
    // an update is a different one, with life first.
    return std::unique_ptr<IParticleSystem<SParticle>>(
        PSManager::createParticleSystem<SParticle, Generation, Size, Color, Emitter, Motion, Forces, Spin, Life,
                                        RenderData>());
}
Context& contextOf(IParticleSystem<SParticle>& system) {
    // A cast across from the system interface to the one shared virtual base. Being a cast to a
    // reference, it throws std::bad_cast on a mismatch and cannot give null.
    return dynamic_cast<Context&>(system);
}

TEST(ParticleNames, HashAsTheStringHashDoes) {
    EXPECT_EQ(hashString(""), 0u);
    EXPECT_EQ(hashString("a"), 0x9E377A1Au);
    // The two results differ by 0x78, which is 0x61 minus -0x17, so the byte 0xE9 counts as a
    // signed char. Read as unsigned, it would give a value 0x88 above that of "a".
    EXPECT_EQ(hashString("\xE9"), 0x9E3779A2u);
}

TEST(ParticleSystem, InitialisesAndUpdatesTheModelsInTheirOrder) {
    const auto system = makeSystem();
    calls.clear();
    system->init();
    EXPECT_THAT(calls, testing::ElementsAre("initGeneration", "initSize", "initColor", "initEmitter", "initMotion",
                                            "initForces", "initSpin", "initLife", "initRenderData"));
    // One birth is enough to run the newborn pass, and a step of 0.5 stays below the default life
    // of 1, so the particle is still there for the apply pass.
    contextOf(*system).setParameter("Count", 1);
    calls.clear();
    system->update(0.5f);
    // The first eight calls set up the newborn and the other seven apply the step to it in the
    // same update. Generation is missing from the list because generateParticles records nothing.
    EXPECT_THAT(calls, testing::ElementsAre("life", "color", "size", "position", "forces", "motion", "spin",
                                            "renderData", "applyLife", "applyColor", "applySize", "applyForces",
                                            "applyMotion", "applySpin", "applyRenderData"));
}

TEST(ParticleSystem, ParametersAreTheFieldsThatModelsRegisteredFirst) {
    const auto system = makeSystem();
    Context& context = contextOf(*system);
    context.setParameter("Count", 3);
    EXPECT_EQ(*static_cast<int*>(context.getParameter("Count")), 3);
    // An unregistered name is ignored when set and is not created by it, so reading it back gives
    // null.
    context.setParameter("Nothing", 5);
    EXPECT_EQ(context.getParameter("Nothing"), nullptr);
    EXPECT_NE(context.getParameter("AnimationDatabase"), nullptr);
}

TEST(ParticleSystem, AgesRemovesTheDeadAndRestartsWhenTimeGoesBack) {
    const auto system = makeSystem();
    Context& context = contextOf(*system);
    system->init();
    // Times and lifetimes are binary fractions, which floats add without rounding, so the ages
    // below can be compared with EXPECT_EQ.
    context.setParameter("Count", 2);
    context.setParameter("Life", 0.25f);
    system->update(0.125f);
    EXPECT_EQ(context.getParticles().size(), 2u);
    const float firstX = context.getParticles()[0].position.x;
    system->update(0.125f);  // no step: nothing born, nothing ages
    EXPECT_EQ(context.getParticles().size(), 2u);
    EXPECT_EQ(context.getParticles()[0].age, 0.125f);
    system->update(0.25f);  // the first two reach their lifetime exactly and go
    EXPECT_EQ(context.getParticles().size(), 2u);
    for (const SParticle& p : context.getParticles()) EXPECT_EQ(p.age, 0.125f);
    // Time 0.0625 lies before 0.25, so the old particles go and two are born again. Without the
    // restart of the generator, their x would come from later draws.
    system->update(0.0625f);  // back in time: a fresh start, with the same draws
    ASSERT_EQ(context.getParticles().size(), 2u);
    EXPECT_EQ(context.getParticles()[0].position.x, firstX);
}

/// A system whose forces are the real model, with one particle that the test places.
struct Forced {
    std::unique_ptr<IParticleSystem<SParticle>> system{
        PSManager::createParticleSystem<SParticle, Generation, Size, Color, Emitter, Motion, PForcesModel<SParticle>,
                                        Spin, Life, RenderData>()};
    // Bound from *system, so it has to be declared after that member: members are initialised in
    // the order of declaration.
    Context& context = contextOf(*system);

    Forced() {
        system->init();
        // One particle is born at time 1, then the count drops to 0 so that later steps add none.
        // A life of 100 keeps it alive through them.
        context.setParameter("Count", 1);
        context.setParameter("Life", 100.0f);
        system->update(1);
        context.setParameter("Count", 0);
    }
    SParticle& particle() { return context.getParticles()[0]; }
    /// One step of `step` seconds.
    void step(float step) { system->update(context.getTime() + step); }
};

core::matrix4 facingDown(vector3df at = {0, 0, 0}) {
    core::matrix4 m;
    // Negating the y and z diagonal entries is a half turn about x: the local z axis comes to
    // point down world z, and the matrix remains a rotation without mirroring.
    m[5] = -1;
    m[10] = -1;
    m.setTranslation(at);
    return m;
}

TEST(ParticleForces, GravityAddsItsClosedForm) {
    Forced forced;
    const core::matrix4 world = facingDown();
    const SGravityParameters gravity{&world, 0.0098f, 0, 0};
    forced.context.addPForce(makeGravity<SParticle>(&gravity).release());
    forced.particle().position = {3, 4, 5};
    forced.particle().velocity = {1, 0, 0};
    forced.step(0.1f);
    EXPECT_NEAR(forced.particle().velocity.x, 1, 1e-6);
    // 0.0098 * 1000 * 0.1 is 0.98, along the turned z axis. The Motion stub changes nothing, so
    // the whole difference in velocity comes from the force.
    EXPECT_NEAR(forced.particle().velocity.z, -0.98, 1e-5);
    // Towards a point, fading with the distance.
    const SGravityParameters point{&world, 0.001f, 0.5f, 1};
    Forced again;
    again.context.addPForce(makeGravity<SParticle>(&point).release());
    again.particle().position = {0, 2, 0};
    again.particle().velocity = {0, 0, 0};
    again.step(0.5f);
    // The strength scales to 1 and the distance is 2, so the pull is exp(-1), about 0.368, and
    // half a second of it adds about 0.184 towards the origin.
    EXPECT_NEAR(again.particle().velocity.y, -1.0 * std::exp(-0.5 * 2) * 0.5, 1e-5);
}

TEST(ParticleForces, WindMovesPositionsAndTurbulencePushesForward) {
    Forced forced;
    const core::matrix4 world = facingDown();
    const SWindParameters wind{&world, 0.001f, 0, 2, 1, 0, 0};
    forced.context.addPForce(makeWind<SParticle>(&wind).release());
    forced.particle().position = {0, 0, 0};
    forced.particle().velocity = {0, 0, 0};
    forced.step(0.5f);
    const vector3df p = forced.particle().position;
    // (0, 0, -1) * 1000 * 0.001 * 0.5, then a turbulence of up to 2 * 1 * 0.5 on each axis, all times the step.
    EXPECT_GE(p.x, 0);
    EXPECT_LT(p.x, 0.5f);
    // The steady part shifts z by -0.5 * 0.5 = -0.25 and the random part adds between 0 and 0.5,
    // so z ends from -0.25 up to, but not including, 0.25.
    EXPECT_GE(p.z, -0.25f);
    EXPECT_LT(p.z, -0.25f + 0.5f);
    EXPECT_EQ(forced.particle().velocity, vector3df(0, 0, 0));
}

TEST(ParticleForces, DeflectorsBounceWhatCrossesThemAfterTheOtherForces) {
    const core::matrix4 world = facingDown();
    const SDeflectorParameters wall{&world, 1, 0, 0, 0, 0, 4, 4};
    const SGravityParameters gravity{&world, 0.0098f, 0, 0};
    struct Case {
        vector3df position, velocity;
        float friction;
        vector3df expected;
        const char* what;
    };
    // At speed 10 a step of 0.125 covers 1.25 units: from z = 1 that crosses the wall at z = 0,
    // from z = 3 it stops at 1.75. The wall measures 4 by 4, so x = 5 misses it.
    const Case cases[] = {
        {{0.5f, 0, 1}, {1, 0, -10}, 0, {1, 0, 10}, "bounces and keeps its slide"},
        {{0.5f, 0, 1}, {1, 0, -10}, 1, {0, 0, 10}, "bounces and loses its slide"},
        {{5, 0, 1}, {0, 0, -10}, 0, {0, 0, -10}, "passes outside the rectangle"},
        {{0, 0, 1}, {1, 0, 0}, 0, {1, 0, 0}, "moves along it"},
        {{0, 0, 3}, {0, 0, -10}, 0, {0, 0, -10}, "does not reach it in the step"},
    };
    for (const auto& [position, velocity, friction, expected, what] : cases) {
        // Built anew for each case, so no force or velocity carries over from the one before.
        Forced forced;
        SDeflectorParameters deflector = wall;
        deflector.friction = friction;
        forced.context.addPForce(makeDeflector<SParticle>(&deflector).release());
        forced.particle().position = position;
        forced.particle().velocity = velocity;
        forced.step(0.125f);
        EXPECT_NEAR(forced.particle().velocity.x, expected.x, 1e-5) << what;
        EXPECT_NEAR(forced.particle().velocity.z, expected.z, 1e-5) << what;
    }
    // Bound first, the deflector still acts after gravity: the bounce reverses what gravity added.
    Forced forced;
    forced.context.addPForce(makeDeflector<SParticle>(&wall).release());
    forced.context.addPForce(makeGravity<SParticle>(&gravity).release());
    forced.particle().position = {0, 0, 0.5f};
    forced.particle().velocity = {0, 0, -4};
    forced.step(0.125f);
    // Gravity takes the speed from -4 to -5.225 and the bounce turns that into 5.225. Had the
    // deflector acted first, gravity would have left 2.775.
    EXPECT_NEAR(forced.particle().velocity.z, 4 + 0.0098 * 1000 * 0.125, 1e-4);
    EXPECT_NEAR(forced.particle().position.z, -0.3f, 1e-6) << "placed 0.3 along the normal, which points down";
}

TEST(ParticleForces, FrictionFollowsTheNormalSpeed) {
    // The result is the share of the slide that is kept: friction 0 keeps all of it and friction 1
    // none. The last two calls differ in the second argument alone, and the lower value there
    // halves the share from 0.5 to 0.25.
    EXPECT_EQ(PDeflector::GetFrictionCoefficient(0, 1, 1, 1), 1);
    EXPECT_EQ(PDeflector::GetFrictionCoefficient(1, 1, 1, 1), 0);
    EXPECT_FLOAT_EQ(PDeflector::GetFrictionCoefficient(0.5f, 0.1f, 1, 2), 0.5f);
    EXPECT_FLOAT_EQ(PDeflector::GetFrictionCoefficient(0.5f, 0.01f, 1, 2), 0.25f);
}

}  // namespace
