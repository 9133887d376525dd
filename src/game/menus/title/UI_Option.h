#pragma once

#include "game/data/CTextManager.h"
#include "game/menus/IMenuBase.h"

#include <cstdint>
#include <memory>

/// The options (screen 16): volumes, voices, party control, battle speed, the joystick and the language. Each change
/// goes into the options at once, but the language only on confirmation; until then the page alone reads in the
/// language chosen, so that the player sees what he chose.
class UI_Option final : public IMenuBase {
public:
    enum Entry : std::int32_t { FromMainMenu = 0, FromInGameMenu = 1 };

    using IMenuBase::IMenuBase;

    void init(int mode);
    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = 0; }

    bool isOpen() const { return m_open != 0; }
    /// The language chosen on the page, which it reads in; the game's own until it is confirmed.
    std::int32_t selectedLanguage() const { return m_selectedLanguage; }

private:
    void post(MenuEventId id);
    /// The page's labels, the names of the languages offered and the values, in the language chosen on the page.
    void showPage();
    /// The texts of the language chosen, or none while it is the game's own.
    void chooseLanguage(int language);

    std::uint8_t m_open = 0;
    std::int32_t m_mode = FromMainMenu;
    std::int32_t m_selectedLanguage = 0;
    std::unique_ptr<CTextManager> m_chosenTexts;
};
