#include "kelvor/ps/IParticleContext.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>

namespace {

using namespace kelvor;
using namespace kelvor::ps;
using Context = IParticleContext<SParticle>;

std::vector<std::string> calls;

// Models that do the least: births at a fixed count, ageing, and a record of the order of the calls.

struct Generation : virtual Context {
    Generation() { registerParameter("Count", &count); }
    void initGenerationModel() override {
        calls.push_back("initGeneration");
        m_particles.clear();
    }
    std::size_t generateParticles() override {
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
        for (SParticle* p = first; p != last; ++p) p->position.x = getPRand().Rand();
    }
};
struct Motion : virtual Context {
    void initPMotionModel() override { calls.push_back("initMotion"); }
    void initPMotion(SParticle*, SParticle*) override { calls.push_back("motion"); }
    void applyPMotion(SParticle*, SParticle*) override { calls.push_back("applyMotion"); }
};
struct Forces : virtual Context {
    void addPForce(PForce*) override {}
    void removePForce(PForce*) override {}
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
    return std::unique_ptr<IParticleSystem<SParticle>>(
        PSManager::createParticleSystem<SParticle, Generation, Size, Color, Emitter, Motion, Forces, Spin, Life,
                                        RenderData>());
}
Context& contextOf(IParticleSystem<SParticle>& system) {
    return dynamic_cast<Context&>(system);
}

TEST(ParticleNames, HashAsTheStringHashDoes) {
    EXPECT_EQ(hashString(""), 0u);
    EXPECT_EQ(hashString("a"), 0x9E377A1Au);
    EXPECT_EQ(hashString("\xE9"), 0x9E3779A2u);
}

TEST(ParticleSystem, InitialisesAndUpdatesTheModelsInTheirOrder) {
    const auto system = makeSystem();
    calls.clear();
    system->init();
    EXPECT_THAT(calls, testing::ElementsAre("initGeneration", "initSize", "initColor", "initEmitter", "initMotion",
                                            "initForces", "initSpin", "initLife", "initRenderData"));
    contextOf(*system).setParameter("Count", 1);
    calls.clear();
    system->update(0.5f);
    EXPECT_THAT(calls, testing::ElementsAre("life", "color", "size", "position", "forces", "motion", "spin",
                                            "renderData", "applyLife", "applyColor", "applySize", "applyForces",
                                            "applyMotion", "applySpin", "applyRenderData"));
}

TEST(ParticleSystem, ParametersAreTheFieldsThatModelsRegisteredFirst) {
    const auto system = makeSystem();
    Context& context = contextOf(*system);
    context.setParameter("Count", 3);
    EXPECT_EQ(*static_cast<int*>(context.getParameter("Count")), 3);
    context.setParameter("Nothing", 5);
    EXPECT_EQ(context.getParameter("Nothing"), nullptr);
    EXPECT_NE(context.getParameter("AnimationDatabase"), nullptr);
}

TEST(ParticleSystem, AgesRemovesTheDeadAndRestartsWhenTimeGoesBack) {
    const auto system = makeSystem();
    Context& context = contextOf(*system);
    system->init();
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
    system->update(0.0625f);  // back in time: a fresh start, with the same draws
    ASSERT_EQ(context.getParticles().size(), 2u);
    EXPECT_EQ(context.getParticles()[0].position.x, firstX);
}

}  // namespace
