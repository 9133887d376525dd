#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"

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

}  // namespace
