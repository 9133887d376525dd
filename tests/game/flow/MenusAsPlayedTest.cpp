#include "ScriptedPlay.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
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
#include "game/world/CTreasureBox.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"
#include "support/Troubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The menus as a new player meets them on routes of his own: each screen left by its own Back, each popup answered
// before anything under it, every answer of the shop said in words, every text in the language that the settings
// chose and every line of the people as the story stands.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

/// The texts that one of the screens shows, one piece or button a line.
std::vector<std::string> textsOn(int screen) {
    std::vector<std::string> texts;
    for (const support::ShownElement& element : support::shownElements({screen}))
        if (!element.text.empty()) texts.push_back(element.text);
    return texts;
}

bool showsText(int screen, const std::string& words) {
    const std::vector<std::string> texts = textsOn(screen);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(words) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) all += "[" + text + "] ";
    return all;
}

/// Whether a clip of a screen's movie shows.
bool clipShown(int screen, const char* path) {
    IMenuBase* movie = menus().getScreen(screen);
    const qbswf::character* clip = movie ? movie->Find(path) : nullptr;
    return menus().isEnabled(screen) && clip && clip->get_visible();
}

bool inGameMenuShown() {
    const UI_InGameMenu* menu = menus().Get_InGameMenu();
    return (menu && menu->isOpen()) || AppSession::current().menuRequest != InGameMenuRequest::None;
}

class MenusAsPlayed : public ::testing::Test {
protected:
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

// The load list of the title, opened by Continue, is left by its own Back button as by BACK: the title shows again
// and takes the touches, and BACK there is the title's own. Each slot names its place as the world map does, never by
// the level's file.
TEST_F(MenusAsPlayed, TheTitlesLoadListLeavesByItsBackAndNamesEachPlace) {
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 60));
    ASSERT_TRUE(
        game.stepUntil([] { return save::inspectSlot(save::kAutosaveSlot).state == save::SlotState::Saved; }, 600))
        << "the arrival's autosave";
    ASSERT_TRUE(quitToTitle()) << Hands::where();

    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_SAVE_LOAD, "btn_slot0"); }, 120));
    settle();
    const std::vector<std::string> slots = textsOn(MENU_SAVE_LOAD);
    EXPECT_TRUE(showsText(MENU_SAVE_LOAD, "Autosave: Plain")) << joined(slots);
    EXPECT_FALSE(showsText(MENU_SAVE_LOAD, "plain1")) << joined(slots);

    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_back"));
    settle();
    EXPECT_EQ(joined(textsOn(MENU_SAVE_LOAD)), "") << "nothing of the list stays over the title";
    EXPECT_TRUE(showsText(MENU_MAIN_MENU, "New Game"));
    // The title takes its own buttons again: Continue opens the list once more, and BACK leaves it as well.
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(game.stepUntil([] { return menus().getSaveLoad()->isOpen(); }, 60));
    back();
    EXPECT_FALSE(menus().getSaveLoad()->isOpen());
    EXPECT_EQ(joined(textsOn(MENU_SAVE_LOAD)), "");
    EXPECT_FALSE(Hands::questionShown()) << "BACK on the list leaves the list, and asks nothing";
}

// A box's notice takes every key until its OK: BACK closes it and does nothing else, MENU waits for it.
TEST_F(MenusAsPlayed, ANoticeTakesEveryKeyUntilItIsClosed) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(hands.use("box_city1_1", {0, 160, 0}, 1)) << Hands::where();
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_GET_ITEM, "info"); }, 120)) << "the box tells what it held";
    menuKey();
    EXPECT_TRUE(clipShown(MENU_GET_ITEM, "info")) << "MENU leaves the notice up";
    EXPECT_FALSE(inGameMenuShown()) << "MENU opens nothing over the notice";
    back();
    EXPECT_FALSE(clipShown(MENU_GET_ITEM, "info")) << "BACK closes the notice";
    EXPECT_FALSE(inGameMenuShown()) << "and only that: one key acts once";
    settle(30);
    EXPECT_FALSE(inGameMenuShown());
    EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);
    // With the notice gone the keys are the field's again.
    back();
    EXPECT_TRUE(game.stepUntil(inGameMenuShown, 30)) << "BACK opens the in-game menu";
}

// A box that holds several of its item says how many it gave, as the bag's count of it rises by as many: the town's
// first box holds two potions. The rules that every play keeps look at every notice of items gained.
TEST_F(MenusAsPlayed, ABoxOfSeveralSaysHowManyItGave) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    const std::uint32_t potion = CItemManager::GetInstance()->GetItemIDtoName("Potion");
    ASSERT_NE(potion, 0u);
    const std::uint32_t had = CInventory::GetInstance()->GetItemIDCount(potion);
    ASSERT_TRUE(hands.use("box_city1_1", {0, 160, 0}, 1)) << Hands::where();
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_GET_ITEM, "info"); }, 120)) << "the box tells what it held";
    EXPECT_EQ(CInventory::GetInstance()->GetItemIDCount(potion), had + 2);
    qbswf::as_value said;
    ASSERT_TRUE(menus().getScreen(MENU_GET_ITEM)->Find("info")->get_member(qbswf::qb_string("text"), &said));
    EXPECT_EQ(std::string(said.to_string()), "Potion x2");
}

// A box that names an item the tables lack holds nothing the player could carry: it opens empty, says nothing of a
// full bag, and the fault is the data's, in the log. A box that names nothing opens as empty.
TEST(MenusAsPlayedWithTroubles, ABoxOfAnItemThatNoTableHoldsOpensEmptyAndTheLogSaysWhy) {
    support::Troubles troubles;
    RunningGame game{RunningGame::Settings{.width = 854}};
    Hands hands{game};
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    for (const char* named : {"Elixir", ""}) {
        CTreasureBox* box = scripted::named<CTreasureBox>("box_city1_1");
        ASSERT_NE(box, nullptr);
        box->m_itemName = named;
        box->m_finished = false;
        const auto held = [] {
            std::uint32_t count = 0;
            for (const CItem& item : CInventory::GetInstance()->GetSlots()) count += item.m_count;
            return count;
        };
        const std::uint32_t before = held();
        ASSERT_TRUE(hands.use("box_city1_1", {0, 160, 0}, 1)) << Hands::where();
        game.runFrames(20);
        EXPECT_FALSE(clipShown(MENU_GET_ITEM, "single")) << "no notice of a full bag for \"" << named << "\"";
        EXPECT_TRUE(box->m_finished) << named;
        EXPECT_EQ(held(), before);
        const std::string said = troubles.takeText(game);
        if (*named) {
            EXPECT_NE(said.find("\"Elixir\""), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

// A conversation is not paused from under it: its pause button does not show while the people talk, as MENU opens
// nothing then, and both come back with the field.
TEST_F(MenusAsPlayed, NoPauseOverAConversation) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(game.stepUntil([] { return state().dialog().shown; }, 60));
    settle();
    EXPECT_FALSE(clipShown(MENU_GET_ITEM, "btn_pause")) << "no pause button over the conversation";
    EXPECT_FALSE(clipShown(MENU_DIALOG, "btn_skip")) << "no Skip where there is no cut scene to skip";
    game.tapCharacter(MENU_GET_ITEM, "btn_pause");
    settle();
    EXPECT_FALSE(inGameMenuShown());
    menuKey();
    EXPECT_FALSE(inGameMenuShown());
    // From his first line to his last, however many pages each has.
    int framesWithThePause = 0;
    ASSERT_TRUE(hands.talkThrough([&] {
        framesWithThePause += clipShown(MENU_GET_ITEM, "btn_pause");
        return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown;
    }));
    EXPECT_EQ(framesWithThePause, 0);
    ASSERT_TRUE(hands.settle());
    EXPECT_TRUE(game.stepUntil([] { return clipShown(MENU_GET_ITEM, "btn_pause"); }, 60)) << "back with the field";
}

/// The words of the field HUD's question that shows; empty when none does.
std::string questionText() {
    if (!clipShown(MENU_GET_ITEM, "yesNo")) return "";
    qbswf::as_value text;
    menus().getScreen(MENU_GET_ITEM)->Find("yesNo")->get_member(qbswf::qb_string("text"), &text);
    return text.to_string();
}

/// The words of the field HUD's notice that shows, closed by its OK; empty when none came.
std::string readNotice(RunningGame& game, Hands& hands) {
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

// The smith's shop with the elder's purse: every Yes says what came of it, a ware's price stands on its line, and a
// ware chosen stays chosen after a trade and after the notices that follow it, so that Buy buys it again.
TEST_F(MenusAsPlayed, TheShopSaysWhatCameOfEveryAnswer) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
    ASSERT_TRUE(hands.settle());
    CInventory& bag = *CInventory::GetInstance();
    constexpr std::uint32_t kBlade = 12002, kBladePrice = 120, kPotion = 21001, kPotionPrice = 15;
    const std::uint32_t gold = bag.GetGold();
    ASSERT_EQ(gold / kBladePrice, 2u) << "the purse pays for two blades";
    ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
    settle();

    // The weapons: the blade's line holds its name and its price on one line.
    ASSERT_TRUE(hands.tap(MENU_VENDER, "tab0"));
    settle();
    const std::vector<support::ShownElement> shown = support::shownElements({MENU_VENDER});
    const auto blade = std::find_if(shown.begin(), shown.end(), [](const support::ShownElement& element) {
        return element.text.find("Harbour Blade") != std::string::npos;
    });
    ASSERT_NE(blade, shown.end()) << joined(textsOn(MENU_VENDER));
    EXPECT_EQ(blade->text, "Harbour Blade  120 gold");
    EXPECT_LT(blade->bottom - blade->top, 30) << "one line, no price wrapped under the name";

    // Chosen once, bought by Buy three times: twice with the gold for it, told each time (the first blade also wins a
    // trophy, told after it), then without, told so.
    const auto buyAgain = [&] {
        return hands.tap(MENU_VENDER, "btn_buy") && hands.tap(MENU_GET_ITEM, "yesNo.btn_yes");
    };
    ASSERT_TRUE(hands.tap(MENU_VENDER, "pick0"));
    ASSERT_TRUE(buyAgain());
    EXPECT_EQ(readNotice(game, hands), "You bought the Harbour Blade.");
    while (!readNotice(game, hands).empty()) {
    }
    ASSERT_TRUE(buyAgain()) << "Buy asks about the blade still chosen";
    EXPECT_EQ(readNotice(game, hands), "You bought the Harbour Blade.");
    ASSERT_TRUE(buyAgain());
    EXPECT_EQ(readNotice(game, hands), "Not enough gold.") << "Yes without the gold says so";
    EXPECT_EQ(bag.GetItemIDCount(kBlade), 2u);
    EXPECT_EQ(bag.GetGold(), gold - 2 * kBladePrice);

    // The bag's side, once the trophy's notice is read: the panel forgets the ware of the other side, the potions
    // held are one line, and a potion sells at half its price.
    while (!readNotice(game, hands).empty()) {
    }
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_sell"));
    ASSERT_TRUE(hands.tap(MENU_VENDER, "tab4"));
    settle();
    EXPECT_FALSE(showsText(MENU_VENDER, "120 gold")) << joined(textsOn(MENU_VENDER));
    const std::uint32_t potions = bag.GetItemIDCount(kPotion);
    ASSERT_GT(potions, 0u) << "the elder's potion";
    const std::vector<std::string> lines = textsOn(MENU_VENDER);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Potion x" + std::to_string(potions) + "  7 gold"), 1)
        << joined(lines);
    ASSERT_TRUE(hands.tap(MENU_VENDER, "pick0"));
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_sell"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    EXPECT_EQ(readNotice(game, hands), "You sold the Potion.");
    EXPECT_EQ(bag.GetGold(), gold - 2 * kBladePrice + kPotionPrice / 2);
    // The screen's questions carry a count (the sample's shop asks for one at a time): a question and its answer for
    // several name how many, both ways.
    const std::uint32_t before = bag.GetItemIDCount(kPotion);
    menus().Get_Vender()->OnFSCommand("4", "4|0|3");
    settle();
    EXPECT_EQ(questionText(), "Buy Potion x3?");
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    EXPECT_EQ(readNotice(game, hands), "You bought the Potion x3.");
    ASSERT_EQ(bag.GetItemIDCount(kPotion), before + 3);
    menus().Get_Vender()->OnFSCommand("5", "4|0|2");
    settle();
    EXPECT_EQ(questionText(), "Sell Potion x2?");
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    EXPECT_EQ(readNotice(game, hands), "You sold the Potion x2.");
    EXPECT_EQ(bag.GetItemIDCount(kPotion), before + 1);
    // With nothing chosen on the shop's side, Buy says what it needs instead of doing nothing.
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
    settle();
    EXPECT_TRUE(showsText(MENU_VENDER, "Choose a ware first.")) << joined(textsOn(MENU_VENDER));
}

// What a quest pays is told, once its talk has ended: the elder's purse by its gold and its potion, and the levels
// that a quest's experience reaches by the member and the level.
TEST_F(MenusAsPlayed, WhatAQuestPaysIsToldOnceItsTalkHasEnded) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    CInventory& bag = *CInventory::GetInstance();
    const std::uint32_t gold = bag.GetGold();
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    bool overTheTalk = false;
    ASSERT_TRUE(hands.talkThrough([&] {
        overTheTalk = overTheTalk || (state().dialog().shown && Hands::noticeShown());
        return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown;
    }));
    EXPECT_FALSE(overTheTalk) << "a notice over the conversation";
    EXPECT_EQ(readNotice(game, hands), "You receive 300 gold.\nYou receive the Potion.");
    EXPECT_EQ(bag.GetGold(), gold + 300);

    // A quest of a story's own, paid with enough experience for levels: each member's new level is told, after the
    // skills that they learn at them.
    ASSERT_TRUE(hands.settle());
    scripted::runScript("VQ.QuestDic_Add(900) VQ.SetQuestReward(900, 4, 5000) VQ.AddQuest(900) "
                        "VQ.DoQuestComplete(900)");
    std::string told;
    for (std::string notice; !(notice = readNotice(game, hands)).empty();) told += notice + "\n";
    const CPartySystem& party = *CPartySystem::Current();
    for (const char* name : {"vuvodud", "dudod"}) {
        const CPlayer* member = party.GetPartyMember(std::string_view(name));
        ASSERT_NE(member, nullptr) << name;
        ASSERT_GT(member->GetLevel(), 1u) << name;
        const std::string shown = std::string(1, static_cast<char>(std::toupper(name[0]))) + (name + 1);
        EXPECT_NE(told.find(shown + " reaches level " + std::to_string(member->GetLevel()) + "."), std::string::npos)
            << told;
    }
    EXPECT_NE(told.find("The party gains 5000 experience."), std::string::npos) << told;
}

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

// Every screen of the in-game menu and of the title is left by its own Back button as by BACK: the screen draws
// nothing any more and the one it came from takes the touches again. The pages are those of the menu's buttons.
TEST_F(MenusAsPlayed, EveryScreenIsLeftByItsOwnBack) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    struct Page {
        const char* button;
        int screen;
        const char* back;
    };
    const Page pages[] = {
        {"btn_status", MENU_INVEN, "back"},         {"btn_items", MENU_INVEN, "back"},
        {"btn_shards", MENU_SHARD, "back"},         {"btn_use", MENU_VENDER, "back"},
        {"btn_leader", MENU_LEADER_CHANGE, "back"}, {"btn_map", MENU_MINI_MAP, "back"},
        {"btn_quests", MENU_SUB_QUEST, "back"},     {"btn_settings", MENU_OPTION, "btn_back"},
        {"btn_load", MENU_SAVE_LOAD, "btn_back"},   {"btn_help", MENU_MAIN_MENU, "help.btn_help_back"}};
    menuKey();
    // The status page's Weapon with nothing in the bag to wear says so.
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_status"));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_INVEN, "tab0"); }, 120));
    settle();
    ASSERT_TRUE(hands.tap(MENU_INVEN, "tab0"));
    EXPECT_EQ(readNotice(game, hands), "Nothing in the bag fits here.");
    ASSERT_TRUE(hands.tap(MENU_INVEN, "back"));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_IN_GAME_MENU, "btn_status"); }, 60));
    for (const auto& page : pages) {
        SCOPED_TRACE(page.button);
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, page.button));
        ASSERT_TRUE(game.stepUntil([&] { return clipShown(page.screen, page.back); }, 120));
        settle();
        ASSERT_TRUE(hands.tap(page.screen, page.back));
        settle();
        EXPECT_EQ(joined(textsOn(page.screen)), "") << "nothing of the page stays";
        EXPECT_TRUE(game.stepUntil([] { return clipShown(MENU_IN_GAME_MENU, "btn_status"); }, 60))
            << "the in-game menu is back";
    }
    menuKey();
    ASSERT_TRUE(quitToTitle()) << Hands::where();
    const Page titlePages[] = {{"btn_options", MENU_OPTION, "btn_back"},
                               {"btn_continue", MENU_SAVE_LOAD, "btn_back"},
                               {"btn_help", MENU_MAIN_MENU, "help.btn_help_back"}};
    for (const auto& page : titlePages) {
        SCOPED_TRACE(page.button);
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, page.button));
        ASSERT_TRUE(game.stepUntil([&] { return clipShown(page.screen, page.back); }, 120));
        settle();
        ASSERT_TRUE(hands.tap(page.screen, page.back));
        settle();
        if (page.screen != MENU_MAIN_MENU) {
            EXPECT_EQ(joined(textsOn(page.screen)), "") << "nothing of the page stays";
        }
        EXPECT_TRUE(game.stepUntil([] { return clipShown(MENU_MAIN_MENU, "btn_new"); }, 60)) << "the title is back";
    }
}

// BACK steps back one screen at a time: from the world map to the map it was opened from, then to the in-game menu.
TEST_F(MenusAsPlayed, BackFromTheWorldMapLeadsToTheMapItCameFrom) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    menuKey();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_map"));
    ASSERT_TRUE(hands.tap(MENU_MINI_MAP, "btn_world"));
    ASSERT_TRUE(game.stepUntil([] { return menus().getWorldMap()->isOpen(); }, 60));
    settle();
    back();
    EXPECT_FALSE(menus().getWorldMap()->isOpen());
    EXPECT_TRUE(game.stepUntil([] { return menus().getMiniMap()->isOpen() && clipShown(MENU_MINI_MAP, "back"); }, 60))
        << "the map again";
    EXPECT_FALSE(menus().Get_InGameMenu()->isOpen());
    back();
    EXPECT_FALSE(menus().getMiniMap()->isOpen());
    EXPECT_TRUE(game.stepUntil([] { return clipShown(MENU_IN_GAME_MENU, "btn_status"); }, 60)) << "then the menu";
}

}  // namespace

// The settings lie over the title that opened them: a touch on them, off their own buttons, where a button of the
// title stands under them, is theirs. New Game under the settings' panel once started a game with the settings still
// open, whose BACK in the opening's cut scene then brought the title's screen back over the field.
TEST_F(MenusAsPlayed, ATouchOnTheSettingsNeverReachesTheTitleUnderThem) {
    ASSERT_TRUE(game.toTitle());
    settle();
    std::vector<std::pair<int, int>> underneath;
    for (const support::ShownElement& element : support::shownElements({MENU_MAIN_MENU})) {
        if (!element.button) continue;
        const int middle = (element.top + element.bottom) / 2;
        for (const int x : {element.left + 6, (element.left + element.right) / 2, element.right - 6})
            underneath.emplace_back(x, middle);
    }
    ASSERT_FALSE(underneath.empty());
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_options"));
    ASSERT_TRUE(game.stepUntil([] { return menus().getOption()->isOpen(); }, 60));
    settle();
    const std::vector<support::ShownElement> settings = support::shownElements({MENU_OPTION});
    int tapped = 0;
    for (const auto& point : underneath) {
        const int x = point.first;
        const int y = point.second;
        const bool onASetting = std::any_of(settings.begin(), settings.end(), [&](const support::ShownElement& e) {
            return e.button && x >= e.left && x <= e.right && y >= e.top && y <= e.bottom;
        });
        if (onASetting) continue;
        game.tap(x, y);
        settle();
        ++tapped;
        EXPECT_EQ(game.state(), GAME_MAIN_MENU) << "a touch at " << x << ", " << y;
        EXPECT_TRUE(menus().getOption()->isOpen()) << "a touch at " << x << ", " << y;
        EXPECT_FALSE(Hands::questionShown()) << "a touch at " << x << ", " << y;
        if (game.state() != GAME_MAIN_MENU) break;
    }
    EXPECT_GT(tapped, 0) << "some of the title's buttons lie under the settings' panel";
}
