#include "../data/DataFixtures.h"
#include "game/app/Application.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/MenuEvent.h"
#include "game/data/TextNumbers.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/quest/TrophySystem.h"
#include "game/save/SaveSlots.h"
#include "platform/Files.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/Permissions.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The save slots as the player meets them when their files are damaged, cannot be read or are taken by something
// else: what the save and load screens list, what a tap on the slot says, what the log names and which files are
// left. Every file is damaged behind the running game's back, as a disk, a crash or another user would.

namespace {

namespace fs = std::filesystem;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

std::string text(int id) {
    return CTextManager::GetInstance()->GetStr(id);
}

/// The automatic save's name, as the table's pattern puts it before what its slot shows.
std::string autosave(const std::string& shown) {
    std::string pattern = text(text_ids::kAutosaveName);
    const std::size_t at = pattern.find("%s");
    return at == std::string::npos ? pattern + shown : pattern.replace(at, 2, shown);
}

std::string memberOf(int screen, const char* path, const char* member) {
    IMenuBase* menu = menus().getScreen(screen);
    qbswf::character* found = menu ? menu->Find(path) : nullptr;
    if (!found) return std::string("<no ") + path + ">";
    qbswf::as_value value;
    found->get_member(qbswf::qb_string(member), &value);
    return value.to_string();
}

/// A slot's button as the player reads it: its lines in order, the empty ones left out.
std::string button(int slot) {
    const std::string path = "btn_slot" + std::to_string(slot);
    std::string shown;
    for (const char* line : {"chapterText", "map", "timeText", "levelText", "emptyText"}) {
        const std::string value = memberOf(MENU_SAVE_LOAD, path.c_str(), line);
        if (value.empty()) continue;
        shown += shown.empty() ? value : " | " + value;
    }
    return shown;
}

bool shown(const char* popup) {
    IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    const qbswf::character* found = hud ? hud->Find(popup) : nullptr;
    return menus().isEnabled(MENU_GET_ITEM) && found && found->get_visible();
}

/// The field HUD's question or notice that shows, by its text; empty when none does.
std::string question() {
    return shown("yesNo") ? memberOf(MENU_GET_ITEM, "yesNo", "text") : "";
}
std::string notice() {
    return shown("single") ? memberOf(MENU_GET_ITEM, "single", "text") : "";
}

/// Whether a line of the log names the file and says the words.
bool logged(const gametest::LogLines& log, const std::string& file, const std::string& words) {
    return std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
        return line.find(file) != std::string::npos && line.find(words) != std::string::npos;
    });
}

/// What stands at a name, as a listing shows it: a file with its bytes, a folder, a link, or nothing.
std::string entry(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) return "link";
    if (fs::is_directory(status)) return "folder";
    if (!fs::exists(status)) return "nothing";
    const auto bytes = platform::readFile(path, support::kLargestFixture, platform::Beyond::Refused);
    return bytes ? "file of " + std::to_string(bytes->size()) + " bytes" : "unreadable file";
}

/// The save folder's names, sorted, with what stands at each, but for the files that the game keeps of its own.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        if (name.rfind("VQSave_", 0) == 0) names.push_back(name + ": " + entry(item.path()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// A player at the running game, with the trial's few moves.
class Player : public Hands {
public:
    using Hands::Hands;

    bool tapped(int screen, const char* path) {
        if (!tap(screen, path)) return false;
        game.runFrames(8);
        return true;
    }
    bool answer(bool yes) { return tapped(MENU_GET_ITEM, yes ? "yesNo.btn_yes" : "yesNo.btn_no"); }
    bool closeNotice() { return tapped(MENU_GET_ITEM, "single.btn_ok"); }
    /// The town's save point, from the field.
    bool openSaveScreen() {
        if (!game.stepUntilState(GAME_FIELD_SCENE, 60) || !use("save_city1", {0, 170, 0}, 1)) return false;
        return game.stepUntil([] { return menus().isEnabled(MENU_SAVE_LOAD); }, 60) && (game.runFrames(10), true);
    }
    bool closeSaveScreen() {
        return tapped(MENU_SAVE_LOAD, "btn_back") && game.stepUntilState(GAME_FIELD_SCENE, 60) && settle();
    }
    /// The in-game menu, from the field's pause button.
    bool openMenu() {
        if (!tapped(MENU_GET_ITEM, "btn_pause") ||
            !game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60))
            return false;
        game.runFrames(10);
        return true;
    }
    /// The in-game menu's way back to the title, its question answered yes; the question is kept.
    bool quitToTitle() {
        if (!openMenu() || !tapped(MENU_IN_GAME_MENU, "btn_quit")) return false;
        quitQuestion = question();
        if (!answer(true) || !game.stepUntilState(GAME_MAIN_MENU, 120)) return false;
        game.runFrames(30);
        return true;
    }
    /// The in-game menu's load list, from the field.
    bool openLoadScreen() {
        return openMenu() && tapped(MENU_IN_GAME_MENU, "btn_load") &&
               game.stepUntil([] { return menus().isEnabled(MENU_SAVE_LOAD); }, 60) && (game.runFrames(10), true);
    }
    bool closeLoadScreen() {
        if (!tapped(MENU_SAVE_LOAD, "btn_back") || !tapped(MENU_IN_GAME_MENU, "btn_back")) return false;
        return game.stepUntilState(GAME_FIELD_SCENE, 60) && settle();
    }
    void picture(const char* name) {
        game.runFrames(3);
        support::keepPicture(name, game.picture());
    }

    std::string quitQuestion;
};

/// One way that slot 1's file goes wrong, made from the game's own sound file.
struct Damage {
    const char* what;
    std::function<void(const fs::path& slot, const std::vector<std::byte>& sound)> make;
    int shows;  ///< The text that the slot's button shows in the map's place.
    const char* logged;
    /// What stands at the slot's name after the player saved over it: sound when the save went through.
    bool savedOver;
};

void writeBytes(const fs::path& path, const std::vector<std::byte>& bytes) {
    ASSERT_TRUE(platform::replaceFile(path, bytes));
}

std::vector<std::byte> cut(std::vector<std::byte> bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

const Damage kDamages[] = {
    {"emptied", [](const fs::path& p, const auto& sound) { writeBytes(p, cut(sound, 0)); }, text_ids::kSlotDamaged,
     "refused", true},
    {"cut inside its header", [](const fs::path& p, const auto& sound) { writeBytes(p, cut(sound, 500)); },
     text_ids::kSlotDamaged, "refused", true},
    {"cut to its header", [](const fs::path& p, const auto& sound) { writeBytes(p, cut(sound, 776)); },
     text_ids::kSlotDamaged, "refused", true},
    {"cut inside its sections",
     [](const fs::path& p, const auto& sound) { writeBytes(p, cut(sound, sound.size() - 5)); }, text_ids::kSlotDamaged,
     "refused", true},
    {"inverted",
     [](const fs::path& p, const auto& sound) {
         auto bytes = sound;
         for (std::byte& b : bytes) b = ~b;
         writeBytes(p, bytes);
     },
     text_ids::kSlotDamaged, "refused", true},
    {"64 bytes of its header inverted",
     [](const fs::path& p, const auto& sound) {
         auto bytes = sound;
         for (std::size_t i = 100; i < 164; ++i) bytes[i] = ~bytes[i];
         writeBytes(p, bytes);
     },
     text_ids::kSlotDamaged, "refused", true},
    {"zeroed at its full length",
     [](const fs::path& p, const auto& sound) { writeBytes(p, std::vector<std::byte>(sound.size())); },
     text_ids::kSlotDamaged, "refused", true},
    {"without read permission, as another user left it",
     [](const fs::path& p, const auto& sound) {
         writeBytes(p, sound);
         fs::permissions(p, fs::perms::owner_write);
     },
     text_ids::kSlotUnreadable, "cannot be read", true},
    {"a link that leads in a circle", [](const fs::path& p, const auto&) { fs::create_symlink(p, p); },
     text_ids::kSlotUnreadable, "cannot be read", true},
    {"a folder in the file's place",
     [](const fs::path& p, const auto&) {
         fs::create_directory(p);
         std::ofstream(p / "photo.png") << "the player's";
     },
     text_ids::kSlotUnreadable, "cannot be read", false},
};

TEST(SlotTrial, EachDamagedOrUnreadableSlotIsListedSoToldOfAndReplacedOnlyAfterTheQuestionThatSaysSo) {
    RunningGame game;
    Player player(game);
    const fs::path folder = game.saves.path();
    const fs::path slot1 = folder / "VQSave_1.sav";
    ASSERT_EQ(player.startNewGame(), "");
    ASSERT_TRUE(player.settle());

    // The arrival wrote the automatic save; the player saves in slot 1 by hand: the game's own sound file.
    ASSERT_TRUE(player.openSaveScreen());
    const std::string autosaveButton = button(0);
    EXPECT_EQ(memberOf(MENU_SAVE_LOAD, "btn_slot0", "map").rfind(autosave(""), 0), 0u) << autosaveButton;
    EXPECT_EQ(button(1), text(text_ids::kEmptySlot));
    ASSERT_TRUE(player.tapped(MENU_SAVE_LOAD, "btn_slot0"));
    EXPECT_EQ(question(), text(text_ids::kSaveIntoAutosaveQuestion))
        << "slot 0 is named as the automatic save before it is saved into";
    ASSERT_TRUE(player.answer(false));
    ASSERT_TRUE(player.tapped(MENU_SAVE_LOAD, "btn_slot1"));
    EXPECT_EQ(question(), text(text_ids::kSaveQuestion));
    ASSERT_TRUE(player.answer(true));
    ASSERT_TRUE(game.stepUntil([] { return state().progress().continueSlot == 1; }, 30));
    const std::string savedMap = memberOf(MENU_SAVE_LOAD, "btn_slot1", "map");
    const std::vector<std::byte> sound =
        *platform::readFile(slot1, support::kLargestFixture, platform::Beyond::Refused);
    player.picture("slot_trial_sound");
    ASSERT_TRUE(player.closeSaveScreen());

    // Held to the files' permissions as any player's game is, even when the tests run as root.
    const support::HeldToPermissions held;
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        fs::remove_all(slot1);
        fs::remove(folder / "VQSave_1.sav.damaged");
        damage.make(slot1, sound);
        const std::string made = entry(slot1);
        gametest::LogLines log;

        // The load list says what became of the slot; a tap says why it does not load, and asks nothing.
        ASSERT_TRUE(player.openLoadScreen());
        EXPECT_EQ(button(1), text(damage.shows));
        EXPECT_EQ(button(0), autosaveButton) << "the other slots are as they were";
        ASSERT_TRUE(player.tapped(MENU_SAVE_LOAD, "btn_slot1"));
        EXPECT_EQ(question(), "");
        EXPECT_EQ(notice(), text(text_ids::kLoadFailed));
        if (&damage == &kDamages[0]) player.picture("slot_trial_load_refused");
        ASSERT_TRUE(player.closeNotice());
        EXPECT_TRUE(menus().isEnabled(MENU_SAVE_LOAD)) << "the player stays on the load list";
        EXPECT_EQ(button(1), text(damage.shows)) << "and the slot still shows what it is";
        ASSERT_TRUE(player.closeLoadScreen());
        EXPECT_TRUE(logged(log, "VQSave_1.sav", damage.logged));

        // The save list asks before saving over it, saying that it cannot be loaded; no leaves it as it is.
        ASSERT_TRUE(player.openSaveScreen());
        EXPECT_EQ(button(1), text(damage.shows));
        ASSERT_TRUE(player.tapped(MENU_SAVE_LOAD, "btn_slot1"));
        EXPECT_EQ(question(), text(text_ids::kSaveOverDamagedQuestion));
        ASSERT_TRUE(player.answer(false));
        EXPECT_EQ(entry(slot1), made);
        if (&damage == &kDamages[std::size(kDamages) - 1]) player.picture("slot_trial_unreadable");

        // Yes saves over it, keeping a copy of a file that reads; what cannot take a file says so.
        ASSERT_TRUE(player.tapped(MENU_SAVE_LOAD, "btn_slot1"));
        ASSERT_TRUE(player.answer(true));
        if (damage.savedOver) {
            EXPECT_EQ(notice(), "");
            EXPECT_EQ(memberOf(MENU_SAVE_LOAD, "btn_slot1", "map"), savedMap);
            EXPECT_TRUE(save::readSlot(1));
        } else {
            EXPECT_EQ(notice(), text(text_ids::kSaveFailed));
            if (!notice().empty()) player.picture("slot_trial_save_failed");
            ASSERT_TRUE(player.closeNotice());
            EXPECT_EQ(entry(slot1), made);
            EXPECT_TRUE(fs::exists(slot1 / "photo.png")) << "nothing in the folder is touched";
        }
        const bool readable = damage.shows == text_ids::kSlotDamaged;
        EXPECT_EQ(fs::exists(folder / "VQSave_1.sav.damaged"), readable) << "a copy is kept of what reads";
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "VQSave_1.sav.tmp")));
        ASSERT_TRUE(player.closeSaveScreen());
        EXPECT_EQ(listing(folder).size(), readable ? 3u : 2u) << "slot 0, slot 1 and the copy of a damaged file";
    }
}

/// The party walks through a portal; the arrival's notice, when one shows over the loading screen, is read out and
/// closed before the party goes on into the level.
std::string walkThrough(Player& player, const char* portal, const std::string& level) {
    if (!player.walkInto(portal)) return "<no walk through " + std::string(portal) + ">";
    if (!player.game.stepUntil([&] { return state().level().name == level && state().loading().step >= 10; }, 900))
        return "<no arrival in " + level + ">";
    player.game.stepUntil([] { return !notice().empty(); }, 90);
    const std::string told = notice();
    if (!told.empty()) {
        player.picture(("slot_trial_arrival_in_" + level).c_str());
        player.closeNotice();
    }
    if (!player.enterLevel(level) || !player.settle()) return "<not in the field of " + level + ">";
    return told;
}

std::uint32_t serialOf(int slot) {
    const auto contents = save::readSlot(slot);
    return contents ? contents->header.gameSerial : 0;
}

TEST(SlotTrial, TheAutosaveReplacesOnlyWhatItMayAndTheQuestionsSayWhatTheyReplaceOrLose) {
    support::TempFolder saves;
    RunningGame::Settings settings;
    settings.saveFolder = saves.path();
    const fs::path slot0 = saves / "VQSave_0.sav";
    const support::HeldToPermissions held;
    std::uint32_t handSaved = 0;
    {
        RunningGame game(settings);
        Player player(game);
        ASSERT_EQ(player.startNewGame(), "");
        ASSERT_TRUE(player.settle());
        ASSERT_TRUE(save::readSlot(0)) << "the arrival wrote the automatic save";
        const std::vector<std::byte> autosaved =
            *platform::readFile(slot0, support::kLargestFixture, platform::Beyond::Refused);

        // A slot 0 that cannot be read is not replaced by the next arrival's automatic save; the player is told
        // when that starts, and the log names the file.
        fs::permissions(slot0, fs::perms::owner_write);
        gametest::LogLines log;
        EXPECT_EQ(walkThrough(player, "to_plain1", "plain1"), text(text_ids::kAutosaveFailed));
        EXPECT_TRUE(logged(log, "VQSave_0.sav", "cannot be read")) << "named in the log";
        EXPECT_TRUE(logged(log, "VQSave_0.sav", "not replaced"));
        fs::permissions(slot0, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(*platform::readFile(slot0, support::kLargestFixture, platform::Beyond::Refused), autosaved);

        // A damaged one is kept beside it before the next arrival replaces it, with nothing to tell.
        std::vector<std::byte> damaged = autosaved;
        damaged.resize(500);
        ASSERT_TRUE(platform::replaceFile(slot0, damaged));
        EXPECT_EQ(walkThrough(player, "to_city1", "city1"), "");
        EXPECT_EQ(
            *platform::readFile(saves / "VQSave_0.sav.damaged", support::kLargestFixture, platform::Beyond::Refused),
            damaged);
        EXPECT_TRUE(save::readSlot(0));

        // Slot 0 saved by hand, under a question that names it the automatic save.
        ASSERT_TRUE(player.openSaveScreen());
        ASSERT_TRUE(player.tapped(MENU_SAVE_LOAD, "btn_slot0"));
        EXPECT_EQ(question(), text(text_ids::kSaveIntoAutosaveQuestion));
        player.picture("slot_trial_autosave_question");
        ASSERT_TRUE(player.answer(true));
        ASSERT_TRUE(game.stepUntil([] { return state().progress().continueSlot == 0; }, 30));
        handSaved = serialOf(0);
        ASSERT_NE(handSaved, 0u);
        ASSERT_TRUE(player.closeSaveScreen());

        // Back to the title, and out of the game from there.
        ASSERT_TRUE(player.quitToTitle());
        EXPECT_EQ(player.quitQuestion, text(text_ids::kQuitToTitleQuestion));
        EXPECT_NE(player.quitQuestion.find("autosave"), std::string::npos) << "it says what is lost";
        ASSERT_TRUE(player.tapped(MENU_MAIN_MENU, "btn_quit"));
        ASSERT_TRUE(player.answer(true));
        ASSERT_TRUE(game.stepUntil([&] { return game.host.exits == 1; }, 60)) << "the game asks the host to exit";
    }

    RunningGame game(settings);
    Player player(game);
    ASSERT_TRUE(game.toTitle());
    EXPECT_EQ(serialOf(0), handSaved) << "quitting lost nothing: slot 0 holds the game saved there by hand";

    // A new game says that it replaces the automatic save, and does so at its first arrival.
    ASSERT_TRUE(player.tapped(MENU_MAIN_MENU, "btn_new"));
    EXPECT_EQ(question(), text(text_ids::kNewGameQuestion));
    EXPECT_NE(question().find("autosave"), std::string::npos) << "the sample's question tells what it replaces";
    player.picture("slot_trial_new_game_question");
    ASSERT_TRUE(player.answer(true));
    ASSERT_TRUE(player.enterLevel("city1"));
    EXPECT_EQ(serialOf(0), state().progress().gameSerial);
    EXPECT_NE(serialOf(0), handSaved);
}

TEST(SlotTrial, ASaveFolderThatTakesNoFileIsToldOnceAtTheTitleAndEverySaveThatFailsSaysSo) {
    support::TempFolder place;
    place.write("taken", "a file where the save folder should be");
    RunningGame::Settings settings;
    settings.saveFolder = place / "taken/saves";
    gametest::LogLines log;
    RunningGame game(settings);
    Player player(game);
    ASSERT_TRUE(game.toTitle());
    game.runFrames(10);
    EXPECT_EQ(notice(), text(text_ids::kSaveFolderUnwritable));
    EXPECT_TRUE(logged(log, (place / "taken/saves").string(), "cannot be saved"));
    player.picture("slot_trial_folder_unwritable");
    ASSERT_TRUE(player.closeNotice());

    // The new game's arrival cannot write the automatic save, and says so.
    ASSERT_TRUE(player.tapped(MENU_MAIN_MENU, "btn_new"));
    EXPECT_EQ(question(), "") << "nothing is saved that a new game could replace";
    ASSERT_TRUE(game.stepUntil([] { return state().level().name == "city1" && state().loading().step >= 10; }, 900));
    game.runFrames(10);
    // Each failed write is told in its turn (the settings' first), none in the place of another.
    std::string told;
    for (int read = 0; read < 4 && !notice().empty(); ++read) {
        told += (told.empty() ? "" : " | ") + notice();
        ASSERT_TRUE(player.closeNotice());
        game.runFrames(10);
    }
    EXPECT_NE(told.find(text(text_ids::kAutosaveFailed)), std::string::npos) << told;
    ASSERT_TRUE(player.enterLevel("city1"));
    bool inScene = false;
    ASSERT_TRUE(player.talkThrough([&] {
        inScene = inScene || state().getState() == GAME_CINEMATIC;
        return inScene && state().getState() == GAME_FIELD_SCENE;
    }));
    ASSERT_TRUE(player.settle());

    // A save by hand fails in a notice, and the slot's button stays empty.
    ASSERT_TRUE(player.openSaveScreen());
    ASSERT_TRUE(player.tapped(MENU_SAVE_LOAD, "btn_slot1"));
    ASSERT_TRUE(player.answer(true));
    EXPECT_EQ(notice(), text(text_ids::kSaveFailed));
    player.picture("slot_trial_save_failed_notice");
    ASSERT_TRUE(player.closeNotice());
    EXPECT_EQ(button(1), text(text_ids::kEmptySlot));
    EXPECT_EQ(state().progress().continueSlot, -1) << "there is nothing to continue from";
    ASSERT_TRUE(player.closeSaveScreen());

    // Back at the title, the folder is not told of again.
    ASSERT_TRUE(player.quitToTitle());
    EXPECT_EQ(notice(), "");
}

/// What a save that a kill cut short left beside each of the player's files, and a file of the player's own.
TEST(SlotTrial, TheNextStartRemovesWhatSavesCutShortLeftBesideThePlayersFilesAndNothingElse) {
    support::TempFolder place;
    const char* const left[] = {"VQSave_0.sav.tmp",           "VQSave_3.sav.tmp",  "VQSave_2.sav.damaged.tmp",
                                "VQSave_1.sav.damaged.4.tmp", "VQ_Option.sav.tmp", "VQTutorial.sav.tmp",
                                "VQ_Trophy.sav.tmp"};
    for (const char* name : left) place.write(name, "half");
    place.write("notes.tmp", "not the game's");
    place.write("VQSave_1.sav", "not a slot, but the player's");
    RunningGame::Settings settings;
    settings.saveFolder = place.path();
    RunningGame game(settings);
    ASSERT_TRUE(game.toTitle());
    for (const char* name : left) EXPECT_EQ(entry(place / name), "nothing") << name;
    EXPECT_EQ(place.read("notes.tmp"), "not the game's");
    EXPECT_EQ(place.read("VQSave_1.sav"), "not a slot, but the player's") << "the start only looks; it saves nothing";
}

/// Saving fails at each step in turn, as a disk fails it: a slot saved by hand tells so each time the slot kept what
/// it held; the options, the tutorials' record and the trophies tell it the first time and log it every time.
TEST(SlotTrial, EveryStepOfASaveThatFailsIsToldAsTheFileThenStands) {
    gametest::LogLines log;
    RunningGame game;
    Player player(game);
    ASSERT_EQ(player.startNewGame(), "");
    ASSERT_TRUE(player.settle());
    const auto failing = [](platform::ReplacementStep step) {
        platform::setReplacementFault(platform::ReplacementFault{step, 1, false});
    };
    using Step = platform::ReplacementStep;
    for (const Step step : {Step::Write, Step::Flush, Step::Rename, Step::FolderFlush}) {
        SCOPED_TRACE(static_cast<int>(step));
        ASSERT_TRUE(player.openSaveScreen());
        ASSERT_TRUE(player.tapped(MENU_SAVE_LOAD, "btn_slot2"));
        failing(step);
        ASSERT_TRUE(player.answer(true));
        EXPECT_TRUE(platform::replacementFaultHappened());
        platform::setReplacementFault(std::nullopt);
        // Only the folder's flush comes after the new file stands.
        const bool kept = step != Step::FolderFlush;
        EXPECT_EQ(notice(), kept ? text(text_ids::kSaveFailed) : "");
        EXPECT_EQ(button(2) == text(text_ids::kEmptySlot), kept) << button(2);
        if (kept) {
            ASSERT_TRUE(player.closeNotice());
        }
        ASSERT_TRUE(player.closeSaveScreen());
        if (!kept) {
            ASSERT_TRUE(save::VQ_ClearSaveFile(2));
        }
    }

    // The options, the tutorials' record and the trophies.
    const auto options = [] { state().onQzMenuEvent(_QzMenuEvent{MenuEventId::OptionsClosed, 0, 0}); };
    // Each trial ends a tutorial that was not done yet, which is what writes the record.
    int tutorial = 5;
    const auto tutorials = [&] { CTutorialManager::GetInstance()->StopTutorials(tutorial++, true); };
    const auto trophies = [] { (void)CTrophyProc::GetInstance()->DoTrophySave(); };
    const std::pair<const char*, std::function<void()>> saves[] = {
        {"the options", options}, {"the tutorials' record", tutorials}, {"the trophies", trophies}};
    bool told = false;
    for (const auto& trial : saves) {
        const std::string what = trial.first;
        const std::function<void()>& save = trial.second;
        for (const Step step : {Step::Write, Step::Flush, Step::Rename}) {
            SCOPED_TRACE(what + ", step " + std::to_string(static_cast<int>(step)));
            const std::size_t lines = log.lines().size();
            failing(step);
            save();
            EXPECT_TRUE(platform::replacementFaultHappened());
            platform::setReplacementFault(std::nullopt);
            game.runFrames(8);
            const bool logged = std::any_of(log.lines().begin() + static_cast<std::ptrdiff_t>(lines), log.lines().end(),
                                            [&](const std::string& line) {
                                                return line.find(what) != std::string::npos &&
                                                       line.find("could not be saved") != std::string::npos;
                                            });
            EXPECT_TRUE(logged);
            EXPECT_EQ(notice(), told ? "" : text(text_ids::kProgressNotSaved)) << "told the first time only";
            if (!told) {
                ASSERT_TRUE(player.closeNotice());
            }
            told = true;
        }
    }
}

}  // namespace
