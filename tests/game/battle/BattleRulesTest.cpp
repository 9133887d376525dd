/*
 * Pins battle rules with small worked cases, from reading state files and reserving actions to
 * damage, targets, drops, walking, anchor points and the cheat skill lists. Tests with combatants
 * hold a FrozenClock, build an Arena, change a fighter through its setters or MutableInfo, make a
 * call and compare the outcome. CCharacterManager, CQueueChain and CItemManager are singletons, so
 * the tables a test writes into them are not tied to that test's Arena. Data files must be written
 * before the call that loads them.
 */
#include "game/battle/BattleRandom.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/CQueueChain.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

#include <set>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

}  // namespace

TEST(StateFiles, ReadStepsEventsAndCharacterReferences) {
    const support::TempDataFolder folder;
    // A character's id is its row in this table: "npt" is 0 and "zirid" is 1, which is the id
    // expected wherever the script names zirid.
    battletest::writeTable(folder, "CHAR.she", battletest::characterTable({{.name = "npt"}, {.name = "zirid"}}));
    // The text of an entry is the key its steps are stored under. The second entry names a file
    // that is not written, and it must leave no "gone" key rather than an empty one.
    folder.write("data/script/statefilelist.xml",
                 "<root><file path=\"data/script/lb_zirid.xml\">zirid_lb</file>"
                 "<file path=\"data/script/missing.xml\">gone</file></root>");
    folder.write("data/script/lb_zirid.xml", R"(<root>
  <step name="start">
    <who team="player">zirid</who>
    <target team="enemy" method="back">enemy2</target>
    <visible team="player" charname="zirid" team2="enemy" charname2="enemy7">true</visible>
    <fog enable="true" colorR="10" colorG="20" colorB="30" start="50" end="900" density="0.25"/>
    <anim loop="true" animend="false" ratio="1.5" speed="7.5" distance="40">skill01</anim>
    <camanim ratio="0.5">cam_zirid</camanim>
    <gameratio>0.5</gameratio>
    <delay>300</delay>
    <effectlist><e target="enemy1" loop="2">spark</e><e team="player" target="zirid">glow</e></effectlist>
    <nextstate>end</nextstate>
  </step>
  <step other="x"><nextstate>one</nextstate></step>
  <step other="y"><nextstate>two</nextstate></step>
  <event>
    <name>blow</name>
    <targetlist><target team="enemy">enemy0</target><target>enemy1</target><target team="player">nobody</target></targetlist>
    <damage>12</damage><animratio>-1</animratio>
  </event>
</root>)");
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    manager.LoadTables();
    ASSERT_EQ(manager.ScriptData().count("gone"), 0u);
    const ScriptStepMap& steps = manager.ScriptData().at("zirid_lb");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps.at("").strNextState, "two") << "steps without a name replace each other";
    const SSCRIPT_DATA& start = steps.at("start");
    EXPECT_EQ(start.who.nTeam, TEAM_PLAYER);
    EXPECT_EQ(start.who.nCharID, 1);
    EXPECT_EQ(start.target.nTeam, TEAM_ENEMY);
    // The number in the script counts from zero, so "enemy2" is the third enemy.
    EXPECT_EQ(start.target.nCharID, ScriptEnemy::Third);
    EXPECT_TRUE(start.bTargetBack);
    EXPECT_TRUE(start.bHasVisible);
    EXPECT_TRUE(start.bVisible);
    ASSERT_EQ(start.listVisible.size(), 2u);
    EXPECT_EQ(start.listVisible.back().nTeam, TEAM_ENEMY);
    // "enemy7" is beyond a side of three and still resolves, to the same enemy as "enemy1".
    EXPECT_EQ(start.listVisible.back().nCharID, ScriptEnemy::Second);
    EXPECT_TRUE(start.bFogOn);
    EXPECT_EQ(start.fogColor[2], 30);
    EXPECT_EQ(start.fFogEnd, 900.0f);
    EXPECT_FLOAT_EQ(start.fFogDensity, 0.25f);
    EXPECT_TRUE(start.bLoop);
    EXPECT_FALSE(start.bAnimEnd);
    EXPECT_FLOAT_EQ(start.fSpeed, 7.5f);
    EXPECT_EQ(start.strCamAnim, "cam_zirid");
    EXPECT_FLOAT_EQ(start.fCamRatio, 0.5f);
    EXPECT_FLOAT_EQ(start.fGameRatio, 0.5f);
    EXPECT_EQ(start.nDelay, 300);
    ASSERT_EQ(start.listEffect.size(), 2u);
    EXPECT_EQ(start.listEffect.front().nTeam, TEAM_ENEMY) << "a target before any side is an enemy";
    EXPECT_EQ(start.listEffect.front().nCharID, ScriptEnemy::Second);
    EXPECT_EQ(start.listEffect.front().nLoop, 2);
    EXPECT_EQ(start.listEffect.back().nCharID, 1);
    const SANIMEVENT_DATA& blow = manager.AnimEventData().at("zirid_lb").at("blow");
    ASSERT_EQ(blow.listTarget.size(), 3u);
    EXPECT_EQ(blow.listTarget.front().nCharID, ScriptEnemy::First);
    EXPECT_EQ(std::next(blow.listTarget.begin())->nCharID, ScriptEnemy::Second);
    EXPECT_EQ(blow.listTarget.back().nCharID, 0) << "an unknown hero is added with id 0";
    EXPECT_EQ(manager.CharacterInfo().count("nobody"), 1u);
    EXPECT_EQ(blow.nDamageValue, 12);
    EXPECT_FLOAT_EQ(blow.fAnimRatio, -1.0f);
    // The event has no gameratio element, so this -1 is the default, whereas the -1 of animratio
    // above was read from the file.
    EXPECT_FLOAT_EQ(blow.fGameRatio, -1.0f);
}

TEST(ReservedActions, HoldThreeChainByElementAndGiveBackACancelledLimitBreak) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    battletest::Table elements;
    elements.numberColumns = 3;
    elements.rows.resize(1);
    // One row of column and value pairs: element 1 followed by element 2 has the effect 30. Skills
    // 21 and 22 are given these two elements below, so reserving them in that order forms the
    // chain.
    elements.rows[0].numbers = {{0, 1}, {1, 2}, {2, 30}};
    battletest::writeTable(arena.data, "ELEMENT.she", elements);
    CQueueChain::GetInstance()->Load();
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    manager.MutableSkillInfo()[21].nElementType = 1;
    manager.MutableSkillInfo()[22].nElementType = 2;
    arena.Start();
    CCharacterLogic& hero = *arena.At(0);
    std::list<int16_t> targets{3};
    hero.PushActionWaitListInUI(21, 0, targets);
    hero.PushActionWaitListInUI(22, 0, targets);
    EXPECT_TRUE(hero.CanReserveActionWaitListInUI());
    // The third reservation fills the list; after two there was still room.
    hero.PushActionWaitListInUI(150, 0, targets);
    EXPECT_FALSE(hero.CanReserveActionWaitListInUI());
    GameCommon::SSKILL_USE second;
    ASSERT_TRUE(hero.GetSkillUseDataInActionListInUI(1, second));
    // The chain effect is stored with the later action of the pair, at index 1.
    EXPECT_EQ(second.chainEffect, 30);
    EXPECT_FALSE(hero.GetSkillUseDataInActionListInUI(3, second));
    // The gauge is read with all three actions reserved, so the check after the cancel shows that
    // cancelling does not change it.
    const int gauge = hero.Info().m_nLimitBreak;
    hero.SetLimitBreakMode(1);
    // Index 2 is skill 150, reserved last. Cancelling it takes the mode from 1 back to 2, so the
    // limit break can be chosen again.
    hero.CancelActionWaitListInUI(2);
    EXPECT_EQ(hero.LimitBreakMode(), 2);
    EXPECT_EQ(hero.Info().m_nLimitBreak, gauge);
    // An index outside the list is ignored: the two remaining actions stay, and the pops below
    // find exactly those two.
    hero.CancelActionWaitListInUI(9);
    EXPECT_EQ(hero.GetActionListInUI()->size(), 2u);
    EXPECT_TRUE(hero.PopActionWaitListInUI());
    EXPECT_TRUE(hero.PopActionWaitListInUI());
    EXPECT_FALSE(hero.PopActionWaitListInUI());
}

TEST(DamageRules, ElementsMagicHPAndTheGauge) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& hero = *arena.At(0);
    CCharacterLogic& wolf = *arena.At(3);
    using GameCommon::Element;
    // Raw damage is 200 throughout. Resistance takes its percentage off and stops at nothing, so
    // 150 gives 0 just as 100 does, while -50 adds half. Absorption of 50 turns the result
    // negative, -100. In the last case resistance alone would leave 150, and damageUp brings it to
    // 165.
    const struct {
        float resistance, absorption, damageUp;
        int expected;
    } cases[] = {{0, 0, 0, 200},   {50, 0, 0, 100},  {100, 0, 0, 0},  {150, 0, 0, 0},
                 {-50, 0, 0, 300}, {0, 50, 0, -100}, {25, 0, 20, 165}};
    for (const auto& c : cases) {
        wolf.MutableInfo().m_Stat.elements[Element::Fire] = {0, c.resistance, c.absorption};
        hero.MutableInfo().m_Stat.elements[Element::Fire].damageUp = c.damageUp;
        EXPECT_EQ(hero.CalculateElementDamage(0, Element::Fire, 200, 3), c.expected)
            << c.resistance << " " << c.absorption;
    }
    EXPECT_EQ(hero.CalculateElementDamage(0, Element::None, 200, 3), 200);

    // Magic: the floor is 30 per cent of the raw damage, then a spread of three either way, never below 1.
    hero.MutableInfo().m_Stat.magicAttack = 50;
    wolf.MutableInfo().m_Stat.magicDefence = 1000;
    // The spread is random, so the bounds are tried repeatedly. Raw damage is 50 + 50 = 100 and
    // the defence of 1000 would wipe it out, so the floor of 30 decides and results lie from 27 to
    // 33.
    for (int i = 0; i < 20; ++i) {
        const int damage = hero.CalculateMagicDamage(50, 0, 3, 1.0f, false);
        EXPECT_GE(damage, 30 - 3);
        EXPECT_LE(damage, 30 + 3);
    }
    wolf.MutableInfo().m_Stat.magicDefence = 0;
    hero.MutableInfo().m_Stat.magicAttack = 0;
    EXPECT_GE(hero.CalculateMagicDamage(0, 0, 3, 1.0f, false), 1);

    wolf.SetHP(50);
    // HP stops at 0 instead of going to -30. The heal below stops likewise at the hero's maximum
    // of 140.
    wolf.ModifyHP(-80, false);
    EXPECT_EQ(wolf.Info().m_Stat.hp, 0.0f);
    hero.SetHP(100);
    hero.ModifyHP(500, false);
    EXPECT_EQ(hero.Info().m_Stat.hp, 140.0f);
    EXPECT_EQ(hero.StateType(), CS_IDLE) << "healing past the maximum starts no reaction";
    hero.SetImmortal(true);
    hero.ModifyHP(-30, true);
    EXPECT_EQ(hero.Info().m_Stat.hp, 140.0f);

    hero.MutableInfo().m_nLimitBreak = 0;
    hero.SetLimitBreakMode(1);
    // A change of 0 still adds 5 to the gauge while it is in mode 1. The steps that follow build
    // on one another: 500 more is held at 100 and switches to mode 2, and -300 is held at 0 and
    // switches back to 1.
    hero.ModifyLimitBreakGage(0);
    EXPECT_EQ(hero.Info().m_nLimitBreak, 5);
    hero.ModifyLimitBreakGage(500);
    EXPECT_EQ(hero.Info().m_nLimitBreak, 100);
    EXPECT_EQ(hero.LimitBreakMode(), 2);
    hero.ModifyLimitBreakGage(-300);
    EXPECT_EQ(hero.Info().m_nLimitBreak, 0);
    EXPECT_EQ(hero.LimitBreakMode(), 1);
}

TEST(TargetRules, WeakestFallenSidesAndConfusion) {
    const platform::FrozenClock clock;
    BattleRandom::ForgetSeeds();
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& hero = *arena.At(0);
    // The wolves' maxima differ (90, 110 and 80), so equal HP is an unequal share of the maximum.
    // Slot 3 winning shows that HP itself is compared; by share, slot 4 with 40 of 110 would be
    // the weakest.
    for (int slot = 3; slot < 6; ++slot) arena.At(slot)->SetHP(40);
    std::list<int16_t> targets;
    hero.GetTargetID(2, targets, TEAM_ENEMY, CCharacterLogic::TT_WEAKEST);
    EXPECT_EQ(targets, std::list<int16_t>{3}) << "the first of equals";
    // Half a point less is enough to be the weakest, so the comparison must not round HP to whole
    // points.
    arena.At(5)->SetHP(39.5f);
    hero.GetTargetID(2, targets, TEAM_ENEMY, CCharacterLogic::TT_WEAKEST);
    EXPECT_EQ(targets, std::list<int16_t>{5});
    arena.At(4)->SetState(CharState::Gone);
    hero.GetTargetID(2, targets, TEAM_ENEMY, CCharacterLogic::TT_TEAM);
    EXPECT_EQ(targets, (std::list<int16_t>{3, 5}));
    for (int slot = 3; slot < 6; ++slot) arena.At(slot)->SetState(CharState::Gone);
    // targets still holds 3 and 5 from the call above, so an empty list also shows that the old
    // content is cleared when nobody can be chosen.
    hero.GetTargetID(2, targets, TEAM_ENEMY, CCharacterLogic::TT_AUTO);
    EXPECT_TRUE(targets.empty());
    for (int slot = 3; slot < 6; ++slot) arena.At(slot)->SetState(CharState::Standing);

    // A confused attacker never picks itself with a one-opponent skill, and may with a one-ally skill.
    bool self = false;
    for (int i = 0; i < 200; ++i) {
        hero.GetChaosTargetID(2, targets);
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_NE(targets.front(), 0);
    }
    CCharacterManager::GetInstance()->MutableSkillInfo()[70].nTargetType = GameCommon::STT_ONE_ALLY;
    // Picking itself is possible but random, so the loop draws until it happens and gives up after
    // 200 tries.
    for (int i = 0; i < 200 && !self; ++i) {
        hero.GetChaosTargetID(70, targets);
        self = targets.front() == 0;
    }
    EXPECT_TRUE(self);
}

TEST(Drops, RollTheirChanceAndTheirCount) {
    const platform::FrozenClock clock;
    BattleRandom::ForgetSeeds();
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& wolf = *arena.At(3);
    // The fields are item, lowest count, upper limit, chance in per cent and one more. The limit
    // itself is not reached: 2 and 5 give 2, 3 or 4. The third drop has no chance and must never
    // appear.
    wolf.MutableInfo().m_vecDropItem = {{20001, 2, 5, 100, 0}, {20002, 3, 3, 100, 0}, {20003, 1, 9, 0, 0}};
    std::set<int> counts;
    for (int i = 0; i < 60; ++i) {
        // Init rolls the drops afresh and replaces the earlier ones, so the size stays 2 on every
        // round.
        wolf.Init(AI_AUTO, TEAM_ENEMY, {0, 0, 0}, 1000, true, false);
        ASSERT_EQ(wolf.Drops().size(), 2u);
        counts.insert(wolf.Drops()[0].nCount);
        EXPECT_EQ(wolf.Drops()[1].nCount, 1) << "no range above the count gives one";
    }
    // The set must match exactly, so the 60 rounds have to produce all three counts and no other.
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
}

TEST(IdleState, WalksHomeByTheAngleToItAndTakesTheReadyPoseWithReservations) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& hero = *arena.At(0);
    hero.SetAware(false);
    // The hero stands at the origin facing +y, and x and y are where its home lies. Ahead, behind
    // and the two sides have a walk state each; (-100, 100), exactly 45 degrees off, counts as the
    // side. A home just 10 away starts no walk.
    const struct {
        float x, y;
        CHARACTER_STATE walk;
    } cases[] = {{0, 100, 0x01020003}, {-100, 0, 0x01020001},   {0, -100, 0x01020004},
                 {100, 0, 0x01020002}, {-100, 100, 0x01020001}, {0, 10, 0x01010001}};
    for (const auto& c : cases) {
        // Position and facing are set again for every case, because the angle to home is measured
        // from them and the loop call before may have changed them.
        hero.SetPos({0, 0, 0});
        hero.SetDir({0, 1, 0});
        hero.SetStageLocation({c.x, c.y, 0});
        hero.CharStateStart(CharState::Standing);
        hero.CharStateLoop(hero.State(), 10);
        EXPECT_EQ(hero.State(), c.walk) << c.x << ", " << c.y;
    }
    hero.SetPos({0, 0, 0});
    hero.SetStageLocation({0, 0, 0});
    hero.SetAIType(AI_PLAYER);
    hero.CharStateStart(CharState::Standing);
    std::list<int16_t> targets{3};
    // One reserved action turns standing into the ready pose on the next loop call, and popping it
    // turns it back.
    hero.PushActionWaitListInUI(2, 0, targets);
    hero.CharStateLoop(hero.State(), 10);
    EXPECT_EQ(hero.State(), CharState::ReadyPose);
    hero.PopActionWaitListInUI();
    hero.CharStateLoop(hero.State(), 10);
    EXPECT_EQ(hero.State(), CharState::Standing);
}

TEST(Steering, ACombatantBacksTowardsItsGoalAfterAnAttackAndOnTheWalkHomeWithHomeBehind) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& hero = *arena.At(0);
    // 0x01020004 is the walk the idle test expects with home behind; 0x01020003, with home ahead,
    // does not back.
    const struct {
        CHARACTER_STATE state;
        bool backs;
    } cases[] = {{0x01020004, true}, {0x07010001, true}, {0x07020003, true}, {0x01020003, false}, {0x01010001, false}};
    for (const auto& c : cases) {
        hero.SetPos({0, 0, 0});
        hero.SetDir({1, 0, 0});
        hero.SetState(c.state);
        // The goal lies towards -y. A combatant that backs therefore turns to (0, 1), its position
        // minus the goal, normalised; the others keep the (1, 0) set above.
        hero.MoveToKeepDir({0, -100, 0});
        hero.UpdateMovement(33, true);
        // Backing, it faces from the goal to where it stands; otherwise it keeps its facing.
        const kelvor::core::vector3df expected(c.backs ? 0.0f : 1.0f, c.backs ? 1.0f : 0.0f, 0);
        EXPECT_NEAR(hero.GetDir().x, expected.x, 1e-6f) << std::hex << c.state;
        EXPECT_NEAR(hero.GetDir().y, expected.y, 1e-6f) << std::hex << c.state;
    }
}

TEST(Approach, StopsAtTheAttackDistanceFromTheTarget) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& hero = *arena.At(0);
    CCharacterLogic& wolf = *arena.At(3);
    hero.SetPos({0, 0, 0});
    wolf.SetPos({0, 1000, 0});
    hero.MutableInfo().m_nApproachDistance = 100;
    hero.MutableInfo().m_fBodyRadius = 20;
    wolf.MutableInfo().m_fBodyRadius = 30;
    // The target must be known before the state starts, since starting it works out the distance
    // and the goal.
    hero.SetTargetList({3});
    hero.CharStateStart(0x06010001);
    // The gap kept is the approach distance plus both body radii, 100 + 20 + 30 = 150, so the goal
    // lies 850 along the line to the wolf.
    EXPECT_FLOAT_EQ(hero.Approach(), 1000 - 150);
    EXPECT_NEAR(hero.GetGoalPos().y, 850, 0.01);
}

TEST(AnchorPoints, ANodeIsPlacedInItsRootsParentAndAScreenPointKeepsToTheViewport) {
    using kelvor::scene::CEmptySceneNode;
    const auto top = kelvor::makeRef<CEmptySceneNode>(), root = kelvor::makeRef<CEmptySceneNode>(),
               middle = kelvor::makeRef<CEmptySceneNode>(), node = kelvor::makeRef<CEmptySceneNode>();
    top->setPosition({1000, 0, 0});
    root->setPosition({100, 0, 0});
    root->setScale({2, 2, 2});
    middle->setPosition({10, 0, 0});
    node->setPosition({0, 5, 0});
    top->addChild(root.get());
    root->addChild(middle.get());
    middle->addChild(node.get());
    kelvor::core::vector3df out(-1, -1, -1);
    CCharacterLogic::FindAbsolutePosition(root.get(), node.get(), out);
    // The root's scale of 2 applies to what hangs below it: x is 100 + 2 * 10 = 120 and y is 2 * 5
    // = 10. Adding the top node's 1000 gives the 1120 of the next call.
    EXPECT_EQ(out, kelvor::core::vector3df(120, 10, 0)) << "the root's own placement counts, its parent's does not";
    CCharacterLogic::FindAbsolutePosition(nullptr, node.get(), out);
    EXPECT_EQ(out, kelvor::core::vector3df(1120, 10, 0)) << "without a root, up to the top of the tree";
    CCharacterLogic::FindAbsolutePosition(root.get(), nullptr, out);
    EXPECT_EQ(out, kelvor::core::vector3df(1120, 10, 0)) << "no node leaves the point alone";

    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    const CCharacterLogic& hero = *arena.At(0);
    const kelvor::core::recti& viewport = arena.app.getDriver()->getViewport();
    const int width = viewport.getWidth(), height = viewport.getHeight();
    // The margins are 7 at the top, 40 at the bottom, 5 on the left and 30 on the right. They
    // matter only to a coordinate past the edge: (width, height) is kept as it is, while one pixel
    // more is pulled in to the margin. The axes are treated separately, as the last case shows.
    const struct {
        kelvor::core::position2di point, kept;
    } cases[] = {
        {{10, 20}, {10, 20}},
        {{width, height}, {width, height}},
        {{width + 1, height + 1}, {width - 30, height - 40}},
        {{-1, -1}, {5, 7}},
        {{-50, height + 9}, {5, height - 40}},
    };
    for (const auto& c : cases) {
        kelvor::core::position2di point = c.point;
        hero.GetInScreenPos(point, 7, 40, 5, 30);
        EXPECT_EQ(point, c.kept) << c.point.x << ", " << c.point.y;
    }
}

TEST(CheatSkills, GiveTheHeroesEveryItemSkillAndGiveTheirListsBack) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // Skills are found through the item's name. The item numbers run opposite to the skill
    // numbers, bolt 30001 to 41 and quake 30002 to 40, so the order of the resulting list tells
    // which of them it follows.
    manager.MutableSkillID()["quake"] = 40;
    manager.MutableSkillID()["bolt"] = 41;
    CItemManager& items = *CItemManager::GetInstance();
    CItem quake, bolt, potion;
    quake.m_id = 30002;
    quake.m_name = "quake";
    bolt.m_id = 30001;
    bolt.m_name = "bolt";
    potion.m_id = 21001;
    potion.m_name = "potion";
    for (const CItem& item : {quake, bolt, potion}) items.AddItemTable(item);
    // A hero of the roster whom this battle does not field, and whom the sample's table lacks, gets them too.
    manager.MutableCharacterInfo()["rir_adaroz"].m_listSkill = {2};
    arena.Battle().SetCheatSkill(true);
    // The list follows the item numbers, not the order of adding. It replaces the hero's own {2}
    // instead of extending it, and potion, which has no skill under its name, adds nothing.
    EXPECT_EQ(manager.CharacterInfo().at("dudod").m_listSkill, (std::list<int>{41, 40}));
    EXPECT_EQ(manager.CharacterInfo().at("rir_adaroz").m_listSkill, (std::list<int>{41, 40}));
    EXPECT_EQ(manager.CharacterInfo().count("wolf_a"), 1u);
    EXPECT_EQ(manager.CharacterInfo().at("wolf_a").m_listSkill, std::list<int>{2}) << "enemies keep theirs";
    // Switching off must bring back the list each hero had before, also for the hero who is not in
    // this battle.
    arena.Battle().SetCheatSkill(false);
    EXPECT_EQ(manager.CharacterInfo().at("dudod").m_listSkill, std::list<int>{2});
    EXPECT_EQ(manager.CharacterInfo().at("rir_adaroz").m_listSkill, std::list<int>{2});
    // The managers outlive this test, so the added hero and items are taken out again by hand.
    manager.MutableCharacterInfo().erase("rir_adaroz");
    items.Clear();
}
