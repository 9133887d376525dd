#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/flow/FieldScreens.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The sample as a new player's hands meet it, through the running game: the popups take every touch while they wait
// for an answer, every way back to the title shows the title whole, the hand button acts whenever it offers to talk,
// and the smith sells by the buttons a player presses.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::ShownElement;
using support::state;

constexpr std::uint32_t kBlade = 12002;
constexpr std::uint32_t kBladePrice = 120;
constexpr std::uint32_t kPotion = 21001;

const qbswf::character* shownClip(int screen, const char* path) {
    IMenuBase* menu = menus().getScreen(screen);
    const qbswf::character* clip = menu && menus().isEnabled(screen) ? menu->Find(path) : nullptr;
    return clip && clip->get_visible() ? clip : nullptr;
}

/// The text of the field HUD's notice with one button, as the player reads it.
std::string noticeText() {
    if (!shownClip(MENU_GET_ITEM, "single")) return "";
    qbswf::as_value text;
    menus().getScreen(MENU_GET_ITEM)->Find("single")->get_member(qbswf::qb_string("text"), &text);
    return text.to_string();
}

bool questionShown() {
    const UI_GetItem* hud = menus().Get_GetItem();
    return hud && hud->hasYesNoCallback();
}

/// What a touch that reaches the game could change: the state, the screens that are on, the question and notices.
std::string situation() {
    std::string text = "state " + std::to_string(int(state().getState())) + ", screens";
    // The map's title and the curtain come and go by themselves.
    for (int id = 0; id < MENU_COUNT; ++id)
        if (menus().isEnabled(id) && id != MENU_MAP_TITLE && id != MENU_TRANSITION) text += " " + std::to_string(id);
    const UI_GetItem* hud = menus().Get_GetItem();
    text += hud && hud->hasYesNoCallback() ? ", a question" : "";
    text += hud && hud->hasSingleCallback() ? ", a notice" : "";
    text += shownClip(MENU_GET_ITEM, "info") ? ", an item's notice" : "";
    text += ", gold " + std::to_string(CInventory::GetInstance()->GetGold());
    return text;
}

bool within(const ShownElement& element, const std::vector<ShownElement>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const ShownElement& box) {
        const int x = (element.left + element.right) / 2, y = (element.top + element.bottom) / 2;
        return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
    });
}

class PlayedByHand : public ::testing::Test {
protected:
    PlayedByHand() : hands(game) {}

    /// While the field HUD's popup `popup` shows over `under`, a tap on each button of `under`, and on the popup's
    /// panel, changes nothing; the popup's own buttons are left for its answer.
    void expectThePopupHoldsTheTouch(const char* name, int under, const char* popup) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(game.stepUntil([&] { return shownClip(MENU_GET_ITEM, popup) != nullptr; }, 120)) << situation();
        game.runFrames(10);
        support::keepPicture(std::string("popup-") + name, game.picture());
        std::vector<ShownElement> answers;
        for (const ShownElement& element : support::shownElements({MENU_GET_ITEM}))
            if (element.button && element.path.rfind(popup, 0) == 0) answers.push_back(element);
        ASSERT_FALSE(answers.empty()) << "the popup has buttons";
        const std::string before = situation();
        int tapped = 0;
        for (const ShownElement& element : support::shownElements({under})) {
            if (!element.button || within(element, answers)) continue;
            game.tap((element.left + element.right) / 2, (element.top + element.bottom) / 2);
            game.runFrames(MenuMgr::kCloseFrames + 3);
            ++tapped;
            EXPECT_EQ(situation(), before) << "a tap on " << element.path << " under the popup";
            EXPECT_TRUE(shownClip(MENU_GET_ITEM, popup)) << "the popup stays after a tap on " << element.path;
        }
        // The field HUD's own buttons, which the popup's movie holds beside it.
        for (const char* path : {"btn_pause", "btn_action"}) {
            int x = 0, y = 0;
            if (under != MENU_GET_ITEM || !shownClip(MENU_GET_ITEM, path) || !game.characterPoint(under, path, x, y))
                continue;
            game.tap(x, y);
            game.runFrames(MenuMgr::kCloseFrames + 3);
            ++tapped;
            EXPECT_EQ(situation(), before) << "a tap on " << path << " under the popup";
        }
        EXPECT_GT(tapped, 0) << "buttons under the popup";
        // The panel between the popup's text and its buttons.
        const ShownElement& first = answers.front();
        game.tap((first.left + first.right) / 2, first.top - 20);
        game.runFrames(MenuMgr::kCloseFrames + 3);
        EXPECT_EQ(situation(), before) << "a tap on the popup's panel";
    }

    /// The title, however the game came back to it: it shows whole, with Continue as the slots say, nothing of the
    /// game over it, and BACK there asks whether to quit.
    void expectTheTitle(const std::string& way) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 900)) << situation();
        game.runFrames(40);
        support::keepPicture("title-after-" + way, game.picture());
        EXPECT_EQ(support::layoutTroubles(support::shownElements({MENU_MAIN_MENU}), game.picture()), "");
        EXPECT_TRUE(titleNamesTheGame()) << "the title says whose it is";
        EXPECT_TRUE(shownClip(MENU_MAIN_MENU, "btn_continue")) << "a game is saved: Continue is there to tap";
        EXPECT_FALSE(shownClip(MENU_MAIN_MENU, "btn_continue_off"));
        for (int id = 0; id < MENU_COUNT; ++id) {
            if (id == MENU_JOYSTICK || MenuMgr::isGameScreen(id)) {
                EXPECT_FALSE(menus().isEnabled(id)) << "screen " << id << " over the title";
            }
        }
        game.back();
        game.runFrames(MenuMgr::kCloseFrames + 3);
        EXPECT_TRUE(questionShown()) << "BACK on the title asks whether to quit";
        EXPECT_TRUE(AppSession::current().quitQuestionShown);
        ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_no"));
        game.runFrames(MenuMgr::kCloseFrames + 3);
        EXPECT_EQ(game.host.exits, 0);
    }

    static bool titleNamesTheGame() {
        const auto shown = support::shownElements({MENU_MAIN_MENU});
        return std::any_of(shown.begin(), shown.end(),
                           [](const ShownElement& e) { return e.text.find("Sollerand") != std::string::npos; });
    }

    /// A button tapped once it shows, and the frames that its click takes to arrive.
    bool press(int screen, const char* path) {
        if (!hands.tap(screen, path)) return false;
        game.runFrames(8);
        return true;
    }

    /// From the title into the field of the game last saved, every tutorial read.
    void continueTheGame() {
        ASSERT_TRUE(press(MENU_MAIN_MENU, "btn_continue"));
        ASSERT_TRUE(press(MENU_SAVE_LOAD, "btn_slot0"));
        ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_TRUE(hands.enterLevel("city1"));
        ASSERT_TRUE(hands.settle());
        game.runFrames(30);
    }

    void openTheMenu() {
        ASSERT_TRUE(press(MENU_GET_ITEM, "btn_pause"));
        ASSERT_TRUE(game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60));
        game.runFrames(10);
    }

    /// The talk that the hand button starts with the one it faces: a conversation, or a shop.
    bool talkStarts() {
        return game.stepUntil(
            [] {
                const UI_Vender* shop = menus().Get_Vender();
                return state().dialog().shown || (shop && shop->isShopOpen());
            },
            120);
    }

    RunningGame game;
    Hands hands{game};
};

TEST_F(PlayedByHand, APopupTakesEveryTouchOverEachScreenUntilItIsAnswered) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();

    // The field: the notice of what a box held, over the field's own buttons.
    ASSERT_TRUE(hands.use("box_city1_1", {0, 160, 0}, 1)) << Hands::where();
    expectThePopupHoldsTheTouch("field", MENU_GET_ITEM, "info");
    ASSERT_TRUE(press(MENU_GET_ITEM, "info.btn_ok"));

    // The smith's question before he sells.
    ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
    ASSERT_TRUE(press(MENU_VENDER, "pick0"));
    ASSERT_TRUE(press(MENU_VENDER, "btn_ok"));
    expectThePopupHoldsTheTouch("shop", MENU_VENDER, "yesNo");
    ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_no"));
    ASSERT_TRUE(press(MENU_VENDER, "back"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 60));
    ASSERT_TRUE(hands.settle());

    // The equipment's question, and the in-game menu's own.
    openTheMenu();
    ASSERT_TRUE(press(MENU_IN_GAME_MENU, "btn_status"));
    ASSERT_TRUE(press(MENU_INVEN, "btn_auto"));
    expectThePopupHoldsTheTouch("equipment", MENU_INVEN, "yesNo");
    ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_no"));
    ASSERT_TRUE(press(MENU_INVEN, "back"));
    ASSERT_TRUE(press(MENU_IN_GAME_MENU, "btn_quit"));
    expectThePopupHoldsTheTouch("menu", MENU_IN_GAME_MENU, "yesNo");
    ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 600));
    game.runFrames(30);

    // The title's question, and the load list's.
    ASSERT_TRUE(press(MENU_MAIN_MENU, "btn_quit"));
    expectThePopupHoldsTheTouch("title", MENU_MAIN_MENU, "yesNo");
    ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_no"));
    ASSERT_TRUE(press(MENU_MAIN_MENU, "btn_continue"));
    ASSERT_TRUE(press(MENU_SAVE_LOAD, "btn_slot0"));
    expectThePopupHoldsTheTouch("load", MENU_SAVE_LOAD, "yesNo");
    ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_no"));
    EXPECT_EQ(state().getState(), GAME_MAIN_MENU) << "no game was loaded";
    EXPECT_EQ(game.host.exits, 0);
}

TEST_F(PlayedByHand, EveryWayBackToTheTitleShowsItWholeWithContinueAndItsQuestion) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();

    // The in-game menu's button and its question's Yes.
    openTheMenu();
    ASSERT_TRUE(press(MENU_IN_GAME_MENU, "btn_quit"));
    ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_yes"));
    expectTheTitle("quit-by-touch");

    // BACK on the in-game menu, and BACK on its question.
    continueTheGame();
    openTheMenu();
    game.back();
    game.runFrames(MenuMgr::kCloseFrames + 3);
    ASSERT_TRUE(questionShown());
    game.back();
    expectTheTitle("back-twice");

    // BACK from the world page, through the map and the in-game menu, after the help was left by its own button.
    continueTheGame();
    openTheMenu();
    ASSERT_TRUE(press(MENU_IN_GAME_MENU, "btn_help"));
    EXPECT_FALSE(titleNamesTheGame()) << "the help over the in-game menu brings nothing of the title";
    ASSERT_TRUE(press(MENU_MAIN_MENU, "help.btn_help_back"));
    ASSERT_TRUE(game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    ASSERT_TRUE(press(MENU_IN_GAME_MENU, "btn_map"));
    ASSERT_TRUE(press(MENU_MINI_MAP, "btn_world"));
    ASSERT_TRUE(game.stepUntil([] { return menus().getWorldMap()->isOpen(); }, 60));
    game.back();
    game.runFrames(MenuMgr::kCloseFrames + 3);
    EXPECT_TRUE(menus().getMiniMap()->isOpen()) << "BACK on the world page leads to the map it was opened from";
    game.back();
    game.runFrames(MenuMgr::kCloseFrames + 3);
    EXPECT_TRUE(menus().Get_InGameMenu()->isOpen()) << "BACK on the map leads to the in-game menu";
    EXPECT_FALSE(menus().isEnabled(MENU_MAIN_MENU)) << "and shows nothing of the title";
    game.back();
    game.runFrames(MenuMgr::kCloseFrames + 3);
    EXPECT_TRUE(questionShown()) << "BACK on the in-game menu asks first";
    EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);
    game.back();
    expectTheTitle("back-from-the-world-page");
}

TEST_F(PlayedByHand, TheHandButtonTalksWheneverItOffersTo) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    // Each townsperson twice: the elder's errand first, and what he says once it is given.
    const struct {
        const char* name;
        kelvor::core::vector3df offset;
    } people[] = {{"elder", {0, -150, 0}}, {"florin", {0, -150, 0}}, {"guard", {-150, 0, 0}}, {"smith", {170, 0, 0}}};
    for (const auto& [name, offset] : people) {
        for (int talk = 1; talk <= 2; ++talk) {
            SCOPED_TRACE(std::string(name) + ", talk " + std::to_string(talk));
            ASSERT_TRUE(hands.use(name, offset, 2)) << Hands::where();
            EXPECT_TRUE(talkStarts()) << "the hand button offered to talk, and nothing came of it";
            ASSERT_TRUE(
                hands.talkThrough([] { return menus().Get_Vender()->isShopOpen() || !state().dialog().shown; }, 600));
            if (menus().Get_Vender()->isShopOpen()) {
                ASSERT_TRUE(press(MENU_VENDER, "back"));
            }
            ASSERT_TRUE(hands.settle());
        }
    }
}

TEST_F(PlayedByHand, TheSmithSellsAWareChosenAndThenBought) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.settle());
    const std::uint32_t gold = CInventory::GetInstance()->GetGold();
    ASSERT_GE(gold, kBladePrice) << "the elder's purse pays for a blade";
    ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
    // The blade heads the wares: chosen, then Buy, as a player trades.
    ASSERT_TRUE(press(MENU_VENDER, "pick0"));
    ASSERT_TRUE(press(MENU_VENDER, "btn_buy"));
    ASSERT_TRUE(game.stepUntil(questionShown, 60)) << "Buy asks about the ware chosen";
    ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntil([] { return CInventory::GetInstance()->GetItemIDCount(kBlade) == 1; }, 60));
    EXPECT_EQ(CInventory::GetInstance()->GetGold(), gold - kBladePrice);
    // The purchase is told, and the trophy that the first blade wins after it; each notice is closed by its OK.
    EXPECT_EQ(noticeText(), "You bought the Harbour Blade.");
    ASSERT_TRUE(press(MENU_GET_ITEM, "single.btn_ok"));
    hands.tap(MENU_GET_ITEM, "info.btn_ok", 120);
    // OK with nothing chosen says what it waits for, in a notice.
    ASSERT_TRUE(press(MENU_VENDER, "tab4"));
    game.runFrames(10);
    ASSERT_TRUE(press(MENU_VENDER, "btn_ok"));
    EXPECT_FALSE(questionShown());
    game.runFrames(5);
    EXPECT_EQ(noticeText(), "Choose a ware first.");
    support::keepPicture("shop-bought-by-hand", game.picture());
}

}  // namespace

namespace {

// The field's buttons stand by the screen's edges, which move with its size; the list is laid out in the middle.
TEST(PlayedByHandAtOtherSizes, TheSavePointsListShowsItsSlotsClearOfTheFieldsButtons) {
    for (const auto& [width, height] : {std::pair{960, 640}, std::pair{854, 480}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        RunningGame game(RunningGame::Settings{.width = width, .height = height});
        Hands hands(game);
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        ASSERT_TRUE(hands.use("save_city1", {0, 170, 0}, 1)) << Hands::where();
        ASSERT_TRUE(game.stepUntil([] { return menus().getSaveLoad()->isOpen(); }, 60));
        game.runFrames(20);
        const std::vector<int> shown = {MENU_SAVE_LOAD, MENU_GET_ITEM, MENU_JOYSTICK};
        support::keepPicture("save-point-list-" + std::to_string(width), game.picture());
        EXPECT_EQ(support::layoutTroubles(support::shownElements(shown), game.picture()), "");
        // And once the question over the last slot is answered and the game saved there.
        ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot3"));
        game.runFrames(8);
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        game.runFrames(60);
        support::keepPicture("save-point-saved-" + std::to_string(width), game.picture());
        EXPECT_EQ(support::layoutTroubles(support::shownElements(shown), game.picture()), "");
    }
}

TEST_F(PlayedByHand, TheSavePointsListShowsItsSlotsClearOfTheFieldsButtons) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("save_city1", {0, 170, 0}, 1)) << Hands::where();
    ASSERT_TRUE(game.stepUntil([] { return menus().getSaveLoad()->isOpen(); }, 60));
    game.runFrames(20);
    support::keepPicture("save-point-list", game.picture());
    const std::vector<int> shown = {MENU_SAVE_LOAD, MENU_GET_ITEM, MENU_JOYSTICK};
    EXPECT_EQ(support::layoutTroubles(support::shownElements(shown), game.picture()), "");
    // And once a game is saved there, the list as it stands again.
    ASSERT_TRUE(press(MENU_SAVE_LOAD, "btn_slot3"));
    ASSERT_TRUE(press(MENU_GET_ITEM, "yesNo.btn_yes"));
    game.runFrames(60);
    support::keepPicture("save-point-saved", game.picture());
    EXPECT_EQ(support::layoutTroubles(support::shownElements(shown), game.picture()), "");
}

}  // namespace

namespace {

/// Every text that the conversation boxes show until the field is quiet again, each line once.
std::vector<std::string> talkedThrough(Hands& hands) {
    std::vector<std::string> said;
    int quiet = 0;
    const bool done = hands.talkThrough([&] {
        if (state().dialog().shown)
            for (const ShownElement& element : support::shownElements({MENU_DIALOG}))
                if (std::find(said.begin(), said.end(), element.text) == said.end()) said.push_back(element.text);
        quiet = state().getState() == GAME_FIELD_SCENE && !state().dialog().shown ? quiet + 1 : 0;
        return quiet >= 30;
    });
    return done ? said : std::vector<std::string>{};
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

TEST_F(PlayedByHand, TheEldersWordsSayWhatHisRewardBrings) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    CInventory& bag = *CInventory::GetInstance();
    const std::uint32_t gold = bag.GetGold(), potions = bag.GetItemIDCount(kPotion);
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    const std::vector<std::string> said = talkedThrough(hands);
    ASSERT_FALSE(said.empty());
    // What the errand paid, as the bag holds it afterwards, is what one of his lines names, and what the notice after
    // his last line says.
    ASSERT_GT(bag.GetGold(), gold);
    ASSERT_EQ(bag.GetItemIDCount(kPotion), potions + 1);
    const std::string purse = std::to_string(bag.GetGold() - gold) + " gold";
    const std::string potion = lowered(CItemManager::GetInstance()->GetItemUIName(kPotion));
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [&](const std::string& line) {
                                const std::string words = lowered(line);
                                return words.find(purse) != std::string::npos &&
                                       words.find(potion) != std::string::npos;
                            }))
        << "no line names " << purse << " and the " << potion;
    ASSERT_TRUE(game.stepUntil([] { return shownClip(MENU_GET_ITEM, "info"); }, 60)) << "the notice of the pay";
    qbswf::as_value notice;
    menus().getScreen(MENU_GET_ITEM)->Find("info")->get_member(qbswf::qb_string("text"), &notice);
    const std::string told = lowered(notice.to_string());
    EXPECT_NE(told.find(std::to_string(bag.GetGold() - gold) + " gold"), std::string::npos) << told;
    EXPECT_NE(told.find(potion), std::string::npos) << told;
}

TEST_F(PlayedByHand, TheLastPotionUsedAtFullHealthIsSaidToBeUsedByItsHero) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.settle());
    CInventory& bag = *CInventory::GetInstance();
    ASSERT_EQ(bag.GetItemIDCount(kPotion), 1u);
    const CPlayer* hero = state().party()->GetSlots()[0];
    ASSERT_TRUE(hero);
    ASSERT_EQ(platform::toInt(hero->GetAbility().hp), static_cast<int>(hero->GetAbility().maxHP));
    openTheMenu();
    ASSERT_TRUE(press(MENU_IN_GAME_MENU, "btn_use"));
    game.runFrames(30);
    hands.readTutorial();
    game.runFrames(30);
    ASSERT_TRUE(press(MENU_VENDER, "pick0"));
    ASSERT_TRUE(press(MENU_VENDER, "use0"));
    // A potion heals what it can and is used up, at full health too; the notice says whose it was and what it was.
    ASSERT_TRUE(game.stepUntil([] { return shownClip(MENU_GET_ITEM, "single") != nullptr; }, 60));
    game.runFrames(10);
    support::keepPicture("last-potion-used", game.picture());
    EXPECT_EQ(bag.GetItemIDCount(kPotion), 0u);
    EXPECT_EQ(noticeText(),
              hero->DisplayName() + " used the " + CItemManager::GetInstance()->GetItemUIName(kPotion) + ".");
    ASSERT_TRUE(press(MENU_GET_ITEM, "single.btn_ok"));
    EXPECT_FALSE(shownClip(MENU_GET_ITEM, "single"));
}

}  // namespace
