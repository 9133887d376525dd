#pragma once

#include "game/data/GameStateFields.h"

#include <string_view>

/// What happens when the party has arrived in a level, step by step as level loading calls them.
namespace level {

/// Whether arriving in this level writes the automatic save at all: never in the arenas and the training room,
/// and in the forest only until its quest is done.
[[nodiscard]] bool levelAutosaves(std::string_view levelName);

/// Writes slot 0 on arrival in `levelName` while quests are in progress, unless the arrival follows a load or is a
/// second one; both of those flags are then cleared. Without quests in progress nothing happens. True when slot 0 was
/// written; it is then the slot to continue from, and a failure is told once while it goes on failing.
bool saveOnArrival(std::string_view levelName, flow::Loading& loading, flow::Progress& progress,
                   flow::SaveTrouble& trouble);

}  // namespace level
