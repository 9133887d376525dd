/*
 * Turns the field's questions into lookups made afresh at each call: the menu manager first, then
 * the screen, then the screen's own state. No pointer is kept between calls, and a missing link in
 * that chain ends in a neutral answer. The game flow uses these answers to decide whether a notice
 * may show and whether a change of state must wait. The tutorial helpers and the race query go to
 * their own managers instead.
 */
#include "game/flow/FieldScreens.h"

#include "game/data/GameLog.h"
#include "game/data/GameState.h"
#include "game/data/TextNumbers.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/menus/title/UI_Option.h"
#include "game/race/CZedireRaceManager.h"

namespace flow::screens {

namespace {

// Null without menus, and otherwise whatever the menus hold, so callers test the pointer before
// use.
UI_Joystick* joystick() {
    const MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->Get_Joystic() : nullptr;
}

UI_GetItem* hud() {
    const MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->Get_GetItem() : nullptr;
}

}  // namespace

bool joystickShown() {
    const UI_Joystick* screen = joystick();
    return screen && screen->isShown();
}

void showJoystick(bool show) {
    if (UI_Joystick* screen = joystick()) screen->setShow(show);
}

float joystickX() {
    const MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->GetMovedJoysticX() : 0;
}

float joystickY() {
    const MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->GetMovedJoysticY() : 0;
}

// While this is true, GameFlow holds back a change from the field to a battle, a level, a cut
// scene or a race.
bool popupAwaitsAnswer() {
    UI_GetItem* screen = hud();
    return screen && screen->popupShown();
}

int handButton() {
    const UI_GetItem* screen = hud();
    return screen ? screen->getState() : -1;
}

void setHandButton(int state) {
    if (UI_GetItem* screen = hud()) screen->setState(state);
}

bool dialogActive() {
    const MenuMgr* menus = MenuMgr::getInstance();
    const UI_Dialog* screen = menus ? menus->Get_Dialog() : nullptr;
    // A non-null screen proves that the menus exist too, so it has to be tested before `menus` is
    // used. The box is asked about its own current mode, so either mode counts.
    return screen && menus->isEnabled(MENU_DIALOG) && screen->isShown(screen->getDialogMode());
}

bool dialogShownInMode(int mode) {
    const MenuMgr* menus = MenuMgr::getInstance();
    const UI_Dialog* screen = menus ? menus->Get_Dialog() : nullptr;
    // Unlike dialogActive, this does not ask whether the screen is enabled, so the two can answer
    // differently.
    return screen && screen->getDialogMode() == mode && screen->isShown(mode);
}

bool vendorShown() {
    const MenuMgr* menus = MenuMgr::getInstance();
    const UI_Vender* shop = menus ? menus->Get_Vender() : nullptr;
    return shop && menus->isEnabled(MENU_VENDER) && shop->isShopOpen();
}

bool optionsShown() {
    const MenuMgr* menus = MenuMgr::getInstance();
    const UI_Option* options = menus ? menus->getOption() : nullptr;
    return options && menus->isEnabled(MENU_OPTION) && options->isOpen();
}

void openVendor(CNpcVendor* vendor) {
    MenuMgr* menus = MenuMgr::getInstance();
    // The condition covers both pointers: without menus or without a vendor, `shop` stays null and
    // nothing opens.
    UI_Vender* shop = menus && vendor ? menus->Get_Vender() : nullptr;
    if (shop) shop->initVender(vendor);
}

bool worldMapActive() {
    const MenuMgr* menus = MenuMgr::getInstance();
    const UI_WorldMap* map = menus ? menus->getWorldMap() : nullptr;
    return map && menus->isEnabled(MENU_WORLD_MAP) && map->isOpen();
}

bool tutorialRunning() {
    return CTutorialManager::GetInstance()->IsActive();
}

std::uint32_t selectedQuest() {
    const MenuMgr* menus = MenuMgr::getInstance();
    const UI_SubQuest* quests = menus ? menus->getSubQuest() : nullptr;
    const std::int32_t selected = quests ? quests->getSelectedQuest() : 0;
    // Zero and negative values both mean no quest: 7 stays 7, but -1 cast without this test would
    // become 4294967295 and pass for a picked quest.
    return selected > 0 ? static_cast<std::uint32_t>(selected) : 0;
}

kelvor::core::vector3df nextRaceCheckpoint(const kelvor::core::vector3df& current) {
    const CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    return races.race.curState == RACE_NONE ? current : races.navTarget;
}

void retireTutorialsForChapter(int chapter) {
    // A later chapter leaves these tutorials behind, shown or not.
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    // The two tests add up: chapter 1 retires nothing, chapter 2 retires 6, 7 and 8, and chapter 3
    // or later retires 5 as well.
    if (chapter > 1) {
        for (int tutorial : {6, 7, 8}) tutorials.SetDone(tutorial);
    }
    if (chapter > 2) tutorials.SetDone(5);
}

void resetTutorials() {
    CTutorialManager::GetInstance()->InitTutorials();
}

void stopTutorials() {
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    if (tutorials.IsActive()) tutorials.StopTutorials(tutorials.GetCurrent(), true);
}

void finishAllTutorials() {
    CTutorialManager::GetInstance()->SetAllDone();
}

void tellProgressNotSaved(const char* what) {
    // Logged before the early return, so repeated failures still reach the log when the player is
    // told nothing.
    gameError("%s could not be saved", what);
    GameFlow* game = GameFlow::running();
    if (!game || game->saveTrouble().progressNotSaved) return;
    game->noteProgressNotSavedTold();
    screen_calls::tell(nullptr, screen_calls::text(text_ids::kProgressNotSaved), text_ids::kOk);
}

}  // namespace flow::screens
