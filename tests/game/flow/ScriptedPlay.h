#pragma once

#include "game/world/CBaseObjectIndex.h"

#include <optional>
#include <string>

class CBattleManager;
class CCharacterLogic;

namespace support {
class Hands;
class RunningGame;
}  // namespace support

// What the tests that follow a script row through the running game share: running a chunk as a level or story
// script runs it, reading what it leaves behind, and the ways into a level's field and into a battle.
namespace scripted {

/// Runs a chunk of Lua through the game's script host, as a level or story script runs it.
void runScript(const std::string& chunk);

/// The number that a chunk leaves in a global, as the next line of a script would read it; none when it left another
/// kind of value.
std::optional<double> scriptNumber(const std::string& chunk, const char* global);

/// The battle's combatant in a slot, or null.
CCharacterLogic* combatant(int slot);

/// The game object registered under a name, when it is of that kind.
template <class T>
T* named(const char* name) {
    return dynamic_cast<T*>(CBaseObjectIndex::GetInstance()->FindByName(name));
}

/// From the title into a level's field, past its loading screen, then a number of frames of play (none for a test
/// that must act before the level's first script goes on).
bool intoLevel(support::RunningGame& game, support::Hands& hands, const char* level, int settleFrames = 30);

/// From the plain's field into a running battle against its goblin, every tutorial done; null when none began.
CBattleManager* intoBattle(support::RunningGame& game, support::Hands& hands);

/// The states whose way out is the script's own later request (the portal's, a cut scene's): the script that asks
/// for one of them asks for the field a second later.
bool leftByTheScript(int code);

/// Where the player acts again, described; empty while the game stands nowhere of the kind.
std::string whereThePlayerActs();

/// What a player does on a screen that waits for him, on the `frame`th frame of his wait: he takes the loading
/// screen's way on and taps the middle.
void lookForAWayOn(support::RunningGame& game, int frame);

}  // namespace scripted
