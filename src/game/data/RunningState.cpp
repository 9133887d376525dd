/*
 * Looks the game state up afresh for each question and, when there is none, answers with no
 * request, an empty name or shadows off.
 */
#include "game/data/RunningState.h"

#include "game/data/GameState.h"

namespace running {

StateCode state() {
    const GameState* game = GameState::GetInstanceIfAny();
    return game ? game->getState() : GAME_NO_REQUEST;
}

std::string levelName() {
    const GameState* game = GameState::GetInstanceIfAny();
    return game ? game->level().name : std::string();
}

bool shadowsOn() {
    const GameState* game = GameState::GetInstanceIfAny();
    return game && game->display().shadows;
}

}  // namespace running
