#include "ScriptedPlay.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/TextNumbers.h"
#include "game/flow/CTutorialManager.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_Option.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Every screen of the title and of the in-game menu as a new player meets them: each button captioned, its caption
// drawn, nothing on a screen over anything else; and BACK and MENU, given through the host's key entry points, on
// each of them, with the screen that each leads to.

namespace {

using support::menus;
using support::RunningGame;
using support::state;

CTutorialManager& tutorials() {
    return *CTutorialManager::GetInstance();
}

bool questionShown() {
    const UI_GetItem* hud = menus().Get_GetItem();
    return hud && hud->hasYesNoCallback();
}

/// Where the player stands, named by what shows: a screen of the title or of the in-game menu, the field, a question.
std::string where() {
    MenuMgr& screens = menus();
    const UI_MainMenu* title = screens.Get_MainMenu();
    const int page = title && screens.isEnabled(MENU_MAIN_MENU) ? title->getPageState() : -1;
    const bool loadShown = screens.getSaveLoad() && screens.getSaveLoad()->isOpen();
    const bool optionsShown = screens.getOption() && screens.getOption()->isOpen();
    if (state().getState() == GAME_MAIN_MENU) {
        if (questionShown()) return "the title's question";
        if (loadShown) return "the title's load";
        if (optionsShown) return "the title's options";
        if (page == UI_MainMenu::Help) return "the title's help";
        if (page == UI_MainMenu::Information) return "the title, left from its help";
        return "the title";
    }
    if (state().getState() != GAME_FIELD_SCENE) return "state " + std::to_string(int(state().getState()));
    if (questionShown()) return "the question";
    if (screens.Get_Inven() && screens.Get_Inven()->checkVisible()) return "the inventory";
    if (screens.Get_Shard() && screens.Get_Shard()->isOpen()) return "the shards";
    if (screens.Get_Vender() && screens.Get_Vender()->isItemUseOpen()) return "the item use";
    if (screens.Get_LeaderChange() && screens.Get_LeaderChange()->isOpen()) return "the leader";
    if (screens.getMiniMap() && screens.getMiniMap()->isOpen()) return "the map";
    if (screens.getSubQuest() && screens.getSubQuest()->isOpen()) return "the quests";
    if (optionsShown) return "the settings";
    if (loadShown) return "the load";
    if (page == UI_MainMenu::Help) return "the help";
    if (screens.Get_InGameMenu() && screens.Get_InGameMenu()->isOpen()) return "the in-game menu";
    return "the field";
}

enum class Key { Back, Menu };

/// A screen of the in-game menu: its button there, the screen it opens, the movies that it shows and the title that
/// says what it is.
struct Page {
    const char* button;
    const char* name;
    std::vector<int> screens;
    const char* title;
};

/// Whether one of the shown pieces says `words`.
bool says(const std::vector<support::ShownElement>& shown, const std::string& words) {
    return std::any_of(shown.begin(), shown.end(), [&](const support::ShownElement& element) {
        return element.text == words || element.text.rfind(words + " | ", 0) == 0;
    });
}

class ScreensTest : public ::testing::Test {
protected:
    explicit ScreensTest(const RunningGame::Settings& settings = {}) : game(settings), hands(game) {}

    void press(Key key) {
        key == Key::Back ? game.back() : game.menu();
        game.runFrames(MenuMgr::kCloseFrames + 3);
    }

    /// One row of the table: a key on a screen, and the screen that it must lead to.
    void expectKey(const std::string& from, Key key, const std::string& to) {
        ASSERT_EQ(where(), from) << "before " << (key == Key::Back ? "BACK" : "MENU");
        press(key);
        EXPECT_EQ(where(), to) << (key == Key::Back ? "BACK" : "MENU") << " on " << from;
        std::printf("%-34s %-4s -> %s\n", from.c_str(), key == Key::Back ? "BACK" : "MENU", where().c_str());
    }

    /// Nothing wrong with these movies as the last frame shows them, once they have had a moment to draw.
    void expectLaidOut(const std::string& name, const std::vector<int>& screens) {
        game.runFrames(10);
        const std::string troubles = support::layoutTroubles(support::shownElements(screens), game.picture());
        EXPECT_EQ(troubles, "") << name;
        support::keepPicture("screens-" + name, game.picture());
    }

    /// A tutorial that a screen starts the first time it opens: its popup laid out, and BACK ends it in place of
    /// leaving the screen.
    void readTutorialWithBack(const std::string& page) {
        if (!game.stepUntil([] { return tutorials().IsActive() && tutorials().IsStarted(); }, 20)) return;
        game.runFrames(30);
        expectLaidOut(page + " under its tutorial", {MENU_TUTORIAL});
        expectKey(page, Key::Back, page);
        EXPECT_TRUE(game.stepUntil([] { return !tutorials().IsActive(); }, 120)) << page << "'s tutorial ends";
    }

    RunningGame game;
    support::Hands hands{game};
};

/// The displays that the sized screens have a layout for. A display of another shape shows one of them stretched
/// along its width and its height, which moves no box of a screen across another: every screen is laid out at each.
struct LayoutSize {
    const char* id;
    int width;
    int height;
};
constexpr LayoutSize kLayouts[] = {{"w800x480", 800, 480}, {"w854x480", 854, 480}, {"w960x640", 960, 640}};

RunningGame::Settings displayOf(const LayoutSize& layout) {
    RunningGame::Settings settings;
    settings.width = layout.width;
    settings.height = layout.height;
    return settings;
}

class ScreensAt : public ScreensTest, public ::testing::WithParamInterface<LayoutSize> {
protected:
    ScreensAt() : ScreensTest(displayOf(GetParam())) {}
};

TEST_P(ScreensAt, EveryScreenIsLabelledAndEveryKeyLeadsOnOneScreen) {
    ASSERT_TRUE(game.toTitle());
    expectLaidOut("title, no game saved", {MENU_MAIN_MENU});
    {
        // With nothing saved, Continue shows in the grey of an unavailable button, and a touch on it opens nothing.
        constexpr support::Pixel kUnavailable{110, 110, 120};
        const std::vector<support::ShownElement> shown = support::shownElements({MENU_MAIN_MENU});
        const auto grey = std::find_if(shown.begin(), shown.end(),
                                       [](const support::ShownElement& element) { return element.text == "Continue"; });
        ASSERT_NE(grey, shown.end());
        const int x = (grey->left + grey->right) / 2, y = grey->top + 4;
        EXPECT_TRUE(game.picture().at(x, y).isNear(kUnavailable, 4)) << game.picture().at(x, y);
        game.tap(x, y);
        game.runFrames(30);
        EXPECT_EQ(where(), "the title");
        EXPECT_FALSE(menus().getSaveLoad() && menus().getSaveLoad()->isOpen());
    }

    // The opening: the town's name over the first words, each clear of the other.
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_new"));
    ASSERT_TRUE(hands.enterLevel("city1"));
    ASSERT_TRUE(game.stepUntil(
        [] {
            IMenuBase* banner = menus().getScreen(MENU_MAP_TITLE);
            const qbswf::character* shown = banner ? banner->Find("banner") : nullptr;
            return shown && shown->get_visible() && state().dialog().shown;
        },
        600));
    expectLaidOut("opening", {MENU_MAP_TITLE, MENU_DIALOG});
    ASSERT_TRUE(hands.talkThrough([] { return state().getState() == GAME_FIELD_SCENE && !state().dialog().shown; }));
    ASSERT_TRUE(hands.settle());
    game.runFrames(60);

    expectKey("the field", Key::Menu, "the in-game menu");
    expectLaidOut("in-game menu", {MENU_IN_GAME_MENU});
    expectKey("the in-game menu", Key::Menu, "the field");
    expectKey("the field", Key::Back, "the in-game menu");

    // Each page is laid out with the field's controls, whose screens stay loaded under the menu: none of them may
    // show over a page.
    const Page pages[] = {
        {"btn_status", "the inventory", {MENU_INVEN}, "Status"},
        {"btn_items", "the inventory", {MENU_INVEN}, "Equipment"},
        {"btn_shards", "the shards", {MENU_SHARD}, "Shards"},
        {"btn_use", "the item use", {MENU_VENDER}, "Use Item"},
        {"btn_leader", "the leader", {MENU_LEADER_CHANGE}, "Leader"},
        {"btn_map", "the map", {MENU_MINI_MAP}, "Map"},
        {"btn_quests", "the quests", {MENU_SUB_QUEST}, "Quests"},
        {"btn_settings", "the settings", {MENU_OPTION}, "Settings"},
        {"btn_load", "the load", {MENU_SAVE_LOAD}, "Load Game"},
        {"btn_help", "the help", {MENU_MAIN_MENU}, "How to Play"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.button);
        // One page goes by one name: the entry that opens it says its title. The load page is the title screen's too,
        // and the help's titles name its pages.
        if (page.screens[0] != MENU_SAVE_LOAD && page.screens[0] != MENU_MAIN_MENU) {
            std::string entry = "(no entry)";
            for (const support::ShownElement& shown : support::shownElements({MENU_IN_GAME_MENU}))
                if (shown.path == page.button) entry = shown.text;
            EXPECT_EQ(entry, page.title) << "the menu's entry and the title of the page that it opens";
        }
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, page.button));
        ASSERT_TRUE(game.stepUntil([&] { return where() == page.name; }, 60)) << where();
        readTutorialWithBack(page.name);
        std::vector<int> shownWith = page.screens;
        shownWith.insert(shownWith.end(), {MENU_JOYSTICK, MENU_GET_ITEM});
        expectLaidOut(std::string(page.button).substr(4), shownWith);
        EXPECT_TRUE(says(support::shownElements(page.screens), page.title)) << page.button << " opens " << page.title;
        // MENU leaves no screen of the in-game menu but the menu itself: each has its own way back.
        expectKey(page.name, Key::Menu, page.name);
        expectKey(page.name, Key::Back, "the in-game menu");
        // Nothing of the page stays over the menu.
        std::vector<int> under = page.screens;
        under.push_back(MENU_IN_GAME_MENU);
        expectLaidOut("in-game menu after " + std::string(page.button).substr(4), under);
    }

    // BACK on the in-game menu asks whether to quit to the title, and BACK on that question says yes.
    expectKey("the in-game menu", Key::Back, "the question");
    press(Key::Back);
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 600));
    game.runFrames(30);
    ASSERT_EQ(where(), "the title");
    expectLaidOut("title, a game saved", {MENU_MAIN_MENU});
    expectKey("the title", Key::Menu, "the title");

    const std::pair<const char*, const char*> titlePages[] = {{"btn_continue", "the title's load"},
                                                              {"btn_options", "the title's options"}};
    for (const auto& page : titlePages) {
        const char* const button = page.first;
        const char* const name = page.second;
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, button));
        ASSERT_TRUE(game.stepUntil([&] { return where() == name; }, 60)) << where();
        expectLaidOut(std::string(button).substr(4) + " of the title",
                      {std::string(name) == "the title's load" ? MENU_SAVE_LOAD : MENU_OPTION});
        expectKey(name, Key::Menu, name);
        expectKey(name, Key::Back, "the title");
    }
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_help"));
    expectLaidOut("help of the title", {MENU_MAIN_MENU});
    // The title's pages step back one at a time, from its help through its information page to its top.
    expectKey("the title's help", Key::Back, "the title, left from its help");
    expectKey("the title, left from its help", Key::Back, "the title");
    // On the title BACK asks whether to quit, and BACK on that question says yes: the game asks the host to exit.
    expectKey("the title", Key::Back, "the title's question");
    press(Key::Back);
    EXPECT_TRUE(game.stepUntil([&] { return game.host.exits == 1; }, 60)) << "BACK twice quits, as on a phone";
}

}  // namespace

namespace {

/// The words of a piece of a screen as it shows them; empty when the piece shows nothing.
std::string shownText(int screen, const std::string& path) {
    for (const support::ShownElement& element : support::shownElements({screen}))
        if (element.path == path) return element.text.empty() ? "(drawn)" : element.text;
    return "";
}

/// A panel of a page, with what it must show: the words of the game's data that it holds.
struct Panel {
    std::vector<const char*> taps;  ///< the buttons of the page tapped before, in order, as a player reaches it
    const char* path;
    std::string words;  ///< a part of what it shows; "(drawn)" for a mark that shows no words
};

INSTANTIATE_TEST_SUITE_P(Layouts, ScreensAt, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.id); });

/// What the screens' check of layouts says of a button crossed by another, or by words that are no part of it, and
/// of two buttons side by side, each with nothing drawn.
TEST(ScreenLayouts, AButtonCrossedByAnotherOrByWordsIsATrouble) {
    const auto button = [](const char* path, int left, int top, int right, int bottom) {
        support::ShownElement element;
        element.path = path;
        element.button = true;
        element.left = left, element.top = top, element.right = right, element.bottom = bottom;
        return element;
    };
    support::ShownElement words;
    words.path = "caption";
    words.piece = true;
    words.text = "Quests";
    const support::Picture blank{200, 200, std::vector<support::Pixel>(200 * 200)};
    struct Case {
        const char* what;
        std::vector<support::ShownElement> shown;
        bool trouble;
    };
    support::ShownElement crossing = words;
    crossing.left = 40, crossing.top = 30, crossing.right = 120, crossing.bottom = 50;
    support::ShownElement beside = words;
    beside.left = 0, beside.top = 100, beside.right = 80, beside.bottom = 120;
    const Case cases[] = {
        {"side by side", {button("a", 0, 0, 50, 40), button("b", 50, 0, 100, 40)}, false},
        {"one over the other's edge", {button("a", 0, 0, 50, 40), button("b", 40, 30, 90, 70)}, true},
        {"words across a button", {button("a", 0, 0, 50, 40), crossing}, true},
        {"words beside it", {button("a", 0, 0, 50, 40), beside}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(support::layoutTroubles(c.shown, blank).find("over a button") != std::string::npos, c.trouble)
            << c.what;
}

// Every panel and list of every page of the in-game menu shows what the game holds once it holds something: a game
// with the road's quest under way and the errand's done, a piece of each kind in the bag, the blade worn, a shard,
// a potion and the blade's trophy. Each panel is read as the page draws it, after the taps that a player makes to
// reach it, and must show the data's own words.
TEST_F(ScreensTest, EveryPanelOfEveryPageShowsWhatTheGameHolds) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    tutorials().SetAllDone();
    scripted::runScript("VQ.DoQuestComplete(110)");
    game.runFrames(30);
    ASSERT_TRUE(hands.settle());
    constexpr std::uint32_t kBlade = 12002, kMail = 11001, kCap = 10001, kRing = 13101, kPotion = 21001, kShard = 33001;
    for (const std::uint32_t item : {kBlade, kMail, kCap, kRing, kPotion, kShard})
        scripted::runScript("VQ.AddItem(" + std::to_string(item) + ", 1)");
    scripted::runScript("VQ.InitEquipment('vuvodud', 'Harbour Blade')");
    // What the quest paid and the blade's trophy, each told in its notice.
    for (int frame = 0; frame < 400; ++frame) {
        if (!hands.tap(MENU_GET_ITEM, "info.btn_ok", 1) && !hands.tap(MENU_GET_ITEM, "single.btn_ok", 1)) game.frame();
    }
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(CQuestProc::GetInstance()->IsCurrent(120));
    ASSERT_TRUE(CTrophyProc::UpdateTrophy(*CTrophyProc::GetInstance()->GetTrophy(0))) << "the blade's trophy";

    const auto name = [](std::uint32_t item) { return CItemManager::GetInstance()->GetItemUIName(item); };
    const CPlayer& leader = *state().getLeader();
    const std::string gold = std::to_string(CInventory::GetInstance()->GetGold());
    const std::string road = gameText(5022), about = gameText(5032), errandLog = gameText(5041);
    struct Row {
        Page page;
        std::vector<Panel> panels;
    };
    const Row rows[] = {
        {{"btn_status", "the inventory", {MENU_INVEN}, "Status"},
         {{{}, "member", leader.DisplayName()}, {{}, "gold", gold}, {{}, "wear0", name(kBlade)}}},
        {{"btn_items", "the inventory", {MENU_INVEN}, "Equipment"},
         {{{}, "equip0", name(kBlade)},
          {{"tab1"}, "equip0", name(kMail)},
          {{"tab2"}, "equip0", name(kCap)},
          {{"tab3"}, "equip0", name(kRing)}}},
        {{"btn_shards", "the shards", {MENU_SHARD}, "Shards"},
         {{{}, "piece0", name(kBlade)},
          {{"pick0"}, "shard0", name(kShard)},
          {{}, "info", name(kBlade)},
          {{}, "slot0", ""}}},
        {{"btn_use", "the item use", {MENU_VENDER}, "Use Item"},
         {{{}, "item0", name(kPotion)}, {{}, "member0", leader.DisplayName()}}},
        {{"btn_leader", "the leader", {MENU_LEADER_CHANGE}, "Leader"}, {{{}, "member0", leader.DisplayName()}}},
        {{"btn_map", "the map", {MENU_MINI_MAP}, "Map"},
         {{{}, "quest", gameText(text_ids::kQuests)}, {{}, "hero", "(drawn)"}, {{}, "target", "(drawn)"}}},
        {{"btn_quests", "the quests", {MENU_SUB_QUEST}, "Quests"},
         {{{}, "quest0", road}, {{}, "about0", about}, {{}, "log", errandLog}, {{"follow0"}, "chosen", road}}},
    };
    expectKey("the field", Key::Menu, "the in-game menu");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page.button);
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, row.page.button));
        ASSERT_TRUE(game.stepUntil([&] { return where() == row.page.name; }, 60)) << where();
        game.runFrames(10);
        for (const Panel& panel : row.panels) {
            for (const char* button : panel.taps) {
                ASSERT_TRUE(hands.tap(row.page.screens[0], button)) << button;
                game.runFrames(10);
            }
            const std::string shown = shownText(row.page.screens[0], panel.path);
            EXPECT_NE(shown, "") << panel.path << " is left blank";
            EXPECT_NE(shown.find(panel.words), std::string::npos) << panel.path << " shows \"" << shown << "\"";
        }
        support::keepPicture(std::string("screens-held-") + std::string(row.page.button).substr(4), game.picture());
        expectKey(row.page.name, Key::Back, "the in-game menu");
    }
}

}  // namespace
