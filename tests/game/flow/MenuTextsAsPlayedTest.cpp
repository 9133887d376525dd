#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "game/quest/QuestReward.h"
#include "support/PlayRules.h"
#include "support/Png.h"

#include <gtest/gtest-spi.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>

// The texts of the menus as a new player reads them: every text in the language that the settings chose, and every
// line of the people as the story stands.

namespace {

using namespace menus_played;

// A phone in a language that the game has no texts for starts it in English; the settings offer the languages whose
// texts the game has, each shown in its own words down to On and Off; a new game in French reads every name of its
// items and skills in French, with nothing missing.
TEST(MenusInLanguages, OnlyLanguagesWithTextsOfTheirOwnAreOfferedAndEachShowsItsOwn) {
    support::Troubles troubles;
    RunningGame game{RunningGame::Settings{.width = 854, .language = 3}};
    Hands hands{game};
    troubles.watch(game);
    ASSERT_TRUE(game.toTitle());
    EXPECT_TRUE(showsText(MENU_MAIN_MENU, "New Game")) << "an Italian phone gets the English texts";
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 0);

    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_options"));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    // The language button steps through the languages offered, and through no other.
    std::vector<std::string> offered;
    for (int step = 0; step < 4; ++step) {
        for (const support::ShownElement& element : support::shownElements({MENU_OPTION}))
            if (element.path == "btn_language") offered.push_back(element.text);
        ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_language"));
        game.runFrames(3);
    }
    EXPECT_EQ(joined(offered), "[English] [Fran\xc3\xa7\x61is] [English] [Fran\xc3\xa7\x61is] ");
    // English chosen again on the fourth step: one more makes it French, in which the page reads at once, its
    // toggles too, while the game speaks English until Back applies it.
    ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_language"));
    game.runFrames(3);
    EXPECT_EQ(GameOption::GetInstance()->getLanguage(), 0);
    EXPECT_TRUE(showsText(MENU_OPTION, "Musique")) << joined(textsOn(MENU_OPTION));
    EXPECT_TRUE(showsText(MENU_OPTION, "Oui") || showsText(MENU_OPTION, "Non")) << joined(textsOn(MENU_OPTION));
    for (const std::string& text : textsOn(MENU_OPTION)) {
        EXPECT_NE(text, "Music");
        EXPECT_EQ(text.find(" Off"), std::string::npos) << text;
    }
    ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_back"));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    ASSERT_EQ(GameOption::GetInstance()->getLanguage(), 1);
    EXPECT_TRUE(showsText(MENU_MAIN_MENU, "Nouvelle partie")) << joined(textsOn(MENU_MAIN_MENU));

    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_options"));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    const std::vector<std::string> settings = textsOn(MENU_OPTION);
    for (const std::string& text : settings) {
        EXPECT_EQ(text.find(" On"), std::string::npos) << text;
        EXPECT_EQ(text.find(" Off"), std::string::npos) << text;
    }
    EXPECT_TRUE(showsText(MENU_OPTION, "Oui") || showsText(MENU_OPTION, "Non")) << joined(settings);
    ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_back"));
    game.runFrames(MenuMgr::kCloseFrames + 3);

    troubles.take(game);
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_new"));
    ASSERT_TRUE(hands.enterLevel("city1"));
    EXPECT_EQ(troubles.takeText(game), "") << "a new game finds the tables of its language";
    EXPECT_EQ(CItemManager::GetInstance()->GetItemUIName(12002), "Lame du port");
    EXPECT_EQ(CCharacterManager::GetInstance()->SkillInfo().at(2).strDisplayName, "Attaque");
}

/// The languages that the settings offer, as the settings' own button steps through them.
std::vector<int> offeredLanguages() {
    std::vector<int> offered;
    for (int language = 0; language < GameOption::kLanguageCount; ++language)
        if (MenuMgr::offersLanguage(language)) offered.push_back(language);
    return offered;
}

/// Back to the field from whatever page or question stands over it: each question answered by its No or its OK, each
/// page left by BACK, the in-game menu by its own Back.
bool toTheField(RunningGame& game, Hands& hands) {
    for (int round = 0; round < 12; ++round) {
        for (const char* answer : {"yesNo.btn_no", "single.btn_ok", "info.btn_ok"})
            if (clipShown(MENU_GET_ITEM, answer)) hands.tap(MENU_GET_ITEM, answer);
        if (clipShown(MENU_MAIN_MENU, "help.btn_help_back")) hands.tap(MENU_MAIN_MENU, "help.btn_help_back");
        std::vector<int> covering;
        for (int id = 0; id < MENU_COUNT; ++id)
            if (menus().covers(id)) covering.push_back(id);
        if (covering.empty() && !inGameMenuShown() && state().getState() == GAME_FIELD_SCENE) return hands.settle();
        if (covering == std::vector<int>{MENU_IN_GAME_MENU})
            hands.tap(MENU_IN_GAME_MENU, "btn_back");
        else if (!covering.empty())
            game.back();
        game.runFrames(30);
    }
    return false;
}

/// The buttons that a screen draws now, but those that leave the game (a slot to load, the quit).
std::vector<std::string> buttonsOf(int screen) {
    std::vector<std::string> paths;
    for (const support::ShownElement& element : support::shownElements({screen}))
        if (element.button && !(screen == MENU_SAVE_LOAD && element.path.starts_with("btn_slot")) &&
            element.path != "btn_quit")
            paths.push_back(element.path);
    return paths;
}

// Every page over the game in a language that the settings offer: the errand's talk and its notices, the smith's
// shop and its question, and every page that the in-game menu's buttons open, each of its own buttons tapped once.
// The rule that every text drawn is the language's own is kept on every frame of it; a page that draws a word of
// its own (a list's Choose, the gold's label, a count's unit) breaks it in any language but English.
// One language a test; a language that the settings do not offer is skipped.
class EveryPageOverTheGameIn : public ::testing::TestWithParam<int> {};

TEST(MenusInLanguages, TheSettingsOfferASecondLanguage) {
    RunningGame game;
    ASSERT_TRUE(game.toTitle());
    EXPECT_GE(offeredLanguages().size(), 2u) << "the sample speaks a second language";
}

TEST_P(EveryPageOverTheGameIn, TheLanguageThatTheSettingsOfferIsSpoken) {
    const int language = GetParam();
    {
        RunningGame game;
        ASSERT_TRUE(game.toTitle());
        if (!MenuMgr::offersLanguage(language)) GTEST_SKIP() << "the settings do not offer language " << language;
    }
    {
        RunningGame game{RunningGame::Settings{.width = 854, .language = language}};
        Hands hands{game};
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_EQ(GameOption::GetInstance()->getLanguage(), language);
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
        ASSERT_TRUE(
            hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
        ASSERT_TRUE(toTheField(game, hands));
        ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
        ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
        game.runFrames(MenuMgr::kCloseFrames + 3);
        support::keepPicture(("language" + std::to_string(language) + "-shop").c_str(), game.picture());
        for (const std::string& path : buttonsOf(MENU_VENDER)) {
            if (!menus().covers(MENU_VENDER)) break;
            hands.tap(MENU_VENDER, path.c_str());
            game.runFrames(MenuMgr::kCloseFrames + 3);
            if (clipShown(MENU_GET_ITEM, "yesNo")) hands.tap(MENU_GET_ITEM, "yesNo.btn_yes");
            for (const char* answer : {"single.btn_ok", "info.btn_ok"})
                if (clipShown(MENU_GET_ITEM, answer)) hands.tap(MENU_GET_ITEM, answer);
        }
        ASSERT_TRUE(toTheField(game, hands)) << Hands::where();

        game.menu();
        game.runFrames(MenuMgr::kCloseFrames + 3);
        const std::vector<std::string> pages = buttonsOf(MENU_IN_GAME_MENU);
        ASSERT_TRUE(toTheField(game, hands)) << Hands::where();
        for (const std::string& page : pages) {
            SCOPED_TRACE(page);
            game.menu();
            game.runFrames(MenuMgr::kCloseFrames + 3);
            if (!hands.tap(MENU_IN_GAME_MENU, page.c_str())) continue;
            game.runFrames(MenuMgr::kCloseFrames + 3);
            // The page that the button opened: the last screen that covers the game, the menu aside.
            int opened = -1;
            for (int id = 0; id < MENU_COUNT; ++id)
                if (id != MENU_IN_GAME_MENU && menus().covers(id)) opened = id;
            support::keepPicture(("language" + std::to_string(language) + "-" + page).c_str(), game.picture());
            // The help is the title's page, over the menu: its own buttons turn its pages.
            const bool help = opened < 0 && clipShown(MENU_MAIN_MENU, "help");
            if (help) opened = MENU_MAIN_MENU;
            if (opened >= 0) {
                for (const std::string& path : buttonsOf(opened)) {
                    if (help && !path.starts_with("help.")) continue;
                    if (!menus().covers(opened) || clipShown(MENU_GET_ITEM, "yesNo") ||
                        clipShown(MENU_GET_ITEM, "single") || clipShown(MENU_GET_ITEM, "info"))
                        break;
                    hands.tap(opened, path.c_str());
                    game.runFrames(MenuMgr::kCloseFrames + 3);
                }
            }
            ASSERT_TRUE(toTheField(game, hands)) << Hands::where();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryPageOverTheGameIn, ::testing::Range(0, GameOption::kLanguageCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "language" + std::to_string(info.param);
                         });

// Every page of the party's things, in each language that the settings offer, with a bag that holds a piece for each
// place, shards and things to use: Status, each of Equipment's tabs with the pieces it lists, Shards with a piece
// chosen, Use Item. The rule that a text keeps inside its field runs on every frame, and lays every name of the
// items' and skills' tables, in every language, into each field that shows one: a name that wraps in its button or
// its line breaks it.
TEST(MenusInLanguages, EveryNameOfTheTablesKeepsInsideTheButtonsAndLinesThatShowIt) {
    constexpr const char* kRule = "a text drawn keeps inside its field";
    std::vector<int> offered;
    {
        RunningGame game;
        ASSERT_TRUE(game.toTitle());
        offered = offeredLanguages();
    }
    for (const int language : offered) {
        SCOPED_TRACE("language " + std::to_string(language));
        RunningGame game{RunningGame::Settings{.width = 854, .language = language}};
        Hands hands{game};
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        scripted::runScript(
            "VQ.AddItemName('Reed Cap', 1) VQ.AddItemName('Sailcloth', 1) "
            "VQ.AddItemName('Harbour Blade', 1) VQ.AddItemName('Gull Feather', 1) "
            "VQ.AddItemName('Spring Shard', 1) VQ.AddItemName('Tonic', 2)");
        const auto open = [&](const char* page, std::vector<std::pair<int, const char*>> taps) {
            SCOPED_TRACE(page);
            game.menu();
            game.runFrames(MenuMgr::kCloseFrames + 3);
            ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, page));
            game.runFrames(MenuMgr::kCloseFrames + 3);
            for (const auto& [screen, path] : taps) {
                ASSERT_TRUE(hands.tap(screen, path)) << path;
                game.runFrames(MenuMgr::kCloseFrames + 3);
                support::keepPicture(("names-" + std::to_string(language) + "-" + page + "-" + path).c_str(),
                                     game.picture());
                // What was worn is told.
                for (const char* answer : {"single.btn_ok", "info.btn_ok"})
                    if (clipShown(MENU_GET_ITEM, answer)) hands.tap(MENU_GET_ITEM, answer);
                game.runFrames(MenuMgr::kCloseFrames + 3);
            }
            ASSERT_TRUE(toTheField(game, hands)) << Hands::where();
        };
        open("btn_status", {});
        // The weapons' list stands open: the blade is worn, for its shards' slots.
        open("btn_items", {{MENU_INVEN, "equip0"}, {MENU_INVEN, "tab1"}, {MENU_INVEN, "tab2"}, {MENU_INVEN, "tab3"}});
        open("btn_shards", {{MENU_SHARD, "pick0"}, {MENU_SHARD, "hole0"}, {MENU_SHARD, "take0"}});
        open("btn_use", {});
        EXPECT_EQ(game.rules().breaksOf(kRule), 0);
    }
}

/// A text planted on the Status page's member line for one frame, and what the rule says of it; none when it passes.
struct Planted {
    const char* text;
    const char* said;
};

/// A new game in `language`, its Status page open, each text planted on the page's member line for one frame and
/// judged by `rule`.
void plantOnTheMemberLine(int language, const char* rule, std::initializer_list<Planted> cases) {
    for (const auto& [planted, said] : cases) {
        SCOPED_TRACE(planted);
        RunningGame game{RunningGame::Settings{.width = 854, .language = language}};
        Hands hands{game};
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        game.menu();
        game.runFrames(MenuMgr::kCloseFrames + 3);
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_status"));
        game.runFrames(MenuMgr::kCloseFrames + 3);
        ASSERT_TRUE(showsText(MENU_INVEN, language == 1 ? "Niveau" : "Level")) << joined(textsOn(MENU_INVEN));
        ASSERT_EQ(game.rules().breaksOf(rule), 0);
        // The line's field shows its clip's text, as the page's own script sets it.
        qbswf::character* line = menus().getScreen(MENU_INVEN)->Find("member");
        ASSERT_NE(line, nullptr);
        line->set_member(qbswf::qb_string("text"), qbswf::as_value(planted));
        if (said) {
            EXPECT_NONFATAL_FAILURE(game.frame(), said);
        } else {
            game.frame();
        }
        EXPECT_EQ(game.rules().breaksOf(rule), said ? 1 : 0);
    }
}

// The rule that every text drawn is the language's own, judged on the Status page's level line in French: the
// French table's label passes; a label fixed in English, however short, breaks it, as does a word that only the
// English table holds.
TEST(MenusInLanguages, TheTextRuleRefusesAFixedLabelOrAnotherLanguagesWordAndTakesTheLanguagesOwn) {
    plantOnTheMemberLine(1, "a text drawn comes from the current language's tables",
                         {
                             {"Vuvodud  Niveau 1", nullptr},
                             {"Vuvodud  Lv 1", "holds \"Lv\", which no text of language 1 has"},
                             {"Vuvodud  Gold 1", "holds \"Gold\", a word of language 0"},
                         });
}

// The rule that a text keeps inside its field lays each row of the text table that a field shows into it as every
// other language writes it, with the row's own arguments: in the English game, on the Status page's member line, the
// save list's question that the French writes too long for that line breaks it, where a place's name, a trophy's
// and the reward's line with its number, which both languages keep short enough, pass.
TEST(MenusInLanguages, TheFieldRuleLaysEachRowShownIntoItsFieldAsTheOtherLanguageWritesIt) {
    plantOnTheMemberLine(0, "a text drawn keeps inside its field",
                         {
                             {"Skydock", nullptr},
                             {"The party gains 12 experience.", nullptr},
                             {"Field Medic", nullptr},
                             {"Save the game in this slot?", "as language 1 writes"},
                         });
}

// The most that a quest of the sample tells in one notice, in each language that the settings offer: the gold, the
// experience, each hero's new level and a piece given, paid through the quests' own rewards in the field. Its lines
// keep inside the notice's panel, in smaller letters than the one line of a chest's notice, which keeps the
// popups' own; and the skills that the levels taught keep inside the Status page's list of each hero's skills.
TEST(MenusInLanguages, AllThatAQuestPaysAndTheSkillsItTeachesKeepInsideTheirFields) {
    constexpr const char* kRule = "a text drawn keeps inside its field";
    for (const int language : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(language));
        RunningGame game{RunningGame::Settings{.width = 854, .language = language}};
        Hands hands{game};
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1) VQ.AddPartyMember('zirid', 'zirid', 1)");
        // What the heroes' coming says is read first.
        ASSERT_TRUE(hands.settle()) << Hands::where();
        constexpr std::uint32_t kQuest = 990;
        CQuestReward& rewards = *CQuestReward::GetInstance();
        rewards.SetReward(kQuest, CQuestReward::RewardGold, 300);
        rewards.SetReward(kQuest, CQuestReward::RewardExpParty, 5000);
        rewards.SetReward(kQuest, CQuestReward::RewardItem, 22001);
        rewards.OnQuestComplete(kQuest);
        // A hero's new skill is told on its own notice, which a level reached brings first.
        bool up = false;
        for (int told = 0; told < 8 && !up; ++told) {
            ASSERT_TRUE(game.stepUntil(
                [] { return clipShown(MENU_GET_ITEM, "info") || clipShown(MENU_GET_ITEM, "single"); }, 120))
                << Hands::where();
            up = clipShown(MENU_GET_ITEM, "info");
            if (!up) {
                ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "single.btn_ok"));
            }
            game.runFrames(3);
        }
        ASSERT_TRUE(up) << Hands::where();
        game.runFrames(3);
        qbswf::as_value words;
        ASSERT_TRUE(menus().getScreen(MENU_GET_ITEM)->Find("info")->get_member(qbswf::qb_string("text"), &words));
        const std::string told = words.to_string();
        EXPECT_GE(std::count(told.begin(), told.end(), '\n'), 4) << told;
        EXPECT_TRUE(clipShown(MENU_GET_ITEM, "info.fine")) << "six lines take the smaller letters";
        EXPECT_FALSE(clipShown(MENU_GET_ITEM, "info.words"));
        support::keepPicture(("quest-notice-" + std::to_string(language)).c_str(), game.picture());
        EXPECT_EQ(game.rules().breaksOf(kRule), 0) << told;
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok"));
        game.runFrames(3);
        // One line keeps the popups' letters.
        rewards.SetReward(kQuest + 1, CQuestReward::RewardGold, 10);
        rewards.OnQuestComplete(kQuest + 1);
        ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_GET_ITEM, "info"); }, 120)) << Hands::where();
        game.runFrames(3);
        EXPECT_TRUE(clipShown(MENU_GET_ITEM, "info.words"));
        EXPECT_FALSE(clipShown(MENU_GET_ITEM, "info.fine"));
        EXPECT_EQ(game.rules().breaksOf(kRule), 0);
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok"));
        game.runFrames(MenuMgr::kCloseFrames + 3);

        game.menu();
        game.runFrames(MenuMgr::kCloseFrames + 3);
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_status"));
        game.runFrames(MenuMgr::kCloseFrames + 3);
        std::size_t longest = 0;
        for (int member = 0; member < 3; ++member) {
            ASSERT_TRUE(hands.tap(MENU_INVEN, "btn_skills"));
            game.runFrames(3);
            qbswf::as_value skills;
            ASSERT_TRUE(menus().getScreen(MENU_INVEN)->Find("skills")->get_member(qbswf::qb_string("text"), &skills));
            longest = std::max(longest, std::string(skills.to_string()).size());
            support::keepPicture(("skills-" + std::to_string(language) + "-" + std::to_string(member)).c_str(),
                                 game.picture());
            if (member < 2) {
                ASSERT_TRUE(hands.tap(MENU_INVEN, "btn_next"));
                game.runFrames(3);
            }
        }
        EXPECT_GT(longest, 40u) << "some hero knows a list of skills longer than a line";
        EXPECT_EQ(game.rules().breaksOf(kRule), 0);
    }
}

/// Each text of a table of the sample by the row it stands in: the text table's by number, the items' and skills'
/// names and descriptions by the item or skill and the column, in the language whose file ends in `suffix`.
std::map<std::string, std::string> tableTexts(const std::string& suffix) {
    std::map<std::string, std::string> texts;
    const struct {
        const char* file;
        int key;    ///< the column that names the row
        int first;  ///< the first column of words
    } tables[] = {{"texts/TEXT_VALUE", 0, 3}, {"tables/ITEM_TEXT", 1, 2}, {"tables/SKILL_NAME", 0, 1}};
    for (const auto& [file, key, first] : tables) {
        std::ifstream in(std::string(SOLLERAND_SAMPLE_TEXTS) + "/" + file + suffix + ".csv");
        bool heading = true;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#' || std::exchange(heading, false)) continue;
            std::vector<std::string> cells{""};
            bool quoted = false;
            for (const char c : line) {
                if (c == '"') {
                    quoted = !quoted;
                } else if (c == ',' && !quoted) {
                    cells.emplace_back();
                } else if (!(c == ' ' && cells.back().empty())) {
                    cells.back() += c;
                }
            }
            for (std::string& cell : cells)
                while (!cell.empty() && cell.back() == ' ') cell.pop_back();
            for (int column = first; column < static_cast<int>(cells.size()); ++column)
                texts[std::string(file) + ":" + cells[static_cast<std::size_t>(key)] + ":" + std::to_string(column)] =
                    cells[static_cast<std::size_t>(column)];
        }
    }
    return texts;
}

// A text that the game made in one language and still draws after the player chose the other is seen by the rule of
// the language's texts, whatever text of the tables it is: every text of English and of French that the other
// language words otherwise, and that is none of the other language's own texts, breaks the rule in the other.
TEST(MenusInLanguages, TheTextRuleSeesEveryTextOfTheTablesLeftInTheLanguageBefore) {
    const std::map<std::string, std::string> english = tableTexts(""), french = tableTexts("_FR");
    ASSERT_GT(english.size(), 400u);
    std::set<std::string> englishTexts, frenchTexts;
    for (const auto& [row, text] : english) englishTexts.insert(text);
    for (const auto& [row, text] : french) frenchTexts.insert(text);
    int judged = 0;
    std::vector<std::string> unseen;
    for (const auto& [row, text] : english) {
        const auto other = french.find(row);
        if (other == french.end() || other->second == text) continue;
        const struct {
            const std::string& left;
            int spoken;
            const std::set<std::string>& spokenTexts;
        } ways[] = {{text, 1, frenchTexts}, {other->second, 0, englishTexts}};
        for (const auto& [left, spoken, spokenTexts] : ways) {
            // A text that both languages have (a name, a number) reads as the new language's too.
            if (spokenTexts.count(left)) continue;
            ++judged;
            if (support::rules::whyNotOfTheLanguage(left, spoken).empty())
                unseen.push_back(row + " \"" + left + "\" in language " + std::to_string(spoken));
        }
    }
    EXPECT_GT(judged, 400);
    EXPECT_EQ(unseen, std::vector<std::string>{}) << unseen.size() << " of " << judged;
}

// The villager's words follow the story: the elder's call before his errand, the road once it is given, whether the
// errand was given in town a moment ago or the town was entered after it.
TEST_F(MenusAsPlayed, ThePeopleSpeakAsTheStoryStands) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    const auto villagerSays = [&] {
        std::set<std::string> lines;
        if (!hands.use("florin", {0, -150, 0}, 2)) return std::string("no talk");
        hands.talkThrough([&] {
            if (state().dialog().shown) lines.insert(state().dialog().text);
            return !state().dialog().npcTalk && !state().dialog().shown;
        });
        hands.settle();
        std::string all;
        for (const std::string& line : lines) all += "[" + line + "]";
        return all;
    };
    // Twice each time, since the villager's lines take turns.
    const std::string before = villagerSays() + villagerSays();
    EXPECT_NE(before.find("asking for you"), std::string::npos) << before;
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
    ASSERT_TRUE(hands.settle());
    const std::string after = villagerSays() + villagerSays();
    EXPECT_EQ(after.find("asking for you"), std::string::npos) << after;
    EXPECT_NE(after.find("walk out to the plain"), std::string::npos) << after;
    // And when the town is entered again, from the plain, the town's own script says the same.
    ASSERT_TRUE(hands.walkInto("to_plain1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(hands.walkInto("to_city1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("city1"));
    ASSERT_TRUE(hands.settle());
    const std::string back = villagerSays() + villagerSays();
    EXPECT_EQ(back.find("asking for you"), std::string::npos) << back;
    EXPECT_NE(back.find("walk out to the plain"), std::string::npos) << back;
}

// The plain's automatic save, made after half a minute in town, is listed with that time played and the chapter that
// the story stands in, the prologue's; what the list shows of every slot on every frame is the rule's.
TEST_F(MenusAsPlayed, AnAutosaveIsListedWithTheTimePlayedBeforeIt) {
    constexpr int kFramesInTown = 1800;
    const auto secondsInTown =
        std::chrono::duration_cast<std::chrono::seconds>(RunningGame::kFrame * kFramesInTown).count();
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    game.runFrames(kFramesInTown);
    ASSERT_TRUE(hands.walkInto("to_plain1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.settle());
    const save::SlotSummary autosave = save::inspectSlot(save::kAutosaveSlot);
    ASSERT_TRUE(autosave.used());
    EXPECT_EQ(autosave.levelName, "plain1");
    EXPECT_EQ(autosave.chapter, 0) << "the prologue, until the elder has spoken";
    unsigned hours = 0, minutes = 0, seconds = 0;
    ASSERT_EQ(std::sscanf(autosave.playTime.c_str(), "%u:%u:%u", &hours, &minutes, &seconds), 3) << autosave.playTime;
    EXPECT_GE((hours * 60 + minutes) * 60 + seconds, secondsInTown) << autosave.playTime;
    menuKey();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_load"));
    settle();
    EXPECT_TRUE(showsText(MENU_SAVE_LOAD, "Time " + autosave.playTime)) << joined(textsOn(MENU_SAVE_LOAD));
    EXPECT_TRUE(showsText(MENU_SAVE_LOAD, "Chapter 0 | Autosave: Plain")) << joined(textsOn(MENU_SAVE_LOAD));
}

// A slot shows the chapter that the story stood in when it was written: the town's save on arrival, before the elder
// has spoken, the prologue's 0; the plain's, after his errand, chapter 1.
TEST_F(MenusAsPlayed, ASlotShowsTheChapterTheStoryStoodInWhenItWasWritten) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    const save::SlotSummary onArrival = save::inspectSlot(save::kAutosaveSlot);
    ASSERT_TRUE(onArrival.used());
    EXPECT_EQ(onArrival.levelName, "city1");
    EXPECT_EQ(onArrival.chapter, 0) << "the story's prologue: the elder has not spoken yet";
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
    ASSERT_TRUE(hands.settle());
    EXPECT_EQ(save::inspectSlot(save::kAutosaveSlot).chapter, 0) << "a slot keeps what was written into it";
    ASSERT_TRUE(hands.walkInto("to_plain1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.settle());
    const save::SlotSummary onThePlain = save::inspectSlot(save::kAutosaveSlot);
    EXPECT_EQ(onThePlain.levelName, "plain1");
    EXPECT_EQ(onThePlain.chapter, 1) << "the elder's errand opened the first chapter";
    menuKey();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_load"));
    settle();
    EXPECT_TRUE(showsText(MENU_SAVE_LOAD, "Chapter 1 | Autosave: Plain")) << joined(textsOn(MENU_SAVE_LOAD));
}

}  // namespace
