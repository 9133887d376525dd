/*
 * Times one frame of the same particle fountain at two levels: the simulation models alone, then a
 * scene node that also bakes and draws quads through a null device. Both runs take the same
 * course: set-up, 300 frames for the population to level off, 1,000 frames with allocations
 * counted, then the timed loop. One clock runs on through all three stages, so the timed frames
 * continue a fountain that is already full.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CColladaFactory.h"
#include "kelvor/collada/particles/CParticleSystemSceneNode.h"
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/ps/ClassicModels.h"
#include "kelvor/ps/PForce.h"
#include "kelvor/res/HandleTable.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/IShaderManager.h"
#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"
#include "support/NullDevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

using namespace kelvor;
using namespace kelvor::ps;
using Context = IParticleContext<SParticle>;

// Fills the render-data place in the system's list of models with empty bodies. Virtual
// inheritance lets it share one Context with the other models that derive from it virtually.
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
    // 500 births a second times a life of 2 seconds keeps about 1,000 alive, half of the 2,000
    // allowed, so the limit does not hold births back.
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
    // The right side of an assignment is evaluated first, so the count is read before the map
    // makes its entry for this counter. The figure is the total of the 1,000 frames, not a mean.
    state.counters["allocations"] = static_cast<double>(before.count());
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        system->update(time += 1.0f / 60);
        benchmark::DoNotOptimize(context.getParticles().data());
    }
    state.counters["particles"] = static_cast<double>(context.getParticles().size());
}
BENCHMARK(SteadyClassicFrame);

}  // namespace

namespace {

/// A material of one technique with one pass.
boost::intrusive_ptr<video::CMaterial> plainMaterial(video::IVideoDriver& driver) {
    video::CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    renderers.beginMaterialRenderer("particles", true);
    renderers.beginTechnique("t", true);
    renderers.addRenderPass(driver.getShaderManager()->createShader("particles", "", "", "", ""),
                            video::detail::renderpass::SRenderState{});
    renderers.endTechnique(true);
    return video::CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
}

/// The same fountain as a scene node of billboards: its update, and the baking and drawing of its vertices.
void SteadyBillboardNodeFrame(benchmark::State& state) {
    support::NullDevice device;
    // The vertices of 2,000 quads, lent for each draw: the scratch heap is the game's to size.
    const std::size_t heap = core::getProcessBufferHeapSize();
    // 524,288 bytes over 2,000 quads leave about 262 a quad, or 65 for each of its four vertices.
    core::setProcessBufferHeapSize(std::size_t{512} * 1024);
    collada::SEmitter record{};
    collada::SBuiltInParticleShape shape{};
    shape.shape = 3;
    res::HandleTable::Entry entry{.address = &shape};
    record.shape.handle = res::HandleTable::acquire(entry);
    // Writes a value's bytes straight into the record, so the argument's type decides how many are
    // written: 0.5f at 12 fills bytes 12 to 15, while a plain 0.5 would be a double and run on to
    // 19. The offsets follow the layout of SEmitter, and the compiler does not check them.
    const auto put = [&](std::size_t offset, auto value) {
        std::memcpy(reinterpret_cast<std::byte*>(&record) + offset, &value, sizeof value);
    };
    put(8, std::int32_t{1});
    put(12, 0.5f);
    put(24, std::int32_t{2000});
    put(32, 500.0f);
    put(40, 2.0f);
    put(48, 0.2f);
    put(64, 5.0f);
    put(120, 1.0f);
    const collada::CColladaDatabase none;
    {
        const auto node = collada::CColladaDatabase::DefaultFactory.createParticleSystem(none, &device.driver(),
                                                                                         &record, nullptr, nullptr);
        device.sceneManager().getRootSceneNode()->addChild(node.get());
        node->addMaterial(plainMaterial(device.driver()));
        node->init();
        std::uint32_t time = 0;
        const auto frame = [&] {
            node->onAnimate(time += 16);
            node->render(0);
        };
        for (int i = 0; i < 300; ++i) frame();
        const support::AllocationCounter before;
        for (int i = 0; i < 1000; ++i) frame();
        state.counters["allocations"] = static_cast<double>(before.count());
        for (auto _ : state) frame();
        state.counters["particles"] = node->getParticleCount();
        node->remove();
    }
    // The record reaches the shape through this handle, and the table's entry points at a local
    // variable. The release therefore waits until the block above has let go of the node, and
    // comes before the entry and the shape go out of scope.
    res::HandleTable::release(record.shape.handle);
    // The size is shared by the whole process, so the next benchmark must find it as it was.
    core::setProcessBufferHeapSize(heap);
}
BENCHMARK(SteadyBillboardNodeFrame);

}  // namespace
