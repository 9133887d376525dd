#pragma once

// The codes and records that every part of a battle speaks in.

#include <cstdint>
#include <list>

/// 0 the party and every summoned creature, 1 the enemies.
enum TEAM_TYPE : int { TEAM_PLAYER = 0, TEAM_ENEMY = 1 };

/// Who decides a combatant's actions: the player's hero, or the automatic control that every combatant starts with.
enum CHARACTER_AI_TYPE : int { AI_PLAYER = 0, AI_AUTO = 1 };

/// The commands that the battle screen, the result screen and the combatants send the battle manager
/// (`CBattleManager::OnBattleCommand`), by number; each takes at most one argument.
enum class BATTLE_COMMAND : int {
    BC_SKILL = 0,           ///< skill id: target that skill
    BC_RUN_AWAY = 1,        ///< 0: the controlled hero asks to run away
    BC_TENDENCY = 2,        ///< tendency value for the pending hero
    BC_LEAVE = 3,           ///< the battle's leaving phase
    BC_TARGET = 4,          ///< combatant slot: the pending hero
    BC_RUN_QUEUED = 5,      ///< combatant slot: run its first queued action now
    BC_CANCEL_QUEUED = 6,   ///< position in the controlled hero's queue
    BC_RESET_MARKS = 7,     ///< only the marker reset
    BC_SKILL_BUTTONS = 8,   ///< the controlled hero's skill buttons to the HUD
    BC_PARTY_CONTROL = 9,   ///< toggles full party control
    BC_NEXT_HERO = 10,      ///< the next living hero takes control
    BC_ATTACK = 11,         ///< target the controlled hero's basic attack
    BC_ITEM = 12,           ///< item id: target that item's skill
    BC_END_TARGETING = 13,  ///< back to no targeting
};

/// A combatant's state: type in the top byte, sub-state in the next, and a variant that picks one of several clips.
using CHARACTER_STATE = uint32_t;

/// A state's type, the top byte of its code.
enum CHARACTER_STATE_TYPE : uint32_t {
    CS_IDLE = 1,
    CS_LIMIT_BREAK = 2,
    CS_READY = 3,
    CS_ATTACK = 4,
    CS_DEFENSE = 5,
    CS_MOVE_BEFORE_ATTACK = 6,
    CS_MOVE_AFTER_ATTACK = 7,
    CS_CEREMONY = 8,
    CS_USE_ITEM = 9,
    CS_EVADE = 10,
    CS_HITTED = 11,
    CS_RUN_AWAY = 12,
    CS_DEAD = 13,
    CS_OUT = 14,
};

namespace CharState {

/// The state types by their scoped names.
using Type = CHARACTER_STATE_TYPE;
inline constexpr Type Idle = CS_IDLE;
inline constexpr Type LimitBreak = CS_LIMIT_BREAK;
inline constexpr Type Ready = CS_READY;
inline constexpr Type Attack = CS_ATTACK;
inline constexpr Type Defense = CS_DEFENSE;
inline constexpr Type MoveBeforeAttack = CS_MOVE_BEFORE_ATTACK;
inline constexpr Type MoveAfterAttack = CS_MOVE_AFTER_ATTACK;
inline constexpr Type Ceremony = CS_CEREMONY;
inline constexpr Type UseItem = CS_USE_ITEM;
inline constexpr Type Evade = CS_EVADE;
inline constexpr Type Hitted = CS_HITTED;
inline constexpr Type RunAway = CS_RUN_AWAY;
inline constexpr Type Dead = CS_DEAD;
inline constexpr Type Out = CS_OUT;

constexpr CHARACTER_STATE Make(uint32_t type, uint32_t sub, uint32_t variant) {
    return (type << 24) | ((sub & 0xFF) << 16) | (variant & 0xFFFF);
}
constexpr uint32_t TypeOf(CHARACTER_STATE state) {
    return state >> 24;
}
constexpr uint32_t SubOf(CHARACTER_STATE state) {
    return (state >> 16) & 0xFF;
}
constexpr uint32_t VariantOf(CHARACTER_STATE state) {
    return state & 0xFFFF;
}
/// Dead, or gone from the battle: every list of the living leaves these out.
constexpr bool IsFallen(CHARACTER_STATE state) {
    return TypeOf(state) == Dead || TypeOf(state) == Out;
}

inline constexpr CHARACTER_STATE Standing = Make(Idle, 1, 1);
inline constexpr CHARACTER_STATE WalkHome = Make(Idle, 2, 1);  ///< Variants 1 to 4 by direction.
/// The walk home with home to the right, ahead and to the left of the facing.
inline constexpr CHARACTER_STATE WalkHomeRight = Make(Idle, 2, 2);
inline constexpr CHARACTER_STATE WalkHomeAhead = Make(Idle, 2, 3);
/// The walk home with home behind: the combatant backs towards it.
inline constexpr CHARACTER_STATE WalkHomeBackwards = Make(Idle, 2, 4);
inline constexpr CHARACTER_STATE ReadyPose = Make(Idle, 4, 1);
inline constexpr CHARACTER_STATE DefaultAttack = Make(Attack, 1, 1);
inline constexpr CHARACTER_STATE CeremonyPose = Make(Ceremony, 1, 1);
inline constexpr CHARACTER_STATE ItemUse = Make(UseItem, 1, 1);
inline constexpr CHARACTER_STATE Hurt = Make(Hitted, 1, 1);
inline constexpr CHARACTER_STATE Escaped = Make(RunAway, 2, 1);
inline constexpr CHARACTER_STATE EscapeFailed = Make(RunAway, 2, 2);
inline constexpr CHARACTER_STATE Dying = Make(Dead, 1, 1);
inline constexpr CHARACTER_STATE ReadyPoseHeld = Make(Idle, 4, 2);  ///< The ready pose once its clip has ended.
inline constexpr CHARACTER_STATE Evading = Make(Evade, 1, 1);
inline constexpr CHARACTER_STATE Gone = Make(Out, 0, 0);
inline constexpr CHARACTER_STATE PlacedFallen = Make(Out, 1, 1);

/// Every state that the battle puts a combatant in by itself, beside those that the skills' lists and the scripts
/// name: each must find its clip in the data, or the combatant goes on in the pose it had.
inline constexpr CHARACTER_STATE SetByTheBattle[] = {
    Standing,      WalkHome,      WalkHomeRight, WalkHomeAhead, WalkHomeBackwards, ReadyPose,
    ReadyPoseHeld, DefaultAttack, CeremonyPose,  ItemUse,       Evading,           Hurt,
    Escaped,       EscapeFailed,  Dying,         Gone,          PlacedFallen};
/// The states of that list that keep the clip of the state before them, which is always their pose: the ready
/// poses are entered from standing, and the way out of the battle from the fall.
inline constexpr CHARACTER_STATE KeepThePoseBefore[] = {ReadyPose, ReadyPoseHeld, Gone};

}  // namespace CharState

namespace GameCommon {

/// One use of a skill: who, with what, on whom.
struct SSKILL_USE {
    int32_t skillId = 0;  ///< 0: no action.
    int32_t itemId = 0;
    int16_t userSlot = 0;
    std::list<int16_t> targets;  ///< The first is the main target.
    int32_t chainEffect = 0;
};

/// Whom a skill aims at; STT_ANY serves only the AI's questions.
enum SKILL_TARGET_TYPE : int {
    STT_ONE_ALLY = 0,
    STT_ONE_OPPONENT = 1,
    STT_ALL_ALLIES = 2,
    STT_ALL_OPPONENTS = 3,
    STT_ONE_SIDE = 4,
    STT_EVERYONE = 5,
    STT_FALLEN_ALLY = 6,
    STT_FALLEN_OPPONENT = 7,
    STT_ANY = 8,
};

}  // namespace GameCommon

/// The result that the game state reads when a battle has ended.
enum class BattleResult : int { Won = 0, Lost = 1, RanAway = 2 };
