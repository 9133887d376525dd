/*
 * Checks that a game's state survives the way into a save slot and back, and that a failed or
 * interrupted save does not cost the player the older one. A fixture builds a small running game;
 * the tests save it, throw away the state in memory, load the slot and compare, often by encoding
 * both sides to bytes. Two tests also run child processes that are killed in the middle of a save,
 * and the parent then reads the files they left. Much of the state lives in singletons, so some
 * tests clear by hand what the fixture does not.
 */
#include "../items/ItemFixture.h"
#include "game/app/Application.h"
#include "game/battle/CCharacterManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/QuestNumbers.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CItemEquipment.h"
#include "game/level/LevelArrival.h"
#include "game/menus/GameOption.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/quest/WorldMapState.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"
#include "game/save/TutorialFile.h"
#include "game/world/CResourceDic.h"
#include "platform/Files.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <thread>

namespace {

constexpr std::uint32_t kCap = 10001;  // grants 10 HP and 5 MP
constexpr std::uint32_t kPotion = 21001;
constexpr std::size_t kPlayTimeOffset = 236;

// Every test gets its own fixture object, but the quest, trophy and battle singletons last as long
// as the process. A test that fills trophies or battle records therefore empties them itself
// before it ends.
class SaveGame : public gametest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        // The quest singleton would otherwise carry quests over from an earlier test, and they
        // would turn up in the slots gathered here.
        CQuestProc::GetInstance()->ClearAll();
        // As the start-up script declares the sample's town.
        CResourceDic::GetInstance()->AddResource({"city1", "data/3d/map/city1.zozi", "", 0, 0});
    }
    void TearDown() override {
        // Frees the state while the base fixture still stands, so that the next test begins with a
        // fresh one.
        GameState::FreeInstance();
        ItemTest::TearDown();
    }

    /// A game in the town with a hero who wears a cap, some potions, an opened box and a seen plain.
    void playABit() {
        // A failed ASSERT in here ends only this helper, not the test that called it. The test
        // then goes on with a half-built game, so the first failure reported is the one to look
        // at.
        GameFlow& game = GameFlow::instance();
        CPlayer* hero = game.roster().AddPartyMember("vuvodud", "vuvodud", 3);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(hero->AddItemToEquipment_Load(kCap, 0));
        // HP and MP are set with the cap already on, the same order that a load has to follow.
        hero->SetHP(10);
        hero->SetMP(4);
        ASSERT_TRUE(bag.AddItemID(kPotion, CInventory::AnySlot, 4));
        bag.SetGold(250);
        game.setUp().levelName("city1");
        game.setUp().gameSerial(4242);
        // The play time is a fixed number. Tests that compare whole slots byte for byte rely on
        // two saves of an unchanged game giving the same bytes.
        game.setUp().playTime(5000);
        game.setUp().battlesWon(3);
        game.setRaceBestTime("course1", 81000);
        game.NoticeBoxOpened("city1_boxes", 2);
        game.SetWorldMapState("plain", 1);
    }

    // Works on its own copy, so the caller's bytes stay as they were. The buffer must reach past
    // offset 236 + 4 = 240; an encoded slot does, since its header alone is 776 bytes long.
    static std::vector<std::byte> withoutPlayTime(std::vector<std::byte> bytes) {
        std::memset(bytes.data() + kPlayTimeOffset, 0, 4);
        return bytes;
    }

    // Holds the slot files of one test. Its read and write go to the raw files by name, past the
    // save code, which lets a test plant damage or compare bytes.
    support::TempSaveFolder saves;
};

TEST_F(SaveGame, SaveRestartLoadAndSaveGiveTheSameSlotButForPlayTime) {
    playABit();
    // As the game saves: with its save-header mirror, empty at first.
    ASSERT_TRUE(save::VQ_DoSave(1, &GameState::GetInstance()->progress().saveHeader));
    // Goes through the file and not through the game in memory, so the bytes compared later are
    // what a reader of the slot gets.
    const auto first = save::encodeSlot(*save::readSlot(1));

    // A restart: a fresh game state, an empty bag.
    GameState::FreeInstance();
    // With the bag emptied as well, the potions and the gold checked below can come from nowhere
    // but the slot.
    bag.Clear_All();
    ASSERT_TRUE(save::VQ_DoLoad(1));
    GameFlow& game = GameFlow::instance();
    // The leader is looked up anew. A pointer taken before FreeInstance belongs to the state that
    // is gone.
    CPlayer* hero = game.getLeader();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetName(), "vuvodud");
    EXPECT_EQ(hero->Equipment().GetEquipmentID(item::Helmet), kCap);
    // What the cap grants is kept: equipment goes on before the saved HP and MP are set.
    EXPECT_FLOAT_EQ(hero->GetAbility().hp, 10);
    EXPECT_FLOAT_EQ(hero->GetAbility().mp, 4);
    EXPECT_EQ(bag.GetItemIDCount(kPotion), 4u);
    EXPECT_EQ(bag.GetGold(), 250u);
    // Box 2 comes back under the name of its source, as the single member of the set.
    EXPECT_EQ(game.progress().openedBoxes.at("city1_boxes"), (std::set<std::uint32_t>{2}));
    EXPECT_EQ(worldMapState(game, "plain"), 1);
    EXPECT_EQ(game.progress().raceBestTimes.at("course1"), 81000);
    EXPECT_EQ(game.progress().gameSerial, 4242u);
    EXPECT_TRUE(game.loading().loadedFromSave);
    EXPECT_STREQ(game.progress().saveHeader.levelName.data(), "city1");

    game.setUp().levelName("city1");
    // Moves the clock on by 60,000 ms, one minute, from the play time that the load brought back.
    // The second slot then has to differ from the first, and in no other field.
    game.setUp().playTime(game.progress().playTime + 60000);
    ASSERT_TRUE(save::VQ_DoSave(1, &game.progress().saveHeader));
    const auto second = save::encodeSlot(*save::readSlot(1));
    // Shows that the second save really reached the file. Without this check a save that wrote
    // nothing would pass the comparison below.
    EXPECT_NE(first, second);
    EXPECT_EQ(withoutPlayTime(first), withoutPlayTime(second));
}

TEST_F(SaveGame, AWornPieceCountsForItsTrophyWhenTheSlotIsLoaded) {
    playABit();
    ASSERT_TRUE(save::VQ_DoSave(1, &GameState::GetInstance()->progress().saveHeader));
    GameState::FreeInstance();
    bag.Clear_All();
    CTrophyProc& trophies = *CTrophyProc::GetInstance();
    trophies.Clear();
    // The trophy is declared after the save and the restart, so the cap put on in playABit cannot
    // have counted for it. Only the load is left to earn it.
    trophies.SetTrophySubject(7, TT_ITEM_OBTAINED, {kCap});
    ASSERT_TRUE(save::VQ_DoLoad(1));
    // The queue has to hold the trophy exactly once; a piece counted twice would show as {7, 7}.
    EXPECT_EQ(trophies.popupQueue, (std::deque<std::uint32_t>{7}));
    trophies.Clear();
}

TEST_F(SaveGame, BattleTendenciesAndAMembersSkillsComeBackWithTheSlot) {
    playABit();
    CCharacterManager& battle = *CCharacterManager::GetInstance();
    battle.MutableTendencies()["vuvodud"] = 2;
    // The 0 in the middle stands for an empty entry. Saving keeps it in its place, while loading
    // drops it, so the list goes out as 11, 0, 12, 13 and comes back as 11, 12, 13.
    battle.MutableCharacterInfo()["vuvodud"].m_listSkill = {11, 0, 12, 13};
    // Without a header mirror. The save takes a null pointer here and still has to succeed.
    ASSERT_TRUE(save::VQ_DoSave(1, nullptr));
    const auto slot = save::readSlot(1);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->tendencies, (std::vector<save::NamedValue>{{"vuvodud", 2}}));
    EXPECT_EQ(
        (std::vector<std::int32_t>(slot->header.party[0].skills.begin(), slot->header.party[0].skills.begin() + 5)),
        (std::vector<std::int32_t>{11, 0, 12, 13, 0}));

    battle.MutableTendencies().clear();
    // A wrong list is left in the record on purpose: had the load added to it instead of replacing
    // it, 99 would still be there at the end.
    battle.MutableCharacterInfo()["vuvodud"].m_listSkill = {99};
    GameState::FreeInstance();
    bag.Clear_All();
    ASSERT_TRUE(save::VQ_DoLoad(1));
    EXPECT_EQ(battle.Tendencies().at("vuvodud"), 2);
    // The saved ids replace the record's list, but for the empty entries.
    EXPECT_EQ(battle.CharacterInfo().at("vuvodud").m_listSkill, (std::list<std::int32_t>{11, 12, 13}));
    // These records outlive the fixture, so the test removes what it added.
    battle.MutableCharacterInfo().erase("vuvodud");
    battle.MutableTendencies().clear();
}

TEST_F(SaveGame, AnAbsentMemberKeepsItsRecordAndItsEquipmentThroughASave) {
    playABit();
    GameFlow& game = GameFlow::instance();
    CPlayer* friendMember = game.roster().AddPartyMember("zirid", "zirid", 5);
    ASSERT_TRUE(friendMember->AddItemToEquipment_Load(kCap, 0));
    // The HP is set with the cap on and while the member is still in the party; it is this value
    // that the record has to keep.
    friendMember->SetHP(7);
    game.roster().DeletePartyMember("zirid");
    ASSERT_EQ(game.party()->GetPartyMember(std::string_view("zirid")), nullptr);

    // Gathers the slot in memory without writing a file, which is enough to see what a save would
    // store for someone outside the party.
    const save::SlotContents slot = save::gatherSlot(game, &game.progress().saveHeader);
    EXPECT_EQ(slot.header.party[2].level, 5);
    EXPECT_EQ(slot.header.party[2].hp, 7u);
    EXPECT_EQ(slot.header.party[2].index, 2);
    // The hero wears a cap with the same id, so the id alone would find two. The owner, which
    // matches index 2 of the party record, tells them apart.
    const auto stored = std::count_if(slot.items.begin(), slot.items.end(),
                                      [](const _SaveItem& item) { return item.owner == 2 && item.id == kCap; });
    EXPECT_EQ(stored, 1);

    // Rejoining puts the cap back on before the HP.
    CPlayer* back = game.roster().AddPartyMember("zirid", "zirid", 0);
    // The member was asked back with level 0, so the 5 can only come from the kept record.
    EXPECT_EQ(back->GetLevel(), 5u);
    EXPECT_EQ(back->Equipment().GetEquipmentID(item::Helmet), kCap);
    EXPECT_FLOAT_EQ(back->GetAbility().hp, 7);
}

/// A worn piece's shards act again, once, after the slot is loaded into a fresh game and after its wearer leaves the
/// party and rejoins; taking the shard out then undoes exactly what it gave.
TEST_F(SaveGame, WornShardsActOnceAfterALoadAndAfterARejoin) {
    constexpr std::uint32_t kShortSword = 12001, kSpringShard = 33001;  // one shard slot; regenerates 8 HP, 4 MP
    playABit();
    GameFlow& game = GameFlow::instance();
    CPlayer* hero = game.getLeader();
    ASSERT_TRUE(hero->AddItemToEquipment_Load(kShortSword, 0));
    // Measured with the sword on but before the shard goes in. Every later check is made against
    // this, so the sword's own effect cancels out.
    const GameCommon::SCharStat bare = hero->GetAbility();
    const std::uint32_t sword = hero->Equipment().GetEquipmentSerial(item::Weapon);
    ASSERT_TRUE(bag.AddItemID(kSpringShard, CInventory::AnySlot, 1));
    const std::uint32_t shard =
        bag.GetInventoryItem(static_cast<std::uint32_t>(bag.IsFindItemID(kSpringShard))).m_serial;
    // Mounts the shard in slot 0 of the sword. Both pieces are named by serial, not by item id,
    // since several pieces may share an id.
    ASSERT_TRUE(hero->AddMountShardToEquipment_UI(sword, 0, shard));
    ASSERT_FLOAT_EQ(hero->GetAbility().hpRegen, bare.hpRegen + 8);
    ASSERT_TRUE(save::VQ_DoSave(1, &game.progress().saveHeader));

    // Loaded as from the title: a fresh game state, an empty bag and no shard records.
    GameState::FreeInstance();
    bag.Clear_All();
    // The shard records are held by a manager of their own, which the test clears separately. Left
    // in place, they could hide a load that fails to restore them.
    CItemShardManager::GetInstance()->Clear();
    ASSERT_TRUE(save::VQ_DoLoad(1));
    GameFlow& loaded = GameFlow::instance();
    CPlayer* back = loaded.getLeader();
    ASSERT_NE(back, nullptr);
    // Counted twice, the shard would give bare + 16; not counted at all, bare. Only one
    // application gives bare + 8.
    EXPECT_FLOAT_EQ(back->GetAbility().hpRegen, bare.hpRegen + 8) << "after the load";
    EXPECT_FLOAT_EQ(back->GetAbility().mpRegen, bare.mpRegen + 4);

    // Out of the party and back: the piece's record is still held, and its shard acts once.
    CPlayer* other = loaded.roster().AddPartyMember("zirid", "zirid", 5);
    ASSERT_NE(other, nullptr);
    // The lead is handed over before the hero is taken out, so the party has a leader throughout.
    loaded.party()->SetLeader("zirid", true);
    loaded.roster().DeletePartyMember("vuvodud");
    // Level 0 is passed again, as the hero's record already exists and is what the rejoin draws
    // on.
    CPlayer* rejoined = loaded.roster().AddPartyMember("vuvodud", "vuvodud", 0);
    ASSERT_NE(rejoined, nullptr);
    EXPECT_FLOAT_EQ(rejoined->GetAbility().hpRegen, bare.hpRegen + 8) << "after the rejoin";

    // The sword's serial is read from the rejoined hero, not reused from before the load. If the
    // shard had acted twice, taking it out once would leave bare + 8 and the next check would
    // fail.
    ASSERT_TRUE(rejoined->RemoveShardToEquipment_UI(rejoined->Equipment().GetEquipmentSerial(item::Weapon), 0));
    EXPECT_FLOAT_EQ(rejoined->GetAbility().hpRegen, bare.hpRegen);
    EXPECT_FLOAT_EQ(rejoined->GetAbility().mpRegen, bare.mpRegen);
}

/// The gold that a slot holds, which the saving game below counts up with each save; nothing when the slot is not
/// whole and loadable.
std::optional<std::uint32_t> goldIn(int slot) {
    const std::optional<save::SlotContents> contents = save::loadableSlot(slot);
    if (!contents) return std::nullopt;
    return contents->header.gold;
}

/// A game that saves without end, each save one more gold, through the slots in turn and the option file.
[[noreturn]] void saveForever(std::uint32_t fromGold) {
    // The gold names its own slot: with four slots, 7 goes to slot 3 and 8 to slot 0. A reader can
    // thus tell from the gold alone whether a slot holds a save that was meant for it.
    for (std::uint32_t gold = fromGold;; ++gold) {
        CInventory::GetInstance()->SetGold(gold);
        GameFlow::instance().setUp().playTime(gold);
        (void)save::VQ_DoSave(static_cast<int>(gold % save::kSlotCount), nullptr);
        GameOption::GetInstance()->setBattleSpeed(static_cast<int>(gold % 6));
        (void)GameOption::GetInstance()->DoSaveOption();
    }
}

TEST_F(SaveGame, KilledAtAnyMomentOrOnAFullDiskASavingGameLeavesEachFileOldOrNewWholeAndLoadable) {
    playABit();
    GameOption::GetInstance()->resetToDefaults();
    // The slots and the option file as they were before the trials.
    for (int slot = 0; slot < save::kSlotCount; ++slot) {
        // Starts each slot with its own number as gold, which fits the rule that gold modulo the
        // slot count gives the slot. The array below repeats these values as the lowest gold each
        // slot may hold from now on.
        CInventory::GetInstance()->SetGold(static_cast<std::uint32_t>(slot));
        ASSERT_TRUE(save::VQ_DoSave(slot, nullptr));
    }
    ASSERT_TRUE(GameOption::GetInstance()->DoSaveOption());
    std::array<std::uint32_t, save::kSlotCount> last{0, 1, 2, 3};

    // An ASSERT inside a lambda leaves only the lambda, which is why the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE. The function also moves the entries of last forward, so each trial
    // is held to the result of the one before.
    const auto checkFiles = [&](const std::string& trial) {
        for (int slot = 0; slot < save::kSlotCount; ++slot) {
            const std::optional<std::uint32_t> gold = goldIn(slot);
            ASSERT_TRUE(gold) << trial << ": slot " << slot << " is not whole";
            // Slot 2, for example, may hold 2, 6 or 10, but not 7.
            EXPECT_EQ(*gold % save::kSlotCount, static_cast<std::uint32_t>(slot)) << trial;
            EXPECT_GE(*gold, last[slot]) << trial << ": an older slot came back";
            last[slot] = *gold;
        }
        const auto options =
            platform::readFile(GameOption::filePath(), support::kLargestFixture, platform::Beyond::Refused);
        ASSERT_TRUE(options) << trial;
        EXPECT_EQ(options->size(), GameOption::kFileSize) << trial << ": the option file is not whole";
    };

    // Killed at seeded moments while it saves, from a few microseconds on to many saves.
    std::mt19937 random(38);
    std::uint32_t nextGold = 4;
    for (int trial = 0; trial < 30; ++trial) {
        const auto after = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random));
        // The child works on a copy of the parent's memory. What it does to the bag and the
        // options does not reach the parent, and only the files are shared.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // saveForever does not return, so the child cannot run on into the checks that belong to
        // the parent.
        if (child == 0) saveForever(nextGold);
        std::this_thread::sleep_for(after);
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone before the files are read; otherwise it might still be
        // writing while they are checked.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_NO_FATAL_FAILURE(checkFiles("killed after " + std::to_string(after.count()) + " us"));
        // Continues above the highest gold seen. With 8, 5, 6 and 7 in the slots the next child
        // starts at 9, which belongs to slot 1 and is newer than its 5.
        nextGold = *std::max_element(last.begin(), last.end()) + 1;
    }

    // A full disk: no file may grow past 20 bytes, so every write fails and says so, and the old files
    // stay as they were.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write return an error that the save code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is set in the child alone. A write may still place the first 20 bytes before
        // it fails, so a short write has to count as a failure too.
        const rlimit full{20, 20};
        ::setrlimit(RLIMIT_FSIZE, &full);
        // Gold and slot are paired by the usual rule, so a save that slipped through would pass
        // the modulo check. The comparison of last with before is there to catch it.
        CInventory::GetInstance()->SetGold(nextGold + 1);
        const bool saved = save::VQ_DoSave(static_cast<int>((nextGold + 1) % save::kSlotCount), nullptr);
        GameOption::GetInstance()->setBattleSpeed(5);
        const bool optionsSaved = GameOption::GetInstance()->DoSaveOption();
        // _exit ends the child at once, without the exit handlers and buffers inherited from the
        // test program. The code is 1 if either save claimed success.
        _exit(saved || optionsSaved ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write on the full disk said it succeeded";
    // Copied first, because checkFiles writes into last.
    const auto before = last;
    ASSERT_NO_FATAL_FAILURE(checkFiles("on a full disk"));
    EXPECT_EQ(last, before) << "a slot changed on the full disk";
}

TEST_F(SaveGame, EveryStepOfSavingEachOfThePlayersFilesFailedOrKilledLeavesItOldOrNewWholeAndSaysWhich) {
    playABit();
    // Each file saved in two versions that differ; the first is what stands before each trial.
    struct PlayerFile {
        const char* name;
        std::string path;
        std::function<bool(int version)> save;
    };
    // Each save function must give the same bytes every time for the same version, as later
    // results are compared with one stored copy of each. The option file, for example, holds
    // battle speed 1 in version 0 and 4 in version 1.
    const PlayerFile files[] = {
        {"slot", save::slotPath(1),
         [](int version) {
             CInventory::GetInstance()->SetGold(static_cast<std::uint32_t>(100 + version));
             return save::VQ_DoSave(1, nullptr);
         }},
        {"options", GameOption::filePath().string(),
         [](int version) {
             GameOption::GetInstance()->setBattleSpeed(1 + 3 * version);
             return GameOption::GetInstance()->DoSaveOption();
         }},
        {"tutorials", save::GetSaveFilePath(save::kTutorialFileName),
         [](int version) {
             save::TutorialFlags flags{};
             flags[0] = static_cast<std::uint8_t>(version);
             return save::UpdateTutorial(4242, flags) == save::TutorialStore::Stored;
         }},
        {"trophies", save::GetSaveFilePath(CTrophyProc::kFileName),
         [](int version) {
             CTrophyProc::GetInstance()->trophyDone[0] = static_cast<std::uint8_t>(version);
             return CTrophyProc::GetInstance()->DoTrophySave();
         }},
    };
    // The exit code seen when the fault ended the child in the middle of its save. Codes 0 and 1
    // are the child's own and tell whether the save reported success.
    constexpr int kKilled = 137;
    for (const PlayerFile& file : files) {
        // Version 1 is saved first and version 0 second, so that the old version is the one left
        // standing when the trials begin.
        ASSERT_TRUE(file.save(1)) << file.name;
        const std::optional<std::vector<std::byte>> after =
            platform::readFile(file.path, support::kLargestFixture, platform::Beyond::Refused);
        ASSERT_TRUE(file.save(0)) << file.name;
        const std::optional<std::vector<std::byte>> before =
            platform::readFile(file.path, support::kLargestFixture, platform::Beyond::Refused);
        // If both versions gave the same bytes, old and new could not be told apart and the trials
        // would prove nothing.
        ASSERT_TRUE(before && after && *before != *after) << file.name;
        for (const platform::ReplacementStep step :
             {platform::ReplacementStep::Write, platform::ReplacementStep::Flush, platform::ReplacementStep::Rename,
              platform::ReplacementStep::FolderFlush}) {
            for (const bool kill : {false, true}) {
                // Strikes the first occurrence of the step, then the second and so on, until a
                // save gets through without meeting the fault. If a save wrote twice, counts 1 and
                // 2 would hit and count 3 would end the loop.
                for (int count = 1;; ++count) {
                    SCOPED_TRACE(testing::Message() << file.name << ", step " << static_cast<int>(step) << " #" << count
                                                    << (kill ? ", killed" : ", failed"));
                    ASSERT_TRUE(file.save(0));
                    const platform::ReplacementFault fault{step, count, kill};
                    bool happened = false, saved = false;
                    if (kill) {
                        const int code = support::exitCodeInChild([&] {
                            // Set inside the child, so the parent's own saves stay free of the
                            // fault.
                            platform::setReplacementFault(fault);
                            ::_exit(file.save(1) ? 0 : 1);
                        });
                        ASSERT_TRUE(code == 0 || code == kKilled) << code;
                        happened = code == kKilled;
                    } else {
                        platform::setReplacementFault(fault);
                        saved = file.save(1);
                        happened = platform::replacementFaultHappened();
                        // The fault is taken away before anything else is saved; the next round
                        // begins with a save of version 0 that has to succeed.
                        platform::setReplacementFault(std::nullopt);
                    }
                    const std::optional<std::vector<std::byte>> now =
                        platform::readFile(file.path, support::kLargestFixture, platform::Beyond::Refused);
                    ASSERT_TRUE(now == before || now == after) << "the file is neither the old one nor the new";
                    if (!happened) {
                        EXPECT_EQ(now, after) << "past its last step of the kind, the save is whole";
                        break;
                    }
                    // A step may fail after the rename, when the new file already stands. The
                    // return value is therefore compared with the file and not simply expected to
                    // be false.
                    if (!kill) {
                        EXPECT_EQ(saved, now == after) << "the save says whether the new file stands";
                    }
                    // Only a kill before the rename leaves the temporary, for the next start to remove.
                    const bool left = kill && step != platform::ReplacementStep::FolderFlush;
                    // The call also clears the leftover away, so the next count does not start
                    // with a temporary from this one.
                    EXPECT_EQ(platform::removeInterruptedReplacement(file.path), left);
                    // The file read back loads as what it holds.
                    if (std::string(file.name) == "slot") {
                        EXPECT_EQ(goldIn(1), now == after ? 101u : 100u);
                    }
                }
            }
        }
    }
}

TEST_F(SaveGame, ASlotLoadsInAProgramWithoutTheApplicationWhoseTutorialsAreNotAskedAfter) {
    playABit();
    ASSERT_TRUE(save::VQ_DoSave(1, nullptr));
    // Changes the gold after the save, so that the 250 at the end shows that the load took effect.
    bag.SetGold(1);
    Application* const application = Application::running();
    ASSERT_NE(application, nullptr);
    application->takeBackOwnPorts();
    const bool loaded = save::VQ_DoLoad(1);
    // The result is kept aside and the ports are given back before anything is checked, so the
    // application answers again whatever the outcome.
    application->answerOwnPorts();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(bag.GetGold(), 250u);
}

TEST_F(SaveGame, ADamagedSlotLeavesTheRunningGameAndTheOtherSlotsAsTheyWere) {
    playABit();
    ASSERT_TRUE(save::VQ_DoSave(0, nullptr));
    const std::string autosave = saves.read("VQSave_0.sav");
    GameFlow& game = GameFlow::instance();
    // An encoded picture of the running game, covering party, bag and quests together. Comparing
    // it at the end finds a change in any field that a slot stores.
    const auto before = save::encodeSlot(save::gatherSlot(game, nullptr));

    // Two kinds of damage come from this one: a party member the game does not know, in slot 2,
    // and the same contents cut 10 bytes short, in slot 3.
    save::SlotContents stranger = save::gatherSlot(game, nullptr);
    std::memcpy(stranger.header.partyNames[1].data(), "nobody", 6);
    ASSERT_TRUE(save::writeSlot(2, stranger));
    auto cut = save::encodeSlot(stranger);
    cut.resize(cut.size() - 10);
    saves.write("VQSave_3.sav", cut);
    // Sound in itself, but its level is none of the game's: it is refused before the party, bag or quests go.
    save::SlotContents elsewhere = save::gatherSlot(game, nullptr);
    // Nine bytes, the eight letters and the closing zero, so that nothing of a longer name could
    // remain behind it.
    std::memcpy(elsewhere.header.levelName.data(), "atlantis", 9);
    ASSERT_TRUE(save::writeSlot(1, elsewhere));
    const std::string saveOne = saves.read("VQSave_1.sav");

    EXPECT_FALSE(save::VQ_DoLoad(2));
    EXPECT_FALSE(save::VQ_DoLoad(3));
    EXPECT_FALSE(save::VQ_DoLoad(1));
    EXPECT_EQ(saves.read("VQSave_1.sav"), saveOne);
    std::filesystem::remove(saves / "VQSave_1.sav");
    EXPECT_FALSE(save::VQ_DoLoad(1));  // missing
    // After four refused loads the game has to encode to the very bytes it gave before them.
    EXPECT_EQ(save::encodeSlot(save::gatherSlot(game, nullptr)), before);
    EXPECT_FALSE(game.loading().loadedFromSave);
    EXPECT_EQ(saves.read("VQSave_0.sav"), autosave);
}

}  // namespace

namespace {

TEST_F(SaveGame, ArrivingSavesSlotZeroOnlyWhereAndWhenTheGameAllowsIt) {
    playABit();
    GameFlow& game = GameFlow::instance();
    CQuestProc& quests = *CQuestProc::GetInstance();
    // Only the list of current quests is emptied, as that is the one that decides whether an
    // arrival may save.
    quests.currentQuests.clear();
    const auto slotZero = [&] { return std::filesystem::exists(saves / "VQSave_0.sav"); };

    // Without quests in progress nothing is written and the flags stay.
    game.setLoadedFromSave(true);
    EXPECT_FALSE(game.saveOnArrival());
    EXPECT_TRUE(game.loading().loadedFromSave);

    quests.currentQuests.emplace(40, CQuest{});
    // Right after a load: no save, and the flag is spent.
    EXPECT_FALSE(game.saveOnArrival());
    EXPECT_FALSE(game.loading().loadedFromSave);
    EXPECT_FALSE(slotZero());

    // A quest is in progress and the load flag is spent, so the level name is the one thing left
    // to stop these saves.
    for (const char* never : {"chamber", "arena_inside", "training_room"}) {
        game.setUp().levelName(never);
        EXPECT_FALSE(game.saveOnArrival()) << never;
    }
    EXPECT_FALSE(slotZero());

    game.setUp().levelName("forest");
    EXPECT_TRUE(game.saveOnArrival());
    EXPECT_EQ(save::readSlot(0)->header.levelName.data(), std::string("forest"));
    // The file is removed so that the next check sees a new save and not this one.
    std::filesystem::remove(saves / "VQSave_0.sav");
    quests.doneQuests.emplace(quests::kForestSavesEnd, CQuest{});
    EXPECT_FALSE(game.saveOnArrival());
    EXPECT_FALSE(slotZero());

    game.setUp().levelName("city1");
    // Like the load flag, this one holds back a single arrival: the first call clears it and saves
    // nothing, the second one saves.
    game.setUp().secondArrival();
    EXPECT_FALSE(game.saveOnArrival());
    EXPECT_FALSE(game.loading().secondArrival);
    EXPECT_TRUE(game.saveOnArrival());
    EXPECT_TRUE(slotZero());
}

}  // namespace
