/*
 * Runs a complete system composed of the classic models and checks what a few updates do to its
 * particles. Parameters go in by name through the context before init, update then receives the
 * absolute scene time in seconds, and the step is the difference from the previous call. A
 * particle born in an update is also aged and moved by that same step, which many of the expected
 * numbers depend on.
 */
#include "kelvor/collada/animation/AnimationFixture.h"
#include "kelvor/ps/ClassicModels.h"
#include "kelvor/ps/PForce.h"

#include <gmock/gmock.h>

#include <memory>

namespace {

using namespace kelvor;
using namespace kelvor::ps;
using kelvor::ps::vector3df;
using Context = IParticleContext<SParticle>;

/// The render data of billboards is not what these tests look at.
struct NoRenderData : virtual Context {
    void initPRenderDataModel() override {}
    void initPRenderData(SParticle*, SParticle*) override {}
    void applyPRenderData(SParticle*, SParticle*) override {}
};

struct Classic {
    std::unique_ptr<IParticleSystem<SParticle>> system{
        PSManager::createParticleSystem<SParticle, PGenerationModel, PSizeModel, PColorModel, PEmitterModel<SParticle>,
                                        PMotionModel, PForcesModel<SParticle>, PSpinModel, PLifeModel, NoRenderData>()};
    // Must stay declared after `system`, since members are initialised in declaration order and
    // this one dereferences it. A composition lacking the context would make the cast throw
    // std::bad_cast.
    Context& context = dynamic_cast<Context&>(*system);

    std::size_t count() { return context.getParticles().size(); }
};

TEST(ClassicModels, BirthsCarryTheirFractionOver) {
    Classic classic;
    classic.context.setParameter("BirthRate", 2.5f);
    classic.context.setParameter("MaxParticles", 0);
    // Longer than the six seconds simulated, so nobody dies and the growth of the count equals the
    // births.
    classic.context.setParameter("Life", 100.0f);
    classic.system->init();
    std::vector<std::size_t> births;
    for (int second = 1; second <= 6; ++second) {
        const std::size_t before = classic.count();
        classic.system->update(static_cast<float>(second));
        births.push_back(classic.count() - before);
    }
    // At 2.5 births a second the first step gives 2 and carries 0.5, the second has 0.5 + 2.5 = 3
    // and carries nothing, and so on in pairs.
    EXPECT_THAT(births, testing::ElementsAre(2, 3, 2, 3, 2, 3));
}

TEST(ClassicModels, BirthsStopAtTheLimitAndAtWhatOneIndexBufferDraws) {
    Classic limited;
    limited.context.setParameter("BirthRate", 10.0f);
    limited.context.setParameter("MaxParticles", 4);
    limited.context.setParameter("Life", 100.0f);
    limited.system->init();
    limited.system->update(1);
    // The step asks for ten births, of which the limit lets four through.
    EXPECT_EQ(limited.count(), 4u);
    limited.system->update(2);
    EXPECT_EQ(limited.count(), 4u);

    // The first step is the whole scene time.
    Classic unlimited;
    unlimited.context.setParameter("BirthRate", 1000.0f);
    unlimited.context.setParameter("MaxParticles", 0);
    unlimited.context.setParameter("Life", 1e9f);
    unlimited.system->init();
    // 1000 births a second over 3600 s ask for 3.6 million particles, far beyond the bound that
    // holds even when MaxParticles is 0.
    unlimited.system->update(3600);
    EXPECT_EQ(unlimited.count(), static_cast<std::size_t>(MaxIndexedParticles));
}

TEST(ClassicModels, SizesGrowThenFade) {
    Classic classic;
    classic.context.setParameter("BirthRate", 1.0f);
    classic.context.setParameter("Life", 1.2f);
    classic.context.setParameter("TargetSize", 2.0f);
    classic.context.setParameter("SizeGrowthTime", 1.0f);
    classic.context.setParameter("SizeFadeTime", 1.0f);
    classic.system->init();
    classic.system->update(1.0f);  // born, and aged by the step
    ASSERT_EQ(classic.count(), 1u);
    // With the rate at 0 no birth grows the vector during the next step, which could reallocate it
    // and leave `p` dangling.
    classic.context.setParameter("BirthRate", 0.0f);
    SParticle& p = classic.context.getParticles()[0];
    // The 0.25 s step brings the age to 0.5. Growth then gives 2 × 0.5 = 1.0; with 1.2 - 0.5 = 0.7
    // s left, the fade gives 2 × 0.7 = 1.4 and replaces the growth rather than scaling it.
    p.age = 0.25f;
    classic.system->update(1.25f);
    EXPECT_FLOAT_EQ(p.size, 2.0f * 0.7f / 1.0f) << "growth gives 1.0, the fade then 1.4";
}

TEST(ClassicModels, ParticlesAreBornInTheEmitterAndMoveOff) {
    Classic classic;
    classic.context.setParameter("BirthRate", 50.0f);
    classic.context.setParameter("MaxParticles", 0);
    classic.context.setParameter("Life", 10.0f);
    classic.context.setParameter("Width", 4.0f);
    classic.context.setParameter("Height", 2.0f);
    classic.context.setParameter("RadiusLength", 6.0f);
    classic.context.setParameter("Speed", 3.0f);
    core::matrix4 world;
    world.setTranslation({100, 0, 0});
    world[0] = 0;  // a quarter turn about Z, which a zero direction ignores
    world[1] = 1;
    world[4] = -1;
    world[5] = 0;
    classic.system->setWorldMatrix(&world);
    classic.system->init();
    // A tiny step, so that the newborn hardly move from where they were placed.
    classic.system->update(1e-3f);
    classic.system->update(1.0f);
    ASSERT_GT(classic.count(), 40u);
    for (const SParticle& p : classic.context.getParticles()) {
        EXPECT_NEAR(p.velocity.getLength(), 3.0f, 1e-4f);
        // No force acts, so velocity is constant and walking back by the age recovers the
        // birthplace. The turn sends Width 4 to y (±2) and Height 2 to x (±1), while RadiusLength
        // 6 stays on z (±3).
        const vector3df born = p.position - p.velocity * p.age;
        EXPECT_NEAR(born.x, 100, 1.0f + 1e-3f);  // the box's height lies along x once turned
        EXPECT_NEAR(born.y, 0, 2.0f + 1e-3f);
        EXPECT_NEAR(born.z, 0, 3.0f + 1e-3f);
    }
}

TEST(ClassicModels, SpinTurnsByTheStepOverThePeriod) {
    Classic classic;
    classic.context.setParameter("BirthRate", 1.0f);
    classic.context.setParameter("Life", 10.0f);
    classic.context.setParameter("SpinTime", 4.0f);
    classic.context.setParameter("SpinPhase", 0.5f);
    classic.context.setParameter("SpinAxisType", 1);
    classic.context.setParameter("SpinAxis", vector3df(0, 3, 0));
    classic.system->init();
    classic.system->update(1.0f);
    const SParticle& p = classic.context.getParticles()[0];
    EXPECT_EQ(p.spinAxis, vector3df(0, 1, 0));
    // The phase, in radians here, plus one second's share of a four-second turn. The axis given
    // with length 3 comes out normalised.
    EXPECT_FLOAT_EQ(p.spinAngle, 0.5f + 6.2831855f / 4);
}

TEST(ClassicModels, ColoursFollowTheirTrackOverEachParticlesAge) {
    RecordArena arena;
    BuiltAnimation colours = build(arena, {.type = collada::SChannel::Type::MaterialParameter,
                                           .times = {0, 1000},
                                           .components = 4,
                                           .outputType = 1,
                                           .bytes = {255, 0, 0, 255, 0, 0, 255, 255}});
    ASSERT_NE(colours.track(), nullptr);
    Classic classic;
    classic.context.setParameter("BirthRate", 2.0f);
    classic.context.setParameter("Life", 10.0f);
    classic.context.setParameter("DiffuseColorTrack", colours.animation);
    classic.context.setParameter("AnimationDatabase", static_cast<const void*>(colours.data));
    classic.system->init();
    classic.system->update(0.5f);
    ASSERT_EQ(classic.count(), 1u);
    const video::SColor c = classic.context.getParticles()[0].color;
    // The 0.5 s step bears one particle and ages it to 500 ms, halfway between the keys: 127.5,
    // cut to 127. The track runs on age in milliseconds, not on the share of the 10 s life, which
    // would still be nearly red.
    EXPECT_EQ(c, video::SColor(127, 0, 127, 255));
}

}  // namespace
