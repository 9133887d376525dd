#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>

/// The options (screen 16): volumes, voices, party control, battle speed, the joystick and the language. Each change
/// goes into the options at once, but the language only on confirmation.
class UI_Option final : public IMenuBase {
public:
    enum Entry : std::int32_t { FromMainMenu = 0, FromInGameMenu = 1 };

    using IMenuBase::IMenuBase;

    void init(int mode);
    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = 0; }

    bool isOpen() const { return m_open != 0; }

private:
    void post(MenuEventId id);
    /// The page's labels, the names of the languages offered and the values, in the current language.
    void showPage();

    std::uint8_t m_open = 0;
    std::int32_t m_mode = FromMainMenu;
    std::int32_t m_selectedLanguage = 0;
};
