#include "game/flow/FieldScreens.h"
#include "game/flow/CTutorialManager.h"

#include "game/menus/MenuMgr.h"
#include "game/menus/UI_Dialog.h"
#include "game/menus/UI_GetItem.h"
#include "game/menus/UI_Joystick.h"
#include "game/race/CZedireRaceManager.h"

namespace flow::screens {

namespace {

bool enabled(int screen) {
    const MenuMgr* menus = MenuMgr::getInstance();
    return menus && menus->isEnabled(screen);
}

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
    return screen && menus->isEnabled(MENU_DIALOG) && screen->isShown(screen->getDialogMode());
}

bool dialogShownInMode(int mode) {
    const MenuMgr* menus = MenuMgr::getInstance();
    const UI_Dialog* screen = menus ? menus->Get_Dialog() : nullptr;
    return screen && screen->getDialogMode() == mode && screen->isShown(mode);
}

bool vendorShown() {
    return enabled(MENU_VENDER);
}

void openVendor(CNpcVendor*) {}

bool worldMapActive() {
    return enabled(MENU_WORLD_MAP);
}

bool tutorialRunning() {
    return CTutorialManager::GetInstance()->IsActive();
}

std::uint32_t selectedQuest() {
    return 0;
}

kelvor::core::vector3df nextRaceCheckpoint(const kelvor::core::vector3df& current) {
    const CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    return races.race.curState == RACE_NONE ? current : races.navTarget;
}

void retireTutorialsForChapter(int chapter) {
    // A later chapter leaves these tutorials behind, shown or not.
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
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

}  // namespace flow::screens
