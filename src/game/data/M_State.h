#pragma once

#include "game/data/StateCode.h"

#include <cstdint>

struct _QzMenuEvent;

namespace kelvor {
struct SEvent;
}

/// A state of the application, which does not own it.
class M_State {
public:
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    virtual void Set_Child_State(StateCode state) = 0;
    virtual void Update() = 0;
    virtual void Render() = 0;

    virtual void onEvent(const kelvor::SEvent&) {}
    virtual void onQzMenuEvent(const _QzMenuEvent&) {}
    virtual void onBattleUIEvent(int, int) {}

    // What the application's frame asks of the game-state machine.
    /// The state being run.
    virtual StateCode getState() const { return GAME_NONE; }
    /// Whether another state was asked for, which the next update enters: the one being run is being left.
    virtual bool isStateChangePending() const { return false; }
    /// Whether the application draws the menus after the state.
    virtual bool areMenusVisible() const { return false; }
    /// Inside a 2D scene: the splash image with the loading animation, or what shows while the context is restored.
    virtual void DrawSplash(bool /*waiting*/) {}
    /// The tap that leads from the splash screen to the main menu.
    virtual void leaveSplash() {}
    virtual void SetPauseBySystem(bool) {}
    /// Ends the system's pause and leaves the sounds as they are.
    virtual void ClearPauseBySystem() {}

protected:
    ~M_State() = default;
};
