#pragma once

#include "game/data/ListedName.h"

#include <array>
#include <string_view>

// The events of the animation files that the game's own code compares against: a clip carries named events at its
// keys, and the characters, the battle, the effects and the cameras act on the names below, some whole and some by
// their beginning. An event of the data is any name; the code compares one only through a `clip_events::Name` or a
// `clip_events::Prefix`, which only the lists below make.
namespace clip_events {

/// Every event that the game's code compares whole, in no particular order.
inline constexpr std::array<std::string_view, 26> kGameClipEvents = {
    "AnimEnd",          "end",           "hit",           "fly",           "swoosh",        "sn_hit_sword",
    "sn_hit_mace",      "Sound_Parry",   "cam_shake",     "x_summon",      "summon_agir",   "summon_vatn",
    "summon_erda",      "summon_wendas", "detach_weapon", "attach_weapon", "morph",         "weapon_visible_0",
    "weapon_visible_1", "steal",         "sense",         "explosion",     "double_slash1", "double_slash2",
    "final_attack",     "buff"};

/// Every beginning of an event's name that the game's code acts on, in no particular order.
inline constexpr std::array<std::string_view, 16> kGameClipEventPrefixes = {
    "sn_",  "Sound_", "sn_run_step", "summon_",  "slow_motion_", "buff_",  "cast_",   "beam_",
    "fly_", "throw_", "boomerang_",  "explode_", "sn_cloak",     "sn_run", "sn_walk", "sn_piyag"};

/// An event that the code compares whole.
using Name = names::ListedName<kGameClipEvents>;
/// A beginning of an event's name that the code acts on.
using Prefix = names::ListedName<kGameClipEventPrefixes>;

// The end of a clip, which every animated object hears.
inline constexpr Name kAnimEnd = "AnimEnd";
/// The rider's dismount ends: he stands where the mount's hips are.
inline constexpr Name kEnd = "end";

// The blows of an action.
/// A melee blow; an effect's "hit" is the blow of the projectile it is.
inline constexpr Name kHit = "hit";
/// The flights of an attack, counted as its blows are.
inline constexpr Name kFly = "fly";
inline constexpr Name kSteal = "steal";
inline constexpr Name kSense = "sense";
inline constexpr Name kExplosion = "explosion";
/// The two blades of the double cut, one from each hand.
inline constexpr Name kDoubleSlashFirst = "double_slash1";
inline constexpr Name kDoubleSlashSecond = "double_slash2";
/// A limit break's last blow.
inline constexpr Name kFinalAttack = "final_attack";
/// The moment an effect's buff acts on its bearer.
inline constexpr Name kBuff = "buff";

// The sounds.
inline constexpr Name kSwoosh = "swoosh";
inline constexpr Name kHitSword = "sn_hit_sword";
inline constexpr Name kHitMace = "sn_hit_mace";
inline constexpr Name kParry = "Sound_Parry";
/// Any sound alias, played as the event names it.
inline constexpr Prefix kSound = "sn_";
inline constexpr Prefix kNumberedSound = "Sound_";
/// A battle step, whose sound the level's script chooses.
inline constexpr Prefix kRunStep = "sn_run_step";
/// The field's steps: a cloak's, a run's, a walk's, and the mount's.
inline constexpr Prefix kCloakStep = "sn_cloak";
inline constexpr Prefix kRun = "sn_run";
inline constexpr Prefix kWalk = "sn_walk";
inline constexpr Prefix kMountStep = "sn_piyag";

// The staging of a battle.
inline constexpr Name kCameraShake = "cam_shake";
/// The summon of all four creatures begins with the first.
inline constexpr Name kFirstSummon = "x_summon";
inline constexpr Prefix kSummon = "summon_";
inline constexpr Name kSummonAgir = "summon_agir";
inline constexpr Name kSummonVatn = "summon_vatn";
inline constexpr Name kSummonErda = "summon_erda";
inline constexpr Name kSummonWendas = "summon_wendas";
/// "slow_motion_N": the battle runs at N per cent.
inline constexpr Prefix kSlowMotion = "slow_motion_";
inline constexpr Name kDetachWeapon = "detach_weapon";
inline constexpr Name kAttachWeapon = "attach_weapon";
inline constexpr Name kMorph = "morph";
inline constexpr Name kHideWeapon = "weapon_visible_0";
inline constexpr Name kShowWeapon = "weapon_visible_1";

// What an action launches, by the beginning of the event's name: the rest names the effect.
inline constexpr Prefix kBuffs = "buff_";
inline constexpr Prefix kCast = "cast_";
inline constexpr Prefix kBeam = "beam_";
inline constexpr Prefix kFlight = "fly_";
inline constexpr Prefix kThrow = "throw_";
inline constexpr Prefix kBoomerang = "boomerang_";
inline constexpr Prefix kExplode = "explode_";

/// Whether an event's name begins with a prefix.
constexpr bool begins(std::string_view event, Prefix prefix) {
    return event.starts_with(prefix.view());
}

}  // namespace clip_events
