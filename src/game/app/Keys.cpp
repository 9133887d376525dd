#include "game/app/Application.h"
#include "game/app/Host.h"
#include "game/app/M_State.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/UI_MainMenu.h"
#include "game/menus/UI_Option.h"

// BACK and MENU, one of them a frame, first match wins. The screens of the field, the battle and the race answer
// them as each of those screens arrives.

namespace {

/// What a movie would send: a command with no arguments.
void send(IMenuBase* screen, const char* command) {
    if (screen) screen->OnFSCommand(command, "");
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
    if (UI_Option* options = menus->getOption(); options && options->isOpen()) {
        send(options, "1");
        return;
    }
    if (state == GAME_MAIN_MENU) {
        UI_MainMenu* title = menus->Get_MainMenu();
        if (!title) return;
        const int page = title->getPageState();
        if (page == UI_MainMenu::Top) {
            send(title, "1");
        } else if (page == UI_MainMenu::Information || page == UI_MainMenu::About || page == UI_MainMenu::Help) {
            title->goBack();
        }
    }
}

// MENU acts only in the field, the battle and the race, whose screens are still to come.
void Application::MenuKeyUpdate() {}
