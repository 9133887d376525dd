#include "../data/DataFixtures.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/TextNumbers.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "platform/Files.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/Permissions.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The game on a disk that works against it, as the player meets it: files that claim a terabyte, a save folder that
// cannot be searched, the kept copies of damaged slots all taken, and a second copy of the game on the same save
// folder. Each is made here, behind the game's back, before it starts.

namespace {

namespace fs = std::filesystem;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

std::string text(int id) {
    return CTextManager::GetInstance()->GetStr(id);
}

std::string memberOf(int screen, const char* path, const char* member) {
    IMenuBase* menu = menus().getScreen(screen);
    qbswf::character* found = menu ? menu->Find(path) : nullptr;
    if (!found) return std::string("<no ") + path + ">";
    qbswf::as_value value;
    found->get_member(qbswf::qb_string(member), &value);
    return value.to_string();
}

/// The field HUD's notice that shows, by its text; empty when none does.
std::string notice() {
    IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    const qbswf::character* found = hud ? hud->Find("single") : nullptr;
    const bool shown = menus().isEnabled(MENU_GET_ITEM) && found && found->get_visible();
    return shown ? memberOf(MENU_GET_ITEM, "single", "text") : "";
}

bool logged(const gametest::LogLines& log, const std::string& file, const std::string& words) {
    return std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
        return line.find(file) != std::string::npos && line.find(words) != std::string::npos;
    });
}

std::string contents(const fs::path& path) {
    const auto bytes = platform::readFile(path, support::kLargestFixture, platform::Beyond::Refused);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : "<none>";
}

/// The notices that show one after another, each read and closed by its OK, joined by " | ".
std::string noticesInTurn(RunningGame& game, Hands& player) {
    std::string told;
    for (int read = 0; read < 8 && !notice().empty(); ++read) {
        told += (told.empty() ? "" : " | ") + notice();
        if (!player.tap(MENU_GET_ITEM, "single.btn_ok")) break;
        game.runFrames(8);
    }
    return told;
}

/// The arrival in the first level of a new game, which writes the automatic save.
bool arriveInANewGame(RunningGame& game, Hands& player) {
    while (!notice().empty()) {
        if (!player.tap(MENU_GET_ITEM, "single.btn_ok")) return false;
        game.runFrames(8);
    }
    if (!player.tap(MENU_MAIN_MENU, "btn_new")) return false;
    game.runFrames(8);
    // The question whether to start over what slot 0 holds.
    IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    const qbswf::character* question = hud ? hud->Find("yesNo") : nullptr;
    if (menus().isEnabled(MENU_GET_ITEM) && question && question->get_visible() &&
        !player.tap(MENU_GET_ITEM, "yesNo.btn_yes"))
        return false;
    return game.stepUntil([] { return state().level().name == "city1" && state().loading().step >= 10; }, 900);
}

// A sparse file claims a terabyte and holds nothing. The game reads at most what each file's format allows, so every
// start reaches the title; the slots that claim so much read as files that cannot be read, and say why.
TEST(DiskTrial, PlayersFilesThatClaimATerabyteStillLetTheGameStart) {
    support::TempFolder saves;
    constexpr std::uintmax_t kTerabyte = std::uintmax_t{1} << 40;
    const char* const files[] = {"VQSave_0.sav", "VQSave_2.sav", "VQ_Option.sav", "VQ_Trophy.sav", "VQTutorial.sav"};
    for (const char* name : files) {
        std::error_code sparse;
        fs::resize_file(saves.write(name, ""), kTerabyte, sparse);
        if (sparse) GTEST_SKIP() << "this file system takes no sparse terabyte: " << sparse.message();
    }
    RunningGame::Settings settings;
    settings.saveFolder = saves.path();
    gametest::LogLines log;
    RunningGame game(settings);
    ASSERT_TRUE(game.toTitle());
    game.runFrames(10);
    // The title reads the automatic save's slot to offer it; the others are read when a list shows them.
    EXPECT_TRUE(logged(log, "VQSave_0.sav", "more than such a file can hold"));
    // Nothing was written over the player's files.
    for (const char* name : files) EXPECT_EQ(fs::file_size(saves / name), kTerabyte) << name;
}

// A save folder that cannot be searched, for its permissions, a link in a circle or a name longer than any the
// system takes: the game starts all the same, in the phone's language, and says that it cannot save.
TEST(DiskTrial, ASaveFolderThatCannotBeSearchedLetsTheGameStartAndIsTold) {
    struct Folder {
        const char* what;
        fs::path (*make)(const support::TempFolder& place);
    };
    const Folder folders[] = {
        {"mode 000",
         [](const support::TempFolder& place) {
             fs::create_directory(place / "saves");
             fs::permissions(place / "saves", fs::perms::none);
             return place / "saves";
         }},
        {"mode 600",
         [](const support::TempFolder& place) {
             fs::create_directory(place / "saves");
             fs::permissions(place / "saves", fs::perms::owner_read | fs::perms::owner_write);
             return place / "saves";
         }},
        {"a link to itself",
         [](const support::TempFolder& place) {
             fs::create_symlink(place / "saves", place / "saves");
             return place / "saves";
         }},
        {"a name of 5,000 bytes", [](const support::TempFolder& place) { return place / std::string(5000, 'n'); }},
    };
    for (const Folder& folder : folders) {
        SCOPED_TRACE(folder.what);
        support::TempFolder place;
        RunningGame::Settings settings;
        settings.saveFolder = folder.make(place);
        {
            const support::HeldToPermissions held;
            RunningGame game(settings);
            ASSERT_TRUE(game.toTitle());
            game.runFrames(10);
            EXPECT_EQ(notice(), text(text_ids::kSaveFolderUnwritable));
        }
        std::error_code ignored;
        fs::permissions(place / "saves", fs::perms::owner_all, ignored);
    }
}

// Nine damaged copies of slot 0 are kept already: the automatic save, which nobody asked for, leaves the damaged
// slot and every copy as they are, and says so; it never writes over the ninth.
TEST(DiskTrial, TheTenthDamagedSlotIsNotWrittenOverTheNinthCopy) {
    support::TempFolder saves;
    saves.write("VQSave_0.sav", "damaged slot ten");
    saves.write("VQSave_0.sav.damaged", "damaged slot 1");
    for (int copy = 2; copy <= 9; ++copy)
        saves.write("VQSave_0.sav.damaged." + std::to_string(copy), "damaged slot " + std::to_string(copy));
    RunningGame::Settings settings;
    settings.saveFolder = saves.path();
    gametest::LogLines log;
    RunningGame game(settings);
    Hands player(game);
    ASSERT_TRUE(game.toTitle());
    ASSERT_TRUE(arriveInANewGame(game, player));
    game.runFrames(10);
    EXPECT_EQ(notice(), text(text_ids::kAutosaveFailed));
    EXPECT_TRUE(logged(log, "VQSave_0.sav", "9 damaged copies are kept already; it is not replaced"));
    EXPECT_FALSE(logged(log, "VQSave_0.sav", "kept as"));
    EXPECT_EQ(contents(saves / "VQSave_0.sav"), "damaged slot ten");
    EXPECT_EQ(contents(saves / "VQSave_0.sav.damaged"), "damaged slot 1");
    for (int copy = 2; copy <= 9; ++copy)
        EXPECT_EQ(contents(saves / ("VQSave_0.sav.damaged." + std::to_string(copy))),
                  "damaged slot " + std::to_string(copy));
    EXPECT_FALSE(fs::exists(saves / "VQSave_0.sav.damaged.10"));
}

/// Another copy of the game on the same save folder, as the system sees it: a lock on the folder's lock file, taken
/// through a description of the file of its own.
class OtherCopy {
public:
    explicit OtherCopy(const fs::path& saves)
        : m_file(::open((saves / platform::kFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        m_holds = m_file >= 0 && ::flock(m_file, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherCopy() {
        if (m_file >= 0) ::close(m_file);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    bool holds() const { return m_holds; }

private:
    int m_file;
    bool m_holds = false;
};

// The first copy is in the middle of its saves: its temporaries stand beside its files. The second neither removes
// them as cut short nor writes anything of its own; it says so at its title, and its new game saves nothing.
TEST(DiskTrial, ASecondCopyOfTheGameOnTheSameSaveFolderSavesNothingAndSaysSo) {
    support::TempFolder saves;
    const char* const underWay[] = {"VQSave_0.sav.tmp", "VQ_Option.sav.tmp", "VQ_Trophy.sav.tmp", "VQTutorial.sav.tmp"};
    for (const char* name : underWay) saves.write(name, "the first copy's save under way");
    saves.write("VQSave_1.sav", "the first copy's slot");
    const OtherCopy first(saves.path());
    ASSERT_TRUE(first.holds());

    RunningGame::Settings settings;
    settings.saveFolder = saves.path();
    gametest::LogLines log;
    {
        RunningGame game(settings);
        Hands player(game);
        ASSERT_TRUE(game.toTitle());
        game.runFrames(10);
        EXPECT_EQ(notice(), text(text_ids::kSaveFolderHeldElsewhere));
        EXPECT_TRUE(logged(log, saves.path().string(), "another copy of the game is running"));
        ASSERT_TRUE(arriveInANewGame(game, player));
        game.runFrames(10);
        // Each failed write is told in its turn, none in the place of another.
        const std::string told = noticesInTurn(game, player);
        EXPECT_NE(told.find(text(text_ids::kAutosaveFailed)), std::string::npos) << told;
    }
    for (const char* name : underWay) EXPECT_EQ(contents(saves / name), "the first copy's save under way") << name;
    EXPECT_EQ(contents(saves / "VQSave_1.sav"), "the first copy's slot");
    for (const char* name : {"VQSave_0.sav", "VQ_Option.sav", "VQ_Trophy.sav", "VQTutorial.sav"})
        EXPECT_FALSE(fs::exists(saves / name)) << name << " was written";
}

// The running game holds its save folder from its start to its end, and lets it go then.
TEST(DiskTrial, TheRunningGameHoldsItsSaveFolderUntilItEnds) {
    support::TempFolder saves;
    RunningGame::Settings settings;
    settings.saveFolder = saves.path();
    {
        RunningGame game(settings);
        ASSERT_TRUE(game.toTitle());
        EXPECT_FALSE(OtherCopy(saves.path()).holds()) << "a second copy could take the folder";
    }
    EXPECT_TRUE(OtherCopy(saves.path()).holds()) << "the folder stays held after the game ended";
}

}  // namespace

namespace {

// The sample's data without one file that the start or a new game reads: the game does not wait for what cannot
// come. What the start missed is told at the title; what a new game misses takes the player back to the title, which
// tells it. Either way in a notice that names the file, and in one line of the log.
TEST(DiskTrial, DataWithoutAFileThatTheGameNeedsSaysWhichOnScreenAndInOneLine) {
    struct Lack {
        const char* file;
        bool byTheStart;  ///< Missed before the title; else by the new game's loading.
    };
    const Lack lacks[] = {
        {"data/script/questdefine.lua", true},
        {"data/swf/Menus/loading.swf", false},
        {"data/3d/level/city1.zozi", false},
    };
    for (const Lack& lack : lacks) {
        SCOPED_TRACE(lack.file);
        support::TempFolder place;
        fs::copy(RunningGame::sampleData(), place / "data", fs::copy_options::recursive);
        ASSERT_TRUE(fs::remove(place / "data" / lack.file));
        RunningGame::Settings settings;
        settings.dataFolder = place / "data";
        gametest::LogLines log;
        RunningGame game(settings);
        Hands player(game);
        ASSERT_TRUE(game.toTitle());
        game.runFrames(10);
        const std::string told = "The game's data is incomplete: " + std::string(lack.file) + " is missing.";
        if (!lack.byTheStart) {
            EXPECT_EQ(notice(), "") << "the start missed nothing";
            ASSERT_TRUE(player.tap(MENU_MAIN_MENU, "btn_new"));
            game.runFrames(8);
            ASSERT_TRUE(game.stepUntil([] { return !notice().empty(); }, 900)) << "the new game waits for ever";
            EXPECT_EQ(state().getState(), GAME_MAIN_MENU);
            EXPECT_TRUE(logged(log, lack.file, "the level city1 cannot be loaded: its data lacks"));
        }
        EXPECT_EQ(notice().substr(0, told.size()), told);
        const auto lines = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
            return line.find("the game's data at ") != std::string::npos;
        });
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(logged(log, lack.file, "that it needs"));
    }
}

}  // namespace
