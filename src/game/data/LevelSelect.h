/*
 * Gives the 42 starting points of the level select as a compile-time table, looked up by position
 * alone: event 10005 takes index 5, the seekers_room row. The order of the rows is therefore part
 * of the contract, and a row put in the middle shifts the event id of each row after it. Neither a
 * level's name nor its script identifies a row, for desert stands at indices 10, 12 and 23, and
 * the rows at 16 and 18 share skydock and its script but differ in quest and party level.
 */
#pragma once

#include "game/data/CharacterNames.h"
#include "game/data/LevelNames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// One place of the level select: a level at a point of the story, with the party that the story has there.
struct SLevelSetting {
    // The longest party listed has seven names, so an empty one still ends it. A row with eight
    // names would have no empty entry, so a loop over the party must also stop at this size; a
    // ninth name fails to compile.
    static constexpr std::size_t kPartySize = 8;

    // Plain text and not a `levels::Name`, so a misspelt level here compiles. The rows fill the
    // fields by position, so the order of declaration matters: the chapter and the quest are both
    // integers, and swapping them would go unnoticed. The view owns nothing; the table's literals
    // live as long as the program.
    std::string_view levelName;
    // Runs from 0 to 6 in the table. It is stored because the quest's number does not give it:
    // quest 1060 stands in chapter 0 and quest 1070 in chapter 1.
    std::int32_t chapter = 0;
    /// Run from "data/script/levelscript/" with ".lua"; empty for none.
    std::string_view levelScript;
    // Neither unique nor rising from row to row: 1060 serves both city2 and skydock, and 40600
    // comes after 40620.
    std::int32_t questId = 0;
    /// In party order; an empty name ends the list.
    std::array<std::string_view, kPartySize> partyNames{};
    // One level for the whole party, from 1 to 38 in the table. It may drop between neighbouring
    // rows of a chapter, as from 27 to 26 in chapter 4.
    std::int32_t partyLevel = 1;
};

// Matches the ids from `MenuEventId::FirstLevelSelect` to `LastLevelSelect`, 10000 to 10041, so
// the three change together. A surplus row fails to compile, but a missing one leaves a last entry
// with an empty level name.
inline constexpr std::size_t kLevelSettingCount = 42;

/// By level-select event id less 10000.
// clang-format off
inline constexpr std::array<SLevelSetting, kLevelSettingCount> maps = {{
    {"arena_outside", 0, "cheat_ch0_arena_outside", 1010, {"vuvodud"}, 1},
    {"arena_inside", 0, "cheat_ch0_arena_inside", 1030, {"vuvodud"}, 2},
    {"city1", 0, "cheat_ch0_city1", 1040, {"vuvodud", "zirid"}, 3},
    {"city2", 0, "cheat_ch0_city2", 1060, {"vuvodud", "dudod"}, 4},
    {"skydock", 0, "cheat_ch0_skydock", 1060, {"vuvodud", "dudod"}, 5},
    {"seekers_room", 1, "cheat_ch1_seekers_room", 1070, {"vuvodud", "dudod"}, 6},
    {"plain", 1, "cheat_ch1_plain", 1080, {"vuvodud", "dudod"}, 6},
    {"dry_area", 1, "cheat_ch1_dry_area", 1110, {"vuvodud", "dudod", "dazev"}, 8},
    {"volcano_entrance", 1, "cheat_ch1_volcano_entrance", 1110, {"vuvodud", "dudod", "dazev"}, 8},
    {"volcano_inside", 1, "cheat_ch1_volcano_inside", 1140, {"vuvodud", "dudod", "dazev"}, 9},
    {"desert", 2, "cheat_ch2_desert", 20100, {"vuvodud", "dudod", "dazev", "zirid"}, 12},
    {"desert_temple", 2, "cheat_ch2_desert_temple", 20700, {"vuvodud", "dudod", "dazev", "zirid"}, 15},
    {"desert", 3, "cheat_ch3_desert", 30100, {"vuvodud", "dudod", "dazev", "zirid"}, 16},
    {"dry_area", 3, "cheat_ch3_dry_area", 30100, {"vuvodud", "dudod", "dazev", "zirid", "zavada"}, 17},
    {"plain", 3, "cheat_ch3_plain", 30200, {"vuvodud", "dudod", "dazev", "zirid", "zavada"}, 18},
    {"cave", 3, "cheat_ch3_cave", 30293, {"vuvodud", "dudod", "dazev", "zirid", "zavada"}, 19},
    {"skydock", 3, "cheat_ch3_skydock", 30400, {"vuvodud", "dudod", "dazev", "zirid", "zavada"}, 21},
    {"prison", 3, "cheat_ch3_prison", 30500, {"zavada"}, 21},
    {"skydock", 3, "cheat_ch3_skydock", 30700, {"vuvodud", "dudod", "dazev", "zirid", "zavada"}, 23},
    {"ice_mountain", 4, "cheat_ch4_ice_mountain", 40200, {"vuvodud", "dudod", "dazev", "zirid", "zavada", "cyborg"}, 24},
    {"holy_tower", 4, "cheat_ch4_holy_tower", 40400, {"vuvodud", "dudod", "dazev", "zirid", "zavada", "cyborg"}, 26},
    {"ice_mountain", 4, "cheat_ch4_ice_mountain2", 40500, {"zirid", "dazev", "zavada", "cyborg"}, 26},
    {"volcano_entrance", 4, "cheat_ch4_volcano_entrance", 40610, {"zirid", "dazev", "zavada", "cyborg"}, 26},
    {"desert", 4, "cheat_ch4_desert", 40620, {"zirid", "dazev", "zavada", "cyborg"}, 27},
    {"ice_mountain", 4, "cheat_ch4_ice_mountain3", 40600, {"zirid", "dazev", "zavada", "cyborg"}, 26},
    {"ice_gorge", 4, "cheat_ch4_ice_gorge", 40600, {"zirid", "dazev", "zavada", "cyborg"}, 26},
    {"ice_city", 4, "cheat_ch4_ice_city", 40600, {"zirid", "dazev", "zavada", "cyborg"}, 28},
    {"holy_tower", 4, "cheat_ch4_holy_tower2", 40700, {"vuvodud", "dudod"}, 26},
    {"training_room", 4, "cheat_ch4_training_room", 40710, {"vuvodud", "dudod"}, 26},
    {"holy_tower", 4, "cheat_ch4_holy_tower3", 40800, {"vuvodud", "dudod"}, 28},
    {"ice_mountain", 4, "cheat_ch4_ice_mountain4", 40900, {"vuvodud", "dudod", "dazev", "zirid", "zavada", "cyborg", "rir_adaroz"}, 28},
    {"ice_gorge", 4, "cheat_ch4_ice_gorge2", 40900, {"vuvodud", "dudod", "dazev", "zirid", "zavada", "cyborg", "rir_adaroz"}, 28},
    {"ice_city", 4, "cheat_ch4_ice_city2", 40900, {"vuvodud", "dudod", "dazev", "zirid", "zavada", "cyborg", "rir_adaroz"}, 28},
    {"forest", 5, "cheat_ch5_forest", 50100, {"vuvodud", "dazev", "zirid", "rir_adaroz", "zavada", "cyborg"}, 31},
    {"holy_forest", 5, "cheat_ch5_holy_forest", 50200, {"vuvodud", "dazev", "zirid", "rir_adaroz", "zavada", "cyborg"}, 33},
    {"chamber", 5, "cheat_ch5_chamber", 50210, {"vuvodud", "dazev", "zirid", "rir_adaroz", "zavada", "cyborg"}, 33},
    {"forest_temple", 5, "cheat_ch5_forest_temple", 50300, {"vuvodud", "dazev", "zirid", "rir_adaroz", "zavada", "cyborg"}, 35},
    {"holy_forest", 5, "cheat_ch5_holy_forest2", 50310, {"vuvodud", "dazev", "zirid", "zavada", "cyborg", "rir_adaroz", "roredodo"}, 36},
    {"forest", 5, "cheat_ch5_forest2", 50310, {"vuvodud", "dazev", "zirid", "zavada", "cyborg", "rir_adaroz", "roredodo"}, 36},
    {"oracle_temple", 6, "cheat_ch6_oracle_temple", 60005, {"vuvodud", "dazev", "zirid", "zavada", "cyborg", "rir_adaroz", "roredodo"}, 37},
    {"moon_final_level", 6, "cheat_ch6_moon_final_level", 60105, {"vuvodud", "dazev", "zirid", "zavada", "cyborg", "rir_adaroz", "roredodo"}, 38},
    {"airship", 6, "", 60100, {"vuvodud", "dazev", "zirid", "zavada", "cyborg", "rir_adaroz", "roredodo"}, 1},
}};
// clang-format on
