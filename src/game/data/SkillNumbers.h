#pragma once

#include "game/data/ListedName.h"

#include <array>

// The skills that the game's own code names, by their numbers in the skill table. The code compares a skill or uses
// one only through a `skills::Id`, which only a skill of `kGameSkills` makes; the numbers stand below once each. The
// ranges of the skills' families are a table of their own (battle/SkillFamilies.h).
namespace skills {

/// Every skill that the game's code names, in no particular order.
inline constexpr std::array<int, 20> kGameSkills = {2,  11, 36,  48,  49,  50,  58,  80,  86,  87,
                                                    91, 95, 100, 104, 112, 145, 149, 158, 165, 169};

/// A skill that the code names.
using Id = names::ListedNumber<kGameSkills>;

/// Everyone's attack; a hero's draws a slash at his hand.
inline constexpr Id kAttack = 2;
/// Its blows add to no total of damage and float no number.
inline constexpr Id kUncounted = 11;
/// Drawn at random by the scripts only every other time it comes up.
inline constexpr Id kSeldomDrawn = 58;
/// The single-target skills that keep a target who has fallen.
inline constexpr std::array<Id, 2> kKeepingTheFallen = {80, 112};
/// The reaction of one whose status is `statuses::kCoverAll`, when a member of his side is struck.
inline constexpr Id kCoverAll = 86;
/// The cover of all that a combatant of that status casts as the battle begins.
inline constexpr Id kCoverAllAtTheStart = 87;
/// The damage over time of a drain and of a poison.
inline constexpr Id kDrain = 91;
inline constexpr Id kPoison = 95;
/// The synergy that binds its caster to its target.
inline constexpr Id kFullSynergy = 100;
/// The skill that uses an item of any kind; the item's own effect comes from the item table.
inline constexpr Id kUseItem = 104;
/// The limit breaks whose blows count seven, and three.
inline constexpr std::array<Id, 2> kSevenHitLimitBreaks = {145, 165};
inline constexpr Id kThreeHitLimitBreak = 158;
/// The limit break whose clip launches a slash at each of its two events.
inline constexpr Id kDoubleSlash = 149;
/// Running away, which the turn order casts.
inline constexpr Id kRunAway = 169;

// The strikes of the creatures that dudod summons.
inline constexpr Id kAgirStrike = 36;
inline constexpr Id kVatnStrike = 48;
inline constexpr Id kErdaStrike = 50;
inline constexpr Id kWendasStrike = 49;

}  // namespace skills
