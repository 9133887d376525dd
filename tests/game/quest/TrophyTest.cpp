/*
 * Follows trophies from their registration through triggers to the popup and the save file. A
 * trigger marks the values reached in the subjects of its kind and queues a trophy once all its
 * subjects are full; Update then announces the queue one by one, saving at each popup. The
 * trophies are a singleton shared by the tests, so the fixture clears them before and after each
 * one. It also records the popup texts and gives each test its own save folder.
 */
#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/flow/GameWorldServices.h"
#include "game/items/CInventory.h"
#include "game/items/ItemPorts.h"
#include "game/quest/TrophySystem.h"
#include "platform/Files.h"
#include "support/TempFolder.h"
#include "tools/tables/TableWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Trophies : public ::testing::Test {
protected:
    void SetUp() override {
        trophies().Clear();
        trophies().showPopup = [this](const std::string& text) { popups.push_back(text); };
    }
    void TearDown() override {
        trophies().Clear();
        // The callback holds this fixture's address and the singleton outlives the fixture, so it
        // must not stay set.
        trophies().showPopup = nullptr;
    }

    static CTrophyProc& trophies() { return *CTrophyProc::GetInstance(); }
    std::string file() const { return save.read(CTrophyProc::kFileName); }
    /// The 28 bytes of the file with the given trophies done.
    static std::string fileWith(std::initializer_list<int> done) {
        // The length is given because the literal holds zero bytes; without it the string would
        // end after the first byte.
        std::string bytes("\x02\x00\x00\x00", 4);
        bytes.append(kTrophyCount, '\0');
        // One byte for each trophy follows the four of the version, so trophy 5 is at byte 9.
        for (int index : done) bytes[4 + index] = '\x01';
        return bytes;
    }

    support::TempSaveFolder save;
    std::vector<std::string> popups;
};

TEST_F(Trophies, ThresholdsAreReachedInStepsAndValuesOneByOne) {
    trophies().SetTrophySubject(0, TT_BATTLES_WON, {10, 50, 100});
    trophies().SetTrophySubject(1, TT_QUEST_DONE, {3001, 3002});
    // One trigger can pass several thresholds: 55 reaches 10 and 50 but not 100.
    trophies().OnTrigger(TT_BATTLES_WON, 55);
    EXPECT_THAT(trophies().GetTrophy(0)->subjects[0].reached, ElementsAre(10u, 50u));
    trophies().OnTrigger(TT_QUEST_DONE, 3001);
    // The repeated quest adds nothing; a value is listed as reached once.
    trophies().OnTrigger(TT_QUEST_DONE, 3001);
    EXPECT_THAT(trophies().GetTrophy(1)->subjects[0].reached, ElementsAre(3001u));
    EXPECT_THAT(trophies().popupQueue, IsEmpty());
    trophies().OnTrigger(TT_QUEST_DONE, 3002);
    trophies().OnTrigger(TT_BATTLES_WON, 100);
    // The queue keeps the order of completion, not of index: trophy 1 was finished first.
    EXPECT_THAT(trophies().popupQueue, ElementsAre(1u, 0u));
}

TEST_F(Trophies, AValueCountsOnlyForSubjectsOfItsOwnKind) {
    // Item 10 obtained is not ten battles won.
    trophies().SetTrophySubject(2, TT_BATTLES_WON, {10});
    // The trophy now has two subjects with the same number under different kinds and needs both of
    // them.
    trophies().SetTrophySubject(2, TT_ITEM_OBTAINED, {10});
    trophies().OnTrigger(TT_ITEM_OBTAINED, 10);
    EXPECT_THAT(trophies().GetTrophy(2)->subjects[0].reached, IsEmpty());
    EXPECT_THAT(trophies().popupQueue, IsEmpty());
    // A count above the threshold is enough: 12 reaches 10, and the second subject is already
    // full.
    trophies().OnTrigger(TT_BATTLES_WON, 12);
    EXPECT_THAT(trophies().popupQueue, ElementsAre(2u));
}

TEST_F(Trophies, AnItemPlacedInTheBagOfTheGameCountsForItsTrophy) {
    // Without the services the bag has nobody to tell of a placed item, and the trophy would not
    // hear of it.
    InstallGameWorldServices();
    trophies().SetTrophySubject(6, TT_ITEM_OBTAINED, {20001});
    CItem potion;
    potion.m_id = 20001;
    potion.m_count = 1;
    EXPECT_TRUE(CInventory::GetInstance()->Add(potion, 0));
    EXPECT_THAT(trophies().popupQueue, ElementsAre(6u));
    // The bag and the ports are global and the fixture does not reset them, so the test does it
    // before the next one runs. The checks above are EXPECTs, which do not return early, so this
    // part is reached even when one fails.
    CInventory::GetInstance()->Clear_All();
    ports::clear<IItemPlaced>();
    ports::clear<ITradeSound>();
    ports::clear<IEquipmentAnnouncing>();
    ports::clear<IPartySkills>();
    ForgetGameWorldServices();
}

TEST_F(Trophies, AnEmptySubjectIsDoneWhenAnotherGrowsButNeverAlone) {
    trophies().SetTrophySubject(3, TT_ITEM_USED, {});
    trophies().SetTrophySubject(3, TT_ITEM_USED, {26001});
    // Trophy 4 has nothing but an empty subject. No value can make it grow, so its completion is
    // never looked at, while trophy 3 is completed when 26001 fills its other subject.
    trophies().SetTrophySubject(4, TT_ITEM_USED, {});
    trophies().OnTrigger(TT_ITEM_USED, 26001);
    EXPECT_THAT(trophies().popupQueue, ElementsAre(3u));  // listed twice under its kind, queued once
}

TEST_F(Trophies, AnnouncesOneAtATimeAndSavesEachAtItsPopup) {
    // The text table: the popup's title at 2580, the trophies' names at 900 and 901.
    tables::TableData table;
    table.stringTypes = {GameCommon::CellType::UInt8, GameCommon::CellType::UInt8, GameCommon::CellType::UInt8};
    // 2581 rows make 2580 the last valid index; the text itself stands in the third column.
    table.strings.assign(2581, {"k", "x", ""});
    table.strings[text_ids::kTrophyTitle][2] = "Trophy: ";
    table.strings[900][2] = "First race";
    table.strings[901][2] = "Second race";
    const tables::Written written = tables::writeTable(table);
    ASSERT_TRUE(written) << written.error;
    support::TempDataFolder data;
    data.write("TEXT_VALUE.she", written.bytes);
    const bool packed = GameCommon::isPackedMode();
    // Packed mode is a global switch, so it is off only while the loose file is read and is put
    // back at once.
    GameCommon::setPackedMode(false);
    CTextManager::GetInstance()->Set("data/odsbinary/TEXT_VALUE.she");
    GameCommon::setPackedMode(packed);

    trophies().SetTrophySubject(5, TT_RACES_WON, {1});
    trophies().SetTrophyPoint(5, 30);
    trophies().SetTrophyText(5, 900);
    trophies().SetTrophySubject(7, TT_RACES_WON, {1});
    trophies().SetTrophyPoint(7, 20);
    trophies().SetTrophyText(7, 901);
    // One trigger completes both trophies, and they wait in the queue as 5, then 7.
    trophies().OnTrigger(TT_RACES_WON, 1);

    trophies().Update(1999);
    EXPECT_THAT(popups, IsEmpty());
    // The first popup comes when the time passed adds up to 2000, here 1999 + 1.
    trophies().Update(1);
    EXPECT_THAT(popups, ElementsAre("Trophy: First race"));
    // Trophy 7 is complete too, but its flag is not in the file yet: it is written with its own
    // popup.
    EXPECT_EQ(file(), fileWith({5}));
    EXPECT_EQ(trophies().totalScore, 30u);
    trophies().Update(999);
    EXPECT_EQ(popups.size(), 1u);
    // The next one follows after 1000 more, here 999 + 1, not after another 2000.
    trophies().Update(1);
    EXPECT_THAT(popups, ElementsAre("Trophy: First race", "Trophy: Second race"));
    EXPECT_EQ(file(), fileWith({5, 7}));
    CTextManager::GetInstance()->Clear();
    EXPECT_EQ(trophies().totalScore, 50u);
    // Done for good: the same trigger finds nothing more to do.
    trophies().OnTrigger(TT_RACES_WON, 2);
    EXPECT_THAT(trophies().popupQueue, IsEmpty());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(save.path())) left.push_back(entry.path().filename());
    std::erase(left, platform::kFolderLockName);  // by which the game holds its folder
    // Nothing but the trophy file may remain, so a save leaves no temporary file behind.
    EXPECT_EQ(left, std::vector<std::string>{CTrophyProc::kFileName});
}

TEST_F(Trophies, ReadsTheFileOfItsOwnVersionAndNothingElse) {
    trophies().SetTrophySubject(3, TT_QUEST_DONE, {7});
    trophies().SetTrophyPoint(3, 15);
    struct Case {
        // `third` tells whether trophy 3, whose flag is at byte 7, must be done after loading
        // `contents`.
        std::string contents;
        bool third;
    };
    const Case cases[] = {
        {std::string("\x01\x00\x00\x00\x00\x00\x00\x01", 8), false},  // another version
        {std::string("\x02\x00\x00\x00\x00\x00\x00\x01", 8), true},   // short: what it holds, and zeroes
        {std::string("\x02\x00", 2), false},  // the missing bytes read as zeroes: version 2, nothing done
        {fileWith({3}), true},
    };
    for (const auto& [contents, third] : cases) {
        // Clears the flags of the case before, so that a file that is refused cannot pass or fail
        // by them. The score is not reset here: it falls from 15 to 0 after the second case only
        // because loading counts it anew.
        trophies().trophyDone = {};
        save.write(CTrophyProc::kFileName, contents);
        trophies().DoThophLoad();
        EXPECT_EQ(trophies().trophyDone[3], third ? 1 : 0) << contents.size();
        EXPECT_EQ(trophies().totalScore, third ? 15u : 0u);
    }
    // A trophy done in the file is never announced again.
    trophies().OnTrigger(TT_QUEST_DONE, 7);
    // This relies on the last case leaving trophy 3 done.
    EXPECT_THAT(trophies().popupQueue, IsEmpty());
}

TEST_F(Trophies, RegistrationIgnoresWhatIsOutOfRange) {
    // Trophies are numbered 0 to 23, so 24 is the first index outside; the next line gives a valid
    // trophy a kind that does not exist.
    trophies().SetTrophySubject(24, TT_QUEST_DONE, {1});
    trophies().SetTrophySubject(6, 6, {1});
    trophies().SetTrophyPoint(6, 10);
    trophies().DoTrophyComplete(30);
    EXPECT_EQ(trophies().GetTrophy(24), nullptr);
    EXPECT_THAT(trophies().GetTrophy(6)->subjects, IsEmpty());
    // The refused subject does not keep the trophy from taking its points.
    EXPECT_EQ(trophies().GetTrophy(6)->points, 10u);
    for (const auto& list : trophies().triggerLists) EXPECT_THAT(list, IsEmpty());
}

TEST_F(Trophies, AFileThatCannotBeWrittenLeavesTheFlagsInMemory) {
    support::TempFolder elsewhere;
    const auto blocker = elsewhere.write("file", "not a folder");
    // The save folder is now the path of a plain file, in which nothing can be created.
    support::ScopedEnvironment saveDir("SOLLERAND_SAVE_DIR", blocker.string());
    trophies().SetTrophySubject(0, TT_QUEST_DONE, {1});
    trophies().OnTrigger(TT_QUEST_DONE, 1);
    trophies().Update(2000);
    // The failed write does not hold back the popup or undo the flag; only the result of
    // DoTrophySave tells of it.
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(trophies().trophyDone[0], 1);
    EXPECT_FALSE(trophies().DoTrophySave());
}

}  // namespace
