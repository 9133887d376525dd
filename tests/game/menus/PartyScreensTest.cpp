/*
 * Taps the party's menu screens as a player would, then checks the line a screen shows against the
 * gold, items, shards or statistics behind it. A fixture brings the game past its splash and main
 * menu and sets a known party, bag and shop. A typical test opens a screen through the menu
 * manager, runs a few frames, taps a button and answers any question or notice of the field HUD
 * before reading the result. Malformed arguments go straight to a screen's command handler. Party,
 * bag and shard manager are shared instances reached from anywhere, so the fixture empties them
 * before use.
 */
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/flow/PartyScreenEvents.h"
#include "game/items/CInventory.h"
#include "game/items/CItemShardManager.h"
#include "game/items/CNpcVendor.h"
#include "game/items/ItemKinds.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Cheat.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/party/UI_WorldMap.h"
#include "kelvor/core/IReferenceCounted.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/PlayRules.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using support::RunningGame;

// Items of the sample's table.
constexpr std::uint32_t kCap = 10001;
constexpr std::uint32_t kBlade = 12002;
constexpr std::uint32_t kHammer = 12003;
constexpr std::uint32_t kPotion = 21001;
constexpr std::uint32_t kSpringShard = 33001;
// The two amounts that the tests reckon with: a blade bought from 1000 gold leaves 880, and a
// potion takes a member from 10 health to 60.
constexpr int kBladePrice = 120;
constexpr int kPotionHeal = 50;

/// The sample's game at its splash, with a party of two, a purse and a shop: the screens are driven by touches on
/// their own movies, and a question of the field HUD is answered as its buttons would.
class PartyScreens : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test's body, so no test runs
        // against a null menu manager.
        ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
        // The touch that leaves the splash, as in play.
        game.tap(400, 240);
        menus = Application::running()->getMenuMgr();
        // The title gives way, as it does to a level.
        menus->setUIProcessEnable(MENU_MAIN_MENU, false);
        // Closing is spread over frames, and the count includes both ends: kCloseFrames + 1 frames
        // run, after which the main menu no longer lies under the screens being tested.
        for (int frame = 0; frame <= MenuMgr::kCloseFrames; ++frame) game.frame();
        CPartySystem& party = *GameFlow::instance().party();
        party.ReleaseAll();
        // The first member added becomes the leader. The lower-case names are the keys for
        // GetPartyMember, while the screens show display names such as "Dudod". Both levels are
        // read back later, 5 on the level select and 3 in the inventory.
        for (const auto& [name, level] : {std::pair("vuvodud", 5u), std::pair("dudod", 3u)}) {
            boost::intrusive_ptr<CPlayer> member = kelvor::makeRef<CPlayer>();
            member->SetName(name);
            member->InitStatus(level);
            party.AddPartyMembers(name, member);
        }
        // The tests compare exact counts, so one blade or shard left in these shared instances
        // would upset them.
        bag().Clear_All();
        CItemShardManager::GetInstance()->Clear();
        bag().SetGold(1000);
        // A store place gives the number of its row: place 0 is what the shop shows as item0 and
        // buys through pick0.
        vendor.SetStoreItem(0, kBlade);
        vendor.SetStoreItem(1, kPotion);
    }
    // The test framework calls this before it destroys the fixture's members, so the game is still
    // running while its party is released.
    void TearDown() override {
        GameFlow::instance().party()->ReleaseAll();
        bag().Clear_All();
    }

    static CInventory& bag() { return *CInventory::GetInstance(); }
    // Needs a party with at least one member, since the pointer is dereferenced at once. No test
    // may call it after releasing the party.
    static CPlayer& leader() { return *GameFlow::instance().party()->GetLeader(); }
    // Looks the member up by name and not by position, so it still finds Dudod after the party
    // order has changed and Dudod leads.
    static CPlayer& second() { return *GameFlow::instance().party()->GetPartyMember("dudod"); }

    // Text set from code reaches its field only as the movie plays, so a line read without running
    // frames can still be the old one.
    void settle() { game.runFrames(3); }
    // The path is relative to the screen's own movie. A failed assertion leaves only this helper,
    // and the calling test goes on with its next line.
    void tap(int screen, const char* path) {
        ASSERT_TRUE(game.tapCharacter(screen, path)) << path;
        // The click arrives once the button has shown itself pressed.
        game.runFrames(8);
        // The focus and roll-over handlers are the only ones that the sample's buttons leave out.
        game.takeMissingCallbacks();
        // Taking the commands also empties the list, so a failure names the button that caused it.
        // A test that sends an unknown command on purpose has to take it before its next tap.
        for (const auto& command : game.takeUnhandledCommands()) ADD_FAILURE() << "unhandled " << command;
    }
    /// What a line of a screen's movie shows.
    std::string line(int screen, const std::string& name) const {
        IMenuBase* menu = menus->getScreen(screen);
        const char* text = menu ? menu->GetText((name + ".label").c_str()) : nullptr;
        return text ? text : "(no line)";
    }
    /// The field HUD's question, answered by its buttons.
    void answer(bool yes) {
        // Asserting that a question is pending keeps a test from tapping a button that belongs to
        // no question and then passing because nothing changed.
        UI_GetItem& hud = *menus->Get_GetItem();
        ASSERT_TRUE(hud.hasYesNoCallback()) << "no question was asked";
        tap(MENU_GET_ITEM, yes ? "yesNo.btn_yes" : "yesNo.btn_no");
        settle();
    }
    /// A notice of the field HUD (a trophy, a shard set) holds the touch until its button closes it.
    void closeNotice() {
        // Does nothing when neither notice is visible, so a call to this proves nothing about a
        // notice having been shown. The HUD is looked up afresh for the second name because the
        // first tap has run frames in between.
        for (const char* notice : {"info", "single"}) {
            IMenuBase* hud = menus->getScreen(MENU_GET_ITEM);
            const qbswf::character* shown = hud ? hud->Find(notice) : nullptr;
            if (shown && shown->get_visible()) tap(MENU_GET_ITEM, (std::string(notice) + ".btn_ok").c_str());
        }
    }
    void shoot(const char* name) {
        settle();
        support::keepPicture(name, game.picture());
    }
    // Runs a single frame: enough for a screen to report itself closed, but not for the manager to
    // disable it, which takes the closing frames as well.
    void pressBack() {
        appKeyReleased(4);
        game.frame();
    }

    // Declared first, so it is built before the members below and destroyed after them. The menu
    // manager is only borrowed from the application and stays null until SetUp is past the splash.
    RunningGame game;
    MenuMgr* menus = nullptr;
    CNpcVendor vendor;
};

// Follows the purse through one full round: 1000 gold, 880 after buying at 120, unchanged after a
// refused purchase, and 940 after selling at 60. The bag and the screen's own line are checked
// separately, as either could be wrong alone.
TEST_F(PartyScreens, BuyingAndSellingMoveGoldAndItemsAtTheListedPrices) {
    UI_Vender& shop = *menus->Get_Vender();
    shop.initVender(&vendor);
    settle();
    EXPECT_EQ(line(MENU_VENDER, "item0"), "Harbour Blade  120 gold");
    EXPECT_EQ(line(MENU_VENDER, "gold"), "Gold 1000");
    shoot("shop");

    tap(MENU_VENDER, "pick0");
    tap(MENU_VENDER, "btn_ok");
    answer(true);
    // Each trade is told in a notice, which holds the touch until its OK.
    closeNotice();
    EXPECT_EQ(bag().GetGold(), 1000u - kBladePrice);
    EXPECT_EQ(bag().GetItemIDCount(kBlade), 1u);
    EXPECT_EQ(line(MENU_VENDER, "gold"), "Gold 880");

    // The same choice again, this time refused: the bag must still hold the one blade of the first
    // purchase, not two.
    tap(MENU_VENDER, "pick0");
    tap(MENU_VENDER, "btn_ok");
    answer(false);
    EXPECT_EQ(bag().GetItemIDCount(kBlade), 1u) << "no is no";

    // The same rows now list the bag instead of the store, so item0 carries a count and the
    // selling price, 120 / 2 = 60.
    tap(MENU_VENDER, "btn_sell");
    EXPECT_EQ(line(MENU_VENDER, "item0"), "Harbour Blade x1  60 gold") << "half the price";
    tap(MENU_VENDER, "pick0");
    tap(MENU_VENDER, "btn_ok");
    answer(true);
    closeNotice();
    // 1000 - 120 + 60 = 940, the same figure the gold line has to show.
    EXPECT_EQ(bag().GetGold(), 1000u - kBladePrice + kBladePrice / 2);
    EXPECT_EQ(bag().GetItemIDCount(kBlade), 0u);
    EXPECT_EQ(line(MENU_VENDER, "gold"), "Gold 940");

    pressBack();
    EXPECT_FALSE(shop.isShopOpen());
}

TEST_F(PartyScreens, EquippingFromASlotsListChangesTheStatisticsByThePiecesBonus) {
    // The list follows the party's table by name: Dudod first, then Vuvodud; the screen opens on the leader.
    bag().AddItemID(kHammer, CInventory::AnySlot, 1);
    // A copy and not a reference, so it keeps the values from before the hammer is worn and the
    // bonus can be checked as a difference.
    const GameCommon::SCharStat before = second().GetAbility();
    UI_Inven& inven = *menus->Get_Inven();
    inven.initInven(0);
    settle();
    EXPECT_EQ(inven.getCurrentMember(), 1) << "Vuvodud, the leader";
    EXPECT_NE(line(MENU_INVEN, "member").find("Vuvodud"), std::string::npos) << line(MENU_INVEN, "member");
    // With two members, next from index 1 wraps round to index 0, which is Dudod at level 3.
    tap(MENU_INVEN, "btn_next");
    EXPECT_NE(line(MENU_INVEN, "member").find("Level 3"), std::string::npos) << line(MENU_INVEN, "member");
    tap(MENU_INVEN, "tab0");
    // The row shows what the piece would change for this member. With no weapon worn, that is the
    // hammer's full 30.
    EXPECT_EQ(line(MENU_INVEN, "item0"), "Anchor Hammer: Attack +30") << "against nothing worn";
    shoot("inventory");
    tap(MENU_INVEN, "equip0");
    EXPECT_EQ(second().GetEquipmentItem_UI(item::WeaponTab).m_id, kHammer);
    EXPECT_EQ(second().GetAbility().attack, before.attack + 30);
    // Equipping moves the piece: it has to leave the bag as it arrives on the member, or it would
    // exist twice.
    EXPECT_EQ(bag().GetItemIDCount(kHammer), 0u);
    EXPECT_NE(line(MENU_INVEN, "power").find("Attack " + std::to_string(before.attack + 30)), std::string::npos)
        << line(MENU_INVEN, "power");
    EXPECT_EQ(line(MENU_INVEN, "wear0"), "Weapon: Anchor Hammer");

    // Round the party and back to the first.
    tap(MENU_INVEN, "btn_next");
    // Both directions wrap: next goes from 0 to 1 and from 1 to 0, then previous goes from 0 back
    // to 1.
    EXPECT_EQ(inven.getCurrentMember(), 1);
    tap(MENU_INVEN, "btn_next");
    EXPECT_EQ(inven.getCurrentMember(), 0);
    tap(MENU_INVEN, "btn_prev");
    EXPECT_EQ(inven.getCurrentMember(), 1);

    // A place past the list, or a slot that is none, equips nothing.
    bag().AddItemID(kCap, CInventory::AnySlot, 1);
    for (const char* arguments : {"2|1", "7|0", "-1|0", "0", "2|0|9", "x|y"}) inven.OnFSCommand("20", arguments);
    // Each of the six argument strings breaks one rule: a place past the list, slot 7, slot -1,
    // one field too few, one too many, and words instead of numbers. The cap still being in the
    // bag shows that none of them equipped it.
    EXPECT_EQ(bag().GetItemIDCount(kCap), 1u);
    pressBack();
    EXPECT_FALSE(inven.checkVisible());
    EXPECT_TRUE(menus->Get_InGameMenu()->isOpen()) << "back to the in-game menu";
}

TEST_F(PartyScreens, AMountedShardLeavesTheBagAndAddsItsBonus) {
    // Puts the blade on directly, without passing through the bag, so the shard screen has a worn
    // piece to list.
    leader().AddItemToEquipment(kBlade);
    bag().AddItemID(kSpringShard, CInventory::AnySlot, 1);
    const float regeneration = leader().GetAbility().hpRegen;
    UI_Shard& shards = *menus->Get_Shard();
    // The shard screen is enabled by its caller before initShard, whereas the other screens tested
    // here are opened by their init call alone.
    menus->setUIProcessEnable(MENU_SHARD, true);
    shards.initShard();
    settle();
    EXPECT_EQ(line(MENU_SHARD, "piece0"), "Harbour Blade\n(Vuvodud)");
    tap(MENU_SHARD, "pick0");
    EXPECT_EQ(line(MENU_SHARD, "shard0"), "Spring Shard");
    // Slots count from 0, so slot2 is the third one, which a blade with two slots does not have.
    EXPECT_EQ(line(MENU_SHARD, "slot2"), "-") << "the blade has two slots";
    // Mounting needs three choices first: the piece, the hole in it and the shard from the bag.
    // The button then acts on what was chosen.
    tap(MENU_SHARD, "hole0");
    tap(MENU_SHARD, "take0");
    tap(MENU_SHARD, "btn_mount");
    closeNotice();
    // Shards are kept by the serial of the single piece and not by its item id, so the serial is
    // read from the weapon the leader is wearing.
    const std::uint32_t serial = leader().GetEquipmentSerial_UI(item::WeaponTab);
    EXPECT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(serial, 0), kSpringShard);
    EXPECT_EQ(bag().GetItemIDCount(kSpringShard), 0u);
    EXPECT_FLOAT_EQ(leader().GetAbility().hpRegen, regeneration + 8);
    EXPECT_EQ(line(MENU_SHARD, "slot0"), "Spring Shard");
    shoot("shards");
    // Mount again, the shard set and gone from the bag: the page forgot it and says so; a movie that kept its serial
    // is told the same, and nothing moves.
    const auto notice = [&] {
        // Reads the text only while the notice is visible, so the words of a notice already closed
        // cannot pass for a new one.
        IMenuBase* hud = menus->getScreen(MENU_GET_ITEM);
        const qbswf::character* shown = hud ? hud->Find("single") : nullptr;
        if (!shown || !shown->get_visible()) return std::string("(no notice)");
        return std::string(hud->GetRoot()->get_variable("single.text").c_str());
    };
    tap(MENU_SHARD, "btn_mount");
    EXPECT_EQ(notice(), "Choose a shard to set first.");
    closeNotice();
    // The serial of the shard now sitting in hole 0, which is what a movie that had not forgotten
    // its choice would send again.
    const std::uint32_t set = CItemShardManager::GetInstance()->GetItemShard(serial)->GetShard(0).serial;
    shards.OnFSCommand("1", ("1|1|0|" + std::to_string(set) + "|" + std::to_string(set) + "|0|0").c_str());
    settle();
    EXPECT_EQ(notice(), "Choose a shard to set first.");
    closeNotice();
    EXPECT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(serial, 0), kSpringShard);
    // Hole 1 is still free, so a repeated mount could have gone there. A 0 shows that the one
    // shard was not set twice.
    EXPECT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(serial, 1), 0u);

    // Removing undoes both effects of mounting: the shard is back in the bag and the regeneration
    // falls by the same 8.
    tap(MENU_SHARD, "btn_remove");
    EXPECT_EQ(bag().GetItemIDCount(kSpringShard), 1u);
    EXPECT_FLOAT_EQ(leader().GetAbility().hpRegen, regeneration);
    pressBack();
    EXPECT_FALSE(shards.isOpen());
}

/// The line beside the piece counts the shards of the bag, never those set in the piece, and its words say so in both
/// of the sample's languages: a piece with a shard set and none left in the bag reads 0, whatever it holds.
class ShardsLine : public PartyScreens, public testing::WithParamInterface<int> {};

// Runs once for each language. One shard stays set in the blade throughout while the bag goes
// through 0, 1 and 2, so a line that also counted the set shard would read 1, 2 and 3.
TEST_P(ShardsLine, CountsTheBagsShardsInWordsThatSaySo) {
    const int language = GetParam();
    // Set before the screen is opened, so that its lines are built in this language.
    menus->SetLocalization(language, true);
    leader().AddItemToEquipment(kBlade);
    ASSERT_TRUE(bag().AddItemID(kSpringShard, CInventory::AnySlot, 1));
    UI_Shard& shards = *menus->Get_Shard();
    menus->setUIProcessEnable(MENU_SHARD, true);
    shards.initShard();
    settle();
    tap(MENU_SHARD, "pick0");
    tap(MENU_SHARD, "hole0");
    tap(MENU_SHARD, "take0");
    tap(MENU_SHARD, "btn_mount");
    closeNotice();
    const std::uint32_t serial = leader().GetEquipmentSerial_UI(item::WeaponTab);
    ASSERT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(serial, 0), kSpringShard) << "one set in the blade";
    // Indexed by the number of shards in the bag. Only the entry for 1 has the singular word, in
    // both languages.
    const char* const english[] = {"Harbour Blade of Vuvodud  -  0 shards in the bag",
                                   "Harbour Blade of Vuvodud  -  1 shard in the bag",
                                   "Harbour Blade of Vuvodud  -  2 shards in the bag"};
    const char* const french[] = {"Lame du port de Vuvodud  -  0 éclats dans le sac",
                                  "Lame du port de Vuvodud  -  1 éclat dans le sac",
                                  "Lame du port de Vuvodud  -  2 éclats dans le sac"};
    for (std::uint32_t inTheBag = 0; inTheBag < 3; ++inTheBag) {
        while (bag().GetItemIDCount(kSpringShard) > 0) ASSERT_TRUE(bag().RemoveItemID(kSpringShard, 1));
        // Each pass starts from an empty bag, so the count is exact: the third pass first removes
        // the shard added by the second, then adds two. The pass for 0 adds nothing.
        if (inTheBag) {
            ASSERT_TRUE(bag().AddItemID(kSpringShard, CInventory::AnySlot, inTheBag));
        }
        // Opening the screen again makes it read the bag afresh. The piece then has to be picked
        // again before its line is read.
        shards.initShard();
        settle();
        tap(MENU_SHARD, "pick0");
        EXPECT_EQ(line(MENU_SHARD, "info"), (language == 0 ? english : french)[inTheBag]) << inTheBag << " in the bag";
    }
    // Goes back to English, the language in which the other tests' expected lines are written.
    menus->SetLocalization(0, true);
}

// The returned name becomes the end of the test's name, so a failure names the language instead of
// an index. The framework accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Languages, ShardsLine, testing::Values(0, 1), [](const testing::TestParamInfo<int>& info) {
    return info.param == 0 ? "English" : "French";
});

TEST_F(PartyScreens, APotionUsedOnAMemberHealsItAndLeavesTheBag) {
    bag().AddItemID(kPotion, CInventory::AnySlot, 3);
    // Starting low leaves room for the whole heal: 10 + 50 = 60.
    second().SetHP(10);
    UI_Vender& items = *menus->Get_Vender();
    // The shop's screen has two uses, each with its own open flag: InitInven opens it for using
    // items, initVender for trading.
    items.InitInven();
    settle();
    EXPECT_EQ(line(MENU_VENDER, "item0"), "Potion x3");
    tap(MENU_VENDER, "pick0");
    // Dudod is number 1 here but number 0 in the inventory's list, which is sorted by name. The
    // two numbers must not be mixed.
    tap(MENU_VENDER, "use1");
    EXPECT_EQ(platform::toInt(second().GetAbility().hp), 10 + kPotionHeal);
    EXPECT_EQ(bag().GetItemIDCount(kPotion), 2u);
    EXPECT_EQ(line(MENU_VENDER, "item0"), "Potion x2");
    shoot("item_use");
    // A member that is not there, or a place that is none, uses nothing.
    for (const char* arguments : {"4|0|5", "4|0|-1", "4|9|0", "9|0|0", "4|0"}) items.OnFSCommand("6", arguments);
    EXPECT_EQ(bag().GetItemIDCount(kPotion), 2u);
    // The potion's notice takes BACK first; the next one leaves the screen.
    pressBack();
    settle();
    pressBack();
    EXPECT_FALSE(items.isItemUseOpen());
}

TEST_F(PartyScreens, TheOrderChosenByTouchesIsKeptAndAShortOneIsRefused) {
    UI_LeaderChange& order = *menus->Get_LeaderChange();
    order.init();
    GameFlow& state = GameFlow::instance();
    // Copied before the change of order, so the later comparison shows that the statistics moved
    // with the member and not with the place.
    const GameCommon::SCharStat dudod = second().GetAbility();
    // Opening the screen does not fill it; the members' lines are handed over by this separate
    // call.
    party_events::fillLeaderChange(state);
    settle();
    // The display name comes from the battle's character table.
    EXPECT_EQ(line(MENU_LEADER_CHANGE, "member1"),
              "Dudod  Level 3  HP " + std::to_string(platform::toInt(dudod.hp)) + "/" + std::to_string(dudod.maxHP));
    tap(MENU_LEADER_CHANGE, "char0");
    tap(MENU_LEADER_CHANGE, "char1");
    shoot("leader_change");
    tap(MENU_LEADER_CHANGE, "btn_ok");
    // Each place of the new order holds a member's old index: old member 1 comes first and old
    // member 0 second. The other five of the seven places are empty and hold -1.
    EXPECT_EQ(order.getNewOrder(), (UI_LeaderChange::Order{1, 0, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(order.isOpen());
    leader().SetPos({100, 200, 0});
    // OK only stores the order in the screen. The party itself changes here, and the new leader
    // takes over the position set just above.
    party_events::applyPartyOrder(state);
    // Compares addresses, so it is the same member object that now leads, not a copy of it.
    EXPECT_EQ(&leader(), &second()) << "Dudod leads";
    EXPECT_EQ(state.party()->GetSlots()[1]->GetName(), "vuvodud");
    EXPECT_EQ(second().GetPos(), (kelvor::core::vector3df{100, 200, 0})) << "where the old leader stood";
    EXPECT_EQ(second().GetAbility(), dudod) << "the statistics go with the member";

    order.init();
    // Refused in turn: two fields instead of seven, the same member twice, a member 9 that does
    // not exist, and eight fields.
    for (const char* arguments : {"0|1", "0|0|-1|-1|-1|-1|-1", "1|9|-1|-1|-1|-1|-1", "0|1|-1|-1|-1|-1|-1|-1"})
        order.OnFSCommand("2", arguments);
    // Opening the screen again does not clear the stored order, so the earlier choice is still
    // there after the refusals.
    EXPECT_EQ(order.getNewOrder(), (UI_LeaderChange::Order{1, 0, -1, -1, -1, -1, -1}));
}

TEST_F(PartyScreens, AQuestIsFollowedOnTheMiniMapAndTheWorldMapFliesToAPlace) {
    GameFlow& state = GameFlow::instance();
    // The map screen picks its picture by the level's name, so the name has to be set before the
    // map is opened.
    state.setUp().levelName("plain");
    state.SetWorldMapState("desert", 2);
    state.SetWorldMapState("city1", 2);

    // The quests' names and lines are the test's own.
    support::takeAsTableTexts(
        {"The Lost Sail", "Find the sail on the plain", "Salt Trade", "Bring salt to the harbour"});
    UI_SubQuest& quests = *menus->getSubQuest();
    quests.init();
    quests.setQuestButton(2, 0, 17, 1, "The Lost Sail", "Find the sail on the plain");
    quests.setQuestButton(2, 1, 18, 2, "Salt Trade", "Bring salt to the harbour");
    quests.setLog("The Lost Sail\n");
    settle();
    // The button's number is the row, but the screen reports the quest's own id: row 1 gives 18.
    tap(MENU_SUB_QUEST, "follow1");
    EXPECT_EQ(quests.getSelectedQuest(), 18);
    EXPECT_EQ(line(MENU_SUB_QUEST, "chosen"), "> Salt Trade");
    shoot("quests");
    pressBack();
    EXPECT_FALSE(quests.isOpen());

    UI_MiniMap& mini = *menus->getMiniMap();
    // The four numbers are the corners of the level's rectangle. Icons are placed in those same
    // coordinates, so the hero at 500, 500 stands in the middle.
    mini.init(0, 0, 1000, 1000);
    mini.setIcon(UI_MiniMap::Hero, 500, 500, nullptr, 0, 90);
    // The text given with the main quest's icon is also what the map's quest line shows.
    mini.setIcon(UI_MiniMap::MainQuest, 800, 200, "Salt Trade", 1, 0);
    settle();
    EXPECT_EQ(mini.getImageWidth(), 663);
    EXPECT_EQ(line(MENU_MINI_MAP, "quest"), "Salt Trade");
    shoot("mini_map");
    tap(MENU_MINI_MAP, "btn_world");
    UI_WorldMap& world = *menus->getWorldMap();
    EXPECT_TRUE(world.isOpen());
    shoot("world_map");
    tap(MENU_WORLD_MAP, "place8");
    EXPECT_EQ(world.getQuestion(), "Fly to Desert?");
    answer(true);
    EXPECT_EQ(state.level().name, "desert");
    // The answer has run several frames, so the change of level may still be waiting or may
    // already have begun. Either one is right.
    EXPECT_TRUE(state.machine().pending == GAME_LEVEL_LEAVING || game.state() == GAME_LEVEL_LEAVING);
    EXPECT_FALSE(world.isOpen());
}

TEST_F(PartyScreens, AWorldMapOpenedFromTheMiniMapClosesBackToTheMiniMap) {
    menus->getMiniMap()->init(0, 0, 1000, 1000);
    menus->getMiniMap()->OnFSCommand("2", "");
    // With its open flags cleared, the in-game menu can be open at the end only if closing the
    // world map opened it.
    menus->Get_InGameMenu()->clearOpenFlags();
    pressBack();
    EXPECT_FALSE(menus->getWorldMap()->isOpen());
    EXPECT_TRUE(menus->isEnabled(MENU_MINI_MAP)) << "one step back, to the map it came from";
    EXPECT_FALSE(menus->Get_InGameMenu()->isOpen());
}

TEST_F(PartyScreens, EveryPlaceOfTheWorldMapIsNamedOnOneRowOfItsButtonEvenWhereThePartyIs) {
    UI_WorldMap& world = *menus->getWorldMap();
    world.init();
    settle();
    // How far down a caption's glyphs reach: a second row reaches a row further.
    const auto rowsSpan = [&](int place) {
        qbswf::character* label = world.Find(("_root.place" + std::to_string(place) + ".label").c_str());
        qbswf::as_value height;
        if (label) label->get_member(qbswf::qb_string("textHeight"), &height);
        return height.to_number();
    };
    // A single short word is certain to fit on one row, which gives the height that the real
    // captions are measured against.
    world.SetText("_root.place0.label", "Plain");
    const double oneRow = rowsSpan(0);
    // Without this, captions that all measured zero would compare equal and the test would pass
    // with nothing shown.
    ASSERT_GT(oneRow, 0);
    for (int place = 0; place < UI_WorldMap::kPlaceCount; ++place) {
        // The mark for the party's place puts "* " before the name, so each caption is measured at
        // its longest.
        const qbswf::as_value marked[] = {place, 2, UI_WorldMap::kHereState};
        world.InvokeASCallback("_root", "setMapState", marked, 3);
    }
    settle();  // a caption reaches its field as the movie plays
    // Makes sure the marked captions have arrived; otherwise the loop below would measure the old
    // ones.
    ASSERT_EQ(line(MENU_WORLD_MAP, "place0"), "* Harbour of Sollerand");
    for (int place = 0; place < UI_WorldMap::kPlaceCount; ++place)
        EXPECT_EQ(rowsSpan(place), oneRow) << line(MENU_WORLD_MAP, "place" + std::to_string(place));
}

TEST_F(PartyScreens, EverySampleQuestsTitleAndDescriptionKeepToTheirOneRowOnTheQuestScreen) {
    constexpr int kQuests = 5;
    // Texts are numbered in runs: quest i has its title at 5020 + i and its description at 5030 +
    // i, so the five quests use 5020 to 5024 and 5030 to 5034.
    constexpr int kFirstTitle = 5020;
    constexpr int kFirstDescription = 5030;
    UI_SubQuest& quests = *menus->getSubQuest();
    const CTextManager& texts = *CTextManager::GetInstance();
    // How far down a line's glyphs reach: a second row reaches a row further.
    const auto rowsSpan = [&](const std::string& name) {
        qbswf::character* shown = quests.Find(("_root." + name + ".label").c_str());
        qbswf::as_value height;
        if (shown) shown->get_member(qbswf::qb_string("textHeight"), &height);
        return height.to_number();
    };
    // The sample's two languages, English and French.
    for (const int language : {0, 1}) {
        menus->SetLocalization(language, true);
        quests.init();
        for (int i = 0; i < kQuests; ++i)
            quests.setQuestButton(kQuests, i, 100 + 10 * i, 1, texts.GetStr(kFirstTitle + i),
                                  texts.GetStr(kFirstDescription + i));
        settle();
        // The last description is in its field, so the rows measured next hold this language's
        // texts.
        ASSERT_EQ(line(MENU_SUB_QUEST, "about4"), texts.GetStr(kFirstDescription + 4));
        // The first title sets the measure anew for each language, and the titles and descriptions
        // are then held to it.
        const double oneRow = rowsSpan("quest0");
        ASSERT_GT(oneRow, 0);
        for (int i = 0; i < kQuests; ++i)
            for (const std::string stem : {"quest", "about"}) {
                const std::string name = stem + std::to_string(i);
                EXPECT_EQ(rowsSpan(name), oneRow) << language << " " << line(MENU_SUB_QUEST, name);
            }
    }
    menus->SetLocalization(0, true);
}

TEST_F(PartyScreens, AMapWithoutAPictureIsShownSquare) {
    GameFlow& state = GameFlow::instance();
    UI_MiniMap& mini = *menus->getMiniMap();
    state.setUp().levelName("desert_temple");
    mini.init(0, 0, 1000, 1000);
    EXPECT_EQ(std::pair(mini.getImageWidth(), mini.getImageHeight()), std::pair(422, 1024));
    state.setUp().levelName("city2");
    // Opening the map again makes it read the new level name, and the size from the level before
    // is not kept.
    mini.init(0, 0, 1000, 1000);
    EXPECT_EQ(std::pair(mini.getImageWidth(), mini.getImageHeight()), std::pair(480, 480));
}

TEST_F(PartyScreens, TheTravelQuestionTakesTheMoviesTextAsTextAndIsCut) {
    UI_WorldMap& world = *menus->getWorldMap();
    world.init();
    world.OnFSCommand("2", "%s%n%d");
    // The percent marks come through unchanged because the name goes into the question as plain
    // text and is not expanded as a format.
    EXPECT_EQ(world.getQuestion(), "Fly to %s%n%d?");
    // The marks are the place's name as the movie gave it, shown as they stand.
    support::takeAsTableTexts({world.getQuestion()});
    answer(false);
    // "Fly to ", 600 letters and "?" would make 608 characters, more than the question holds. One
    // character of its size is left for the closing null.
    const std::string longName(600, 'a');
    world.OnFSCommand("2", longName.c_str());
    // The place's name is the test's own, cut as the question holds it.
    support::takeAsTableTexts({world.getQuestion()});
    EXPECT_EQ(world.getQuestion().size(), UI_WorldMap::kQuestionSize - 1);
    answer(false);
    world.OnFSCommand("3", "../../somewhere");
    // Refusing a question keeps the map open, and so does a name that is not one of its places,
    // even after two refusals.
    EXPECT_TRUE(world.isOpen()) << "the airship flies to the world's places only";
}

TEST_F(PartyScreens, BackLeavesEveryScreen) {
    // The shop's screen appears twice, once for each use, because BACK has to clear the flag of
    // whichever one is open.
    const struct {
        int screen;
        std::function<void()> open;
        std::function<bool()> isOpen;
    } cases[] = {
        {MENU_INVEN, [&] { menus->Get_Inven()->initInven(0); }, [&] { return menus->Get_Inven()->checkVisible(); }},
        {MENU_SHARD,
         [&] {
             menus->setUIProcessEnable(MENU_SHARD, true);
             menus->Get_Shard()->initShard();
         },
         [&] { return menus->Get_Shard()->isOpen(); }},
        {MENU_VENDER, [&] { menus->Get_Vender()->InitInven(); }, [&] { return menus->Get_Vender()->isItemUseOpen(); }},
        {MENU_VENDER, [&] { menus->Get_Vender()->initVender(&vendor); },
         [&] { return menus->Get_Vender()->isShopOpen(); }},
        {MENU_LEADER_CHANGE, [&] { menus->Get_LeaderChange()->init(); },
         [&] { return menus->Get_LeaderChange()->isOpen(); }},
        {MENU_MINI_MAP, [&] { menus->getMiniMap()->init(0, 0, 100, 100); },
         [&] { return menus->getMiniMap()->isOpen(); }},
        {MENU_SUB_QUEST, [&] { menus->getSubQuest()->init(); }, [&] { return menus->getSubQuest()->isOpen(); }},
        {MENU_WORLD_MAP, [&] { menus->getWorldMap()->init(); }, [&] { return menus->getWorldMap()->isOpen(); }},
        {MENU_CHEAT, [&] { menus->getCheat()->init(); }, [&] { return menus->getCheat()->isOpen(); }},
    };
    for (const auto& [screen, open, isOpen] : cases) {
        open();
        settle();
        ASSERT_TRUE(isOpen()) << screen;
        pressBack();
        EXPECT_FALSE(isOpen()) << screen;
        // A screen reports itself closed one frame after BACK but stays enabled while it closes,
        // so the manager is asked only after kCloseFrames + 1 frames.
        for (int frame = 0; frame < MenuMgr::kCloseFrames + 1; ++frame) game.frame();
        EXPECT_FALSE(menus->isEnabled(screen)) << screen;
    }
}

TEST_F(PartyScreens, MenuIsHeldByTheScreensWithTheirOwnWayOutWhileTheyAreUp) {
    const struct {
        const char* screen;
        std::function<void()> open;
        bool holds;
    } cases[] = {
        {"inventory", [&] { menus->Get_Inven()->initInven(0); }, true},
        {"shards",
         [&] {
             menus->setUIProcessEnable(MENU_SHARD, true);
             menus->Get_Shard()->initShard();
         },
         true},
        {"item use", [&] { menus->Get_Vender()->InitInven(); }, true},
        {"shop", [&] { menus->Get_Vender()->initVender(&vendor); }, false},
        {"party order", [&] { menus->Get_LeaderChange()->init(); }, true},
        {"map", [&] { menus->getMiniMap()->init(0, 0, 100, 100); }, true},
        {"quests", [&] { menus->getSubQuest()->init(); }, true},
        {"world map", [&] { menus->getWorldMap()->init(); }, false},
        {"level select", [&] { menus->getCheat()->init(); }, false},
    };
    for (const auto& [screen, open, holds] : cases) {
        // Each case has to start with no screen holding the key, which also shows that the one
        // before has finished closing.
        ASSERT_FALSE(menus->holdsMenuKey()) << "before " << screen;
        open();
        settle();
        EXPECT_EQ(menus->holdsMenuKey(), holds) << screen;
        pressBack();
        // Lets the screen close fully, or it could still be counted in the next case.
        for (int frame = 0; frame < MenuMgr::kCloseFrames + 1; ++frame) game.frame();
    }
    EXPECT_FALSE(menus->holdsMenuKey());
}

TEST_F(PartyScreens, TheLevelSelectSetsGoldAndTheLeadersLevelAndListsTheLevelsByPage) {
    UI_Cheat& cheat = *menus->getCheat();
    cheat.init();
    settle();
    EXPECT_EQ(line(MENU_CHEAT, "values"), "Gold 1000  Level 5");
    // It offers the places whose level the sample has (the town, the plain twice, the cave), on one page.
    EXPECT_STREQ(cheat.GetText("level0.label"), "city1");
    EXPECT_STREQ(cheat.GetText("level3.label"), "cave");
    // Four levels fill level0 to level3, so the fifth button has nothing to offer and is hidden.
    EXPECT_FALSE(cheat.Find("level4")->get_visible());
    EXPECT_FALSE(cheat.Find("btn_page")->get_visible()) << "no other page to turn to";
    shoot("level_select");
    tap(MENU_CHEAT, "btn_gold");
    EXPECT_EQ(bag().GetGold(), 99999u);
    cheat.OnFSCommand("2", "7");
    EXPECT_EQ(leader().GetLevel(), 7u);
    for (const char* value : {"0", "-3", "x"}) cheat.OnFSCommand("2", value);
    // Zero, a negative number and a word are each ignored, and the level stays at the 7 set
    // before.
    EXPECT_EQ(leader().GetLevel(), 7u) << "a level is 1 or more";
    // Sent to the handler directly because tap() reports an unhandled command as a failure. It is
    // taken from the list below, before the next tap.
    cheat.OnFSCommand("99", "");
    EXPECT_TRUE(cheat.isOpen());
    EXPECT_EQ(game.takeUnhandledCommands().size(), 1u) << "99 is no command";
    // With no leader left, setting a level has nobody to act on. The screen must take the command
    // and still close by its button.
    GameFlow::instance().party()->ReleaseAll();
    cheat.OnFSCommand("2", "9");
    tap(MENU_CHEAT, "back");
    EXPECT_FALSE(cheat.isOpen());
}

// Needs no running game, since the position is worked out from the arguments alone: the picture's
// height and width, the level's rectangle and a point in it.
TEST(PartyScreenRules, APictureShowsTheMiddleOfItsRectangleWithTheTopEdgeAtRowZero) {
    // The picture is narrower than the square level, so a strip is left out on either side: 1000 *
    // 422 / 1024 is about 412 units shown, which leaves about 294 on each side.
    const float trim = (1000.0f - 1000.0f * 422 / 1024) / 2;
    const auto middle = UI_MiniMap::GetImagePos(1024, 422, 0, 0, 1000, 1000, 500, 500);
    EXPECT_NEAR(middle.x, 211, 0.01);
    EXPECT_NEAR(middle.y, 512, 0.01);
    // The left end of the shown strip at the level's highest y is the picture's corner 0, 0. Rows
    // count downwards while the level's y grows upwards, so y = 0 falls on row 1024.
    const auto edge = UI_MiniMap::GetImagePos(1024, 422, 0, 0, 1000, 1000, trim, 1000);
    EXPECT_NEAR(edge.x, 0, 0.01);
    EXPECT_NEAR(edge.y, 0, 0.01);
    EXPECT_NEAR(UI_MiniMap::GetImagePos(1024, 422, 0, 0, 1000, 1000, 0, 0).y, 1024, 0.01);
}

}  // namespace
