// The tutorial library "TT": the tutorial scripts drive the overlay's hand, marker, popup and skip button, press the
// screens below with touches of their own, and freeze and inspect the battle.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/items/CInventory.h"
#include "game/items/ItemKinds.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Tutorial.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_Vender.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"

#include <string>
#include <vector>

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;

constexpr std::int32_t kHiddenCursor = -100;
constexpr std::int32_t kCursorSpeed = 10;
constexpr std::int32_t kFlashKind = 2;
constexpr std::size_t kOwnerCompared = 32;
constexpr int kFullGauge = 100;
constexpr std::int32_t kGaugeFull = 2;

const IDrawingSize& app() {
    return ports::get<IDrawingSize>();
}

/// Null while the screen has not been made: the tutorial's calls then go nowhere.
UI_Tutorial* overlay() {
    MenuMgr* menus = MenuMgr::getInstance();
    if (!menus) return nullptr;
    if (!menus->getScreen(MENU_TUTORIAL)) menus->LoadSwf(MENU_TUTORIAL);
    return menus->getTutorial();
}

/// The running game's battle; null outside a game, and before global loading.
CBattleManager* battle() {
    const GameFlow* flow = GameFlow::running();
    return flow ? flow->battle() : nullptr;
}

/// The hero the player controls in the running battle; null outside battles.
CCharacterLogic* controlledHero() {
    if (!battle()) return nullptr;
    CCharacterManager& characters = *CCharacterManager::GetInstance();
    return characters.GetCharacterLogic(characters.ControlIndex());
}

/// A point of the 480 by 320 layout on the screen, scaled in whole numbers and cut to a whole pixel, as a finger's
/// touch arrives from the display: the screens below take it as they take any touch.
void touch(lua_State* L, bool press, bool release) {
    // Worked in 64 bits from the saturated numbers: a point off the layout (below zero, or past it) stays off the
    // screen rather than wrapping onto it.
    const std::int64_t x = checkInt(L, 1);
    const std::int64_t y = checkInt(L, 2);
    const std::int64_t width = app().getWidth();
    const std::int64_t height = app().getHeight();
    const auto px = static_cast<float>(x * width / std::int64_t{UI_Tutorial::kLayoutWidth});
    const auto py = static_cast<float>(y * height / std::int64_t{UI_Tutorial::kLayoutHeight});
    if (press) UI_Tutorial::touchScreensBelowAt(px, py, true);
    if (release) UI_Tutorial::touchScreensBelowAt(px, py, false);
}

int TutorialUIInit(lua_State*) {
    if (UI_Tutorial* screen = overlay()) screen->init();
    return 0;
}

int CursorClick(lua_State* L) {
    touch(L, true, true);
    return 0;
}

int CursorDown(lua_State* L) {
    touch(L, true, false);
    return 0;
}

int CursorUp(lua_State* L) {
    touch(L, false, true);
    return 0;
}

int CursorDragStart(lua_State*) {
    if (UI_Tutorial* screen = overlay()) screen->CursorDragStart();
    return 0;
}

int CursorDrop(lua_State*) {
    if (UI_Tutorial* screen = overlay()) screen->CursorDrop();
    return 0;
}

int CursorSet(lua_State* L) {
    const std::int32_t x = checkInt(L, 1);
    const std::int32_t y = checkInt(L, 2);
    if (UI_Tutorial* screen = overlay()) screen->setCursor(true, x, y);
    return 0;
}

int CursorMove(lua_State* L) {
    const std::int32_t x = checkInt(L, 1);
    const std::int32_t y = checkInt(L, 2);
    if (UI_Tutorial* screen = overlay()) {
        screen->setCursor(true, screen->getCursorX(), screen->getCursorY());
        screen->setCurosrTarget(x, y, kCursorSpeed);
    }
    return 0;
}

int CursorHide(lua_State*) {
    if (UI_Tutorial* screen = overlay()) screen->setCursor(false, kHiddenCursor, kHiddenCursor);
    return 0;
}

int FlashPointSet(lua_State* L) {
    const std::int32_t x = checkInt(L, 1);
    const std::int32_t y = checkInt(L, 2);
    if (UI_Tutorial* screen = overlay()) screen->setFlashPoint(true, kFlashKind, x, y);
    return 0;
}

int FlashPointHide(lua_State*) {
    if (UI_Tutorial* screen = overlay()) screen->setFlashPoint(false, 0, 0, 0);
    return 0;
}

int PopupShow(lua_State* L) {
    const std::string text(checkString(L, 1));
    if (UI_Tutorial* screen = overlay()) screen->setPopup(true, text.c_str());
    return 0;
}

int PopupHide(lua_State*) {
    if (UI_Tutorial* screen = overlay()) screen->setPopup(false, "");
    return 0;
}

int IsVisiblePopup(lua_State* L) {
    const UI_Tutorial* screen = overlay();
    lua_pushinteger(L, screen && screen->getVisibleFlag(UI_Tutorial::PopupShown) ? 1 : 0);
    return 1;
}

int SetBattleIdle(lua_State* L) {
    AppSession::current().battleIdle = checkInt(L, 1) != 0;
    return 0;
}

int SetBattleFreeze(lua_State* L) {
    const bool freeze = checkInt(L, 1) != 0;
    if (CBattleManager* running = battle()) running->SetPause(freeze, true);
    return 0;
}

int CompleteTutorial(lua_State*) {
    CTutorialManager::GetInstance()->CompleteTutorial();
    return 0;
}

int GetBattleState(lua_State* L) {
    const CBattleManager* running = battle();
    lua_pushinteger(L, running ? running->GetGameState() : GS_END);
    return 1;
}

int IsActionEnd(lua_State* L) {
    const CCharacterLogic* hero = controlledHero();
    const bool ended =
        hero && hero->StateType() == CharState::Idle && CharState::TypeOf(hero->PrevState()) != CharState::Idle;
    lua_pushinteger(L, ended ? 1 : 0);
    return 1;
}

int SetLimitBreakForce(lua_State* L) {
    // The value is read as ever, and a mistyped one still raises the script's error; the panel shows the gauge the
    // hero now holds, full, whatever the script gave, so that it never reads empty beside a limit break he can use.
    checkInt(L, 1);
    CCharacterLogic* hero = controlledHero();
    if (!hero) return 0;
    hero->SetLimitBreak(kFullGauge, kGaugeFull);
    hero->ShowLimitBreak();
    return 0;
}

int GetEventMousePos(lua_State* L) {
    const CObjectEventListener& listener = *CObjectEventListener::GetInstance();
    const int width = app().getWidth();
    const int height = app().getHeight();
    lua_pushinteger(L, width > 0 ? listener.lastEventX * UI_Tutorial::kLayoutWidth / width : 0);
    lua_pushinteger(L, height > 0 ? listener.lastEventY * UI_Tutorial::kLayoutHeight / height : 0);
    return 2;
}

int SkipButtonVisible(lua_State* L) {
    const bool shown = checkInt(L, 1) != 0;
    if (UI_Tutorial* screen = overlay()) screen->setVisibleSkip(shown, 0);
    return 0;
}

int SkipTutorial(lua_State* L) {
    CTutorialManager::GetInstance()->RequestStop();
    if (CLuaObj* record = CScriptManager::GetInstance()->getChild(L)) {
        record->state = SCRIPT_WAIT_EVENT;
        record->waitKind = WAIT_NONE;
        record->thread = L;
    }
    // Only a coroutine can wait; a direct call just asks for the stop.
    if (lua_pushthread(L)) {
        lua_pop(L, 1);
        return 0;
    }
    lua_pop(L, 1);
    return lua_yield(L, 0);
}

int GetItemCount_Type(lua_State* L) {
    const auto type = static_cast<std::uint32_t>(checkInt(L, 1));
    const std::int32_t subtype = checkInt(L, 2);
    const CPlayer* leader = partyLeader();
    const std::string leaderName = leader ? leader->GetName().substr(0, kOwnerCompared) : std::string();
    int count = 0;
    for (const CItem& item : CInventory::GetInstance()->GetSlots()) {
        if (item.m_id == 0 || item::categoryOf(item.m_id) != type) continue;
        if (type != item::Equipment) {
            ++count;
            continue;
        }
        const auto slotKind = static_cast<std::int32_t>(item::classOf(item.m_id));
        if (subtype == static_cast<std::int32_t>(item::Weapon)) {
            // Weapons count only when the leader may wear them; without a leader none does.
            if (slotKind == subtype && leader && item.m_owner.substr(0, kOwnerCompared) == leaderName) ++count;
        } else if (slotKind == subtype) {
            ++count;
        }
    }
    lua_pushinteger(L, count);
    return 1;
}

int GetLimitBreakIndex(lua_State* L) {
    const CCharacterLogic* hero = controlledHero();
    int found = -1;
    if (hero) {
        const auto& skills = CCharacterManager::GetInstance()->SkillInfo();
        int position = 0;
        for (int skill : hero->GetTotalSkillList()) {
            if (skill == hero->GetBasicAttack()) continue;
            const auto info = skills.find(skill);
            if (info != skills.end() && info->second.IsLimitBreak()) {
                found = position;
                break;
            }
            ++position;
        }
    }
    lua_pushinteger(L, found);
    return 1;
}

int SetPauseRace(lua_State* L) {
    CZedireRaceManager::GetInstance()->SetPause(checkInt(L, 1) != 0);
    return 0;
}

int SetSkipButtonMode(lua_State* L) {
    const std::int32_t mode = checkInt(L, 1);
    if (mode != 0 && mode != 1) return 0;
    if (UI_Tutorial* screen = overlay()) screen->setVisibleSkip(true, mode);
    return 0;
}

/// The movies leave out empty tabs; a script names a tab as though every one were there.
int GetInvenTabID(lua_State* L) {
    const int tab = checkInt(L, 1);
    MenuMgr* menus = MenuMgr::getInstance();
    const UI_Vender* shop = menus ? menus->Get_Vender() : nullptr;
    lua_pushinteger(L, shop ? shop->getInvenTabID(tab) : tab);
    return 1;
}

int GetShardTabID(lua_State* L) {
    lua_pushinteger(L, UI_Shard::getshardTabID(checkInt(L, 1)));
    return 1;
}

const std::vector<luaL_Reg>& rows() {
    static const std::vector<luaL_Reg> table = {
        {"TutorialUIInit", TutorialUIInit},
        {"CursorClick", CursorClick},
        {"CursorDown", CursorDown},
        {"CursorUp", CursorUp},
        {"CursorDragStart", CursorDragStart},
        {"CursorDrop", CursorDrop},
        {"CursorSet", CursorSet},
        {"CursorMove", CursorMove},
        {"CursorHide", CursorHide},
        {"FlashPointSet", FlashPointSet},
        {"FlashPointHide", FlashPointHide},
        {"PopupShow", PopupShow},
        {"PopupHide", PopupHide},
        {"IsVisiblePopup", IsVisiblePopup},
        {"SetBattleIdle", SetBattleIdle},
        {"SetBattleFreeze", SetBattleFreeze},
        {"CompleteTutorial", CompleteTutorial},
        {"GetBattleState", GetBattleState},
        {"IsActionEnd", IsActionEnd},
        {"SetLimitBreakForce", SetLimitBreakForce},
        {"GetEventMousePos", GetEventMousePos},
        {"SkipButtonVisible", SkipButtonVisible},
        {"SkipTutorial", SkipTutorial},
        {"GetItemCount_Type", GetItemCount_Type},
        {"GetLimitBreakIndex", GetLimitBreakIndex},
        {"SetPauseRace", SetPauseRace},
        {"SetSkipButtonMode", SetSkipButtonMode},
        {"GetInvenTabID", GetInvenTabID},
        {"GetShardTabID", GetShardTabID},
        {nullptr, nullptr},
    };
    return table;
}

}  // namespace

const luaL_Reg* LuaGlue::TutorialLibrary() {
    return rows().data();
}
