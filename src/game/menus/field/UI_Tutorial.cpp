/*
 * Passes the tutorial's requests on to the movie's root and turns the movie's numbered commands
 * into menu events. The hand's position is kept here as well as in the movie: setCursor stores it,
 * and the movie reports later moves with CursorPosition. CursorDragStart presses the other screens
 * at that stored point, UpdateCursor repeats the press while the drag lasts, and CursorDrop
 * releases it.
 */
#include "game/menus/field/UI_Tutorial.h"

#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/party/UI_InGameMenu.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using screen_calls::enable;
using screen_calls::text;

// The numbers are the movie's; one not listed here matches no case in OnFSCommand and does
// nothing.
enum class TutorialCommand { Close = 1, PopupAnswered = 2, Answered = 5, CursorPosition = 6, Skip = 7 };

/// "x|y", two decimal numbers; false for anything else.
bool parsePosition(const char* arguments, std::int32_t& x, std::int32_t& y) {
    if (!arguments) return false;
    const std::string_view all(arguments);
    const std::size_t bar = all.find('|');
    if (bar == std::string_view::npos) return false;
    const std::optional<int> readX = movieNumber(all.substr(0, bar));
    const std::optional<int> readY = movieNumber(all.substr(bar + 1));
    if (!readX || !readY) return false;
    // Written once both halves have been read, so a bad half leaves the caller's position as it
    // was: "120|80" gives 120 and 80, while text without a bar changes neither.
    x = *readX;
    y = *readY;
    return true;
}

}  // namespace

void UI_Tutorial::init() {
    enable(MENU_TUTORIAL, true);
    InvokeASCallback("_root", "init");
    // Of the flags, just the popup's is reset; the hand's flag, position and drag carry over.
    m_visible[PopupShown] = false;
}

void UI_Tutorial::setPopup(bool show, const char* message) {
    m_visible[PopupShown] = show;
    if (!show) {
        InvokeASCallback("_root", "hidePopup");
        return;
    }
    const qbswf::as_value values[] = {message ? message : "", text(text_ids::kOk)};
    InvokeASCallback("_root", "setPopup", values, 2);
}

void UI_Tutorial::setCursor(bool show, std::int32_t x, std::int32_t y) {
    m_visible[CursorShown] = show;
    if (!show) {
        InvokeASCallback("_root", "hideCursor");
        return;
    }
    // Stored as well as sent, so that a drag started next presses at this point and not at the
    // previous one.
    setCursorXY(x, y);
    const qbswf::as_value values[] = {x, y};
    InvokeASCallback("_root", "setCursor", values, 2);
}

// Leaves the stored position alone; that follows when the movie sends CursorPosition.
void UI_Tutorial::setCurosrTarget(std::int32_t x, std::int32_t y, std::int32_t speed) {
    const qbswf::as_value values[] = {x, y, speed};
    InvokeASCallback("_root", "setCurosrTarget", values, 3);
}

void UI_Tutorial::setFlashPoint(bool show, std::int32_t kind, std::int32_t x, std::int32_t y) {
    if (!show) {
        InvokeASCallback("_root", "hideFlashPoint");
        return;
    }
    const qbswf::as_value values[] = {kind, x, y};
    InvokeASCallback("_root", "setFlashPoint", values, 3);
}

void UI_Tutorial::setVisibleSkip(bool visible, std::int32_t mode) {
    enable(MENU_TUTORIAL, true);
    m_visible[SkipCleared] = false;
    const qbswf::as_value values[] = {visible, text(text_ids::kSkip), mode};
    InvokeASCallback("_root", "setVisibleSkip", values, 3);
}

void UI_Tutorial::setSkipXY(std::int32_t x, std::int32_t y) {
    const qbswf::as_value values[] = {x, y};
    InvokeASCallback("_root", "setSkipXY", values, 2);
}

void UI_Tutorial::setCursorStyle(std::int32_t style) {
    const qbswf::as_value value(style);
    InvokeASCallback("_root", "setCursorStyle", &value, 1);
}

void UI_Tutorial::setVisibleFlag(int index, bool value) {
    // The array has one element more than there are parts, so a part's number is its index and
    // element 0 stays unused.
    if (index >= kFirstPart && index <= kLastPart) m_visible[static_cast<std::size_t>(index)] = value;
}

bool UI_Tutorial::getVisibleFlag(int index) const {
    return index >= kFirstPart && index <= kLastPart && m_visible[static_cast<std::size_t>(index)];
}

void UI_Tutorial::touchScreensBelow(std::int32_t x, std::int32_t y, bool pressed) {
    const IDrawingSize& app = ports::get<IDrawingSize>();
    // Each axis scales on its own, in floats so that no fraction is cut: on a drawing 960 wide, x
    // 120 becomes 960 * 120 / 480 = 240.
    touchScreensBelowAt(static_cast<float>(app.getWidth()) * static_cast<float>(x) / static_cast<float>(kLayoutWidth),
                        static_cast<float>(y) * static_cast<float>(app.getHeight()) / static_cast<float>(kLayoutHeight),
                        pressed);
}

void UI_Tutorial::touchScreensBelowAt(float x, float y, bool pressed) {
    MenuMgr* menus = MenuMgr::getInstance();
    if (!menus) return;
    Cursor cursor;
    cursor.x = x;
    cursor.y = y;
    cursor.rotation = 0;
    cursor.buttons = pressed ? 1 : 0;
    menus->touchBelowTutorial(cursor);
}

void UI_Tutorial::CursorDragStart() {
    m_dragging = true;
    touchScreensBelow(m_cursorX, m_cursorY, true);
}

void UI_Tutorial::CursorDrop() {
    m_dragging = false;
    touchScreensBelow(m_cursorX, m_cursorY, false);
}

void UI_Tutorial::UpdateCursor(const Cursor& cursor, int controller) {
    RenderQZ::UpdateCursor(cursor, controller);
    // The real touch gives just the moment: the place is the hand's, and the press is repeated
    // even when the real touch has lifted.
    if (m_dragging) touchScreensBelow(m_cursorX, m_cursorY, true);
}

void UI_Tutorial::post(MenuEventId id) {
    // Emptied first, so that no argument of an earlier event goes out with this one.
    m_menuEvent = {};
    m_menuEvent.id = id;
    postMenuEvent();
}

void UI_Tutorial::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    switch (static_cast<TutorialCommand>(commandNumber(command))) {
    case TutorialCommand::Close:
        enable(MENU_TUTORIAL, false);
        // The pause menu comes back in the mode it was last opened in.
        if (MenuMgr* menus = MenuMgr::getInstance()) {
            if (UI_InGameMenu* menu = menus->Get_InGameMenu()) menu->initCreatedMode();
        }
        return;
    case TutorialCommand::PopupAnswered:
        // Cleared first, so that a script woken by the event sees the popup gone.
        m_visible[PopupShown] = false;
        post(MenuEventId::TutorialPopupAnswered);
        return;
    case TutorialCommand::Answered: post(MenuEventId::TutorialAnswered); return;
    // The result can be ignored, since a malformed position leaves the hand where it was.
    case TutorialCommand::CursorPosition: parsePosition(arguments, m_cursorX, m_cursorY); return;
    case TutorialCommand::Skip: post(MenuEventId::SkipTutorial); return;
    }
}
