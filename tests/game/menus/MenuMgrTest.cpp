/*
 * Checks how MenuMgr creates, loads, closes and orders its screens, mostly with fakes in place of
 * the real ones. The fakes are registered as makers for every screen id, and each notes the loads,
 * commands, events and touches it is given, so a test switches screens on, feeds the manager and
 * reads the notes. Commands are offered from the lowest id upwards and touches from the highest
 * downwards. Makers, display width and packed mode are shared by the whole process, so whatever a
 * test changes has to be put back. The later tests use the real screens and look at ports, text
 * helpers and hidden tap orders.
 */
#include "game/data/AppSession.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/Host.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/MenuPorts.h"
#include "kelvor/core/SEvent.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

/// A screen whose movie always loads, which records what the manager does to it.
struct FakeScreen final : IMenuBase {
    static inline std::map<std::string, FakeScreen*> byPath;
    // One list for all the fakes, because the order between screens is what the touch tests
    // compare. The fixture empties it before each test.
    static inline std::vector<std::string> cursorOrder;

    explicit FakeScreen(std::string moviePath) : path(std::move(moviePath)) { byPath[path] = this; }
    ~FakeScreen() override { byPath.erase(path); }

    // No file is read. Setting root is enough for hasRoot to tell the manager that the movie is
    // there, and Unload takes it back.
    void Load(const char* loaded, qbswf::player_context*) override {
        loads.emplace_back(loaded);
        root = true;
    }
    void Unload() override {
        root = false;
        ++unloads;
    }
    bool hasRoot() const override { return root; }
    int MyFSCommand(const char* command, const char*) override {
        commands.emplace_back(command);
        return answer;
    }
    void OnEvent(Event& event) override { events.push_back(event.type); }
    void Update(std::uint32_t, bool) override { ++updates; }
    // The visit is noted before takesPresses is looked at, so the list also holds screens that
    // were offered a touch and did not take it.
    void UpdateCursor(const Cursor& cursor, int) override {
        cursorOrder.push_back(path);
        lastCursor = cursor;
        if (!takesPresses) return;
        // A press on one of its buttons, or the release, as the layer reports them.
        Event event = makeEvent(nullptr, cursor.buttons ? Press : Release, 0);
        SendEvent(event);
    }

    std::string path;
    bool root = false;
    bool takesPresses = false;
    int updates = 0;
    int unloads = 0;
    int answer = 0;  ///< What MyFSCommand answers.
    std::vector<std::string> commands;
    std::vector<std::uint32_t> events;
    std::vector<std::string> loads;
    // Keeps the last position offered, after the manager has turned the touch into a cursor.
    Cursor lastCursor;
};

// Stands in for the maker of any screen. It receives the movie path, which is how a fake can be
// told apart in cursorOrder.
std::unique_ptr<IMenuBase> makeFake(const std::string& path) {
    return std::make_unique<FakeScreen>(path);
}

class MenuManager : public ::testing::Test {
protected:
    // Covers all ids, so no real screen is made in these tests. This has to happen before a test
    // switches a screen on.
    MenuManager() {
        for (int id = 0; id < MENU_COUNT; ++id) MenuMgr::registerScreen(id, makeFake);
        FakeScreen::cursorOrder.clear();
    }
    // The makers and the display width would otherwise carry over into tests that expect the real
    // screens or the plain movie names.
    ~MenuManager() override {
        MenuMgr::restoreScreenMakers();
        AppSession::current().displayWidth = 800;
    }
    // The static cast is right because the fixture registered fakes for all ids. The screen must
    // have been made already, by switching it on or by LoadSwf.
    FakeScreen& screen(int id) { return *static_cast<FakeScreen*>(menus.getScreen(id)); }

    static kelvor::SEvent touch(kelvor::E_MOUSE_EVENT_KIND kind, int x = 10, int y = 20) {
        return kelvor::SEvent(kelvor::SEvent::SMouseInput{1, x, y, 0, kind});
    }

    MenuMgr menus;
};

TEST_F(MenuManager, PassesAnAttachedMoviesCommandsUntilAScreenAnswersAndItsEventsToAll) {
    for (int id : {MENU_MAP_TITLE, MENU_DIALOG, MENU_OPTION}) menus.setUIProcessEnable(id, true);
    menus.LoadSwf(MENU_BATTLE);  // made, never switched on
    // An answer other than 0 means that the command was taken. The map title comes before the
    // dialog and is asked first; the options come after it and are not asked.
    screen(MENU_DIALOG).answer = 1;
    menus.OnFSCommand("7", "");
    EXPECT_EQ(screen(MENU_MAP_TITLE).commands, std::vector<std::string>{"7"});
    EXPECT_EQ(screen(MENU_DIALOG).commands, std::vector<std::string>{"7"});
    EXPECT_TRUE(screen(MENU_OPTION).commands.empty()) << "the dialog answered first";
    EXPECT_TRUE(screen(MENU_BATTLE).commands.empty());

    RenderQZ::Event event;
    event.type = RenderQZ::Press;
    // Events are different: they go to each enabled screen, whatever the dialog answers. The
    // battle screen exists but is not switched on, so it gets neither.
    menus.OnEvent(event);
    for (int id : {MENU_MAP_TITLE, MENU_DIALOG, MENU_OPTION})
        EXPECT_EQ(screen(id).events, std::vector<std::uint32_t>{RenderQZ::Press}) << id;
    EXPECT_TRUE(screen(MENU_BATTLE).events.empty());
}

TEST_F(MenuManager, UnloadsAScreenOnTheSeventhUpdateAfterItIsSwitchedOff) {
    menus.setUIProcessEnable(MENU_OPTION, true);
    FakeScreen& option = screen(MENU_OPTION);
    EXPECT_EQ(option.loads, std::vector<std::string>{"data/swf/Menus/option.swf"});
    // Switching off starts a countdown. The screen stays enabled and is still updated for six
    // updates, and the seventh unloads it.
    menus.setUIProcessEnable(MENU_OPTION, false);
    for (int update = 1; update <= 6; ++update) {
        menus.Update(16);
        EXPECT_TRUE(menus.isEnabled(MENU_OPTION)) << "update " << update;
    }
    menus.Update(16);
    EXPECT_FALSE(menus.isEnabled(MENU_OPTION));
    EXPECT_EQ(option.unloads, 1);
    // The screen is updated once more on the very update that closes it, so seven are counted and
    // not six.
    EXPECT_EQ(option.updates, 1 + 7) << "the switch-on's update, then seven";
}

TEST_F(MenuManager, KeepsTheFirstCloseCountingWhenSwitchedOffTwice) {
    menus.setUIProcessEnable(MENU_LOADING, true);
    menus.setUIProcessEnable(MENU_LOADING, false);
    for (int update = 0; update < 3; ++update) menus.Update(16);
    // Three updates have passed when the screen is switched off again. If this restarted the
    // count, the screen would last until the tenth update; it closes on the seventh.
    menus.setUIProcessEnable(MENU_LOADING, false);
    for (int update = 0; update < 3; ++update) menus.Update(16);
    EXPECT_TRUE(menus.isEnabled(MENU_LOADING));
    menus.Update(16);
    EXPECT_FALSE(menus.isEnabled(MENU_LOADING));
}

TEST_F(MenuManager, LeavesAScreenThatWasNeverOnDisabled) {
    // Switching off a screen that does not exist must neither create it nor start a countdown for
    // it.
    menus.setUIProcessEnable(MENU_CHEAT, false);
    menus.Update(16);
    EXPECT_FALSE(menus.isEnabled(MENU_CHEAT));
    EXPECT_EQ(menus.getScreen(MENU_CHEAT), nullptr);
}

TEST_F(MenuManager, ReloadsAScreenThatWasSwitchedOnAgainAfterItClosed) {
    menus.setUIProcessEnable(MENU_SPLASH, true);
    menus.setUIProcessEnable(MENU_SPLASH, false);
    for (int update = 0; update < 7; ++update) menus.Update(16);
    menus.setUIProcessEnable(MENU_SPLASH, true);
    // Both loads are noted on one fake, so closing unloads the movie but keeps the screen object,
    // and switching on again loads the movie into it.
    EXPECT_EQ(screen(MENU_SPLASH).loads.size(), 2u);
    EXPECT_TRUE(menus.isEnabled(MENU_SPLASH));
}

TEST_F(MenuManager, RoutesTouchesFromTheTopAndStopsAtTheScreenThatTakesThem) {
    for (int id : {MENU_MAP_TITLE, MENU_MAIN_MENU, MENU_OPTION}) menus.setUIProcessEnable(id, true);
    // The options have the highest id of the three and lie on top. They take the press, so the two
    // screens below are not offered it.
    screen(MENU_OPTION).takesPresses = true;
    EXPECT_TRUE(menus.onEvent(touch(kelvor::EMEK_LEFT_PRESSED)));
    EXPECT_EQ(FakeScreen::cursorOrder, std::vector<std::string>{"data/swf/Menus/option.swf"});

    FakeScreen::cursorOrder.clear();
    // A release is passed to all three screens even though the top one reacts to it, and the
    // result is false. A screen below that was pressed earlier can thus still learn that the
    // finger is up.
    EXPECT_FALSE(menus.onEvent(touch(kelvor::EMEK_LEFT_RELEASED))) << "a release leaves the touch to the game";
    EXPECT_EQ(FakeScreen::cursorOrder.size(), 3u);
    EXPECT_EQ(FakeScreen::cursorOrder.back(), "data/swf/Menus/mapTitle.swf");
}

TEST_F(MenuManager, SendsTouchesOnlyToTheTutorialWhileModal) {
    for (int id : {MENU_MAIN_MENU, MENU_TUTORIAL, MENU_SPLASH}) menus.setUIProcessEnable(id, true);
    // The splash lies above the tutorial and would take the press, so the test would fail if modal
    // merely changed the order.
    screen(MENU_SPLASH).takesPresses = true;
    menus.setModal(true);
    menus.onEvent(touch(kelvor::EMEK_LEFT_PRESSED, 30, 40));
    EXPECT_EQ(FakeScreen::cursorOrder, std::vector<std::string>{"data/swf/Menus/tutorial.swf"});
    // At the middle of the pixel touched.
    EXPECT_FLOAT_EQ(screen(MENU_TUTORIAL).lastCursor.x, 30.5f);
    EXPECT_EQ(screen(MENU_TUTORIAL).lastCursor.buttons, 1);
}

TEST_F(MenuManager, PicksTheMovieMadeForTheDisplayWidth) {
    // The main menu has movies for widths 854 and 960, and 800 uses the plain name. The loading
    // screen has no wide version here and keeps its plain name at 960.
    const struct {
        int width;
        int id;
        const char* path;
    } cases[] = {
        {960, MENU_MAIN_MENU, "data/swf/Menus/mainMenu_960.swf"},
        {854, MENU_MAIN_MENU, "data/swf/Menus/mainMenu_854.swf"},
        {800, MENU_MAIN_MENU, "data/swf/Menus/mainMenu.swf"},
        {960, MENU_LOADING, "data/swf/Menus/loading.swf"},
        {854, MENU_JOYSTICK, "data/swf/Menus/joystick_854.swf"},
    };
    for (const auto& [width, id, path] : cases) {
        AppSession::current().displayWidth = width;
        EXPECT_EQ(MenuMgr::moviePath(id), path);
    }
    // Loose files are looked up by their names alone.
    GameCommon::setPackedMode(false);
    AppSession::current().displayWidth = 960;
    EXPECT_EQ(MenuMgr::moviePath(MENU_MAIN_MENU), "mainMenu_960.swf");
    // The fixture does not restore packed mode, so it has to be done here.
    GameCommon::setPackedMode(true);
}

// A screen class that one application registered is its own: the next one makes the game's screens again.
TEST(MenuScreens, AClassRegisteredForAScreenEndsWithItsApplication) {
    {
        // Registration happens while this object is alive, and its end at the closing brace is
        // what removes the fake maker.
        const ApplicationServices first;
        MenuMgr::registerScreen(MENU_CHEAT, makeFake);
        MenuMgr menus;
        menus.LoadSwf(MENU_CHEAT);
        EXPECT_NE(dynamic_cast<FakeScreen*>(menus.getScreen(MENU_CHEAT)), nullptr);
    }
    const ApplicationServices second;
    MenuMgr menus;
    menus.LoadSwf(MENU_CHEAT);
    // getCheat gives null for a screen of another class, so a value here shows that the real cheat
    // screen was made.
    EXPECT_NE(menus.getCheat(), nullptr);
}

/// Notes the commands that no screen took.
struct CommandsHeard final : IUnhandledCommands {
    std::vector<std::string> commands;
    void onUnhandledCommand(const char* moviePath, const char* command, const char* arguments) override {
        commands.push_back(std::string(moviePath) + "|" + command + "|" + arguments);
    }
};

// A function-local static, so the listener outlives each application in the test. If a command
// arrived after its application had ended, it would be recorded and make the test fail.
CommandsHeard& heard() {
    static CommandsHeard listener;
    return listener;
}
// The port takes a function as its template argument, and this one returns the listener under its
// interface type.
IUnhandledCommands& listener() {
    return heard();
}

// What no screen takes goes to the running application's listener, and only while that application runs.
TEST(MenuScreens, ACommandThatNoScreenTakesReachesTheListenerOfTheRunningApplicationAlone) {
    // The listener is shared, so entries from an earlier run are removed first.
    heard().commands.clear();
    IMenuBase screen;
    {
        const ApplicationServices first;
        // No listener has been set yet, so this command is lost without an error.
        screen.OnFSCommand("unheard", "");
        ports::answer<IUnhandledCommands, &listener>();
        screen.OnFSCommand("jump", "far");
    }
    const ApplicationServices second;
    screen.OnFSCommand("after", "");
    // The screen has no movie path, which is why the entry begins with a bar. Of the three
    // commands, only the one sent between setting the port and the end of that application is
    // heard.
    EXPECT_EQ(heard().commands, std::vector<std::string>{"|jump|far"});
}

TEST(MenuScreens, EveryScreenIdMakesItsOwnClassWithAMovieOfItsOwn) {
    // The real makers are needed here, whatever an earlier test registered.
    MenuMgr::restoreScreenMakers();
    MenuMgr menus;
    using Found = bool (*)(const MenuMgr&);
    // Each getter gives null if the screen made for the id is not of its class, so calling it
    // checks the type. Row i must describe screen id i, which the loop asserts.
    const struct {
        int id;
        Found found;
    } screens[] = {
        {MENU_JOYSTICK, [](const MenuMgr& m) { return m.Get_Joystic() != nullptr; }},
        {MENU_MAP_TITLE, [](const MenuMgr& m) { return m.Get_MapTitle() != nullptr; }},
        {MENU_BATTLE, [](const MenuMgr& m) { return m.Get_UIBattle() != nullptr; }},
        {MENU_BATTLE_RESULT, [](const MenuMgr& m) { return m.GetBattleResult() != nullptr; }},
        {MENU_TRANSITION, [](const MenuMgr& m) { return m.GetTransition() != nullptr; }},
        {MENU_DIALOG, [](const MenuMgr& m) { return m.Get_Dialog() != nullptr; }},
        {MENU_DIALOG_DEBUG, [](const MenuMgr& m) { return m.Get_DebugDialog() != nullptr; }},
        {MENU_INVEN, [](const MenuMgr& m) { return m.Get_Inven() != nullptr; }},
        {MENU_SHARD, [](const MenuMgr& m) { return m.Get_Shard() != nullptr; }},
        {MENU_VENDER, [](const MenuMgr& m) { return m.Get_Vender() != nullptr; }},
        {MENU_IN_GAME_MENU, [](const MenuMgr& m) { return m.Get_InGameMenu() != nullptr; }},
        {MENU_MAIN_MENU, [](const MenuMgr& m) { return m.Get_MainMenu() != nullptr; }},
        {MENU_LEADER_CHANGE, [](const MenuMgr& m) { return m.Get_LeaderChange() != nullptr; }},
        {MENU_MINI_MAP, [](const MenuMgr& m) { return m.getMiniMap() != nullptr; }},
        {MENU_SUB_QUEST, [](const MenuMgr& m) { return m.getSubQuest() != nullptr; }},
        {MENU_SAVE_LOAD, [](const MenuMgr& m) { return m.getSaveLoad() != nullptr; }},
        {MENU_OPTION, [](const MenuMgr& m) { return m.getOption() != nullptr; }},
        {MENU_WORLD_MAP, [](const MenuMgr& m) { return m.getWorldMap() != nullptr; }},
        {MENU_TUTORIAL, [](const MenuMgr& m) { return m.getTutorial() != nullptr; }},
        {MENU_LOADING, [](const MenuMgr& m) { return m.getLoading() != nullptr; }},
        {MENU_RACE, [](const MenuMgr& m) { return m.getRace() != nullptr; }},
        {MENU_GET_ITEM, [](const MenuMgr& m) { return m.Get_GetItem() != nullptr; }},
        {MENU_CHEAT, [](const MenuMgr& m) { return m.getCheat() != nullptr; }},
        {MENU_SPLASH, [](const MenuMgr& m) { return m.getSplash() != nullptr; }},
        {MENU_CHAR_TAB, [](const MenuMgr& m) { return m.getCharTab() != nullptr; }},
        {MENU_CHAPTER_RESULT, [](const MenuMgr& m) { return m.getChapterResult() != nullptr; }},
    };
    // A new screen id without a row in the table makes this fail.
    ASSERT_EQ(std::size(screens), static_cast<std::size_t>(MENU_COUNT));
    std::set<std::string> paths;
    for (int i = 0; i < MENU_COUNT; ++i) {
        const auto& [id, found] = screens[i];
        ASSERT_EQ(id, i);
        menus.LoadSwf(id);
        ASSERT_NE(menus.getScreen(id), nullptr) << id;
        EXPECT_TRUE(found(menus)) << "screen " << id << " is of another class";
        const std::string path = MenuMgr::moviePath(id);
        EXPECT_EQ(menus.getScreen(id)->getMoviePath(), path);
        // The folder has 15 characters and the ending 4, so a path longer than 19 has a real name
        // between them.
        EXPECT_TRUE(path.starts_with("data/swf/Menus/") && path.ends_with(".swf") && path.size() > 19) << path;
        // insert reports false if the path is already in the set, which catches two ids sharing a
        // movie.
        EXPECT_TRUE(paths.insert(path).second) << path << " names two screens";
    }
    // Ids just outside the range, on both sides, give an empty path instead of reading past the
    // table.
    EXPECT_EQ(MenuMgr::moviePath(MENU_COUNT), "");
    EXPECT_EQ(MenuMgr::moviePath(-1), "");
}

TEST(MenuTexts, ReversesATextInPlace) {
    // The last byte is half of a UTF-8 character. It moves to the front like the others, which
    // shows that the reversal works on bytes and not on characters.
    char text[] = "abc\xC3";
    MenuMgr::kStrrev(text);
    // The literal is split because "c", "b" and "a" are hexadecimal digits and would otherwise be
    // read as part of the escape.
    EXPECT_STREQ(text,
                 "\xC3"
                 "cba");
    MenuMgr::kStrrev(nullptr);
}

TEST(MenuAmounts, GroupsDigitsByThreeAbove9999) {
    // 9999 and 10000 lie on either side of the limit. In HTML the gaps are written as "&nbsp;",
    // including the one before the currency sign, so that a line cannot break inside an amount.
    const struct {
        std::int64_t amount;
        bool html;
        bool currency;
        const char* text;
    } cases[] = {
        {1234, false, false, "1234"},
        {9999, true, false, "9999"},
        {10000, false, false, "10 000"},
        {1234567, false, false, "1 234 567"},
        {1234567, true, false, "1&nbsp;234&nbsp;567"},
        {0, false, true, "0 $"},
        {123456, true, true, "123&nbsp;456&nbsp;$"},
    };
    for (const auto& [amount, html, currency, text] : cases)
        EXPECT_EQ(MenuMgr::formatAmount(amount, html, currency), text) << amount;
}

}  // namespace

namespace {

class HiddenTaps : public MenuManager {
protected:
    /// The middle of each tap area of the 800 by 480 display.
    static constexpr std::array<std::pair<int, int>, 4> kArea{{{400, 50}, {400, 430}, {50, 430}, {750, 430}}};

    // Takes indexes into kArea, 0 to 3, and sends one tap for each in the given order.
    void tapAreas(std::initializer_list<int> areas) {
        for (int area : areas) {
            const auto [x, y] = kArea[static_cast<std::size_t>(area)];
            menus.runHiddenTapModes(x, y);
        }
    }
};

TEST_F(HiddenTaps, TheCheatOrderOpensTheLevelSelect) {
    // The order has seven taps. Six are given first to show that nothing opens early.
    tapAreas({3, 3, 0, 2, 1, 1});
    EXPECT_FALSE(menus.isEnabled(MENU_CHEAT));
    tapAreas({2});
    EXPECT_TRUE(menus.isEnabled(MENU_CHEAT));
}

TEST_F(HiddenTaps, AWrongTapStartsTheOrderAgain) {
    // The fourth tap is in area 1 where 2 was due. The seven taps after it form the complete
    // order, so the search begins anew and the earlier taps do no harm.
    tapAreas({3, 3, 0, 1, 3, 3, 0, 2, 1, 1, 2});
    EXPECT_TRUE(menus.isEnabled(MENU_CHEAT)) << "the order after the wrong tap still counts";
    menus.setUIProcessEnable(MENU_CHEAT, false);
    // The screen has to be fully closed, or it would still count as enabled and hide the result of
    // the second attempt.
    for (int update = 0; update < MenuMgr::kCloseFrames; ++update) menus.Update(16);
    tapAreas({3, 3, 0, 2, 1, 1});
    // Falls between the sixth and the seventh tap. It lies in none of the areas, yet it still
    // breaks the order.
    menus.runHiddenTapModes(600, 200);
    tapAreas({2});
    EXPECT_FALSE(menus.isEnabled(MENU_CHEAT)) << "a tap outside every area breaks the order";
}

TEST_F(HiddenTaps, SixCornerTapsOpenTheLevelSelect) {
    for (int tap = 0; tap < 5; ++tap) menus.runHiddenTapModes(10, 10);
    // A tap in the middle sets the corner count back to zero, so the five that follow are not
    // added to the first five.
    menus.runHiddenTapModes(400, 240);
    // The point 99, 99 still belongs to the corner. These make five, and the tap at 0, 0 is the
    // sixth.
    for (int tap = 0; tap < 5; ++tap) menus.runHiddenTapModes(99, 99);
    EXPECT_FALSE(menus.isEnabled(MENU_CHEAT));
    menus.runHiddenTapModes(0, 0);
    EXPECT_TRUE(menus.isEnabled(MENU_CHEAT));
}

TEST_F(MenuManager, ListsTheEnabledScreensUpToTheFirstDisabledOne) {
    menus.setUIProcessEnable(MENU_JOYSTICK, true);
    menus.setUIProcessEnable(MENU_MAP_TITLE, true);
    // The transition has id 4. Id 2, the battle screen, is off and ends the list, so 4 is missing
    // from the text although it is enabled.
    menus.setUIProcessEnable(MENU_TRANSITION, true);
    // Each entry is the id, a comma, a byte of value 1 and a space.
    EXPECT_EQ(menus.debugOverlayText(), std::string("0,\1 1,\1 "));
}

}  // namespace
