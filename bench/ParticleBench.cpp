#include "kelvor/ps/ClassicModels.h"
#include "kelvor/ps/PForce.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kelvor;
using namespace kelvor::ps;
using Context = IParticleContext<SParticle>;

struct NoRenderData : virtual Context {
    void initPRenderDataModel() override {}
    void initPRenderData(SParticle*, SParticle*) override {}
    void applyPRenderData(SParticle*, SParticle*) override {}
};

/// A steady fountain: 500 births a second that live two seconds, under gravity, at 60 frames a second.
void SteadyClassicFrame(benchmark::State& state) {
    const std::unique_ptr<IParticleSystem<SParticle>> system(
        PSManager::createParticleSystem<SParticle, PGenerationModel, PSizeModel, PColorModel, PEmitterModel<SParticle>,
                                        PMotionModel, PForcesModel<SParticle>, PSpinModel, PLifeModel, NoRenderData>());
    Context& context = dynamic_cast<Context&>(*system);
    context.setParameter("BirthRate", 500.0f);
    context.setParameter("MaxParticles", 2000);
    context.setParameter("Life", 2.0f);
    context.setParameter("Speed", 5.0f);
    context.setParameter("Direction", vector3df(0, 1, 0));
    context.setParameter("DirectionVariation", 0.2f);
    context.setParameter("SpinTime", 1.0f);
    core::matrix4 down;
    const SGravityParameters gravity{&down, 0.0098f, 0, 0};
    context.addPForce(makeGravity<SParticle>(&gravity).release());
    system->init();
    float time = 0;
    for (int frame = 0; frame < 300; ++frame) system->update(time += 1.0f / 60);
    // Counted over a thousand frames of their own: the benchmark's loop allocates for itself.
    const support::AllocationCounter before;
    for (int frame = 0; frame < 1000; ++frame) system->update(time += 1.0f / 60);
    state.counters["allocations"] = static_cast<double>(before.count());
    for (auto _ : state) {
        system->update(time += 1.0f / 60);
        benchmark::DoNotOptimize(context.getParticles().data());
    }
    state.counters["particles"] = static_cast<double>(context.getParticles().size());
}
BENCHMARK(SteadyClassicFrame);

}  // namespace
