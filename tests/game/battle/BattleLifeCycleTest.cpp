/*
 * Drives the battle code through set-up, play, victory and summoning inside a test Arena, and
 * checks what each step leaves in the battle's state. Each test freezes the clock before it builds
 * its Arena, then sets up a battle where it needs one and steps it by frames or single calls.
 * Combatants are reached by slot, heroes first and then enemies, so most expectations are about
 * which slot or pointer something refers to. Characters, items, resources and effects sit in
 * shared managers reached through GetInstance, so the tests that add skills, items or model files
 * there undo it by hand at the end.
 */
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CBuffManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPlayer.h"
#include "game/effects/CEffectManager.h"
#include "game/items/CItemManager.h"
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

// With both lists in play the heroes hold slots 0 and 1 and the wolves slots 2 and 3, which is
// what the At() calls below count on.
const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}};

// Steps the battle by frames of 10 until play begins. The cap of 1000 frames turns a battle that
// never gets there into a failure instead of a hang. The ASSERT returns from this helper only, so
// the calling test records the failure and runs on.
void ToPlay(Arena& arena) {
    for (int i = 0; i < 1000 && arena.Battle().GetGameState() != GS_PLAY; ++i) arena.Frame(10);
    ASSERT_EQ(arena.Battle().GetGameState(), GS_PLAY);
}

}  // namespace

TEST(BattleSetUp, MovesTheLevelsLightAboveTheStage) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    kelvor::scene::ISceneNode* light = arena.device.sceneManager().addSceneNode("light");
    ASSERT_NE(light, nullptr);
    battletest::LentValues values;
    values.light = light;
    arena.Battle().LendGameValues(&values);
    std::vector<std::string> heroes = {"vuvodud"}, enemies = {"wolf_a"};
    // The stage stands at {300, -200, 40}: the light should take its x and y unchanged and a z of
    // 40 + 500 = 540.
    arena.Battle().Init(1, heroes, 1, enemies, {300, -200, 40}, {0, 1, 0}, 1000, true, GameCommon::ENCOUNT_NORMAL);
    const kelvor::core::vector3df at = light->getPosition();
    EXPECT_FLOAT_EQ(at.x, 300);
    EXPECT_FLOAT_EQ(at.y, -200);
    EXPECT_FLOAT_EQ(at.z, 540);
    // values is declared after arena and so is destroyed before it. Ending the loan here keeps the
    // battle from holding its address while the arena is torn down.
    arena.Battle().LendGameValues(nullptr);
}

TEST(BattleSetUp, StartsWithEmptyMarkerSlotsThatNeitherBounceNorCount) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    CBattleManager& battle = arena.Battle();
    // What a battle that never ended its markers would have left.
    CEffect leftover;
    // Every slot gets a non-null effect, the bouncing flag and a running timer, so the cleared
    // values expected after Start can only come from the set-up itself.
    for (size_t slot = 0; slot < CBattleManager::MarkSlots; ++slot) {
        battle.SetMarkers(slot, &leftover, &leftover, true, 1234);
    }
    arena.Start();
    for (size_t slot = 0; slot < CBattleManager::MarkSlots; ++slot) {
        EXPECT_EQ(battle.UpperMark(slot), nullptr) << slot;
        EXPECT_EQ(battle.FloorMark(slot), nullptr) << slot;
        EXPECT_FALSE(battle.FloorMarkBouncing(slot)) << slot;
        EXPECT_EQ(battle.FloorMarkTimer(slot), 0u) << slot;
    }
    battle.UnInit();
}

TEST(BattleSetUp, OnlyAPartyWhosePartyCharactersAreAllBelowOneHPEntersAtHalfStrength) {
    const platform::FrozenClock clock;
    // A hero without a party character takes the level table's statistics: here 0 HP of 0, and 20 MP.
    struct Case {
        const char* what;
        bool dudodInParty;
        float vuvodudHP, dudodHP;
        float expectVuvodudHP, expectVuvodudMP;
    };
    // The maxima of 101 and 41 are odd on purpose of the sums: half is 50.5 and 20.5, and the
    // expected 50 and 20 show the fraction being dropped. In the third case dudod has 0 HP in the
    // level table but no party character, so it does not count as down and vuvodud keeps its 0.5
    // HP and 41 MP.
    const Case cases[] = {
        {"both party characters are down", true, 0.5f, 0.0f, 50, 20},
        {"one party character stands", true, 0.5f, 1.0f, 0.5f, 41},
        {"the other hero is no party character", false, 0.5f, 0.0f, 0.5f, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena arena({{"vuvodud", 140, 60}, {"dudod", 0, 45}}, Wolves);
        CPlayer vuvodud, dudod;
        // The name ties this CPlayer to the hero of the same name, so it and the statistics have
        // to be in place before Start sets the battle up.
        vuvodud.SetRegistBaseName("vuvodud");
        vuvodud.Ability().maxHP = 101;
        vuvodud.Ability().maxMP = 41;
        vuvodud.Ability().hp = c.vuvodudHP;
        vuvodud.Ability().mp = 41;
        // Left without a name, the second CPlayer still exists but stands for no hero, which is
        // what the third case needs.
        if (c.dudodInParty) {
            dudod.SetRegistBaseName("dudod");
            dudod.Ability().maxHP = 80;
            dudod.Ability().maxMP = 30;
            dudod.Ability().hp = c.dudodHP;
            dudod.Ability().mp = 30;
        }
        arena.Start();
        EXPECT_FLOAT_EQ(arena.At(0)->Info().m_Stat.hp, c.expectVuvodudHP);
        EXPECT_FLOAT_EQ(arena.At(0)->Info().m_Stat.mp, c.expectVuvodudMP);
        arena.Battle().UnInit();
    }
}

TEST(BattleCheat, GivesEveryHeroTheSkillsOfTheTablesSkillItemsInTableOrderAndTakesThemBack) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // With a skill number of its own, far_away could enter the lists as 7. Only the range check on
    // its item id, 40000, one past the end, keeps it out.
    manager.MutableSkillID()["far_away"] = 7;
    CItemManager& items = *CItemManager::GetInstance();
    const auto item = [](uint32_t id, const char* name) {
        CItem definition;
        definition.m_id = id;
        definition.m_name = name;
        return definition;
    };
    // Skill items are 30000 to 39999; "npt" is no item at all, and "far_away" lies outside the range.
    for (const CItem& definition : {item(30500, "attack"), item(30100, "run_away"), item(30200, "npt"),
                                    item(40000, "far_away"), item(29999, "far_away_too")}) {
        items.AddItemTable(definition);
    }
    // A copy, because the cheat changes the list in place and the test compares against the old
    // contents at the end.
    const std::list<int> before = manager.MutableCharacterInfo()["vuvodud"].m_listSkill;
    ::testing::internal::CaptureStdout();
    // No battle is started here: the cheat works on the manager's character records, not on
    // combatants, so those records are what the test reads.
    arena.Battle().SetCheatSkill(true);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("Not Find Item"), std::string::npos) << "only the table's items are looked at";
    EXPECT_EQ(manager.MutableCharacterInfo()["vuvodud"].m_listSkill, (std::list<int>{169, 2}));
    EXPECT_EQ(manager.MutableCharacterInfo()["dudod"].m_listSkill, (std::list<int>{169, 2}));
    arena.Battle().SetCheatSkill(false);
    EXPECT_EQ(manager.MutableCharacterInfo()["vuvodud"].m_listSkill, before);
    // The item and skill tables are shared, so entries left behind would be seen by later tests.
    for (uint32_t id : {30500u, 30100u, 30200u, 40000u, 29999u}) items.RemoveItemTable(id);
    manager.MutableSkillID().erase("far_away");
}

TEST(BattleSetUp, AHerosAuraStartsAtItsSpine) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    CResourceDic::GetInstance()->AddResource({"vuvodud_effect", "", ""});
    // The aura's resource is found by the hero's name plus "_effect". It needs a model file before
    // Start, since the aura is made during set-up.
    CResourceDic::GetInstance()->GetResource("vuvodud_effect")->file = "fighter.zozi";
    arena.Start();
    CCharacterLogic& hero = *arena.At(0);
    ASSERT_NE(hero.AuraEffect(), nullptr);
    ASSERT_NE(hero.AuraEffect()->GetMeshNode(), nullptr);
    // The set-up stands the model at the origin while it makes the aura.
    kelvor::scene::ISceneNode* mesh = hero.GetMeshNode();
    ASSERT_NE(mesh, nullptr);
    const kelvor::core::vector3df placed = mesh->getPosition();
    mesh->setPosition({0, 0, 0});
    // Recomputes the absolute transforms after the move; without it the spine would still report
    // where it was when the model stood at its battle place.
    mesh->updateAbsolutePosition(true);
    kelvor::scene::ISceneNode* spine = mesh->getSceneNodeFromName("Bip01_Spine1");
    ASSERT_NE(spine, nullptr);
    const kelvor::core::vector3df expected = spine->getAbsolutePosition();
    // Guards the comparison below: if the spine were at the origin, an aura that was never moved
    // would pass too.
    EXPECT_GT(expected.z, 0);
    const kelvor::core::vector3df at = hero.AuraEffect()->GetMeshNode()->getPosition();
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.y, expected.y, 1e-3);
    EXPECT_NEAR(at.z, expected.z, 1e-3);
    mesh->setPosition(placed);
    arena.Battle().UnInit();
    CResourceDic::GetInstance()->GetResource("vuvodud_effect")->file.clear();
    CEffectManager::GetInstance()->ReleaseAll();
}

TEST(LimitBreak, AStagesBlowScalesItsCrashByTheVictimsHeightAboveTheBottomOfItsModel) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CResourceDic::GetInstance()->AddResource({"hit_crash", "", ""});
    CResourceDic::GetInstance()->GetResource("hit_crash")->file = "fighter.zozi";
    CCharacterLogic& hero = *arena.At(0);
    CCharacterLogic& wolf = *arena.At(2);
    SANIMEVENT_DATA blow;
    // The first enemy is the wolf in slot 2, the one whose model is measured below.
    blow.listTarget = {{1, ScriptEnemy::First}};
    hero.SetAnimEvent("hit", blow);
    hero.CharStateStart(0x02010001);
    ASSERT_EQ(hero.StateType(), CS_LIMIT_BREAK);
    // Finds the lowest index with no effect, on the expectation that the next effect created, the
    // crash, takes it.
    unsigned first = 0;
    while (CEffectManager::GetInstance()->GetExistEffect(first)) ++first;
    ::testing::internal::CaptureStdout();
    // Fires the event by hand under the name registered above, so the blow lands without playing
    // the animation up to it.
    hero.EventsCallback({0, "hit"});
    ::testing::internal::GetCapturedStdout();
    CEffect* crash = CEffectManager::GetInstance()->GetExistEffect(first);
    ASSERT_TRUE(crash && crash->GetMeshNode());
    const auto& box = wolf.GetMeshNode()->getBoundingBox();
    // Height is measured from the lowest point of the model's box. A height of 150 over a lower
    // edge of -10 would give 160 / 500 = 0.32.
    const float expected = (wolf.GetHeight() - box.minEdge.z) / 500;
    // The box's full height is the measure easily mistaken for this one. Unless the two differ by
    // far more than the 1e-5 tolerance below, the test could not tell them apart.
    ASSERT_GT(std::fabs(expected - (box.maxEdge.z - box.minEdge.z) / 500), 1e-3) << "the two measures differ here";
    EXPECT_NEAR(crash->GetMeshNode()->getScale().x, expected, 1e-5);
    EXPECT_NEAR(crash->GetMeshNode()->getScale().z, expected, 1e-5);
    arena.Battle().UnInit();
    CResourceDic::GetInstance()->GetResource("hit_crash")->file.clear();
    CEffectManager::GetInstance()->ReleaseAll();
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
        // Runs on a failed ASSERT as well, so the files are cleared however the test ends. marks
        // is declared before arena, so this happens after the arena is gone.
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
    // Without a marker here, the null checks after the victory would pass without proving
    // anything.
    ASSERT_NE(battle.UpperMark(0), nullptr) << "the attack's targeting made its markers";
    battle.SetBattleWin();
    ASSERT_EQ(battle.GetGameState(), GS_CEREMONY);
    for (size_t slot = 0; slot < CBattleManager::MarkSlots; ++slot) {
        EXPECT_EQ(battle.UpperMark(slot), nullptr) << slot;
        EXPECT_EQ(battle.FloorMark(slot), nullptr) << slot;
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
    // The caster's slot comes before the bearer's: the hero in slot 1 poisons the wolf in slot 2.
    wolf.MutableBuffs().AddBuff(&arena.app, 0, fallen->Slot(), wolf.Slot(), poison, "buff_poison");
    ASSERT_EQ(wolf.Buffs().m_vecBuff.size(), 1u);
    ASSERT_EQ(wolf.Buffs().m_vecBuff[0]->m_pCaster, fallen);
    fallen->SetHP(0);
    fallen->CharStateStart(CharState::Dying);
    // Puts a new combatant into slot 1 while the buff still points at the old one. From here on
    // the test reads the slot afresh and leaves fallen alone.
    arena.Battle().CreatePlayer(TEAM_PLAYER, 1, "dudod");
    ASSERT_NE(arena.At(1), nullptr);
    // Null is expected, neither the old pointer nor the newcomer, who did not cast the poison.
    EXPECT_EQ(wolf.Buffs().m_vecBuff[0]->m_pCaster, nullptr);
    // The poison goes on striking, as the bearer's own.
    const float before = wolf.Info().m_Stat.hp;
    wolf.Buffs().m_vecBuff[0]->EventsCallback({0, "buff"});
    EXPECT_LT(wolf.Info().m_Stat.hp, before);
}

TEST(Summoning, ACreatureThatAskedForATurnIsTakenOffTheReadyListWhenItGoes) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    ToPlay(arena);
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // A creature whose gauge is always full asks for a turn at its first step, and with no states it is done at once.
    manager.MutableCharacterInfo()["wolf_b"].m_fGaugeMax = 0;
    CCharacterLogic& hero = *arena.At(0);
    hero.SummonMonster("wolf_b", 36);
    ASSERT_EQ(hero.SummonList().size(), 1u);
    // Kept for its address alone: once the hero's update has dropped the creature, it is compared
    // with list entries and not dereferenced.
    const CCharacterLogic* creature = hero.SummonList().front();
    hero.SummonList().front()->Update(10u);
    ASSERT_NE(std::find(manager.ReadyCharacters().begin(), manager.ReadyCharacters().end(), creature),
              manager.ReadyCharacters().end());
    // The hero's own update is what removes a finished creature from its summon list, and the
    // ready list has to lose it in the same step.
    hero.Update(10u);
    EXPECT_TRUE(hero.SummonList().empty());
    EXPECT_EQ(std::find(manager.ReadyCharacters().begin(), manager.ReadyCharacters().end(), creature),
              manager.ReadyCharacters().end());
    // The turns go on without it.
    arena.RunToEnd();
    EXPECT_EQ(arena.Battle().GetGameState(), GS_END);
}

TEST(Summoning, AHeroJoiningMovesEveryActionOnTheEnemiesWithThem) {
    const platform::FrozenClock clock;
    // The arena knows three heroes, but Init below is given two, which leaves zirid free to join
    // later and puts the wolves in slots 2 and 3.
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
    partner.SetTargetList({3});
    partner.SetOpponentTarget(3);
    // The action names slot 2, the wolf itself, as its user and slot 0, the hero, as its target,
    // so one entry holds a number that must move and one that must stay.
    wolfA.SetCurActionList({{2, 0, 2, {0}, 0}});
    wolfA.SetTargetList({0});
    battle.SetPendingTargets({2});

    // Joining at slot 2 pushes the wolves up to 3 and 4. Stored slots of 2 or more must grow by
    // one, while 0 and 1 stay as they are.
    battle.CreatePlayer(TEAM_PLAYER, 2, "zirid");
    // wolfA and wolfB still refer to the same objects; only their slot numbers have changed.
    ASSERT_EQ(wolfA.Slot(), 3);
    ASSERT_EQ(wolfB.Slot(), 4);
    GameCommon::SSKILL_USE reserved;
    ASSERT_TRUE(hero.GetSkillUseDataInActionListInUI(0, reserved));
    EXPECT_EQ(reserved.targets, std::list<int16_t>{4});
    EXPECT_EQ(partner.TargetList(), std::list<int16_t>{4});
    EXPECT_EQ(partner.OpponentTarget(), 4);
    ASSERT_EQ(wolfA.CurActionList().size(), 1u);
    EXPECT_EQ(wolfA.CurActionList().front().userSlot, 3) << "the wolf's blow is still its own";
    EXPECT_EQ(wolfA.CurActionList().front().targets, std::list<int16_t>{0});
    EXPECT_EQ(wolfA.TargetList(), std::list<int16_t>{0});
    EXPECT_EQ(battle.PendingTargets(), std::list<short>{3});
}
