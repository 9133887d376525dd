/*
 * Carries calls from the screens to their movies and to the menu manager. Values and texts alike
 * end in callValues, which invokes the function on the movie's "_root". Whatever concerns another
 * screen starts from MenuMgr::getInstance, and without a manager the request is dropped or
 * answered with null.
 */
#include "game/menus/ScreenCalls.h"

#include "game/battle/CCharacterManager.h"
#include "game/data/CTextManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "menuqz/RenderQZ.h"

#include <vector>

namespace screen_calls {

const char* text(int id) {
    const char* found = CTextManager::GetInstance()->GetStr(id);
    // Callers pass the result straight into movie values and popups, so a missing text becomes an
    // empty string here rather than a null pointer.
    return found ? found : "";
}

void call(RenderQZ& movie, const char* function, std::initializer_list<qbswf::as_value> values) {
    callValues(movie, function, std::span<const qbswf::as_value>(values.begin(), values.size()));
}

void callValues(RenderQZ& movie, const char* function, std::span<const qbswf::as_value> values) {
    // A call without values passes a null pointer with a count of 0.
    movie.InvokeASCallback("_root", function, values.empty() ? nullptr : values.data(),
                           static_cast<int>(values.size()));
}

void callTexts(RenderQZ& movie, const char* function, std::initializer_list<int> textIds) {
    callTexts(movie, function, std::span<const int>(textIds.begin(), textIds.size()));
}

void callTexts(RenderQZ& movie, const char* function, std::span<const int> textIds) {
    std::vector<qbswf::as_value> texts;
    texts.reserve(textIds.size());
    for (const int id : textIds) texts.emplace_back(text(id));
    callValues(movie, function, texts);
}

std::string characterDisplayName(const std::string& name) {
    const auto& rows = CCharacterManager::GetInstance()->CharacterInfo();
    const auto row = rows.find(name);
    return row == rows.end() ? std::string() : row->second.m_strDisplayName;
}

void enable(int screen, bool on) {
    if (MenuMgr* menus = MenuMgr::getInstance()) menus->setUIProcessEnable(screen, on);
}

IMenuBase* madeScreen(int id) {
    MenuMgr* menus = MenuMgr::getInstance();
    if (!menus) return nullptr;
    // A screen that exists is not loaded again. The lookup is repeated after the load, so a load
    // that makes no screen gives null.
    if (!menus->getScreen(id)) menus->LoadSwf(id);
    return menus->getScreen(id);
}

void reopenInGameMenu() {
    MenuMgr* menus = MenuMgr::getInstance();
    if (UI_InGameMenu* menu = menus ? menus->Get_InGameMenu() : nullptr) menu->initCreatedMode();
}

void leaveInGameMenu() {
    MenuMgr* menus = MenuMgr::getInstance();
    // The open flags are cleared while the menu is still on. Without a menu that step is skipped,
    // but the switch-off is still requested.
    if (UI_InGameMenu* menu = menus ? menus->Get_InGameMenu() : nullptr) menu->clearOpenFlags();
    enable(MENU_IN_GAME_MENU, false);
}

namespace {

UI_GetItem* fieldHud() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->Get_GetItem() : nullptr;
}

}  // namespace

// Without a field HUD the question is dropped and `answer` is not called from here, so a caller
// must not count on a reply.
void askYesNo(YesNoAnswer answer, const std::string& question, int yesTextId, int noTextId) {
    if (UI_GetItem* hud = fieldHud()) hud->setPopup(answer, question.c_str(), text(yesTextId), text(noTextId));
}

void tell(Acknowledged answer, const std::string& notice, int buttonTextId) {
    if (UI_GetItem* hud = fieldHud()) hud->setsinglePopup(answer, notice.c_str(), text(buttonTextId));
}

}  // namespace screen_calls
