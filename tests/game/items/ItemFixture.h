/*
 * Gives the item tests a small, known world. SetUp writes two tables into a temporary data folder,
 * loads them into the item manager, empties the bag and the shard manager, and lends recording
 * objects as the ports through which items reach the rest of the game. A test then drives the
 * shared managers and reads from the recorders what was asked of the game. TearDown withdraws the
 * ports again, since the recorders die with the fixture.
 */
#pragma once

#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/Ports.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/items/ItemPorts.h"
#include "support/TempFolder.h"
#include "tools/tables/TableText.h"
#include "tools/tables/TableWriter.h"

#include <gtest/gtest.h>
#include <map>

namespace gametest {

/// The item table of these tests, as the sample writes its tables.
inline constexpr char ItemTable[] =
    "id, item:i32, name:text, price:u32, hp:i32, mp:i32, attack:i16, defence:i16, accuracy:i16, magicAttack:i16, "
    "magicDefence:i16, evade:i16, critical:i16, criticalDamage:i16, owner:text, element:float, shardSlots:u8, "
    "condition:u32, skill:text, sortKey:u32, extra:u32\n"
    "0, 12001, Short Sword,  100, 0, 0, 12, 0, 5, 0, 0, 0, 3, 10, vuvodud, 0, 1, 0, npt, 20, 0\n"
    "1, 12002, Long Sword,   300, 0, 0, 30, 0, 2, 0, 0, 0, 5, 10, All,     0, 3, 0, npt, 10, 0\n"
    "2, 11001, Leather Coat,  80, 40, 0, 0, 9, 0, 0, 4, 0, 0, 0,  dudod,   0, 2, 0, npt, 30, 0\n"
    "3, 10001, Cap,           40, 10, 5, 0, 3, 0, 0, 1, 0, 0, 0,  All,     0, 1, 0, npt, 40, 0\n"
    "4, 13001, Ring,         500, 0, 0, 50, 50, 0, 0, 0, 0, 0, 0, All,     1.2, 0, 0, npt, 50, 0\n"
    "5, 21001, Potion,        15, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0,  All,     0, 0, 0, npt, 60, 0\n"
    "6, 21002, Ether,         12, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0,  All,     0, 0, 0, npt, 61, 0\n"
    "7, 25001, Scroll,        70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All,     0, 0, 0, Blink, 62, 0\n"
    "8, 26001, Whistle,        5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All,     0, 0, 0, npt, 63, 0\n"
    "9, 33001, Spring Shard,  60, 8, 4, 0, 0, 0, 0, 0, 0, 0, 0,   All,     0, 0, 0, npt, 70, 0\n"
    "10, 35001, Tide Shard,   60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All,     2.15, 0, 0, npt, 71, 0\n"
    "11, 37209, Sage Shard,   60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All,     0, 0, 0, npt, 72, 0\n"
    "12, 12001, Twin Sword,    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   All,     0, 0, 0, npt, 0, 0\n";

// Only three items have texts, so a test can use 12002 as an item that exists but has no display
// name. "Short sword" differs from the item table's "Short Sword" in one letter, which shows which
// table a name came from.
inline constexpr char TextTable[] =
    "id, item:i32, name:text, description:text\n"
    "0, 12001, Short sword, A blade for a beginner\n"
    "1, 21001, Potion, Heals 50\n"
    "2, 33001, Spring shard, Regenerates\n";

/// Records what the items asked of the game.
class RecordingHost : public IItemPlaced, public ITradeSound, public IEquipmentAnnouncing, public IPartySkills {
public:
    /// Answers each of the items' ports.
    void lend() {
        // Each port is lent by its interface type, so a new interface on this class needs a line
        // here and another in clear().
        ports::lend<IItemPlaced>(*this);
        ports::lend<ITradeSound>(*this);
        ports::lend<IEquipmentAnnouncing>(*this);
        ports::lend<IPartySkills>(*this);
    }
    static void clear() {
        ports::clear<IItemPlaced>();
        ports::clear<ITradeSound>();
        ports::clear<IEquipmentAnnouncing>();
        ports::clear<IPartySkills>();
    }

    void onItemPlaced(uint32_t id) override { placed.push_back(id); }
    void playTradeSound() override { ++tradeSounds; }
    bool announcesEquipment() const override { return announcing; }
    // Keeps the last state given for each skill, so a skill learned and then lost reads as false.
    void setPartySkill(const std::string& skill, bool known) override { skills[skill] = known; }

    std::vector<uint32_t> placed;
    int tradeSounds = 0;
    // Off by default, so tests that equip pieces get no popups unless they ask for them.
    bool announcing = false;
    std::map<std::string, bool> skills;
};

/// Records the popups that the items showed in the world.
class RecordingWorld : public IFieldPopup {
public:
    // Keeps only the text; the second string and the button are dropped.
    void SinglePopup(const std::string& text, const std::string&, Button) override { popups.push_back(text); }

    std::vector<std::string> popups;
};

/// A loaded item table, an empty bag and purse, and the recording host.
class ItemTest : public testing::Test {
protected:
    void SetUp() override {
        writeTable("data/odsbinary/ITEM_VALUE.she", ItemTable);
        writeTable("data/odsbinary/ITEM_TEXT.she", TextTable);
        // The manager is shared by all tests of the process, so rows from an earlier one have to
        // go before this table is loaded.
        items.Clear();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(items.Set("data/odsbinary/ITEM_VALUE.she"));
        ASSERT_TRUE(items.SetLanguage(0));
        // Closes the capture that hides the loading messages. Only one capture of stdout can be
        // open at a time, so a test could not start its own otherwise.
        testing::internal::GetCapturedStdout();
        // The bag and the shard records also outlive a test, and leftovers would shift the slot
        // numbers that tests count on.
        bag.Clear_All();
        CItemShardManager::GetInstance()->Clear();
        host.lend();
        ports::lend<IFieldPopup>(world);
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so no port is left pointing at a dead
        // host or world. Clearing the texts keeps those from useTexts out of the next test.
        RecordingHost::clear();
        ports::clear<IFieldPopup>();
        CTextManager::GetInstance()->Clear();
    }

    /// The text table of the current language, with the given texts by id and no others.
    void useTexts(const std::map<int, std::string>& texts) {
        tables::TableData table;
        table.stringTypes = {GameCommon::CellType::UInt8, GameCommon::CellType::UInt8, GameCommon::CellType::UInt8};
        // A text's id is its row number, so the table needs rows up to the highest id, which is
        // the last key of the ordered map. Texts for 5 and 9 give 10 rows, and the other eight
        // keep an empty text. The map must hold at least one entry, and ids must not be negative.
        table.strings.assign(static_cast<std::size_t>(texts.rbegin()->first + 1), {"k", "x", ""});
        // The third column holds the text; the first two are fillers.
        for (const auto& [id, text] : texts) table.strings[static_cast<std::size_t>(id)][2] = text;
        const tables::Written written = tables::writeTable(table);
        ASSERT_TRUE(written) << written.error;
        folder.write("data/odsbinary/TEXT_VALUE.she", written.bytes);
        // Drops the texts of an earlier call, so only the given ones can be found.
        CTextManager::GetInstance()->Clear();
        CTextManager::GetInstance()->Set("data/odsbinary/TEXT_VALUE.she");
    }

    // Turns comma-separated text into the binary table the game reads and stores it under the path
    // in the temporary folder. Nothing is written when the text does not parse.
    void writeTable(const char* path, const char* text) {
        const auto parsed = tables::parseTableText(text, tables::Separator::Comma, path);
        ASSERT_TRUE(parsed) << parsed.error;
        folder.write(path, tables::writeTable(parsed.table).bytes);
    }

    /// Fills every empty slot with pieces of one item.
    void fillBag(uint32_t id = 12002) {
        while (!bag.IsFull()) bag.AddItemID(id, CInventory::AnySlot, 1);
    }

    // Declared first and so destroyed last, after the recorders.
    support::TempDataFolder folder;
    CItemManager& items = *CItemManager::GetInstance();
    CInventory& bag = *CInventory::GetInstance();
    RecordingHost host;
    RecordingWorld world;
};

}  // namespace gametest
