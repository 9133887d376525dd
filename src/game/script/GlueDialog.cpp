// The rows of the dialog box and the NPCs' talk lists.

#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/IGameCalls.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/quest/QuestSystem.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"
#include "game/script/ScriptPorts.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CNaviGroupManager.h"

#include <string>
#include <vector>

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;
using LuaGlue::checkUInt;
using LuaGlue::checkWhole;
using LuaGlue::checkWholeUInt;

/// The dialogue modes of the dialog box.
constexpr int kPlainDialog = 0;
constexpr int kNpcDialog = 1;
/// The elements that "SetUIVisible" knows.
constexpr std::uint32_t kFadeElement = 4;
constexpr std::uint32_t kDialogElement = 5;
constexpr int kFadeMode = 1;
/// A talk range is packed as first index * 10000 + last index.
constexpr std::uint32_t kRangeBase = 10000;

GameState& game() {
    return *GameState::GetInstance();
}

IDialogue& talk() {
    return ports::get<IDialogue>();
}

/// The answer to a script's offer of a race.
void answerRaceOffer(bool yes) {
    talk().AnswerRaceOffer(yes);
}

IGameCalls& calls() {
    return ports::get<IGameCalls>();
}
bool skipping() {
    return CScriptManager::GetInstance()->IsSkippingCutScene();
}

/// Whether the text table holds an id; the first miss of a row and id is logged.
bool known(const char* row, std::int64_t id) {
    return LuaGlue::numbered(row, LuaGlue::TableName::Text, id);
}

/// The text of an id, or "Null" when the table has none (logged once for the row) or leaves it empty.
const char* textOrNull(const char* row, std::int64_t id) {
    const char* text = known(row, id) ? CTextManager::GetInstance()->GetStr(id) : "";
    return text && *text ? text : "Null";
}

int SetDialogNameText(lua_State* L) {
    const std::string name(checkString(L, 1));
    talk().SetDialogNameText(name.c_str());
    return 0;
}

int SetDialogText(lua_State* L) {
    const std::string line(checkString(L, 1));
    talk().SetDialogText(line.c_str());
    return 0;
}

int SetDialog(lua_State* L) {
    const std::string name(checkString(L, 1));
    const std::string line(checkString(L, 2));
    talk().SetDialogNameText(name.c_str());
    talk().SetDialogText(line.c_str());
    return 0;
}

int SetDialog_voice(lua_State* L) {
    const std::int32_t speakerId = checkWhole(L, 1);
    const std::int32_t lineId = checkWhole(L, 2);
    GameState& state = game();
    IDialogue& dialogue = talk();
    dialogue.SetDialogNameText(textOrNull("SetDialog_voice", speakerId));
    if (skipping()) return 0;
    const char* line = known("SetDialog_voice", lineId) ? CTextManager::GetInstance()->GetStr(lineId) : "";
    if (!*line) {
        dialogue.SetDialogText("Null");
        return 0;
    }
    dialogue.SetDialogText(line);
    const auto voice = state.story().voiceFiles.find(static_cast<std::uint32_t>(lineId));
    if (state.options().voice && voice != state.story().voiceFiles.end() && KiruSoundManager::instance()) {
        KiruSoundManager::instance()->PlayVoice(voice->second);
    }
    return 0;
}

int GetStr(lua_State* L) {
    lua_pushstring(L, textOrNull("GetStr", checkWhole(L, 1)));
    return 1;
}

int GetText(lua_State* L) {
    lua_pushstring(L, CTextManager::GetInstance()->GetText(checkWhole(L, 1)));
    return 1;
}

int ShowMapTitle(lua_State* L) {
    const std::int32_t title = checkWhole(L, 1);
    if (!known("ShowMapTitle", title)) return 0;
    calls().ShowMapTitle(title);
    return 0;
}

/// The button state that hands the screen over to a popup.
constexpr std::int32_t kPopupFocus = 5;
constexpr char kChapterMusic[] = "bgm_debriefing";

/// The conversation box's popup of two texts, over a field whose joystick and hand button give way.
void showPopup(const char* first, const char* second) {
    IGameCalls& screens = calls();
    if (!screens.HasMenus()) return;
    screens.HideJoystick();
    ports::get<IDialogue>().SetFocusUI(static_cast<GameCommon::UI_BUTTON_STATE>(kPopupFocus));
    screens.ShowPopupBox(first, second);
}

int SetPopUpDialog(lua_State* L) {
    const std::string first(checkString(L, 1));
    const std::string second(checkString(L, 2));
    showPopup(first.c_str(), second.c_str());
    return 0;
}

int SetPopUpDialog_voice(lua_State* L) {
    const std::int32_t firstId = checkWhole(L, 1);
    const std::int32_t secondId = checkWhole(L, 2);
    // A text that is missing makes both "Null"; each missing one is logged.
    const bool firstKnown = known("ShowPopUpDialog_voice", firstId);
    const bool bothKnown = known("ShowPopUpDialog_voice", secondId) && firstKnown;
    const char* first = bothKnown ? CTextManager::GetInstance()->GetStr(firstId) : "";
    const char* second = bothKnown ? CTextManager::GetInstance()->GetStr(secondId) : "";
    if (!*first || !*second) first = second = "Null";
    showPopup(first, second);
    return 0;
}

int ShowGetItemText(lua_State* L) {
    const std::string text(checkString(L, 1));
    calls().ShowItemInfo(text.c_str());
    return 0;
}

int SetCallBackPopup(lua_State* L) {
    const std::int64_t textId = checkWhole(L, 1);
    const std::int32_t popup = checkInt(L, 2);
    // The script waits for the answer, so the question is asked even without its words; the log says which.
    const bool worded = known("SetCallBackPopup", textId);
    talk().ShowScriptPopup(popup);
    IGameCalls& screens = calls();
    if (!screens.HasMenus()) return 0;
    const CTextManager& texts = *CTextManager::GetInstance();
    screens.ShowQuestion(&answerRaceOffer, worded ? texts.GetStr(textId) : "", texts.GetStr(text_ids::kYes),
                         texts.GetStr(text_ids::kNo));
    screens.HideJoystick();
    ports::get<IDialogue>().SetFocusUI(static_cast<GameCommon::UI_BUTTON_STATE>(kPopupFocus));
    return 0;
}

int ShowChapterMove(lua_State* L) {
    // The chapter names the pair of texts that its screen shows; the story has no chapter after its last.
    const std::uint32_t chapter = checkWholeUInt(L, 1);
    if (chapter > static_cast<std::uint32_t>(CQuestProc::LastChapter))
        return luaL_argerror(L, 1, lua_pushfstring(L, "a chapter up to %d expected", int{CQuestProc::LastChapter}));
    calls().ShowChapterResult(static_cast<int>(chapter));
    ports::get<ISceneControl>().SetPauseByButton(true, true);
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->PlayMusicName(kChapterMusic, true, false);
    return 0;
}

int SetUIVisible(lua_State* L) {
    const std::uint32_t element = checkUInt(L, 1);
    const bool show = checkInt(L, 2) != 0;
    if (skipping()) return 0;
    if (element == kFadeElement) ports::get<ISceneControl>().SetFade(show, kFadeMode);
    if (element == kDialogElement) ports::get<IDialogue>().ShowDialogUI(show, kPlainDialog, nullptr, nullptr);
    return 0;
}

int SetNpcTalkUIVisible(lua_State*) {
    if (!skipping()) ports::get<IDialogue>().ShowDialogUI(true, kNpcDialog, nullptr, nullptr);
    return 0;
}

int SetIsNpcTalk(lua_State* L) {
    talk().SetIsNpcTalk(checkInt(L, 1) != 0);
    return 0;
}

int SetNormalTalkList(lua_State* L) {
    const std::uint32_t npc = checkUInt(L, 1);
    // Pairs up to the closing pair of zeros, all read before the list changes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (int argument = 2;; argument += 2) {
        const std::uint32_t speaker = checkWholeUInt(L, argument);
        const std::uint32_t line = checkWholeUInt(L, argument + 1);
        if (speaker == 0 && line == 0) break;
        // A pair whose words no table holds would be a silent page: it is left out, and logged.
        const bool speakerKnown = known("SetNormalTalkList", speaker);
        if (known("SetNormalTalkList", line) && speakerKnown) pairs.emplace_back(speaker, line);
    }
    // Without a pair there is no range to give: the last index would come before the first.
    if (pairs.empty()) return 0;
    IDialogue& dialogue = talk();
    const std::uint32_t start = dialogue.TalkListSize();
    for (const auto& [speaker, line] : pairs) dialogue.Set_TalkList(speaker, line);
    const auto last = start + static_cast<std::uint32_t>(pairs.size()) - 1;
    dialogue.Set_NpcTalkList(npc, start * kRangeBase + last);
    return 0;
}

int GetNpcTalkListStart(lua_State* L) {
    lua_pushnumber(L, talk().GetNpcTalkStart(checkUInt(L, 1)));
    return 1;
}

int GetNpcTalkListEnd(lua_State* L) {
    lua_pushnumber(L, talk().GetNpcTalkEnd(checkUInt(L, 1)));
    return 1;
}

/// An index past the talk list reads as text id 0.
int talkListEntry(lua_State* L, bool speaker) {
    const std::uint32_t index = checkUInt(L, 1);
    const IDialogue& dialogue = talk();
    std::uint32_t id = 0;
    if (index < dialogue.TalkListSize())
        id = speaker ? dialogue.Get_TalkList_Name(index) : dialogue.Get_TalkList_Text(index);
    lua_pushnumber(L, id);
    return 1;
}

int Get_TalkList_Name(lua_State* L) {
    return talkListEntry(L, true);
}
int Get_TalkList_Text(lua_State* L) {
    return talkListEntry(L, false);
}

int SetNormalTalk(lua_State* L) {
    const std::uint32_t npc = checkUInt(L, 1);
    talk().SetNormalTalkText(npc, std::string(checkString(L, 2)));
    return 0;
}

// The navigation arrow, until the game state next chooses its target from the quests.

CNaviArrow* arrow() {
    return ports::get<ILevelObjects>().NaviArrow();
}

int SetNaviVisible(lua_State* L) {
    const bool visible = checkInt(L, 1) != 0;
    if (CNaviArrow* navi = arrow()) navi->SetVisible(visible);
    return 0;
}

int SetNaviTarget(lua_State* L) {
    const float x = LuaGlue::checkFloat(L, 1);
    const float y = LuaGlue::checkFloat(L, 2);
    const float z = LuaGlue::checkFloat(L, 3);
    if (CNaviArrow* navi = arrow()) navi->SetTargetPos({x, y, z});
    return 0;
}

int SetNaviTargetName(lua_State* L) {
    const std::string name(checkString(L, 1));
    if (CNaviArrow* navi = arrow()) navi->SetTargetName(name.c_str());
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"SetDialogNameText", SetDialogNameText},
    {"SetDialogText", SetDialogText},
    {"SetDialog", SetDialog},
    {"SetDialog_voice", SetDialog_voice},
    {"GetStr", GetStr},
    {"GetText", GetText},
    {"SetUIVisible", SetUIVisible},
    {"ShowPopUpDialog", SetPopUpDialog},
    {"ShowGetItemText", ShowGetItemText},
    {"ShowPopUpDialog_voice", SetPopUpDialog_voice},
    {"ShowChapterMove", ShowChapterMove},
    {"SetCallBackPopup", SetCallBackPopup},
    {"ShowMapTitle", ShowMapTitle},
    {"SetNaviVisible", SetNaviVisible},
    {"SetNaviTarget", SetNaviTarget},
    {"SetNaviTargetName", SetNaviTargetName},
    {"SetNpcTalkUIVisible", SetNpcTalkUIVisible},
    {"SetIsNpcTalk", SetIsNpcTalk},
    {"SetNormalTalkList", SetNormalTalkList},
    {"GetNpcTalkListStart", GetNpcTalkListStart},
    {"GetNpcTalkListEnd", GetNpcTalkListEnd},
    {"Get_TalkList_Name", Get_TalkList_Name},
    {"Get_TalkList_Text", Get_TalkList_Text},
    {"SetNormalTalk", SetNormalTalk},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::DialogRows() {
    return kRows;
}
