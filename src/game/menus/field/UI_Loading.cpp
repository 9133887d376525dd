/*
 * Fills the loading movie with its kind, labels and a random tip, then passes the progress on to
 * it. The movie answers with two commands, each posted as a menu event; the player's wish to go on
 * also switches the screen off.
 */
#include "game/menus/field/UI_Loading.h"
#include "game/data/TextNumbers.h"

#include "game/data/CTextManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCommands.h"

#include <cstdlib>

namespace {

enum Command : int { PlayerContinues = 1, Ready = 3 };

}  // namespace

void UI_Loading::init(int kind) {
    if (MenuMgr* menus = MenuMgr::getInstance()) menus->setUIProcessEnable(MENU_LOADING, true);
    // The first number of the generator is passed over: which tip a seed shows, and every draw after it, depend on
    // that.
    (void)lrand48();
    // The remainder keeps the index between 0 and count - 1: with 10 tips, a draw of 27 gives
    // index 7.
    m_tip = text_ids::kLoadingTips.at(static_cast<int>(lrand48() % text_ids::kLoadingTips.count));
    // The movie's kinds start one higher, so kind 0 is sent as 1.
    const qbswf::as_value kindValue[] = {kind + 1};
    InvokeASCallback("_root", "init", kindValue, 1);
    CTextManager& texts = *CTextManager::GetInstance();
    // The movie takes these by position: title, tip, progress, continue.
    const qbswf::as_value labels[] = {texts.GetStr(text_ids::kLoadingTitle), texts.GetStr(m_tip),
                                      texts.GetStr(text_ids::kLoadingProgress),
                                      texts.GetStr(text_ids::kLoadingContinue)};
    InvokeASCallback("_root", "setTextFieldVal", labels, static_cast<int>(std::size(labels)));
    // The screen can be used more than once, so each init puts the bar back to 0.
    setProgress(0);
}

void UI_Loading::setProgress(int percent) {
    const qbswf::as_value value[] = {percent};
    InvokeASCallback("_root", "setProgress", value, 1);
}

void UI_Loading::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    switch (commandNumber(command)) {
    case PlayerContinues:
        if (MenuMgr* menus = MenuMgr::getInstance()) menus->setUIProcessEnable(MENU_LOADING, false);
        m_menuEvent = {MenuEventId::LoadingScreenDone, 0, 0};
        postMenuEvent();
        break;
    case Ready:
        m_menuEvent = {MenuEventId::LoadingScreenReady, 0, 0};
        postMenuEvent();
        break;
    default: break;
    }
}
