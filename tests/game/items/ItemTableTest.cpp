/*
 * Checks how table rows become item definitions and how much of an item follows from its id alone.
 * The first test reads through the fixture's loaded tables, covering both hits and the answers
 * given on a miss. The second needs no table or fixture: it feeds ids to the digit functions and
 * to bare CItem values to check stack limit, tab and serial.
 */
#include "game/data/DataFormats.h"
#include "game/items/ItemKinds.h"
#include "tests/game/items/ItemFixture.h"

using gametest::ItemTest;

TEST_F(ItemTest, TableRowsBecomeDefinitionsAndLookUpsThatMissSaySo) {
    const CItem sword = items.GetItem(12001);
    EXPECT_EQ(sword.m_name, "Short Sword");
    EXPECT_EQ(sword.m_count, 1u);
    EXPECT_EQ(sword.m_ability.attack, 12);
    EXPECT_EQ(sword.m_ability.criticalDamage, 10);
    EXPECT_EQ(sword.m_owner, "vuvodud");
    EXPECT_EQ(sword.m_sortKey, 20u);
    // The name leads to id 12001, which two rows share, and the definition kept for that id is the
    // Short Sword from row 0.
    EXPECT_EQ(items.GetItem("Twin Sword").m_name, "Short Sword");  // the first row of an id wins
    EXPECT_FLOAT_EQ(items.GetItemElement(35001), 2.15f);
    EXPECT_EQ(items.GetItem(11001).m_ability.hp, 40);
    // The table has no column for the stack limit; it comes from the id.
    EXPECT_EQ(items.GetItem(21001).m_maxStack, 99u);
    EXPECT_EQ(items.GetItemUIName(21001), "Potion");
    EXPECT_EQ(items.GetItemUIDescription(12001), "A blade for a beginner");

    testing::internal::CaptureStdout();
    EXPECT_TRUE(items.GetItem(99).IsEmpty());
    EXPECT_TRUE(items.GetItem("Nothing").IsEmpty());
    EXPECT_EQ(items.GetItemIDtoName("Nothing"), CItemManager::UnknownID);
    EXPECT_EQ(items.GetItemSkill(99), GameCommon::Placeholder);
    // 12002 has a row in the item table but none in the text table, so its display name is a miss
    // too.
    EXPECT_EQ(items.GetItemUIName(12002), GameCommon::Placeholder);
    // Each of the five failed lookups reports itself once, in the order of the calls above.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Not Find Item : ID = 99\nNot Find Item : Name = Nothing\nNot Find Item : Name = Nothing\n"
              "Not Find Item : ID = 99\nNot Find Item : ID = 12002\n");

    // A language without a table of its own falls back to the plain one.
    EXPECT_TRUE(items.SetLanguage(9));
    EXPECT_TRUE(items.SetLanguage(-1));
    EXPECT_FALSE(items.SetLanguage(1));
    // The refused language 1 leaves the texts loaded before it in place.
    EXPECT_EQ(items.GetItemUIName(21001), "Potion");
}

TEST(ItemKinds, FollowTheDigitsOfTheId) {
    // Category, class and option, from the ten thousands, thousands and hundreds.
    const struct {
        uint32_t id, category, klass, option;
    } digits[] = {{12001, item::Equipment, item::Weapon, 0},
                  {13150, item::Equipment, item::Accessory, 1},
                  {13499, item::Equipment, item::Accessory, 4},
                  {25120, item::Consumable, item::SkillItem, 1},
                  {30000, item::Shard, 0, 0},
                  {37201, item::Shard, item::RewardShard, item::ExperienceUp},
                  {39999, item::Shard, 9, 9},
                  {9999, 0, 9, 9}};
    // For 37201 the digits give category 3, class 7 and option 2, and the last two digits play no
    // part. 9999 has no ten thousands and gets category 0.
    for (const auto& d : digits) {
        EXPECT_EQ(item::categoryOf(d.id), d.category) << d.id;
        EXPECT_EQ(item::classOf(d.id), d.klass) << d.id;
        EXPECT_EQ(item::optionOf(d.id), d.option) << d.id;
    }
    // The pairs sit on both sides of each edge: only ids from 20000 to 29999 stack.
    const std::pair<uint32_t, uint32_t> stacks[] = {{19999, 1}, {20000, 99}, {29999, 99}, {30000, 1}};
    for (const auto& [id, maxStack] : stacks) {
        CItem item;
        item.SetItemAll(id, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "All", 0, 0, 0, "npt", 0, 0, 1, 0);
        EXPECT_EQ(item.m_maxStack, maxStack) << id;
    }
    const std::pair<uint32_t, item::Tab> tabs[] = {
        {12001, item::WeaponTab},     {11001, item::ArmorTab},   {10001, item::HelmetTab},
        {13001, item::AccessoryTab},  {14001, item::NoTab},      {23001, item::BattleItemTab},
        {21001, item::ConsumableTab}, {31001, item::SpecialTab}, {41001, item::NoTab}};
    // 14001 has equipment's leading digit but no tab, and 23001 is a consumable with a tab apart
    // from the others.
    for (const auto& [id, tab] : tabs) EXPECT_EQ(CItemManager::GetBattleResultItemType(id), tab) << id;

    // An accessory gets no serial although it is equipment, just like the consumables beside it.
    for (const uint32_t id : {13001u, 21001u, 26001u}) {
        CItem item;
        item.m_id = id;
        item.MakeSerial();
        EXPECT_EQ(item.m_serial, 0u) << id;
    }
    for (const uint32_t id : {12001u, 10005u, 33001u}) {
        CItem item;
        item.m_id = id;
        item.MakeSerial();
        EXPECT_EQ(item.m_serial / item::SerialsPerItem, id);
        const uint32_t serial = item.m_serial;
        // A second call must keep the serial, since shard records find their piece by it.
        item.MakeSerial();
        EXPECT_EQ(item.m_serial, serial);
    }
}
