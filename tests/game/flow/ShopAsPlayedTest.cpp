#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "support/PlayRules.h"
#include "support/Png.h"

#include "game/data/TextNumbers.h"
#include "game/menus/ScreenCalls.h"

// The shop as a new player trades in it: every answer said in words.

namespace {

using namespace menus_played;

/// The words of the field HUD's question that shows; empty when none does.
std::string questionText() {
    if (!clipShown(MENU_GET_ITEM, "yesNo")) return "";
    qbswf::as_value text;
    menus().getScreen(MENU_GET_ITEM)->Find("yesNo")->get_member(qbswf::qb_string("text"), &text);
    return text.to_string();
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
    // With nothing chosen on the shop's side, Buy says what it needs instead of doing nothing, every time.
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
    EXPECT_EQ(readNotice(game, hands), "Choose a ware first.");
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
    EXPECT_EQ(readNotice(game, hands), "Choose a ware first.") << "and again";
}

}  // namespace

namespace {

using namespace menus_played;

// A bag with no room, on every side of the shop: Yes with the gold for a ware says so, for the smith's own wares as for
// his special ones; a stack at its limit is told as well. The bag's side lists each item once, with its count and
// its sell price, however many slots it fills.
TEST_F(MenusAsPlayed, TheShopTellsOfABagWithNoRoomOnEverySide) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
    ASSERT_TRUE(hands.settle());
    CInventory& bag = *CInventory::GetInstance();
    constexpr std::uint32_t kBlade = 12002, kBladeSellPrice = 120 / 2, kPotion = 21001;
    const std::uint32_t gold = bag.GetGold();
    ASSERT_GE(gold, 120u) << "the purse pays for the wares asked for";
    // Potions to their stack's limit, then blades, each a slot of its own, as a story's rows give them, to the last
    // slot of the bag.
    const std::uint32_t limit = CItemManager::GetInstance()->GetItem(kPotion).m_maxStack;
    ASSERT_GT(limit, 1u);
    scripted::runScript("VQ.AddItem(" + std::to_string(kPotion) + ", " +
                        std::to_string(limit - bag.GetItemIDCount(kPotion)) + ")");
    ASSERT_EQ(bag.GetItemIDCount(kPotion), limit);
    const std::uint32_t empty = bag.CountEmptySlots();
    scripted::runScript("for i = 1, " + std::to_string(empty) + " do VQ.AddItem(" + std::to_string(kBlade) +
                        ", 1) end");
    ASSERT_EQ(bag.CountEmptySlots(), 0u);
    const std::uint32_t blades = bag.GetItemIDCount(kBlade);
    ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
    settle();
    // The weapons (the blade), the potions (a stack at its limit) and the special wares (a shard).
    for (const char* tab : {"tab0", "tab4", "tab5"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(hands.tap(MENU_VENDER, tab));
        ASSERT_TRUE(hands.tap(MENU_VENDER, "pick0"));
        ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        EXPECT_EQ(readNotice(game, hands), "The bag has no room for it.") << joined(textsOn(MENU_VENDER));
    }
    EXPECT_EQ(bag.GetGold(), gold);
    EXPECT_EQ(bag.GetItemIDCount(kBlade), blades);
    EXPECT_EQ(bag.GetItemIDCount(kPotion), limit);
    // The bag's side: the blades are one line, with their count and half their price.
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_sell"));
    ASSERT_TRUE(hands.tap(MENU_VENDER, "tab0"));
    settle();
    const std::vector<std::string> lines = textsOn(MENU_VENDER);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("Harbour Blade") != std::string::npos; }),
              1)
        << joined(lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Harbour Blade x" + std::to_string(blades) + "  " + std::to_string(kBladeSellPrice) + " gold"),
              1)
        << joined(lines);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

}  // namespace

namespace {

using namespace menus_played;

bool noticeUp() {
    return clipShown(MENU_GET_ITEM, "single") || clipShown(MENU_GET_ITEM, "info");
}

// The trophy that the first blade bought wins waits while the shop is open and is told once the shop is left, however
// the shop is left and the notice answered; its answer opens nothing: the shop does not come back, the menu does not
// open, and the notice is not told again. A press on the talk button that began before the notice and ends under it
// opens nothing either.
TEST(ShopAsPlayed, TheTrophyOfABuyIsToldOnceTheShopIsLeftAndItsAnswerOpensNothing) {
    enum class Way { Button, Key, TalkHeld };
    struct Case {
        const char* what;
        Way leave;   ///< how the shop is left
        Way answer;  ///< how the trophy's notice is answered
    };
    const Case cases[] = {
        {"left by its Back, read by OK", Way::Button, Way::Button},
        {"left by the back key, answered by the back key", Way::Key, Way::Key},
        {"left by its Back, the talk button held as the notice comes, then OK", Way::Button, Way::TalkHeld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningGame game{RunningGame::Settings{.width = 854}};
        Hands hands{game};
        ASSERT_EQ(hands.startNewGame(), "");
        ASSERT_TRUE(hands.settle());
        flow::screens::finishAllTutorials();
        ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
        ASSERT_TRUE(
            hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
        ASSERT_TRUE(hands.settle());
        ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
        ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
        game.runFrames(MenuMgr::kCloseFrames + 3);
        ASSERT_TRUE(hands.tap(MENU_VENDER, "tab0"));
        ASSERT_TRUE(hands.tap(MENU_VENDER, "pick0"));
        ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_buy"));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        if (c.leave == Way::Key) {
            ASSERT_TRUE(game.stepUntil(noticeUp, 60));
            game.back();
            game.runFrames(10);
            EXPECT_TRUE(menus().Get_Vender()->isShopOpen()) << "the back key answered the notice alone";
        } else {
            EXPECT_EQ(readNotice(game, hands), "You bought the Harbour Blade.");
        }
        // The trophy waits while the shop is open.
        game.runFrames(300);
        EXPECT_FALSE(noticeUp()) << "a notice over the shop";

        if (c.leave == Way::Key)
            game.back();
        else
            ASSERT_TRUE(hands.tap(MENU_VENDER, "back"));
        int x = 0, y = 0;
        ASSERT_TRUE(game.characterPoint(MENU_GET_ITEM, "btn_action", x, y));
        bool pressed = false;
        int waited = 0;
        for (; waited < 300 && !noticeUp(); ++waited) {
            // A finger on the talk button a few frames before the notice comes, as it comes 2 s after the shop.
            if (c.answer == Way::TalkHeld && !pressed && waited == 110) {
                game.press(x, y);
                pressed = true;
            }
            game.frame();
        }
        ASSERT_TRUE(noticeUp()) << "the trophy is told once the shop is left";
        EXPECT_FALSE(menus().Get_Vender()->isShopOpen());
        if (pressed) {
            game.runFrames(5);
            game.release(x, y);
            game.runFrames(10);
            EXPECT_TRUE(noticeUp()) << "the release under the notice answered it";
            EXPECT_FALSE(menus().Get_Vender()->isShopOpen()) << "the release under the notice opened the shop";
        }
        if (c.answer == Way::Key) {
            game.back();
            game.runFrames(10);
        } else {
            EXPECT_EQ(readNotice(game, hands), "Trophy: A Blade of Your Own");
        }
        // Nothing comes of the answer but the field.
        int shown = 0;
        bool shop = false, menu = false;
        for (int frame = 0; frame < 600; ++frame) {
            game.frame();
            shown += noticeUp() ? 1 : 0;
            shop = shop || menus().Get_Vender()->isShopOpen();
            menu = menu || inGameMenuShown();
        }
        EXPECT_EQ(shown, 0) << "a notice after the trophy's";
        EXPECT_FALSE(shop) << "the shop came back";
        EXPECT_FALSE(menu) << "the menu opened";
        EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);
        EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
    }
}

}  // namespace

namespace {

using namespace menus_played;

namespace empty_lists {

/// What a list of the shop's screen shows: its lines, or what its panel says when it has none.
std::string listShows() {
    std::string lines;
    for (int i = 0; i < 6; ++i) {
        qbswf::as_value text;
        const std::string path = "item" + std::to_string(i);
        if (menus().getScreen(MENU_VENDER)->Find(path.c_str())->get_member(qbswf::qb_string("text"), &text) &&
            !std::string(text.to_string()).empty())
            lines += std::string(text.to_string()) + "; ";
    }
    if (!lines.empty()) return lines;
    qbswf::as_value nothing;
    menus().getScreen(MENU_VENDER)->Find("nothing")->get_member(qbswf::qb_string("text"), &nothing);
    return "(" + std::string(nothing.to_string()) + ")";
}

}  // namespace empty_lists

// Every kind of the shop's wares and of the bag, on either side and in Use Item, shows its lines or says that it has
// none where its lines stand: the smith sells no armour, helmets or accessories, and a new party carries neither. A
// tab drawn hidden is not offered.
TEST_F(MenusAsPlayed, EveryListOfTheShopShowsItsLinesOrSaysItHasNone) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("smith", {170, 0, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return menus().Get_Vender()->isShopOpen(); }, 300)) << Hands::where();
    settle();
    const auto everyTab = [&](const char* side) {
        for (int tab = 0; tab < 6; ++tab) {
            const std::string path = "tab" + std::to_string(tab);
            SCOPED_TRACE(std::string(side) + ", " + path);
            if (!clipShown(MENU_VENDER, path.c_str())) continue;
            ASSERT_TRUE(hands.tap(MENU_VENDER, path.c_str()));
            settle();
            const std::string shows = empty_lists::listShows();
            EXPECT_NE(shows, "()") << "an empty list that says nothing";
            if (shows.front() == '(')
                support::keepPicture(std::string("shop-empty-") + (side[0] == 'U' ? "use" : side) + "-" + path,
                                     game.picture());
        }
    };
    everyTab("buying");
    ASSERT_TRUE(hands.tap(MENU_VENDER, "btn_sell"));
    settle();
    everyTab("selling");
    ASSERT_TRUE(hands.tap(MENU_VENDER, "back"));
    ASSERT_TRUE(game.stepUntil([] { return !menus().Get_Vender()->isShopOpen(); }, 120));
    ASSERT_TRUE(hands.settle());
    menuKey();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_use"));
    settle();
    everyTab("Use Item");
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}
/// The first line of a list of a screen, as it reads.
std::string firstLine(int screen, const char* line) {
    IMenuBase* movie = menus().getScreen(screen);
    qbswf::character* clip = movie ? movie->Find(line) : nullptr;
    qbswf::as_value value;
    return clip && clip->get_member(qbswf::qb_string("text"), &value) ? std::string(value.to_string()) : "";
}

// The other lists of the party's pages, opened with nothing to list, say so on their first line: the quests with none
// under way, the pieces of a kind in which nothing worn takes shards, and the status
// page's pieces for a slot that nothing in the bag fits. A tab tapped again closes its list without a word of what
// it held.
TEST_F(MenusAsPlayed, EveryOtherListOfThePartysPagesSaysWhereItsLinesStandThatItHasNone) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    const std::string nothing = screen_calls::text(text_ids::kNothingHere);
    CQuestProc::GetInstance()->currentQuests.clear();
    menuKey();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_quests"));
    settle();
    EXPECT_EQ(firstLine(MENU_SUB_QUEST, "quest0"), nothing) << joined(textsOn(MENU_SUB_QUEST));
    ASSERT_TRUE(hands.tap(MENU_SUB_QUEST, "back"));
    settle();

    // A new party wears nothing that takes a shard.
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_IN_GAME_MENU, "btn_shards"); }, 120)) << Hands::where();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_shards"));
    settle();
    ASSERT_TRUE(hands.tap(MENU_SHARD, "tab1"));
    for (std::string notice; !(notice = readNotice(game, hands)).empty();) {
    }
    settle();
    EXPECT_EQ(firstLine(MENU_SHARD, "piece0"), nothing) << joined(textsOn(MENU_SHARD));
    ASSERT_TRUE(hands.tap(MENU_SHARD, "tab1"));
    settle();
    EXPECT_EQ(firstLine(MENU_SHARD, "piece0"), "") << "a list closed by its tab";
    EXPECT_FALSE(showsText(MENU_SHARD, "Nothing worn there takes a shard.")) << joined(textsOn(MENU_SHARD));
    ASSERT_TRUE(hands.tap(MENU_SHARD, "back"));
    settle();

    // Of the status page's slots, those that nothing in a new party's bag fits.
    ASSERT_TRUE(game.stepUntil([] { return clipShown(MENU_IN_GAME_MENU, "btn_status"); }, 120)) << Hands::where();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_status"));
    settle();
    int empty = 0;
    for (const char* tab : {"tab0", "tab1", "tab2", "tab3"}) {
        ASSERT_TRUE(hands.tap(MENU_INVEN, tab)) << tab;
        for (std::string notice; !(notice = readNotice(game, hands)).empty();) {
        }
        settle();
        const std::string first = firstLine(MENU_INVEN, "item0");
        EXPECT_FALSE(first.empty()) << tab << ": " << joined(textsOn(MENU_INVEN));
        if (first == nothing) ++empty;
        // Closed again, for the next tab to open its own.
        ASSERT_TRUE(hands.tap(MENU_INVEN, tab)) << tab;
        settle();
    }
    EXPECT_GT(empty, 0) << "a new party's bag fits every slot";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// The shards page of a new party, who wear nothing that takes a shard, says so on the line under its title, in every
// kind of piece; it opens on the weapons.
TEST_F(MenusAsPlayed, TheShardsPageOfANewPartySaysThatNothingWornTakesAShard) {
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    menuKey();
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_shards"));
    settle();
    EXPECT_TRUE(showsText(MENU_SHARD, "Nothing worn there takes a shard.")) << joined(textsOn(MENU_SHARD));
    for (const char* tab : {"tab1", "tab2", "tab3"}) {
        ASSERT_TRUE(hands.tap(MENU_SHARD, tab)) << tab;
        for (std::string notice; !(notice = readNotice(game, hands)).empty();) {
        }
        settle();
        EXPECT_TRUE(showsText(MENU_SHARD, "Nothing worn there takes a shard."))
            << tab << ": " << joined(textsOn(MENU_SHARD));
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

}  // namespace
