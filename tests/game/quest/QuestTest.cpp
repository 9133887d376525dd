#include "../script/ScriptFixture.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameWorldServices.h"
#include "game/items/CInventory.h"
#include "game/quest/QuestReward.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/world/CBaseObjectIndex.h"

#include <gmock/gmock.h>

namespace scripttest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// Quest definitions come from the start-up scripts through the "VQ" rows, as in the game.
class Quests : public ScriptTest {
protected:
    enum : std::uint32_t { A = 10, B = 11, C = 12, D = 13 };

    void SetUp() override {
        ScriptTest::SetUp();
        CQuestDictoinary::GetInstance()->Clear();
        CQuestReward::GetInstance()->Clear();
        CTrophyProc::GetInstance()->Clear();
        CInventory::GetInstance()->Clear_All();
        createHost({LuaGlue::WaitRows(), LuaGlue::QuestRows(), LuaGlue::TrophyRows()});
        progress().ClearAll();
    }
    void TearDown() override {
        progress().ClearAll();
        CQuestDictoinary::GetInstance()->Clear();
        CQuestReward::GetInstance()->Clear();
        CTrophyProc::GetInstance()->Clear();
        CInventory::GetInstance()->Clear_All();
        ScriptTest::TearDown();
    }

    static CQuestProc& progress() { return *CQuestProc::GetInstance(); }
    static std::uint32_t gold() { return CInventory::GetInstance()->GetGold(); }
    static int raise(std::uint8_t kind, std::string_view name) {
        return progress().OnRaiseTrigger(RaiseTrigger::Named(kind, name));
    }

    /// A → B, A → C, B and C → D. Each pays a power of ten of gold, so that a double payment shows in the sum.
    void defineDiamond() {
        data.write("elder.lua", "VQ.Trace('elder speaks') VQ.WaitTalkEnd() VQ.Trace('elder is done')");
        data.write("lever.lua", "VQ.Trace('lever moves')");
        run(R"lua(
            for id = 10, 13 do VQ.QuestDic_Add(id) end
            VQ.QuestDic_AddTarget(10, 2, "elder", 1)
            VQ.QuestDic_RegEvent(10, 1, "elder", "data/script/elder.lua")
            VQ.QuestDic_AddTarget(11, 6, "castle", 1)
            VQ.QuestDic_AddTarget(12, 6, "castle", 1)
            VQ.QuestDic_AddTarget(12, 9, 11, 0)
            VQ.QuestDic_RegEvent(12, 7, "lever", "data/script/lever.lua")
            VQ.QuestDic_AddTarget(13, 7, "gate", 1)
            VQ.QuestDic_Link(10, 11) VQ.QuestDic_Link(10, 12)
            VQ.QuestDic_Link(11, 13) VQ.QuestDic_Link(12, 13)
            VQ.SetQuestReward(10, 1, 1)
            VQ.SetQuestReward(11, 1, 10)
            VQ.SetQuestReward(12, 1, 100)
            VQ.SetQuestReward(13, 1, 1000)
            VQ.SetQuestReward(13, 13, 5)
            VQ.RegTrophy(0, 10, 900, 0, 10, 11, 12, 13)
        )lua");
    }
};

TEST_F(Quests, ADiamondPaysEachQuestOnceAcrossASaveAndARestore) {
    defineDiamond();
    run("VQ.AddQuest(10)");
    EXPECT_EQ(raise(QT_TALK_START, "stranger"), 0);  // no event: the NPC's ordinary talk follows
    EXPECT_EQ(raise(QT_TALK_START, "elder"), 1);
    EXPECT_THAT(takeTrace(), ElementsAre("elder speaks"));
    raise(QT_TALK_END, "elder");
    EXPECT_EQ(gold(), 1u);
    EXPECT_TRUE(progress().IsCurrent(B));
    EXPECT_TRUE(progress().IsCurrent(C));

    // Saved half-way and restored into a game that went elsewhere meanwhile.
    const CQuestProc::Saved saved = progress().Save();
    EXPECT_THAT(saved.finished, ElementsAre(A));
    EXPECT_THAT(saved.current, ElementsAre(1u, B, C));  // the dictionary has no quest 2 here
    progress().ClearAll();
    progress().Restore(saved);
    EXPECT_TRUE(progress().IsDone(A));
    EXPECT_EQ(gold(), 1u);  // a restore pays nothing

    // One trigger completes B and C; finishing B then meets C's last target again, and C is still paid once.
    raise(QT_LEVEL_ENTER, "castle");
    EXPECT_EQ(gold(), 111u);
    EXPECT_THAT(progress().finishedList, ElementsAre(A, B, C));
    EXPECT_TRUE(progress().IsCurrent(D));
    EXPECT_EQ(raise(QT_OBJECT_USED, "lever"), 0);  // C is done: its event is gone
    raise(QT_OBJECT_USED, "gate");
    EXPECT_EQ(gold(), 1111u);
    EXPECT_THAT(progress().finishedList, ElementsAre(A, B, C, D));
    EXPECT_THAT(CTrophyProc::GetInstance()->popupQueue, ElementsAre(0u));
    frame();
    frame();
    EXPECT_THAT(takeTrace(), IsEmpty());  // the elder still waits for the end of a talk
}

TEST_F(Quests, ASuccessorWaitsForAllItsPredecessors) {
    defineDiamond();
    progress().AddQuest(B);
    progress().AddQuest(C);
    run("VQ.DoQuestCompleteForce(11)");
    EXPECT_TRUE(progress().IsCurrent(B));  // forced done, still current, and no successor started
    EXPECT_FALSE(progress().IsCurrent(D));
    EXPECT_EQ(gold(), 0u);
    run("VQ.DoQuestComplete(12)");
    EXPECT_TRUE(progress().IsCurrent(C));
    progress().Update();  // marked quests complete at the next update, without a matching target
    EXPECT_EQ(gold(), 100u);
    EXPECT_TRUE(progress().IsCurrent(D));
}

TEST_F(Quests, AQuestThatRestartsItselfStopsAtTheDepthLimit) {
    // Linked to itself and finished by its own start: each finish starts it again.
    run(R"lua(
        VQ.QuestDic_Add(50)
        VQ.QuestDic_AddTarget(50, 10, 50, 1)
        VQ.QuestDic_Link(50, 50)
        VQ.SetQuestReward(50, 1, 1)
    )lua");
    ::testing::internal::CaptureStdout();
    run("VQ.AddQuest(50)");
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("too deep"));
    EXPECT_GT(gold(), 0u);
    EXPECT_LE(gold(), static_cast<std::uint32_t>(CQuestProc::kMaxTriggerDepth));
    // The first finish is not listed; the later ones are.
    EXPECT_EQ(progress().finishedList.size() + 1, gold());
}

TEST_F(Quests, TargetsMatchOnTheFirst32BytesAndEventsOnTheWholeName) {
    const std::string longName(40, 'n');
    const std::string shortName(32, 'n');
    data.write("long.lua", "VQ.Trace('long event')");
    run(("VQ.QuestDic_Add(60) VQ.QuestDic_AddTarget(60, 8, '" + shortName +
         "', 1)"
         " VQ.QuestDic_AddTarget(60, 8, '" +
         shortName +
         "', 1)"
         " VQ.QuestDic_RegEvent(60, 8, '" +
         longName +
         "', 'data/script/long.lua')"
         " VQ.QuestDic_RegEvent(60, 12, 'x', 'data/script/long.lua')"
         " VQ.SetQuestReward(60, 1, 7) VQ.AddQuest(60)")
            .c_str());
    EXPECT_EQ(raise(QT_OBJECT_NEAR, longName), 0);
    EXPECT_THAT(takeTrace(), IsEmpty());
    EXPECT_EQ(gold(), 7u);  // both targets counted by one trigger, the quest paid once
    EXPECT_EQ(CQuestDictoinary::GetInstance()->FindQuestEvent(60, 12, "x", 0), nullptr);
}

TEST_F(Quests, TheChapterFollowsTheChapterMovesThatAreDone) {
    run(R"lua(
        VQ.QuestDic_Add(70) VQ.QuestDic_Add(71)
        VQ.QuestDic_ChapterMove(4, 70) VQ.QuestDic_ChapterMove(6, 71) VQ.QuestDic_ChapterMove(6, 0)
        VQ.DoQuestCompleteForce(70) VQ.DoQuestCompleteForce(71)
    )lua");
    progress().UpdateCurrentChapter(3);
    progress().UpdateCurrentChapter(-1);
    EXPECT_EQ(progress().currentChapter, 6);
    progress().UpdateCurrentChapter(-1);
    EXPECT_EQ(progress().currentChapter, 6);
}

TEST_F(Quests, TheRowsAnswerWhatIsCurrentAndDone) {
    run("VQ.QuestDic_Add(80) VQ.AddQuest(80) VQ.AddQuest(999)");
    run("VQ.Trace(VQ.IsQuestHave(80) .. VQ.IsQuestDone(80) .. VQ.IsQuestHave(999))");
    run("VQ.DoQuestCompleteForce(80) VQ.Trace(VQ.IsQuestDone(80) .. '') VQ.AddQuest(80)");
    EXPECT_THAT(takeTrace(), ElementsAre("100", "1"));
}

TEST_F(Quests, ExperienceGoesToTheRosterThePartyOrOneMemberAndSkipsWhoIsAbsent) {
    GameFlow& game = GameFlow::instance();
    // In the party's slot order; zirid (roster 2) and roredodo (roster 7) are not in it.
    for (const char* name : {"vuvodud", "dudod", "dazev", "cyborg"}) game.roster().AddPartyMember(name, name, 1);
    const auto experience = [&](const char* name) {
        return game.party()->GetPartyMember(std::string_view(name))->GetAbility().exp;
    };
    const std::int32_t before = experience("vuvodud");
    run(R"lua(
        VQ.SetQuestReward(90, 3, 10)     -- every member of the roster
        VQ.SetQuestReward(90, 4, 100)    -- the first three slots
        VQ.SetQuestReward(90, 7, 1000)   -- zirid, absent
        VQ.SetQuestReward(90, 10, 10000) -- cyborg
        VQ.SetQuestReward(90, 12, 7)     -- roredodo, absent
        VQ.SetQuestReward(90, 0, 3) VQ.SetQuestReward(90, 13, 3)
        VQ.SetQuestReward(90, 1, 5)      -- still paid after the skipped ones
    )lua");
    CQuestReward::GetInstance()->OnQuestComplete(90);
    EXPECT_EQ(experience("vuvodud") - before, 110);
    EXPECT_EQ(experience("dudod") - before, 110);
    EXPECT_EQ(experience("dazev") - before, 110);
    EXPECT_EQ(experience("cyborg") - before, 10010);
    EXPECT_EQ(gold(), 5u);
    GameState::FreeInstance();
    CBaseObjectIndex::GetInstance()->ClearAll();
}

TEST_F(Quests, PayingPaysWhatWasListedThoughAScriptThatPayingRunsAddsRewards) {
    GameFlow& game = GameFlow::instance();
    InstallGameWorldServices();  // the characters call their scripts
    game.roster().AddPartyMember("vuvodud", "vuvodud", 1);
    // Experience brings a level, and the level's script lists more rewards while the list is being paid.
    run(R"lua(
        function Skill_Level_Inspection(name, level, announce)
            for i = 1, 64 do VQ.SetQuestReward(91, 1, 1000) end
        end
        VQ.SetQuestReward(91, 5, 100000)
        VQ.SetQuestReward(91, 1, 5)
    )lua");
    const std::int32_t level = game.party()->GetPartyMember(std::string_view("vuvodud"))->GetLevel();
    CQuestReward::GetInstance()->OnQuestComplete(91);
    ASSERT_GT(game.party()->GetPartyMember(std::string_view("vuvodud"))->GetLevel(), level);
    EXPECT_EQ(gold(), 5u);
    EXPECT_GE(CQuestReward::GetInstance()->GetReward(91)->size(), 66u);
    ForgetGameWorldServices();
    GameState::FreeInstance();
    CBaseObjectIndex::GetInstance()->ClearAll();
}

}  // namespace
}  // namespace scripttest
