/*
 * Runs one movie in two modes: a shop for buying and selling, and the bag for using items. The
 * movie's numbered commands arrive in OnFSCommand, which redraws a list or starts a trade. A trade
 * is checked, kept in m_choice and put to the player as a question; the answer's handler finds the
 * screen again and carries it out. Rows of the bag's list can stand for several pieces, so
 * bagPosition turns a row into a position before an item is sold or used. A vendor's rows are
 * positions already.
 */
#include "game/menus/party/UI_Vender.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/CharacterNames.h"
#include "game/data/FormatText.h"
#include "game/data/MenuEvent.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/items/CInventory.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/items/CNpcVendor.h"
#include "game/items/ItemKinds.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"

#include "game/menus/party/UI_WorldMap.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace screen_calls;
using qbswf::as_value;

namespace {

// The two tab ranges only pick which list to draw: the tab itself is read from the arguments, not
// worked out from the command's number.
enum Command : int {
    VendorList = 0,
    CloseShop = 1,
    InventoryList = 3,
    AskToBuy = 4,
    AskToSell = 5,
    UseItem = 6,
    CloseItemUse = 7,
    PartyButtons = 8,
    VendorTabs = 9,
    InventoryTabs = 10,
    UseMount = 11,
    UseAirship = 12,
    FirstVendorTab = 30,
    LastVendorTab = 35,
    FirstInventoryTab = 40,
    LastInventoryTab = 45,
    FirstListCommand = 100,
    LastListCommand = 19999,
};

// Added to a row's number to make its command: row 0 gets 100, row 7 gets 107. It has to equal
// FirstListCommand, or the presses on the first rows would miss their range in OnFSCommand.
constexpr int kListCommandBase = 100;
// The party places on the item-use page, and the bound that a member's number is checked against
// before the party's slots are indexed.
constexpr int kUseItemMembers = 3;
/// At most so many fields arrive with a command.
constexpr std::size_t kMaxFields = 8;

/// Told when Buy, Sell or OK is tapped with no ware chosen, and when Use is with no item.

UI_Vender* screen() {
    // The handlers of the yes/no questions get only the answer, no object, so they look the screen
    // up here. Null when there is no menu manager.
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->Get_Vender() : nullptr;
}

CPlayer* leader() {
    return partyLeader();
}

/// The first of the numbers that the movie sent.
std::optional<int> firstNumber(const char* arguments) {
    const auto parts = screen_arguments::fields(arguments, kMaxFields);
    if (!parts) return std::nullopt;
    const std::string first((*parts)[0]);
    const int value = commandNumber(first.c_str());
    // A result of -1 counts as unreadable unless the field really says "-1". A real -1 is passed
    // on, and the list methods turn it away by their range check.
    if (value == -1 && first != "-1") return std::nullopt;
    return value;
}

// Asked before a tab is cast to unsigned, where -1 would become a huge tab number.
bool validInventoryTab(int tab) {
    return tab >= 0 && tab < UI_Vender::kInventoryTabs;
}

bool validVendorTab(int tab) {
    return tab >= 0 && tab < UI_Vender::kVendorTabs;
}

/// The first non-empty tab stands for tab 0, and the tabs before it move up one.
int tabAfterEmptyOnes(int tab, const std::vector<bool>& stocked) {
    // With tabs 0 and 1 empty and 2 and 3 stocked, the first stocked one is 2: tab 0 becomes 2,
    // tab 1 becomes 0, tab 2 becomes 1, and tab 3 stays 3. If tab 0 is stocked, or no tab is, the
    // number comes back unchanged.
    if (stocked.empty() || stocked[0]) return tab;
    int first = -1;
    for (std::size_t i = 1; i < stocked.size() && first < 0; ++i) {
        if (stocked[i]) first = static_cast<int>(i);
    }
    if (first < 0) return tab;
    if (tab == 0) return first;
    return tab <= first ? tab - 1 : tab;
}

}  // namespace

// The vendor is kept by pointer for later lists and trades, so it has to outlive them. With a null
// vendor the lists stay undrawn and askToBuy does nothing.
void UI_Vender::initVender(CNpcVendor* vendor) {
    m_shop = true;
    enable(MENU_VENDER, true);
    setStr();
    m_vendor = vendor;
    // The first argument is the mode: 0 for the shop, 1 for the item use that InitInven opens.
    call(*this, "initVender", {0});
    setMyMoney();
}

void UI_Vender::InitInven() {
    m_itemUse = true;
    enable(MENU_VENDER, true);
    setStr();
    const CPlayer* first = leader();
    // The second argument tells the movie whether the leader is the one who can ride; without a
    // leader it is false. useMount checks the name again when the ride is asked for.
    call(*this, "initVender", {1, first && first->GetName() == characters::kRider});
    setMyMoney();
}

// The texts go over as a plain list without keys, so their order matters: one inserted in the
// middle would shift all that follow it.
void UI_Vender::setStr() {
    using namespace text_ids;
    // After the texts that the screen's contract names, the words its page draws beside them (a line's button,
    // a count's unit), so that each of them is in the player's language too.
    callTexts(*this, "setStr",
              {kWeaponTab, kArmorTab, kHelmetTab,    kSpecialTab,  kItemsTab,   kAccessoryTab, kSell, kBuy,
               kRide,      kDefeated, kUseItemTitle, kShopTitle,   kShopCancel, kShopOk,       kBack, kChoose,
               kAirship,   kGold,     kGoldUnit,     kNothingHere, kUse,        kHealth});
}

void UI_Vender::setMyMoney() {
    const std::uint32_t gold = CInventory::GetInstance()->GetGold();
    // Sent twice, as a number and as the formatted text to show.
    call(*this, "setMyMoney", {number(gold), MenuMgr::formatAmount(gold, false, false).c_str()});
}

// `command` is the number that belongs to the row's button, and `selling` is true for rows of the
// bag and false for a vendor's.
void UI_Vender::setScrollButton(bool shown, int position, std::uint32_t itemId, const char* name,
                                const char* description, int command, std::uint32_t shardSlots, std::uint32_t price,
                                std::uint32_t count, bool selling) {
    const std::string amount = MenuMgr::formatAmount(price, false, false);
    call(*this, "setItemButton",
         {shown, position, number(itemId), name, description, command, number(shardSlots), number(price), number(count),
          selling, amount.c_str()});
}

void UI_Vender::setVenderScroll(int tab) {
    if (!m_vendor || !validVendorTab(tab)) return;
    const std::vector<CItem> list = m_vendor->GetItemTypeLIst_Vendor(static_cast<std::uint32_t>(tab));
    // An empty tab returns before removeBtn, so the rows drawn earlier stay. setInvenScroll does
    // it the other way round and clears first.
    if (list.empty()) return;
    call(*this, "removeBtn");
    const CItemManager& items = *CItemManager::GetInstance();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CItem& offered = list[i];
        const int position = static_cast<int>(i);
        // The row's number is the vendor's own position for the ware, which GetBuyItemName and
        // BuyItem take later. The count is a fixed 1, since the player picks how many to buy.
        setScrollButton(true, position, offered.m_id, items.GetItemUIName(offered.m_id).c_str(),
                        items.GetItemUIDescription(offered.m_id).c_str(), position + kListCommandBase,
                        offered.m_shardSlots, offered.m_price, 1, false);
    }
}

namespace {

/// Whether a piece holds a shard in any of its slots: it trades as it is, apart from the bare pieces of its kind.
bool holdsShards(const CItem& piece) {
    // Shards are looked up by the piece's serial, so two pieces with the same id can give
    // different answers.
    const CItemShardManager& shards = *CItemShardManager::GetInstance();
    for (std::uint32_t slot = 0; slot < piece.m_shardSlots; ++slot)
        if (shards.IsShardSlot(piece.m_serial, slot)) return true;
    return false;
}

/// One row of the bag's list: an item, how many of it, and the bag's position that a trade of the row takes.
struct BagRow {
    CItem item;
    std::uint32_t count;
    int position;
};

/// The bag's list of a kind, one row an item: a stack is its own row, and the bare pieces of one kind, each a slot
/// of the bag, share one row with their count, the first of them traded first.
std::vector<BagRow> bagRows(const std::vector<CItem>& list) {
    // A bag of sword, sword, potion x5 gives two rows: swords with count 2 at position 0, and
    // potions with count 5 at position 2. From there on, row numbers and bag positions differ.
    std::vector<BagRow> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CItem& held = list[i];
        const bool piece = held.m_maxStack <= 1 && !holdsShards(held);
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const BagRow& row) {
            // The row's own item is tested as well, so a bare piece does not join the row of an
            // equal piece that holds a shard.
            return piece && row.item.m_id == held.m_id && row.item.m_maxStack <= 1 && !holdsShards(row.item);
        });
        if (same != rows.end()) {
            same->count += held.m_count;
        } else {
            rows.push_back({held, held.m_count, static_cast<int>(i)});
        }
    }
    return rows;
}

}  // namespace

void UI_Vender::setInvenScroll(int tab) {
    if (!validInventoryTab(tab)) return;
    const std::vector<CItem> list =
        CInventory::GetInstance()->GetItemTypeLIst_Inven(static_cast<std::uint32_t>(tab), item::AnyOwner);
    // Cleared before the check for an empty list, so that selling or using the last item of a tab
    // leaves no old row behind.
    call(*this, "removeBtn");
    if (list.empty()) {
        call(*this, "setBuySellWindow", {false});
        return;
    }
    const CItemManager& items = *CItemManager::GetInstance();
    const std::vector<BagRow> rows = bagRows(list);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BagRow& row = rows[i];
        const CItem& held = row.item;
        // The movie gets the row's number, not row.position; bagPosition translates it back when
        // the row is sold or used.
        const int shown = static_cast<int>(i);
        // Half the price, rounded down: a ware of 25 shows 12. This is only the amount shown; the
        // gold is paid by SellItem, so the two have to agree.
        setScrollButton(true, shown, held.m_id, items.GetItemUIName(held.m_id).c_str(),
                        items.GetItemUIDescription(held.m_id).c_str(), shown + kListCommandBase, held.m_shardSlots,
                        held.m_price / 2, row.count, true);
    }
}

// Builds the rows anew from the bag as it is now, so a row number holds only while the bag is
// unchanged since setInvenScroll drew it. With sword, sword, potion, row 1 gives position 2. A bad
// tab, a negative row or a row past the end gives -1.
int UI_Vender::bagPosition(int tab, int row) {
    if (!validInventoryTab(tab) || row < 0) return -1;
    const std::vector<BagRow> rows =
        bagRows(CInventory::GetInstance()->GetItemTypeLIst_Inven(static_cast<std::uint32_t>(tab), item::AnyOwner));
    return static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)].position : -1;
}

// Answers the movie's question with a 1 or 0 per tab, not with amounts. Without a vendor each
// value is 0.
void UI_Vender::getVendorItemCnt() {
    std::vector<as_value> values;
    // Five, although a vendor has six tabs: the movie asks for the special tab itself.
    for (std::uint32_t tab = 0; tab < kInventoryTabs; ++tab)
        values.emplace_back(m_vendor && m_vendor->IsItemType_Vendor(tab) != 0 ? 1 : 0);
    InvokeASCallback("_root", "getVendorItemCnt", values.data(), static_cast<int>(values.size()));
}

// Counts the bag's entries, not the rows drawn: a stack of five potions is 1, while two equal bare
// swords are 2 although they share a row.
void UI_Vender::getInvenItemCnt() {
    std::vector<as_value> values;
    for (std::uint32_t tab = 0; tab < kInventoryTabs; ++tab) {
        values.emplace_back(
            static_cast<int>(CInventory::GetInstance()->GetItemTypeLIst_Inven(tab, item::AnyOwner).size()));
    }
    InvokeASCallback("_root", "getInvenItemCnt", values.data(), static_cast<int>(values.size()));
}

void UI_Vender::setUseItemCharButton(bool shown, int slot, int partyIndex, const char* name, int level, int hp, int mp,
                                     int maxHP, int maxMP) {
    call(*this, "setUseItemCharButton", {shown, slot, partyIndex, name, level, hp, mp, maxHP, maxMP});
}

void UI_Vender::setUseItemCharButtonList() {
    const CPartySystem* party = runningParty();
    for (int slot = 0; slot < kUseItemMembers; ++slot) {
        // Without a running party each place is treated as empty.
        const CPlayer* member = party ? party->GetSlots()[static_cast<std::size_t>(slot)] : nullptr;
        if (!member) {
            // An empty place is sent too, with -1 for its numbers, so that a refresh replaces
            // whoever was shown there before.
            setUseItemCharButton(false, slot, -1, text(text_ids::kEmptyMember), -1, -1, -1, -1, -1);
            continue;
        }
        const GameCommon::SCharStat a = member->GetAbility();
        // The party index comes from the member's name, not from the slot, so the two numbers may
        // differ.
        setUseItemCharButton(true, slot, CPartySystem::GetCharIndex(member->GetName()), member->DisplayName().c_str(),
                             static_cast<int>(member->GetLevel()), platform::toInt(a.hp), platform::toInt(a.mp),
                             static_cast<int>(a.maxHP), static_cast<int>(a.maxMP));
    }
}

void UI_Vender::setInvenUseItem(int tab, int row, int member) {
    std::printf("setInvenUseItem ================ item = %d, idx = %d, Char = %d\n", tab, row, member);
    // -1 both for a negative row and for a row past the end. Only the negative one means that
    // nothing was chosen and gets a message; the other falls through to the log line.
    const int position = bagPosition(tab, row);
    const CPartySystem* party = runningParty();
    // The member's number comes from the movie and is checked here before it indexes the slots.
    CPlayer* target = party && member >= 0 && member < kUseItemMembers
                          ? party->GetSlots()[static_cast<std::size_t>(member)]
                          : nullptr;
    if (row < 0 && validInventoryTab(tab)) {
        // Use with no item chosen says what it needs.
        tell(nullptr, text(text_ids::kChooseAnItemFirst), text_ids::kOk);
    } else if (target && position >= 0) {
        target->UseItemConsume_UI(static_cast<std::uint32_t>(tab), static_cast<std::uint32_t>(position), 0);
    } else {
        std::printf("setInvenUseItem ================ %d\n", 0);
    }
    // Redrawn whatever happened: a used item can change its count or vanish, which moves the rows
    // after it. A bad tab is ignored there.
    setInvenScroll(tab);
}

void UI_Vender::setVisibleMainWindow(bool shown) {
    call(*this, "setVisibleMainWindow", {shown});
}

void UI_Vender::swfFree() {
    call(*this, "swfFree");
}

// Closes either mode without a command from the movie. It posts no event and does not reopen the
// in-game menu; the caller sees to what comes next, as useZedirePoup does.
void UI_Vender::closeFromOutside() {
    swfFree();
    m_itemUse = false;
    m_shop = false;
    enable(MENU_VENDER, false);
}

int UI_Vender::getInvenTabID(int tab) const {
    std::vector<bool> stocked;
    for (std::uint32_t i = 0; i < kInventoryTabs; ++i)
        stocked.push_back(!CInventory::GetInstance()->GetItemTypeLIst_Inven(i, item::AnyOwner).empty());
    return tabAfterEmptyOnes(tab, stocked);
}

int UI_Vender::getVendorTabID(int tab) const {
    std::vector<bool> stocked;
    // Without a vendor all tabs count as empty, and the tab comes back as it was given.
    for (std::uint32_t i = 0; i < kVendorTabs; ++i) stocked.push_back(m_vendor && m_vendor->IsItemType_Vendor(i));
    return tabAfterEmptyOnes(tab, stocked);
}

void UI_Vender::setVenderScrollBuy(const Choice& choice) {
    if (!m_vendor) return;
    const auto tab = static_cast<std::uint32_t>(choice.tab);
    const auto position = static_cast<std::uint32_t>(choice.position);
    const std::string name = m_vendor->GetBuyItemName(tab, position);
    // Read before BuyItem, because the check for a failed purchase needs the gold that the player
    // had when asking.
    const std::uint32_t goldBefore = CInventory::GetInstance()->GetGold();
    const std::uint32_t bought = m_vendor->BuyItem(tab, position, static_cast<std::uint32_t>(choice.count));
    setVenderScroll(choice.tab);
    setMyMoney();
    // Every answer says what came of it. The gold left unspent says why nothing was bought: too little of it, else
    // no room in the bag. The special wares tell of too little gold themselves, but not of a bag without room.
    if (bought > 0) {
        // Names the number that BuyItem returned, not the number asked for, so the message stays
        // right if the two differ.
        tell(nullptr, formatText(text(text_ids::kBought), {countedItemText(name, bought)}), text_ids::kOk);
        return;
    }
    const std::vector<CItem> list = m_vendor->GetItemTypeLIst_Vendor(tab);
    // Multiplied in 64 bits: 100000 wares at 50000 gold cost 5000000000, which would wrap in 32
    // bits and look affordable. With 100 gold and a price of 30, three cost 90, so the bag must be
    // full; four cost 120, so the gold is short. A position past the list's end counts as not
    // affordable.
    const bool affordable =
        position < list.size() &&
        std::uint64_t{list[position].m_price} * static_cast<std::uint64_t>(choice.count) <= goldBefore;
    if (affordable) {
        tell(nullptr, text(text_ids::kBagFull), text_ids::kOk);
    } else if (tab != item::SpecialTab) {
        tell(nullptr, text(text_ids::kTooLittleGold), text_ids::kOk);
    }
}

void UI_Vender::setVenderScrollSell(const Choice& choice) {
    // Read before SellItem: once the item is sold, its position may be empty or hold another one.
    const std::string name = CInventory::GetInstance()->GetSellItemName(static_cast<std::uint32_t>(choice.tab),
                                                                        static_cast<std::uint32_t>(choice.position));
    const bool sold = CInventory::GetInstance()->SellItem(static_cast<std::uint32_t>(choice.tab),
                                                          static_cast<std::uint32_t>(choice.position),
                                                          static_cast<std::uint32_t>(choice.count));
    // A refused sale leaves the list and the gold as drawn.
    if (!sold) {
        tell(nullptr, text(text_ids::kCannotSell), text_ids::kOk);
        return;
    }
    setInvenScroll(choice.tab);
    setMyMoney();
    tell(nullptr, formatText(text(text_ids::kSold), {countedItemText(name, static_cast<std::uint32_t>(choice.count))}),
         text_ids::kOk);
}

// Runs when the question is answered. The trade comes from m_choice, which askToBuy filled; a no
// changes nothing.
void UI_Vender::selectItemBuy(bool yes) {
    UI_Vender* shop = screen();
    if (!yes || !shop) return;
    shop->setVenderScrollBuy(shop->m_choice);
    shop->setMyMoney();
}

void UI_Vender::selectItemSell(bool yes) {
    UI_Vender* shop = screen();
    if (!yes || !shop) return;
    shop->setVenderScrollSell(shop->m_choice);
    // The new counts go out before processInvenKind, because the sale may have emptied the tab
    // that it is given.
    shop->getInvenItemCnt();
    shop->setMyMoney();
    call(*shop, "processInvenKind", {shop->m_choice.tab});
}

void UI_Vender::useZedirePoup(bool yes) {
    UI_Vender* shop = screen();
    if (!yes || !shop) return;
    // Only a request is set on the leader; the ride does not start in this method.
    if (CPlayer* rider = leader()) rider->m_useMountRequest = true;
    // From here on the way leads back to the field: this screen closes, the event is posted, the
    // in-game menu is left, and 3D drawing is switched on again.
    shop->closeFromOutside();
    shop->m_menuEvent = {MenuEventId::InGameMenuClosed, 0, 0};
    shop->postMenuEvent();
    leaveInGameMenu();
    ports::get<IScene3D>().Set3DRenderEnable(true);
}

void UI_Vender::useAirShipPopup(bool yes) {
    UI_Vender* shop = screen();
    MenuMgr* menus = MenuMgr::getInstance();
    if (!yes || !shop || !menus) return;
    if (UI_WorldMap* map = menus->getWorldMap()) map->init(UI_WorldMap::FromItemUse);
    // Only the main window is hidden. m_itemUse stays set, so the item use is still open behind
    // the world map.
    shop->setVisibleMainWindow(false);
}

void UI_Vender::askToBuy(const char* arguments) {
    // The fields are tab, position and count.
    const auto values = screen_arguments::numbers(arguments, 3);
    if (!m_vendor || !values) return;
    const Choice choice{(*values)[0], (*values)[1], (*values)[2]};
    // Dropped without a message. Past this line, tab and count can be cast to unsigned.
    if (!validVendorTab(choice.tab) || choice.count < 1) return;
    // A negative position means that no ware is chosen. It gives an empty name directly, since the
    // cast to unsigned would make it a huge position.
    const std::string name = choice.position < 0
                                 ? std::string()
                                 : m_vendor->GetBuyItemName(static_cast<std::uint32_t>(choice.tab),
                                                            static_cast<std::uint32_t>(choice.position));
    // A trade of no ware says what it needs, each time it is asked.
    if (name.empty()) {
        tell(nullptr, text(text_ids::kChooseAWareFirst), text_ids::kOk);
        return;
    }
    // Stored only after the checks, so a rejected request leaves the earlier choice alone, and
    // before the question, because the handler reads it.
    m_choice = choice;
    // The question names the count that the answer buys, as the answer will.
    askYesNo(
        selectItemBuy,
        formatText(text(text_ids::kBuyQuestion), {countedItemText(name, static_cast<std::uint32_t>(choice.count))}),
        text_ids::kYes, text_ids::kNo);
}

void UI_Vender::askToSell(const char* arguments) {
    const auto values = screen_arguments::numbers(arguments, 3);
    if (!values) return;
    // The row chosen stands for the bag's position of its item.
    const Choice choice{(*values)[0], bagPosition((*values)[0], (*values)[1]), (*values)[2]};
    // The tab is checked only now, which is early enough: bagPosition checks it too and gives -1
    // for a bad one.
    if (!validInventoryTab(choice.tab) || choice.count < 1) return;
    const std::string name =
        choice.position < 0 ? std::string()
                            : CInventory::GetInstance()->GetSellItemName(static_cast<std::uint32_t>(choice.tab),
                                                                         static_cast<std::uint32_t>(choice.position));
    if (name.empty()) {
        tell(nullptr, text(text_ids::kChooseAWareFirst), text_ids::kOk);
        return;
    }
    // This holds the bag's position, not the row, as found when the question is asked. The sale
    // uses it without looking again, so the bag must not change before the answer.
    m_choice = choice;
    askYesNo(
        selectItemSell,
        formatText(text(text_ids::kSellQuestion), {countedItemText(name, static_cast<std::uint32_t>(choice.count))}),
        text_ids::kYes, text_ids::kNo);
}

void UI_Vender::useItem(const char* arguments) {
    // The fields are tab, row and the member's place in the party.
    if (const auto values = screen_arguments::numbers(arguments, 3))
        setInvenUseItem((*values)[0], (*values)[1], (*values)[2]);
}

void UI_Vender::useMount(const char* arguments) {
    const auto values = screen_arguments::numbers(arguments, 2);
    if (!values) return;
    m_choice = {(*values)[0], (*values)[1], 0};
    CPlayer* rider = leader();
    if (!rider) return;
    // Asked silently: the screen says it once, where the check would have said it too.
    if (!rider->CheckZedireUseMap(true)) {
        // Ride where the mount cannot come: said, rather than nothing happening.
        tell(nullptr, text(text_ids::kMountCannotCome), text_ids::kOk);
        return;
    }
    // Asked after the check of the place, so where the mount cannot come that message is given,
    // whoever leads.
    if (rider->GetName() == characters::kRider) {
        askYesNo(useZedirePoup, text(text_ids::kRideQuestion), text_ids::kYes, text_ids::kNo);
    } else {
        tell(nullptr, text(text_ids::kOnlyTheLeaderRides), text_ids::kOk);
    }
}

void UI_Vender::OnFSCommand(const char* command, const char* arguments) {
    // Sound commands end here and never reach the numbers below.
    if (playsSoundCommand(command, arguments)) return;
    const int number = commandNumber(command);
    switch (number) {
    case VendorList:
        if (const auto tab = firstNumber(arguments)) setVenderScroll(*tab);
        return;
    case CloseShop:
        enable(MENU_VENDER, false);
        // Leaving the shop resumes the field, while leaving the item use reopens the in-game menu
        // that it came from.
        m_menuEvent = {MenuEventId::ResumeField, 0, 0};
        postMenuEvent();
        m_shop = false;
        return;
    case InventoryList:
        if (const auto tab = firstNumber(arguments)) setInvenScroll(*tab);
        return;
    case AskToBuy: askToBuy(arguments); return;
    case AskToSell: askToSell(arguments); return;
    case UseItem: useItem(arguments); return;
    case CloseItemUse:
        enable(MENU_VENDER, false);
        reopenInGameMenu();
        m_itemUse = false;
        return;
    case PartyButtons: setUseItemCharButtonList(); return;
    case VendorTabs: getVendorItemCnt(); return;
    case InventoryTabs: getInvenItemCnt(); return;
    case UseMount: useMount(arguments); return;
    case UseAirship: askYesNo(useAirShipPopup, text(text_ids::kAirshipQuestion), text_ids::kYes, text_ids::kNo); return;
    default: break;
    }
    // Numbers that no case took are sorted by range, and the ranges do not overlap. Command 33
    // draws the vendor's list and 41 the bag's, each for the tab in the arguments; 46 fits none
    // and is reported.
    if (number >= FirstVendorTab && number <= LastVendorTab) {
        if (const auto tab = firstNumber(arguments)) setVenderScroll(*tab);
    } else if (number >= FirstInventoryTab && number <= LastInventoryTab) {
        if (const auto tab = firstNumber(arguments)) setInvenScroll(*tab);
    } else if (number >= FirstListCommand && number <= LastListCommand) {
        // A press on a list entry: the movie keeps the choice itself.
        (void)screen_arguments::numbers(arguments, 2);
    } else {
        reportUnhandled(command, arguments);
    }
}
