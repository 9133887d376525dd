#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <string_view>

// The weapon words that the game's own code names: a character's weapon sound in the character table says with what
// it strikes, and its hit sounds are named after that word. The code compares a weapon word only against a
// `weapons::Word`, which only a word of `kWeaponWords` makes; the words stand below once each.
namespace weapons {

/// Every weapon word that the game's code names, in no particular order.
inline constexpr std::array<std::string_view, 10> kWeaponWords = {"fist", "edge",  "blunt", "golem", "ghost",
                                                                  "wolf", "laser", "wing",  "imp",   "centaur"};

/// A weapon word that the code names.
using Word = names::ListedName<kWeaponWords>;

/// A weapon that strikes with the hit sounds of another.
struct SharedHitSounds {
    Word weapon;
    Word soundsAs;
};

/// The weapons that have no hit sounds of their own.
inline constexpr std::array<SharedHitSounds, 7> kSharedHitSounds = {{
    {"golem", "fist"},
    {"ghost", "fist"},
    {"wolf", "edge"},
    {"laser", "edge"},
    {"wing", "edge"},
    {"imp", "blunt"},
    {"centaur", "blunt"},
}};

/// The word whose hit sounds a weapon strikes with: the one it shares, else its own.
constexpr std::string_view hitSoundsOf(std::string_view weapon) {
    for (const SharedHitSounds& shared : kSharedHitSounds)
        if (shared.weapon == weapon) return shared.soundsAs;
    return weapon;
}

}  // namespace weapons
