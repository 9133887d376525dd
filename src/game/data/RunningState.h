#pragma once

#include "game/data/StateCode.h"

#include <string>

// What the floors below the flow read of the running game's state (GameState), each question in one place. Where no
// game state has been made, each answers as a game that has not started: no state, no level, and the display's
// defaults.
namespace running {

/// The state of the game's machine; GAME_NO_REQUEST without a game.
StateCode state();
std::string levelName();
bool shadowsOn();

}  // namespace running
