#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationServices.h"
#include "game/data/Ports.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/WorldPorts.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "support/LentRunning.h"
#include "support/StateOfTheTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using kelvor::core::vector3df;

namespace {

/// The game as an NPC sees it: a party led by a field character, and a physical world that moves the bodies.
class NpcWorld : public ILevelPhysics {
public:
    NpcWorld() {
        ports::lend<ILevelPhysics>(*this);
        leader = kelvor::makeRef<CPlayer>();
        party.AddPartyMembers("leader", leader);
    }
    ~NpcWorld() override { ports::takeBack<ILevelPhysics>(*this); }

    CPhysicalWorld* Physics() const override { return const_cast<CPhysicalWorld*>(&world); }

    boost::intrusive_ptr<CCharNPC> addNpc(const vector3df& home) {
        auto npc = kelvor::makeRef<CCharNPC>();
        npc->SetMeshAndAnimator(kelvor::makeRef<kelvor::scene::CEmptySceneNode>().get(), nullptr);
        npc->m_radii = {40, 40, 80};
        npc->SetSpeed(1, 1);
        npc->SetDir({0, -1, 0});
        npc->SetPos(home);
        world.AddPhysicsObj(npc.get());
        return npc;
    }

    void step(CCharNPC& npc, std::uint32_t dt) {
        npc.UpdateAI(dt);
        npc.Update(dt);
        world.UpdateWorld(dt);
    }

    const ApplicationServices services;
    CPhysicalWorld world;
    CPartySystem party;
    const support::LentParty lentParty{party};
    boost::intrusive_ptr<CPlayer> leader;
};

/// The way the mesh faces: its models look along -y at rest.
vector3df meshFront(const CCharacter& character) {
    return character.GetMeshNode()->getRotation() * vector3df(0, -1, 0);
}

}  // namespace

TEST(Npc, ChasesGivesUpAndWalksBackFacingTheWayItMoves) {
    NpcWorld game;
    auto npc = game.addNpc({0, 0, 0});
    npc->m_kind = CCharNPC::Stands;
    npc->m_searchMode = CCharNPC::Chases;
    game.leader->SetPos({1000, 0, 0});

    game.step(*npc, 16);
    ASSERT_EQ(npc->m_npcBusy, CCharNPC::Chasing);
    EXPECT_FLOAT_EQ(npc->GetSpeed(), 2);

    // The leader runs off; the chase follows it out of the territory and gives up.
    bool facedItsWay = true;
    int frames = 0;
    while (npc->m_npcBusy == CCharNPC::Chasing && frames < 5000) {
        game.leader->SetPos({1000 + frames * 5.0f, 0, 0});
        game.step(*npc, 16);
        const vector3df v = npc->CMovement::GetVelocity();
        // Once it has turned from where it faced at rest, and while it still chases.
        if (frames > 30 && npc->m_npcBusy == CCharNPC::Chasing && v.getLength() > 1 &&
            meshFront(*npc).dotProduct(v.getNormalized()) < 0.9f) {
            facedItsWay = false;
        }
        ++frames;
    }
    ASSERT_EQ(npc->m_npcBusy, CCharNPC::Idle);
    EXPECT_GT(npc->CMovement::GetPos().x, 1200 - 40);
    EXPECT_FLOAT_EQ(npc->GetSpeed(), 1);
    EXPECT_FLOAT_EQ(npc->GetBaseSpeed(), 1);
    EXPECT_TRUE(facedItsWay);

    // Back to where the chase began, facing home on the way.
    bool facedHome = false;
    for (int frame = 0; frame < 5000 && !(npc->GetModeFlags() & CMovement::Stopped); ++frame) {
        npc->Update(16);
        game.world.UpdateWorld(16);
        const vector3df v = npc->CMovement::GetVelocity();
        if (v.getLength() > 1 && meshFront(*npc).x < -0.9f) facedHome = true;
    }
    // It arrives within one step (speed x frame time) and brakes: the body, not the steering, has the last word.
    EXPECT_NEAR(npc->CMovement::GetPos().x, 0, 16);
    EXPECT_TRUE(facedHome);
    game.world.RemovePhysicsObj(npc.get());
}

TEST(Npc, TakesAnActivityAtMostEveryInterval) {
    NpcWorld game;
    auto npc = game.addNpc({0, 0, 0});
    npc->m_kind = CCharNPC::WalksRoute;
    npc->NpcCreate({{0, 0, 0}, {500, 0, 0}});
    int activities = 0;
    const std::uint32_t frames[] = {100, 3000, 16, 2400, 84, 2500, 1};
    for (std::uint32_t dt : frames) activities += npc->TimeCehck(dt) ? 1 : 0;
    // 3100 fires, then 2400 more reach 2500 only with the 84: 5600; then 2500 more at 8100.
    EXPECT_EQ(activities, 3);
    game.world.RemovePhysicsObj(npc.get());
}

TEST(Npc, AWanderersGoalsLieWithinItsTerritoryOnEachAxis) {
    NpcWorld game;
    const vector3df home{300, -200, 0};
    auto npc = game.addNpc(home);
    npc->m_kind = CCharNPC::Wanders;
    npc->m_activityGoal = home;
    // A territory of nothing keeps it at home; a fraction of a unit counts as none.
    for (const float territory : {0.0f, 0.6f, -50.0f, 75.0f, 1e30f}) {
        npc->m_territoryRadius = territory;
        const float reach = territory >= 1 ? std::min(territory, 2.2e9f) : 0;
        for (int draw = 0; draw < 200; ++draw) {
            npc->Action_Randeom_Set();
            EXPECT_LE(std::abs(npc->m_activityGoal.x - home.x), reach) << territory;
            EXPECT_LE(std::abs(npc->m_activityGoal.y - home.y), reach) << territory;
        }
    }
    game.world.RemovePhysicsObj(npc.get());
}

TEST(Npc, AStandingNpcTurnsToTheLeaderAndBackUnlessAnotherIsTalking) {
    NpcWorld game;
    support::LentState state;
    auto npc = game.addNpc({0, 0, 0});
    auto someone = game.addNpc({3000, 0, 0});
    npc->m_kind = CCharNPC::Stands;
    npc->m_searchMode = CCharNPC::Gazes;
    npc->SetDir({0, -1, 0});

    game.leader->SetPos({200, 0, 0});
    npc->GazeTarget();
    EXPECT_EQ(npc->CMovement::GetGoalDir(), vector3df(1, 0, 0));

    game.leader->SetPos({400, 0, 0});
    state->setTalkTarget(someone.get());
    npc->GazeTarget();
    EXPECT_EQ(npc->CMovement::GetGoalDir(), vector3df(1, 0, 0));
    state->setTalkTarget(nullptr);
    npc->GazeTarget();
    EXPECT_EQ(npc->CMovement::GetGoalDir(), vector3df(0, -1, 0));
    game.world.RemovePhysicsObj(npc.get());
    game.world.RemovePhysicsObj(someone.get());
}

// A standing NPC goes back to the clip that it was set at each activity: a name of the table plays its clip, any
// other the idle one, and a name changed later is followed.
TEST(Npc, AStandingNpcStandsInTheClipItWasSet) {
    using namespace CharacterDefine;
    NpcWorld game;
    auto npc = game.addNpc({0, 0, 0});
    npc->m_kind = CCharNPC::Stands;
    const std::pair<const char*, std::uint32_t> cases[] = {{"battle_idle", ANI_BATTLE_IDLE},
                                                           {"sit_on_a_bench", ANI_NORMAL_IDLE},
                                                           {"talk", ANI_TALK},
                                                           {"", ANI_NORMAL_IDLE}};
    for (const auto& [name, clip] : cases) {
        npc->m_setAnimation = name;
        game.step(*npc, 60000);
        EXPECT_EQ(npc->BaseAnimation(), name);
        EXPECT_EQ(npc->m_wantedAnimation, clip) << name;
    }
    game.world.RemovePhysicsObj(npc.get());
}
