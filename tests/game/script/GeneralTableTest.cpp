/*
 * Checks the general script table as a whole: first that its names match a fixed list, then that
 * bad arguments to one row do not stop other scripts. The fixture builds a level with one object
 * of each kind the rows work on and registers the complete table with a script host. The second
 * test turns those objects into names and ids, lets badArgumentLists weave them into argument
 * lists and hands these to callEveryRowBadly. All rows run against the same level and host, so
 * whatever one row changes is still there for the next.
 */
#include "BadArguments.h"
#include "ScriptFixture.h"
#include "game/characters/CPartySystem.h"
#include "game/data/GameState.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace scripttest {
namespace {

using ::testing::IsEmpty;

/// The names of the general table, as the game's scripts know them.
const char* const kTableNames[] = {"WaitTime",
                                   "WaitMove",
                                   "WaitAniEvent",
                                   "WaitTalkEnd",
                                   "WaitBattle",
                                   "WaitUIEvent",
                                   "DoSubRoutineString",
                                   "PrintLog",
                                   "rand",
                                   "rest",
                                   "VecNormalize",
                                   "VecDot",
                                   "SetStartMap",
                                   "AddStartQuest",
                                   "SetGameState",
                                   "SetNextMap",
                                   "AddLevelProperty",
                                   "JumpNextMap",
                                   "SetCameraFarClip",
                                   "SetFogColor",
                                   "SetFogDistance",
                                   "SetFogEnable",
                                   "SetBGAmbientColor",
                                   "SetMapState",
                                   "GetMapState",
                                   "SetCameraPos",
                                   "SetCameraTarget",
                                   "SetCameraFollow",
                                   "SetCameraFollowOffset",
                                   "SetCameraFollowTargetOffset",
                                   "SetCameraSpeed",
                                   "GetCameraPos",
                                   "GetCameraDir",
                                   "SetCameraDir",
                                   "DoCameraRotate",
                                   "LoadCameraAni",
                                   "DoCameraAni",
                                   "DoCameraAniWorld",
                                   "StopCameraAni",
                                   "SetCamDefaultDist",
                                   "SetCamDefaultOffset",
                                   "AddEnvEffect",
                                   "SetPostEffect",
                                   "QuestDic_Add",
                                   "QuestDic_AddTarget",
                                   "QuestDic_Link",
                                   "QuestDic_RegEvent",
                                   "QuestDic_SetString",
                                   "QuestDic_SetLog",
                                   "QuestDic_SetNaviTarget",
                                   "RegLevelLink",
                                   "QuestDic_MapOpen",
                                   "QuestDic_ChapterMove",
                                   "RegTrophy",
                                   "DoTrophyComplete",
                                   "AddQuest",
                                   "IsQuestHave",
                                   "IsQuestDone",
                                   "DoQuestComplete",
                                   "DoQuestCompleteForce",
                                   "SetQuestReward",
                                   "AddPartyMember",
                                   "RemovePartyMember",
                                   "GetLeaderName",
                                   "IsExistParty",
                                   "ChangeLeader",
                                   "MemorizeEntry",
                                   "GetMemorizedMember",
                                   "SetResourcePath",
                                   "SetCharLOD",
                                   "SetResourceBound",
                                   "SetUIVisible",
                                   "SetDialogText",
                                   "SetDialogNameText",
                                   "SetDialog",
                                   "GetText",
                                   "GetStr",
                                   "ShowPopUpDialog",
                                   "ShowGetItemText",
                                   "SetFade",
                                   "ShowPopUpDialog_voice",
                                   "SetDialog_voice",
                                   "ShowChapterMove",
                                   "ShowMapTitle",
                                   "SetNaviVisible",
                                   "SetNaviTarget",
                                   "SetNaviTargetName",
                                   "GetObject",
                                   "GetPosition",
                                   "SetPosition",
                                   "GetDir",
                                   "MoveTo",
                                   "MoveToEx",
                                   "DirTo",
                                   "DirToTarget",
                                   "SetDirTarget",
                                   "StopMove",
                                   "PlayAni",
                                   "DoBattle",
                                   "DoBattle_Base",
                                   "DoBattle_Memorize",
                                   "SetCurBattleDir",
                                   "AddNPC",
                                   "DeleteNPC",
                                   "PlayEffect",
                                   "StopEffect",
                                   "SetNPCTendency",
                                   "SetNpcActivityType",
                                   "SetNPCRoutes",
                                   "AddAniObject",
                                   "SetActor",
                                   "DoCombinationAnimation",
                                   "EndCombinationAnimation",
                                   "StopCombinationAnimation",
                                   "SetHoldAir",
                                   "AddSwitchAction",
                                   "GetSwitchState",
                                   "DoSwitchAction",
                                   "SetSwitchEnable",
                                   "SetSwitchQuest",
                                   "SetObstacleActive",
                                   "DeleteObject",
                                   "SetNPCActRange",
                                   "SetNPCActMaxTime",
                                   "SetNPCSightRange",
                                   "SetNPCTalkRange",
                                   "SetNormalTalk",
                                   "SetNormalTalkList",
                                   "GetNpcTalkListStart",
                                   "GetNpcTalkListEnd",
                                   "Get_TalkList_Name",
                                   "Get_TalkList_Text",
                                   "SetNpcTalkUIVisible",
                                   "SetNpcTalkPos",
                                   "GetCharacterLevel",
                                   "LearnSkill",
                                   "GetLevelName",
                                   "GetPlayAnimationName",
                                   "SetVendorItemTable",
                                   "SetVendorSPItem",
                                   "LoadAnimation",
                                   "LoadDefaultAnimation",
                                   "ChangeCharacterMesh",
                                   "GetPlayerCondition",
                                   "GetHP",
                                   "GetMP",
                                   "GetEventCheck",
                                   "SetEventCheck",
                                   "IsSkillCheck",
                                   "IsDeBuffEnable",
                                   "AddSkill",
                                   "AddItemName",
                                   "AddItem",
                                   "RemoveItem",
                                   "ExistItem",
                                   "AddGold",
                                   "InitEquipment",
                                   "AddEquipment",
                                   "AddLimitTime",
                                   "VuvodudRide",
                                   "VuvodudWalk",
                                   "PlayBGM_Script",
                                   "PlaySound_Script",
                                   "PlayEventSound_Script",
                                   "PlayStepSound_Script",
                                   "SetBattleCanEvade",
                                   "SetZedireCamera",
                                   "StartZedireRace",
                                   "SetZedireMeshName",
                                   "SetZedireFlagEffectName",
                                   "SetZedireLootRadius",
                                   "SetZedireRaceTimes",
                                   "SetZedireNextState",
                                   "ZedirePlayAnimation",
                                   "SetZedireRaceSpeedUpRate",
                                   "SetZedireRaceSpeedDownRate",
                                   "SetZedireRaceInitialSpeed",
                                   "SetZedireRaceLimitSpeed",
                                   "SetRideImpossibleMap",
                                   "GetCharIndex",
                                   "UI_Race_HandlingSense",
                                   "UI_Race_SpeedMultiply",
                                   "CheckPoint",
                                   "SetPlayerCondition",
                                   "GetOffZedire",
                                   "SetCallBackPopup",
                                   "SetZedireDisregard",
                                   "SetPlayerDisregard",
                                   "SetVisibleMapObject",
                                   "SetVisibleWeapon",
                                   "AddVendorItemTable",
                                   "GetDeviceCapability",
                                   "SetSoundMap",
                                   "IsZedire",
                                   "AddWeapon",
                                   "AddWeapon_PlayerType",
                                   "PlayAmbientSound",
                                   "StopAmbientSound",
                                   "PlayStartBGM",
                                   "SetCurrentCamera",
                                   "SetIsNpcTalk",
                                   "PlayAmbient_Script",
                                   "PlayLevelAmbient_Script"};

/// The whole table over a game with a level: a leader, an NPC, a switch, an obstacle and an animation object that
/// has no scene, each known by name.
class GeneralTable : public LevelScriptTest {
protected:
    // The base class sets up first because everything below works on its game. The objects are
    // placed before the host is created, so the level is complete by the time a script can run.
    void SetUp() override {
        LevelScriptTest::SetUp();
        // The member has to join the party before SetLeader can choose it by the same name.
        game.roster().AddPartyMember("vuvodud", "vuvodud", 1);
        game.party()->SetLeader("vuvodud", true);
        game.levelObjects().AddNPC("npc1", "villager", {100, 0, 0});
        // The map receives the bare pointer, and the fixture neither keeps nor deletes it. The
        // name and the action are set beforehand, so the switch is complete when it joins the map.
        auto* lever = new CSwitchObject();
        lever->SetRegistBaseName("switch1");
        lever->AddAction(1, "on");
        game.worldMap()->AddMapObject(lever);
        // Unlike the switch, the obstacle is not added to the map. Scripts reach it by its
        // registered name, and the fixture has to keep it alive for as long as they may do so.
        obstacle = std::make_unique<CDynamicObstacle>();
        obstacle->SetRegistBaseName("obstacle1");
        ::testing::internal::CaptureStdout();
        // This overload takes a file name, a kind and a name instead of a finished object. What it
        // prints to standard output is captured and thrown away, which keeps the test log
        // readable.
        game.worldMap()->AddMapObject("nothing.zozi", GOBJ_ANIMATIONHELPER, "helper1");
        ::testing::internal::GetCapturedStdout();
        createHost({wholeTable()});
    }
    // The obstacle goes first, while the level and the host of the base class still stand. Left to
    // the member's own destructor, it would outlive the base class's TearDown.
    void TearDown() override {
        obstacle.reset();
        LevelScriptTest::TearDown();
    }

    // Owned here and set anew for each test; empty before SetUp and after TearDown.
    std::unique_ptr<CDynamicObstacle> obstacle;
};

TEST_F(GeneralTable, RegistersEveryNameOfTheTableOnce) {
    // The set sorts the names and drops repeats, so a name listed twice in kTableNames would go
    // unnoticed here. Repeats among the registered rows are caught in the loop below.
    const std::set<std::string> expected(std::begin(kTableNames), std::end(kTableNames));
    std::set<std::string> registered;
    for (const luaL_Reg& row : wholeTable()) {
        // The insertion reports false if the name is already there, which exposes a second row of
        // the same name. In a Lua table the later entry would silently replace the earlier one.
        // Each row must have a name, since a null pointer cannot be turned into a string; the
        // table therefore must not end in an empty closing row.
        EXPECT_TRUE(registered.insert(row.name).second) << row.name;
        // An expectation rather than an assertion, so one bad row does not hide the others.
        EXPECT_NE(row.func, nullptr) << row.name;
    }
    // Comparing in both directions tells a lost row from an added one. If a row were renamed from
    // GetHP to GetHp, GetHP would appear in missing and GetHp in extra, whereas a bare count would
    // still agree.
    std::vector<std::string> missing, extra;
    // set_difference needs both ranges sorted in the same order, which two sets of strings
    // provide.
    std::set_difference(expected.begin(), expected.end(), registered.begin(), registered.end(),
                        std::back_inserter(missing));
    std::set_difference(registered.begin(), registered.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    EXPECT_THAT(missing, IsEmpty());
    EXPECT_THAT(extra, IsEmpty());
}

// A row that crashes takes the whole test program down, so reaching the final loop already proves
// something. That loop then covers the quieter damage, where a bad call returns but the other
// scripts no longer advance. A Lua error raised by a row is no failure, since it ends only the
// script that made the call.
TEST_F(GeneralTable, EveryRowSurvivesMissingAndMistypedArguments) {
    // The inner quotes belong to the text: each entry is pasted into Lua source, where 'npc1' is a
    // string and npc1 without quotes would be a global variable, most likely nil.
    std::vector<std::string> designators = {"'char'", "'npc1'", "'switch1'", "'obstacle1'", "'helper1'"};
    // The same five objects are also passed as plain numbers, because a row may be given an object
    // by id. The lookup result is used unchecked, so all five names must resolve at this point,
    // including char, which SetUp does not assign itself.
    for (const char* name : {"char", "npc1", "switch1", "obstacle1", "helper1"})
        designators.push_back(std::to_string(LuaGlue::GetBaseObject(std::string_view(name))->GetObjectID()));
    // Five names and five ids give ten designators, hence 5 + 4 * 10 = 45 calls for each row. The
    // lists are fixed text: if a row removes an object, later rows are called with a name or an id
    // that has nothing behind it, which is one more bad argument for them to withstand.
    const std::vector<std::string> lists = badArgumentLists(designators);
    ::testing::internal::CaptureStdout();
    // The table name must match the global under which the host registered the rows. With no wait
    // text given, the bystander parks itself with VQ.WaitTime(0), so it depends on a row of the
    // very table under test. The lambda passes on the fixture's frame(), which runs twice after
    // the calls of each row.
    const auto outcomes = callEveryRowBadly("VQ", wholeTable(), lists, [&] { frame(); });
    ::testing::internal::GetCapturedStdout();
    // The calls stop at a row without a name, so a smaller count would mean that rows were left
    // out. Without this check, an empty result would pass the loop below unnoticed.
    ASSERT_EQ(outcomes.size(), wholeTable().size());
    // If the bystander stops for good, its counter stands still for all later rows as well, and
    // each of them is reported. The first row named in the output is then the one to look at.
    for (const BadCallOutcome& outcome : outcomes) EXPECT_TRUE(outcome.bystanderWentOn) << outcome.row;
}

}  // namespace
}  // namespace scripttest
