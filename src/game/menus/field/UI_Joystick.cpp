/*
 * Shows and hides the stick's movie and keeps the last deflection that it reported. Deflections
 * arrive in OnFSCommand as text, while press and release are passed on to the menu manager.
 * Showing or hiding the stick does the same to the field HUD's pause button, and loads the HUD if
 * it is not there yet.
 */
#include "game/menus/field/UI_Joystick.h"

#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/field/UI_GetItem.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr char kRoot[] = "_root";

// The whole text must be one finite number: "0.5" is taken, while "0.5x", "inf" and an empty text
// give nothing.
std::optional<float> decimal(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

void UI_Joystick::setShow(bool show) {
    MenuMgr* menus = MenuMgr::getInstance();
    if (show && menus) menus->setUIProcessEnable(MENU_JOYSTICK, true);
    m_shown = show ? 1 : 0;
    // A hidden stick deflects nothing, even when it was held as it went.
    if (!show) m_movedX = m_movedY = 0;
    // Without a movie only the flag and the deflection change; the pause button is left alone too.
    if (!hasRoot()) return;
    if (menus) menus->initJoystickEventID();
    const qbswf::as_value side[] = {GameOption::GetInstance()->getCustomizeJoystic()};
    if (show) {
        InvokeASCallback(kRoot, "SetJoystickShow", side, 1);
        initJoystickMode();
    } else {
        initJoystickMode();
        InvokeASCallback(kRoot, "SetJoystickHide", side, 1);
        // Switched off last, once the movie has had its calls to reset and hide.
        if (menus) menus->setUIProcessEnable(MENU_JOYSTICK, false);
    }
    if (!menus) return;
    if (!menus->getScreen(MENU_GET_ITEM)) menus->LoadSwf(MENU_GET_ITEM);
    if (UI_GetItem* hud = menus->Get_GetItem()) hud->showPauseButton(show);
}

void UI_Joystick::initJoystickMode() {
    InvokeASCallback(kRoot, "initJoystickMode");
    UpdateCursor({0, 0, 0, 0}, 0);
}

void UI_Joystick::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    MenuMgr* menus = MenuMgr::getInstance();
    if (std::strcmp(command, "Joystick") == 0) {
        // Two decimals; anything else leaves the deflection as it was.
        const auto parts = screen_arguments::fields(arguments, 2);
        if (!parts || parts->size() != 2) return;
        const auto x = decimal((*parts)[0]);
        const auto y = decimal((*parts)[1]);
        // Both numbers are read before either is stored, so a bad second one cannot leave a new x
        // beside an old y.
        if (!x || !y) return;
        m_movedX = *x;
        m_movedY = *y;
    } else if (std::strcmp(command, "press") == 0) {
        if (menus) menus->setJoystickEventID();
    } else if (std::strcmp(command, "release") == 0) {
        if (menus) menus->releaseJoystickEventID();
    }
}
