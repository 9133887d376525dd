// The rows that act on the level's characters and objects, over a game state with a floor at height 0.

#include "ScriptFixture.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/flow/GameSetUp.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/WorldPorts.h"
#include "tools/tables/TableWriter.h"

#include <gmock/gmock.h>

#include <memory>

namespace scripttest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vector3df = kelvor::core::vector3df;

/// Keeps what the world asks of the game: the popups and the quest triggers. The physical world is the level's, as
/// the game's own services answer it. The texts are the text table's: "text" and its id, but for the skill learnt.
struct RecordingServices final : ILevelPhysics, IFieldPopup, IQuestTrigger {
    // Each entry is the text, then the button's text in square brackets; the Button value itself
    // is not kept.
    std::vector<std::string> popups;
    // Each entry is the trigger's kind, a blank and its name, as in "7 lever".
    std::vector<std::string> triggers;

    // Asks the game flow at each call instead of keeping a pointer, so the answer is the world of
    // the level that stands at that moment.
    CPhysicalWorld* Physics() const override { return GameFlow::instance().physics(); }

    void SinglePopup(const std::string& text, const std::string& button, Button) override {
        popups.push_back(text + " [" + button + "]");
    }
    int Raise(const RaiseTrigger& trigger) override {
        triggers.push_back(std::to_string(trigger.kind) + " " + std::string(trigger.nameText()));
        return 0;
    }
};

// Gives each test a level with a party of two, vuvodud leading and dudod second, and a host that
// knows the character, object and party rows. In the scripts 'char' reaches the leader, so here it
// means vuvodud until a test changes that.
class WorldRows : public LevelScriptTest {
protected:
    void SetUp() override {
        LevelScriptTest::SetUp();
        tables::TableData table;
        table.stringTypes = {GameCommon::CellType::UInt8, GameCommon::CellType::UInt8, GameCommon::CellType::UInt8};
        // The third column is the text that the rows read. 2200 entries reach past the highest ids
        // that a test expects, such as 1874 and 1082 in the skill popup, and a text made of its id
        // shows in a failure which entry was taken.
        for (int id = 0; id < 2200; ++id) table.strings.push_back({"k", "x", "text" + std::to_string(id)});
        // This one needs a real format: the first %s takes the member's name and the second the
        // skill's.
        table.strings[text_ids::kSkillLearnt][2] = "%s has learnt %s!";
        const tables::Written written = tables::writeTable(table);
        // A table that could not be written ends SetUp here, with the writer's own error, before
        // anything tries to load it.
        ASSERT_TRUE(written) << written.error;
        data.write("TEXT_VALUE.she", written.bytes);
        // The text manager is shared, so entries left by an earlier test are dropped before this
        // table is loaded.
        CTextManager::GetInstance()->Clear();
        CTextManager::GetInstance()->Set("data/odsbinary/TEXT_VALUE.she");
        // The ports keep pointing at the fixture's member, so each lend here needs its takeBack in
        // TearDown before services is destroyed.
        ports::lend<ILevelPhysics>(services);
        ports::lend<IFieldPopup>(services);
        ports::lend<IQuestTrigger>(services);
        game.roster().AddPartyMember("vuvodud", "vuvodud", 1);
        game.roster().AddPartyMember("dudod", "dudod", 1);
        game.party()->SetLeader("vuvodud", true);
        createHost({LuaGlue::CharacterRows(), LuaGlue::CastRows(), LuaGlue::MapObjectRows(), LuaGlue::PlayerRows(),
                    LuaGlue::GameFlowRows(), LuaGlue::ObjectRows(), LuaGlue::PartyRows()});
    }
    // The order matters: the obstacle goes while its level still stands, and the ports are taken
    // back after the base has torn the level down, so that anything asking for the physics or the
    // popups on the way still gets an answer.
    void TearDown() override {
        obstacle.reset();
        LevelScriptTest::TearDown();
        ports::takeBack<ILevelPhysics>(services);
        ports::takeBack<IFieldPopup>(services);
        ports::takeBack<IQuestTrigger>(services);
        CTextManager::GetInstance()->Clear();
    }

    // The name has to be one of the party's, since the pointer is dereferenced as it comes.
    CPlayer& member(const char* name) { return *game.party()->GetPartyMember(std::string_view(name)); }
    /// A row's results, joined by blanks.
    std::string ask(const std::string& call) {
        // Lua fills results that are not there with nil, so a row with one result reads "1 nil
        // nil". A list of calls works too: each gives its first result and the last fills what is
        // left. If the script fails before its trace there is no line, and the answer is "error".
        run(("local a, b, c = " + call + " VQ.Trace(tostring(a) .. ' ' .. tostring(b) .. ' ' .. tostring(c))").c_str());
        const auto lines = takeTrace();
        return lines.empty() ? "error" : lines.back();
    }
    // The object is handed to the world map, and nothing here deletes it. The pointer returned is
    // for looking at it while it is still on the map.
    CSwitchObject* addSwitch(const char* name) {
        auto* lever = new CSwitchObject();
        lever->SetRegistBaseName(name);
        game.worldMap()->AddMapObject(lever);
        return lever;
    }

    RecordingServices services;
    // Kept in the fixture and not in the test, so that TearDown can release it before the level
    // goes.
    std::unique_ptr<CDynamicObstacle> obstacle;
};

TEST_F(WorldRows, SetPositionLandsNearTheGroundAndLeavesTheHighAirAndMapObjectsAlone) {
    CPlayer& hero = member("vuvodud");
    // The floor is at 0 and a character stands 10 above it. A height of 500 still counts as near
    // and becomes 10, while 1500 is kept as given.
    run("VQ.SetPosition('char', 100, 200, 500)");
    EXPECT_EQ(hero.CMovement::GetPos(), vector3df(100, 200, 10));
    run("VQ.SetPosition('char', 100, 200, 1500)");
    EXPECT_EQ(hero.CMovement::GetPos(), vector3df(100, 200, 1500));
    CSwitchObject* lever = addSwitch("lever");
    CQuest quest;
    quest.id = 120;
    CQuestDictoinary::GetInstance()->AddQuest(quest);
    // A map object is not put on the ground: 700 stays 700, where a character would have come down
    // to 10.
    run("VQ.SetPosition('lever', 5, 6, 700)");
    EXPECT_EQ(lever->m_position, vector3df(5, 6, 700));
    EXPECT_EQ(ask("VQ.GetPosition('lever')"), "5 6 700");
    // The obstacle has a name but was never given a place. The row answers three zeros for it, not
    // nils.
    obstacle = std::make_unique<CDynamicObstacle>();
    obstacle->SetRegistBaseName("gate");
    EXPECT_EQ(ask("VQ.GetPosition('gate')"), "0 0 0");
}

TEST_F(WorldRows, MoveToExWalksAtOneAndAHalfTimesTheSpeedOrArrivesAtOnceDuringASkip) {
    CPlayer& hero = member("vuvodud");
    hero.SetPos({0, 0, 10});
    // The speed of 4 becomes 4 x 1.5 = 6. No frame has run since, so the hero has his goal but
    // still stands at the start.
    run("VQ.MoveToEx('char', 1000, 0, 0, 'run', 4, 1)");
    EXPECT_EQ(hero.GetGoalPos(), vector3df(1000, 0, 0));
    EXPECT_FLOAT_EQ(hero.m_requestedSpeed, 6);
    EXPECT_EQ(hero.CMovement::GetPos(), vector3df(0, 0, 10));

    // During a skip nobody waits for the walk: the hero is put at the goal within the call, and
    // the height 0 that the script gave becomes 10 as he lands on the floor.
    host().StartCutSceneSkip();
    run("VQ.MoveToEx('char', -300, 40, 0, 'run', 4, 0)");
    EXPECT_EQ(hero.CMovement::GetPos(), vector3df(-300, 40, 10));
}

TEST_F(WorldRows, SetHoldAirTakesGravityAwayAndGivesItBack) {
    CPlayer& hero = member("dudod");
    // Holding means an acceleration of zero; letting go puts back the downward 9.8 on the third
    // axis, which is the height.
    run("VQ.SetHoldAir('dudod', 1)");
    EXPECT_EQ(hero.m_acceleration, vector3df());
    run("VQ.SetHoldAir('dudod', 0)");
    EXPECT_EQ(hero.m_acceleration, vector3df(0, 0, -9.8f));
}

TEST_F(WorldRows, AddNpcMakesPlacesOrFindsAndDeleteNpcTakesItOut) {
    // The flag sits in a shared instance and may still be set, so it is cleared to show that
    // AddNPC is what raises it.
    CQuestProc::GetInstance()->questsChanged = false;
    const std::string index = ask("VQ.AddNPC('baker', 'villager', 300, 0, 400)");
    // The cast gives null both for a name not found and for an object of another class, so the
    // assertion has to come before the first use of baker.
    auto* baker = dynamic_cast<CCharNPC*>(LuaGlue::GetBaseObject(std::string_view("baker")));
    ASSERT_NE(baker, nullptr);
    EXPECT_EQ(index, std::to_string(baker->GetObjectID()) + " nil nil");
    EXPECT_EQ(baker->CMovement::GetPos(), vector3df(300, 0, 10));
    EXPECT_TRUE(CQuestProc::GetInstance()->questsChanged);
    EXPECT_EQ(game.characters().size(), 1u);

    // Found again by its name, and moved.
    EXPECT_EQ(ask("VQ.AddNPC('baker', 'villager', 0, 300, 0)"), index);
    EXPECT_EQ(baker->CMovement::GetPos(), vector3df(0, 300, 10));
    // The second name is the one looked up in the tables. As 'nobody' is not in them, no object is
    // made and the script gets 0 in place of an id.
    EXPECT_EQ(ask("VQ.AddNPC('ghost', 'nobody', 0, 0, 0)"), "0 nil nil");

    // A party member joins the level once, and leaves it with its own reference.
    CPlayer& second = member("dudod");
    // Compared as a difference, since the party holds references of its own. Two AddNPC calls may
    // add just one, and DeleteNPC has to give exactly that one back.
    const int references = second.getReferenceCount();
    EXPECT_EQ(ask("VQ.AddNPC('dudod', 'dudod', 50, 50, 0)"), std::to_string(second.GetObjectID()) + " nil nil");
    EXPECT_EQ(ask("VQ.AddNPC('dudod', 'dudod', 50, 50, 0)"), std::to_string(second.GetObjectID()) + " nil nil");
    EXPECT_EQ(second.getReferenceCount(), references + 1);
    EXPECT_EQ(game.characters().size(), 2u);

    // Plants the two characters where the game keeps plain pointers to them, as talk partner and
    // in the leader's overlaps, to show that DeleteNPC clears those places as well.
    game.setUp().talkPartner(baker);
    member("vuvodud").m_overlaps = {baker, &second};
    // baker's last reference goes here, so from now on the pointer must not be followed and the
    // test looks the name up instead. Deleting a name that does not exist has to pass without
    // effect.
    run("VQ.DeleteNPC('baker') VQ.DeleteNPC('dudod') VQ.DeleteNPC('nobody')");
    EXPECT_EQ(game.dialog().partner, nullptr);
    // The entries become null in their places; the list keeps its length of two.
    EXPECT_THAT(member("vuvodud").m_overlaps, ElementsAre(nullptr, nullptr));
    EXPECT_THAT(game.characters(), IsEmpty());
    EXPECT_EQ(LuaGlue::GetBaseObject(std::string_view("baker")), nullptr);  // destroyed with its last reference
    EXPECT_EQ(second.getReferenceCount(), references);
}

TEST_F(WorldRows, SwitchesTakeActionsStatesQuestsAndTheEnabledFlag) {
    CSwitchObject* lever = addSwitch("lever");
    CQuest quest;
    quest.id = 120;
    CQuestDictoinary::GetInstance()->AddQuest(quest);
    // The switch is disabled before its action is run, and the state still goes from 0 to 1 below:
    // the flag does not hold back an action that a script asks for.
    run("VQ.AddSwitchAction('lever', 1, '') VQ.SetSwitchQuest('lever', 120) VQ.SetSwitchEnable('lever', 0)");
    EXPECT_EQ(lever->m_quest, 120u);
    EXPECT_FALSE(lever->m_enabled);
    EXPECT_EQ(ask("VQ.GetSwitchState('lever')"), "0 nil nil");
    run("VQ.DoSwitchAction('lever', 1)");
    EXPECT_EQ(ask("VQ.GetSwitchState('lever')"), "1 nil nil");
    EXPECT_THAT(services.triggers, ElementsAre("7 lever"));
    // An object that is no switch and an argument that is no name at all both read as state 0,
    // without a script error.
    EXPECT_EQ(ask("VQ.GetSwitchState('char')"), "0 nil nil");
    EXPECT_EQ(ask("VQ.GetSwitchState({})"), "0 nil nil");
}

TEST_F(WorldRows, AnimationObjectsJoinTheRunningSetOnceAndLeaveItWhenStoppedOrTakenOut) {
    ::testing::internal::CaptureStdout();  // the scene file is missing: the object stands, with nothing to play
    const std::string index = ask("VQ.AddAniObject('nothing.zozi', 'scene')");
    // The file differs but the name is the same, so no second object is made and the first one's
    // id comes back.
    EXPECT_EQ(ask("VQ.AddAniObject('other.zozi', 'scene')"), index) << "found again by its name";
    run("VQ.DoCombinationAnimation('scene', 'walk') VQ.DoCombinationAnimation('scene', 'walk')");
    ::testing::internal::GetCapturedStdout();
    // A reference to the level's own list, so the checks below see each change without asking
    // again. Two starts of the same animation have left one entry.
    auto& running = game.level().combinationAnimations;
    ASSERT_EQ(running.size(), 1u);
    run("VQ.StopCombinationAnimation('scene')");
    // Stopping is checked after this update, which is where the list drops entries that have
    // stopped. DeleteObject further down has to take its entry out at once, as the object is gone
    // before another update.
    game.Update_CombinationAnimation();
    EXPECT_THAT(running, IsEmpty());

    ::testing::internal::CaptureStdout();
    run("VQ.DoCombinationAnimation('scene', 'walk')");
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(running.size(), 1u);
    run("VQ.DeleteObject('scene')");
    EXPECT_THAT(running, IsEmpty());
    EXPECT_THAT(game.worldMap()->MapObjects(), IsEmpty());
    EXPECT_EQ(ask("VQ.GetObject('scene')"), "0 nil nil");
}

TEST_F(WorldRows, DeleteObjectTakesMapObjectsOutAndLeavesCharactersAlone) {
    CSwitchObject* lever = addSwitch("lever");
    CSwitchObject* other = addSwitch("other");
    CPlayer& hero = member("vuvodud");
    // The lever is both the focus object and an overlap of the hero, so its deletion has several
    // pointers to clear.
    game.setUp().focusObject(lever);
    hero.m_overlaps = {lever, other};
    run("VQ.DeleteObject('char') VQ.DeleteObject('other')");
    // 'char' is a character, so the row leaves it alone; 'other' goes, and its place in the
    // overlaps stays as a null.
    EXPECT_THAT(hero.m_overlaps, ElementsAre(lever, nullptr));
    EXPECT_EQ(game.worldMap()->MapObjects().size(), 1u);
    run("VQ.DeleteObject('lever')");
    EXPECT_EQ(game.focus().object, nullptr);
    // With the focus object gone the overlaps are empty altogether; not even the null left by
    // 'other' remains.
    EXPECT_THAT(hero.m_overlaps, IsEmpty());
    EXPECT_THAT(game.worldMap()->MapObjects(), IsEmpty());
    EXPECT_NE(LuaGlue::GetBaseObject(std::string_view("char")), nullptr);
}

TEST_F(WorldRows, TheLeaderChangesPlaceWithTheNamedMemberAndAStrangerChangesNothing) {
    CPlayer& hero = member("vuvodud");
    // A place unlike the party's start, so that the new leader's position below can only have come
    // from the old one.
    hero.SetPos({700, 800, 10});
    run("VQ.ChangeLeader('nobody')");
    EXPECT_EQ(game.party()->GetLeader(), &hero);
    EXPECT_EQ(hero.CMovement::GetPos(), vector3df(700, 800, 10));
    // The new leader moves to the first slot and stands where the old one stood, so the player's
    // place in the level does not jump.
    run("VQ.ChangeLeader('dudod')");
    EXPECT_EQ(game.party()->GetLeader(), &member("dudod"));
    EXPECT_EQ(game.party()->GetSlots()[0], &member("dudod"));
    EXPECT_EQ(member("dudod").CMovement::GetPos(), vector3df(700, 800, 10));
}

TEST_F(WorldRows, PlayerFlagsAndTheBattlesEvasion) {
    ::testing::internal::CaptureStdout();
    // Any value but 0 counts as set: the 5 is logged as 1 and read back as 1.
    run("VQ.SetEventCheck('char', 5)");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Player Event Check 1\n");
    EXPECT_EQ(ask("VQ.GetEventCheck('char')"), "1 nil nil");
    // A name without a player gives nil, which a script can tell from a flag that is off.
    EXPECT_EQ(ask("VQ.GetEventCheck('nobody')"), "nil nil nil");
    // The row takes no name and reaches the whole party, not just the leader.
    run("VQ.SetPlayerDisregard(1)");
    EXPECT_TRUE(member("vuvodud").m_disregarded);
    EXPECT_TRUE(member("dudod").m_disregarded);
    // The evasion flag belongs to the running battle, so one has to exist before the row can
    // change it.
    game.mutableBattle() = std::make_unique<CBattleManager>(nullptr, false);
    run("VQ.SetBattleCanEvade(0)");
    EXPECT_FALSE(game.battle()->CanEvade());
}

TEST_F(WorldRows, SkillsAreLearntOnceAndAnnouncedInTheFieldWithTheTableTextAsData) {
    CCharacterManager& battle = *CCharacterManager::GetInstance();
    // Copies of the three shared tables, put back at the end. The checks in between are EXPECTs,
    // which do not leave the test early, so a failed one still reaches the lines that restore
    // them.
    const auto savedCharacters = battle.CharacterInfo();
    const auto savedIds = battle.SkillID();
    const auto savedSkills = battle.SkillInfo();
    battle.MutableCharacterInfo()["dudod"].m_listSkill = {2};
    // The name holds a percent sign on purpose: used as a format it would be read as a conversion,
    // used as data it comes out as it stands.
    battle.MutableSkillID()["Flame %n"] = 7;
    battle.MutableSkillInfo()[7].strDisplayName = "Flame %n";
    battle.MutableSkillInfo()[3].strDisplayName = "Spark";
    // Makes sure that 9 is unknown, whatever the tables held before.
    battle.MutableSkillInfo().erase(9);

    // From {2}: 2 is known already, 3 is added, 'nobody' has no list to add to and 9 is not in the
    // table, which leaves {2, 3}.
    run("VQ.AddSkill('dudod', 2) VQ.AddSkill('dudod', 3) VQ.AddSkill('nobody', 3) VQ.AddSkill('dudod', 9)");
    EXPECT_THAT(battle.MutableCharacterInfo()["dudod"].m_listSkill, ElementsAre(2, 3)) << "9 is no skill of the table";
    game.setUp().currentState(GAME_MAIN_MENU);
    // The result tells whether the skill was announced, not whether it was learnt: in the main
    // menu the first call learns it and still gives 0.
    EXPECT_EQ(ask("VQ.LearnSkill('dudod', 'Flame %n', 1)"), "0 nil nil");  // learnt, not announced here
    EXPECT_EQ(ask("VQ.LearnSkill('dudod', 'Flame %n', 1)"), "0 nil nil");  // known already
    // Forgets the skill again, since one already known would give 0 in the field as well.
    battle.MutableCharacterInfo()["dudod"].m_listSkill = {2};
    game.setUp().currentState(GAME_FIELD_SCENE);
    EXPECT_EQ(ask("VQ.LearnSkill('dudod', 'Flame %n', 1)"), "1 nil nil");
    EXPECT_EQ(ask("VQ.LearnSkill('dudod', 'Unknown', 1)"), "0 nil nil");
    // One popup from all the calls: the two in the main menu and the unknown skill raised none.
    // The %n reached the text unchanged.
    EXPECT_THAT(services.popups, ElementsAre("text1874 has learnt Flame %n! [text1082]"));

    battle.MutableCharacterInfo() = savedCharacters;
    battle.MutableSkillID() = savedIds;
    battle.MutableSkillInfo() = savedSkills;
}

TEST(WeakDeviceFiles, TheMeshAndAnimationNamesGetTheirWeakVersionOnceAndWithinTheLimit) {
    const std::string longMesh = std::string(120, 'm') + ".zozi";  // 125: "_low" would make 129
    // The first two strings go in and the last two are expected back. "_low" goes before the first
    // ".zozi" and "_field" before the first "_ani.zozi", later ones being left alone. Names that
    // have their weak version already stay as they are, as do the pc_ pair, the mesh that would
    // grow too long and an animation without that ending.
    struct Case {
        std::string mesh, animation, weakMesh, weakAnimation;
    } cases[] = {
        {"hero.zozi", "hero_ani.zozi", "hero_low.zozi", "hero_field_ani.zozi"},
        {"hero_low.zozi", "hero_field_ani.zozi", "hero_low.zozi", "hero_field_ani.zozi"},
        {"a.zozi.zozi", "a_ani.zozi_ani.zozi", "a_low.zozi.zozi", "a_field_ani.zozi_ani.zozi"},
        {"pc_vuvodud_cloak.zozi", "pc_ani.zozi", "pc_vuvodud_cloak.zozi", "pc_ani.zozi"},
        {longMesh, "x.anim", longMesh, "x.anim"},
    };
    // Taken by value because useWeakDeviceFiles rewrites both strings in place.
    for (Case c : cases) {
        LuaGlue::useWeakDeviceFiles(c.mesh, c.animation);
        EXPECT_EQ(c.mesh, c.weakMesh);
        EXPECT_EQ(c.animation, c.weakAnimation);
    }
}

TEST_F(WorldRows, ScriptedBattlesTakeTheirHeroesByNameFromTheFirstSlotsOrFromTheMemorizedLineUp) {
    // After the battle's name come three heroes and then three enemies. '-' and '' both fill a
    // place without naming anyone, and the lists close up over them.
    run("VQ.DoBattle('duel', 'vuvodud', '-', 'dudod', 'wolf', '', 'ogre')");
    EXPECT_TRUE(game.encounter().scripted);
    EXPECT_EQ(game.encounter().scriptedName, "duel");
    EXPECT_EQ(game.machine().pending, GAME_BATTLE_LOADING);
    EXPECT_THAT(game.encounter().scriptedParty, ElementsAre("vuvodud", "dudod")) << "a name of one letter leaves a gap";
    EXPECT_THAT(game.encounter().scriptedEnemies, ElementsAre("wolf", "ogre"));

    // The memorized line-up stays what it was when the slots change; the first slots follow the party.
    game.setUp().noScriptedFighters();
    run("VQ.MemorizeEntry()");
    // Three results joined by blanks: the third place is an empty string and not nil, hence the
    // blank at the end.
    EXPECT_EQ(ask("VQ.GetMemorizedMember()"), "vuvodud dudod ");
    // Turns the slots round to dudod, vuvodud, so that the memorized order and the current one can
    // be told apart below.
    game.party()->SetLeader("dudod", true);
    run("VQ.DoBattle_Memorize('again', 'ogre', '-', '-')");
    EXPECT_THAT(game.encounter().scriptedParty, ElementsAre("vuvodud", "dudod"));
    // The first two names were put there by DoBattle_Memorize, in the memorized order; this row
    // adds the party as its slots stand now.
    run("VQ.DoBattle_Base('base', 'ogre', '-', '-')");
    EXPECT_THAT(game.encounter().scriptedParty, ElementsAre("vuvodud", "dudod", "dudod", "vuvodud"))
        << "the rows append; the battle's end empties the lists";
    EXPECT_EQ(game.encounter().scriptedName, "base");
    // The memorized line-up lives outside the fixture and would otherwise be there for the next
    // test.
    LuaGlue::MemorizedMembers() = {};
}

TEST_F(WorldRows, ConditionsReachEveryMemberOrTheNamedOneAndPlayerValuesAnswerOnlyForPlayers) {
    // 'all' is taken as the whole party, not as a character's name.
    run("VQ.SetPlayerCondition('all', 'Poison', 1)");
    EXPECT_TRUE(member("vuvodud").IsDeBuff("Poison"));
    EXPECT_TRUE(member("dudod").IsDeBuff("Poison"));
    ::testing::internal::CaptureStdout();
    // A character of the tables outside the party is no member; a name that no table holds is logged once.
    run("VQ.SetPlayerCondition('dudod', 'Poison', 0) VQ.SetPlayerCondition('zirid', 'Poison', 0)"
        " VQ.SetPlayerCondition('nobody', 'Poison', 0) VQ.SetPlayerCondition('nobody', 'Poison', 0)");
    // zirid is in the tables but not in the party and gets the shorter message. 'nobody' is in no
    // table, and its two calls leave a single line.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Not Plyaer Find : zirid\nNot Find character \"nobody\" of the script's SetPlayerCondition: no table "
              "holds it, and the row does nothing with it\n");
    EXPECT_TRUE(member("vuvodud").IsDeBuff("Poison"));
    EXPECT_FALSE(member("dudod").IsDeBuff("Poison"));
    EXPECT_EQ(ask("VQ.IsDeBuffEnable('char', 'Poison')"), "1 nil nil");

    member("vuvodud").Ability().hp = 77;
    EXPECT_EQ(ask("VQ.GetHP('char')"), "77 nil nil");
    // Found by its name alone, without joining the level. The nils below therefore mean that the
    // object is no player, not that it is missing.
    CCharNPC guard;
    guard.SetRegistBaseName("guard");
    EXPECT_EQ(ask("VQ.GetHP('guard')"), "nil nil nil");
    EXPECT_EQ(ask("VQ.IsDeBuffEnable('guard', 'Poison')"), "nil nil nil");
    // Three calls in one list fill a, b and c, one result each. In the next check two calls leave
    // the third place nil, and -1 is the index of a character outside the party.
    EXPECT_EQ(ask("VQ.IsExistParty('dudod'), VQ.IsExistParty('guard'), VQ.GetLeaderName()"), "1 0 vuvodud");
    EXPECT_EQ(ask("VQ.GetCharIndex('dudod'), VQ.GetCharIndex('guard')"), "1 -1 nil");
}

}  // namespace
}  // namespace scripttest
