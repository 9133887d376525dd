#include "ScriptFixture.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <set>
#include <string>

namespace scripttest {
namespace {

using ::testing::Contains;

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

/// The families that this program carries: those that need neither the game state nor the application behind them.
const std::initializer_list<std::span<const luaL_Reg>>& families() {
    static const std::initializer_list<std::span<const luaL_Reg>> list = {
        LuaGlue::WaitRows(),      LuaGlue::FlowRows(),      LuaGlue::QuestRows(),   LuaGlue::TrophyRows(),
        LuaGlue::LevelLinkRows(), LuaGlue::InventoryRows(), LuaGlue::ResourceRows()};
    return list;
}

class GeneralTable : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        createHost(families());
    }
};

TEST_F(GeneralTable, RegistersOnlyNamesOfTheTableAndEachOnce) {
    const std::set<std::string> known(std::begin(kTableNames), std::end(kTableNames));
    std::set<std::string> registered;
    for (auto family : families()) {
        for (const luaL_Reg& row : family) {
            EXPECT_TRUE(known.count(row.name)) << row.name;
            EXPECT_TRUE(registered.insert(row.name).second) << row.name;
            EXPECT_NE(row.func, nullptr) << row.name;
        }
    }
}

TEST_F(GeneralTable, EveryRowSurvivesMissingAndMistypedArguments) {
    start("while true do VQ.WaitTime(0) VQ.Trace('bystander') end");
    const char* const argumentLists[] = {"()", "({}, {}, {}, {}, {}, {}, {}, {})", "(nil, 1, 'x', true, {}, 2, 3, 4)",
                                         "('x', 'y', 'z', 'w', 'v', 'u', 't', 's')"};
    ::testing::internal::CaptureStdout();
    for (auto family : families()) {
        for (const luaL_Reg& row : family) {
            takeTrace();
            for (const char* arguments : argumentLists) start(("VQ." + std::string(row.name) + arguments).c_str());
            frame();
            frame();
            EXPECT_THAT(takeTrace(), Contains("bystander")) << row.name;
        }
    }
    ::testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace scripttest
