#pragma once

#include "game/data/CharacterNames.h"
#include "game/data/ClipEvents.h"
#include "game/data/SkillNumbers.h"

#include <array>
#include <cstdint>
#include <string_view>

/// One creature that dudod's summons call: the clip event that calls it, the skill it casts and the state that
/// begins its turn.
struct SSummon {
    std::string_view event;
    characters::Name creature;
    skills::Id skill;
    std::uint32_t entryState;
};

/// The summons in the order that the summon of all four calls them: each creature leaves and the next comes.
inline constexpr std::array<SSummon, 4> kSummons = {{
    {clip_events::kSummonAgir, characters::kAgir, skills::kAgirStrike, 0x0405004D},
    {clip_events::kSummonVatn, characters::kVatn, skills::kVatnStrike, 0x0405004E},
    {clip_events::kSummonErda, characters::kErda, skills::kErdaStrike, 0x0405004F},
    {clip_events::kSummonWendas, characters::kWendas, skills::kWendasStrike, 0x04050050},
}};
