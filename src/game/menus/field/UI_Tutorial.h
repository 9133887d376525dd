#pragma once

#include "game/menus/IMenuBase.h"

#include <array>
#include <cstdint>

/// The tutorials' layer above the other screens (screen 18): a hint popup, a pointing hand that moves and drags, a
/// flashing marker and a skip button. The tutorial manager and the tutorial scripts drive it; the player's answers
/// come back as menu events 23, 24 and 29. Its hand can press the screens below it with touches of its own.
class UI_Tutorial final : public IMenuBase {
public:
    /// The movie's layout, in which the hand's position is given.
    static constexpr int kLayoutWidth = 480;
    static constexpr int kLayoutHeight = 320;
    /// The visible parts that the back key looks at.
    enum VisiblePart { PopupShown = 1, Unused = 2, CursorShown = 3, SkipCleared = 4 };
    static constexpr int kFirstPart = 1;
    static constexpr int kLastPart = 4;

    using IMenuBase::IMenuBase;

    /// Switches the layer on with its popup hidden.
    void init();
    void setPopup(bool show, const char* text);
    /// Hiding keeps the stored position.
    void setCursor(bool show, std::int32_t x, std::int32_t y);
    /// The name is the movie's.
    void setCurosrTarget(std::int32_t x, std::int32_t y, std::int32_t speed);
    void setFlashPoint(bool show, std::int32_t kind, std::int32_t x, std::int32_t y);
    void setVisibleSkip(bool visible, std::int32_t mode);
    void setSkipXY(std::int32_t x, std::int32_t y);
    void setCursorStyle(std::int32_t style);

    /// Outside 1 to 4 nothing is set and false is read.
    void setVisibleFlag(int index, bool value);
    bool getVisibleFlag(int index) const;
    void setCursorXY(std::int32_t x, std::int32_t y) {
        m_cursorX = x;
        m_cursorY = y;
    }
    std::int32_t getCursorX() const { return m_cursorX; }
    std::int32_t getCursorY() const { return m_cursorY; }
    void setDragging(bool on) { m_dragging = on; }

    /// Presses the screens below at the hand, and keeps pressing them with every real touch until the drop.
    void CursorDragStart();
    void CursorDrop();
    void UpdateCursor(const Cursor& cursor, int controller) override;
    void OnFSCommand(const char* command, const char* arguments) override;

    /// A touch of the hand, at a point of the layout, given to every enabled screen but the joystick and this one,
    /// from screen 1 up.
    static void touchScreensBelow(std::int32_t x, std::int32_t y, bool pressed);
    /// The same at a point of the screen, in pixels.
    static void touchScreensBelowAt(float x, float y, bool pressed);

private:
    void post(MenuEventId id);

    std::array<bool, kLastPart + 1> m_visible{};
    // The middle of the layout, until a script or the movie places the hand.
    std::int32_t m_cursorX = kLayoutWidth / 2;
    std::int32_t m_cursorY = kLayoutHeight / 2;
    bool m_dragging = false;
};
