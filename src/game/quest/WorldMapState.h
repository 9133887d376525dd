#pragma once

#include <string_view>

class GameState;

/// The state that the world map shows for a level: open once the quest that opens it is done, whatever was stored;
/// otherwise what a script or a loaded game stored (GameState::SetWorldMapState), 0 when nothing was.
int worldMapState(const GameState& game, std::string_view levelName);
