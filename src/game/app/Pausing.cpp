#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/battle/CBattleManager.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/data/Host.h"
#include "game/data/M_State.h"
#include "game/data/MenuEvent.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/battle/UI_ChapterResult.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/field/UI_Race.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/race/CZedireRaceManager.h"
#include "game/sound/KiruSoundManager.h"
#include "kiru/engine/KiruEngine.h"

// Pausing for the host, and for BACK and MENU: the field, the battle and the race each stop their own way and
// leave the in-game menu to the next frame; resuming brings the sound back.

namespace {

/// A screen over the field that is its own pause: the host's pause opens no in-game menu over it.
bool fieldScreenOpen(const MenuMgr& menus) {
    // The menu that the next frame opens counts as open: a second pause before it must not ask again.
    if (AppSession::current().menuRequest != InGameMenuRequest::None) return true;
    if (const UI_InGameMenu* menu = menus.Get_InGameMenu(); menu && menu->isOpenForPause()) return true;
    if (const UI_SaveLoad* slots = menus.getSaveLoad(); slots && slots->isOpen()) return true;
    if (const UI_ChapterResult* result = menus.getChapterResult(); result && result->isOpen()) return true;
    if (const UI_WorldMap* map = menus.getWorldMap(); map && map->isOpen()) return true;
    if (const UI_Vender* shop = menus.Get_Vender(); shop && (shop->isItemUseOpen() || shop->isShopOpen())) return true;
    return false;
}

/// Something in the field waits for the player's answer: a conversation, or a question or notice of the HUD. The
/// host's pause stops the field under it and opens no in-game menu over it, as neither the keys nor the Pause button
/// (hidden then) open one.
bool answerAwaited(const GameFlow& game, MenuMgr& menus) {
    if (game.dialog().shown) return true;
    UI_GetItem* hud = menus.Get_GetItem();
    return hud && hud->popupShown();
}

void hideFieldHud(MenuMgr& menus) {
    if (UI_GetItem* hud = menus.Get_GetItem()) hud->setState(UI_GetItem::NoButton);
    menus.setUIProcessEnable(MENU_GET_ITEM, false);
}

void pauseBattle(GameFlow& game, MenuMgr* menus) {
    CBattleManager* battle = game.battle();
    if (!battle || battle->GetGameState() != GS_PLAY || battle->IsPaused() ||
        CTutorialManager::GetInstance()->IsActive())
        return;
    // The HUD's pause keeps the battle's music to come back to and asks for the in-game menu.
    if (UI_Battle* hud = menus ? menus->Get_UIBattle() : nullptr) hud->setPause(true);
}

void pauseRace(MenuMgr* menus) {
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    if (races.race.curState != RACE_RACING || races.IsPaused()) return;
    UI_Race* hud = menus ? menus->getRace() : nullptr;
    if (hud) hud->setPause(true);
    races.SetPlayerPause(true);
    if (menus) hideFieldHud(*menus);
    if (hud) hud->hideAll();
    AppSession::current().menuRequest = InGameMenuRequest::Race;
}

void pauseField(GameFlow& game, MenuMgr* menus, KiruSoundManager* sounds, bool fromSystem) {
    if (!menus || fieldScreenOpen(*menus) || answerAwaited(game, *menus)) return;
    game.onQzMenuEvent(_QzMenuEvent{MenuEventId::InGameMenuOpened, 0, 0});
    if (UI_Joystick* joystick = menus->Get_Joystic(); joystick && joystick->isShown()) {
        joystick->setShow(false);
        menus->setUIProcessEnable(MENU_JOYSTICK, false);
        game.dialogue().SetFocusUI(static_cast<GameCommon::UI_BUTTON_STATE>(UI_GetItem::NoButton));
    }
    hideFieldHud(*menus);
    AppSession::current().menuRequest = InGameMenuRequest::Field;
    // BACK and MENU open the menu as its button does, with the menu's music; the system's pause silences it all.
    if (sounds && fromSystem) sounds->PauseAllSounds();
}

}  // namespace

void Application::PauseGame() {
    if (!m_state) return;
    const bool fromSystem = !hostWords().backKey && !hostWords().menuKey;
    KiruSoundManager* sounds = KiruSoundManager::instance();
    kiru::KiruEngine& engine = kiru::KiruEngine::GetKiruEngine();
    if (fromSystem && sounds && !inpause) engine.SuspendEngine();

    GameFlow* game = GameFlow::running();
    if (game != m_state) game = nullptr;
    MenuMgr* menus = m_menuManager.get();
    // A state that is being left (a level change, a battle's end) has no in-game menu to open: it pauses as any
    // other state does, and the menu would otherwise stand over the loading that follows.
    const StateCode state = m_state->getState();
    if (game && m_state->isStateChangePending()) game = nullptr;
    if (game && state == GAME_BATTLE) {
        pauseBattle(*game, menus);
    } else if (game && state == GAME_RACE) {
        pauseRace(menus);
    } else if (game && state == GAME_FIELD_SCENE) {
        pauseField(*game, menus, sounds, fromSystem);
    } else if (sounds) {
        sounds->PauseAllSounds();
        // The engine is suspended once for each resume to come.
        if (!inpause && !fromSystem) engine.SuspendEngine();
    }

    if (state > GAME_LEVEL_LOADING && menus) {
        if (UI_Shard* shards = menus->Get_Shard()) shards->hideNotify();
        if (UI_LeaderChange* order = menus->Get_LeaderChange()) order->hideNotify();
    }
    if (fromSystem) m_state->SetPauseBySystem(true);
    inpause = true;
}

void Application::ResumeGame() {
    if (hostWords().contextLost) return;
    inpause = false;
    if (!m_state) return;
    const StateCode state = m_state->getState();
    if (nativeGet_logoVideoState() < Host::kLogoVideoFinished && state < GAME_SPLASH) playLogoVideo();
    KiruSoundManager* sounds = KiruSoundManager::instance();
    if (sounds) {
        kiru::KiruEngine::GetKiruEngine().ResumeEngine();
        const UI_InGameMenu* menu = m_menuManager ? m_menuManager->Get_InGameMenu() : nullptr;
        if ((state == GAME_BATTLE || state == GAME_FIELD_SCENE) && menu && menu->isOpen()) {
            // Over the in-game menu only its music comes back, started afresh; the rest waits for the menu to close.
            sounds->PlayMusicNameAgain(KiruSoundManager::InGameMenuMusic, true);
        } else {
            sounds->ResumeAllSounds();
        }
    }
    m_state->ClearPauseBySystem();
}
