#pragma once

#include <cstdint>

/// The touch state that the menu manager feeds to its screens: screen pixels, and whether a finger is down.
struct MenuCursor {
    float x = 0;
    float y = 0;
    float rotation = 0;
    std::int32_t buttons = 0;  ///< Non-zero while pressed.
};

/// The base of the game's screens: one menu movie with its event handling. The menu manager owns every screen and
/// drives it through these operations; a screen's own Part adds its commands and callbacks.
class IMenuBase {
public:
    virtual ~IMenuBase() = default;

    /// Loads the movie; false, with the reason logged, when it cannot be loaded.
    virtual bool Load(const char* path) = 0;
    virtual void Unload() = 0;
    /// Whether the movie is loaded and has a root to draw and to take touches.
    virtual bool hasRoot() const = 0;
    virtual void Update(std::uint32_t milliseconds, bool catchUp) = 0;
    virtual void Render() = 0;
    /// The area that the movie is drawn to, in screen pixels.
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void UpdateCursor(const MenuCursor& cursor, int controller) = 0;
    /// 1 from a press on one of the movie's buttons until it is released, rolled off or clicked.
    virtual std::uint8_t getEventResult() const = 0;
    /// The movie path given at construction; empty when the manager's table decides.
    virtual const char* getPath() const { return ""; }
    /// Runs a command of the movie. Non-zero when the screen took it.
    virtual int MyFSCommand(const char* /*command*/, const char* /*arguments*/) { return 0; }
    virtual void setState(int) {}
    /// Empties every text of the movie, before a change of script.
    virtual void ClearFonts() {}
};
