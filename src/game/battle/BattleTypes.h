#pragma once

// The codes and records that every part of a battle speaks in.

#include <cstdint>
#include <list>

/// 0 the party and every summoned creature, 1 the enemies.
enum TEAM_TYPE : int { TEAM_PLAYER = 0, TEAM_ENEMY = 1 };

/// Who decides a combatant's actions: the player's hero, or the automatic control that every combatant starts with.
enum CHARACTER_AI_TYPE : int { AI_PLAYER = 0, AI_AUTO = 1 };

/// A combatant's state: type in the top byte, sub-state in the next, and a variant that picks one of several clips.
using CHARACTER_STATE = uint32_t;

namespace CharState {

enum Type : uint32_t {
    Idle = 1,
    LimitBreak = 2,
    Ready = 3,
    Attack = 4,
    Defense = 5,
    MoveBeforeAttack = 6,
    MoveAfterAttack = 7,
    Ceremony = 8,
    UseItem = 9,
    Evade = 10,
    Hitted = 11,
    RunAway = 12,
    Dead = 13,
    Out = 14,
};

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
inline constexpr CHARACTER_STATE Gone = Make(Out, 0, 0);
inline constexpr CHARACTER_STATE PlacedFallen = Make(Out, 1, 1);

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

/// Whom a skill aims at; Any serves only the AI's questions.
enum SKILL_TARGET_TYPE : int {
    ONE_ALLY = 0,
    ONE_OPPONENT = 1,
    ALL_ALLIES = 2,
    ALL_OPPONENTS = 3,
    ONE_SIDE = 4,
    EVERYONE = 5,
    ONE_FALLEN_HERO = 6,
    ONE_FALLEN_ENEMY = 7,
    ANY_TARGET = 8,
};

}  // namespace GameCommon

/// The result that the game state reads when a battle has ended.
enum class BattleResult : int { Won = 0, Lost = 1, RanAway = 2 };
