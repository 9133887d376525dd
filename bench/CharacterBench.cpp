#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationServices.h"
#include "game/data/Ports.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/WorldPorts.h"
#include "kelvor/scene/CEmptySceneNode.h"

#include <benchmark/benchmark.h>

#include <vector>
#include "support/CountedRegion.h"
#include "support/LentRunning.h"

namespace {

/// The game's services, as a running application holds them.
ApplicationServices g_services;

using kelvor::core::vector3df;

/// A town square of wandering NPCs and a leader they watch, on a floor: one frame of their AI, their update and
/// the physical world's step. The figure to compare is the time per character.
class Square : public ILevelPhysics {
public:
    explicit Square(int count) {
        ports::lend<ILevelPhysics>(*this);
        const float h = 20000;
        const std::vector<COctree::_Triangle> floor = {{{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, 0},
                                                       {{h, h, 0}, {h, -h, 0}, {-h, h, 0}, 0}};
        world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floor);
        leader = kelvor::makeRef<CPlayer>();
        leader->SetPos({0, 0, 0});
        party.AddPartyMembers("leader", leader);
        for (int i = 0; i < count; ++i) {
            auto npc = kelvor::makeRef<CCharNPC>();
            npc->SetMeshAndAnimator(kelvor::makeRef<kelvor::scene::CEmptySceneNode>().get(), nullptr);
            npc->m_radii = {40, 40, 80};
            npc->m_halfExtents = {40, 40, 80};
            npc->SetSpeed(0.3f, 0.3f);
            npc->SetDir({0, -1, 0});
            // Spread on a grid 600 apart, so that density, and with it the contacts, stays the same at any count.
            npc->SetPos({static_cast<float>(i % 20) * 600, static_cast<float>(i / 20) * 600, 0});
            npc->m_searchMode = i % 2 ? CCharNPC::Gazes : CCharNPC::Chases;
            world.AddPhysicsObj(npc.get());
            npcs.push_back(npc);
        }
    }
    ~Square() override {
        world.DestoryWorld(CPhysicalWorld::AllLayers);
        ports::takeBack<ILevelPhysics>(*this);
    }

    CPhysicalWorld* Physics() const override { return const_cast<CPhysicalWorld*>(&world); }

    void frame() {
        for (const auto& npc : npcs) {
            npc->UpdateAI(16);
            npc->Update(16);
        }
        world.UpdateWorld(16);
    }

    CPhysicalWorld world;
    CPartySystem party;
    const support::LentParty lentParty{party};
    boost::intrusive_ptr<CPlayer> leader;
    std::vector<boost::intrusive_ptr<CCharNPC>> npcs;
};

void CharacterFrame(benchmark::State& state) {
    Square square(static_cast<int>(state.range(0)));
    for (int warm = 0; warm < 50; ++warm) square.frame();
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        square.frame();
    }
    state.counters["per_character"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(CharacterFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
