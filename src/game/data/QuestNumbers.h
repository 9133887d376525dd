#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <cstdint>

// The quests that the game's own code names, by their numbers in the quest dictionary. The code compares a quest or
// asks for one only through a `quests::Id`, which only a quest of `kGameQuests` makes; the numbers stand below once
// each.
namespace quests {

/// Every quest that the game's code names, in no particular order.
inline constexpr std::array<std::uint32_t, 3> kGameQuests = {1, 2, 60130};

/// A quest that the code names.
using Id = names::ListedNumber<kGameQuests>;

/// The story itself: the dictionary holds it from the start, and the levels' own events hang on it.
inline constexpr Id kStory = 1;
/// The quests that are always current: added whenever the quests are cleared, at a new game and at every level's load.
inline constexpr std::array<Id, 2> kAlwaysCurrent = {kStory, 2};
/// Done, it ends the saves on arriving in the forest.
inline constexpr Id kForestSavesEnd = 60130;

/// Whether a quest is one that the player is shown and guided to: every quest above the story's own bookkeeping.
constexpr bool isThePlayers(std::uint32_t quest) {
    return quest > kStory;
}

}  // namespace quests
