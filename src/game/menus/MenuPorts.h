#pragma once

#include <string_view>

// What the screens ask of the game's flow, which is made above them. Each port is answered by the running game
// (ports::get); without one, a question answers as a game with no field would and a request does nothing. Renderer
// thread only.

/// Where the field's controls stand on the screen.
class IFieldControls {
public:
    virtual ~IFieldControls() = default;
    /// Whether a touch at (x, y) falls in the stick's corner.
    virtual bool IsInJoystickArea(int /*x*/, int /*y*/) const { return false; }
};

/// Hears of each command that a screen's movie sent and no screen took. The game writes it in its log; a test that
/// plays the screens notes it.
class IUnhandledCommands {
public:
    virtual ~IUnhandledCommands() = default;
    virtual void onUnhandledCommand(const char* /*moviePath*/, const char* /*command*/, const char* /*arguments*/) {}
};

/// The world map's way to another level.
class ITravel {
public:
    virtual ~ITravel() = default;
    /// Leaves the level for `levelName`, arriving at its world-map entrance.
    virtual void OnMapMove(std::string_view /*levelName*/) {}
};
