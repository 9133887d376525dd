#pragma once

#include <cstdint>

/// The game's states. Scripts request them by number; one that is not listed is refused (`isStateCode`).
enum StateCode : std::int8_t {
    GAME_NO_REQUEST = -1,
    GAME_LOGO = 0,
    GAME_NONE = 1,
    GAME_GLOBAL_LOADING = 2,
    GAME_SPLASH = 3,
    GAME_MAIN_MENU = 4,
    GAME_MQP = 5,
    GAME_LEVEL_LOADING = 6,
    GAME_LEVEL_LEAVING = 7,
    GAME_FIELD_SCENE = 8,
    GAME_CINEMATIC = 9,
    GAME_BATTLE_LOADING = 10,
    GAME_BATTLE = 11,
    GAME_BATTLE_END = 12,
    GAME_RACE_LOADING = 13,
    GAME_RACE = 14,
    GAME_RACE_END = 15,
    GAME_OVER = 16,
    GAME_ENDING = 17,
    GAME_CLOSE = 18,
};

/// Whether the machine has a state of this number.
constexpr bool isStateCode(std::int32_t code) {
    return code >= GAME_LOGO && code <= GAME_CLOSE;
}

/// Whether a script may ask for the state: every state of the machine but "none", which has no update and in which no
/// script runs, so that nothing could ever lead out of it.
constexpr bool scriptMayAskFor(std::int32_t code) {
    return isStateCode(code) && code != GAME_NONE;
}
