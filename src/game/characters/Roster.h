#pragma once

#include "game/data/CharacterNames.h"

#include <array>

/// The playable characters as the saves and the tables name them: a name's position is its roster index.
inline constexpr std::array<const char*, characters::kHeroes.size()> Roster = [] {
    std::array<const char*, characters::kHeroes.size()> names{};
    for (std::size_t index = 0; index < names.size(); ++index) names[index] = characters::kHeroes[index].c_str();
    return names;
}();
