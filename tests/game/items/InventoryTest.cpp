/*
 * Checks how the bag stacks, fills, removes, swaps, restores and lists its items. An amount goes
 * whole onto a stack with room for it or else into an empty slot, and pieces that do not stack
 * take a slot each. Most tests first bring the bag to a known layout, often full with one or two
 * slots freed, and then probe what still fits. The last test also sets up a party, because the
 * consumable list depends on whether its leader is mounted.
 */
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "kelvor/core/IReferenceCounted.h"
#include "support/LentRunning.h"
#include "tests/game/items/ItemFixture.h"

#include <optional>

using gametest::ItemTest;

TEST_F(ItemTest, StacksGrowUpToTheirLimitAndNeverSplit) {
    ASSERT_TRUE(bag.AddItemID(21001, CInventory::AnySlot, 97));
    // Long Swords do not stack, so they take every remaining slot and the potions can only join
    // the stack of 97. Five more would make 102, over the limit of 99, and nothing is added.
    fillBag();
    EXPECT_FALSE(bag.AddItemID(21001, CInventory::AnySlot, 5));
    EXPECT_EQ(bag.GetItemIDCount(21001), 97u);
    // Going from slot to serial and back to slot checks both lookups before the slot is freed. The
    // five potions then go there together instead of topping up slot 0.
    ASSERT_TRUE(bag.RemoveItem(bag.FindItemSlotFromSerial(bag.GetItemSerial(299)), 1));
    EXPECT_TRUE(bag.AddItemID(21001, CInventory::AnySlot, 5));
    EXPECT_EQ(bag.GetInventoryItem(0).m_count, 97u);
    EXPECT_EQ(bag.GetInventoryItem(299).m_count, 5u);
    // 97 and 2 make exactly 99, so the first stack accepts them.
    EXPECT_TRUE(bag.AddItemID(21001, CInventory::AnySlot, 2));
    EXPECT_EQ(bag.GetInventoryItem(0).m_count, 99u);
}

TEST_F(ItemTest, PiecesGetSerialsOfTheirOwnAndAFullBagReportsWhatItDropped) {
    for (int stack = 0; stack < 298; ++stack) bag.AddItemID(21001, CInventory::AnySlot, 99);
    fillBag(21002);
    // Taking all 99 units empties the slot, which leaves 10 and 20 as the two free ones.
    ASSERT_TRUE(bag.RemoveItem(10, 99));
    ASSERT_TRUE(bag.RemoveItem(20, 99));
    // HasRoomFor answers for the whole amount, while AddItemID also returns true when it places
    // only a part. A caller that needs all or nothing has to ask HasRoomFor first.
    EXPECT_FALSE(bag.HasRoomFor(12001, 3));
    EXPECT_TRUE(bag.HasRoomFor(12001, 2));
    EXPECT_TRUE(bag.AddItemID(12001, CInventory::AnySlot, 3));  // as the game has it: the third is dropped
    EXPECT_EQ(bag.GetItemIDCount(12001), 2u);
    EXPECT_NE(bag.GetItemSerial(10), bag.GetItemSerial(20));
    // Dividing a serial by SerialsPerItem gives back the item's id, so two swords can differ only
    // in the remainder.
    EXPECT_EQ(bag.GetItemSerial(10) / item::SerialsPerItem, 12001u);
}

TEST_F(ItemTest, TreasureBoxesKeepWhatTheBagCannotTake) {
    fillBag();
    ASSERT_TRUE(bag.RemoveItem(5, 1));
    // One free slot cannot take two swords, and the box gives neither of them, unlike AddItemID,
    // which would place one.
    EXPECT_FALSE(bag.AddTreasureBoxItem("Short_Sword", 2));
    EXPECT_EQ(bag.GetItemIDCount(12001), 0u);
    EXPECT_TRUE(bag.AddTreasureBoxItem("Short_Sword", 1));
    EXPECT_EQ(bag.GetItemIDCount(12001), 1u);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bag.AddTreasureBoxItem("No_Such_Thing", 1));
    EXPECT_EQ(CInventory::AddTreasureBoxItemName("No_Such_Thing"), "Not Find Item");
    testing::internal::GetCapturedStdout();
    // The underscore in a box's item name stands for the space in the table's "Short Sword". The
    // answer is the display name from the text table, with its small s.
    EXPECT_EQ(CInventory::AddTreasureBoxItemName("Short_Sword"), "Short sword");
}

TEST_F(ItemTest, ABoxOfMoreThanAStackGivesAFullStackAndOpens) {
    ASSERT_TRUE(bag.AddItemID(21001, CInventory::AnySlot, 97));
    // The 150 is cut to the stack limit of 99 before a place is sought. The stack of 97 has no
    // room for 99, so they go into slot 1.
    EXPECT_TRUE(bag.AddTreasureBoxItem("Potion", 150));
    EXPECT_EQ(bag.GetInventoryItem(0).m_count, 97u) << "a stack is never split";
    EXPECT_EQ(bag.GetInventoryItem(1).m_count, 99u);
    // With no empty slot and no stack with room for a whole stack, the box keeps its potions.
    fillBag();
    EXPECT_FALSE(bag.AddTreasureBoxItem("Potion", 150));
    EXPECT_EQ(bag.GetItemIDCount(21001), 97u + 99u);
}

TEST_F(ItemTest, RemovingUsingAndSwappingFollowTheBagsRules) {
    bag.AddItemID(12001, CInventory::AnySlot, 1);
    bag.AddItemID(21001, CInventory::AnySlot, 3);
    bag.AddItemID(26001, CInventory::AnySlot, 1);
    EXPECT_TRUE(bag.RemoveItem(0, 5));  // a single unit goes whatever the count
    EXPECT_FALSE(bag.IsItemSlot(0));
    // For a stack the count matters: asking for five of three removes nothing, not the three that
    // are there.
    EXPECT_FALSE(bag.RemoveItem(1, 5));
    EXPECT_EQ(bag.GetInventoryItem(1).m_count, 3u);
    EXPECT_TRUE(bag.UseItem(2));
    EXPECT_EQ(bag.GetInventoryItem(2).m_count, 1u);  // a key item is not used up
    EXPECT_TRUE(bag.UseItemID(21001));
    EXPECT_EQ(bag.GetItemIDCount(21001), 2u);
    EXPECT_FALSE(bag.UseItem(0));
    // Slot 0 is empty by now, so the swap moves the two potions there and leaves slot 1 empty.
    EXPECT_TRUE(bag.SwapItem(1, 0));
    EXPECT_EQ(bag.GetItemSlotToItemId(0), 21001u);
    EXPECT_FALSE(bag.IsItemSlot(1));
    // Slots 1 and 7 are both empty, so there is nothing to swap; Capacity is one past the last
    // valid slot.
    EXPECT_FALSE(bag.SwapItem(1, 7));
    EXPECT_FALSE(bag.SwapItem(1, CInventory::Capacity));
}

TEST_F(ItemTest, SavedPiecesComeBackWithTheirSerialsButNeverTwice) {
    EXPECT_TRUE(bag.AddItem_Load(12001, 1, 120011234));
    // A serial already in the bag is refused, so loading the same saved piece again cannot
    // duplicate it. The potions below carry serial 0 and are cut from 150 to 99 instead.
    EXPECT_FALSE(bag.AddItem_Load(12001, 1, 120011234));
    EXPECT_TRUE(bag.AddItem_Load(21001, 150, 0));
    EXPECT_EQ(bag.GetItemIDCount(21001), 99u);
    EXPECT_EQ(bag.GetItemIDToSerial(120011234), 12001u);
    EXPECT_EQ(bag.GetItemIDToSerial(5), CInventory::NoItemID);
    EXPECT_FALSE(bag.AddItem_Load(0, 1, 0));
}

TEST_F(ItemTest, ListsByTabAsTheScreensShowThem) {
    for (const uint32_t id : {12002u, 12001u, 11001u, 10001u, 13001u, 21001u, 26001u, 33001u}) {
        bag.AddItemID(id, CInventory::AnySlot, 1);
    }
    const auto ids = [](const std::vector<CItem>& list) {
        std::vector<uint32_t> result;
        for (const CItem& item : list) result.push_back(item.m_id);
        return result;
    };
    // The Short Sword belongs to "vuvodud" and the Long Sword to "All", so "dudod" sees only the
    // latter.
    EXPECT_EQ(ids(bag.GetItemTypeLIst_Inven(item::WeaponTab, "dudod")), std::vector<uint32_t>{12002});
    EXPECT_EQ(ids(bag.GetItemTypeLIst_Inven(item::WeaponTab, "vuvodud")), (std::vector<uint32_t>{12002, 12001}));
    // The owner narrows weapons only: the coat belongs to "dudod" and is still listed for
    // "vuvodud".
    EXPECT_EQ(ids(bag.GetItemTypeLIst_Inven(item::ArmorTab, "vuvodud")), std::vector<uint32_t>{11001});
    EXPECT_EQ(ids(bag.GetItemTypeLIst_Inven(item::ConsumableTab, "All")), (std::vector<uint32_t>{21001, 26001}));
    // The mount item is a consumable to list until the party's leader rides: another member's mount does not count.
    CPartySystem party;
    const auto leader = kelvor::makeRef<CPlayer>();
    const auto member = kelvor::makeRef<CPlayer>();
    party.AddPartyMembers("vuvodud", leader);
    party.AddPartyMembers("dudod", member);
    party.SetLeader("vuvodud", true);
    std::optional<support::LentParty> lent(std::in_place, party);
    member->m_mounted = true;
    EXPECT_EQ(ids(bag.GetItemClassList(item::Consumable)), (std::vector<uint32_t>{21001, 26001}));
    leader->m_mounted = true;
    EXPECT_EQ(ids(bag.GetItemClassList(item::Consumable)), std::vector<uint32_t>{21001});
    // Ends the lending here instead of at the end of the test, so the remaining checks run without
    // a party.
    lent.reset();
    EXPECT_EQ(ids(bag.GetShardItemList()), std::vector<uint32_t>{33001});
    // This counts pieces that have shard slots, not the slots: the two swords give 2, although
    // they have 1 and 3 slots. The ring has none.
    EXPECT_EQ(bag.IsItemShardSlot_UI(item::WeaponTab), 2u);
    EXPECT_EQ(bag.IsItemShardSlot_UI(item::AccessoryTab), 0u);
    EXPECT_TRUE(bag.GetItemTypeLIst_Inven(item::SpecialTab, "All").empty());
    EXPECT_STREQ(CInventory::ConvertItemTypeToName(4), "Consume");
    EXPECT_STREQ(CInventory::ConvertItemTypeToName(5), "none");
    EXPECT_STREQ(CInventory::ConvertIndexToName(7), "roredodo");
    EXPECT_STREQ(CInventory::ConvertIndexToName(8), "All");
    // The host hears of placed items in the order they were added, and the Long Sword was the
    // first.
    EXPECT_EQ(host.placed.front(), 12002u);
}
