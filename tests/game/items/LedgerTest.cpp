#include "game/items/CNpcVendor.h"
#include "tests/game/items/ItemFixture.h"

using gametest::ItemTest;

namespace {

enum class Action { Buy, Sell, Fill, Empty };

struct Step {
    Action action;
    uint32_t tab;
    uint32_t n;  ///< The tab's n-th item; for Empty, the bag slot.
    uint32_t count;
    uint32_t expected;  ///< Units bought, or 1 for a sale that went through.
};

}  // namespace

/// Every step moves coins and units between the purse, the bag and the vendor, and nothing else: the gold that goes
/// is the price of what was placed, the gold that comes back half the price of what left.
TEST_F(ItemTest, BuyingSellingAndAFullBagNeitherMakeNorLoseAnything) {
    CNpcVendor vendor(4);
    vendor.SetStoreItem(0, "Potion");
    vendor.SetStoreItem(1, "Long Sword");
    vendor.SetStoreItem(2, "Short Sword");
    bag.SetGold(10000);

    const Step steps[] = {
        {Action::Buy, item::ConsumableTab, 0, 120, 99},  // one stack at most
        {Action::Buy, item::ConsumableTab, 0, 50, 50},   // a second stack: the first is full
        {Action::Buy, item::WeaponTab, 0, 2, 2},         // sorted: Long Sword first
        {Action::Sell, item::ConsumableTab, 0, 30, 1},
        {Action::Sell, item::ConsumableTab, 0, 100, 0},  // more than a stack holds
        {Action::Sell, item::WeaponTab, 1, 1, 1},
        {Action::Fill, 0, 0, 0, 0},
        {Action::Buy, item::WeaponTab, 0, 1, 0},      // no room: nothing placed, nothing charged
        {Action::Buy, item::ConsumableTab, 0, 5, 5},  // the potions still fit their stack
        {Action::Empty, 0, 299, 0, 0},
        {Action::Buy, item::WeaponTab, 1, 2, 1},         // one free slot: one sword, one price
        {Action::Buy, item::ConsumableTab, 0, 1000, 0},  // more than the purse holds
    };
    std::map<uint32_t, uint32_t> prices;
    for (const uint32_t id : {21001u, 12001u, 12002u}) prices[id] = items.GetItem(id).m_price;

    for (size_t index = 0; index < std::size(steps); ++index) {
        const Step& step = steps[index];
        const uint32_t goldBefore = bag.GetGold();
        std::map<uint32_t, uint32_t> before;
        for (const auto& [id, price] : prices) before[id] = bag.GetItemIDCount(id);

        uint32_t id = 0;
        int64_t goldChange = 0;
        int64_t unitChange = 0;
        switch (step.action) {
        case Action::Buy: {
            id = vendor.GetItemTypeLIst_Vendor(step.tab)[step.n].m_id;
            const uint32_t placed = vendor.BuyItem(step.tab, step.n, step.count);
            EXPECT_EQ(placed, step.expected) << index;
            unitChange = placed;
            goldChange = -int64_t{placed} * prices[id];
            break;
        }
        case Action::Sell: {
            id = bag.GetItemTypeLIst_Inven(step.tab, "All")[step.n].m_id;
            const bool sold = bag.SellItem(step.tab, step.n, step.count);
            EXPECT_EQ(sold, step.expected == 1) << index;
            unitChange = sold ? -int64_t{step.count} : 0;
            goldChange = sold ? int64_t{prices[id] / 2} * step.count : 0;
            break;
        }
        case Action::Fill: fillBag(13001); continue;
        case Action::Empty: bag.RemoveItem(step.n, 1); continue;
        }
        EXPECT_EQ(int64_t{bag.GetGold()} - goldBefore, goldChange) << index;
        for (const auto& [other, count] : before) {
            EXPECT_EQ(int64_t{bag.GetItemIDCount(other)} - count, other == id ? unitChange : 0)
                << index << ": " << other;
        }
    }
}

TEST_F(ItemTest, SellingGivesHalfThePriceRoundedDown) {
    bag.AddItemID(21001, CInventory::AnySlot, 2);
    EXPECT_TRUE(bag.SellItem(item::ConsumableTab, 0, 2));
    EXPECT_EQ(bag.GetGold(), 14u);
    EXPECT_EQ(host.tradeSounds, 1);
    bag.AddItemID(26001, CInventory::AnySlot, 1);
    EXPECT_FALSE(bag.SellItem(item::ConsumableTab, 0, 1));
}
