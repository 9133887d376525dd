#include "game/menus/party/UI_LeaderChange.h"

#include "game/characters/CPartySystem.h"
#include "game/data/MenuEvent.h"
#include "game/data/TextNumbers.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"

#include <algorithm>
#include <string>

using namespace screen_calls;

namespace {

enum Command : int { Cancel = 1, Confirm = 2 };

}  // namespace

void UI_LeaderChange::init() {
    m_open = true;
    enable(MENU_LEADER_CHANGE, true);
    setStr();
    call(*this, "init");
}

void UI_LeaderChange::setStr() {
    using namespace text_ids;
    // After the texts that the screen's contract names, the words its page draws beside them (a line's button,
    // a count's unit), so that each of them is in the player's language too.
    callTexts(*this, "setStr",
              {kLeaderTitle, kLeaderHint, kLeaderLabel, kOk, kLeaderCancel, kBack, kLevel, kMove, kHealth});
}

void UI_LeaderChange::setChar(bool shown, int slot, int partyIndex, const char* name, int level, int hp, int mp,
                              int maxHP, int maxMP) {
    const std::string display = name ? characterDisplayName(name) : std::string();
    call(*this, "setCharButton", {shown, slot, partyIndex, partyIndex, display.c_str(), level, hp, mp, maxHP, maxMP});
    call(*this, "refreshCharButton");
}

void UI_LeaderChange::hideNotify() {
    if (!IsLoaded()) return;
    UpdateCursor({0, 0, 0, 1}, 0);
    UpdateCursor({0, 0, 0, 0}, 0);
    call(*this, "hideNotify");
}

void UI_LeaderChange::close() {
    enable(MENU_LEADER_CHANGE, false);
    reopenInGameMenu();
    m_open = false;
}

void UI_LeaderChange::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    switch (commandNumber(command)) {
    case Cancel: close(); break;
    case Confirm: {
        // Seven roster indices or none at all: an order that names someone twice, or no one the roster has, would
        // leave the party with a member in two slots or a slot that nobody can fill.
        const auto order = screen_arguments::numbers(arguments, kSlotCount);
        m_open = false;
        bool valid = order.has_value();
        Order chosen{};
        for (int slot = 0; valid && slot < kSlotCount; ++slot) {
            const int entry = (*order)[static_cast<std::size_t>(slot)];
            const bool twice =
                entry >= 0 && std::find(chosen.begin(), chosen.begin() + slot, entry) != chosen.begin() + slot;
            valid = entry < static_cast<int>(Roster.size()) && !twice;
            chosen[static_cast<std::size_t>(slot)] = entry < 0 ? -1 : entry;
        }
        close();
        if (!valid) break;
        m_newOrder = chosen;
        m_menuEvent = {MenuEventId::PartyOrderChosen, 0, 0};
        postMenuEvent();
        break;
    }
    default: reportUnhandled(command, arguments); break;
    }
}
