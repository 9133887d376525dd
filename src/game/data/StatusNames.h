#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <string_view>

// The statuses that the game's own code names: the six ailments, the word for all of them, and the passive statuses
// whose rules the battle and the party follow. A status of the data or of a script is any name; the code asks for or
// sets one only through a `statuses::Name`, which only a status of `kGameStatuses` makes.
namespace statuses {

/// Every status that the game's code names, in no particular order.
inline constexpr std::array<std::string_view, 19> kGameStatuses = {
    "Silence", "Berserk",      "Confusion", "Poison",       "Paralyze",  "Curse",     "All",
    "all",     "money up",     "exp up",    "sneak attack", "cover all", "DeathBlow", "steal as well",
    "counter", "final attack", "HPAbsorb",  "MPAbsorb",     "double_cut"};

/// A status that the code names.
using Name = names::ListedName<kGameStatuses>;

// The ailments.
inline constexpr Name kSilence = "Silence";
inline constexpr Name kBerserk = "Berserk";
inline constexpr Name kConfusion = "Confusion";
inline constexpr Name kPoison = "Poison";
inline constexpr Name kParalyze = "Paralyze";
inline constexpr Name kCurse = "Curse";
/// The ailments that an immunity to all of them stands for.
inline constexpr std::array<Name, 6> kAilments = {kSilence, kBerserk, kConfusion, kPoison, kParalyze, kCurse};
/// An immunity to every ailment, as the item table writes it and as the scripts may.
inline constexpr Name kAll = "All";
inline constexpr Name kAllInLowerCase = "all";

// What a reward shard gives.
inline constexpr Name kMoneyUp = "money up";
inline constexpr Name kExperienceUp = "exp up";

// The passive statuses of the battle.
inline constexpr Name kSneakAttack = "sneak attack";
inline constexpr Name kCoverAll = "cover all";
inline constexpr Name kDeathBlow = "DeathBlow";
inline constexpr Name kStealAsWell = "steal as well";
inline constexpr Name kCounter = "counter";
inline constexpr Name kFinalAttack = "final attack";
inline constexpr Name kHpAbsorb = "HPAbsorb";
inline constexpr Name kMpAbsorb = "MPAbsorb";
/// The basic attack strikes twice.
inline constexpr Name kDoubleCut = "double_cut";

}  // namespace statuses
