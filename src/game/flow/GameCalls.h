#pragma once

#include "game/data/IGameCalls.h"

namespace flow {

/// The game's answers to what the floors below the menus ask of the screens, the tutorials and the trophies: one for
/// the process, holding nothing, that reaches the running application's menu manager and services at each call.
IGameCalls& gameCalls();

}  // namespace flow
