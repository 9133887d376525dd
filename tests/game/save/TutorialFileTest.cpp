/*
 * Tests the tutorial records on disk by storing flags through UpdateTutorial, reading them back
 * through GetTutorialState and checking the raw bytes of the file. The layout asserted is a
 * version word followed by four 16-byte records, each holding a serial, ten flag bytes and two
 * zero bytes. Save slots come into play once the records run out, because a record can be reused
 * only if no slot holds its game. The tests work in the fixture's temporary save folder, so file
 * and slots belong together.
 */
#include "game/save/SaveSlots.h"
#include "game/save/TutorialFile.h"
#include "platform/Clock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using save::TutorialFlags;

// Sets the listed indices to 1 and leaves the rest zero: {1, 9} marks the second and the tenth
// flag.
TutorialFlags flags(std::initializer_list<int> done) {
    TutorialFlags result{};
    for (int tutorial : done) result[static_cast<std::size_t>(tutorial)] = 1;
    return result;
}

class TutorialFile : public testing::Test {
protected:
    std::string file() const { return saves.read(save::kTutorialFileName); }
    /// A save slot holding the game of that serial.
    void saveGame(int slot, std::uint32_t serial) {
        // A failed ASSERT in this helper leaves only the helper, so the calling test goes on.
        save::SlotContents contents;
        contents.header.version = _VQSaveHeader::kVersion;
        contents.header.gameSerial = serial;
        ASSERT_TRUE(save::writeSlot(slot, contents));
    }
    static std::uint32_t word(const std::string& bytes, std::size_t at) {
        // Copying avoids an unaligned read; the caller must make sure that four bytes exist at
        // that offset.
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }

    support::TempSaveFolder saves;
};

TEST_F(TutorialFile, AGameTakesARecordAndReadsItBack) {
    save::_TutorialInfo record{};
    save::GetTutorialState(77, record);
    EXPECT_EQ(record.serial, 0u) << "no file, no record";

    ASSERT_EQ(save::UpdateTutorial(77, flags({1, 9})), save::TutorialStore::Stored);
    ASSERT_EQ(save::UpdateTutorial(88, flags({2})), save::TutorialStore::Stored);
    ASSERT_EQ(save::UpdateTutorial(77, flags({1, 3, 9})), save::TutorialStore::Stored) << "its own record again";
    const std::string bytes = file();
    // 4 bytes of version plus 4 records of 16 bytes make 68, even with two records in use.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(word(bytes, 0), 2u);
    EXPECT_EQ(word(bytes, 4), 77u);
    // The explicit length of 10 keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(bytes.substr(8, 10), std::string("\0\1\0\1\0\0\0\0\0\1", 10));
    EXPECT_EQ(bytes.substr(18, 2), std::string(2, '\0'));
    EXPECT_EQ(word(bytes, 20), 88u);
    EXPECT_EQ(word(bytes, 36), 0u);

    save::GetTutorialState(88, record);
    EXPECT_EQ(record.serial, 88u);
    EXPECT_EQ(record.flags, flags({2}));
    save::_TutorialInfo unknown{};
    unknown.flags[4] = 7;
    save::GetTutorialState(99, unknown);
    EXPECT_EQ(unknown.serial, 0u);
    EXPECT_EQ(unknown.flags[4], 7) << "left as the caller prepared it";
}

TEST_F(TutorialFile, AFullFileMakesRoomOnlyFromGamesThatNoSlotHolds) {
    for (std::uint32_t serial : {11u, 22u, 33u, 44u})
        ASSERT_EQ(save::UpdateTutorial(serial, flags({1})), save::TutorialStore::Stored);
    // Slots 0 to 3 get serials 11, 22, 33 and 44, the same four that fill the file.
    for (int slot = 0; slot < 4; ++slot) saveGame(slot, 11 * static_cast<std::uint32_t>(slot + 1));
    const std::string before = file();
    EXPECT_EQ(save::UpdateTutorial(55, flags({2})), save::TutorialStore::Full);
    EXPECT_EQ(file(), before) << "every game still has its slot";

    saveGame(2, 66);  // game 33 is overwritten by another
    EXPECT_EQ(save::UpdateTutorial(55, flags({2})), save::TutorialStore::Stored);
    const std::string after = file();
    EXPECT_EQ(word(after, 4 + 16 * 2), 55u) << "the record of game 33 is taken";
    EXPECT_EQ(word(after, 4), 11u);
}

TEST_F(TutorialFile, AnotherVersionReadsAsNoRecordsAndIsStartedAfresh) {
    std::string old(68, '\0');
    old[0] = 1;
    old[4] = 5;
    saves.write(save::kTutorialFileName, old);
    save::_TutorialInfo record{};
    record.serial = 5;
    record.flags[1] = 1;
    save::GetTutorialState(5, record);
    EXPECT_EQ(record.serial, 0u);
    EXPECT_EQ(record.flags, TutorialFlags{}) << "zeroed";

    ASSERT_EQ(save::UpdateTutorial(9, flags({4})), save::TutorialStore::Stored);
    const std::string bytes = file();
    EXPECT_EQ(word(bytes, 0), 2u);
    EXPECT_EQ(word(bytes, 4), 9u) << "the old records are dropped";
    saves.write(save::kTutorialFileName, std::string(30, '\2'));
    EXPECT_FALSE(save::readTutorialFile()) << "too short";
}

TEST_F(TutorialFile, ANewSerialIsNeverZeroNorOneTheFileKnows) {
    // The clock must stay frozen across all the draws: only the stored record can then explain why
    // the second serial differs.
    platform::FrozenClock clock;
    const std::uint32_t first = save::VQ_GetNewGameSerialNumber();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(save::VQ_GetNewGameSerialNumber(), first) << "the same clock draws the same";
    ASSERT_EQ(save::UpdateTutorial(first, flags({})), save::TutorialStore::Stored);
    const std::uint32_t second = save::VQ_GetNewGameSerialNumber();
    EXPECT_NE(second, first);
    EXPECT_NE(second, 0u);
}

}  // namespace
