/*
 * Gives each animation number its clip name through a compile-time table, so turning a number into
 * a name is a plain array index with no search or set-up.
 */
#pragma once

#include <array>
#include <cstddef>

/// The clips that every figure carries, by animation number: the game plays them by these names, and the sample
/// builder writes them. Free of other headers, so that the builder can read it too.
namespace CharacterDefine {

// Sizes the table below and bounds the valid numbers, 0 to 19. Raise it together with the list: a
// name too many does not compile, but a name too few does, and leaves a null pointer in the last
// place.
inline constexpr std::size_t AnimationCount = 20;
// A name's position is its number: "attack" is 0, "dash" is 5, "run" is 19. Inserting or sorting
// renumbers what follows, so new names belong at the end. The last two already break the
// alphabetical order, which rules out a binary search.
inline constexpr std::array<const char*, AnimationCount> Animation_NumToName = {"attack",
                                                                                "backdash",
                                                                                "battle_dobal",
                                                                                "battle_idle",
                                                                                "bstep",
                                                                                "dash",
                                                                                "defence",
                                                                                "die",
                                                                                "evade",
                                                                                "fstep",
                                                                                "hurt",
                                                                                "lstep",
                                                                                "move",
                                                                                "normal_idle",
                                                                                "rstep",
                                                                                "skill01",
                                                                                "skill02",
                                                                                "talk",
                                                                                "attack_ready_idle",
                                                                                "run"};

}  // namespace CharacterDefine
