#include "game/flow/StateScreens.h"

#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"

#include <array>

namespace flow::state_screens {

namespace {

constexpr Screens kNone = 0;
constexpr Screens kBattles = screen(MENU_BATTLE) | screen(MENU_BATTLE_RESULT);

/// A state of play: its entry switches what it names, and the rest stays as the state before it left it.
constexpr Row playing(StateCode state, Screens off = kNone, Screens on = kNone) {
    return {state, false, kNone, kNone, false, off, on};
}

/// A state outside play: nothing but its own screens stays on as it begins.
constexpr Row apart(StateCode state, Screens keeps, Screens opens, bool fadeStays) {
    return {state, true, keeps, opens, fadeStays, kNone, kNone};
}

constexpr std::array<Row, GAME_CLOSE + 1> kRows = {{
    // The host shows its video; the menus are neither updated nor drawn.
    apart(GAME_LOGO, kNone, kNone, false),
    playing(GAME_NONE),
    // The title's screen is switched on in one of its steps and the splash's in another.
    apart(GAME_GLOBAL_LOADING, kNone, screen(MENU_MAIN_MENU) | screen(MENU_SPLASH), false),
    apart(GAME_SPLASH, screen(MENU_MAIN_MENU) | screen(MENU_SPLASH), kNone, false),
    // The title, the popups by which it asks and tells, and the pages that its buttons open: the saves, the
    // settings, the developer's page and the fade into a game. A fade of the game it follows hides a moment later.
    apart(GAME_MAIN_MENU, screen(MENU_MAIN_MENU) | screen(MENU_GET_ITEM),
          screen(MENU_SAVE_LOAD) | screen(MENU_OPTION) | screen(MENU_CHEAT) | screen(MENU_TRANSITION), true),
    // The portal shows over the game as it stands, and a later request leads back to it.
    playing(GAME_MQP),
    playing(GAME_LEVEL_LOADING, screen(MENU_MAIN_MENU) | screen(MENU_OPTION)),
    playing(GAME_LEVEL_LEAVING),
    playing(GAME_FIELD_SCENE, kBattles, screen(MENU_JOYSTICK) | screen(MENU_GET_ITEM)),
    playing(GAME_CINEMATIC, kBattles),
    playing(GAME_BATTLE_LOADING),
    playing(GAME_BATTLE),
    playing(GAME_BATTLE_END),
    playing(GAME_RACE_LOADING),
    playing(GAME_RACE),
    playing(GAME_RACE_END),
    // The battle's last picture stays under the question; the field's stick, which no one may push there, goes.
    playing(GAME_OVER, screen(MENU_JOYSTICK)),
    // The title follows at once.
    apart(GAME_ENDING, screen(MENU_GET_ITEM), kNone, true),
    // The game fades out and ends.
    apart(GAME_CLOSE, screen(MENU_GET_ITEM), screen(MENU_TRANSITION), true),
}};

constexpr bool inOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].state != static_cast<int>(i)) return false;
    return true;
}
static_assert(inOrder(), "one row for each state, in the order of their codes");

constexpr Row kKeepsWhatWasOn = playing(GAME_NO_REQUEST);

}  // namespace

const Row& rowOf(int state) {
    if (state < 0 || static_cast<std::size_t>(state) >= kRows.size()) return kKeepsWhatWasOn;
    return kRows[static_cast<std::size_t>(state)];
}

void enter(StateCode state, MenuMgr& menus) {
    const Row& row = rowOf(state);
    if (row.keepsOnlyItsOwn) menus.closeGameScreens(row.keeps, row.fadeStays);
    for (int id = 0; id < MENU_COUNT; ++id) {
        if (!((row.off >> id) & 1U) || !menus.isEnabled(id)) continue;
        if (id == MENU_JOYSTICK) {
            if (UI_Joystick* stick = menus.Get_Joystic(); stick && stick->isShown()) stick->setShow(false);
        }
        menus.setUIProcessEnable(id, false);
    }
    for (int id = 0; id < MENU_COUNT; ++id)
        if ((row.on >> id) & 1U) menus.setUIProcessEnable(id, true);
}

}  // namespace flow::state_screens
