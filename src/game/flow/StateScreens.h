#pragma once

#include "game/data/StateCode.h"

#include <cstdint>

class MenuMgr;

/// What each state does to the screens as it is entered, whichever way the game came into it: a player's button, a
/// script's request, a request applied under the phone's pause, a level's load. A state outside play (the logo,
/// global loading, the splash, the title, the ending, the game's close) keeps only its own screens, so that nothing
/// of the game it follows stays on over it; a state of play switches on and off what its entry names and keeps the
/// rest as the state before it left them.
namespace flow::state_screens {

/// A set of screens, one bit for each id.
using Screens = std::uint32_t;

constexpr Screens screen(int id) {
    return Screens{1} << id;
}

struct Row {
    StateCode state;
    /// Every screen but these goes off as the state begins; false keeps what the state before it left on.
    bool keepsOnlyItsOwn;
    /// The screens it keeps on when it keeps only its own (a fade that still shows among them where `fadeStays`).
    Screens keeps;
    /// The screens that the state itself may switch on later: the pages that the title's buttons open, say.
    Screens opens;
    /// A fade that still shows stays; the state hides it itself a moment later.
    bool fadeStays;
    /// Screens that the entry switches off, and on.
    Screens off;
    Screens on;
};

/// The row of a state; a code of no state has the row of a state that keeps what was on.
const Row& rowOf(int state);

/// What the entry of the state does to the screens.
void enter(StateCode state, MenuMgr& menus);

}  // namespace flow::state_screens
