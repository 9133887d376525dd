#include "game/app/Application.h"
#include "game/flow/GameState.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/UI_Overlays.h"

// The two screen transitions, kind 0 (a full fade) and kind 1 (the curtain of a skipped scene), and the skip of a
// cut scene, which runs the scene on behind the curtain.

namespace {

UI_Transition* transition() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->GetTransition() : nullptr;
}

}  // namespace

bool GameState::IsFadeVisible(int kind) const {
    const UI_Transition* screen = transition();
    return screen && screen->IsShow(kind);
}

void GameState::SetFade(bool show, int kind) {
    if (UI_Transition* screen = transition()) screen->SetShow(show, kind, false);
}

void GameState::StopCutSceneSkip() {
    skip.done = false;
    const StateCode state = machine.current;
    if (state == GAME_FIELD_SCENE || state == GAME_CINEMATIC || state == GAME_BATTLE_LOADING) SetFade(false, 1);
}
