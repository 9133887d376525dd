#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CBuffManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/effects/CEffectManager.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}};

void ToPlay(Arena& arena) {
    for (int i = 0; i < 1000 && arena.Battle().phase != GS_PLAY; ++i) arena.Frame(10);
    ASSERT_EQ(arena.Battle().phase, GS_PLAY);
}

}  // namespace

TEST(BattleSetUp, MovesTheLevelsLightAboveTheStage) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    kelvor::scene::ISceneNode* light = arena.device.sceneManager().addSceneNode("light");
    ASSERT_NE(light, nullptr);
    arena.Battle().game.light = light;
    std::vector<std::string> heroes = {"vuvodud"}, enemies = {"wolf_a"};
    arena.Battle().Init(1, heroes, 1, enemies, {300, -200, 40}, {0, 1, 0}, 1000, true, GameCommon::ENCOUNT_NORMAL);
    const kelvor::core::vector3df at = light->getPosition();
    EXPECT_FLOAT_EQ(at.x, 300);
    EXPECT_FLOAT_EQ(at.y, -200);
    EXPECT_FLOAT_EQ(at.z, 540);
    arena.Battle().game.light = nullptr;
}

TEST(BattleEnd, TheVictoryLetsGoOfTheTargetMarkers) {
    const platform::FrozenClock clock;
    // The markers take the figure for their effect, for this test only.
    struct Marks {
        Marks() {
            for (const char* mark : Names) {
                CResourceDic::GetInstance()->AddResource({mark, "", ""});
                CResourceDic::GetInstance()->GetResource(mark)->file = "fighter.zozi";
            }
        }
        ~Marks() {
            for (const char* mark : Names) CResourceDic::GetInstance()->GetResource(mark)->file.clear();
            CEffectManager::GetInstance()->ReleaseAll();
        }
        const char* const Names[2] = {"select_mark_upper", "select_mark_floor"};
    } marks;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CBattleManager& battle = arena.Battle();
    battle.OnBattleCommand(11, {});
    ASSERT_NE(battle.upperMarks[0], nullptr) << "the attack's targeting made its markers";
    battle.SetBattleWin();
    ASSERT_EQ(battle.phase, GS_CEREMONY);
    for (size_t slot = 0; slot < CBattleManager::MarkSlots; ++slot) {
        EXPECT_EQ(battle.upperMarks[slot], nullptr) << slot;
        EXPECT_EQ(battle.floorMarks[slot], nullptr) << slot;
    }
    battle.UnInit();
}

TEST(Summoning, ACombatantTakingAFallenOnesPlaceLeavesNoBuffWithItsCaster) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CCharacterLogic* fallen = arena.At(1);
    CCharacterLogic& wolf = *arena.At(2);
    // The hero poisons a wolf, then falls.
    SBuffInfo poison;
    poison.nBuffID = 47;
    poison.nDuration = 60000;
    poison.nHits = 1;
    wolf.m_Buffs.AddBuff(&arena.app, 0, fallen->m_nSlot, wolf.m_nSlot, poison, "buff_poison");
    ASSERT_EQ(wolf.m_Buffs.m_vecBuff.size(), 1u);
    ASSERT_EQ(wolf.m_Buffs.m_vecBuff[0]->m_pCaster, fallen);
    fallen->m_Info.m_Stat.hp = 0;
    fallen->CharStateStart(CharState::Dying);
    arena.Battle().CreatePlayer(TEAM_PLAYER, 1, "dudod");
    ASSERT_NE(arena.At(1), nullptr);
    EXPECT_EQ(wolf.m_Buffs.m_vecBuff[0]->m_pCaster, nullptr);
    // The poison goes on striking, as the bearer's own.
    const float before = wolf.m_Info.m_Stat.hp;
    wolf.m_Buffs.m_vecBuff[0]->EventsCallback({0, "buff"});
    EXPECT_LT(wolf.m_Info.m_Stat.hp, before);
}

TEST(Summoning, ACreatureThatAskedForATurnIsTakenOffTheReadyListWhenItGoes) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // A creature whose gauge is always full asks for a turn at its first step, and with no states it is done at once.
    manager.m_mapCharacterInfo["wolf_b"].m_fGaugeMax = 0;
    CCharacterLogic& hero = *arena.At(0);
    hero.SummonMonster("wolf_b", 36);
    ASSERT_EQ(hero.m_SummonList.size(), 1u);
    const CCharacterLogic* creature = hero.m_SummonList.front();
    hero.m_SummonList.front()->Update(10u);
    ASSERT_NE(std::find(manager.m_listReadyCharacter.begin(), manager.m_listReadyCharacter.end(), creature),
              manager.m_listReadyCharacter.end());
    hero.Update(10u);
    EXPECT_TRUE(hero.m_SummonList.empty());
    EXPECT_EQ(std::find(manager.m_listReadyCharacter.begin(), manager.m_listReadyCharacter.end(), creature),
              manager.m_listReadyCharacter.end());
    // The turns go on without it.
    arena.RunToEnd();
    EXPECT_EQ(arena.Battle().phase, GS_END);
}

TEST(Summoning, AHeroJoiningMovesEveryActionOnTheEnemiesWithThem) {
    const platform::FrozenClock clock;
    Arena arena({{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}}, Wolves);
    std::vector<std::string> two = {"vuvodud", "dudod"};
    std::vector<std::string> wolves = {"wolf_a", "wolf_b"};
    CBattleManager& battle = arena.Battle();
    battle.Init(2, two, 2, wolves, {0, 0, 0}, {0, 1, 0}, 1000, true, GameCommon::ENCOUNT_NORMAL);
    CCharacterLogic& hero = *arena.At(0);
    CCharacterLogic& partner = *arena.At(1);
    CCharacterLogic& wolfA = *arena.At(2);
    CCharacterLogic& wolfB = *arena.At(3);
    // In flight: a hero's reservation and a partner's target on the second wolf, the first wolf's blow on the hero,
    // and a target choice on the first wolf.
    std::list<int16_t> onWolfB = {3};
    hero.PushActionWaitListInUI(2, -1, onWolfB);
    partner.m_TargetList = {3};
    partner.m_nOpponentTarget = 3;
    wolfA.m_CurActionList = {{2, 0, 2, {0}, 0}};
    wolfA.m_TargetList = {0};
    battle.pendingTargets = {2};

    battle.CreatePlayer(TEAM_PLAYER, 2, "zirid");
    ASSERT_EQ(wolfA.m_nSlot, 3);
    ASSERT_EQ(wolfB.m_nSlot, 4);
    GameCommon::SSKILL_USE reserved;
    ASSERT_TRUE(hero.GetSkillUseDataInActionListInUI(0, reserved));
    EXPECT_EQ(reserved.targets, std::list<int16_t>{4});
    EXPECT_EQ(partner.m_TargetList, std::list<int16_t>{4});
    EXPECT_EQ(partner.m_nOpponentTarget, 4);
    ASSERT_EQ(wolfA.m_CurActionList.size(), 1u);
    EXPECT_EQ(wolfA.m_CurActionList.front().userSlot, 3) << "the wolf's blow is still its own";
    EXPECT_EQ(wolfA.m_CurActionList.front().targets, std::list<int16_t>{0});
    EXPECT_EQ(wolfA.m_TargetList, std::list<int16_t>{0});
    EXPECT_EQ(battle.pendingTargets, std::list<short>{3});
}
