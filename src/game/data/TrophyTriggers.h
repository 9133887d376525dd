#pragma once

#include <cstddef>
#include <cstdint>

/// What a trophy trigger reports, and what a subject asks for.
enum TROPHY_TRIGGER_KIND : std::uint32_t {
    TT_QUEST_DONE = 0,        ///< Value: the id of a finished quest.
    TT_BATTLES_WON = 1,       ///< Value: battles won so far.
    TT_ITEM_OBTAINED = 2,     ///< Value: an item id.
    TT_RACES_WON = 3,         ///< Value: races won so far.
    TT_ITEM_USED = 4,         ///< Value: an item id.
    TT_ENEMIES_DEFEATED = 5,  ///< Value: enemies defeated so far.
};

inline constexpr std::size_t kTrophyTriggerKinds = 6;
