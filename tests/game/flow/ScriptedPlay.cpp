/*
 * Steers a running game for the flow tests, with scripts going through CScriptManager, input
 * through Hands and RunningGame, and progress read from the shared state() and menus(). The
 * helpers that lead somewhere stop at their first failed step and return false or null, so a test
 * must check the result before going on. whereThePlayerActs() only reads, while lookForAWayOn()
 * sends input, and a waiting test calls both around each frame.
 */
#include "ScriptedPlay.h"
#include "game/flow/GameSetUp.h"

#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

namespace scripted {

using support::state;

void runScript(const std::string& chunk) {
    CScriptManager::GetInstance()->CallString(chunk.c_str(), "test", false);
}

std::optional<double> scriptNumber(const std::string& chunk, const char* global) {
    runScript(chunk);
    lua_State* L = CScriptManager::GetInstance()->luaState();
    lua_getglobal(L, global);
    // Lua also counts a string that converts as a number, so "12" yields 12.0, while nil yields no
    // value. The pop below balances the push made by lua_getglobal.
    const std::optional<double> value = lua_isnumber(L, -1) ? std::optional(lua_tonumber(L, -1)) : std::nullopt;
    lua_pop(L, 1);
    return value;
}

CCharacterLogic* combatant(int slot) {
    return CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
}

bool intoLevel(support::RunningGame& game, support::Hands& hands, const char* level, int settleFrames) {
    if (!game.toTitle()) return false;
    // The name is set before the loading state is asked for, and one frame runs before
    // enterLevel() deals with the loading screen.
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!hands.enterLevel(level)) return false;
    game.runFrames(settleFrames);
    return true;
}

CBattleManager* intoBattle(support::RunningGame& game, support::Hands& hands) {
    CTutorialManager::GetInstance()->SetAllDone();
    if (!hands.walkIntoMonster("goblin_b") || !game.stepUntilState(GAME_BATTLE, 120)) return nullptr;
    CBattleManager* battle = state().battle();
    // Reaching GAME_BATTLE is not enough, as the battle gets to GS_PLAY later; it has up to 900
    // frames for that.
    if (!battle || !game.stepUntil([&] { return battle->GetGameState() == GS_PLAY; }, 900)) return nullptr;
    return battle;
}

bool leftByTheScript(int code) {
    return code == GAME_MQP || code == GAME_CINEMATIC;
}

namespace {

bool shownOn(int screen, const char* path) {
    IMenuBase* menu = support::menus().getScreen(screen);
    // The screen must be enabled as well, since a button's own visible flag does not tell whether
    // its screen is in use.
    const qbswf::character* button = menu && support::menus().isEnabled(screen) ? menu->Find(path) : nullptr;
    return button && button->get_visible();
}

}  // namespace

std::string whereThePlayerActs() {
    // Closing counts as a way out and is tested first, because the switch has no case for it.
    if (Application::running() && Application::running()->IsClosed()) return "the application closed";
    switch (state().getState()) {
    case GAME_MAIN_MENU: return shownOn(MENU_MAIN_MENU, "btn_new") ? "the title" : "";
    case GAME_FIELD_SCENE: return state().level().ready ? "the field" : "";
    case GAME_BATTLE: return state().battle() && state().battle()->GetGameState() != GS_END ? "a battle" : "";
    case GAME_RACE: return CZedireRaceManager::GetInstance()->race.curState != RACE_NONE ? "a race" : "";
    case GAME_OVER: return support::Hands::questionShown() ? "the game over's question" : "";
    default: return "";
    }
}

void lookForAWayOn(support::RunningGame& game, int frame) {
    constexpr int kEvery = 45;
    // Taps fall on frames 44, 89, 134 and so on, which leaves the screen time to react between
    // them.
    if (frame % kEvery != kEvery - 1) return;
    if (shownOn(MENU_LOADING, "btn_go"))
        game.tapCharacter(MENU_LOADING, "btn_go");
    else
        game.tap(400, 240);
}

}  // namespace scripted
