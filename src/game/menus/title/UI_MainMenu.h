#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>
#include <string>

/// The title menu (screen 11): new game, continue, options, help, about, the links and quitting.
class UI_MainMenu final : public IMenuBase {
public:
    /// The movie's pages, which the back key steps back through.
    enum Page : std::int32_t {
        Top = 0,
        AboutEntered = 7,
        HelpEntered = 10,
        Information = 11,
        About = 12,
        Help = 13,
    };

    using IMenuBase::IMenuBase;

    void init();
    void initHelpMode();
    void goBack();
    void setExit();
    void backFromTwitter_FaceBook();
    void setMouseState(int) {}
    /// Whether any save slot holds a file of the player's: a game, or one that is damaged or cannot be read.
    bool getIsSaved() const;

    void setStr();
    void setHelpStr();
    void setAboutStr();
    /// The buttons, the help and the about page say their words again, on whatever page the title stands.
    void languageChanged() override { setStr(); }
    /// The about page's text: texts 2404 to 2450, each on its line, with the version written as this build's.
    static std::string aboutText();

    void OnFSCommand(const char* command, const char* arguments) override;
    std::int32_t getPageState() const { return m_page; }
    void setPageState(std::int32_t page) { m_page = page; }
    /// The help pages that the in-game menu opened over a game are up: they are left by their own Back alone.
    bool showsHelpOfGame() const { return m_helpOfGame && m_page == Help; }

    /// The answers to the two questions of this screen.
    void onExitAnswer(bool yes);
    void onNewGameAnswer(bool yes);

private:
    void post(MenuEventId id);

    std::int32_t m_page = Top;
    /// A new game has been started from here: until the title shows again its buttons start nothing more.
    bool m_starting = false;
    /// The help pages are up over a game, opened by its in-game menu.
    bool m_helpOfGame = false;
};
