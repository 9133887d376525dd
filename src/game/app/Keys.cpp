#include "game/app/Application.h"
#include "game/app/Host.h"
#include "game/app/M_State.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/UI_Cheat.h"
#include "game/menus/UI_Inven.h"
#include "game/menus/UI_LeaderChange.h"
#include "game/menus/UI_MainMenu.h"
#include "game/menus/UI_MiniMap.h"
#include "game/menus/UI_Option.h"
#include "game/menus/UI_Shard.h"
#include "game/menus/UI_SubQuest.h"
#include "game/menus/UI_Tutorial.h"
#include "game/menus/UI_Vender.h"
#include "game/menus/UI_WorldMap.h"

// BACK and MENU, one of them a frame, first match wins. The screens of the field, the battle and the race answer
// them as each of those screens arrives.

namespace {

/// What a movie would send: a command with no arguments.
void send(IMenuBase* screen, const char* command) {
    if (screen) screen->OnFSCommand(command, "");
}

/// While a tutorial's prompt is up, BACK skips the tutorial in place of leaving the screen under it.
bool skipTutorialPrompt(MenuMgr& menus) {
    UI_Tutorial* overlay = menus.getTutorial();
    // A tutorial that has ended leaves its parts' flags as they were; with the overlay gone, no prompt is up.
    if (!overlay || !menus.isEnabled(MENU_TUTORIAL)) return false;
    bool prompt = false;
    for (int part = UI_Tutorial::kFirstPart; part <= UI_Tutorial::kLastPart; ++part)
        prompt = prompt || overlay->getVisibleFlag(part);
    if (!prompt) return false;
    overlay->FSCommand("7", "");
    for (int part = UI_Tutorial::kFirstPart; part <= UI_Tutorial::kLastPart; ++part)
        overlay->setVisibleFlag(part, false);
    return true;
}

/// The screens of the party and the developer's screen, top first; true when one of them took BACK. The world map
/// lies over the shop that opened it, so it goes before the shop, and each screen leaves the way its own back button
/// does.
bool leavePartyScreen(MenuMgr& menus) {
    if (UI_Cheat* cheat = menus.getCheat(); cheat && cheat->isOpen()) {
        send(cheat, "5");
        return true;
    }
    if (UI_WorldMap* map = menus.getWorldMap(); map && map->isOpen()) {
        send(map, "1");
        return true;
    }
    if (UI_Vender* shop = menus.Get_Vender()) {
        if (shop->isItemUseOpen()) {
            if (skipTutorialPrompt(menus)) return true;
            send(shop, "7");
            return true;
        }
        if (shop->isShopOpen()) {
            send(shop, "1");
            return true;
        }
    }
    if (UI_LeaderChange* order = menus.Get_LeaderChange(); order && order->isOpen()) {
        send(order, "1");
        return true;
    }
    IMenuBase* maps[] = {menus.getSubQuest() && menus.getSubQuest()->isOpen() ? menus.getSubQuest() : nullptr,
                         menus.getMiniMap() && menus.getMiniMap()->isOpen() ? menus.getMiniMap() : nullptr};
    for (IMenuBase* screen : maps) {
        if (!screen) continue;
        screen->FSCommand("1", "");
        return true;
    }
    if (UI_Shard* shards = menus.Get_Shard(); shards && shards->isOpen()) {
        if (skipTutorialPrompt(menus)) return true;
        shards->InvokeASCallback("_root", "hideShardInfoWindow");
        send(shards, "0");
        return true;
    }
    if (UI_Inven* inven = menus.Get_Inven(); inven && inven->checkVisible()) {
        if (skipTutorialPrompt(menus)) return true;
        inven->InvokeASCallback("_root", "back.onRelease");
        send(inven, "0");
        return true;
    }
    return false;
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
    if (leavePartyScreen(*menus)) return;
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
