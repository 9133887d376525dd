#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "support/PlayRules.h"

#include <cctype>
#include <optional>

// Every button of the game's own screens, as a new player taps it: once, and again at once. The rule that a button
// drawn enabled acts when it is tapped runs on every frame (support/InputRules.cpp); this sweep gives it every tab
// and command to judge. The screens are taken from the screens' rows, so that a screen that comes to lie over the
// game finds its way into the sweep or fails it.

namespace {

using namespace menus_played;

/// How a screen is opened from the field: the smith's talk for the shop, then buttons, the first on the in-game
/// menu that the menu key opens (none for the shop), each on the screen that the one before opened.
struct Opening {
    const char* name;
    int screen;
    bool shop = false;
    std::vector<std::pair<int, const char*>> buttons;
};

const std::vector<Opening>& openings() {
    static const std::vector<Opening> table = {
        {"the in-game menu", MENU_IN_GAME_MENU, false, {}},
        {"Status", MENU_INVEN, false, {{MENU_IN_GAME_MENU, "btn_status"}}},
        {"Equipment", MENU_INVEN, false, {{MENU_IN_GAME_MENU, "btn_items"}}},
        {"Shards", MENU_SHARD, false, {{MENU_IN_GAME_MENU, "btn_shards"}}},
        {"Use Item", MENU_VENDER, false, {{MENU_IN_GAME_MENU, "btn_use"}}},
        {"the shop", MENU_VENDER, true, {}},
        {"Leader", MENU_LEADER_CHANGE, false, {{MENU_IN_GAME_MENU, "btn_leader"}}},
        {"Map", MENU_MINI_MAP, false, {{MENU_IN_GAME_MENU, "btn_map"}}},
        {"World map", MENU_WORLD_MAP, false, {{MENU_IN_GAME_MENU, "btn_map"}, {MENU_MINI_MAP, "btn_world"}}},
        {"Quests", MENU_SUB_QUEST, false, {{MENU_IN_GAME_MENU, "btn_quests"}}},
        {"Load", MENU_SAVE_LOAD, false, {{MENU_IN_GAME_MENU, "btn_load"}}},
        {"Settings", MENU_OPTION, false, {{MENU_IN_GAME_MENU, "btn_settings"}}},
    };
    return table;
}

/// The buttons whose answer is to leave the game (Quit's question answered no, a slot of the load list), which the
/// sweep leaves to the tests of those answers: the game it sweeps goes on.
bool leavesTheGame(int screen, const std::string& path) {
    return screen == MENU_SAVE_LOAD && path.starts_with("btn_slot");
}

constexpr const char* kRule = "a button drawn enabled acts when tapped";

class EveryButton : public MenusAsPlayed {
protected:
    void SetUp() override {
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        // Something in the bag for every list: a blade to wear and a potion to use.
        ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
        ASSERT_TRUE(
            hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
        ASSERT_TRUE(hands.settle());
        // A second blade, bought at the smith's, for the Weapon list to show.
        ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
        ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
        settle();
        ASSERT_TRUE(hands.tap(MENU_VENDER, "tab0"));
        ASSERT_TRUE(hands.tap(MENU_VENDER, "pick0"));
        ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_FALSE(readNotice(game, hands).empty());
        ASSERT_TRUE(toTheField()) << Hands::where();
    }

    bool open(const Opening& opening) {
        if (opening.shop) {
            if (!hands.use("smith", {170, 0, 0}, 2)) return false;
            if (!hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) return false;
        } else {
            menuKey();
        }
        for (const auto& [screen, button] : opening.buttons) {
            if (!hands.tap(screen, button)) return false;
            settle();
        }
        if (!game.stepUntil([&] { return menus().covers(opening.screen); }, 120)) return false;
        settle();
        return true;
    }

    /// Answers whatever popup shows with its No or its OK, and goes back to the field.
    bool toTheField() {
        for (int round = 0; round < 12; ++round) {
            for (const char* answer : {"yesNo.btn_no", "single.btn_ok", "info.btn_ok"})
                if (clipShown(MENU_GET_ITEM, answer)) hands.tap(MENU_GET_ITEM, answer);
            // The help of the in-game menu is the title's page, over the menu.
            if (clipShown(MENU_MAIN_MENU, "help.btn_help_back")) hands.tap(MENU_MAIN_MENU, "help.btn_help_back");
            std::vector<int> covering;
            for (int id = 0; id < MENU_COUNT; ++id)
                if (menus().covers(id)) covering.push_back(id);
            if (covering.empty() && !inGameMenuShown() && state().getState() == GAME_FIELD_SCENE) return hands.settle();
            // The in-game menu is left by its own button; a page over it by BACK, one at a time.
            if (covering == std::vector<int>{MENU_IN_GAME_MENU})
                hands.tap(MENU_IN_GAME_MENU, "btn_back");
            else if (!covering.empty())
                back();
            settle(30);
        }
        return false;
    }

    /// The button as the screen draws it now, when it shows.
    static std::optional<support::ShownElement> drawn(int screen, const std::string& path) {
        for (const support::ShownElement& element : support::shownElements({screen}))
            if (element.button && element.path == path) return element;
        return std::nullopt;
    }

    /// Taps every button of the screen, each on the screen opened anew: once, then again while it still shows.
    void sweep(const Opening& opening) {
        SCOPED_TRACE(opening.name);
        ASSERT_TRUE(open(opening)) << Hands::where();
        std::vector<std::string> paths;
        for (const support::ShownElement& element : support::shownElements({opening.screen}))
            if (element.button && !leavesTheGame(opening.screen, element.path)) paths.push_back(element.path);
        ASSERT_FALSE(paths.empty());
        ASSERT_TRUE(toTheField()) << Hands::where();
        // Enough frames for the rule to judge a tap that changed nothing.
        constexpr int kJudged = 130;
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(open(opening)) << Hands::where();
            const long long before = game.rules().breaksOf(kRule);
            for (int time = 0; time < 2; ++time) {
                const std::optional<support::ShownElement> button = drawn(opening.screen, path);
                if (!button || !menus().covers(opening.screen) || clipShown(MENU_GET_ITEM, "yesNo") ||
                    clipShown(MENU_GET_ITEM, "single") || clipShown(MENU_GET_ITEM, "info"))
                    break;
                game.tap((button->left + button->right) / 2, (button->top + button->bottom) / 2);
                settle(kJudged);
                ++tapped;
            }
            EXPECT_EQ(game.rules().breaksOf(kRule), before) << "the button " << path << " of " << opening.name;
            ASSERT_TRUE(toTheField()) << Hands::where();
        }
    }

    int tapped = 0;
};

TEST(EveryButtonSweep, EveryScreenThatLiesOverTheGameHasItsWayIn) {
    const auto rows = support::playRuleRows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const support::PlayRuleRow& row) {
        return std::string_view(row.name) == kRule;
    })) << "the sweep counts the breaks of a rule that every play keeps";
    for (int id = 0; id < MENU_COUNT; ++id) {
        if (!MenuMgr::isGameScreen(id) || !MenuMgr::mayCover(id)) continue;
        bool known = false;
        for (const Opening& opening : openings()) known = known || opening.screen == id;
        EXPECT_TRUE(known) << "screen " << id << " lies over the game, and the sweep has no way to open it";
    }
}

// One test a screen, each on a game of its own, so that the rule's report names the screen whose button broke it.
class EveryButtonOf : public EveryButton, public ::testing::WithParamInterface<int> {};

TEST_P(EveryButtonOf, ActsWhenTappedAndTappedAgain) {
    sweep(openings()[static_cast<std::size_t>(GetParam())]);
    EXPECT_GT(tapped, 0);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryButtonOf, ::testing::Range(0, static_cast<int>(openings().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = openings()[static_cast<std::size_t>(info.param)].name;
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

/// The first and last rows and columns that a button's fill covers in the picture, walked out from its middle along
/// the fill's colour.
struct DrawnEdges {
    int left, top, right, bottom;
};

DrawnEdges drawnEdges(const support::Picture& picture, const support::ShownElement& button) {
    // Beside the caption, inside the fill: the caption takes the middle.
    const int x = button.left + 3, y = (button.top + button.bottom) / 2;
    const support::Pixel fill = picture.at(x, y);
    const auto same = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < picture.width && py < picture.height && picture.at(px, py).isNear(fill, 8);
    };
    DrawnEdges edges{x, y, x, y};
    while (same(edges.left - 1, y)) --edges.left;
    while (same(x, edges.top - 1)) --edges.top;
    while (same(x, edges.bottom + 1)) ++edges.bottom;
    const int rightY = edges.top + 1;  // Above the caption's letters.
    edges.right = x;
    while (same(edges.right + 1, rightY)) ++edges.right;
    return edges;
}

// A touch on any pixel that a button draws presses it, and one on a pixel beside it does not: the first row and
// column as much as the last. A finger on the top row of the battle tutorial's Skip once fell outside it.
TEST(ButtonEdges, ATouchOnAButtonsOutermostPixelsPressesItAndOneBesideItDoesNot) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    game.runFrames(MenuMgr::kCloseFrames + 3);
    const auto elements = support::shownElements({MENU_MAIN_MENU});
    const auto options = std::find_if(elements.begin(), elements.end(), [](const support::ShownElement& element) {
        return element.button && element.path == "btn_options";
    });
    ASSERT_NE(options, elements.end());
    const DrawnEdges edges = drawnEdges(game.picture(), *options);
    ASSERT_GT(edges.right - edges.left, 20) << "the fill is found";
    ASSERT_GT(edges.bottom - edges.top, 10) << "the fill is found";
    struct Touch {
        const char* where;
        int x, y;
        bool presses;
    };
    const Touch touches[] = {
        {"above the top row", edges.left + 10, edges.top - 1, false},
        {"left of the first column", edges.left - 1, edges.top + 10, false},
        {"below the bottom row", edges.right - 10, edges.bottom + 1, false},
        {"right of the last column", edges.right + 1, edges.bottom - 10, false},
        {"on the top row", edges.left + 10, edges.top, true},
        {"on the first column", edges.left, edges.top + 10, true},
        {"on the bottom row", edges.right - 10, edges.bottom, true},
        {"on the last column", edges.right, edges.bottom - 10, true},
    };
    for (const Touch& touch : touches) {
        game.tap(touch.x, touch.y);
        const bool opened = game.stepUntil([] { return menus().getOption()->isOpen(); }, 30);
        EXPECT_EQ(opened, touch.presses) << touch.where << ", at " << touch.x << ", " << touch.y;
        if (!opened) continue;
        game.back();
        ASSERT_TRUE(game.stepUntil([] { return !menus().getOption()->isOpen(); }, 60));
        game.runFrames(MenuMgr::kCloseFrames + 3);
    }
}

}  // namespace
