#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"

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
    // English chosen again on the fourth step: one more makes it French, and Back applies it.
    ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_language"));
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

}  // namespace
