#pragma once

#include "game/data/ListedName.h"

#include <array>

// The buffs that the game's own code acts on, by their ids in the skills' buff entries and in the buff table: each
// id of `kGameBuffs` has a rule of its own in the battle (what it changes when it begins, at its effect's event and
// when it ends), and the code names a buff only through a `buffs::Id`. A buff of the data without a rule is any id;
// it changes nothing and lasts as any other.
namespace buffs {

/// Every buff that the game's code acts on or names, in no particular order: the rules' ids 1 to 34 and 36 to 54,
/// and the word for any buff.
inline constexpr std::array<int, 54> kGameBuffs = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};

/// A buff that the code names.
using Id = names::ListedNumber<kGameBuffs>;

inline constexpr Id kRevival = 22;
/// Ends every ailment.
inline constexpr Id kCureAll = 23;
inline constexpr Id kDrain = 24;
inline constexpr Id kDeathBlow = 25;
/// Sets the bearer's flag of its own while it lasts.
inline constexpr Id kFlag33 = 33;

// The ailments, each a buff, and the buffs that end one of them each.
inline constexpr Id kSilence = 43;
inline constexpr Id kBerserk = 44;
inline constexpr Id kConfusion = 45;
inline constexpr Id kParalyze = 46;
inline constexpr Id kPoison = 47;
inline constexpr Id kCurse = 48;
inline constexpr Id kFirstAilment = kSilence;
inline constexpr Id kLastAilment = kCurse;
inline constexpr Id kEndSilence = 26;
inline constexpr Id kEndBerserk = 27;
inline constexpr Id kEndConfusion = 28;
inline constexpr Id kEndPoison = 29;
inline constexpr Id kEndParalyze = 30;
inline constexpr Id kEndCurse = 31;

/// What the direct queries for a skill with a buff take for any buff at all; no buff of the data has this id.
inline constexpr Id kAnyBuff = 55;

}  // namespace buffs
