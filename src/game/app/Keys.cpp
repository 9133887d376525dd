#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/data/AppSession.h"
#include "game/data/Host.h"
#include "game/data/M_State.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/race/CZedireRaceManager.h"

// BACK and MENU, one of them a frame, first match wins.

namespace {

/// What a movie would send: a command with no arguments.
void send(IMenuBase* screen, const char* command) {
    if (screen) screen->OnFSCommand(command, "");
}

/// The conversation box is busy with a conversation or its popup box: BACK waits for it.
bool conversationBusy(const MenuMgr& menus) {
    const UI_Dialog* box = menus.Get_Dialog();
    if (!box || !menus.isEnabled(MENU_DIALOG)) return false;
    return box->getPopupFlag() != 0 || box->isShown(box->getDialogMode());
}

/// BACK answers the field HUD's popup that shows: yes to a quit question, no to any other, and a notice or the
/// information popup closed. True when a popup was up: the key has acted, and nothing under the popup sees it.
bool answerHudPopup(MenuMgr& menus) {
    UI_GetItem* hud = menus.Get_GetItem();
    if (!hud || !hud->popupShown()) return false;
    const bool quitting = AppSession::current().quitQuestionShown && hud->hasYesNoCallback();
    if (quitting) AppSession::current().quitQuestionShown = false;
    hud->answerWithBack(quitting);
    return true;
}

bool shown(const UI_InGameMenu* menu) {
    return menu && menu->isOpen();
}

/// Help opened from the in-game menu: back to the menu, in the mode it was opened from.
bool leaveHelpOfInGameMenu(MenuMgr& menus, void (UI_InGameMenu::*reopen)()) {
    UI_MainMenu* title = menus.Get_MainMenu();
    if (!title || !menus.isEnabled(MENU_MAIN_MENU) || title->getPageState() != UI_MainMenu::Help) return false;
    title->goBack();
    title->setPageState(UI_MainMenu::Top);
    if (!menus.getScreen(MENU_IN_GAME_MENU)) menus.LoadSwf(MENU_IN_GAME_MENU);
    if (UI_InGameMenu* menu = menus.Get_InGameMenu()) (menu->*reopen)();
    return true;
}

/// BACK over a shown in-game menu closes it, unless a tutorial's prompt takes it first.
void leaveInGameMenu(MenuMgr& menus) {
    UI_InGameMenu* menu = menus.Get_InGameMenu();
    if (!shown(menu)) return;
    if (menus.skipTutorialWithBack()) return;
    send(menu, "20");
}

}  // namespace

void Application::BackKeyUpdate() {
    if (!m_state) return;
    const StateCode state = m_state->getState();
    // Loading cannot be left halfway: the game goes to the background instead.
    if (state == GAME_GLOBAL_LOADING) {
        nativeSendAppToBackground();
        return;
    }
    MenuMgr* menus = m_menuManager.get();
    if (!menus) return;
    if (conversationBusy(*menus)) return;
    if (answerHudPopup(*menus)) return;
    if (menus->leaveTopScreenWithBack()) return;
    // The state is being left: its own ways back (the title's question, the in-game menu) are not there any more.
    if (m_state->isStateChangePending()) return;
    switch (state) {
    case GAME_MAIN_MENU: {
        UI_MainMenu* title = menus->Get_MainMenu();
        if (!title) return;
        const int page = title->getPageState();
        if (page == UI_MainMenu::Top) {
            send(title, "1");
        } else if (page == UI_MainMenu::Information || page == UI_MainMenu::About || page == UI_MainMenu::Help) {
            title->goBack();
        }
        break;
    }
    case GAME_FIELD_SCENE: {
        const UI_GetItem* hud = menus->Get_GetItem();
        if (hud && hud->isPauseButtonShown()) {
            PauseGame();
        } else if (!leaveHelpOfInGameMenu(*menus, &UI_InGameMenu::initFromField)) {
            leaveInGameMenu(*menus);
        }
        break;
    }
    case GAME_BATTLE: {
        const GameFlow* flow = GameFlow::running();
        if (const CBattleManager* battle = flow ? flow->battle() : nullptr; battle && !battle->IsPaused()) {
            PauseGame();
        } else if (!leaveHelpOfInGameMenu(*menus, &UI_InGameMenu::initFromBattle)) {
            leaveInGameMenu(*menus);
        }
        break;
    }
    case GAME_RACE:
        if (!CZedireRaceManager::GetInstance()->IsPaused()) {
            PauseGame();
        } else if (!leaveHelpOfInGameMenu(*menus, &UI_InGameMenu::initFromRace)) {
            leaveInGameMenu(*menus);
        }
        break;
    default: break;
    }
}

// MENU pauses the field, the battle and the race, and closes an in-game menu that is up.
void Application::MenuKeyUpdate() {
    if (!m_state) return;
    MenuMgr* menus = m_menuManager.get();
    if (!menus || menus->holdsMenuKey() || m_state->isStateChangePending()) return;
    bool running = false;
    switch (m_state->getState()) {
    case GAME_FIELD_SCENE: {
        const UI_GetItem* hud = menus->Get_GetItem();
        running = hud && hud->isPauseButtonShown();
        break;
    }
    case GAME_BATTLE: {
        const GameFlow* flow = GameFlow::running();
        const CBattleManager* battle = flow ? flow->battle() : nullptr;
        running = battle && !battle->IsPaused();
        break;
    }
    case GAME_RACE: running = !CZedireRaceManager::GetInstance()->IsPaused(); break;
    default: return;
    }
    if (running) {
        PauseGame();
    } else if (UI_InGameMenu* menu = menus->Get_InGameMenu(); shown(menu)) {
        send(menu, "3");
    }
}
