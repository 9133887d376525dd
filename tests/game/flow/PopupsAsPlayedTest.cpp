#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "game/app/HostBridge.h"
#include "game/battle/CBattleManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/battle/UI_BattleResult.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/world/CTreasureBox.h"
#include "qbswf/timeline/root.h"
#include "support/PlayRuleSight.h"
#include "support/PlayRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest-spi.h>

#include <cctype>

// The popups as a new player meets them: each answered before anything under it, by one key or one touch, and
// none over a conversation; a page over the title keeps its touches.

namespace {

using namespace menus_played;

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

// A box's notice, which only tells, takes every touch off its OK as a notice with an answer does: a touch on the
// field beside it opens nothing, and one that reached the pause button under it would break the rule that a popup
// takes every touch.
TEST_F(MenusAsPlayed, ABoxsNoticeTakesTheTouchesBesideIt) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("box_city1_1", {0, 160, 0}, 1)) << Hands::where();
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_GET_ITEM, "info"); }, 120)) << "the box tells what it held";
    settle();
    // Beside the panel, on the veil, and where the pause button stands under it.
    const support::ShownElement* pause = nullptr;
    const std::vector<support::ShownElement> shown = support::shownElements({MENU_GET_ITEM});
    for (const support::ShownElement& element : shown)
        if (element.path == "btn_pause") pause = &element;
    ASSERT_NE(pause, nullptr);
    for (const auto& [x, y] :
         {std::pair{40, 40}, std::pair{(pause->left + pause->right) / 2, (pause->top + pause->bottom) / 2}}) {
        game.tap(x, y);
        settle();
        EXPECT_TRUE(clipShown(MENU_GET_ITEM, "info")) << x << ", " << y;
        EXPECT_FALSE(inGameMenuShown()) << x << ", " << y;
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});

    // The pause button's own command, as if the touch had gone through the veil to it.
    EXPECT_NONFATAL_FAILURE(
        {
            game.press(40, 40);
            game.frame();
            menus().Get_GetItem()->OnFSCommand("7", "");
            game.runFrames(3);
        },
        "with a notice shown, a touch at");
    game.release(40, 40);
}

// A box that holds several of its item says how many it gave, in the words of every gift, as the bag's count of it
// rises by as many: the town's first box holds two potions. The rules that every play keeps look at every notice of
// items gained.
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
    EXPECT_EQ(std::string(said.to_string()), "You receive the Potion x2.");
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

// A script row that names what no table holds (an item, a skill, a character, a quest) logs the name once, however
// often the row runs, and does nothing else: the bag, the purse, what the party wears and knows, and the quests stay.
TEST(MenusAsPlayedWithTroubles, AScriptRowThatNamesWhatNoTableHoldsLogsItOnceAndDoesNothing) {
    support::Troubles troubles;
    RunningGame game{RunningGame::Settings{.width = 854}};
    Hands hands{game};
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    troubles.takeText(game);
    const auto seen = [] {
        std::string now = "gold " + std::to_string(CInventory::GetInstance()->GetGold());
        for (const CItem& item : CInventory::GetInstance()->GetSlots())
            now += " " + std::to_string(item.m_id) + "x" + std::to_string(item.m_count);
        for (const auto& [name, member] : runningParty()->GetMembers()) {
            now += " " + name + ":";
            for (std::uint32_t slot = 0; slot < 4; ++slot)
                now += std::to_string(member->GetEquipmentItem_UI(slot).m_id) + ",";
            for (const int skill : member->GetSkills()) now += "s" + std::to_string(skill);
        }
        for (const auto& [name, info] : CCharacterManager::GetInstance()->CharacterInfo())
            now += " " + name + std::to_string(info.m_listSkill.size());
        const CQuestProc& quests = *CQuestProc::GetInstance();
        now +=
            " quests " + std::to_string(quests.currentQuests.size()) + "/" + std::to_string(quests.doneQuests.size());
        return now;
    };
    struct Case {
        const char* chunk;
        const char* named;
    };
    const Case cases[] = {
        {"VQ.AddItem(98765, 1)", "\"98765\""},
        {"VQ.AddItemName('Elixir', 2)", "\"Elixir\""},
        {"VQ.RemoveItem(98766, 1)", "\"98766\""},
        {"VQ.ExistItem(98767)", "\"98767\""},
        {"VQ.InitEquipment('char', 'Moon Blade')", "\"Moon Blade\""},
        {"VQ.AddEquipment('char', 'Star Cap')", "\"Star Cap\""},
        {"VQ.LearnSkill('vuvodud', 'Moonfall', 1)", "\"Moonfall\""},
        {"VQ.LearnSkill('nobody', 'blade', 1)", "\"nobody\""},
        {"VQ.AddSkill('vuvodud', 987)", "\"987\""},
        {"VQ.AddSkill('somebody', 1)", "\"somebody\""},
        {"VQ.AddVendorItemTable('smith', 'Sun Shield')", "\"Sun Shield\""},
        {"VQ.SetVendorItemTable('smith', 0, 'Rain Boots')", "\"Rain Boots\""},
        {"VQ.SetVendorSPItem('smith', 0, 'Wind Ring')", "\"Wind Ring\""},
        {"VQ.AddQuest(9901)", "\"9901\""},
        {"VQ.DoQuestComplete(9902)", "\"9902\""},
        {"VQ.DoQuestCompleteForce(9903)", "\"9903\""},
    };
    for (const auto& [chunk, named] : cases) {
        const std::string before = seen();
        scripted::runScript(chunk);
        scripted::runScript(chunk);
        game.runFrames(5);
        EXPECT_EQ(seen(), before) << chunk;
        const std::string said = troubles.takeText(game);
        std::size_t lines = 0;
        for (std::size_t at = said.find(named); at != std::string::npos; at = said.find(named, at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << chunk << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << chunk << ": the row's one line alone" << said;
    }
    EXPECT_FALSE(clipShown(MENU_GET_ITEM, "single")) << "nothing told to the player";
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

/// The cave's first words, read by touch from the frame they show to the talk's end: a Skip that the box draws is
/// tapped and must end the talk at once; else Next is tapped and must turn the page. Returns the pages turned.
int readTheCavesFirstWords(RunningGame& game, Hands& hands) {
    EXPECT_TRUE(game.stepUntil([] { return state().dialog().shown; }, 300))
        << "the cave's first words; " << Hands::where() << " state " << state().getState();
    int pages = 0;
    for (int frame = 0; frame < 3000 && state().dialog().shown; ++frame) {
        if (clipShown(MENU_DIALOG, "btn_skip")) {
            EXPECT_TRUE(hands.tap(MENU_DIALOG, "btn_skip"));
            EXPECT_TRUE(game.stepUntil([] { return !state().dialog().shown; }, 60))
                << "the talk's Skip, tapped on its page " << pages + 1 << ", ends it at once";
            return pages;
        }
        if (!clipShown(MENU_DIALOG, "box.btn_page") || !game.tapCharacter(MENU_DIALOG, "box.btn_page")) {
            game.frame();
            continue;
        }
        ++pages;
        // The page typed out shows whole at the first tap, and the next one comes at the second.
        game.runFrames(2);
    }
    EXPECT_FALSE(state().dialog().shown) << "Next read the talk to its end";
    return pages;
}

// The cave's opening talk, on the arrival that a new game walks into and again after the title's Load of the
// cave's automatic save: a talk of the field, with no scene behind it to skip, it draws no Skip that would do nothing,
// and Next reads it on to its end, when the hall's skeletons come.
TEST(CaveTalk, IsReadOnByNextAndDrawsNoSkipOnArrivalAndAfterTheCavesAutosaveIsLoaded) {
    const support::TempFolder saves;
    {
        RunningGame game{RunningGame::Settings{.width = 854, .saveFolder = saves.path()}};
        Hands hands{game};
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        // The elder's errand, which sends the party across the plain to the cave.
        ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
        ASSERT_TRUE(
            hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
        ASSERT_TRUE(hands.settle());
        ASSERT_TRUE(hands.walkInto("to_plain1")) << Hands::where();
        ASSERT_TRUE(hands.enterLevel("plain1"));
        ASSERT_TRUE(hands.settle());
        // The plain's roaming monsters let the party pass: the way to the cave is what is walked here.
        scripted::runScript("VQ.SetPlayerDisregard(1)");
        ASSERT_TRUE(hands.walkTo({0, 5000, 0}, 80)) << Hands::where();
        ASSERT_TRUE(hands.walkInto("to_cave1")) << Hands::where();
        ASSERT_TRUE(hands.enterLevel("cave1"));
        EXPECT_GT(readTheCavesFirstWords(game, hands), 0);
        const save::SlotSummary autosave = save::inspectSlot(save::kAutosaveSlot);
        ASSERT_TRUE(autosave.used());
        ASSERT_EQ(autosave.levelName, "cave1");
        EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
    }
    RunningGame game{RunningGame::Settings{.width = 854, .saveFolder = saves.path()}};
    Hands hands{game};
    ASSERT_TRUE(game.toTitle());
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue", 300));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, ("btn_slot" + std::to_string(save::kAutosaveSlot)).c_str()));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(hands.enterLevel("cave1")) << "the cave's automatic save";
    EXPECT_GT(readTheCavesFirstWords(game, hands), 0);
    // The save is from before the road's quest paid on the arrival: it pays again, and its notice, read by its OK,
    // holds the skeletons until then.
    EXPECT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok", 300)) << "the road's pay; " << Hands::where();
    EXPECT_TRUE(game.stepUntil([] { return state().getState() == GAME_BATTLE_LOADING; }, 600))
        << "the hall's skeletons come once the words and the notice are read; " << Hands::where();
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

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

// A finger held on the title's Quit while BACK asks whether to quit: the question takes the finger's lift, and once
// it is answered no, the next tap on any of the title's buttons acts. The title, which saw the press and not the lift,
// once took the next finger put down for the first still held, dragged off Quit, and its lift on another button for
// a release outside Quit: Continue, Settings and Help did nothing.
TEST(TitleAfterTheQuitQuestion, EachButtonActsWhenTheQuestionTookTheLiftOfAFingerHeldOnQuit) {
    const struct {
        const char* button;
        bool (*opened)();
    } buttons[] = {
        {"btn_options", [] { return menus().getOption()->isOpen(); }},
        {"btn_help", [] { return menus().Get_MainMenu()->getPageState() == UI_MainMenu::Help; }},
    };
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.button);
        RunningGame played;
        ASSERT_TRUE(played.toTitle());
        played.runFrames(MenuMgr::kCloseFrames + 3);
        int x = 0, y = 0;
        ASSERT_TRUE(played.characterPoint(MENU_MAIN_MENU, "btn_quit", x, y));
        played.press(x, y);
        played.frame();
        played.back();
        played.runFrames(MenuMgr::kCloseFrames + 3);
        ASSERT_TRUE(Hands::questionShown()) << "BACK asks whether to quit";
        played.release(x, y);
        played.frame();
        ASSERT_TRUE(played.tapCharacter(MENU_GET_ITEM, "yesNo.btn_no"));
        played.runFrames(MenuMgr::kCloseFrames + 3);
        ASSERT_FALSE(Hands::questionShown());
        ASSERT_TRUE(played.tapCharacter(MENU_MAIN_MENU, row.button));
        played.runFrames(MenuMgr::kCloseFrames + 3);
        EXPECT_TRUE(row.opened()) << row.button << " tapped after the question";
        EXPECT_EQ(played.rules().breaks(), std::vector<std::string>{});
    }
}

// A script's notice that comes over a conversation waits for its end, as a quest's pay does, and is told then.
TEST_F(MenusAsPlayed, AScriptsNoticeOverAConversationIsToldOnceTheTalkHasEnded) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(game.stepUntil([] { return state().dialog().shown; }, 120)) << Hands::where();
    // The script's words are the test's own.
    support::takeAsTableTexts({"A key lies in the grass."});
    scripted::runScript("VQ.ShowGetItemText('A key lies in the grass.')");
    bool overTheTalk = false;
    ASSERT_TRUE(hands.talkThrough([&] {
        overTheTalk = overTheTalk || (state().dialog().shown && Hands::noticeShown());
        return !state().dialog().shown;
    })) << Hands::where();
    EXPECT_FALSE(overTheTalk) << "a notice over the conversation";
    std::string told;
    for (std::string notice; !(notice = readNotice(game, hands)).empty();) told += notice + "\n";
    EXPECT_NE(told.find("A key lies in the grass."), std::string::npos) << told;
}

// Notices told together wait for each other, and each shows in the place of the last, the same panel and OK with
// other words: the OK of one acts, as the next takes its place (a quest's pay and the skill that its levels teach).
// Shown again with the same words, the OK leaves the player what he saw, and the rule that buttons act says so.
TEST_F(MenusAsPlayed, ANoticesOkActsWhenTheNextNoticeTakesItsPlace) {
    constexpr const char* kRule = "a button drawn enabled acts when tapped";
    // Longer than a button's answer may take: what has not changed by then never will.
    constexpr int kWaitedOut = 150;
    const auto noticeSays = [] {
        qbswf::as_value text;
        if (!clipShown(MENU_GET_ITEM, "info")) return std::string();
        menus().getScreen(MENU_GET_ITEM)->Find("info")->get_member(qbswf::qb_string("text"), &text);
        return std::string(text.to_string());
    };
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    scripted::runScript(
        "VQ.ShowGetItemText('The party gains 400 experience.') VQ.ShowGetItemText('Dudod learned Blast.')");
    ASSERT_TRUE(game.stepUntil([&] { return noticeSays() == "The party gains 400 experience."; }, 60));
    settle();
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok"));
    game.runFrames(kWaitedOut);
    EXPECT_EQ(noticeSays(), "Dudod learned Blast.") << "the next notice in the place of the one answered";
    EXPECT_EQ(game.rules().breaksOf(kRule), 0);

    scripted::runScript("VQ.ShowGetItemText('Dudod learned Blast.')");
    settle();
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok"));
    EXPECT_NONFATAL_FAILURE(game.runFrames(kWaitedOut), "changed nothing");
    EXPECT_EQ(noticeSays(), "Dudod learned Blast.");
    EXPECT_EQ(game.rules().breaksOf(kRule), 1);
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
    scripted::runScript(
        "VQ.QuestDic_Add(900) VQ.SetQuestReward(900, 4, 5000) VQ.AddQuest(900) "
        "VQ.DoQuestComplete(900)");
    std::string told;
    for (std::string notice; !(notice = readNotice(game, hands)).empty();) told += notice + "\n";
    const CPartySystem& party = *runningParty();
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

// A quest that a victory completes pays at the battle's end, after the victory's own screen: a skill that the level
// it reaches teaches is told back in the field, after what the quest paid, as a skill learnt elsewhere is told.
TEST_F(MenusAsPlayed, ASkillThatAVictorysQuestTeachesIsToldBackInTheField) {
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 60));
    flow::screens::finishAllTutorials();
    CPlayer* leader = state().getLeader();
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader->GetLevel(), 1u);
    // Laid out as the story's quests are: won over the plain's goblin, it pays the party enough experience for the
    // leader's third level, whose skill is Gull Blade. The goblin's own experience leaves him on the first.
    scripted::runScript(
        "VQ.QuestDic_Add(901)\n"
        "VQ.QuestDic_AddTarget(901, 4, 'goblin_b', 1)\n"
        "VQ.SetQuestReward(901, 4, 400)\n"
        "VQ.AddQuest(901)\n");
    ASSERT_TRUE(CQuestProc::GetInstance()->IsCurrent(901));
    ASSERT_TRUE(hands.walkIntoMonster("goblin_b"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 300));
    ASSERT_TRUE(hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; }));
    ASSERT_EQ(state().battle()->GetBattleResult(), 0) << "won";
    EXPECT_LT(leader->GetLevel(), 3u) << "the battle alone teaches nothing";
    ASSERT_TRUE(hands.tap(MENU_BATTLE_RESULT, "done", 300));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 600));
    EXPECT_TRUE(CQuestProc::GetInstance()->IsDone(901));
    EXPECT_GE(leader->GetLevel(), 3u);
    std::vector<std::string> told;
    for (std::string words = readNotice(game, hands); !words.empty(); words = readNotice(game, hands))
        told.push_back(words);
    const auto learnt = std::find_if(told.begin(), told.end(), [](const std::string& words) {
        return words.find("learned Gull Blade") != std::string::npos;
    });
    EXPECT_NE(learnt, told.end()) << joined(told);
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [](const std::string& words) { return words.find("Gull Blade") != std::string::npos; }),
              1)
        << joined(told);
}

/// The in-game menu's cards as members join and leave in the middle of a game: each card a member's, a member's card
/// for each place of the party. Dudod, joined, reaches his second level as the story pays him, and learns Rally from
/// it: the field tells it, once, in his name.
TEST_F(MenusAsPlayed, TheCardsFollowWhoJoinsAndLeavesAndDudodsRallyIsToldInTheField) {
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 60));
    flow::screens::finishAllTutorials();
    const auto cards = [&] {
        menuKey();
        std::vector<std::string> names;
        for (int card = 0; card < 3; ++card) {
            const std::string path = "member" + std::to_string(card);
            if (clipShown(MENU_IN_GAME_MENU, path.c_str()))
                names.emplace_back(menus().Get_InGameMenu()->GetRoot()->get_variable((path + ".name").c_str()).c_str());
        }
        EXPECT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
        EXPECT_TRUE(game.stepUntil([] { return !inGameMenuShown(); }, 60));
        settle();
        return names;
    };
    EXPECT_EQ(cards(), (std::vector<std::string>{"Vuvodud"}));
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    settle();
    EXPECT_EQ(cards(), (std::vector<std::string>{"Vuvodud", "Dudod"}));
    const CPlayer* dudod = runningParty()->GetPartyMember(std::string_view("dudod"));
    ASSERT_NE(dudod, nullptr);
    ASSERT_EQ(dudod->GetLevel(), 1u);

    // As the story's quests pay the party: enough experience for Dudod's second level, whose skill is Rally.
    scripted::runScript(
        "VQ.QuestDic_Add(902)\n"
        "VQ.SetQuestReward(902, 4, 400)\n"
        "VQ.AddQuest(902)\n"
        "VQ.DoQuestComplete(902)\n");
    ASSERT_TRUE(game.stepUntil([&] { return dudod->GetLevel() >= 2; }, 300)) << "the quest's experience";
    std::vector<std::string> told;
    for (std::string words = readNotice(game, hands); !words.empty(); words = readNotice(game, hands))
        told.push_back(words);
    EXPECT_EQ(std::count_if(told.begin(), told.end(),
                            [](const std::string& words) {
                                return words.find("Dudod") != std::string::npos &&
                                       words.find("Rally") != std::string::npos;
                            }),
              1)
        << joined(told);
    const int rally = CCharacterManager::GetInstance()->SkillID().at("rally");
    const std::list<std::int32_t>& known = CCharacterManager::GetInstance()->CharacterInfo().at("dudod").m_listSkill;
    EXPECT_NE(std::find(known.begin(), known.end(), rally), known.end()) << "and he knows it";

    scripted::runScript("VQ.RemovePartyMember('dudod')");
    settle();
    EXPECT_EQ(cards(), (std::vector<std::string>{"Vuvodud"}));
}

/// Every page's line that gives a hero's figures is held to what he holds: a line made to read other figures than
/// his breaks the rule, on the status page (his name and level, his health, his experience), on Use Item's member
/// lines and on the change of leader's list, as does a line of one who is not of the party; and a line of another
/// page that begins with a hero's name and gives figures, which the rule has no reading of, breaks it as well.
TEST_F(MenusAsPlayed, EveryPagesLineOfAHerosFiguresIsHeldToWhatHeHolds) {
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 60));
    flow::screens::finishAllTutorials();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    settle();
    struct Case {
        const char* button;
        int screen;
        const char* line;
        const char* wrong;
        const char* said;
    };
    const Case cases[] = {
        {"btn_status", MENU_INVEN, "member", "Vuvodud  Level 7", "status page's name line"},
        {"btn_status", MENU_INVEN, "health", "HP 1/2  MP 3/4", "health line"},
        {"btn_status", MENU_INVEN, "experience", "EXP 123  Next 456", "experience line"},
        {"btn_use", MENU_VENDER, "member1", "Dudod HP 1/2", "Use Item's member line"},
        {"btn_use", MENU_VENDER, "member1", "Zirid HP 100/100", "no place in the party"},
        {"btn_leader", MENU_LEADER_CHANGE, "member0", "> Vuvodud  Level 1  HP 1/2", "change of leader's line"},
        {"btn_quests", MENU_SUB_QUEST, "quest0", "Vuvodud  HP 5/90", "no reading of this rule"},
    };
    for (const Case& with : cases) {
        SCOPED_TRACE(std::string(with.button) + ", " + with.line);
        menuKey();
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, with.button));
        settle();
        IMenuBase& page = *menus().getScreen(with.screen);
        qbswf::character* field = page.Find(with.line);
        ASSERT_TRUE(field && field->get_visible()) << with.line;
        qbswf::as_value was;
        ASSERT_TRUE(field->get_member(qbswf::qb_string("text"), &was));
        const std::unique_ptr<support::PlayRule> rule = support::rules::panelsShowWhatTheHeroesHold();
        const support::RuleSight sight(game, 0, {});
        EXPECT_EQ(rule->check(sight), "") << "the page as it stands, \"" << was.to_string() << "\"";
        support::takeAsTableTexts({with.wrong});
        field->set_member(qbswf::qb_string("text"), qbswf::as_value(with.wrong));
        if (with.screen == MENU_SUB_QUEST) {
            // A line the rule has no reading of breaks it as soon as it is drawn.
            EXPECT_NONFATAL_FAILURE(game.frame(), "no reading of this rule");
        } else {
            // The frames that the rule gives a line to follow a change; the game's own rules run on none of them.
            std::string broken;
            for (int frame = 0; frame < 5 && broken.empty(); ++frame)
                broken = rule->check(support::RuleSight(game, frame, {}));
            EXPECT_NE(broken.find(with.said), std::string::npos) << broken;
        }
        field->set_member(qbswf::qb_string("text"), was);
        back();
        settle();
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back")) << Hands::where();
        ASSERT_TRUE(game.stepUntil([] { return !menus().isEnabled(MENU_IN_GAME_MENU); }, 120)) << Hands::where();
    }
    EXPECT_EQ(game.rules().breaks().size(), 1u) << "the line planted on the quests' page alone";
}

}  // namespace

namespace {

/// The screens that are on, but those that come and go by themselves (a level's title, a transition).
std::set<int> screensOn() {
    std::set<int> on;
    for (int id = 0; id < MENU_COUNT; ++id)
        if (menus().isEnabled(id) && id != MENU_MAP_TITLE && id != MENU_TRANSITION) on.insert(id);
    return on;
}

std::string newlyOn(const std::set<int>& before) {
    std::string opened;
    for (int id : screensOn())
        if (!before.count(id)) opened += std::to_string(id) + " ";
    return opened;
}

/// Where the field HUD's buttons stand, read while they show.
struct FieldButtons {
    int pauseX = 0, pauseY = 0, actionX = 0, actionY = 0;
};

/// The ways a player or the phone could put a screen over what waits for an answer: the phone sending the game away
/// and back, the places of the field's Pause and action buttons, MENU and BACK.
struct Way {
    const char* name;
    void (*act)(RunningGame&, const FieldButtons&);
};

const Way kWays[] = {
    {"the phone's pause",
     [](RunningGame& game, const FieldButtons&) {
         game.pause();
         game.runFrames(3);
         game.resume();
     }},
    {"a touch on the Pause button's place",
     [](RunningGame& game, const FieldButtons& at) { game.tap(at.pauseX, at.pauseY); }},
    {"a touch on the action button's place",
     [](RunningGame& game, const FieldButtons& at) { game.tap(at.actionX, at.actionY); }},
    {"MENU", [](RunningGame& game, const FieldButtons&) { game.menu(); }},
    {"BACK", [](RunningGame& game, const FieldButtons&) { game.back(); }},
};

}  // namespace

// Nothing opens over a conversation or a notice, by any way in: the phone's pause and resume, a touch where the
// Pause button and the action button stand in the field, MENU or BACK. BACK closes a notice, as its OK does, and
// opens nothing besides. The phone's pause once opened the in-game menu over a conversation.
TEST_F(MenusAsPlayed, NoScreenOpensOverAConversationOrANotice) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    FieldButtons at;
    ASSERT_TRUE(game.characterPoint(MENU_GET_ITEM, "btn_pause", at.pauseX, at.pauseY));
    ASSERT_TRUE(game.characterPoint(MENU_GET_ITEM, "btn_action", at.actionX, at.actionY));
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        for (const bool talk : {true, false}) {
            const char* what = talk ? "a conversation" : "a script's notice";
            SCOPED_TRACE(what);
            if (talk) {
                ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
                ASSERT_TRUE(game.stepUntil([] { return state().dialog().shown; }, 120)) << Hands::where();
            } else {
                support::takeAsTableTexts({"A key lies in the grass."});
                scripted::runScript("VQ.ShowGetItemText('A key lies in the grass.')");
                ASSERT_TRUE(game.stepUntil(Hands::noticeShown, 60));
            }
            settle();
            const std::set<int> before = screensOn();
            way.act(game, at);
            settle(30);
            EXPECT_EQ(newlyOn(before), "") << "screens opened over " << what;
            EXPECT_FALSE(inGameMenuShown());
            EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);
            if (talk) {
                EXPECT_TRUE(state().dialog().shown) << "the conversation goes on";
            } else if (std::string(way.name) != "BACK") {
                EXPECT_TRUE(Hands::noticeShown()) << "the notice waits";
            }
            // Answered as the player answers it, for the next way.
            if (talk) {
                ASSERT_TRUE(hands.talkThrough([] { return !state().dialog().shown; }));
            }
            while (!readNotice(game, hands).empty()) {
            }
            if (inGameMenuShown()) back();
            ASSERT_TRUE(hands.settle());
        }
    }
}

// Nor over the opening's cut scene, by any of those ways.
TEST(CutScene, NoScreenOpensOverIt) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        RunningGame game{RunningGame::Settings{.width = 854}};
        Hands hands{game};
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
        ASSERT_TRUE(game.toTitle());
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_new"));
        ASSERT_TRUE(game.stepUntilState(GAME_CINEMATIC, 900));
        game.runFrames(60);
        // The field's buttons stand where they stand on every screen of this size; none shows in the scene.
        FieldButtons at;
        game.characterPoint(MENU_GET_ITEM, "btn_pause", at.pauseX, at.pauseY);
        game.characterPoint(MENU_GET_ITEM, "btn_action", at.actionX, at.actionY);
        const std::set<int> before = screensOn();
        way.act(game, at);
        game.runFrames(40);
        EXPECT_EQ(newlyOn(before), "") << "screens opened over the cut scene";
        EXPECT_FALSE(inGameMenuShown());
    }
}

// New Game starts a game and nothing else: the title's other buttons, tapped after it and handed to the game in the
// same frame (as the host hands over the touches that it held through a pause), open no page over the loading.
TEST(TitleStart, NoPageOfTheTitleOpensOverTheLoadingThatNewGameBegan) {
    for (const char* after : {"btn_options", "btn_help", "btn_quit"}) {
        SCOPED_TRACE(after);
        RunningGame game;
        ASSERT_TRUE(game.toTitle());
        game.runFrames(MenuMgr::kCloseFrames + 3);
        int newX = 0, newY = 0, afterX = 0, afterY = 0;
        ASSERT_TRUE(game.characterPoint(MENU_MAIN_MENU, "btn_new", newX, newY));
        ASSERT_TRUE(game.characterPoint(MENU_MAIN_MENU, after, afterX, afterY));
        game.press(newX, newY);
        game.release(newX, newY);
        game.press(afterX, afterY);
        game.release(afterX, afterY);
        ASSERT_TRUE(game.stepUntilState(GAME_LEVEL_LOADING, 120));
        for (int frame = 0; frame < 60 && game.state() == GAME_LEVEL_LOADING; ++frame) {
            game.frame();
            EXPECT_FALSE(menus().isEnabled(MENU_OPTION)) << "the settings over the loading";
            EXPECT_FALSE(menus().isEnabled(MENU_SAVE_LOAD)) << "the load list over the loading";
            EXPECT_FALSE(Hands::questionShown()) << "a question over the loading";
            if (HasFailure()) break;
        }
    }
}

namespace {

using namespace menus_played;

/// The words of a line of the victory's screen.
std::string resultLine(const char* line) {
    return menus().GetBattleResult()->GetRoot()->get_variable((std::string(line) + ".text").c_str()).c_str();
}

// The party's first arrival in the cave, from the plain's portal as the errand's road leads: the quest of the road
// pays its experience there, which brings both heroes to their second level. The notice that tells it stands before
// the hall's skeletons, which wait for its OK rather than take it away unread; and the victory over them tells the
// gold won beside the purse.
TEST_F(MenusAsPlayed, TheCavesArrivalTellsItsLevelsBeforeTheAmbushAndTheVictoryTheGoldWon) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    scripted::runScript(
        "VQ.DoQuestCompleteForce(100) VQ.DoQuestCompleteForce(110) VQ.AddQuest(120) "
        "VQ.AddPartyMember('dudod', 'dudod', 1)");
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LEAVING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.talkThrough([] { return state().getState() == GAME_FIELD_SCENE && !state().dialog().shown; }));
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.settle());
    // The plain's own monsters keep away: the road to the cave is the one walked.
    scripted::runScript("VQ.SetPlayerDisregard(1)");
    ASSERT_TRUE(hands.walkInto("to_cave1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("cave1"));
    ASSERT_TRUE(hands.talkThrough([] { return Hands::noticeShown() || state().getState() != GAME_FIELD_SCENE; }, 3000));
    ASSERT_EQ(state().getState(), GAME_FIELD_SCENE) << "the ambush came before the notice";
    game.runFrames(120);
    EXPECT_EQ(state().getState(), GAME_FIELD_SCENE) << "the skeletons wait for the notice's OK";
    EXPECT_EQ(readNotice(game, hands),
              "The party gains 120 experience.\nVuvodud reaches level 2.\nDudod reaches level 2.");
    EXPECT_EQ(state().getLeader()->GetLevel(), 2u);

    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 600)) << "the ambush, once the notice is read; " << Hands::where();
    const std::uint32_t owned = CInventory::GetInstance()->GetGold();
    ASSERT_TRUE(hands.fightUntil([] { return state().battle()->GetGameState() == GS_RESULT; }));
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_BATTLE_RESULT, "done"); }, 300));
    const std::uint32_t purse = CInventory::GetInstance()->GetGold();
    ASSERT_GT(purse, owned) << "the skeletons carry gold";
    const std::string gold = resultLine("line4");
    EXPECT_EQ(gold.substr(0, gold.find("   ")),
              "Gold +" + std::to_string(purse - owned) + " (" + std::to_string(purse) + ")");
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// The words that a level's script begins behind the loading screen wait there unseen, under the screen that covers
// everything: its Continue, pressed and lifted in one frame as a mouse's click may give them, answers the loading
// screen and no popup, and the words show once the field has come in.
TEST_F(MenusAsPlayed, TheLoadingScreensContinueLeadsOnToTheWordsThatWaitBehindIt) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    scripted::runScript(
        "VQ.DoQuestCompleteForce(100) VQ.DoQuestCompleteForce(110) VQ.AddQuest(120) "
        "VQ.AddPartyMember('dudod', 'dudod', 1)");
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LEAVING);
    game.frame();
    ASSERT_TRUE(game.stepUntil(
        [] {
            return state().getState() == GAME_LEVEL_LOADING && state().loading().step == 10 && state().dialog().shown;
        },
        600))
        << "the plain's first words begin behind the loading screen";
    game.runFrames(30);
    int x = 0, y = 0;
    ASSERT_TRUE(game.characterPoint(MENU_LOADING, "btn_go", x, y));
    game.press(x, y);
    game.release(x, y);
    game.frame();
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 30));
    game.runFrames(10);
    EXPECT_TRUE(state().dialog().shown) << "the words wait for the player in the field";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// What a script asks for that leaves the field (a battle, another level, a race) comes as it asked, but only once the
// player has answered the notice that waits before him: taken away with the field, its words would go unread.
TEST_F(MenusAsPlayed, AScriptsWayOutOfTheFieldWaitsForTheNoticesOk) {
    struct Case {
        const char* request;
        StateCode comes;
    };
    // From the town to the plain, where a battle has its ground.
    const Case cases[] = {
        {"VQ.SetNextMap('plain1', 'from_city1') VQ.JumpNextMap()", GAME_LEVEL_LEAVING},
        {"VQ.DoBattle_Base('plain_fight', 'goblin', '-', '-')", GAME_BATTLE_LOADING},
    };
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    support::takeAsTableTexts({"A key lies in the grass."});
    for (const Case& test : cases) {
        ASSERT_EQ(state().getState(), GAME_FIELD_SCENE) << test.request;
        scripted::runScript("VQ.ShowGetItemText('A key lies in the grass.')");
        ASSERT_TRUE(game.stepUntil([] { return Hands::noticeShown(); }, 60)) << test.request;
        scripted::runScript(test.request);
        game.runFrames(120);
        EXPECT_EQ(state().getState(), GAME_FIELD_SCENE) << test.request << ": the field waits for the OK";
        EXPECT_EQ(readNotice(game, hands), "A key lies in the grass.") << test.request;
        EXPECT_TRUE(game.stepUntilState(test.comes, 60)) << test.request << ": what the script asked for, after it";
        if (test.comes == GAME_LEVEL_LEAVING) {
            ASSERT_TRUE(hands.enterLevel("plain1")) << Hands::where();
            ASSERT_TRUE(
                hands.talkThrough([] { return state().getState() == GAME_FIELD_SCENE && !state().dialog().shown; }));
            flow::screens::finishAllTutorials();
            ASSERT_TRUE(hands.settle());
        }
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// The stick held towards the town's way on as a notice comes: the party does not leave the town under it, and goes
// on its way once the player has tapped its OK.
TEST_F(MenusAsPlayed, AWayOnWalkedIntoUnderANoticeWaitsForItsOk) {
    constexpr float kNear = 900;
    constexpr int kHeld = 150;
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    support::takeAsTableTexts({"A key lies in the grass."});
    const kelvor::core::vector3df way = Hands::positionOf("to_plain1");
    bool told = false;
    int shownFrames = 0;
    hands.steer([&] { return way; },
                [&] {
                    kelvor::core::vector3df apart = way - state().getLeader()->CMovement::GetPos();
                    apart.z = 0;
                    if (!told && apart.getLength() < kNear) {
                        scripted::runScript("VQ.ShowGetItemText('A key lies in the grass.')");
                        told = true;
                    }
                    if (Hands::noticeShown()) ++shownFrames;
                    return shownFrames > kHeld || state().getState() != GAME_FIELD_SCENE;
                });
    ASSERT_TRUE(told) << Hands::where();
    EXPECT_EQ(state().getState(), GAME_FIELD_SCENE) << "the party left under the notice; " << Hands::where();
    EXPECT_EQ(readNotice(game, hands), "A key lies in the grass.");
    // The way on that the party reached meanwhile leads on at once; one still ahead, when the stick takes it.
    const auto leaving = [] {
        return state().getState() == GAME_LEVEL_LEAVING || state().getState() == GAME_LEVEL_LOADING;
    };
    EXPECT_TRUE(game.stepUntil(leaving, 60) || hands.walkInto("to_plain1")) << Hands::where();
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

namespace held {

/// A script's notice up and settled, waiting for its OK.
void noticeUp(RunningGame& game) {
    scripted::runScript("VQ.ShowGetItemText('The party gains 400 experience.')");
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_GET_ITEM, "info"); }, 60));
    game.runFrames(MenuMgr::kCloseFrames + 3);
}

/// The pause button's own command, as if an input had gone through the notice's veil to it.
void throughTheVeil() {
    menus().Get_GetItem()->OnFSCommand("7", "");
}

}  // namespace held

// A notice takes every input that does not answer it, however it comes: a finger held over many frames and lifted, a
// finger dragged, a finger put down before the notice came and lifted under it, the menu key, and a key that the host
// held through a pause until the game ran again. Each is given as the game takes it (nothing opens) and then with the
// pause button acting on it under the notice, which the rule that a popup takes every touch and key calls a fault.
TEST(PopupTakesEveryInput, HeldDraggedOrBegunBeforeItAndEveryKeyThatDoesNotAnswerIt) {
    using Given = void (*)(RunningGame&, void (*)());
    const auto none = [] {};
    const struct {
        const char* way;
        bool noticeFirst;  ///< whether the notice is up before the way begins
        Given given;       ///< the inputs, with the act under the veil where the last of them is taken
        const char* said;
    } ways[] = {
        {"a finger held", true,
         [](RunningGame& game, void (*act)()) {
             game.press(40, 40);
             game.runFrames(12);
             game.release(40, 40);
             act();
             game.frame();
         },
         "a finger lifted at 40, 40 on frame"},
        {"a finger dragged", true,
         [](RunningGame& game, void (*act)()) {
             game.press(40, 40);
             game.frame();
             game.move(90, 60);
             game.frame();
             game.move(140, 80);
             act();
             game.frame();
             game.release(140, 80);
             game.frame();
         },
         "and what followed it to frame"},
        {"a finger put down before the notice", false,
         [](RunningGame& game, void (*act)()) {
             game.press(40, 40);
             game.frame();
             held::noticeUp(game);
             game.release(40, 40);
             act();
             game.frame();
         },
         "a finger lifted at 40, 40 on frame"},
        {"the menu key", true,
         [](RunningGame& game, void (*act)()) {
             game.menu();
             act();
             game.frame();
         },
         "the menu key on frame"},
        {"a key held through a pause", true,
         [](RunningGame& game, void (*act)()) {
             game.pause();
             game.menu();
             game.resume();
             ASSERT_TRUE(game.stepUntil([] { return !hostWords().menuKey; }, 10));
             act();
             game.frame();
         },
         "the menu key on frame"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        RunningGame game{RunningGame::Settings{.width = 854}};
        Hands hands{game};
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        // As the game takes it: the notice stays, nothing opens under it.
        if (way.noticeFirst) held::noticeUp(game);
        way.given(game, none);
        game.runFrames(MenuMgr::kCloseFrames + 3);
        EXPECT_TRUE(clipShown(MENU_GET_ITEM, "info"));
        EXPECT_FALSE(inGameMenuShown());
        EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
        // With the pause button acting under the notice.
        if (!way.noticeFirst) {
            ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok"));
            game.runFrames(MenuMgr::kCloseFrames + 3);
        }
        EXPECT_NONFATAL_FAILURE(
            {
                way.given(game, held::throughTheVeil);
                game.runFrames(3);
            },
            way.said);
    }
}

// BACK closes a notice and does nothing else while a finger lies on the view and drags it: a screen that opens after
// the notice has gone, with no other input that could open it, is the key's second act.
TEST_F(MenusAsPlayed, OneKeyActsOnceWhileAFingerDragsTheView) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    const auto backUnderADrag = [&](void (*act)()) {
        held::noticeUp(game);
        game.press(300, 200);
        game.frame();
        game.move(310, 205);
        game.frame();
        game.back();
        game.move(320, 210);
        game.frame();
        EXPECT_FALSE(clipShown(MENU_GET_ITEM, "info")) << "BACK closes the notice";
        act();
        for (int step = 0; step < 4; ++step) {
            game.move(330 + step * 10, 215);
            game.frame();
        }
        game.release(370, 215);
        game.runFrames(MenuMgr::kCloseFrames + 3);
    };
    backUnderADrag([] {});
    EXPECT_FALSE(inGameMenuShown());
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
    EXPECT_NONFATAL_FAILURE(backUnderADrag(held::throughTheVeil), "both answered a popup and opened screen");
}

}  // namespace
