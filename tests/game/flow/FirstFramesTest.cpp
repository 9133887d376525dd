#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

// What a screen shows in the very frame it first shows: a box that opens has its words and its buttons their
// captions from that frame on, however the movie's frames fall between the game's.

namespace {

using support::Hands;
using support::menus;
using support::Picture;
using support::Pixel;
using support::RunningGame;
using support::state;

/// The colour of the popups' words.
constexpr Pixel kWords{236, 228, 200, 255};
constexpr int kWordsTolerance = 24;

bool shown(int screen, const char* path) {
    IMenuBase* menu = menus().getScreen(screen);
    const qbswf::character* clip = menu && menus().isEnabled(screen) ? menu->Find(path) : nullptr;
    return clip && clip->get_visible();
}

/// The pixels in the popup's words' colour above its button, where its text stands.
int wordPixels(const RunningGame& game, const Picture& picture, const char* button) {
    int x = 0, y = 0;
    if (!game.characterPoint(MENU_GET_ITEM, button, x, y)) return -1;
    // The notice's text stands across the panel, from 110 to 50 pixels above its button's middle.
    int count = 0;
    for (int row = std::max(0, y - 112); row < std::min(picture.height, y - 50); ++row)
        for (int column = std::max(0, x - 270); column < std::min(picture.width, x + 270); ++column)
            if (picture.at(column, row).isNear(kWords, kWordsTolerance)) ++count;
    return count;
}

TEST(FirstFrames, TheNoticeThatTheAutosaveFailedShowsItsWordsAndCaptionInTheFrameItOpens) {
    RunningGame game;
    Hands hands(game);
    // The automatic save's file cannot be written: a folder stands in its place.
    std::filesystem::create_directories(game.saves / "VQSave_0.sav");
    ASSERT_TRUE(game.toTitle());
    game.runFrames(10);
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_new"));
    game.runFrames(8);
    ASSERT_TRUE(Hands::questionShown()) << "the unreadable autosave is named as what a new game replaces";
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));

    // Frame by frame through the loading, until the notice first shows over it.
    ASSERT_TRUE(game.stepUntil([] { return shown(MENU_GET_ITEM, "single"); }, 900));
    const Picture first = game.picture();
    support::keepPicture("first-frames-notice", first);
    const std::vector<support::ShownElement> elements = support::shownElements({MENU_GET_ITEM});
    EXPECT_EQ(support::layoutTroubles(elements, first), "") << "its button has its caption";
    const int words = wordPixels(game, first, "single.btn_ok");
    game.runFrames(20);
    const int later = wordPixels(game, game.picture(), "single.btn_ok");
    EXPECT_GT(later, 100) << "the notice says something";
    EXPECT_EQ(words, later) << "the words drawn in the first frame are those it keeps";
}

TEST(FirstFrames, TheBattlesCommandsShowTheirCaptionsInTheFrameTheyFirstShow) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));

    const char* const commands[] = {"cmd0", "cmd1", "cmd2", "cmd3"};
    ASSERT_TRUE(game.stepUntil([&] { return shown(MENU_BATTLE, commands[0]); }, 900));
    const Picture first = game.picture();
    support::keepPicture("first-frames-battle", first);
    std::vector<support::ShownElement> buttons;
    for (const support::ShownElement& element : support::shownElements({MENU_BATTLE}))
        for (const char* command : commands)
            if (element.button && element.path == command) buttons.push_back(element);
    EXPECT_EQ(buttons.size(), std::size(commands)) << "every command shows with the first";
    EXPECT_EQ(support::layoutTroubles(buttons, first), "");
}

}  // namespace
