#pragma once

#include "game/data/MenuEvent.h"
#include "game/data/Ports.h"
#include "game/menus/MenuPorts.h"
#include "menuqz/MenuQZ.h"

#include <cstdint>
#include <string>

/// The base of the game's screens: one menu movie that handles its own events and commands. The menu manager owns
/// every screen, loads its movie when it is switched on and unloads it when it has closed. A screen reports a choice
/// by filling its menu event and posting it to the application.
class IMenuBase : public MenuQZ {
public:
    IMenuBase() = default;
    explicit IMenuBase(std::string path) : m_moviePath(std::move(path)) {}

    /// Default handling always runs.
    void OnEvent(Event&) override {}
    /// A screen's table of commands; what it does not know goes to whoever listens (IUnhandledCommands).
    void OnFSCommand(const char* command, const char* arguments) override { reportUnhandled(command, arguments); }

    /// Keeps the path from which the manager loads the movie, while none is loaded.
    virtual void Create(const char* path) {
        if (!IsLoaded() && path) m_moviePath = path;
    }
    virtual int MyFSCommand(const char*, const char*) { return 0; }
    virtual void setState(int state) { m_state = state; }
    int getState() const { return m_state; }

    /// The game has left the screen behind (it went back to the title): the screen forgets that it was open, so that
    /// nothing asks it to step back or close later. Screens without an open flag have nothing to forget.
    virtual void leave() {}

    /// The player chose another language while the screen stands: a screen that was given its words when it began
    /// (a battle's commands, a race's banners) says them again from the table now in force. Screens that take
    /// their words each time they open have nothing to do.
    virtual void languageChanged() {}

    /// Whether the movie is loaded with a root to draw and to take touches.
    virtual bool hasRoot() const { return IsLoaded(); }
    const std::string& getMoviePath() const { return m_moviePath; }

protected:
    void reportUnhandled(const char* command, const char* arguments) const {
        ports::get<IUnhandledCommands>().onUnhandledCommand(GetPath().c_str(), command, arguments);
    }

    /// Posts the menu event to the application, which hands it to the game state.
    void postMenuEvent();

    _QzMenuEvent m_menuEvent{};

private:
    std::string m_moviePath;
    std::int32_t m_state = -1;
};
