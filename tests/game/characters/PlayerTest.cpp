/*
 * Drives CPlayer through wearing pieces, mounting shards, using items and gaining experience, and
 * compares its statistics and belongings around those calls. PlayerEquipment starts a test with a
 * level 1 player that has the short sword on, and PlayerItems widens the item table on top of it.
 * The bag, the shard records and the ability table are singletons, so what one test leaves in them
 * could reach the next unless it is cleared. The recurring check is a heldItems map taken before
 * an action and compared after it: a moved item leaves the map equal, a lost or doubled one does
 * not.
 */
#include "../items/ItemFixture.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CAbilityLevelManager.h"
#include "game/characters/CPlayer.h"
#include "game/characters/PercentStats.h"
#include "game/data/TextNumbers.h"
#include "game/flow/GameWorldServices.h"
#include "game/items/CItemEquipment.h"
#include "game/items/CItemShard.h"
#include "game/items/ItemKinds.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// Every item the game holds, by id: in the bag, worn, and mounted in the shard records of both.
std::map<uint32_t, uint32_t> heldItems(const CPlayer& player) {
    std::map<uint32_t, uint32_t> held;
    std::vector<uint32_t> serials;
    for (const CItem& slot : CInventory::GetInstance()->GetSlots()) {
        if (slot.IsEmpty()) continue;
        held[slot.m_id] += slot.m_count;
        serials.push_back(slot.m_serial);
    }
    // A worn piece counts as one, and its serial joins the list because its shards are found
    // through the serial, just like those of a piece in the bag.
    for (uint32_t c = 0; c < item::EquipmentClassCount; ++c) {
        const CItem& piece = player.Equipment().GetPiece(c);
        if (piece.IsEmpty()) continue;
        ++held[piece.m_id];
        serials.push_back(piece.m_serial);
    }
    for (uint32_t serial : serials) {
        // Serial 0 is not looked up, and a mount whose id is 0 is empty and adds nothing, so a
        // bare sword contributes itself alone.
        if (const CItemShard* record = serial ? CItemShardManager::GetInstance()->GetItemShard(serial) : nullptr) {
            for (uint32_t s = 0; s < CItemShard::MaxSlots; ++s) {
                if (record->GetShard(s).id != 0) ++held[record->GetShard(s).id];
            }
        }
    }
    return held;
}

// Gives the serial of the first slot with this id, or 0 when there is none. Mounting by serial
// needs it while the shard is still in the bag.
uint32_t serialInBag(uint32_t id) {
    for (const CItem& slot : CInventory::GetInstance()->GetSlots()) {
        if (slot.m_id == id) return slot.m_serial;
    }
    return 0;
}

// The player has the ability row of level 1 and the short sword on. `worn` holds the statistics
// right after that, sword included, so a test can tell that a change was undone by comparing with
// it.
class PlayerEquipment : public gametest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        GameCommon::SCharStat level1;
        level1.maxHP = 200;
        level1.maxMP = 50;
        level1.attack = 20;
        level1.defence = 10;
        level1.accuracy = 30;
        level1.nextLevelExp = 100;
        CAbilityLevelManager::GetInstance()->Clear();
        // The key 0 * 100 + 1 comes to 1; the level test adds its rows under plain 2 to 5. The row
        // must be there before InitStatus(1), which draws the base statistics from it.
        CAbilityLevelManager::GetInstance()->AddAbilityLevelTable(0 * 100 + 1, level1);
        player.SetName("vuvodud");
        player.InitStatus(1);
        ASSERT_TRUE(player.AddItemToEquipment_Load(12001, 0));  // the short sword
        worn = player.GetAbility();
    }
    void TearDown() override {
        // The table is a singleton: rows left here, such as levels 2 to 5, would change how a
        // player of a later test rises.
        CAbilityLevelManager::GetInstance()->Clear();
        ItemTest::TearDown();
    }

    CPlayer player;
    GameCommon::SCharStat worn;
};

}  // namespace

TEST_F(PlayerEquipment, ChangesAndShardsRestoreTheStatisticsAndConserveItems) {
    EXPECT_EQ(worn.attack, 20 + 12);
    bag.AddItemID(12002, CInventory::AnySlot, 1);
    bag.AddItemID(33001, CInventory::AnySlot, 1);
    const auto before = heldItems(player);

    // A regeneration shard in the worn sword acts at once.
    const uint32_t sword = player.Equipment().GetEquipmentSerial(item::Weapon);
    ASSERT_TRUE(player.AddMountShardToEquipment_UI(sword, 0, serialInBag(33001)));
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, 8);
    EXPECT_EQ(heldItems(player), before);

    // The long sword replaces it: the short sword and its shard go to the bag, and stop acting.
    ASSERT_TRUE(player.ChangeEquipment(12002, item::Weapon, false));
    // The 30 goes onto the bare base of 20. A result of 62 would mean that the short sword's 12
    // had stayed.
    EXPECT_EQ(player.GetAbility().attack, 20 + 30);
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, 0);
    EXPECT_TRUE(bag.IsFindItem(33001));
    EXPECT_EQ(heldItems(player), before);

    // Back to the short sword: every statistic is as it was.
    ASSERT_TRUE(player.ChangeEquipment(12001, item::Weapon, false));
    // The shard went to the bag at the first change, so the sword returns bare and regeneration is
    // that of `worn`, not 8.
    const GameCommon::SCharStat again = player.GetAbility();
    EXPECT_EQ(again.attack, worn.attack);
    EXPECT_EQ(again.accuracy, worn.accuracy);
    EXPECT_EQ(again.critical, worn.critical);
    EXPECT_EQ(again.maxHP, worn.maxHP);
    EXPECT_FLOAT_EQ(again.hpRegen, worn.hpRegen);
    EXPECT_EQ(heldItems(player), before);

    // Mounting and removing a shard undoes itself too.
    const uint32_t back = player.Equipment().GetEquipmentSerial(item::Weapon);
    ASSERT_TRUE(player.AddMountShardToEquipment_UI(back, 0, serialInBag(33001)));
    ASSERT_TRUE(player.RemoveShardToEquipment_UI(back, 0));
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, 0);
    EXPECT_EQ(heldItems(player), before);
}

TEST_F(PlayerEquipment, AFullBagRefusesWhatItCouldNotTakeBack) {
    bag.AddItemID(33001, CInventory::AnySlot, 1);
    const uint32_t sword = player.Equipment().GetEquipmentSerial(item::Weapon);
    ASSERT_TRUE(player.AddMountShardToEquipment_UI(sword, 0, serialInBag(33001)));
    bag.AddItemID(12002, CInventory::AnySlot, 1);
    fillBag(10001);
    const auto before = heldItems(player);
    const GameCommon::SCharStat stats = player.GetAbility();

    // The short sword would take the long sword's slot, but its shard would find none.
    EXPECT_FALSE(player.ChangeEquipment(12002, item::Weapon, false));
    EXPECT_FALSE(player.RemoveShardToEquipment_UI(sword, 0));
    EXPECT_FALSE(player.AddItemToEquipment("Long Sword", true));
    // A refusal has to leave everything as it was: the piece, the attack, the shard's regeneration
    // and the item counts. A change given up halfway would show in one of these.
    EXPECT_EQ(player.Equipment().GetEquipmentID(item::Weapon), 12001u);
    EXPECT_EQ(player.GetAbility().attack, stats.attack);
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, stats.hpRegen);
    EXPECT_EQ(heldItems(player), before);

    // Without a shard, the piece that comes off takes the slot of the one that goes on.
    ASSERT_TRUE(player.RemoveShardToEquipment_UI(sword, 0) == false);
    // Dropping the shard records leaves the sword bare without needing a bag slot. The shard
    // leaves the counts together with its record, which is why they are taken anew before the
    // change.
    CItemShardManager::GetInstance()->Clear();
    const auto withoutShard = heldItems(player);
    EXPECT_TRUE(player.ChangeEquipment(12002, item::Weapon, false));
    EXPECT_EQ(heldItems(player), withoutShard);
}

TEST_F(PlayerEquipment, LevelsRiseByThresholdsAndStopAtFifty) {
    for (uint32_t level = 2; level <= 5; ++level) {
        GameCommon::SCharStat record;
        record.nextLevelExp = static_cast<int32_t>(level * 100);
        CAbilityLevelManager::GetInstance()->AddAbilityLevelTable(level, record);
    }
    // Thresholds: level 1 needs 100, level 2 200, 3 300, 4 400.
    player.SetEXP(100);
    EXPECT_EQ(player.GetLevel(), 2u);
    player.SetEXP(350);
    // Thresholds are totals, not amounts spent per level, and one call can rise several levels:
    // 350 passes 200 and 300 but not 400, so level 2 becomes 4.
    EXPECT_EQ(player.GetLevel(), 4u);
    player.InitStatus(60);
    EXPECT_EQ(player.GetLevel(), 50u);
    player.SetEXP(1000000);
    EXPECT_EQ(player.GetLevel(), 50u);
}

TEST_F(PlayerEquipment, TableTextsAreFilledNotUsedAsFormats) {
    std::map<int, std::string> texts;
    // Fills every id below 2192, so the text that supplies the character's name holds a %d. The
    // ride text is set after the loop so that the loop cannot overwrite it.
    for (int id = 0; id < 2192; ++id) texts[id] = "Name %d";
    texts[text_ids::kOnlyVuvodudRides] = "%s cannot ride %n%n";
    useTexts(texts);
    CPlayer other;
    other.SetName("dudod");
    other.Zedire_Ride(true);
    ASSERT_EQ(world.popups.size(), 1u);
    // The %s alone is replaced. The %d that arrives with the name and the %n%n of the text come
    // out as they stand, so neither text was handed on as a format. The name shown is the table's,
    // not the "dudod" given to SetName.
    EXPECT_EQ(world.popups[0], "Name %d cannot ride %n%n");
    EXPECT_FALSE(other.IsMounted());
}

namespace {

/// The item table of the tests, with a percent restore, two cures and a revive.
class PlayerItems : public PlayerEquipment {
protected:
    void SetUp() override {
        PlayerEquipment::SetUp();
        std::string table = gametest::ItemTable;
        table +=
            "13, 22001, Tonic,  10, 30, 10, 0, 0, 0, 0, 0, 0, 0, 0, All, 0, 0, 0, npt, 80, 0\n"
            "14, 24001, Remedy, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All, 0, 0, 63, npt, 81, 0\n"
            "15, 24002, Salve,  10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All, 0, 0, 3, npt, 82, 0\n"
            "16, 25002, Phoenix, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  All, 0, 0, 0, revive potion, 83, 0\n"
            "17, 23001, Bomb,   10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All, 0, 0, 0, npt, 84, 0\n"
            "18, 27001, Letter, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All, 0, 0, 0, npt, 85, 0\n"
            "19, 28001, Locket, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All, 0, 0, 0, npt, 86, 0\n";
        writeTable("data/odsbinary/ITEM_VALUE.she", table.c_str());
        testing::internal::CaptureStdout();
        ASSERT_TRUE(items.Set("data/odsbinary/ITEM_VALUE.she"));
        testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(PlayerItems, RestoresCuresAndRevivesByTheItemsClass) {
    player.SetHP(50);
    ASSERT_TRUE(player.UseItemConsume(items.GetItem(22001u)));
    // The tonic's 30 is a percentage of the maximum, not of the current HP: 30 % of 200 is 60, so
    // 50 becomes 110.
    EXPECT_FLOAT_EQ(player.GetAbility().hp, 50 + 200 * 0.3f);

    player.SetDeBuff("Poison", true);
    player.SetDeBuff("Curse", true);
    ASSERT_TRUE(player.UseItemConsume(items.GetItem(24002u)));  // code 3 is no single status, nor all
    EXPECT_TRUE(player.IsDeBuff("Poison"));
    ASSERT_TRUE(player.UseItemConsume(items.GetItem(24001u)));
    EXPECT_FALSE(player.IsDeBuff("Poison"));
    EXPECT_FALSE(player.IsDeBuff("Curse"));

    // A revive works on HP below 1 only, and brings a fifth of the maximum.
    EXPECT_FALSE(player.UseItemConsume(items.GetItem(25002u)));
    player.Ability().hp = 0;
    EXPECT_FALSE(player.UseItemConsume(items.GetItem(22001u)));  // the fallen take no potion
    player.Ability().hp = 0.5f;                                  // but a half point of HP counts as none for the revive
    ASSERT_TRUE(player.UseItemConsume(items.GetItem(25002u)));
    // A fifth of 200 is 40. The half point left before is not added on top, or the result would be
    // 40.5.
    EXPECT_FLOAT_EQ(player.GetAbility().hp, 40);
}

TEST_F(PlayerItems, BattleItemsSpecialItemsAndKeepsakesAreNotUsedFromTheBagAndTheFallenAreNotCured) {
    player.SetHP(50);
    for (const std::uint32_t id : {23001u, 27001u, 28001u}) {
        // Makes sure that the row was loaded, as the refusal of an unknown item would prove
        // nothing about its class.
        ASSERT_EQ(items.GetItem(id).m_id, id);
        EXPECT_FALSE(player.UseItemConsume(items.GetItem(id))) << id;
    }
    player.SetDeBuff("Poison", true);
    player.Ability().hp = 0;
    EXPECT_FALSE(player.UseItemConsume(items.GetItem(24001u)));
    EXPECT_TRUE(player.IsDeBuff("Poison"));
}

TEST_F(PlayerEquipment, ShardsMountIntoBagPiecesWithoutActingAndComeOutOnlyWhereThereIsRoom) {
    bag.AddItemID(12002, CInventory::AnySlot, 1);
    bag.AddItemID(33001, CInventory::AnySlot, 1);
    const auto before = heldItems(player);
    const uint32_t swordSlot = bag.IsFindItemID(12002);
    const uint32_t shardSlot = bag.IsFindItemID(33001);
    ASSERT_TRUE(player.AddMountShardToInven(swordSlot, shardSlot, 1));
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, 0) << "a piece in the bag does not act";
    EXPECT_EQ(heldItems(player), before);

    // Worn, its shard acts; taken out into a full bag, it stays.
    ASSERT_TRUE(player.AddEquipment(bag.IsFindItemID(12002), item::Weapon));
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, 8);
    // The bag is filled after the long sword has left it, so that no slot is free for the shard.
    // The counts are taken again because the filler changes them.
    fillBag(10001);
    const auto full = heldItems(player);
    EXPECT_FALSE(player.RemoveShardInEquipment(item::Weapon, 1, 0));
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, 8);
    EXPECT_EQ(heldItems(player), full);
    bag.RemoveItem(0, 1);
    ASSERT_TRUE(player.RemoveShardInEquipment(item::Weapon, 1, 0));
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, 0);
    EXPECT_EQ(bag.GetItemSlotToItemId(0), 33001u);
}

TEST_F(PlayerEquipment, EachKindOfShardActsWhileMountedInAWornPieceAndIsUndoneExactlyWhenRemoved) {
    using GameCommon::Element;
    // A shard id and a check of its effect. The same check has to hold while the shard is mounted
    // and fail once it is out, so one that holds regardless would be caught.
    struct Case {
        uint32_t shard;
        bool (*acts)(const GameCommon::SCharStat&);
    };
    const Case cases[] = {
        // Regeneration: the HP and MP columns, whole.
        {33001, [](const GameCommon::SCharStat& a) { return a.hpRegen == 8 && a.mpRegen == 4; }},
        // Element 2.15: Water's damage rises by the fraction x 100, about 15 in single precision, unrounded.
        {35001,
         [](const GameCommon::SCharStat& a) { return a.elements[Element::Water].damageUp == (2.15f - 2.0f) * 100.0f; }},
        // Reward, hundreds digit 2: "exp up".
        {37209, [](const GameCommon::SCharStat& a) { return a.statuses.IsDeBuff("exp up"); }},
    };
    const uint32_t sword = player.Equipment().GetEquipmentSerial(item::Weapon);
    for (const Case& c : cases) {
        bag.AddItemID(c.shard, CInventory::AnySlot, 1);
        ASSERT_TRUE(player.AddMountShardToEquipment_UI(sword, 0, serialInBag(c.shard))) << c.shard;
        EXPECT_TRUE(c.acts(player.GetAbility())) << c.shard;
        ASSERT_TRUE(player.RemoveShardToEquipment_UI(sword, 0)) << c.shard;
        EXPECT_FALSE(c.acts(player.GetAbility())) << c.shard;
        // Compares exactly, without the tolerance of EXPECT_FLOAT_EQ: a small remainder left by
        // adding and then subtracting a shard's share would fail here.
        EXPECT_EQ(player.GetAbility().elements, worn.elements) << c.shard;
        EXPECT_EQ(player.GetAbility().hpRegen, worn.hpRegen) << c.shard;
    }
}

/// Setting up a slot that is taken already puts nothing on, and the worn piece's shards keep acting once.
TEST_F(PlayerEquipment, SettingUpATakenSlotAgainLeavesTheWornShardsActingOnce) {
    const uint32_t sword = player.Equipment().GetEquipmentSerial(item::Weapon);
    bag.AddItemID(33001, CInventory::AnySlot, 1);
    ASSERT_TRUE(player.AddMountShardToEquipment_UI(sword, 0, serialInBag(33001)));
    // Each round sets up the occupied slot in three ways: by name, by id with serial 0 and by id
    // with the worn serial. If one of them applied the shard again, regeneration would stand 16
    // above the baseline instead of 8.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(player.AddInitEquipment("Short Sword"));
        EXPECT_TRUE(player.AddItemToEquipment_Load(12001, 0));
        EXPECT_TRUE(player.AddItemToEquipment_Load(12001, sword));
        EXPECT_EQ(player.Equipment().GetEquipmentSerial(item::Weapon), sword) << "the worn piece stays";
        EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, worn.hpRegen + 8) << round;
    }
    ASSERT_TRUE(player.RemoveShardToEquipment_UI(sword, 0));
    EXPECT_FLOAT_EQ(player.GetAbility().hpRegen, worn.hpRegen);
}

/// Texts 2200 and 2201 name the item by its display name in the player's language, not by its table name.
TEST_F(PlayerItems, ItemUsePopupsNameTheItemByItsDisplayName) {
    writeTable("data/odsbinary/ITEM_TEXT.she",
               "id, item:i32, name:text, description:text\n"
               "0, 21001, Healing draught, Heals 50\n");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(items.SetLanguage(0));
    testing::internal::GetCapturedStdout();
    std::map<int, std::string> texts;
    // The player's name is looked up among these texts as well, which is why the popups say Hero
    // and not vuvodud.
    for (int id = 0; id < 2200; ++id) texts[id] = "Hero";
    texts[text_ids::kItemUsed] = "%s used %s";
    texts[text_ids::kItemFailed] = "%s could not use %s";
    useTexts(texts);
    player.ShowUseItemPopUp(21001, true);
    player.ShowUseItemPopUp(21001, false);
    EXPECT_EQ(world.popups,
              (std::vector<std::string>{"Hero used Healing draught", "Hero could not use Healing draught"}));
}

// The game's own services: a party character starts from its battle record, and its skills are named by the skill
// table.
TEST(PlayerRecord, APartyCharacterTakesItsBaseAbilityAndSkillsFromItsBattleRecord) {
    CCharacterManager& battle = *CCharacterManager::GetInstance();
    // `const auto` makes full copies of the singleton's three maps. They are put back at the end,
    // so that other tests do not meet pell and the four skills.
    const auto records = battle.CharacterInfo();
    const auto skills = battle.SkillInfo();
    const auto ids = battle.SkillID();
    CCharacterInfo& record = battle.MutableCharacterInfo()["pell"];
    record.m_Stat.elements[GameCommon::Element::Fire].resistance = 30;
    record.m_Stat.hpRegen = 2;
    record.m_listSkill = {2, 61, 150};
    for (const auto& [id, name] : {std::pair{2, "attack"}, {61, "tide"}, {62, "gust"}, {150, "dawn"}}) {
        battle.MutableSkillInfo()[id].strName = name;
        battle.MutableSkillID()[name] = id;
    }
    InstallGameWorldServices();
    {
        // The block ends both players before the services they draw on are forgotten.
        CPlayer pell("pell", 1);
        pell.RefreshSkill();
        EXPECT_EQ(pell.GetSkills(), (std::vector<int>{2, 61, 150}));
        EXPECT_TRUE(pell.IsEnableSkill("tide"));
        EXPECT_FALSE(pell.IsEnableSkill("gust"));
        pell.UpdateSkill("gust");
        pell.UpdateSkill("nothing of the table");
        // A known skill goes to the end of the list; a name that the skill table lacks changes
        // nothing.
        EXPECT_EQ(pell.GetSkills(), (std::vector<int>{2, 61, 150, 62}));
        EXPECT_EQ(pell.GetAbility().elements[GameCommon::Element::Fire].resistance, 30);
        EXPECT_EQ(pell.GetAbility().hpRegen, 2);
        CPlayer stranger("nobody of the table", 1);
        stranger.RefreshSkill();
        EXPECT_TRUE(stranger.GetSkills().empty());
    }
    ForgetGameWorldServices();
    battle.MutableCharacterInfo() = records;
    battle.MutableSkillInfo() = skills;
    battle.MutableSkillID() = ids;
}

TEST(PercentStats, EachOfTheNineTakesItsShareOfItsOwnBaseTruncated) {
    GameCommon::SCharStat base;
    base.maxHP = 1000;
    base.maxMP = 300;
    base.hp = base.mp = 7;  // the current HP and MP are not the base of a percentage
    base.attack = 50;
    base.defence = 60;
    base.accuracy = 70;
    base.evade = 80;
    base.critical = 90;
    base.magicAttack = 110;
    base.magicDefence = 130;
    GameCommon::SCharStat columns;
    columns.hp = 10.7f;  // counts whole: 10
    columns.mp = 20;
    columns.attack = 10;
    columns.defence = 15;
    columns.accuracy = 3;
    columns.evade = 25;
    columns.critical = 33;
    columns.magicAttack = 7;
    columns.magicDefence = 50;
    // A share is base x percent / 100 with the fraction dropped: accuracy 70 x 3 % is 2.1 and
    // gives 2, critical 90 x 33 % is 29.7 and gives 29, magic attack 110 x 7 % is 7.7 and gives 7.
    // HP takes 10 % of maxHP 1000, so 100 and not 107.
    const PercentBonus b = percentOfBase(base, percentsOf(columns));
    const std::pair<std::int64_t, std::int64_t> shares[] = {{b.hp, 100},      {b.mp, 60},         {b.attack, 5},
                                                            {b.defence, 9},   {b.accuracy, 2},    {b.evade, 20},
                                                            {b.critical, 29}, {b.magicAttack, 7}, {b.magicDefence, 65}};
    for (std::size_t i = 0; i < std::size(shares); ++i) EXPECT_EQ(shares[i].first, shares[i].second) << "stat " << i;

    // Worn, HP and MP raise the maxima; shown on a screen, they raise the columns or stand in their place.
    const GameCommon::SCharStat raise = b.raise();
    EXPECT_EQ(raise.maxHP, 100u);
    EXPECT_EQ(raise.maxMP, 60u);
    EXPECT_EQ(raise.hp, 0);
    GameCommon::SCharStat shown = columns;
    b.addTo(shown);
    EXPECT_FLOAT_EQ(shown.hp, 110.7f);
    EXPECT_EQ(shown.magicDefence, 115);
    // The share takes the column's place: attack becomes 5, where adding would give 15.
    b.replace(columns);
    EXPECT_FLOAT_EQ(columns.hp, 100);
    EXPECT_EQ(columns.attack, 5);
    EXPECT_EQ(columns.magicDefence, 65);

    ItemShard shard;
    shard.mp = 50;
    shard.critical = 100;
    // A shard's fields feed the same calculation: 50 % of maxMP 300 is 150, and 100 % of critical
    // 90 is 90. Fields left unset give 0.
    const PercentBonus fromShard = percentOfBase(base, percentsOf(shard));
    EXPECT_EQ(fromShard.mp, 150);
    EXPECT_EQ(fromShard.critical, 90);
    EXPECT_EQ(fromShard.hp, 0);
}
