#pragma once

namespace qbswf {

class player;

/// Fills a new player's `_global` with the built-in classes and functions: the script half of `player::action_init`.
void install_globals(player* owner);

}  // namespace qbswf
