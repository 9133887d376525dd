#include "game/data/GameState.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"

// The two screen transitions, kind 0 (a full fade) and kind 1 (the curtain of a skipped scene), and the skip of a
// cut scene, which runs the scene on behind the curtain.

namespace {

/// How long the curtain stays before the scene is run to its end.
constexpr int kSkipCountdown = 1000;

UI_Transition* transition() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->GetTransition() : nullptr;
}

}  // namespace

bool GameFlow::IsFadeVisible(int kind) const {
    const UI_Transition* screen = transition();
    return screen && screen->IsShow(kind);
}

void GameFlow::Scene::SetFade(bool show, int kind) {
    if (UI_Transition* screen = transition()) screen->SetShow(show, kind, false);
}

void GameFlow::StartCutSceneSkip() {
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->StopVoice();
    m_scene.mutableSkip().countdown = kSkipCountdown;
    m_scene.SetFade(true, 1);
    for (const int mode : {0, 1}) {
        if (flow::screens::dialogShownInMode(mode)) m_dialogue.ShowDialogUI(false, mode, nullptr, nullptr);
    }
}

void GameFlow::Scene::StopCutSceneSkip() {
    m_skip.done = false;
    CScriptManager::GetInstance()->EndCutSceneSkip();
    const StateCode state = m_flow.m_machine.current;
    if (state == GAME_FIELD_SCENE || state == GAME_CINEMATIC || state == GAME_BATTLE_LOADING) SetFade(false, 1);
}
