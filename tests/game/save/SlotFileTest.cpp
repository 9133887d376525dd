/*
 * Pins down the byte format of a save slot and the handling of its file. A sample slot is written
 * by hand at fixed offsets, so decoder and encoder are checked against the layout and not merely
 * against each other. The other tests damage that sample one field at a time, or push it to the
 * edge of its range, and expect a refusal with a reason or an acceptance. A second group works in
 * a temporary folder and checks when an old file is replaced, kept as a copy or left alone. The
 * last test covers the summary shown for a slot.
 */
#include "../data/DataFixtures.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveSlots.h"
#include "support/Permissions.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

/// A slot laid out by hand at the offsets of the format, not by the encoder.
class HandSlot {
public:
    // The vector starts out all zero, so whatever the sample does not set, padding and unused
    // entries included, reads as zero.
    explicit HandSlot(std::size_t size) : bytes(size) {}

    // Copies the value in the byte order of the machine and needs no alignment. The type decides
    // how many bytes change, which is why the calls spell it out. The offset is not checked
    // against the size.
    template <typename T>
    void put(std::size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
    }
    // Writes no closing zero. A short text is ended by the zeros already there, and a text as long
    // as its field leaves none, which the damage cases use.
    void putText(std::size_t offset, const std::string& text) {
        std::memcpy(bytes.data() + offset, text.data(), text.size());
    }

    std::vector<std::byte> bytes;
};

// Two completed quests, one current, two items, one race, no tendency, one box record, one world-map record.
constexpr std::size_t kCompleted = 776, kCurrent = kCompleted + 8, kItems = kCurrent + 4, kRaces = kItems + 48,
                      kTendencies = kRaces + 36, kBoxes = kTendencies, kWorld = kBoxes + 40, kEnd = kWorld + 36;

// The header takes 776 bytes and the sections follow without gaps: quests of 4 bytes, items of 24,
// races and world-map records of 36, box records of 40. That puts the items at 788, the races at
// 836, the boxes at 872 and the end at 948. Having no entry, the tendencies share their offset
// with the boxes.
HandSlot sampleSlot() {
    HandSlot s(kEnd);
    s.put<std::uint32_t>(0, 24);
    s.put<std::uint32_t>(4, 0xC0FFEE);
    s.putText(8, "city1");
    s.put<std::int32_t>(40, -1200);
    s.put<std::int32_t>(44, 350);
    s.put<std::int32_t>(48, 12);
    s.put<float>(52, 0.6f);
    s.put<float>(56, -0.8f);
    s.put<std::uint8_t>(60, 1);
    s.put<std::int32_t>(64, 500);
    s.put<std::int32_t>(68, -500);
    s.put<std::int32_t>(72, 7);
    s.put<std::uint32_t>(76, 1234);
    s.put<std::uint8_t>(80, 1);
    // Five counters with the values 10 to 14 fill bytes 84 to 103, right up to the chapter at 104.
    for (std::uint32_t i = 0; i < 5; ++i) s.put<std::uint32_t>(84 + 4 * i, 10 + i);
    s.put<std::int32_t>(104, 3);
    s.putText(108, "vuvodud");
    // Names take 16 bytes each. Eight of them from 108 on end at 236, where the play time begins.
    s.putText(108 + 16, "fifteen_letters");  // 15 characters and its zero
    s.put<std::uint32_t>(236, 3723000);
    // The first of eight party records. Each is 60 bytes long, with ten skills from its byte 20
    // on, so the eight end at 720, where the section table begins.
    s.put<std::int32_t>(240, 0);
    s.put<std::uint8_t>(244, 9);
    s.put<std::int32_t>(248, 777);
    s.put<std::uint32_t>(252, 140);
    s.put<std::uint32_t>(256, 33);
    s.put<std::int32_t>(260, 5001);
    s.put<std::int32_t>(264, 5002);
    const std::uint32_t sections[7][2] = {{2, kCompleted},  {1, kCurrent}, {2, kItems}, {1, kRaces},
                                          {0, kTendencies}, {1, kBoxes},   {1, kWorld}};
    // Each entry is a count followed by an offset from the start of the file. The items, entry 2,
    // have their count at 736 and their offset at 740.
    for (int i = 0; i < 7; ++i) {
        s.put<std::uint32_t>(720 + 8 * i, sections[i][0]);
        s.put<std::uint32_t>(724 + 8 * i, sections[i][1]);
    }
    s.put<std::uint32_t>(kCompleted, 30);
    s.put<std::uint32_t>(kCompleted + 4, 20);
    s.put<std::uint32_t>(kCurrent, 40);
    // An item holds its id, serial, owner, count and three shards, at its bytes 0, 4, 8, 10 and
    // 12. This one is worn by party member 0; the next has owner -1 and lies in the bag.
    s.put<std::uint32_t>(kItems, 101);
    s.put<std::uint32_t>(kItems + 4, 55);
    s.put<std::int16_t>(kItems + 8, 0);
    s.put<std::uint16_t>(kItems + 10, 1);
    s.put<std::uint32_t>(kItems + 12, 900);
    s.put<std::uint32_t>(kItems + 24, 7);
    s.put<std::int16_t>(kItems + 24 + 8, -1);
    s.put<std::uint16_t>(kItems + 24 + 10, 3);
    s.putText(kRaces, "course1");
    s.put<std::int32_t>(kRaces + 32, 81000);
    s.putText(kBoxes, "city1_boxes");
    // The highest bit of a byte is its lowest box. 0x60 has the bits for 1 and 2, and 0x01 in byte
    // 7 is box 7 * 8 + 7 = 63, the last that fits.
    s.put<std::uint8_t>(kBoxes + 32, 0x60);      // boxes 1 and 2
    s.put<std::uint8_t>(kBoxes + 32 + 7, 0x01);  // box 63
    s.putText(kWorld, "plain");
    s.put<std::int32_t>(kWorld + 32, 2);
    return s;
}

TEST(SlotFile, ASlotAssembledAtTheStatedOffsetsDecodesAndEncodesToTheSameBytes) {
    const HandSlot slot = sampleSlot();
    std::string why;
    const auto contents = save::decodeSlot(slot.bytes, &why);
    ASSERT_TRUE(contents) << why;
    const _VQSaveHeader& h = contents->header;
    EXPECT_EQ(h.gameSerial, 0xC0FFEEu);
    EXPECT_STREQ(h.levelName.data(), "city1");
    EXPECT_THAT(h.leaderPosition, ElementsAre(-1200, 350, 12));
    EXPECT_THAT(h.leaderDirection, ElementsAre(0.6f, -0.8f));
    EXPECT_EQ(h.arrowShown, 1);
    EXPECT_THAT(h.arrowTarget, ElementsAre(500, -500, 7));
    EXPECT_EQ(h.gold, 1234u);
    EXPECT_EQ(h.riding, 1);
    // Counters 0, 1 and 4 of the five are checked by name. The two between them are covered by the
    // comparison of bytes at the end.
    EXPECT_EQ(h.battlesStarted, 10u);
    EXPECT_EQ(h.spareCounter, 11u);
    EXPECT_EQ(h.enemiesDefeated, 14u);
    EXPECT_EQ(h.chapter, 3);
    EXPECT_STREQ(h.partyNames[0].data(), "vuvodud");
    EXPECT_STREQ(h.partyNames[1].data(), "fifteen_letters");
    EXPECT_EQ(h.playTime, 3723000u);
    EXPECT_EQ(h.party[0].level, 9);
    EXPECT_EQ(h.party[0].experience, 777);
    EXPECT_EQ(h.party[0].hp, 140u);
    EXPECT_EQ(h.party[0].mp, 33u);
    EXPECT_THAT(h.party[0].skills, ElementsAre(5001, 5002, 0, 0, 0, 0, 0, 0, 0, 0));
    // 30 stays before 20: completed quests keep the order of the file and are not sorted.
    EXPECT_THAT(contents->completedQuests, ElementsAre(30u, 20u));
    EXPECT_THAT(contents->currentQuests, ElementsAre(40u));
    ASSERT_EQ(contents->items.size(), 2u);
    EXPECT_EQ(contents->items[0].id, 101u);
    EXPECT_EQ(contents->items[0].serial, 55u);
    EXPECT_EQ(contents->items[0].owner, 0);
    EXPECT_THAT(contents->items[0].shards, ElementsAre(900u, 0u, 0u));
    EXPECT_EQ(contents->items[1].owner, _SaveItem::kInInventory);
    EXPECT_EQ(contents->items[1].count, 3u);
    EXPECT_THAT(contents->races, ElementsAre(save::NamedValue{"course1", 81000}));
    EXPECT_TRUE(contents->tendencies.empty());
    EXPECT_THAT(contents->treasureBoxes, ElementsAre(save::OpenedBoxes{"city1_boxes", {1, 2, 63}}));
    EXPECT_THAT(contents->worldMap, ElementsAre(save::NamedValue{"plain", 2}));

    // A field that the decoder dropped or the encoder moved would show here, even if no check
    // above names it.
    EXPECT_EQ(save::encodeSlot(*contents), slot.bytes);
}

TEST(SlotFile, BoxesFromSixtyFourOnAreNotStoredAndNamesAreCutToKeepTheirZero) {
    save::SlotContents contents;
    // The decoder refuses another version and an empty level name, so both are filled in to let
    // these contents be read back.
    contents.header.version = _VQSaveHeader::kVersion;
    std::memcpy(contents.header.levelName.data(), "cave", 4);
    contents.treasureBoxes.push_back({"boxes", {0, 9, 64, 200}});
    contents.races.push_back({std::string(40, 'r'), 5});
    const auto bytes = save::encodeSlot(contents);
    // The race comes first, although the boxes were added first, because the order of the sections
    // is fixed. The bits of the boxes thus begin at 776 + 36 + 32 = 844.
    ASSERT_EQ(bytes.size(), 776u + 36 + 40);
    EXPECT_EQ(bytes[776 + 36 + 32], std::byte{0x80});  // box 0
    EXPECT_EQ(bytes[776 + 36 + 33], std::byte{0x40});  // box 9
    const auto back = save::decodeSlot(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->treasureBoxes[0].numbers, (std::set<std::uint32_t>{0, 9}));
    // The name of 40 letters comes back with 30, which leaves room for its zero in the field of 32
    // bytes.
    EXPECT_EQ(back->races[0].name, std::string(30, 'r'));
}

TEST(SlotFile, ADamagedSlotIsRefusedWithItsReason) {
    // One way to spoil a good slot. A case changes one thing only, so that no other rule can be
    // the cause of the refusal.
    struct Case {
        const char* what;
        std::function<void(HandSlot&)> damage;
    };
    // The bare offsets follow from the section table: 740 is where the items start, 772 where the
    // world map starts, and 736 the number of items. A count of 0x80000000 times 24 bytes is 0 in
    // 32 bits, so a size check done in that width would let it pass.
    const Case cases[] = {
        {"shorter than a header", [](HandSlot& s) { s.bytes.resize(700); }},
        {"cut inside a section", [](HandSlot& s) { s.bytes.resize(kEnd - 1); }},
        {"another version", [](HandSlot& s) { s.put<std::uint32_t>(0, 23); }},
        {"a section inside the header", [](HandSlot& s) { s.put<std::uint32_t>(740, 700); }},
        {"a section past the end", [](HandSlot& s) { s.put<std::uint32_t>(772, kEnd); }},
        {"a count that overflows 32 bits", [](HandSlot& s) { s.put<std::uint32_t>(736, 0x80000000u); }},
        {"a level name with no zero", [](HandSlot& s) { s.putText(8, std::string(32, 'x')); }},
        {"an empty level name", [](HandSlot& s) { s.put<std::uint8_t>(8, 0); }},
        {"a party name with no zero", [](HandSlot& s) { s.putText(108, std::string(16, 'p')); }},
        {"an owner past the party", [](HandSlot& s) { s.put<std::int16_t>(kItems + 8, 8); }},
        {"an owner below the bag", [](HandSlot& s) { s.put<std::int16_t>(kItems + 24 + 8, -2); }},
        {"a race name with no zero", [](HandSlot& s) { s.putText(kRaces, std::string(32, 'c')); }},
        {"a box source with no zero", [](HandSlot& s) { s.putText(kBoxes, std::string(32, 'b')); }},
        {"a world-map name with no zero", [](HandSlot& s) { s.putText(kWorld, std::string(32, 'w')); }},
        {"a facing of NaN", [](HandSlot& s) { s.put<float>(52, std::numeric_limits<float>::quiet_NaN()); }},
        {"an infinite facing", [](HandSlot& s) { s.put<float>(56, -std::numeric_limits<float>::infinity()); }},
        {"a leader at the end of the integers", [](HandSlot& s) { s.put<std::int32_t>(40, INT32_MAX); }},
        {"a leader far below", [](HandSlot& s) { s.put<std::int32_t>(48, -(1 << 21)); }},
        {"an arrow pointing past any level", [](HandSlot& s) { s.put<std::int32_t>(68, INT32_MIN); }},
        {"a chapter past the last", [](HandSlot& s) { s.put<std::int32_t>(104, 200); }},
        {"a chapter below the first", [](HandSlot& s) { s.put<std::int32_t>(104, -5); }},
        {"a level past the highest", [](HandSlot& s) { s.put<std::uint8_t>(244, 51); }},
        {"an arrow flag of 2", [](HandSlot& s) { s.put<std::uint8_t>(60, 2); }},
        {"a riding flag of 255", [](HandSlot& s) { s.put<std::uint8_t>(80, 255); }},
    };
    for (const Case& c : cases) {
        // Starts from a fresh sample each time, so damage does not add up from case to case.
        HandSlot slot = sampleSlot();
        c.damage(slot);
        std::string why;
        EXPECT_FALSE(save::decodeSlot(slot.bytes, &why)) << c.what;
        // Asks only that a reason is given; its wording is left open.
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(SlotFile, TheNumbersAtTheEdgesOfWhatTheGameWritesAreTaken) {
    HandSlot slot = sampleSlot();
    // Positions are taken up to 1 << 20, that is 1,048,576, in both directions, while the damage
    // cases show -(1 << 21) refused. Together the two tests fix the chapter to 0 through 6 and the
    // highest level at 50.
    slot.put<std::int32_t>(40, 1 << 20);
    slot.put<std::int32_t>(44, -(1 << 20));
    slot.put<std::int32_t>(104, 6);
    slot.put<std::uint8_t>(244, 50);
    slot.put<float>(52, 0.0f);
    // The facing only has to be finite. Its length is not tested, so even the largest negative
    // float is taken.
    slot.put<float>(56, -std::numeric_limits<float>::max());
    std::string why;
    EXPECT_TRUE(save::decodeSlot(slot.bytes, &why)) << why;
    slot.put<std::int32_t>(104, 0);
    EXPECT_TRUE(save::decodeSlot(slot.bytes, &why)) << why;
}

TEST(SlotFile, TheHeaderAloneReadsAsEmptyWhenShortOrOfAnotherVersion) {
    HandSlot slot = sampleSlot();
    // The header decoder has no result to withhold: it returns a header in any case, and version 0
    // is its way of saying empty.
    EXPECT_EQ(save::decodeHeader(slot.bytes).gameSerial, 0xC0FFEEu);
    // A chapter that the game cannot have written would show a button with no digit: the slot reads as empty.
    slot.put<std::int32_t>(104, 200);
    std::string why;
    EXPECT_EQ(save::decodeHeader(slot.bytes, &why).version, 0u);
    EXPECT_FALSE(why.empty());
    // The chapter is put right before the version is spoiled, and the version before the file is
    // cut, so each check fails for its own reason.
    slot.put<std::int32_t>(104, 3);
    slot.put<std::uint32_t>(0, 25);
    EXPECT_EQ(save::decodeHeader(slot.bytes).version, 0u);
    slot.put<std::uint32_t>(0, 24);
    // One byte short of the 776 that a header needs.
    slot.bytes.resize(775);
    EXPECT_EQ(save::decodeHeader(slot.bytes).version, 0u);
}

// Named apart from the plain SlotFile tests, since GoogleTest does not allow TEST and TEST_F in
// one suite. Each test gets an empty save folder of its own.
class SlotFiles : public ::testing::Test {
protected:
    support::TempSaveFolder folder;

    // Reads the raw file without the slot decoder, so damaged and cleared slots can be compared
    // too.
    std::string slotBytes(int slot) const { return folder.read("VQSave_" + std::to_string(slot) + ".sav"); }
};

TEST_F(SlotFiles, ASlotIsWrittenAndReadBackUnderItsNumber) {
    const auto contents = save::decodeSlot(sampleSlot().bytes);
    ASSERT_TRUE(contents);
    ASSERT_TRUE(save::writeSlot(2, *contents));
    EXPECT_TRUE(save::VQ_IsSaveSlotUsed(2));
    EXPECT_FALSE(save::VQ_IsSaveSlotUsed(1));
    // One flag for each slot, in the order of their numbers; slot 2 is the only one written.
    std::array<bool, save::kSlotCount> used{};
    save::VQ_GetSaveFileLen(used);
    EXPECT_THAT(used, ElementsAre(false, false, true, false));
    const auto back = save::readSlot(2);
    ASSERT_TRUE(back);
    EXPECT_EQ(save::encodeSlot(*back), sampleSlot().bytes);

    // Slots run from 0 to 3. A number outside is refused for writing and reading alike.
    EXPECT_FALSE(save::writeSlot(4, *contents));
    EXPECT_FALSE(save::writeSlot(-1, *contents));
    EXPECT_FALSE(save::readSlot(4));
}

TEST_F(SlotFiles, AWriteThatFailsOrIsCutShortLeavesTheOldSlotWhole) {
    const auto contents = save::decodeSlot(sampleSlot().bytes);
    ASSERT_TRUE(contents);
    ASSERT_TRUE(save::writeSlot(1, *contents));
    const std::string old = slotBytes(1);

    // A write killed after its temporary file was begun leaves that file behind; the slot is untouched.
    folder.write("VQSave_1.sav.tmp", std::string(100, '\x7f'));
    // The slot is read from its own name; what lies under the temporary name plays no part.
    ASSERT_TRUE(save::readSlot(1));
    EXPECT_EQ(slotBytes(1), old);

    // A write that cannot make its temporary file fails and says so.
    std::filesystem::remove(folder / "VQSave_1.sav.tmp");
    // A folder now holds the name of the temporary file, and the entry put inside it keeps it from
    // being removed like an empty one. The write therefore fails before it touches the slot.
    std::filesystem::create_directory(folder / "VQSave_1.sav.tmp");
    folder.write("VQSave_1.sav.tmp/keep", "x");
    save::SlotContents other = *contents;
    other.header.gold = 1;
    EXPECT_FALSE(save::writeSlot(1, other));
    EXPECT_EQ(slotBytes(1), old);
    // Clearing a slot meets the same obstacle and must leave the old file as well.
    EXPECT_FALSE(save::VQ_ClearSaveFile(1));
    EXPECT_EQ(slotBytes(1), old);

    // Once the name is free the same write succeeds, so the failure before it left nothing lasting
    // behind.
    std::filesystem::remove_all(folder / "VQSave_1.sav.tmp");
    EXPECT_TRUE(save::writeSlot(1, other));
    EXPECT_EQ(save::readSlot(1)->header.gold, 1u);
}

TEST_F(SlotFiles, HeadersOfClearedMissingAndDamagedSlots) {
    _VQSaveHeader header;
    // A mark that no slot here holds. It shows whether the call wrote to the header or left it
    // alone.
    header.gameSerial = 99;
    save::VQ_LoadHeader(0, header);  // missing: as it was
    EXPECT_EQ(header.gameSerial, 99u);

    ASSERT_TRUE(save::VQ_ClearSaveFile(0));
    // A cleared slot is a header's length of zeros. Its version is therefore 0, which reads as
    // empty and not as damage.
    EXPECT_EQ(slotBytes(0), std::string(776, '\0'));
    save::VQ_LoadHeader(0, header);
    EXPECT_EQ(header.version, 0u);
    EXPECT_FALSE(save::readSlot(0));
    std::vector<std::byte> bytes;
    EXPECT_EQ(save::readSlotFile(0, bytes), save::SlotState::Empty) << "the game's own clearing: listed as empty";

    HandSlot damaged = sampleSlot();
    // An owner of 12 lies past the eight party members, which is enough to have the whole slot
    // refused.
    damaged.put<std::int16_t>(kItems + 8, 12);
    folder.write("VQSave_3.sav", damaged.bytes);
    EXPECT_FALSE(save::readSlot(3));
    EXPECT_EQ(slotBytes(3).size(), kEnd);  // refused, not mended or removed
}

}  // namespace

namespace {

TEST_F(SlotFiles, ASlotThatDoesNotReadIsKeptBesideItBeforeASaveReplacesIt) {
    const auto contents = save::decodeSlot(sampleSlot().bytes);
    ASSERT_TRUE(contents);
    HandSlot bigEndian = sampleSlot();
    // Turns the four bytes of the version around, so 24 reads as 0x18000000 and the slot counts as
    // one of another version.
    std::reverse(bigEndian.bytes.begin(), bigEndian.bytes.begin() + 4);
    // Zeros alone do not make a cleared slot. Only 776 of them do, so 500 and 2000 zeros count as
    // damaged, and so does an empty file.
    const std::string damaged[] = {"", std::string(500, '\0'), std::string(2000, '\0'), "not a slot at all",
                                   std::string(reinterpret_cast<const char*>(bigEndian.bytes.data()), kEnd)};
    for (const std::string& old : damaged) {
        // Frees the name for the copy, so that each round keeps its file under the same name and
        // not under a numbered one.
        std::filesystem::remove(folder / "VQSave_2.sav.damaged");
        folder.write("VQSave_2.sav", old);
        _VQSaveHeader header;
        gametest::LogLines log;
        save::VQ_LoadHeader(2, header);
        EXPECT_EQ(header.version, 0u) << "listed as empty";
        EXPECT_TRUE(log.contains("VQSave_2.sav: does not read")) << "yet said to be a file that did not read";

        ASSERT_TRUE(save::writeSlot(2, *contents));
        // The copy has to hold the old bytes exactly, including none at all for the empty file.
        EXPECT_EQ(folder.read("VQSave_2.sav.damaged"), old);
        EXPECT_TRUE(log.contains("kept as")) << old.size();
        EXPECT_TRUE(save::readSlot(2));
    }
    // A second damaged file does not take the place of the first one kept.
    folder.write("VQSave_2.sav", "second");
    // Clearing replaces the file just as a save does, so it has to keep the damaged one first.
    ASSERT_TRUE(save::VQ_ClearSaveFile(2));
    EXPECT_EQ(folder.read("VQSave_2.sav.damaged.2"), "second");
    EXPECT_EQ(folder.read("VQSave_2.sav.damaged"),
              std::string(reinterpret_cast<const char*>(bigEndian.bytes.data()), kEnd));

    // A cleared slot and a sound one are the game's own: nothing is kept of them.
    std::filesystem::remove(folder / "VQSave_2.sav.damaged");
    // The first write replaces the slot cleared above and the second replaces the sound one just
    // written, so both kinds are covered before the check.
    ASSERT_TRUE(save::writeSlot(2, *contents));
    ASSERT_TRUE(save::writeSlot(2, *contents));
    EXPECT_FALSE(std::filesystem::exists(folder / "VQSave_2.sav.damaged"));
}

TEST_F(SlotFiles, ADamagedSlotThatCannotBeKeptIsNotReplaced) {
    const auto contents = save::decodeSlot(sampleSlot().bytes);
    ASSERT_TRUE(contents);
    folder.write("VQSave_1.sav", "damaged");
    // Every name that the copy could take is taken, by a folder that cannot be replaced.
    std::filesystem::create_directories(folder / "VQSave_1.sav.damaged/x");
    // The names are .damaged and then .damaged.2 to .damaged.9, nine in all. The entry inside each
    // folder keeps a rename from taking its place.
    for (int copy = 2; copy <= 9; ++copy)
        std::filesystem::create_directories(folder / ("VQSave_1.sav.damaged." + std::to_string(copy)) / "x");
    gametest::LogLines log;
    EXPECT_FALSE(save::writeSlot(1, *contents));
    // Given the choice between losing the damaged file and not saving, the save gives way.
    EXPECT_EQ(slotBytes(1), "damaged");
    EXPECT_TRUE(log.contains("9 damaged copies are kept already; it is not replaced"));
}

TEST_F(SlotFiles, ASlotThatCannotBeReadIsListedSoAndReplacedOnlyByThePlayer) {
    const auto contents = save::decodeSlot(sampleSlot().bytes);
    ASSERT_TRUE(contents);
    const auto slot = folder / "VQSave_1.sav";
    // A way to make the slot unreadable, with what is expected once the player agrees to replace
    // it.
    struct Case {
        const char* what;
        std::function<void()> make;
        bool playerReplaces;  ///< A folder cannot be replaced by a file, even when the player asks.
    };
    const Case cases[] = {
        {"a game without read permission, as another user left it",
         [&] {
             folder.write("VQSave_1.sav", sampleSlot().bytes);
             std::filesystem::permissions(slot, std::filesystem::perms::owner_write);
         },
         true},
        {"a folder in the file's place", [&] { folder.write("VQSave_1.sav/kept", "x"); }, false},
        {"a link that leads in a circle", [&] { std::filesystem::create_symlink(slot, slot); }, true},
    };
    // A superuser may read a file whatever its permission bits say. The first case needs those
    // bits to count, so this object lives through the whole loop.
    const support::HeldToPermissions held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the last case left. For a link this removes the link itself, without
        // following it.
        std::filesystem::remove_all(slot);
        c.make();
        // symlink_status looks at the entry itself. Following a link that leads to itself would
        // end in an error.
        const auto before = std::filesystem::symlink_status(slot).type();
        gametest::LogLines log;
        std::vector<std::byte> bytes;
        EXPECT_EQ(save::readSlotFile(1, bytes), save::SlotState::Unreadable);
        EXPECT_TRUE(log.contains("VQSave_1.sav: cannot be read")) << "the file is named";
        EXPECT_FALSE(save::readSlot(1));
        _VQSaveHeader header;
        // A version other than 0 is set beforehand. For a missing file the header stays as it was;
        // for an unreadable one it has to be emptied.
        header.version = 24;
        save::VQ_LoadHeader(1, header);
        EXPECT_EQ(header.version, 0u);

        // The automatic save and the clearing at the game's close leave it as it was.
        EXPECT_FALSE(save::writeSlot(1, *contents));
        // Clearing has no way here to say that the player agreed, so it is refused like the
        // automatic save.
        EXPECT_FALSE(save::VQ_ClearSaveFile(1));
        EXPECT_TRUE(log.contains("it is not replaced"));
        EXPECT_EQ(std::filesystem::symlink_status(slot).type(), before);
        EXPECT_FALSE(std::filesystem::exists(folder / "VQSave_1.sav.damaged"));

        // The player's yes replaces it, where a file can take its place.
        EXPECT_EQ(save::writeSlot(1, *contents, save::Replacing::ByThePlayer), c.playerReplaces);
        EXPECT_EQ(save::readSlot(1).has_value(), c.playerReplaces);
        // No temporary may be left behind, whether the replacement worked or not. The link status
        // is asked so that a broken link would count as a leftover too.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "VQSave_1.sav.tmp")));
    }
}

TEST(SlotFile, AButtonShowsTheLevelChapterHoursAndTheLeadersOrHighestLevel) {
    const auto header = save::decodeHeader(sampleSlot().bytes);
    // 3,723,000 ms are 3723 seconds, that is 1 hour, 2 minutes and 3 seconds. Minutes and seconds
    // are padded to two digits, hours are not.
    const save::SlotSummary used = save::summarize(header);
    EXPECT_TRUE(used.used());
    EXPECT_EQ(used.levelName, "city1");
    EXPECT_EQ(used.chapter, 3);
    EXPECT_EQ(used.playTime, "1:02:03");  // 3,723,000 ms
    EXPECT_EQ(used.level, 9);

    _VQSaveHeader noLeader = header;
    // Level 0 means that the leader's record gives no level to show. The highest of the others is
    // taken instead, 12 rather than 7.
    noLeader.party[0].level = 0;
    noLeader.party[3].level = 12;
    noLeader.party[5].level = 7;
    noLeader.playTime = 360000u * 1000u;  // a hundred hours stay hours
    EXPECT_EQ(save::summarize(noLeader).level, 12);
    EXPECT_EQ(save::summarize(noLeader).playTime, "100:00:00");
    // A header made by default has version 0 and counts as an unused slot.
    EXPECT_FALSE(save::summarize(_VQSaveHeader{}).used());
}

}  // namespace
