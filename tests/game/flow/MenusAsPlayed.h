#pragma once

// What the tests of the menus as a new player meets them share: the readings of what the screens show and the
// running game that each test plays.

#include "game/battle/CCharacterManager.h"
#include "game/data/AppSession.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/SaveRecords.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/menus/title/UI_Option.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/quest/QuestSystem.h"
#include "game/save/SaveSlots.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"
#include "support/Troubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace menus_played {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

/// The texts that one of the screens shows, one piece or button a line.
inline std::vector<std::string> textsOn(int screen) {
    std::vector<std::string> texts;
    for (const support::ShownElement& element : support::shownElements({screen}))
        if (!element.text.empty()) texts.push_back(element.text);
    return texts;
}

inline bool showsText(int screen, const std::string& words) {
    const std::vector<std::string> texts = textsOn(screen);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(words) != std::string::npos; });
}

inline std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) all += "[" + text + "] ";
    return all;
}

/// Whether a clip of a screen's movie shows.
inline bool clipShown(int screen, const char* path) {
    IMenuBase* movie = menus().getScreen(screen);
    const qbswf::character* clip = movie ? movie->Find(path) : nullptr;
    return menus().isEnabled(screen) && clip && clip->get_visible();
}

inline bool inGameMenuShown() {
    const UI_InGameMenu* menu = menus().Get_InGameMenu();
    return (menu && menu->isOpen()) || AppSession::current().menuRequest != InGameMenuRequest::None;
}

class MenusAsPlayed : public ::testing::Test {
protected:
    MenusAsPlayed() = default;
    /// A game on a phone of its own settings: its screen, its language.
    explicit MenusAsPlayed(const RunningGame::Settings& settings) : game{settings} {}

    void settle(int frames = MenuMgr::kCloseFrames + 3) { game.runFrames(frames); }
    void back() {
        game.back();
        settle();
    }
    void menuKey() {
        game.menu();
        settle();
    }
    /// From the field through the in-game menu's quit question to the title.
    bool quitToTitle() {
        menuKey();
        if (!hands.tap(MENU_IN_GAME_MENU, "btn_quit") || !hands.tap(MENU_GET_ITEM, "yesNo.btn_yes")) return false;
        return game.stepUntilState(GAME_MAIN_MENU, 600) &&
               game.stepUntil([] { return clipShown(MENU_MAIN_MENU, "btn_new"); }, 120);
    }

    RunningGame game{RunningGame::Settings{.width = 854}};
    Hands hands{game};
};

/// The words of the field HUD's notice that shows, closed by its OK; empty when none came.
inline std::string readNotice(RunningGame& game, Hands& hands) {
    if (!game.stepUntil([] { return clipShown(MENU_GET_ITEM, "single") || clipShown(MENU_GET_ITEM, "info"); }, 60))
        return "";
    const char* clip = clipShown(MENU_GET_ITEM, "single") ? "single" : "info";
    qbswf::as_value text;
    menus().getScreen(MENU_GET_ITEM)->Find(clip)->get_member(qbswf::qb_string("text"), &text);
    const std::string words = text.to_string();
    hands.tap(MENU_GET_ITEM, (std::string(clip) + ".btn_ok").c_str());
    game.runFrames(10);
    return words;
}

}  // namespace menus_played
