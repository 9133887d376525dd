/*
 * Runs a system composed of the KNPS models and checks the points where its rules are easy to
 * upset: the order of texture cells, the number of random draws per update, saturating births,
 * removal of the dead, start angles and scales. As with the classic models, parameters are set
 * before init and update takes absolute seconds. The fixture's constructor supplies defaults that
 * a test may override.
 */
#include "kelvor/ps/ClassicModels.h"
#include "kelvor/ps/KNPSModels.h"
#include "kelvor/ps/PForce.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

namespace {

using namespace kelvor;
using namespace kelvor::ps;
using Context = IParticleContext<KNPSParticle>;

struct NoRenderData : virtual Context {
    void initPRenderDataModel() override {}
    void initPRenderData(KNPSParticle*, KNPSParticle*) override {}
    void applyPRenderData(KNPSParticle*, KNPSParticle*) override {}
};

struct KNPS {
    std::unique_ptr<IParticleSystem<KNPSParticle>> system{
        PSManager::createParticleSystem<KNPSParticle, KNPSGenerationModel, KNPSSizeModel, KNPSColorModel,
                                        PEmitterModel<KNPSParticle>, KNPSMotionModel, PForcesModel<KNPSParticle>,
                                        KNPSSpinModel, KNPSLifeModel, NoRenderData>()};
    Context& context = dynamic_cast<Context&>(*system);

    // No limit, a life longer than these tests run and a fixed direction, so that births and
    // deaths come from what a test sets itself.
    KNPS() {
        context.setParameter("MaxParticles", 0);
        context.setParameter("Life", 100.0f);
        context.setParameter("Direction", vector3df(0, 1, 0));
    }
    std::vector<KNPSParticle>& particles() { return context.getParticles(); }
};

TEST(KNPSModels, TextureCellsAreTakenInTurn) {
    KNPS knps;
    knps.context.setParameter("TextureSubDiviseH", 4);
    knps.context.setParameter("TextureSubDiviseV", 2);
    knps.context.setParameter("BirthRate", 9.0f);
    knps.system->init();
    knps.system->update(1);
    ASSERT_EQ(knps.particles().size(), 9u);
    // Cells run row by row through 4 columns and 2 rows. Index 5 is column 1, row 1, hence u from
    // 0.25 to 0.5 and v from 0.5 to 1; index 8 wraps round to cell 0.
    const float* cell5 = knps.particles()[5].textureRectangle;
    EXPECT_EQ(std::vector<float>(cell5, cell5 + 4), (std::vector<float>{0.25f, 0.5f, 0.5f, 1.0f}));
    const float* ninth = knps.particles()[8].textureRectangle;
    EXPECT_EQ(std::vector<float>(ninth, ninth + 4), (std::vector<float>{0, 0, 0.25f, 0.5f}));
}

TEST(KNPSModels, EveryUpdateDrawsForTheBirthsAndTheJitterEvenWithoutBirths) {
    KNPS knps;
    knps.context.setParameter("BirthRate", 0.0f);
    knps.system->init();
    // Shares the system's default seed, so equal states mean equal numbers of draws. One draw more
    // or fewer would shift the random values that follow.
    PSRandom reference;
    reference.Rand();  // the varied maximum, at init
    for (int update = 1; update <= 5; ++update) {
        knps.system->update(static_cast<float>(update));
        reference.Rand();
        reference.Rand();
        EXPECT_EQ(knps.system->getPRand().getState(), reference.getState()) << update;
    }
}

TEST(KNPSModels, BirthsAndTheirVariationAtTheEndOfTheRangeAddUpWithoutWrapping) {
    // Both parts saturate; whichever sign the variation draws, one of the two systems adds the most births to the
    // most, which wrapped round to a negative count and no birth at all.
    std::size_t most = 0;
    for (const float variation : {3e38f, -3e38f}) {
        // A fresh system starts from the same seed and so draws the same variation factor;
        // flipping the parameter's sign then makes the variation positive in one of the two runs.
        KNPS knps;
        knps.context.setParameter("BirthRate", 3e38f);
        knps.context.setParameter("BirthRateVariation", variation);
        knps.system->init();
        knps.system->update(1);
        most = std::max(most, knps.particles().size());
    }
    EXPECT_GT(most, 0u);
}

TEST(KNPSModels, TheDeadGoAndTheOthersKeepTheirOrder) {
    KNPS knps;
    knps.context.setParameter("BirthRate", 6.0f);
    knps.system->init();
    knps.system->update(1);
    ASSERT_EQ(knps.particles().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        knps.particles()[i].spinTime = static_cast<float>(i);  // a mark
        // Odd particles expire before the update at 1.5 s, the even ones live on.
        knps.particles()[i].lifetime = i % 2 ? 1.25f : 100;
    }
    knps.context.setParameter("BirthRate", 0.0f);
    knps.system->update(1.5f);
    ASSERT_EQ(knps.particles().size(), 3u);
    // The marks left must read 0, 2, 4. Filling a gap with the last particle would keep the right
    // count but break this order.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(knps.particles()[i].spinTime, static_cast<float>(2 * i));
}

TEST(KNPSModels, AStartAlignedWithMotionUpTheScreenIsThePhase) {
    KNPS knps;
    knps.context.setParameter("BirthRate", 1.0f);
    knps.context.setParameter("Speed", 2.0f);
    knps.context.setParameter("StartAngleType", std::uint8_t{2});
    knps.context.setParameter("SpinPhase", 90.0f);
    knps.system->init();
    knps.system->update(1);
    ASSERT_EQ(knps.particles().size(), 1u);
    // Motion straight up the screen adds nothing, which leaves the phase. It is given in degrees
    // here, so 90 becomes π/2, whereas the classic models take radians.
    EXPECT_FLOAT_EQ(knps.particles()[0].spinAngle, 3.1415927f / 2);
    EXPECT_EQ(knps.particles()[0].direction, vector3df(0, 1, 0));
    // Motion to the right is a quarter turn clockwise from up, hence the negative sign.
    EXPECT_EQ(screenMotionAngle({1, 0, 0}, core::matrix4()), -3.1415927f / 2);
}

TEST(KNPSModels, AScaleIsItsConstantUnlessItFollowsATrack) {
    KNPS knps;
    knps.context.setParameter("BirthRate", 1.0f);
    knps.context.setParameter("TargetSize", 2.0f);
    knps.context.setParameter("SizeScale", 1.5f);
    knps.system->init();
    knps.system->update(1);
    // Target size 2 times the constant scale 1.5.
    EXPECT_FLOAT_EQ(knps.particles()[0].size, 3.0f);
    // A track without its flag is not read as a number.
    collada::SAnimation none{};
    setTrackParameter(knps.context, "SizeScale", &none);
    knps.system->update(2);
    EXPECT_FLOAT_EQ(knps.particles()[0].size, 3.0f);
}

}  // namespace
