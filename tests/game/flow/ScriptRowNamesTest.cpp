#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "game/battle/glue/BattleGlue.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/Lua.h"
#include "game/quest/TrophySystem.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

// Every row of the scripts' general table that takes the name or the number of a table's entry (an item, a skill, a
// character, a quest, a text, a level, a trophy, a model resource) looks it up before it acts: handed one that the
// table lacks, it logs it once, however often it runs, and changes nothing. The sweep is built from the table itself,
// so that a row added later must say which of its arguments name an entry, or that none does.

namespace {

using LuaGlue::TableName;
using menus_played::state;

/// A row's call with `@` where the entry's name or number goes, the other arguments ones that the row accepts.
struct NamedArgument {
    const char* row;
    const char* call;
    TableName table;
};

const NamedArgument kNamedArguments[] = {
    {"AddItem", "VQ.AddItem(@, 1)", TableName::ItemId},
    {"AddItemName", "VQ.AddItemName(@, 2)", TableName::Item},
    {"RemoveItem", "VQ.RemoveItem(@, 1)", TableName::ItemId},
    {"ExistItem", "VQ.ExistItem(@)", TableName::ItemId},
    {"InitEquipment", "VQ.InitEquipment('char', @)", TableName::Item},
    {"AddEquipment", "VQ.AddEquipment('char', @)", TableName::Item},
    {"LearnSkill", "VQ.LearnSkill(@, 'blade', 0)", TableName::Character},
    {"LearnSkill", "VQ.LearnSkill('dudod', @, 0)", TableName::Skill},
    {"AddSkill", "VQ.AddSkill(@, 26)", TableName::Character},
    {"AddSkill", "VQ.AddSkill('dudod', @)", TableName::SkillId},
    {"IsSkillCheck", "VQ.IsSkillCheck('char', @)", TableName::Skill},
    {"AddVendorItemTable", "VQ.AddVendorItemTable('smith', @)", TableName::Item},
    {"SetVendorItemTable", "VQ.SetVendorItemTable('smith', 0, @)", TableName::Item},
    {"SetVendorSPItem", "VQ.SetVendorSPItem('smith', 0, @)", TableName::Item},
    {"AddQuest", "VQ.AddQuest(@)", TableName::Quest},
    {"IsQuestHave", "VQ.IsQuestHave(@)", TableName::Quest},
    {"IsQuestDone", "VQ.IsQuestDone(@)", TableName::Quest},
    {"DoQuestComplete", "VQ.DoQuestComplete(@)", TableName::Quest},
    {"DoQuestCompleteForce", "VQ.DoQuestCompleteForce(@)", TableName::Quest},
    {"SetSwitchQuest", "VQ.SetSwitchQuest('elder', @)", TableName::Quest},
    {"DoTrophyComplete", "VQ.DoTrophyComplete(@)", TableName::Trophy},
    {"GetStr", "VQ.GetStr(@)", TableName::Text},
    {"ShowMapTitle", "VQ.ShowMapTitle(@)", TableName::Text},
    {"SetDialog_voice", "VQ.SetDialog_voice(@, 2282)", TableName::Text},
    {"SetDialog_voice", "VQ.SetDialog_voice(2282, @)", TableName::Text},
    {"ShowPopUpDialog_voice", "VQ.ShowPopUpDialog_voice(@, 2282)", TableName::Text},
    {"ShowPopUpDialog_voice", "VQ.ShowPopUpDialog_voice(2282, @)", TableName::Text},
    {"SetNormalTalkList", "VQ.SetNormalTalkList(1, @, 2282, 0, 0)", TableName::Text},
    {"SetNormalTalkList", "VQ.SetNormalTalkList(1, 2282, @, 0, 0)", TableName::Text},
    {"SetCallBackPopup", "VQ.SetCallBackPopup(@, 0)", TableName::Text},
    {"SetNextMap", "VQ.SetNextMap(@, 'entry')", TableName::Level},
    {"SetRideImpossibleMap", "VQ.SetRideImpossibleMap(@, 7)", TableName::Level},
    {"AddPartyMember", "VQ.AddPartyMember(@, 'dudod', 1)", TableName::Character},
    {"AddPartyMember", "VQ.AddPartyMember('dudod', @, 1)", TableName::Resource},
    {"RemovePartyMember", "VQ.RemovePartyMember(@)", TableName::Character},
    {"IsExistParty", "VQ.IsExistParty(@)", TableName::Character},
    {"ChangeLeader", "VQ.ChangeLeader(@)", TableName::Character},
    {"SetPlayerCondition", "VQ.SetPlayerCondition(@, 'poison', 1)", TableName::Character},
    // The battle's rows leave out the fighter that the table lacks and fight with the others.
    {"DoBattle", "VQ.DoBattle('trial', @, '-', '-', 'ogre', '-', '-')", TableName::Character},
    {"DoBattle", "VQ.DoBattle('trial', 'vuvodud', '-', '-', 'ogre', @, '-')", TableName::Character},
    {"DoBattle_Base", "VQ.DoBattle_Base('trial', 'ogre', @, '-')", TableName::Character},
    {"DoBattle_Memorize", "VQ.DoBattle_Memorize('trial', @, 'ogre', '-')", TableName::Character},
};

/// The rows whose arguments name no entry of a table: values, free texts, objects of the level (which are not found
/// quietly, as the table's readers say), names that the row itself defines, and the two start-up rows whose level and
/// quest are named before their tables are read (the new game that uses them checks them).
const std::set<std::string_view> kNamingNone = {
    // waits, flow
    "WaitTime",
    "WaitTalkEnd",
    "WaitBattle",
    "WaitUIEvent",
    "DoSubRoutineString",
    "WaitMove",
    "WaitAniEvent",
    "PrintLog",
    "rand",
    "rest",
    "VecNormalize",
    "VecDot",
    "GetDeviceCapability",
    // game flow
    "SetStartMap",
    "AddStartQuest",
    // the world map's places, which its screen lists
    "SetMapState",
    "GetMapState",
    "SetGameState",
    "AddLevelProperty",
    "JumpNextMap",
    "GetLevelName",
    "SetCurBattleDir",
    "SetBattleCanEvade",
    // quests and trophies, as they are defined
    "QuestDic_Add",
    "QuestDic_AddTarget",
    "QuestDic_Link",
    "QuestDic_RegEvent",
    "QuestDic_SetString",
    "QuestDic_SetLog",
    "QuestDic_SetNaviTarget",
    "QuestDic_MapOpen",
    "QuestDic_ChapterMove",
    "SetQuestReward",
    "RegTrophy",
    "RegLevelLink",
    // party
    "GetLeaderName",
    "GetCharIndex",
    "MemorizeEntry",
    "GetMemorizedMember",
    "GetPlayerCondition",
    // bag
    "AddGold",
    // environment
    "SetFogEnable",
    "SetFogDistance",
    "SetFogColor",
    "SetCameraFarClip",
    "SetBGAmbientColor",
    "SetPostEffect",
    "AddEnvEffect",
    "SetFade",
    "SetCamDefaultDist",
    "SetCamDefaultOffset",
    // dialog
    "SetDialogNameText",
    "SetDialogText",
    "SetDialog",
    "GetText",
    "SetUIVisible",
    "ShowPopUpDialog",
    "ShowGetItemText",
    "ShowChapterMove",
    "SetNaviVisible",
    "SetNaviTarget",
    "SetNaviTargetName",
    "SetNpcTalkUIVisible",
    "SetIsNpcTalk",
    "GetNpcTalkListStart",
    "GetNpcTalkListEnd",
    "Get_TalkList_Name",
    "Get_TalkList_Text",
    "SetNormalTalk",
    // sound
    "SetSoundMap",
    "PlayBGM_Script",
    "PlayStartBGM",
    "PlaySound_Script",
    "PlayEventSound_Script",
    "PlayStepSound_Script",
    "PlayAmbient_Script",
    "PlayAmbientSound",
    "PlayLevelAmbient_Script",
    "StopAmbientSound",
    // resources, as they are defined
    "SetResourcePath",
    "SetCharLOD",
    "SetResourceBound",
    // objects, cameras, characters
    "GetObject",
    "SetCurrentCamera",
    "GetCameraPos",
    "GetCameraDir",
    "SetCameraPos",
    "SetCameraTarget",
    "SetCameraDir",
    "SetCameraFollow",
    "SetCameraFollowOffset",
    "SetCameraFollowTargetOffset",
    "SetCameraSpeed",
    "DoCameraRotate",
    "LoadCameraAni",
    "DoCameraAni",
    "DoCameraAniWorld",
    "StopCameraAni",
    "PlayEffect",
    "StopEffect",
    "GetPosition",
    "SetPosition",
    "GetDir",
    "MoveTo",
    "MoveToEx",
    "StopMove",
    "DirTo",
    "DirToTarget",
    "SetDirTarget",
    "PlayAni",
    "SetHoldAir",
    "GetPlayAnimationName",
    "LoadAnimation",
    "LoadDefaultAnimation",
    "ChangeCharacterMesh",
    "AddWeapon",
    "AddWeapon_PlayerType",
    "SetVisibleWeapon",
    "SetNpcTalkPos",
    // the player
    "GetHP",
    "GetMP",
    "IsDeBuffEnable",
    "GetCharacterLevel",
    "GetEventCheck",
    "SetEventCheck",
    "SetPlayerDisregard",
    // NPCs
    "SetNPCTendency",
    "SetNpcActivityType",
    "SetNPCActRange",
    "SetNPCActMaxTime",
    "SetNPCSightRange",
    "SetNPCTalkRange",
    "SetNPCRoutes",
    "AddNPC",
    "DeleteNPC",
    // the level's objects
    "AddAniObject",
    "SetActor",
    "DoCombinationAnimation",
    "EndCombinationAnimation",
    "StopCombinationAnimation",
    "AddSwitchAction",
    "GetSwitchState",
    "DoSwitchAction",
    "SetSwitchEnable",
    "SetObstacleActive",
    "DeleteObject",
    "SetVisibleMapObject",
    // the race
    "AddLimitTime",
    "VuvodudRide",
    "VuvodudWalk",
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
    "UI_Race_HandlingSense",
    "UI_Race_SpeedMultiply",
    "CheckPoint",
    "GetOffZedire",
    "SetZedireDisregard",
    "IsZedire",
};

/// The same for the battle's table, whose rows a battle's scripts call.
const NamedArgument kBattleNamedArguments[] = {
    {"SetBasicAttack", "BL.SetBasicAttack(@, 2)", TableName::Character},
    {"SetBasicAttack", "BL.SetBasicAttack('ogre', @)", TableName::SkillId},
    {"AddCharSkill", "BL.AddCharSkill(@, 2)", TableName::Character},
    {"AddCharSkill", "BL.AddCharSkill('ogre', @)", TableName::SkillId},
    {"AddLimitBreakSkill", "BL.AddLimitBreakSkill(@, 150, 'dawn_edge')", TableName::Character},
    {"AddLimitBreakSkill", "BL.AddLimitBreakSkill('ogre', @, 'dawn_edge')", TableName::SkillId},
    {"AddXMLLimitBreakName", "BL.AddXMLLimitBreakName(@, 'dawn_edge')", TableName::SkillId},
    {"AddCharStateToSkillInfo", "BL.AddCharStateToSkillInfo(@, '1')", TableName::SkillId},
    {"SetTotalDamageShowSkill", "BL.SetTotalDamageShowSkill(@, 1)", TableName::SkillId},
    {"GetSkillAttack", "BL.GetSkillAttack(@)", TableName::SkillId},
    {"GetSkillDamage", "BL.GetSkillDamage(@)", TableName::SkillId},
    {"GetSkillMagicAttack", "BL.GetSkillMagicAttack(@)", TableName::SkillId},
    {"GetSkillMagicDamage", "BL.GetSkillMagicDamage(@)", TableName::SkillId},
    {"GetSkillElementType", "BL.GetSkillElementType(@)", TableName::SkillId},
    {"GetSkillElementValue", "BL.GetSkillElementValue(@)", TableName::SkillId},
    {"GetSkillTargetType", "BL.GetSkillTargetType(@)", TableName::SkillId},
    {"GetSkillMPConsume", "BL.GetSkillMPConsume(@)", TableName::SkillId},
    {"SetNextSkill", "BL.SetNextSkill(@, 0, 0)", TableName::SkillId},
    {"SetNextAIAction", "BL.SetNextAIAction(@, 0, 0, -1)", TableName::SkillId},
    {"SummonCharacter", "BL.SummonCharacter(1, -1, @)", TableName::Character},
};

/// The battle's rows that name no entry of a table: the combatants by side and place, values, the records' own
/// tables as the set-up defines them (animations, effects, buffs, events), a status by its name, the skill family that
/// an id's range tells, and the rows that do nothing.
const std::set<std::string_view> kBattleNamingNone = {
    "GetAIType",
    "GetTeamNum",
    "GetTotalNum",
    "GetHighestHeight",
    "SetCameraAngle",
    "AddCameraAngle",
    "ClearCameraAngle",
    "RandCameraAngle",
    "SelectNearestCameraAngle",
    "SetCameraLocatioOffset",
    "SetCameraTargetOffset",
    "SetStateTypeAnimation",
    "SetPlayerAttackCameraPosBack",
    "SetPlayerHittedCameraPosBack",
    "SetCommonAttackCameraPosSide",
    "SetCommonAttackCameraPosHeight",
    "SetAttackCameraRotateSpeed",
    "SetIdleCameraLRRotateSpeed",
    "SetIdleCameraUDRotateSpeed",
    "SetCameraInterPolatePosSpeed",
    "SetCameraInterPolateTargetPosSpeed",
    "SetEffectPosName",
    "SetEventEffectInfo",
    "SetSkillInfo",
    "SetCharacterInfo",
    "SetBasicAttackByCharacterID",
    "GetStat",
    "SetStat",
    "BattlePause",
    "BattleResume",
    "BattleEnd",
    "PlayCutscene",
    "KillCharacter",
    "ReviveCharacter",
    "StopAttack",
    "ResumeAttack",
    "ChangeState",
    "PlaySound",
    "ChangeTargetCharacter",
    "HideCharacter",
    "ShowCharacter",
    "HideAllCharacter",
    "ShowAllCharacter",
    "SetSwitch",
    "GetSwitch",
    "ClearSwitch",
    "GetCharName",
    "GetCharState",
    "ScriptPlayEffect",
    "ScriptStopEffect",
    "SetScriptTimer",
    "ChangeCharacter",
    "SetImmortal",
    "trace",
    "AddCooperationSkillInfo",
    "GetNextSkill",
    "GetAliveTeamNum",
    "SetCinematicCamera",
    "ShowMessage",
    "SetAmbientColor",
    "EnableBattleFog",
    "SetBattleFogColor",
    "SetBattleFogStartEnd",
    "SetBattleFogDensity",
    "DisableBattleFog",
    "AddAnimationEventTrans",
    "SetCameraMargin",
    "SetCameraInitialPos",
    "GetGreatestDamageSkill",
    "GetBuffSkill",
    "GetKillImmediatlySkill",
    "GetMovementStat",
    "GetMovedDistance",
    "GetIsDebuff",
    "SetBuffEffect",
    "GetCharSkillType",
    "GetPlayerID",
    "GetIsBuffExist",
    "PushBuffCandidate",
    "ClearBuffCandidate",
    "GetInBuffCandidate",
    "GetIsPerfectMove",
    "GetIsBossStage",
    "GetRandomSkill",
    "GetRound",
    "AddAnimationEventTransWithName",
    "GetQueueChainBonus",
    "SelectBuffSkill",
    "IsBossMonster",
    "TryToLoadEffects",
};

/// What the unknown entries of each kind are handed as: a name that no table holds, or numbers past the tables, one of
/// them past 32 bits (which the reader saturates) and one below zero.
std::vector<std::string> unknownEntries(TableName table) {
    switch (table) {
    case TableName::Item:
    case TableName::Skill:
    case TableName::Character:
    case TableName::Level:
    case TableName::Resource: return {"'Nowhere Nine'"};
    case TableName::ItemId:
    case TableName::SkillId:
    case TableName::Quest:
    case TableName::Text:
    case TableName::Trophy: return {"987654", "1e12", "-7"};
    }
    return {};
}

/// An entry that the sample's tables hold, so that the call as written is one the row takes.
std::string knownEntry(TableName table) {
    switch (table) {
    case TableName::Item: return "'Potion'";
    case TableName::ItemId: return std::to_string(CItemManager::GetInstance()->GetItemIDtoName("Potion"));
    case TableName::Skill: return "'" + CCharacterManager::GetInstance()->SkillID().begin()->first + "'";
    case TableName::SkillId: return std::to_string(CCharacterManager::GetInstance()->SkillInfo().begin()->first);
    case TableName::Character: return "'dudod'";
    case TableName::Quest: return "110";
    case TableName::Text: return "2282";
    case TableName::Level: return "'plain1'";
    case TableName::Trophy: return "3";
    case TableName::Resource: return "'dudod'";
    }
    return {};
}

std::string withEntry(std::string_view call, const std::string& entry) {
    std::string made(call);
    made.replace(made.find('@'), 1, entry);
    return made;
}

/// Everything that a row of these could change in the running game, as one text.
std::string whatTheGameHolds() {
    std::string now = "gold " + std::to_string(CInventory::GetInstance()->GetGold());
    for (const CItem& item : CInventory::GetInstance()->GetSlots())
        now += " " + std::to_string(item.m_id) + "x" + std::to_string(item.m_count);
    if (const CPartySystem* party = runningParty()) {
        for (const auto& [name, member] : party->GetMembers()) {
            now += " " + name + ":";
            for (std::uint32_t slot = 0; slot < 4; ++slot)
                now += std::to_string(member->GetEquipmentItem_UI(slot).m_id) + ",";
            for (const int skill : member->GetSkills()) now += "s" + std::to_string(skill);
        }
        for (const CPlayer* slot : party->GetSlots()) now += slot ? "+" : "-";
        now +=
            party->GetLeader() ? " leads " + std::to_string(reinterpret_cast<std::uintptr_t>(party->GetLeader())) : "";
    }
    for (const auto& [name, info] : CCharacterManager::GetInstance()->CharacterInfo())
        now += " " + name + std::to_string(info.m_listSkill.size());
    const CQuestProc& quests = *CQuestProc::GetInstance();
    now += " quests " + std::to_string(quests.currentQuests.size()) + "/" + std::to_string(quests.doneQuests.size());
    for (const std::uint8_t done : CTrophyProc::GetInstance()->trophyDone) now += done ? "T" : "t";
    const GameState& game = state();
    now += " level " + game.level().name + " entry " + game.level().portalExitName;
    for (const auto& [level, value] : game.progress().worldMapStates) now += " " + level + "=" + std::to_string(value);
    for (const auto& [level, groups] : game.story().rideImpossibleAreas)
        now += " ride " + level + std::to_string(groups.size());
    now += " state " + std::to_string(game.getState());
    // The battle's records, which its set-up rows write.
    const CCharacterManager& battle = *CCharacterManager::GetInstance();
    for (const auto& [name, info] : battle.CharacterInfo())
        now += " " + name + "@" + std::to_string(info.m_nBasicAttack);
    std::size_t states = 0;
    for (const auto& [id, skill] : battle.SkillInfo()) states += skill.listState.size();
    now += " skills " + std::to_string(battle.SkillInfo().size()) + "/" + std::to_string(states) + " limit breaks " +
           std::to_string(battle.LimitBreakNames().size()) + " totals " +
           std::to_string(battle.TotalDamageShow().size());
    return now;
}

/// The fighters that a script's battle would bring, as one text.
std::string lineUp() {
    std::string now;
    for (const std::string& name : state().encounter().scriptedParty) now += " " + name;
    now += " /";
    for (const std::string& name : state().encounter().scriptedEnemies) now += " " + name;
    return now;
}

std::size_t linesOf(const std::string& said, std::string_view row) {
    const std::string mark = std::string("of the script's ") + std::string(row) + ":";
    std::size_t lines = 0;
    for (std::size_t at = said.find(mark); at != std::string::npos; at = said.find(mark, at + 1)) ++lines;
    return lines;
}

/// The rows of a table that say neither that they name an entry nor that they name none, or that say both; and the
/// rows said of it that it lacks.
std::vector<std::string> undeclared(const luaL_Reg* table, std::span<const NamedArgument> named,
                                    const std::set<std::string_view>& none) {
    std::set<std::string_view> naming;
    for (const NamedArgument& argument : named) naming.insert(argument.row);
    std::set<std::string_view> registered;
    std::vector<std::string> wrong;
    for (const luaL_Reg* row = table; row->name; ++row) {
        registered.insert(row->name);
        if (naming.count(row->name) + none.count(row->name) != 1) wrong.push_back(row->name);
    }
    for (const std::set<std::string_view>* said : {&std::as_const(naming), &none}) {
        for (const std::string_view row : *said)
            if (!registered.count(row)) wrong.push_back(std::string(row) + " (no row of the table)");
    }
    return wrong;
}

TEST(ScriptRowNames, EveryRowOfTheScriptsTablesSaysWhetherItNamesATablesEntry) {
    EXPECT_THAT(undeclared(LuaGlue::GeneralLibrary(), kNamedArguments, kNamingNone), ::testing::IsEmpty())
        << "a row must say whether it names an entry of a table (and check it), or that it names none";
    EXPECT_THAT(undeclared(BattleGlue::Library(), kBattleNamedArguments, kBattleNamingNone), ::testing::IsEmpty());
}

TEST(ScriptRowNames, ARowHandedAnEntryNoTableHoldsLogsItOnceAndChangesNothing) {
    support::Troubles troubles;
    support::RunningGame game{support::RunningGame::Settings{.width = 854}};
    support::Hands hands{game};
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    troubles.takeText(game);
    // The question of a missing text is asked all the same (the script waits for its answer), and a battle starts
    // with the fighters that the table holds: those rows come last, and are judged by what reaches the game.
    const auto asksAnyway = [](std::string_view row) { return row == "SetCallBackPopup"; };
    const auto fights = [](std::string_view row) { return row.starts_with("DoBattle"); };
    std::vector<const NamedArgument*> order;
    for (const NamedArgument& argument : kBattleNamedArguments) order.push_back(&argument);
    for (const NamedArgument& argument : kNamedArguments)
        if (!asksAnyway(argument.row) && !fights(argument.row)) order.push_back(&argument);
    for (const NamedArgument& argument : kNamedArguments)
        if (asksAnyway(argument.row) || fights(argument.row)) order.push_back(&argument);

    // Once for each row, table and entry: a second call of the same row that names it again, from its other argument,
    // is already told.
    std::set<std::tuple<std::string_view, TableName, std::string>> told;
    for (const NamedArgument* argument : order) {
        for (const std::string& entry : unknownEntries(argument->table)) {
            const std::string call = withEntry(argument->call, entry);
            const std::string before = whatTheGameHolds();
            scripted::runScript(call);
            scripted::runScript(call);
            if (fights(argument->row)) {
                EXPECT_EQ(lineUp().find("Nowhere"), std::string::npos) << call << lineUp();
            } else {
                game.runFrames(3);
                EXPECT_EQ(whatTheGameHolds(), before) << call;
            }
            const std::string said = troubles.takeText(game);
            const std::size_t expected = told.emplace(argument->row, argument->table, entry).second ? 1 : 0;
            EXPECT_EQ(linesOf(said, argument->row), expected) << call << " must log the entry once:\n" << said;
            EXPECT_EQ(said.find("rror"), std::string::npos) << call << " raised:\n" << said;
        }
        // As written with an entry that the tables hold, the call is one the row takes: no miss, no error.
        if (fights(argument->row) || asksAnyway(argument->row)) continue;
        const std::string call = withEntry(argument->call, knownEntry(argument->table));
        scripted::runScript(call);
        game.runFrames(3);
        const std::string said = troubles.takeText(game);
        EXPECT_EQ(linesOf(said, argument->row), 0u) << call << ":\n" << said;
        EXPECT_EQ(said.find("rror"), std::string::npos) << call << " raised:\n" << said;
    }
}

}  // namespace
