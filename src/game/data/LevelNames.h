#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <string_view>

// The levels that the game's own code names. A level of the data may be one part of such a level, named after it
// with the part's number ("plain1" is a part of the plain): whatever the code decides by a level's name it decides
// through `levels::is` or `levels::gameLevelOf`, so that every part of a level is the level. A name that the code
// compares against is a `levels::Name`, which only a level of `kGameLevels` makes: a misspelt or unknown one fails to
// compile.
namespace levels {

/// Every level that the game's code names, in no particular order.
inline constexpr std::array<std::string_view, 26> kGameLevels = {
    "city1",        "city2",         "arena_outside", "arena_inside",     "skydock",
    "seekers_room", "plain",         "dry_area",      "volcano_entrance", "volcano_inside",
    "desert",       "desert_temple", "cave",          "prison",           "ice_mountain",
    "ice_gorge",    "ice_city",      "holy_tower",    "training_room",    "forest",
    "holy_forest",  "chamber",       "forest_temple", "oracle_temple",    "moon_final_level",
    "airship"};

constexpr bool named(std::string_view level) {
    return names::listed(kGameLevels, level);
}

/// A level that the code names; made from a literal at compile time, and only from a level of `kGameLevels`.
using Name = names::ListedName<kGameLevels>;

/// The game's level that a level of the data is: its own name when the game names it, else its name without the
/// number of its part when the game names that; empty when neither is.
constexpr std::string_view gameLevelOf(std::string_view levelName) {
    if (named(levelName)) return levelName;
    std::string_view whole = levelName;
    while (!whole.empty() && whole.back() >= '0' && whole.back() <= '9') whole.remove_suffix(1);
    return whole.size() < levelName.size() && named(whole) ? whole : std::string_view();
}

/// Whether a level of the data is the game's level, or one of its parts.
constexpr bool is(std::string_view levelName, Name level) {
    return levelName == level.view() || gameLevelOf(levelName) == level.view();
}

/// Whether a level of the data is one of the game's levels listed.
template <std::size_t N>
constexpr bool isOneOf(std::string_view levelName, const std::array<Name, N>& list) {
    for (const Name& level : list)
        if (is(levelName, level)) return true;
    return false;
}

/// The places of the world map, in its order: a place's index is its number on the map.
inline constexpr std::array<Name, 21> kPlaces = {"city1",
                                                 "arena_outside",
                                                 "skydock",
                                                 "seekers_room",
                                                 "plain",
                                                 "dry_area",
                                                 "volcano_entrance",
                                                 "volcano_inside",
                                                 "desert",
                                                 "desert_temple",
                                                 "cave",
                                                 "prison",
                                                 "ice_mountain",
                                                 "ice_gorge",
                                                 "ice_city",
                                                 "holy_tower",
                                                 "forest",
                                                 "holy_forest",
                                                 "forest_temple",
                                                 "oracle_temple",
                                                 "moon_final_level"};

/// Where the mount may be ridden.
inline constexpr std::array<Name, 7> kRideLevels = {
    "plain", "dry_area", "volcano_entrance", "desert", "ice_mountain", "ice_gorge", "forest"};

/// Where arriving saves nothing of its own.
inline constexpr std::array<Name, 3> kNeverSaved = {"chamber", "arena_inside", "training_room"};
/// Where arriving saves until the quest of leaving it is done.
inline constexpr Name kForest = "forest";
/// Where a weak device fights in a lighter arena.
inline constexpr Name kMoonLevel = "moon_final_level";
/// Where a new game begins.
inline constexpr Name kFirstLevel = "city1";

}  // namespace levels
