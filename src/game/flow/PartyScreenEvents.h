#pragma once

class GameFlow;

/// What the game state does on the party screens' menu events; the game state's handler of menu events calls them.
namespace party_events {

/// Event 10: the order screen's seven buttons, members first in slot order, empty buttons after them.
void fillLeaderChange(GameFlow& game);
/// Event 11: the order confirmed on that screen; a new member in slot 0 takes over the lead where the old leader
/// stood. The in-game menu's list is filled again afterwards (event 16).
void applyPartyOrder(GameFlow& game);
/// Event 13: the mini map of the level's collision extent, with the leader facing its way, the characters and map
/// objects that the steps of the current quests name, where the way to the quest guided to leads in this level, and
/// the save points.
void fillMiniMap(GameFlow& game);
/// Event 14: the quest screen's buttons and its log of the five newest entries.
void fillQuestScreen(GameFlow& game);

}  // namespace party_events
