#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <string_view>

// The characters that the game's own code names: the heroes, the bosses and summoned creatures whose looks or moves
// the code decides, and the rider on the mount. The code compares a character's name only against a
// `characters::Name`, which only a character of `kGameCharacters` makes; the names stand below once each.
namespace characters {

/// Every character that the game's code names, in no particular order.
inline constexpr std::array<std::string_view, 23> kGameCharacters = {
    "vuvodud",       "dudod",       "zirid",         "dazev",        "zavada",
    "cyborg",        "rir_adaroz",  "roredodo",      "agir",         "vatn",
    "erda",          "wendas",      "dark_vuvodud",  "shadow_dazev", "rir_adaroz_boss",
    "roredodo_boss", "cyborg_boss", "cyborg_memory", "gail_ice",     "gail_boss",
    "moon",          "zero",        "vuvodud_zedire"};

/// A character that the code names.
using Name = names::ListedName<kGameCharacters>;

// The heroes, in the roster's order.
inline constexpr Name kVuvodud = "vuvodud";
inline constexpr Name kDudod = "dudod";
inline constexpr Name kZirid = "zirid";
inline constexpr Name kDazev = "dazev";
inline constexpr Name kZavada = "zavada";
inline constexpr Name kCyborg = "cyborg";
inline constexpr Name kRirAdaroz = "rir_adaroz";
inline constexpr Name kRoredodo = "roredodo";

/// The playable characters. A name's position is its roster index, which saves and the level table rely on.
inline constexpr std::array<Name, 8> kHeroes = {kVuvodud, kDudod,  kZirid,     kDazev,
                                                kZavada,  kCyborg, kRirAdaroz, kRoredodo};

/// Who begins a new game, alone.
inline constexpr Name kStartingHero = kVuvodud;
/// The one hero who rides the mount and runs the races.
inline constexpr Name kRider = kVuvodud;
/// The rider on the mount, as the resource dictionary draws him.
inline constexpr Name kRiderOnTheMount = "vuvodud_zedire";

// The creatures that dudod summons.
inline constexpr Name kAgir = "agir";
inline constexpr Name kVatn = "vatn";
inline constexpr Name kErda = "erda";
inline constexpr Name kWendas = "wendas";

// The bosses that are a hero's or a creature's double, fighting with its weapon and from its state table.
inline constexpr Name kDarkVuvodud = "dark_vuvodud";
inline constexpr Name kShadowDazev = "shadow_dazev";
inline constexpr Name kRirAdarozBoss = "rir_adaroz_boss";
inline constexpr Name kRoredodoBoss = "roredodo_boss";
inline constexpr Name kCyborgBoss = "cyborg_boss";
inline constexpr Name kCyborgMemory = "cyborg_memory";
inline constexpr Name kGailIce = "gail_ice";
inline constexpr Name kGailBoss = "gail_boss";

// The foes whose flying objects leave from their bones even where only named ones do.
inline constexpr Name kMoon = "moon";
inline constexpr Name kZero = "zero";

}  // namespace characters
