#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>

/// The on-screen stick that moves the party leader (screen 0). The movie draws the stick and reports its deflection;
/// the game reads the last one every update through the menu manager.
class UI_Joystick final : public IMenuBase {
public:
    using IMenuBase::IMenuBase;

    void setShow(bool show);
    /// Ends any press held on the stick.
    void initJoystickMode();
    float GetMovedJoysticX() const { return m_movedX; }
    float GetMovedJoysticY() const { return m_movedY; }
    bool isShown() const { return m_shown != 0; }

    void UpdateCursor(const Cursor& cursor, int controller) override { IMenuBase::UpdateCursor(cursor, controller); }
    void OnEvent(Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override;

private:
    float m_movedX = 0;
    float m_movedY = 0;
    std::uint8_t m_shown = 0;
};
