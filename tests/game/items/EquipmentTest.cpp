/*
 * Exercises worn equipment, shard mounting and the vendor through the ItemTest fixture, which
 * gives each test a loaded item table, an empty bag and recorded popups. Equipment takes its
 * definitions straight from the table, while the shard and purchase tests first stock the shared
 * bag or purse and then read the outcome back from it. Slot numbers in a test follow from its own
 * order of AddItemID calls, so adding or moving such a call shifts the indexes used after it.
 */
#include "game/data/TextNumbers.h"
#include "game/items/CItemEquipment.h"
#include "game/items/CNpcVendor.h"
#include "tests/game/items/ItemFixture.h"

using gametest::ItemTest;

TEST_F(ItemTest, EquipmentCountsHelmetArmorAndWeaponButNotTheAccessory) {
    CItemEquipment worn;
    EXPECT_FALSE(worn.Add_Equipment(item::Helmet, items.GetItem(12001)));
    EXPECT_TRUE(worn.Add_Equipment(item::Weapon, items.GetItem(12001)));
    EXPECT_TRUE(worn.Add_Equipment(item::Helmet, items.GetItem(10001)));
    EXPECT_TRUE(worn.Add_Equipment(item::Accessory, items.GetItem(13001)));
    // The sword alone gives the attack of 12, and the cap gives the defence of 3 and the 10 HP.
    // The ring's 50 attack and 50 defence would show here if accessories counted.
    EXPECT_EQ(worn.GetEquipmentAttack(), 12);
    EXPECT_EQ(worn.GetEquipmentDefence(), 3);
    EXPECT_EQ(worn.GetEquipmentHP(), 10);
    EXPECT_EQ(worn.GetEquipmentItem(item::WeaponTab).m_id, 12001u);
    EXPECT_EQ(worn.GetEquipmentItem(item::AccessoryTab).m_id, 13001u);
    EXPECT_EQ(worn.GetEquipmentSerial_UI(item::ConsumableTab), 0u);
    EXPECT_TRUE(worn.GetPiece(9).IsEmpty());
    // The host's announcing flag is still false here, so three successful equips leave no popup.
    EXPECT_TRUE(world.popups.empty());
}

TEST_F(ItemTest, EquipPopupsFillTheirTextsAndNeverReadThemAsFormats) {
    host.announcing = true;
    // The first %s takes the display name from the text table, hence the small s in "Short sword",
    // and the second takes the slot's name. The trailing %n%x%d has no arguments, so passing the
    // filled text through a formatter again would read or write through values that do not exist.
    useTexts(
        {{text_ids::kEquipped, "%s is now your %s. %n%x%d"}, {text_ids::kSlotNames.first + item::Weapon, "weapon"}});
    CItemEquipment worn;
    worn.Add_Equipment(item::Weapon, items.GetItem(12001));
    ASSERT_EQ(world.popups.size(), 1u);
    EXPECT_EQ(world.popups[0], "Short sword is now your weapon. %n%x%d");
}

TEST_F(ItemTest, ShardsMountIntoTheSlotsThatAPieceHas) {
    CItemShardManager& shards = *CItemShardManager::GetInstance();
    // Into an empty bag these land in slots 0, 1 and 2, which the reads below rely on.
    bag.AddItemID(11001, CInventory::AnySlot, 1);
    bag.AddItemID(13001, CInventory::AnySlot, 1);
    bag.AddItemID(33001, CInventory::AnySlot, 1);
    const CItem coat = bag.GetInventoryItem(0);
    const CItem shard = bag.GetInventoryItem(2);
    EXPECT_FALSE(shards.AddItem(bag.GetInventoryItem(1)));  // an accessory has no serial and no slots
    ASSERT_TRUE(shards.AddItem(coat));
    // The coat has two shard slots, so 0 and 1 are the valid indexes. The second try finds slot 1
    // taken, index 2 is past the end, and serial 12345 has no record.
    EXPECT_TRUE(shards.AddShardToSlot(coat.m_serial, 1, shard));
    EXPECT_FALSE(shards.AddShardToSlot(coat.m_serial, 1, shard));
    EXPECT_FALSE(shards.AddShardToSlot(coat.m_serial, 2, shard));
    EXPECT_FALSE(shards.AddShardToSlot(12345, 0, shard));
    EXPECT_EQ(shards.GetShardSlotItemID(coat.m_serial, 1), 33001u);
    EXPECT_EQ(shards.GetItemShard(coat.m_serial)->GetShard(1).hp, 8u);
    EXPECT_EQ(shards.GetShardItemID(coat.m_serial), 11001u);
    EXPECT_EQ(shards.GetShardList(item::ArmorTab).size(), 1u);
    EXPECT_TRUE(shards.GetShardList(item::AccessoryTab).empty());

    const CItem back = shards.RemoveShardToSlot(coat.m_serial, 1);
    EXPECT_EQ(back.m_id, 33001u);
    EXPECT_EQ(back.m_serial, shard.m_serial);
    EXPECT_TRUE(shards.RemoveShardToSlot(coat.m_serial, 1).IsEmpty());
    EXPECT_TRUE(shards.IsFindItem(coat.m_serial));  // the record stays with empty slots

    // A record can also be used without the manager. SetShardAbility runs after the mount, and the
    // one shard's 8 HP and 4 MP are then the whole total.
    CItemShard record(coat.m_serial, 2, coat.m_id);
    record.SetItemShard(0, items.GetItem(33001));
    record.SetShardAbility();
    EXPECT_EQ(record.GetShardAbility().maxHP, 8u);
    EXPECT_EQ(record.GetShardAbility().maxMP, 4u);
    EXPECT_FALSE(record.SetItemShard(2, shard));
}

TEST_F(ItemTest, VendorListsGrowSafelyAndKeepTheirEntries) {
    CNpcVendor vendor(3);
    for (uint32_t index = 0; index < 3; ++index) vendor.SetStoreItem(index, "Potion");
    // All three places are taken, and Append neither enlarges the list nor replaces a potion.
    // Writing to an explicit index past the end, as with 5 below, does enlarge it.
    vendor.SetStoreItem(CNpcVendor::Append, "Ether");
    EXPECT_EQ(vendor.GetStoreSize(), 3u);
    EXPECT_EQ(vendor.IsItemClass(item::Consumable), 3u);
    vendor.SetStoreItem(5, "Ether");
    EXPECT_EQ(vendor.GetStoreSize(), 10u);
    testing::internal::CaptureStdout();
    // An unknown name adds no entry, so the count of consumables stays at the three potions and
    // one Ether. The capture keeps the message out of the test output.
    vendor.SetStoreItem(6, "Nothing");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(vendor.IsItemClass(item::Consumable), 4u);

    CNpcVendor empty;
    empty.SetSPItem(0, 21002u);
    EXPECT_EQ(empty.GetSPItemSize(), 1u);
    EXPECT_EQ(empty.GetSlotNum(21001), 0u);
    EXPECT_EQ(vendor.GetSlotNum(21002), 5u);
    EXPECT_EQ(vendor.GetSlotNum(12001), CNpcVendor::NotInStore);
    EXPECT_EQ(vendor.GetBuyItemName(item::ConsumableTab, 0), "Potion");
    EXPECT_EQ(vendor.GetBuyItemName(item::ConsumableTab, 9), "");
}

TEST_F(ItemTest, BuyingChargesOnlyWhatThePurseHolds) {
    CNpcVendor vendor(1);
    vendor.SetStoreItem(0, "Ether");
    vendor.SetSPItemSize(1);
    vendor.SetSPItem(0, "Ether");
    useTexts({{text_ids::kTooLittleGold, "Not enough gold"}});
    // Three Ethers at 12 cost 36, one more than the purse holds. The consumable tab refuses
    // without a word, the special tab with a popup, and 36 gold is then exactly enough.
    bag.SetGold(35);
    EXPECT_EQ(vendor.BuyItem(item::ConsumableTab, 0, 3), 0u);
    EXPECT_TRUE(world.popups.empty());
    EXPECT_EQ(vendor.BuyItem(item::SpecialTab, 0, 3), 0u);
    EXPECT_EQ(world.popups, std::vector<std::string>{"Not enough gold"});
    bag.SetGold(36);
    EXPECT_EQ(vendor.BuyItem(item::ConsumableTab, 0, 3), 3u);
    EXPECT_EQ(bag.GetGold(), 0u);

    // 12 × 357,913,942 wraps to 8 in 32 bits; in 64 bits it is far beyond the purse.
    bag.SetGold(100);
    EXPECT_EQ(vendor.BuyItem(item::ConsumableTab, 0, 357913942u), 0u);
    EXPECT_EQ(bag.GetGold(), 100u);
}
