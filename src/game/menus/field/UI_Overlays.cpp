#include "game/menus/field/UI_Overlays.h"
#include "game/data/TextNumbers.h"

#include "game/data/CTextManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/sound/KiruSoundManager.h"
#include "qbswf/timeline/character.h"

#include <cstring>

namespace {

using screen_calls::enable;

constexpr int kCloseMapTitleCommand = 100;

}  // namespace

// The splash.

void UI_Splash::init() {
    enable(MENU_SPLASH, true);
    const qbswf::as_value prompt(CTextManager::GetInstance()->GetStr(text_ids::kTouchPrompt));
    InvokeASCallback("_root", "init", &prompt, 1);
}

void UI_Splash::setEnableTouch() {
    InvokeASCallback("_root", "enableTouch");
}

void UI_Splash::hideTouchScreenStr() {
    InvokeASCallback("_root", "hideTouchScreen");
}

void UI_Splash::OnFSCommand(const char* command, const char* arguments) {
    if (!playsSoundCommand(command, arguments)) reportUnhandled(command, arguments);
}

// The transition.

void UI_Transition::SetShow(bool show, int layer, bool force) {
    if (layer != 0 && layer != 1) return;
    if (show) m_shown[static_cast<std::size_t>(1 - layer)] = 0;
    // Hiding hides both layers, so it is due while either shows.
    const bool alreadySo = show ? m_shown[static_cast<std::size_t>(layer)] != 0 : !IsShow(-1);
    if (alreadySo && !force) return;
    if (show) {
        m_shown[static_cast<std::size_t>(layer)] = 1;
        enable(MENU_TRANSITION, true);
    } else {
        m_shown = {};
    }
    const char* function = layer == 0 ? (show ? "showAni" : "hideAni") : (show ? "showAni2" : "hideAni2");
    InvokeASCallback("_root", function);
    // A fade hidden is over: the screen goes off after its closing frames, so that nothing of the change it covered
    // (a battle's start, a skipped scene) stays on into the next state, the title least of all. The next fade
    // switches it on again.
    if (!show) enable(MENU_TRANSITION, false);
}

bool UI_Transition::IsShow(int layer) const {
    if (layer == -1) return m_shown[0] || m_shown[1];
    if (layer != 0 && layer != 1) return false;
    return m_shown[static_cast<std::size_t>(layer)] != 0;
}

// The map title.

void UI_MapTitle::showMapTitle(std::int64_t textId) {
    enable(MENU_MAP_TITLE, true);
    m_titleText = textId;
    const qbswf::as_value title(CTextManager::GetInstance()->GetStr(textId));
    InvokeASCallback("_root", "setMaptitle", &title, 1);
}

void UI_MapTitle::endOfLevel() {
    if (m_oldEffect) setOldEffect(false);
    enable(MENU_MAP_TITLE, false);
}

void UI_MapTitle::setOldEffect(bool on) {
    m_oldEffect = on ? 1 : 0;
    if (on) enable(MENU_MAP_TITLE, true);
    const qbswf::as_value flag(on);
    InvokeASCallback("_root", "setOldEffect", &flag, 1);
}

void UI_MapTitle::setChapterTitle(const char* text) {
    m_titleText.reset();
    const qbswf::as_value title(text ? text : "");
    InvokeASCallback("_root", "setChapterTitle", &title, 1);
}

void UI_MapTitle::languageChanged() {
    const MenuMgr* menus = MenuMgr::getInstance();
    if (!m_titleText || !menus || !menus->isEnabled(MENU_MAP_TITLE)) return;
    // The banner hides itself when its time is up, under the old film too: a hidden banner is not shown again.
    const qbswf::character* banner = Find("banner");
    if (!banner || !banner->get_visible()) return;
    const qbswf::as_value title(CTextManager::GetInstance()->GetStr(*m_titleText));
    InvokeASCallback("_root", "setMaptitle", &title, 1);
}

void UI_MapTitle::OnFSCommand(const char* command, const char* arguments) {
    if (commandNumber(command) == kCloseMapTitleCommand) {
        enable(MENU_MAP_TITLE, false);
        return;
    }
    reportUnhandled(command, arguments);
}
