#include "game/app/Application.h"
#include "game/app/Host.h"
#include "game/app/M_State.h"

// BACK and MENU, one of them a frame. The screens that they close or command answer them as each screen arrives.

void Application::BackKeyUpdate() {
    if (!m_state) return;
    // Loading cannot be left halfway: the game goes to the background instead.
    if (m_state->getState() == GAME_GLOBAL_LOADING) nativeSendAppToBackground();
}

void Application::MenuKeyUpdate() {}
