/*
 * Runs a developer's page that sets a few game values and jumps to levels. init opens the page,
 * sends the gold and the leader's level, and has setMapSelectButton describe the level buttons.
 * OnFSCommand then handles what the page sends: low numbers change the battle screen, the
 * inventory or the leader at once, while numbers from kFirstLevelCommand on become menu events. An
 * entry's index ties everything together: it picks the label, the row in the maps table, the
 * command and the event.
 */
#include "game/menus/field/UI_Cheat.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/LevelSelect.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/world/CResourceDic.h"

using namespace screen_calls;

namespace {

enum Command : int { WinButton = 0, Gold = 1, LeaderLevel = 2, AllSkills = 3, TestItems = 4, Close = 5 };

/// A level's menu event is its command and this.
constexpr int kLevelEventOffset = 9900;

// Null when there is no menu manager or when it has no battle screen, so callers test it before
// use.
UI_Battle* battleHud() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->Get_UIBattle() : nullptr;
}

/// Whether the data has the entry's level, whole or in parts: the page offers only the levels it can begin.
bool offered(std::size_t entry) {
    return !CResourceDic::GetInstance()->LevelOf(maps[entry].levelName).empty();
}

// Labels and maps are matched by index alone, so a level must be added to both at the same
// position. This catches a differing count, but not a differing order.
static_assert(UI_Cheat::kLevelCount == maps.size());

}  // namespace

// Labels for the buttons only; whether an entry is offered is looked up by the name in maps.
// Labels repeat, so they cannot identify an entry: "skydock" stands at 4, 16 and 18, with the
// commands 104, 116 and 118. With fewer names than kLevelCount the array would still compile and
// end in null pointers.
const std::array<const char*, UI_Cheat::kLevelCount> UI_Cheat::kLevels{"(ch0)arena_out",
                                                                       "arena_in",
                                                                       "city1",
                                                                       "city2",
                                                                       "skydock",
                                                                       "(ch1)seekers_room",
                                                                       "plain",
                                                                       "dry_area",
                                                                       "volcano_enter",
                                                                       "volcano_in",
                                                                       "(ch2)desert",
                                                                       "desert_temple",
                                                                       "(ch3)desert",
                                                                       "dry_area",
                                                                       "plain",
                                                                       "cave",
                                                                       "skydock",
                                                                       "prison",
                                                                       "skydock",
                                                                       "(ch4)ice_mountain",
                                                                       "holy_tower",
                                                                       "ice_mountain",
                                                                       "volcano_entrance",
                                                                       "desert",
                                                                       "ice_mountain",
                                                                       "ice_gorge",
                                                                       "ice_city",
                                                                       "holy_tower",
                                                                       "training_room",
                                                                       "holy_tower",
                                                                       "ice_mountain",
                                                                       "ice_gorge",
                                                                       "ice_city",
                                                                       "(ch5)forest",
                                                                       "holy_forest",
                                                                       "chamber_of_trials",
                                                                       "forest_temple",
                                                                       "holy_forest",
                                                                       "forest",
                                                                       "(ch6)oracle_temple",
                                                                       "moon_final_level",
                                                                       "(spe)airship"};

// The menu is enabled before the calls that fill it. Without a party leader the level is sent as
// 0, which the level command below would not accept back.
void UI_Cheat::init() {
    m_open = 1;
    enable(MENU_CHEAT, true);
    const CPlayer* leader = partyLeader();
    call(*this, "initCheat",
         {static_cast<double>(CInventory::GetInstance()->GetGold()),
          leader ? static_cast<double>(leader->GetLevel()) : 0.0});
    setMapSelectButton();
    call(*this, "setVersionText", {AppSession::current().versionText.c_str()});
}

// An entry whose level is missing is still sent, with false in front, so the others keep their
// index and command. Entry 5 goes out as its offer flag, 5, "(ch1)seekers_room" and 105.
void UI_Cheat::setMapSelectButton() {
    for (int entry = 0; entry < kLevelCount; ++entry)
        call(*this, "setMapButton",
             {offered(static_cast<std::size_t>(entry)), entry, kLevels[static_cast<std::size_t>(entry)],
              kFirstLevelCommand + entry});
    // The page is chosen once all 42 buttons have been described.
    call(*this, "setCheatPage", {1});
}

void UI_Cheat::OnFSCommand(const char* command, const char* arguments) {
    const int number = commandNumber(command);
    // The commands that set something take it from the arguments; without a number they change nothing.
    const std::optional<int> value = movieNumber(arguments);
    switch (number) {
    case WinButton:
        // The test is for a number being there, not for its being other than zero, so 0 reaches
        // the battle screen as a value.
        if (UI_Battle* hud = battleHud(); hud && value) hud->setWinButton(*value);
        return;
    case Gold:
        // A negative amount is refused because the cast would turn -1 into 4294967295. Zero is
        // allowed and empties the purse.
        if (value && *value >= 0) CInventory::GetInstance()->SetGold(static_cast<std::uint32_t>(*value));
        return;
    case LeaderLevel:
        // Levels start at 1 here, so 0 and negative numbers leave the leader as he is.
        if (CPlayer* leader = partyLeader(); leader && value && *value >= 1)
            leader->InitStatus(static_cast<std::uint32_t>(*value));
        return;
    case AllSkills:
        if (UI_Battle* hud = battleHud(); hud && value) hud->setUseAllSkill(*value);
        return;
    case TestItems:
        // Nothing in this class clears the mark, so hasTestItems stays true for as long as the
        // screen object lives, also after the page is closed.
        m_testItems = 1;
        CInventory::GetInstance()->Test_Code();
        return;
    case Close:
        // Closing posts no menu event; other code can learn of it through isOpen.
        enable(MENU_CHEAT, false);
        m_open = 0;
        return;
    default: break;
    }
    // The two offsets add up to 10000 plus the entry: entry 4 sends command 104 and posts event
    // 10004. A shift in either constant moves the events of all levels. Numbers that are neither
    // handled above nor as high as 100 are reported as unhandled.
    if (number >= kFirstLevelCommand) {
        m_menuEvent = {static_cast<MenuEventId>(number + kLevelEventOffset), 0, 0};
        postMenuEvent();
    } else {
        reportUnhandled(command, arguments);
    }
}
