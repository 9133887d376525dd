#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/TextNumbers.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/menus/ScreenCalls.h"
#include "support/PlayRules.h"

#include <gtest/gtest-spi.h>

#include <cctype>
#include <functional>
#include <optional>

// Every button of the game's own screens, as a new player taps it: once, and again at once. The rule that a button
// drawn enabled acts when it is tapped runs on every frame (support/InputRules.cpp); this sweep gives it every tab
// and command to judge. Every screen that the menus register has its way into the sweep or is named with where else
// its buttons are tapped, so that a screen added later fails the check until it has one. The same ways in walk every
// screen with Back, BACK, MENU and the pause button, in a game, in a loaded one, and on the title before and after.

namespace {

using namespace menus_played;

/// Where a screen is opened from: the field (its menu key, then buttons), the smith's talk (the shop), or the title.
enum class From { Field, Shop, Title };

/// How a screen is opened: from where, then buttons, each on the screen that the one before opened (the first on the
/// in-game menu that the menu key opens, or on the title).
struct Opening {
    const char* name;
    int screen;
    From from = From::Field;
    std::vector<std::pair<int, const char*>> buttons;
    /// The screen's own way back, as it draws it; none for the title, which BACK asks to leave.
    const char* back = nullptr;
    /// A button that spends what the way in chooses (the shard that Mount sets): swept last.
    const char* spends = nullptr;
    /// BACK asks whether to leave, as on the title and on the in-game menu (whose own Back and MENU resume).
    bool backAsksToLeave = false;
};

const std::vector<Opening>& openings() {
    static const std::vector<Opening> table = {
        {"the in-game menu", MENU_IN_GAME_MENU, From::Field, {}, "btn_back", nullptr, true},
        {"Status", MENU_INVEN, From::Field, {{MENU_IN_GAME_MENU, "btn_status"}}, "back"},
        {"Equipment", MENU_INVEN, From::Field, {{MENU_IN_GAME_MENU, "btn_items"}}, "back"},
        {"Shards", MENU_SHARD, From::Field, {{MENU_IN_GAME_MENU, "btn_shards"}}, "back"},
        // The worn blade chosen, its slots and the bag's shards show; then a slot and a shard, for Mount to set.
        {"Shards, a piece chosen",
         MENU_SHARD,
         From::Field,
         {{MENU_IN_GAME_MENU, "btn_shards"}, {MENU_SHARD, "pick0"}},
         "back"},
        {"Shards, a slot and a shard chosen",
         MENU_SHARD,
         From::Field,
         {{MENU_IN_GAME_MENU, "btn_shards"}, {MENU_SHARD, "pick0"}, {MENU_SHARD, "hole0"}, {MENU_SHARD, "take0"}},
         "back",
         "btn_mount"},
        {"Use Item", MENU_VENDER, From::Field, {{MENU_IN_GAME_MENU, "btn_use"}}, "back"},
        {"the shop", MENU_VENDER, From::Shop, {}, "back"},
        {"Leader", MENU_LEADER_CHANGE, From::Field, {{MENU_IN_GAME_MENU, "btn_leader"}}, "back"},
        {"Map", MENU_MINI_MAP, From::Field, {{MENU_IN_GAME_MENU, "btn_map"}}, "back"},
        {"World map",
         MENU_WORLD_MAP,
         From::Field,
         {{MENU_IN_GAME_MENU, "btn_map"}, {MENU_MINI_MAP, "btn_world"}},
         "back"},
        {"Quests", MENU_SUB_QUEST, From::Field, {{MENU_IN_GAME_MENU, "btn_quests"}}, "back"},
        {"Load", MENU_SAVE_LOAD, From::Field, {{MENU_IN_GAME_MENU, "btn_load"}}, "btn_back"},
        {"Settings", MENU_OPTION, From::Field, {{MENU_IN_GAME_MENU, "btn_settings"}}, "btn_back"},
        {"Help", MENU_MAIN_MENU, From::Field, {{MENU_IN_GAME_MENU, "btn_help"}}, "help.btn_help_back"},
        {"the quit question", MENU_GET_ITEM, From::Field, {{MENU_IN_GAME_MENU, "btn_quit"}}, "yesNo.btn_no"},
        {"the title", MENU_MAIN_MENU, From::Title, {}, nullptr, nullptr, true},
        {"the title's Load", MENU_SAVE_LOAD, From::Title, {{MENU_MAIN_MENU, "btn_continue"}}, "btn_back"},
        {"the title's Settings", MENU_OPTION, From::Title, {{MENU_MAIN_MENU, "btn_options"}}, "btn_back"},
        {"the title's Help", MENU_MAIN_MENU, From::Title, {{MENU_MAIN_MENU, "btn_help"}}, "help.btn_help_back"},
        {"the title's quit question", MENU_GET_ITEM, From::Title, {{MENU_MAIN_MENU, "btn_quit"}}, "yesNo.btn_no"},
    };
    return table;
}

/// The screens that draw no button of their own for a player to tap in the menus, or whose buttons other sweeps
/// tap, each with where: every other screen that the menus register has its opening above.
struct Elsewhere {
    int screen;
    const char* why;
};
constexpr Elsewhere kElsewhere[] = {
    {MENU_JOYSTICK, "the field's stick and hand button: the walkthrough and the monkey"},
    {MENU_MAP_TITLE, "the level's name as it arrives: no button"},
    {MENU_BATTLE, "the battle's commands: the battle tests' hands"},
    {MENU_BATTLE_RESULT, "the victory's page: the battle tests' hands"},
    {MENU_TRANSITION, "the fade between screens: no button"},
    {MENU_DIALOG, "the conversation box: every play's talks"},
    {MENU_DIALOG_DEBUG, "the developer's conversation box: no button in a player's game"},
    {MENU_TUTORIAL, "the tutorials' layer: the tutorials' tests"},
    {MENU_LOADING, "the loading screen: every arrival"},
    {MENU_RACE, "the race's HUD: the race's tests"},
    {MENU_CHEAT, "the developer's page: never opened in a player's game"},
    {MENU_SPLASH, "the splash: a touch anywhere, the title sweep's start"},
    {MENU_CHAR_TAB, "the battle's cards: the battle tests' hands"},
    {MENU_CHAPTER_RESULT, "the chapter's page: the ending's plays"},
};

/// The buttons whose answer is to leave the game (a slot of the load list, the title's New Game, the quit
/// question's yes), which the sweep leaves to the tests of those answers: the game it sweeps goes on.
bool leavesTheGame(int screen, const std::string& path) {
    return (screen == MENU_SAVE_LOAD && path.starts_with("btn_slot")) ||
           (screen == MENU_MAIN_MENU && path == "btn_new") || (screen == MENU_GET_ITEM && path == "yesNo.btn_yes");
}

/// The popups' own buttons on their screen, not the field HUD's pause button that shares it.
bool popupButton(const std::string& path) {
    for (const char* popup : {"yesNo.", "single.", "info."})
        if (path.starts_with(popup)) return true;
    return false;
}

constexpr const char* kRule = "a button drawn enabled acts when tapped";

class EveryButton : public MenusAsPlayed {
protected:
    EveryButton() = default;
    explicit EveryButton(const RunningGame::Settings& settings) : MenusAsPlayed(settings) {}

    /// The title before any game (nothing saved, Continue greyed), or the game that the sweeps play: a blade and a
    /// shard bought at the smith's, the blade worn, and then, for the title's screens, the title it was left for.
    void prepare(From from, bool beforeAnyGame) {
        if (beforeAnyGame) {
            ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
            ASSERT_TRUE(game.toTitle());
            ASSERT_TRUE(toTheTitle()) << Hands::where();
            return;
        }
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        // Something in the bag for every list: a blade to wear and a potion to use.
        ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
        ASSERT_TRUE(
            hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
        ASSERT_TRUE(hands.settle());
        // A second blade and a shard, bought at the smith's, for the Weapon list to show and the blade to take.
        ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
        ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
        settle();
        for (const char* tab : {"tab0", "tab5"}) {
            ASSERT_TRUE(hands.tap(MENU_VENDER, tab));
            ASSERT_TRUE(hands.tap(MENU_VENDER, "pick0"));
            ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
            ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
            ASSERT_FALSE(readNotice(game, hands).empty()) << tab;
        }
        ASSERT_TRUE(toTheField()) << Hands::where();
        // The leader wears a blade, whose slots the shards' page lists.
        menuKey();
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_status"));
        ASSERT_TRUE(hands.tap(MENU_INVEN, "tab0"));
        ASSERT_TRUE(hands.tap(MENU_INVEN, "equip0"));
        ASSERT_FALSE(readNotice(game, hands).empty());
        ASSERT_TRUE(toTheField()) << Hands::where();
        if (from == From::Title) {
            ASSERT_TRUE(quitToTitle()) << Hands::where();
            ASSERT_TRUE(toTheTitle()) << Hands::where();
        }
    }

    bool open(const Opening& opening) {
        if (opening.from == From::Shop) {
            if (!hands.use("smith", {170, 0, 0}, 2)) return false;
            if (!hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) return false;
        } else if (opening.from == From::Field) {
            menuKey();
        }
        for (const auto& [screen, button] : opening.buttons) {
            if (!hands.tap(screen, button)) return false;
            settle();
        }
        if (!game.stepUntil([&] { return !buttonsOf(opening.screen).empty(); }, 120)) return false;
        settle();
        return true;
    }

    /// Answers whatever popup shows with its No or its OK, and leaves every page over the title, until the title
    /// shows its buttons.
    bool toTheTitle() {
        for (int round = 0; round < 12; ++round) {
            answerPopups();
            if (clipShown(MENU_MAIN_MENU, "help.btn_help_back")) hands.tap(MENU_MAIN_MENU, "help.btn_help_back");
            const bool covered =
                menus().covers(MENU_SAVE_LOAD) || menus().covers(MENU_OPTION) || menus().covers(MENU_GET_ITEM);
            if (!covered && state().getState() == GAME_MAIN_MENU && clipShown(MENU_MAIN_MENU, "btn_new")) return true;
            if (covered) back();
            settle(30);
        }
        return false;
    }

    void answerPopups() {
        for (const char* answer : {"yesNo.btn_no", "single.btn_ok", "info.btn_ok"})
            if (clipShown(MENU_GET_ITEM, answer)) hands.tap(MENU_GET_ITEM, answer);
    }

    /// Answers whatever popup shows with its No or its OK, and goes back to the field.
    bool toTheField() {
        for (int round = 0; round < 12; ++round) {
            answerPopups();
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

    bool backToTheStart(const Opening& opening) { return opening.from == From::Title ? toTheTitle() : toTheField(); }

    /// The buttons of the screen as it draws them now, but those that leave the game; on the popups' screen, the
    /// popups' own.
    static std::vector<support::ShownElement> buttonsOf(int screen) {
        std::vector<support::ShownElement> buttons;
        for (const support::ShownElement& element : support::shownElements({screen}))
            if (element.button && !leavesTheGame(screen, element.path) &&
                (screen != MENU_GET_ITEM || popupButton(element.path)))
                buttons.push_back(element);
        return buttons;
    }

    /// The button as the screen draws it now, when it shows.
    static std::optional<support::ShownElement> drawn(int screen, const std::string& path) {
        for (const support::ShownElement& element : buttonsOf(screen))
            if (element.path == path) return element;
        return std::nullopt;
    }

    /// Whether the screen still stands where the player tapped it: it covers, or shows its buttons, and no popup
    /// over it takes the touch.
    static bool stillUp(const Opening& opening) {
        if (opening.screen != MENU_GET_ITEM && (clipShown(MENU_GET_ITEM, "yesNo") ||
                                                clipShown(MENU_GET_ITEM, "single") || clipShown(MENU_GET_ITEM, "info")))
            return false;
        // The title's screen covers only where its help pages stand over a game.
        const bool covering =
            MenuMgr::mayCover(opening.screen) && !(opening.screen == MENU_MAIN_MENU && opening.from == From::Title);
        if (covering) return menus().covers(opening.screen);
        // A screen that covers nothing (the title) stands where nothing covers it.
        for (int id = 0; id < MENU_COUNT; ++id)
            if (menus().covers(id)) return false;
        return menus().isEnabled(opening.screen);
    }

    /// Taps every button of the screen, each on the screen opened anew: once, then again while it still shows.
    void sweep(const Opening& opening) {
        SCOPED_TRACE(opening.name);
        ASSERT_TRUE(open(opening)) << Hands::where();
        std::vector<std::string> paths;
        for (const support::ShownElement& element : buttonsOf(opening.screen)) paths.push_back(element.path);
        ASSERT_FALSE(paths.empty());
        if (opening.spends) {
            std::stable_partition(paths.begin(), paths.end(),
                                  [&](const std::string& path) { return path != opening.spends; });
        }
        ASSERT_TRUE(backToTheStart(opening)) << Hands::where();
        // Enough frames for the rule to judge a tap that changed nothing.
        constexpr int kJudged = 130;
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(open(opening)) << Hands::where();
            const long long before = game.rules().breaksOf(kRule);
            for (int time = 0; time < 2; ++time) {
                const std::optional<support::ShownElement> button = drawn(opening.screen, path);
                if (!button || !stillUp(opening)) break;
                game.tap((button->left + button->right) / 2, (button->top + button->bottom) / 2);
                settle(kJudged);
                ++tapped;
                swept.push_back(path);
                // What the tap made the screen's movie send is taken by a screen: a command that none takes is a
                // button that asks the game for nothing it knows.
                for (const std::string& command : game.takeUnhandledCommands())
                    ADD_FAILURE() << "the button " << path << " of " << opening.name << " sent " << command
                                  << ", which no screen takes";
            }
            EXPECT_EQ(game.rules().breaksOf(kRule), before) << "the button " << path << " of " << opening.name;
            ASSERT_TRUE(backToTheStart(opening)) << Hands::where();
        }
    }

    /// Where the screen was opened from: the last screen of its way in that is another, or none for the field or
    /// the title that the way began at.
    static int cameFrom(const Opening& opening) {
        for (auto it = opening.buttons.rbegin(); it != opening.buttons.rend(); ++it)
            if (it->first != opening.screen) return it->first;
        return -1;
    }

    /// Whether the screen is left and the one it came from shows again, taking the touches: the field, the title, or
    /// the page under it.
    bool cameBack(const Opening& opening) {
        const int from = cameFrom(opening);
        return game.stepUntil(
            [&] {
                if (opening.back && drawn(opening.screen, opening.back)) return false;
                if (from >= 0) return !buttonsOf(from).empty() && (from != MENU_IN_GAME_MENU || inGameMenuShown());
                if (opening.from == From::Title)
                    return clipShown(MENU_MAIN_MENU, "btn_new") && !menus().covers(MENU_SAVE_LOAD) &&
                           !menus().covers(MENU_OPTION) && !menus().covers(MENU_GET_ITEM);
                bool covered = false;
                for (int id = 0; id < MENU_COUNT; ++id) covered = covered || menus().covers(id);
                return !covered && !inGameMenuShown() && state().getState() == GAME_FIELD_SCENE;
            },
            120);
    }

    int tapped = 0;
    std::vector<std::string> swept;
};

/// The languages besides English that the settings offer, each with the name its sweeps go by: every screen is swept
/// in each, so that the rule that every text drawn is the language's own reads every label of every page.
struct SweptLanguage {
    int language;
    const char* name;
};
constexpr SweptLanguage kOtherLanguages[] = {{1, "French"}};

TEST(EveryButtonSweep, EveryScreenThatTheMenusRegisterHasItsWayIn) {
    const auto rows = support::playRuleRows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const support::PlayRuleRow& row) {
        return std::string_view(row.name) == kRule;
    })) << "the sweep counts the breaks of a rule that every play keeps";
    for (int id = 0; id < MENU_COUNT; ++id) {
        const bool opened = std::any_of(openings().begin(), openings().end(),
                                        [&](const Opening& opening) { return opening.screen == id; });
        const bool elsewhere = std::any_of(std::begin(kElsewhere), std::end(kElsewhere),
                                           [&](const Elsewhere& other) { return other.screen == id; });
        EXPECT_TRUE(opened != elsewhere) << "screen " << id << " (" << MenuMgr::moviePath(id) << ") "
                                         << (opened ? "is both swept and said to be swept elsewhere"
                                                    : "has no way into the sweep");
        // A screen that may cover the game is a page of the menus: the sweep opens it itself.
        if (MenuMgr::mayCover(id) && MenuMgr::isGameScreen(id)) {
            EXPECT_TRUE(opened) << "screen " << id << " lies over the game, and the sweep has no way to open it";
        }
    }
    // Every language that the settings offer is swept, and none that they do not.
    {
        RunningGame game;
        ASSERT_TRUE(game.toTitle());
        std::vector<int> offered, swept;
        for (int language = 1; language < GameOption::kLanguageCount; ++language)
            if (MenuMgr::offersLanguage(language)) offered.push_back(language);
        for (const SweptLanguage& language : kOtherLanguages) swept.push_back(language.language);
        EXPECT_EQ(swept, offered) << "the languages besides English that the screens are swept in";
    }
    // Each moment of the title is swept: before any game and after one.
    EXPECT_TRUE(std::any_of(openings().begin(), openings().end(),
                            [](const Opening& opening) { return opening.from == From::Title; }));
}

/// One screen, swept on the title before any game was played, or once a game was, in English or another language.
struct Sweep {
    int opening;
    bool beforeAnyGame;
    int language = Host::kNoLanguage;
    const char* languageName = "";
};

std::vector<Sweep> sweeps() {
    std::vector<Sweep> all;
    std::vector<SweptLanguage> languages{{Host::kNoLanguage, ""}};
    languages.insert(languages.end(), std::begin(kOtherLanguages), std::end(kOtherLanguages));
    for (const SweptLanguage& language : languages) {
        for (int i = 0; i < static_cast<int>(openings().size()); ++i) {
            all.push_back({i, false, language.language, language.name});
            // Before any game, nothing is saved: the title's Continue is greyed, and its load list has no way in.
            const Opening& opening = openings()[static_cast<std::size_t>(i)];
            if (opening.from == From::Title && opening.screen != MENU_SAVE_LOAD)
                all.push_back({i, true, language.language, language.name});
        }
    }
    return all;
}

// One test a screen, each on a game of its own, so that the rule's report names the screen whose button broke it.
class EveryButtonOf : public EveryButton, public ::testing::WithParamInterface<Sweep> {
protected:
    EveryButtonOf() : EveryButton(RunningGame::Settings{.width = 854, .language = GetParam().language}) {}
};

TEST_P(EveryButtonOf, ActsWhenTappedAndTappedAgain) {
    const Opening& opening = openings()[static_cast<std::size_t>(GetParam().opening)];
    prepare(opening.from, GetParam().beforeAnyGame);
    if (HasFatalFailure()) return;
    sweep(opening);
    EXPECT_GT(tapped, 0);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// The screens of the field in the order that one game visits them, then the in-game menu's quit question, whose
/// answer leads to the title; or the title's, its quit question last, whose answer leaves the game.
std::vector<int> visits(bool beforeAnyGame, bool title) {
    std::vector<int> order;
    for (const bool question : {false, true}) {
        for (int i = 0; i < static_cast<int>(openings().size()); ++i) {
            const Opening& opening = openings()[static_cast<std::size_t>(i)];
            if ((opening.from == From::Title) != title || (opening.screen == MENU_GET_ITEM) != question) continue;
            // Before any game, nothing is saved: the title's Continue is greyed.
            if (beforeAnyGame && opening.screen == MENU_SAVE_LOAD) continue;
            order.push_back(i);
        }
    }
    return order;
}

/// When the screens are walked: on the title before any game was played, in a game and then on the title it is left
/// for, or in a game saved at the town's save point and loaded back from the in-game menu's Load, then on its title.
enum class Moment { BeforeAnyGame, AGame, ALoadedGame };

/// A moment's screens: those of the field, or those of the title (the title the game was left for).
struct Walk {
    Moment moment;
    bool title;
};

class EveryScreenIn : public EveryButton, public ::testing::WithParamInterface<Walk> {
protected:
    void SetUp() override {
        prepare(beforeAnyGame() ? From::Title : From::Field, beforeAnyGame());
        if (!HasFatalFailure() && GetParam().moment == Moment::ALoadedGame) saveAndLoad();
        if (!HasFatalFailure() && !beforeAnyGame() && GetParam().title) {
            ASSERT_TRUE(quitToTitle()) << Hands::where();
            ASSERT_TRUE(toTheTitle()) << Hands::where();
        }
    }

    bool beforeAnyGame() const { return GetParam().moment == Moment::BeforeAnyGame; }
    std::vector<int> visits() const { return ::visits(beforeAnyGame(), GetParam().title); }

    /// The game as it stands saved in slot 1 at the town's save point, then loaded back from the in-game menu.
    void saveAndLoad() {
        const kelvor::core::vector3df point = Hands::positionOf("save_city1");
        ASSERT_TRUE(hands.walkTo(point + kelvor::core::vector3df{0, 220, 0}, 40)) << Hands::where();
        hands.face(point);
        ASSERT_TRUE(hands.pressHand(1)) << "the save point; " << Hands::where();
        ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot1"));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_TRUE(game.stepUntil([] { return state().progress().continueSlot == 1; }, 30));
        ASSERT_TRUE(toTheField()) << Hands::where();
        menuKey();
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_load"));
        ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot1"));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_TRUE(hands.enterLevel("city1")) << Hands::where();
        ASSERT_TRUE(hands.settle());
        ASSERT_TRUE(toTheField()) << Hands::where();
    }

    /// What the keys may not change under a popup: the state, the in-game menu, and the screens that stand.
    static std::string standing() {
        std::string what = std::to_string(state().getState()) + (inGameMenuShown() ? " menu" : "");
        for (int id = 0; id < MENU_COUNT; ++id) {
            if (id == MENU_GET_ITEM || id == MENU_MAP_TITLE || id == MENU_TRANSITION || !menus().isEnabled(id))
                continue;
            // The title stands as it is drawn; a page of the menus while it covers.
            if (id == MENU_MAIN_MENU || !MenuMgr::mayCover(id) || menus().covers(id)) what += " " + std::to_string(id);
        }
        return what;
    }

    /// MENU, then the pause button where it is drawn: neither may answer the popup or move anything under it.
    void neitherMenuNorPause(const char* popup, const std::string& before) {
        game.menu();
        settle();
        EXPECT_TRUE(clipShown(MENU_GET_ITEM, popup)) << "MENU answered the " << popup;
        EXPECT_EQ(standing(), before) << "MENU acted under the " << popup;
        for (const support::ShownElement& element : support::shownElements({MENU_GET_ITEM})) {
            if (!element.button || element.path != "btn_pause") continue;
            game.tap((element.left + element.right) / 2, (element.top + element.bottom) / 2);
            settle();
            EXPECT_TRUE(clipShown(MENU_GET_ITEM, popup)) << "the pause button answered the " << popup;
            EXPECT_EQ(standing(), before) << "the pause button acted under the " << popup;
        }
    }

    /// Over what stands now, a notice and then a question, as the screens' own calls show them: MENU and the pause
    /// button do nothing while either shows, and BACK answers it alone (the notice closed, the question answered
    /// no, once), the game where it was.
    void keysOverPopups() {
        const std::string before = standing();
        // The popups' words are the test's own.
        support::takeAsTableTexts({"A notice over the screen.", "A question over the screen?"});
        screen_calls::tell(nullptr, "A notice over the screen.", text_ids::kOk);
        ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_GET_ITEM, "single"); }, 30));
        settle();
        neitherMenuNorPause("single", before);
        back();
        EXPECT_FALSE(clipShown(MENU_GET_ITEM, "single")) << "BACK closes the notice";
        EXPECT_EQ(standing(), before) << "BACK closed the notice and did more";

        s_answers = 0;
        screen_calls::askYesNo([](bool yes) { ++s_answers, s_yes = yes; }, "A question over the screen?",
                               text_ids::kYes, text_ids::kNo);
        ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_GET_ITEM, "yesNo"); }, 30));
        settle();
        neitherMenuNorPause("yesNo", before);
        EXPECT_EQ(s_answers, 0);
        back();
        EXPECT_FALSE(clipShown(MENU_GET_ITEM, "yesNo")) << "BACK answers the question";
        EXPECT_EQ(s_answers, 1);
        EXPECT_FALSE(s_yes) << "BACK says no to a question that is not the quit question";
        EXPECT_EQ(standing(), before) << "BACK answered the question and did more";
    }

    static inline int s_answers = 0;
    static inline bool s_yes = false;
};

// Every screen is left by its own Back and by BACK, each once: one page back, to the screen it was opened from, with
// nothing else done. The keys' rules make the exceptions: BACK on the title and on the in-game menu asks whether to
// leave (the title's game, the game for the title), and BACK over such a question says yes, so that BACK twice
// leaves; the in-game menu's own Back and MENU resume.
TEST_P(EveryScreenIn, IsLeftOnePageBackByItsBackAndByBack) {
    for (const int index : visits()) {
        const Opening& opening = openings()[static_cast<std::size_t>(index)];
        SCOPED_TRACE(opening.name);
        if (opening.back) {
            ASSERT_TRUE(open(opening)) << Hands::where();
            ASSERT_TRUE(hands.tap(opening.screen, opening.back));
            EXPECT_TRUE(cameBack(opening)) << "its own " << opening.back << ": " << Hands::where();
            settle();
            ASSERT_TRUE(backToTheStart(opening)) << Hands::where();
        }
        ASSERT_TRUE(open(opening)) << Hands::where();
        back();
        if (opening.screen == MENU_GET_ITEM) {
            const StateCode left = opening.from == From::Title ? GAME_NO_REQUEST : GAME_MAIN_MENU;
            ASSERT_TRUE(game.stepUntil([&] { return game.state() == left; }, 600))
                << "BACK says yes: " << Hands::where();
            if (left == GAME_MAIN_MENU) {
                ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_MAIN_MENU, "btn_new"); }, 120));
                ASSERT_TRUE(toTheTitle()) << Hands::where();
            }
            continue;
        }
        if (opening.backAsksToLeave) {
            EXPECT_TRUE(game.stepUntil([] { return Hands::questionShown(); }, 30))
                << "BACK asks whether to leave: " << Hands::where();
        } else {
            EXPECT_TRUE(cameBack(opening)) << "BACK: " << Hands::where();
        }
        ASSERT_TRUE(backToTheStart(opening)) << Hands::where();
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// Over the field and over every screen, a notice and then a question: one key acts once, and on the popup alone.
TEST_P(EveryScreenIn, TakesEveryKeyOnThePopupOverItAlone) {
    if (!GetParam().title) {
        SCOPED_TRACE("the field");
        keysOverPopups();
    }
    for (const int index : visits()) {
        const Opening& opening = openings()[static_cast<std::size_t>(index)];
        SCOPED_TRACE(opening.name);
        if (opening.screen == MENU_GET_ITEM) {
            // The in-game menu's quit question, answered yes, is the way to the title's screens.
            if (opening.from == From::Title) break;
            ASSERT_TRUE(quitToTitle()) << Hands::where();
            ASSERT_TRUE(toTheTitle()) << Hands::where();
            continue;
        }
        ASSERT_TRUE(open(opening)) << Hands::where();
        keysOverPopups();
        EXPECT_TRUE(stillUp(opening)) << "the screen under the popups";
        ASSERT_TRUE(backToTheStart(opening)) << Hands::where();
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Moments, EveryScreenIn,
                         ::testing::Values(Walk{Moment::BeforeAnyGame, true}, Walk{Moment::AGame, false},
                                           Walk{Moment::AGame, true}, Walk{Moment::ALoadedGame, false},
                                           Walk{Moment::ALoadedGame, true}),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                             switch (info.param.moment) {
                             case Moment::BeforeAnyGame: return std::string("TheTitleBeforeAnyGame");
                             case Moment::AGame: return std::string(info.param.title ? "TheTitleAfterAGame" : "AGame");
                             case Moment::ALoadedGame:
                                 return std::string(info.param.title ? "TheTitleAfterALoadedGame" : "ALoadedGame");
                             }
                             return std::string();
                         });

INSTANTIATE_TEST_SUITE_P(Screens, EveryButtonOf, ::testing::ValuesIn(sweeps()),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                             std::string name = openings()[static_cast<std::size_t>(info.param.opening)].name;
                             if (info.param.beforeAnyGame) name += "BeforeAnyGame";
                             name += info.param.languageName;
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

// A tap is judged from its lift: a finger held on a button while something else on the page changes (the line of the
// member's strengths, here) is no tap that acted. The Status page's Best made to do nothing on purpose, held for some
// frames while the line changes and lifted, changed nothing, and the rule that a button drawn enabled acts when tapped
// says so.
TEST(ButtonHeld, IsJudgedFromItsLiftNotFromWhatChangedWhileItWasHeld) {
    constexpr const char* kRule = "a button drawn enabled acts when tapped";
    RunningGame game{RunningGame::Settings{.width = 854}};
    Hands hands{game};
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    game.menu();
    game.runFrames(MenuMgr::kCloseFrames + 3);
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_status"));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    IMenuBase* page = menus().getScreen(MENU_INVEN);
    ASSERT_TRUE(page && page->Find("btn_auto") && page->Find("power"));
    page->Find("btn_auto")->set_member(qbswf::qb_string("on_clicked"), qbswf::as_value());
    constexpr const char* kPlanted = "Attack 99";
    support::takeAsTableTexts({kPlanted});
    int x = 0, y = 0;
    ASSERT_TRUE(game.characterPoint(MENU_INVEN, "btn_auto", x, y));
    const auto heldWhileTheLineChanges = [&] {
        game.press(x, y);
        game.runFrames(4);
        page->Find("power")->set_member(qbswf::qb_string("text"), qbswf::as_value(kPlanted));
        game.runFrames(4);
        game.release(x, y);
        game.runFrames(150);
    };
    EXPECT_NONFATAL_FAILURE(heldWhileTheLineChanges(), "changed nothing");
    EXPECT_EQ(game.rules().breaksOf(kRule), 1);
}

/// The pages of the in-game menu that the sweep opens from the field, by their place in its table.
std::vector<int> pagesOverTheField() {
    std::vector<int> pages;
    for (int i = 0; i < static_cast<int>(openings().size()); ++i) {
        const Opening& opening = openings()[static_cast<std::size_t>(i)];
        // The shards' pages past their first ask for a worn blade, which a new game has not.
        if (opening.from == From::Field && !(opening.screen == MENU_SHARD && opening.buttons.size() > 1))
            pages.push_back(i);
    }
    return pages;
}

/// A script's call that changes the party (one joins or leaves, the bag, the purse, the experience of a level), made
/// while a page of the in-game menu stands: the page shows it within a few frames, as the rules read on every frame
/// hold it to (its cards, its lines of a hero's figures, its bag), and its purse reads what the party holds.
class ScriptCallsUnderAPage : public EveryButton, public ::testing::WithParamInterface<int> {};

TEST_P(ScriptCallsUnderAPage, ThePageShowsWhatEachCallChanged) {
    const Opening& opening = openings()[static_cast<std::size_t>(GetParam())];
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(open(opening)) << opening.name << ": " << Hands::where();
    const CPartySystem& party = *runningParty();
    const CPlayer& leader = *party.GetLeader();
    const unsigned level = leader.GetLevel();
    const std::uint32_t potion = CItemManager::GetInstance()->GetItemIDtoName("Potion");
    ASSERT_NE(potion, 0u) << "the sample's potion";
    const std::uint32_t potions = CInventory::GetInstance()->GetItemIDCount(potion);
    const std::uint32_t gold = CInventory::GetInstance()->GetGold();
    struct Call {
        const char* what;
        const char* script;
        std::function<bool()> took;
    };
    const Call calls[] = {
        {"a member joins", "VQ.AddPartyMember('dudod', 'dudod', 1)",
         [&] { return party.GetPartyMember(std::string_view("dudod")) != nullptr; }},
        {"potions given", "VQ.AddItemName('Potion', 3)",
         [&] { return CInventory::GetInstance()->GetItemIDCount(potion) == potions + 3; }},
        {"gold given", "VQ.AddGold(500)", [&] { return CInventory::GetInstance()->GetGold() == gold + 500; }},
        {"a quest's experience, a level's worth",
         "VQ.QuestDic_Add(903)\nVQ.SetQuestReward(903, 4, 400)\nVQ.AddQuest(903)\nVQ.DoQuestComplete(903)\n",
         [&] { return leader.GetLevel() > level; }},
        {"the member leaves", "VQ.RemovePartyMember('dudod')",
         [&] { return party.GetPartyMember(std::string_view("dudod")) == nullptr; }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(std::string(opening.name) + ", " + call.what);
        scripted::runScript(call.script);
        ASSERT_TRUE(game.stepUntil(call.took, 120)) << "the call changed nothing";
        game.runFrames(10);
        EXPECT_TRUE(menus().isEnabled(opening.screen)) << "the page stands";
        // A purse that the page shows reads what the party holds.
        for (const char* purse : {"gold", "money"}) {
            IMenuBase* page = menus().getScreen(opening.screen);
            qbswf::character* field = page ? page->Find(purse) : nullptr;
            if (!field || !field->get_visible()) continue;
            qbswf::as_value text;
            if (!field->get_member(qbswf::qb_string("text"), &text)) continue;
            std::string digits(text.to_string());
            std::erase_if(digits, [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
            if (!digits.empty()) {
                EXPECT_EQ(digits, std::to_string(CInventory::GetInstance()->GetGold()))
                    << purse << " reads \"" << text.to_string() << "\"";
            }
        }
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Pages, ScriptCallsUnderAPage, ::testing::ValuesIn(pagesOverTheField()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = openings()[static_cast<std::size_t>(info.param)].name;
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

}  // namespace
