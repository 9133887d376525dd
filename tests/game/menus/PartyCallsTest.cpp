/*
 * Tests the party's screens from both sides: the game's calls and the movies' commands go in, and
 * the results are read from the movie logs, from the party, bag and shard records, and from the
 * event numbers kept in state. Much of this data sits in singletons that outlive a test, so the
 * fixture empties the party, bag and shard records before each one, and tests that fill the quest
 * book or the physics world empty them again at their end. Reading a log also clears it, which is
 * why many tests call calls() first and drop the answer.
 */
#include "../items/ItemFixture.h"
#include "game/app/Application.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/data/GameState.h"
#include "game/data/TextNumbers.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/flow/GameWorldServices.h"
#include "game/flow/PartyScreenEvents.h"
#include "game/items/CInventory.h"
#include "game/items/CItemShardManager.h"
#include "game/items/CNpcVendor.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Cheat.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CMapObject.h"
#include "game/world/CResourceDic.h"
#include "kelvor/core/IReferenceCounted.h"
#include "platform/Bytes.h"
#include "platform/Numbers.h"
#include "qbswf/base/qb_file.h"
#include "support/NullDevice.h"
#include "support/RecordingState.h"
#include "support/ScreenMovies.h"
#include "tools/swf/Movie.h"
#include "tools/tables/TableWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using support::RecordingState;

/// The functions that each screen's movie offers; every one notes its name and arguments in _root.log.
const std::map<int, std::vector<const char*>> kFunctions = {
    {MENU_INVEN,
     {"setStr", "setPartyInfo", "initInven", "setStatValue", "setInvenBtn0", "setInvenBtn1", "setInvenBtn2",
      "setInvenBtn3", "setItemButton", "setStateValueIncDec", "setSkillButton", "visibleSkillList"}},
    {MENU_SHARD,
     {"setStr", "initShard", "setShow", "setMaxScroll", "initScrollYFirst", "setItemButton", "setShardList",
      "setShardListLengthNumber", "setSharListPageNum", "setShardInfoSlot", "setShardInfo", "setHaveItemCnt",
      "hideNotify"}},
    {MENU_VENDER,
     {"setStr", "initVender", "setMyMoney", "removeBtn", "setItemButton", "setBuySellWindow", "getVendorItemCnt",
      "getInvenItemCnt", "setUseItemCharButton", "setVisibleMainWindow", "swfFree", "processInvenKind"}},
    {MENU_LEADER_CHANGE, {"setStr", "init", "setCharButton", "refreshCharButton", "hideNotify"}},
    {MENU_SUB_QUEST, {"setStr", "init", "setQuestButton", "setLog", "setSelectedQuestIndex"}},
    {MENU_MINI_MAP, {"setStr", "init", "setHeroIcon", "setMainQuest", "setSubQuest"}},
    {MENU_WORLD_MAP,
     {"setOrgMapName", "setStr", "init", "setMapState", "initAirShip", "setMapIcon", "confirmPopupOK", "cancelPopup",
      "hideBack"}},
    {MENU_CHEAT, {"initCheat", "setMapButton", "setCheatPage", "setVersionText"}},
};

/// The party's screens on movies that note every call, with the items of the item tests, a party of two and an
/// empty bag; the events that the screens post are kept.
class PartyCalls : public support::ScreenMovies {
protected:
    // The tables must be written before the item manager reads them, and each movie must be in
    // files before LoadSwf asks for it. The party, the bag and the shard records come last, so
    // that every test starts from the same two members and no items.
    PartyCalls() {
        writeTable("data/odsbinary/ITEM_VALUE.she", gametest::ItemTable);
        writeTable("data/odsbinary/ITEM_TEXT.she", gametest::TextTable);
        // What the loading prints is captured and thrown away. gtest allows one capture of stdout
        // at a time, so this one has to end before a test starts its own.
        testing::internal::CaptureStdout();
        CItemManager::GetInstance()->Clear();
        EXPECT_TRUE(CItemManager::GetInstance()->Set("data/odsbinary/ITEM_VALUE.she"));
        EXPECT_TRUE(CItemManager::GetInstance()->SetLanguage(0));
        testing::internal::GetCapturedStdout();
        InstallGameWorldServices();
        Application::running()->installStateMachine(&state);
        EXPECT_TRUE(Application::running()->Init(device.get()));
        // The stubs declare no parameters and pass on their arguments object, so the log shows
        // however many values the screen sent. A call such as setMapState with 4, 0 and 3 becomes
        // "setMapState(4,0,3);". Texts are written without quotes, so a comma inside a text looks
        // like a further argument.
        const std::string note =
            "_root.log = \"\";\n"
            "function note(what, a) {\n"
            "    var s = what + \"(\";\n"
            "    for (var i = 0; i < a.length; i++) { if (i > 0) s += \",\"; s += a[i]; }\n"
            "    _root.log += s + \");\";\n"
            "}\n";
        for (const auto& [id, functions] : kFunctions) {
            std::string source = note;
            for (const char* function : functions)
                source += std::string("function ") + function + "() { note(\"" + function + "\", arguments); }\n";
            files[MenuMgr::moviePath(id)] = swf::write(swf::Movie{.tags = {script(source), swf::showFrame()}});
            menus->LoadSwf(id);
        }
        // No movie is made here for these two, but the tests need the screens themselves:
        // questions are answered through the GetItem screen, and the in-game menu opens again when
        // the order screen closes.
        for (int id : {MENU_IN_GAME_MENU, MENU_GET_ITEM}) menus->LoadSwf(id);
        CPartySystem& party = *GameFlow::instance().party();
        party.ReleaseAll();
        // vuvodud joins first and leads at the start, while the inventory lists the members by
        // name and so begins with dudod.
        for (const char* name : {"vuvodud", "dudod"}) {
            boost::intrusive_ptr<CPlayer> member = kelvor::makeRef<CPlayer>();
            member->SetName(name);
            party.AddPartyMembers(name, member);
        }
        bag().Clear_All();
        CItemShardManager::GetInstance()->Clear();
    }
    // The menus are reset by hand because the member's own destructor would run after this body,
    // when Application has been released and the world services forgotten. The texts are cleared
    // for the tests that loaded some with useTexts.
    ~PartyCalls() override {
        GameFlow::instance().party()->ReleaseAll();
        bag().Clear_All();
        menus.reset();
        CTextManager::GetInstance()->Clear();
        Application::running()->Release();
        ForgetGameWorldServices();
    }

    // ASSERT_TRUE needs a function that returns void, which a constructor is not. A text that
    // cannot be parsed ends this function alone: the constructor goes on, without that table's
    // file.
    void writeTable(const char* path, const char* text) {
        const auto parsed = tables::parseTableText(text, tables::Separator::Comma, path);
        ASSERT_TRUE(parsed) << parsed.error;
        data.write(path, tables::writeTable(parsed.table).bytes);
    }
    static CInventory& bag() { return *CInventory::GetInstance(); }
    // The name must be one that the constructor added, since the pointer is dereferenced at once.
    static CPlayer& member(const char* name) { return *GameFlow::instance().party()->GetPartyMember(name); }
    /// The calls since the last time, each as "name(arguments);".
    std::string calls(int id) {
        // The log is emptied after reading, so two calls in a row give the new entries and then an
        // empty text. A screen without a movie gives a readable word instead, which then shows up
        // in the failed comparison.
        IMenuBase& screen = *menus->getScreen(id);
        if (!screen.GetRoot()) return "(no movie)";
        const std::string log = screen.GetRoot()->get_variable("log").c_str();
        screen.GetRoot()->set_variable("log", "");
        return log;
    }
    /// The calls of one function, in order.
    std::vector<std::string> callsOf(int id, const std::string& function) {
        const std::string log = calls(id);
        std::vector<std::string> found;
        for (std::size_t at = log.find(function + "("); at != std::string::npos;
             at = log.find(function + "(", at + 1)) {
            // A match counts at the start of the log or right after a semicolon, so a longer name
            // with the same ending is passed over: looking for "init" in "xinit(1);init(2);" finds
            // just "init(2)". Each entry is cut at the next semicolon, which a text argument must
            // therefore not contain. As calls() clears the log, the calls of the other functions
            // are lost too.
            if (at > 0 && log[at - 1] != ';') continue;
            found.push_back(log.substr(at, log.find(';', at) - at));
        }
        return found;
    }
    // Commands 8 and 9 are the yes and the no of the question that a screen has put up.
    void answer(bool yes) { menus->Get_GetItem()->OnFSCommand(yes ? "8" : "9", ""); }

    support::TempDataFolder data;
    // Application is given the addresses of device and state. As members they are still alive when
    // the destructor's body releases Application.
    support::NullDevice device;
    RecordingState state;
    std::unique_ptr<MenuMgr> menus = lentMenus();
};

TEST_F(PartyCalls, ShardPagesWrapPastTheLastAndNeverFallBelowTheFirst) {
    for (int i = 0; i < 13; ++i) bag().AddItemID(33001, CInventory::AnySlot, 1);
    UI_Shard& shards = *menus->Get_Shard();
    menus->setUIProcessEnable(MENU_SHARD, true);
    // Thirteen shards fill pages of six as 6 + 6 + 1, so page 3 has a shard in place 0 and nothing
    // in place 1. Page 4 shows shards in both places again, while its number is still sent as 4 of
    // 3. Page 0 is sent as page 1.
    const struct {
        int page;
        const char* firstPlace;
        const char* secondPlace;
        const char* pageNumber;
    } cases[] = {
        {3, "setShardList(true,0,Spring shard,Regenerates\n", "setShardList(false,1,,,-1,-1,-1)",
         "setSharListPageNum(3,3)"},
        {4, "setShardList(true,0,", "setShardList(true,1,", "setSharListPageNum(4,3)"},
        {0, "setShardList(true,0,", "setShardList(true,1,", "setSharListPageNum(1,3)"},
    };
    for (const auto& [page, firstPlace, secondPlace, pageNumber] : cases) {
        calls(MENU_SHARD);
        shards.getShardList(page);
        const std::string log = calls(MENU_SHARD);
        EXPECT_NE(log.find(firstPlace), std::string::npos) << page << ": " << log;
        EXPECT_NE(log.find(secondPlace), std::string::npos) << page << ": " << log;
        EXPECT_NE(log.find(pageNumber), std::string::npos) << page << ": " << log;
    }
    EXPECT_EQ(shards.getShardPage(), 1);
    // An empty argument is taken as page 0, which ends up as page 1 like the 0 in the last case
    // above.
    shards.OnFSCommand("2", "");
    EXPECT_EQ(callsOf(MENU_SHARD, "setSharListPageNum"), std::vector<std::string>{"setSharListPageNum(1,3)"})
        << "page 0 shows page 1";
}

TEST_F(PartyCalls, APieceWithTwoShardSlotsShowsTheThirdAsNoneAndCommandOneDecidesByItsFields) {
    member("dudod").AddItemToEquipment(11001);
    // The shard records are kept by the serial of a piece and not by its item id, so the coat's
    // serial is noted for the lookups below.
    const std::uint32_t coat = member("dudod").GetEquipmentSerial_UI(item::ArmorTab);
    bag().AddItemID(33001, CInventory::AnySlot, 1);
    UI_Shard& shards = *menus->Get_Shard();
    menus->setUIProcessEnable(MENU_SHARD, true);
    shards.setItemList(item::ArmorTab);
    const auto buttons = callsOf(MENU_SHARD, "setItemButton");
    ASSERT_EQ(buttons.size(), 1u);
    // The test's item texts lack the coat, whose name and description read as the table's word for none.
    EXPECT_EQ(buttons[0], "setItemButton(true,0,11001,npt,npt,20,0,0,0,)") << "no text table: no owner's name";
    shards.OnFSCommand("21", "1|0");
    const auto slots = callsOf(MENU_SHARD, "setShardInfoSlot");
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[2], "setShardInfoSlot(false,2,,,-1,-1,-1)");
    EXPECT_EQ(shards.getSelectedSerial(), coat);

    testing::internal::CaptureStdout();
    // The fourth field carries the shard's serial. With -1, 0 and 123456 there, none of the three
    // commands mounts anything, and together they print a single line, the one about serial 0.
    shards.OnFSCommand("1", "0|1|0|-1|-1|1|0");
    shards.OnFSCommand("1", "0|2|0|0|-1|1|0");
    shards.OnFSCommand("1", "0|1|0|123456|-1|1|0");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not Find ShardSerial = 0 \n");
    EXPECT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(coat, 0), 0u) << "nothing was mounted";

    const std::string shard = std::to_string(bag().GetItemSerial(0));
    // The first field is the shard slot and the sixth the tab. With 0 as the tab the command looks
    // among the weapons and leaves the coat alone. The next command names tab 1 and slot 1, so the
    // same shard lands in the coat's second slot and leaves the bag.
    shards.OnFSCommand("1", ("0|1|0|" + shard + "|-1|0|0").c_str());
    EXPECT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(coat, 0), 0u) << "the coat is not a weapon";
    shards.OnFSCommand("1", ("1|1|0|" + shard + "|-1|1|0").c_str());
    EXPECT_EQ(CItemShardManager::GetInstance()->GetShardSlotItemID(coat, 1), 33001u);
    EXPECT_EQ(bag().GetItemIDCount(33001), 0u);
}

TEST_F(PartyCalls, TheOwnerOfAPieceIsFoundInEverySlotTheAccessorysToo) {
    useTexts({{text_ids::kDisplayNames, "Vuvodud"}, {text_ids::kDisplayNames + 1, "Dudod"}}, data);

    member("dudod").AddItemToEquipment(10001);
    const std::uint32_t cap = member("dudod").GetEquipmentSerial_UI(item::HelmetTab);
    // A saved accessory keeps the serial that its slot gave it.
    constexpr std::uint32_t kRingSerial = 130010042;
    ASSERT_TRUE(member("vuvodud").AddItemToEquipment_Load(13001, kRingSerial));
    ASSERT_EQ(member("vuvodud").GetEquipmentSerial_UI(item::AccessoryTab), kRingSerial);
    // The answer is the display name from the text table, "Dudod", and not the key "dudod" by
    // which the party knows the member.
    EXPECT_EQ(UI_Shard::GetPlayerNameToItemSerial(cap), "Dudod");
    EXPECT_EQ(UI_Shard::GetPlayerNameToItemSerial(kRingSerial), "Vuvodud");
    EXPECT_EQ(UI_Shard::GetPlayerNameToItemSerial(0), "") << "no serial, no owner";
    EXPECT_EQ(UI_Shard::GetPlayerNameToItemSerial(999), "");

    ASSERT_EQ(UI_Shard::GetShardEquipList(item::HelmetTab).size(), 1u);
    EXPECT_EQ(UI_Shard::GetShardEquipList(item::HelmetTab)[0].wearer, &member("dudod"));
    // A cap and a ring are worn, but no weapon or armor. Slot 2, the helmets, therefore moves to
    // the front, slot 0 follows it as tab 1, and slot 3, which lies behind the moved one, keeps
    // its number.
    EXPECT_EQ(UI_Shard::getshardTabID(0), 2) << "the first slot with pieces stands for tab 0";
    EXPECT_EQ(UI_Shard::getshardTabID(1), 0);
    EXPECT_EQ(UI_Shard::getshardTabID(3), 3);
}

TEST_F(PartyCalls, TheBagsPiecesComeBeforeTheWornOnesAndTakeTheirShardsStraightFromTheBag) {
    constexpr std::uint32_t kSword = 12002;  // three shard slots
    constexpr std::uint32_t kShard = 33001;
    ASSERT_TRUE(bag().AddItemID(kSword, CInventory::AnySlot, 1));
    member("vuvodud").AddItemToEquipment(kSword);
    ASSERT_TRUE(bag().AddItemID(kShard, CInventory::AnySlot, 1));
    ASSERT_TRUE(bag().AddItemID(kShard, CInventory::AnySlot, 1));
    // The serials are read from the bag at each call, because mounting and removing shards changes
    // the list between the checks.
    const auto shardSerials = [] {
        std::vector<std::uint32_t> serials;
        for (const CItem& shard : bag().GetShardItemList()) serials.push_back(shard.m_serial);
        return serials;
    };
    ASSERT_EQ(shardSerials().size(), 2u);
    const std::uint32_t first = shardSerials()[0];
    const std::uint32_t second = shardSerials()[1];

    const std::vector<UI_Shard::WornPiece> pieces = UI_Shard::GetShardInvenEquipList(item::WeaponTab);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].wearer, nullptr) << "the bag's piece first";
    EXPECT_EQ(pieces[1].wearer, &member("vuvodud"));
    EXPECT_TRUE(UI_Shard::IsShardInvenEquip(item::WeaponTab));
    EXPECT_FALSE(UI_Shard::IsShardInvenEquip(item::ArmorTab));
    const std::uint32_t inBag = pieces[0].serial;
    const std::uint32_t worn = pieces[1].serial;
    CItemShardManager& records = *CItemShardManager::GetInstance();

    UI_Shard& screen = *menus->Get_Shard();
    // The arguments are the tab, the shard slot within the piece, the piece's place in the joined
    // list and the shard's serial. Place 0 is the bag's sword and place 1 the worn one, so this
    // fills slot 1 of the sword in the bag.
    screen.AddShardItem(item::WeaponTab, 1, 0, first);
    EXPECT_EQ(records.GetShardSlotItemID(inBag, 1), kShard);
    EXPECT_EQ(shardSerials(), std::vector<std::uint32_t>{second});
    // Both shards have the same item id, so the record reads the same after the exchange. The bag
    // shows what happened: second went out and the earlier shard came back, which leaves one.
    screen.AddShardItem(item::WeaponTab, 1, 0, second);
    EXPECT_EQ(records.GetShardSlotItemID(inBag, 1), kShard);
    EXPECT_EQ(shardSerials().size(), 1u) << "the shard that was there goes back to the bag";
    screen.RemoveShardItem(item::WeaponTab, 1, 0);
    EXPECT_EQ(records.GetShardSlotItemID(inBag, 1), 0u);
    EXPECT_EQ(shardSerials().size(), 2u);

    // A shard in a worn piece changes its wearer at once. The value is noted first, since the
    // sword may add to it too, and the checks then expect 8 more with the shard and the old value
    // without it.
    const float regeneration = member("vuvodud").GetAbility().hpRegen;
    screen.AddShardItem(item::WeaponTab, 0, 1, shardSerials()[0]);
    EXPECT_EQ(records.GetShardSlotItemID(worn, 0), kShard) << "past the bag's part, the worn piece";
    EXPECT_FLOAT_EQ(member("vuvodud").GetAbility().hpRegen, regeneration + 8);
    screen.RemoveShardItem(item::WeaponTab, 0, 1);
    EXPECT_EQ(records.GetShardSlotItemID(worn, 0), 0u);
    EXPECT_FLOAT_EQ(member("vuvodud").GetAbility().hpRegen, regeneration);

    // A place past the list, a shard slot that the piece lacks, or a shard that the bag does not hold: nothing.
    screen.AddShardItem(item::WeaponTab, 0, 2, shardSerials()[0]);
    screen.AddShardItem(item::WeaponTab, 3, 0, shardSerials()[0]);
    screen.AddShardItem(item::WeaponTab, 0, 0, 12345);
    EXPECT_EQ(shardSerials().size(), 2u);

    // A number above zero is put into the pattern and joined to the name, so 5 gives "Sword HP
    // +5", while 0 and -2 leave the name alone. A pattern without %d is joined as it stands:
    // "%s%n" must come out letter for letter, as there are no arguments for such conversions.
    const struct {
        int number;
        const char* pattern;
        const char* expected;
    } infos[] = {
        {5, " HP +%d", "Sword HP +5"}, {0, " HP +%d", "Sword"}, {-2, " HP +%d", "Sword"}, {3, " %s%n", "Sword %s%n"}};
    for (const auto& [number, pattern, expected] : infos)
        EXPECT_EQ(UI_Shard::makeInfoStr("Sword", number, pattern), expected) << pattern << " " << number;
}

TEST_F(PartyCalls, TheInventoryListsAPiecesChangesAndTheSecondPageSendsNoInit) {
    bag().AddItemID(12002, CInventory::AnySlot, 1);
    UI_Inven& inven = *menus->Get_Inven();
    inven.initInven(2);
    const std::string opening = calls(MENU_INVEN);
    EXPECT_EQ(opening.find("initInven("), std::string::npos) << opening;
    // The members go out by number, dudod as 1 and vuvodud as 0, and the places without a member
    // are filled with -1.
    EXPECT_NE(opening.find("setPartyInfo(2,1,0,-1,-1,-1,-1,-1,-1)"), std::string::npos) << "by name: dudod first";
    EXPECT_NE(opening.find("setStateValueIncDec(-999999"), std::string::npos);
    inven.OnFSCommand("10", "");
    const auto buttons = callsOf(MENU_INVEN, "setItemButton");
    ASSERT_EQ(buttons.size(), 1u);
    // Id, place, name, description, command, the bonuses, 10 and 10, evade, then the eleven changes.
    EXPECT_EQ(buttons[0], "setItemButton(12002,0,npt,npt,20,0,0,30,0,0,0,5,10,10,10,0,0,0,30,0,0,0,5,10,0,0,0)");
    inven.initInven(0);
    const auto worn = callsOf(MENU_INVEN, "setInvenBtn0");
    EXPECT_EQ(worn.size(), 1u);
    EXPECT_EQ(state.events, std::vector<int>{});
}

TEST_F(PartyCalls, TheShopListsHalfPricesForSaleAndAnEmptyTabClosesTheWindow) {
    bag().AddItemID(21001, CInventory::AnySlot, 4);
    // The shop is given the vendor's address, so the vendor has to stay alive while the shop's
    // commands run.
    CNpcVendor vendor;
    vendor.SetStoreItem(0, 12002u);
    vendor.SetStoreItem(1, 21001u);
    UI_Vender& shop = *menus->Get_Vender();
    shop.initVender(&vendor);
    calls(MENU_VENDER);
    shop.OnFSCommand("44", "4");
    EXPECT_EQ(callsOf(MENU_VENDER, "setItemButton"),
              std::vector<std::string>{"setItemButton(true,0,21001,Potion,Heals 50,100,0,7,4,true,7)"});
    // The vendor has a sword under tab 0, but this command lists what the player can sell, and the
    // bag holds nothing but potions. The old buttons are removed and the window is closed instead
    // of being shown empty.
    shop.OnFSCommand("40", "0");
    const std::string empty = calls(MENU_VENDER);
    EXPECT_EQ(empty, "removeBtn();setBuySellWindow(false);");
    shop.OnFSCommand("9", "");
    // The sword counts under the first tab and the potion under the fifth.
    EXPECT_EQ(callsOf(MENU_VENDER, "getVendorItemCnt"), std::vector<std::string>{"getVendorItemCnt(1,0,0,0,1)"})
        << "five tabs though a vendor has six";
    shop.OnFSCommand("150", "1|2");
    EXPECT_EQ(calls(MENU_VENDER), "");
    // Questions that name nothing, or come with the wrong fields, are not asked.
    for (const char* arguments : {"0|5|1", "0|0|0", "9|0|1", "0|0", "a|b|c"}) shop.OnFSCommand("4", arguments);
    EXPECT_FALSE(menus->Get_GetItem()->hasYesNoCallback());
    shop.OnFSCommand("1", "");
    EXPECT_EQ(state.events, std::vector<int>{12});
    EXPECT_FALSE(shop.isShopOpen());
}

TEST_F(PartyCalls, AnItemThatCannotBeSoldLeavesTheListAsItWas) {
    bag().AddItemID(26001, CInventory::AnySlot, 1);
    UI_Vender& shop = *menus->Get_Vender();
    CNpcVendor vendor;
    shop.initVender(&vendor);
    // This asks about selling one piece from place 0 of tab 4. The log is dropped after the
    // question, so the last check sees just what the yes causes.
    shop.OnFSCommand("5", "4|0|1");
    calls(MENU_VENDER);
    answer(true);
    EXPECT_EQ(bag().GetItemIDCount(26001), 1u);
    EXPECT_EQ(callsOf(MENU_VENDER, "setItemButton").size(), 0u) << "the list is not refreshed";
}

TEST_F(PartyCalls, TheMountIsOfferedToItsRiderAloneAndOnlyWhereItMayRide) {
    UI_Vender& items = *menus->Get_Vender();
    // The test puts nothing into the bag itself. Tab 4, place 0 in the commands below is where the
    // mount is found.
    items.InitInven();
    EXPECT_NE(calls(MENU_VENDER).find("initVender(1,true)"), std::string::npos) << "the rider leads";
    GameFlow::instance().setUp().levelName("city1");
    items.OnFSCommand("11", "4|0");
    EXPECT_FALSE(menus->Get_GetItem()->hasYesNoCallback()) << "no riding in the city";
    GameFlow::instance().setUp().levelName("plain");
    items.OnFSCommand("11", "4|0");
    EXPECT_TRUE(menus->Get_GetItem()->hasYesNoCallback());
    // The no removes the waiting callback. Without it the last check would find this question
    // still open and could not tell whether a new one was asked.
    answer(false);
    GameFlow::instance().party()->SetLeader("dudod", true);
    items.OnFSCommand("11", "4|0");
    EXPECT_FALSE(menus->Get_GetItem()->hasYesNoCallback()) << "another leader is told, not asked";
}

TEST_F(PartyCalls, TheOrderPacksMembersFirstAndAnOrderOfFewerFieldsIsRefused) {
    UI_LeaderChange& order = *menus->Get_LeaderChange();
    order.init();
    calls(MENU_LEADER_CHANGE);
    order.setChar(true, 0, 0, "vuvodud", 5, 10, 2, 10, 2);
    order.setChar(false, 1, -1, nullptr, 0, 0, 0, 0, 0);
    // The name goes out as two values, the member's number and the display name. vuvodud is 0 with
    // an empty text, because no text table is loaded, and a null name becomes -1, also with an
    // empty text.
    EXPECT_EQ(calls(MENU_LEADER_CHANGE),
              "setCharButton(true,0,0,0,,5,10,2,10,2);refreshCharButton();"
              "setCharButton(false,1,-1,-1,,0,0,0,0,0);refreshCharButton();");
    order.OnFSCommand("2", "3|0|-1|-1|-1|-1|-1");
    EXPECT_EQ(order.getNewOrder(), (UI_LeaderChange::Order{3, 0, -1, -1, -1, -1, -1}));
    // The in-game menu opens again, and fills its list (16), before the new order is posted.
    EXPECT_EQ(state.events, (std::vector<int>{16, 11}));
    order.init();
    // Two fields are too few for an order, so the one taken before stays in place. Both this
    // command and the cancel after it bring back the in-game menu, which posts 16 each time, but
    // 11, the event for a new order, is missing.
    order.OnFSCommand("2", "1|0");
    order.OnFSCommand("1", "");
    EXPECT_EQ(order.getNewOrder(), (UI_LeaderChange::Order{3, 0, -1, -1, -1, -1, -1}));
    EXPECT_EQ(state.events, (std::vector<int>{16, 11, 16, 16})) << "neither a short order nor a cancel posts";
    EXPECT_FALSE(order.isOpen());
}

TEST_F(PartyCalls, TheQuestScreenListsQuestsWithTitlesAndLogsTheFiveNewestOnce) {
    useTexts({{3000, "The Lost Sail"},
              {3001, "Find the sail"},
              {3002, "x"},
              {3010, "Log 21"},
              {3011, "Log 22"},
              {3012, "Log 23"},
              {3013, "Log 24"},
              {3014, "Log 25"},
              {3015, "Log 26"}},
             data);
    CQuestDictoinary& book = *CQuestDictoinary::GetInstance();
    CQuestProc& progress = *CQuestProc::GetInstance();
    book.Clear();
    progress.ClearAll();
    for (std::uint32_t id : {17u, 18u, 19u}) progress.currentQuests[id] = CQuest{.id = id, .type = CQuest::Side};
    // Quest 17 is the one that is current and also has a title longer than one letter. Quest 18
    // has the title "x", 19 has none, and 1 has a title but is not among the current quests.
    book.titleTexts = {{17, 3000}, {18, 3002}, {1, 3000}};
    book.descriptionTexts = {{17, 3001}};
    for (std::uint32_t id = 21; id <= 26; ++id) book.logTexts[id] = static_cast<std::int32_t>(3010 + id - 21);
    // The newest quest stands at the back. Read from there the list gives 22, 26, 25, 24 and 23,
    // which makes five, so 21 and the earlier 22 are left out.
    progress.finishedList = {21, 22, 23, 24, 25, 26, 22};
    UI_SubQuest& quests = *menus->getSubQuest();
    quests.init();
    calls(MENU_SUB_QUEST);
    party_events::fillQuestScreen(GameFlow::instance());
    EXPECT_EQ(calls(MENU_SUB_QUEST),
              "setQuestButton(1,0,17,2,The Lost Sail,Find the sail);setLog(Log 22\nLog 26\nLog 25\nLog 24\nLog 23\n);")
        << "a one-letter title, no title and quest 1 are not listed; 22 is logged once, at its newest place";
    // The fixture's destructor does not touch the quest book or the progress, so the test empties
    // both before the next one runs.
    book.Clear();
    progress.ClearAll();
}

TEST_F(PartyCalls, TheMiniMapShowsTheCollisionWorldAndTheLeaderFacingItsWay) {
    GameFlow& game = GameFlow::instance();
    game.mutablePhysics() = std::make_unique<CPhysicalWorld>();
    // Two triangles make a flat square of 1000 by 1000. The extent may reach beyond it, so the
    // checks below ask that the square is covered and not that the numbers are equal.
    const COctree::_Triangle ground[] = {{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}},
                                         {{0, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}};
    game.physics()->CreatePhysicsWorld(0, ground);
    COctree::_AABBbox extent;
    ASSERT_TRUE(game.physics()->GetLevelExtent(extent.min, extent.max));
    ASSERT_LE(extent.min.x, 0);
    ASSERT_GE(extent.max.y, 1000);
    game.setUp().levelName("plain");
    // The angle runs clockwise from the y axis: facing along +y is 0, along +x is 90. Height plays
    // no part, so {-1, 1, 5} lies halfway between 270 and 360 and gives 315.
    const struct {
        kelvor::core::vector3df facing;
        int angle;
    } cases[] = {{{0, 1, 0}, 0}, {{1, 0, 0}, 90}, {{0, -1, 0}, 180}, {{-1, 0, 0}, 270}, {{-1, 1, 5}, 315}};
    CPlayer& leader = member("vuvodud");
    leader.SetPos({300, 700, 0});
    // The screen is handed the square about the extent that the plain's picture of 663 by 512 shows whole; how that
    // square is found is tested on its own.
    const UI_MiniMap::Rectangle square =
        UI_MiniMap::FrameWholeMap(663, 512, extent.min.x, extent.min.y, extent.max.x, extent.max.y);
    ASSERT_LE(square.minX, extent.min.x);
    ASSERT_GE(square.maxY, extent.max.y);
    for (const auto& [facing, angle] : cases) {
        leader.SetDir(facing);
        calls(MENU_MINI_MAP);
        party_events::fillMiniMap(game);
        const std::string log = calls(MENU_MINI_MAP);
        const std::string init =
            "init(plain,663,512," + std::to_string(square.maxX - square.minX) + "," + std::to_string(square.minX) + ",";
        EXPECT_NE(log.find(init), std::string::npos) << log;
        // Placed on the plain's picture of that square, whose own rule is tested on its own.
        const auto at = UI_MiniMap::GetImagePos(512, 663, square.minX, square.minY, square.maxX, square.maxY, 300, 700);
        const std::string icon = "setHeroIcon(" + std::to_string(angle) + "," + std::to_string(platform::toInt(at.x)) +
                                 "," + std::to_string(platform::toInt(at.y)) + ")";
        EXPECT_NE(log.find(icon), std::string::npos) << facing.x << "," << facing.y << ": " << log;
    }

    // An object that a current quest's step names is marked, with the quest text and the number 1.
    useTexts({{text_ids::kQuests, "Quest"}}, data);
    const auto gate = kelvor::makeRef<CMapObject>();
    // The quest's target below finds the object by this name, so the two texts have to agree.
    gate->SetRegistBaseName("gate");
    gate->m_position = {600, 400, 0};
    CQuestDictoinary& book = *CQuestDictoinary::GetInstance();
    CQuestProc& progress = *CQuestProc::GetInstance();
    book.Clear();
    progress.ClearAll();
    book.AddQuest(CQuest{.id = 30, .targets = {TargetCondition{.kind = QT_OBJECT_NEAR, .name = "gate"}}});
    progress.currentQuests[30] = *book.GetQuest(30);
    calls(MENU_MINI_MAP);
    party_events::fillMiniMap(game);
    const auto mark = UI_MiniMap::GetImagePos(512, 663, square.minX, square.minY, square.maxX, square.maxY, 600, 400);
    EXPECT_NE(calls(MENU_MINI_MAP)
                  .find("setMainQuest(Quest,1," + std::to_string(platform::toInt(mark.x)) + "," +
                        std::to_string(platform::toInt(mark.y)) + ")"),
              std::string::npos);
    book.Clear();
    progress.ClearAll();
    // The physics world belongs to GameFlow, which lives on after the test, so it is dropped here.
    game.mutablePhysics().reset();
}

TEST_F(PartyCalls, TheChosenQuestIsKeptAndShownAgainOnOpening) {
    UI_SubQuest& quests = *menus->getSubQuest();
    quests.init();
    quests.setSelectedQuestBtn();
    EXPECT_EQ(calls(MENU_SUB_QUEST).find("setSelectedQuestIndex"), std::string::npos);
    quests.OnFSCommand("2", "17");
    // A word is not a quest number, so this command must leave 17 as the choice. Closing and
    // opening the screen again must not lose it either.
    quests.OnFSCommand("2", "seventeen");
    quests.OnFSCommand("1", "");
    quests.init();
    quests.setSelectedQuestBtn();
    EXPECT_EQ(callsOf(MENU_SUB_QUEST, "setSelectedQuestIndex"), std::vector<std::string>{"setSelectedQuestIndex(17)"});
    EXPECT_EQ(state.events, (std::vector<int>{15, 16}));
}

TEST_F(PartyCalls, TheWorldMapMarksWhereThePartyIsAndKeepsTheMapsDisplayNames) {
    GameFlow& game = GameFlow::instance();
    UI_WorldMap& world = *menus->getWorldMap();
    const struct {
        const char* here;
        const char* airship;
    } cases[] = {{"plain", "initAirShip(4)"}, {"city2", "initAirShip(-1)"}};
    for (const auto& [here, airship] : cases) {
        game.setUp().levelName(here);
        world.init();
        const std::string log = calls(MENU_WORLD_MAP);
        EXPECT_NE(log.find(airship), std::string::npos) << log;
        // The comparison works both ways: the mark has to be there on the plain and has to be
        // absent in city2.
        EXPECT_EQ(log.find("setMapState(4,0,3)") != std::string::npos, game.level().name == "plain") << log;
    }
    // Without texts the names are filled in as empty ones. A known map then has an empty name,
    // while an unknown one gives a null pointer.
    CTextManager::GetInstance()->Clear();
    world.initMapUiName();
    ASSERT_NE(world.getUiMapName("moon_final_level"), nullptr);
    EXPECT_STREQ(world.getUiMapName("moon_final_level"), world.getUiMapName("oracle_temple"));
    EXPECT_EQ(world.getUiMapName("nowhere"), nullptr);
    // An empty name counts as a name too, so "Elsewhere" is not taken over.
    world.setUiMapName("plain", "Elsewhere");
    EXPECT_STREQ(world.getUiMapName("plain"), "") << "a map keeps the name it has";
}

TEST_F(PartyCalls, TheLevelSelectPostsEachLevelsEvent) {
    UI_Cheat& cheat = *menus->getCheat();
    cheat.init();
    const auto buttons = callsOf(MENU_CHEAT, "setMapButton");
    ASSERT_EQ(buttons.size(), 42u);
    // Offered only where the data has the level, whole or in a part.
    EXPECT_EQ(buttons[41], "setMapButton(false,41,(spe)airship,141)");
    CResourceDic::GetInstance()->AddResource({"airship2", "data/3d/level/airship2.zozi", "", 0, 0});
    cheat.init();
    EXPECT_EQ(callsOf(MENU_CHEAT, "setMapButton").back(), "setMapButton(true,41,(spe)airship,141)");
    // The button's command is its place plus 100, and the event is the place plus 10000: 141 gives
    // place 41 and posts 10041. Command 99 lies below the first button's 100 and posts nothing.
    cheat.OnFSCommand("141", "");
    cheat.OnFSCommand("99", "");
    EXPECT_EQ(state.events, std::vector<int>{10041});
}

}  // namespace
