// Save slots, read as the game reads them before it touches anything. A slot that is taken must encode to bytes that
// read back to the same slot, so the reader and the writer agree on every field they let through. Then, as the load
// menu does, the input is the file of slot 0 in the save folder: its summary is shown, it is inspected as the save and
// load screens show it, read whole and checked, and a slot that may be loaded is loaded, replacing the progress, party
// and bag of a game whose level and roster are the sample's; the game is gathered back into a slot and saved. The
// same bytes are the tutorial file, read and updated, and asked for a new game's serial.
#include "DataFolder.h"
#include "game/app/Application.h"
#include "game/data/ApplicationServices.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/save/SaveFile.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"
#include "game/save/TutorialFile.h"
#include "game/world/CResourceDic.h"

#include <cstdlib>
#include <filesystem>

namespace {

/// The save folder, inside the fuzzer's data folder; the level that the written seeds name is one the game knows.
void prepare() {
    static const bool prepared = [] {
        const std::string saves = fuzzDataFolder() + "saves";
        std::filesystem::create_directories(saves);
        setenv("SOLLERAND_SAVE_DIR", saves.c_str(), 1);
        // The game's services, as a running application holds them, for as long as the fuzzer runs.
        new ApplicationServices();
        // The fuzzer's application for as long as it runs, which answers what the floors below ask of it.
        (new Application())->answerOwnPorts();
        GameFlow::answerPorts();
        CResourceDic::GetInstance()->AddResource({"city1", "data/3d/map/city1.zozi", "", 0, 0});
        return true;
    }();
    (void)prepared;
}

void roundTrip(const uint8_t* data, size_t size) {
    const auto slot = save::decodeSlot(std::as_bytes(std::span(data, size)));
    if (!slot) return;
    const std::vector<std::byte> once = save::encodeSlot(*slot);
    const auto again = save::decodeSlot(once);
    if (!again || save::encodeSlot(*again) != once) std::abort();
}

void loadIntoTheGame(const uint8_t* data, size_t size) {
    writeFile(save::slotPath(0), data, size);
    _VQSaveHeader header{};
    save::VQ_LoadHeader(0, header);
    (void)save::summarize(header);
    std::array<bool, save::kSlotCount> used{};
    save::VQ_GetSaveFileLen(used);
    // As the save and load screens show it, and as loading reads it and restores the game from it.
    (void)save::inspectSlot(0);
    const auto read = save::readSlot(0);
    if (const auto contents = save::loadableSlot(0)) {
        // A slot that may be loaded reads, and loads.
        if (!read || !save::VQ_DoLoad(0)) std::abort();
        GameFlow& game = GameFlow::instance();
        const save::SlotContents gathered = save::gatherSlot(game, &contents->header);
        (void)save::encodeSlot(gathered);
        (void)save::VQ_DoSave(1, &contents->header);
        GameState::FreeInstance();
    }
}

void readTheTutorialFile(const uint8_t* data, size_t size) {
    writeFile(save::GetSaveFilePath(save::kTutorialFileName), data, size);
    (void)save::readTutorialFile();
    save::_TutorialInfo record{.serial = 7};
    save::GetTutorialState(7, record);
    (void)save::UpdateTutorial(7, {1, 0, 1});
    // A new game's serial, which none of the file's records may carry.
    (void)save::VQ_GetNewGameSerialNumber();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    roundTrip(data, size);
    loadIntoTheGame(data, size);
    readTheTutorialFile(data, size);
    return 0;
}
