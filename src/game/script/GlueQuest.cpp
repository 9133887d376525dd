// The rows of quests, quest rewards, trophies and level links.

#include "game/data/Lua.h"
#include "game/quest/LevelLinkStruct.h"
#include "game/quest/QuestReward.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"
#include "platform/Numbers.h"

#include <vector>

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;
using LuaGlue::checkUInt;

CQuestDictoinary& dictionary() {
    return *CQuestDictoinary::GetInstance();
}
CQuestProc& progress() {
    return *CQuestProc::GetInstance();
}

/// The third argument of a target or an event: a name when it is a string, a number when it is a number.
void readNameOrNumber(lua_State* L, int index, std::string& name, std::uint32_t& number) {
    // The exact Lua type decides, so "7" in quotes is a name. Any other type, or no argument,
    // leaves both fields as they were and raises no error here.
    if (lua_type(L, index) == LUA_TSTRING) {
        name = checkString(L, index);
    } else if (lua_type(L, index) == LUA_TNUMBER) {
        number = checkUInt(L, index);
    }
}

// Only the id is filled in. QuestDic_AddTarget and the type in QuestDic_SetString look the quest
// up afterwards, so a script has to call this row first.
int QuestDic_Add(lua_State* L) {
    CQuest quest;
    quest.id = checkUInt(L, 1);
    dictionary().AddQuest(quest);
    return 0;
}

int QuestDic_AddTarget(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    TargetCondition target;
    // Kept in 8 and 16 bits: past them a number saturates (a kind of 257 is no kind, never the first).
    target.kind = platform::toInt<std::uint8_t>(luaL_checknumber(L, 2));
    readNameOrNumber(L, 3, target.name, target.number);
    // Saturates like the kind: 70000 is kept as 65535 rather than wrapping to 4464.
    target.required = platform::toInt<std::uint16_t>(luaL_checknumber(L, 4));
    // A target for an id that the dictionary does not know is dropped without a message.
    if (CQuest* quest = dictionary().GetQuest(id)) quest->targets.push_back(std::move(target));
    return 0;
}

int QuestDic_Link(lua_State* L) {
    // Both ids are read into locals first because C++ leaves the order of call arguments open;
    // this way the first argument is always checked first.
    const std::uint32_t from = checkUInt(L, 1);
    const std::uint32_t to = checkUInt(L, 2);
    dictionary().SetLink(from, to);
    return 0;
}

int QuestDic_RegEvent(lua_State* L) {
    CQuestEvent event;
    // The quest id is passed on as given; this row does not look it up in the dictionary.
    event.questId = checkUInt(L, 1);
    event.kind = checkUInt(L, 2);
    readNameOrNumber(L, 3, event.name, event.number);
    event.scriptFile = checkString(L, 4);
    dictionary().RegQuestEvent(event);
    return 0;
}

int QuestDic_SetString(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    const std::int32_t type = checkInt(L, 2);
    const std::int32_t title = checkInt(L, 3);
    const std::int32_t description = checkInt(L, 4);
    dictionary().SetQuestString(id, title, description);
    // The texts are handed over by id whether or not the quest is found here, while the type needs
    // the quest itself and is skipped without it.
    if (CQuest* quest = dictionary().GetQuest(id)) quest->type = type;
    return 0;
}

int QuestDic_SetLog(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    // emplace does not overwrite, so a second call for the same id leaves the first text in place.
    dictionary().logTexts.emplace(id, checkInt(L, 2));
    return 0;
}

int QuestDic_SetNaviTarget(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    const std::string_view level = checkString(L, 2);
    const std::string_view node = checkString(L, 3);
    const kelvor::core::vector3df position(LuaGlue::checkFloat(L, 4), LuaGlue::checkFloat(L, 5),
                                           LuaGlue::checkFloat(L, 6));
    // The length of the node name chooses the kind of target: "abc" is taken as a node, while "ab"
    // or an empty string selects the position. The three coordinates are read in both cases, so a
    // script has to pass them even with a node name.
    if (node.size() > 2) {
        dictionary().SetNaviTarget(id, level, node);
    } else {
        dictionary().SetNaviTarget(id, level, position);
    }
    return 0;
}

int QuestDic_MapOpen(lua_State* L) {
    const std::string_view level = checkString(L, 1);
    dictionary().SetMapOpenQuest(level, checkUInt(L, 2));
    return 0;
}

int QuestDic_ChapterMove(lua_State* L) {
    const std::int32_t chapter = checkInt(L, 1);
    // As with the log texts, an entry already held for the chapter is not overwritten.
    dictionary().chapterMoves.emplace(chapter, checkUInt(L, 2));
    return 0;
}

int SetQuestReward(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    const std::uint32_t type = checkUInt(L, 2);
    CQuestReward::GetInstance()->SetReward(id, type, checkUInt(L, 3));
    return 0;
}

int AddQuest(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    if (!LuaGlue::numbered("AddQuest", LuaGlue::TableName::Quest, id)) return 0;
    // A finished quest is not taken up again. Whether it is already current is not tested here.
    if (!progress().IsDone(id)) progress().AddQuest(id);
    return 0;
}

int IsQuestHave(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    // The answer is the integer 1 or 0, not a Lua boolean. Lua counts 0 as true, so a script must
    // compare the result with a number. An id that fails the table check gives 0 without asking
    // the progress.
    lua_pushinteger(L, LuaGlue::numbered("IsQuestHave", LuaGlue::TableName::Quest, id) && progress().IsCurrent(id));
    return 1;
}

int IsQuestDone(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    // Answers in the same way as IsQuestHave, so an unknown quest counts as not done.
    lua_pushinteger(L, LuaGlue::numbered("IsQuestDone", LuaGlue::TableName::Quest, id) && progress().IsDone(id));
    return 1;
}

int DoQuestComplete(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    // An unknown id changes nothing, and the script gets no result to tell it so.
    if (LuaGlue::numbered("DoQuestComplete", LuaGlue::TableName::Quest, id)) progress().MarkComplete(id);
    return 0;
}

int DoQuestCompleteForce(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    // The table check applies to the forced completion too; only the call on the progress differs
    // from DoQuestComplete.
    if (LuaGlue::numbered("DoQuestCompleteForce", LuaGlue::TableName::Quest, id)) progress().ForceComplete(id);
    return 0;
}

int RegTrophy(lua_State* L) {
    const std::uint32_t index = checkUInt(L, 1);
    const std::uint32_t points = checkUInt(L, 2);
    const std::uint32_t text = checkUInt(L, 3);
    const std::uint32_t kind = checkUInt(L, 4);
    std::vector<std::uint32_t> values;
    // The values run from the fifth argument to the first that is not a number, and there may be
    // none. RegTrophy(3, 10, 500, 2, 7, 8) gives trophy 3 the kind 2, the values 7 and 8, 10
    // points and text 500. A quoted number ends the list.
    for (int argument = 5; lua_type(L, argument) == LUA_TNUMBER; ++argument) values.push_back(checkUInt(L, argument));
    auto* trophies = CTrophyProc::GetInstance();
    trophies->SetTrophySubject(index, kind, values);
    trophies->SetTrophyPoint(index, points);
    trophies->SetTrophyText(index, text);
    return 0;
}

int DoTrophyComplete(lua_State* L) {
    const std::uint32_t index = checkUInt(L, 1);
    // Unlike RegTrophy, which defines a trophy and takes the index as it comes, this row needs an
    // index that the table check accepts.
    if (LuaGlue::numbered("DoTrophyComplete", LuaGlue::TableName::Trophy, index))
        CTrophyProc::GetInstance()->DoTrophyComplete(index);
    return 0;
}

int RegLevelLink(lua_State* L) {
    // These views point at strings that Lua owns, which stay valid while the arguments are on the
    // stack, so they must not be kept beyond this call.
    std::string_view texts[4];
    for (int i = 0; i < 4; ++i) texts[i] = checkString(L, i + 1);
    CLevelLinkStruct::GetInstance()->RegLevelLink(texts[0], texts[1], texts[2], texts[3]);
    return 0;
}

// The left-hand strings are the names that scripts call. There is no closing null entry, because
// the span made from the array carries its length; code that walks the rows must go by that
// length.
constexpr luaL_Reg kQuestRows[] = {
    {"QuestDic_Add", QuestDic_Add},
    {"QuestDic_AddTarget", QuestDic_AddTarget},
    {"QuestDic_Link", QuestDic_Link},
    {"QuestDic_RegEvent", QuestDic_RegEvent},
    {"QuestDic_SetString", QuestDic_SetString},
    {"QuestDic_SetLog", QuestDic_SetLog},
    {"QuestDic_SetNaviTarget", QuestDic_SetNaviTarget},
    {"QuestDic_MapOpen", QuestDic_MapOpen},
    {"QuestDic_ChapterMove", QuestDic_ChapterMove},
    {"SetQuestReward", SetQuestReward},
    {"AddQuest", AddQuest},
    {"IsQuestHave", IsQuestHave},
    {"IsQuestDone", IsQuestDone},
    {"DoQuestComplete", DoQuestComplete},
    {"DoQuestCompleteForce", DoQuestCompleteForce},
};

constexpr luaL_Reg kTrophyRows[] = {
    {"RegTrophy", RegTrophy},
    {"DoTrophyComplete", DoTrophyComplete},
};

constexpr luaL_Reg kLevelLinkRows[] = {
    {"RegLevelLink", RegLevelLink},
};

}  // namespace

// The span refers to a constant array with static lifetime, so it may be kept as long as the
// program runs.
std::span<const luaL_Reg> LuaGlue::QuestRows() {
    return kQuestRows;
}
std::span<const luaL_Reg> LuaGlue::TrophyRows() {
    return kTrophyRows;
}
std::span<const luaL_Reg> LuaGlue::LevelLinkRows() {
    return kLevelLinkRows;
}
