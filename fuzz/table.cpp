// Binary tables, read by the game's managers as the game loads them: the items, the ability levels, the texts and the
// battle's characters, skills, quest items, buffs and element chains at start-up, and start-up's own reads of the
// texts' voice files and the device textures, then the texts, the item texts and the battle's names of one language
// as the options change it. What they loaded is looked up as the menus, the field
// and the battle look it up. The input is every table at once, in packed and in loose-file mode: each manager finds
// the layout it knows in its own table's seed, and the others' layouts as damage.
#include "DataFolder.h"
#include "game/app/Application.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CQueueChain.h"
#include "game/characters/CAbilityLevelManager.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationServices.h"
#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/data/DataFormats.h"
#include "game/data/KResource.h"
#include "game/data/VariableRes.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CItemManager.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// Every table that the game reads, without its language suffix.
constexpr const char* Tables[] = {"TEXT_VALUE", "VARIABLE_RES", "CHAR_EXP",  "ITEM_VALUE", "ITEM_TEXT", "CHAR",
                                  "SKILL",      "SKILL_NAME",   "QUESTITEM", "BUFF",       "ELEMENT"};
/// A voice file that the data folder holds, by the whole path that packed mode opens and by its base name.
constexpr const char* kVoice = "data/Sound/voice/v_0001.wav";

/// One file in the data folder holds the input; every table's name, as either mode opens it, links to it.
const std::string& prepare() {
    static const std::string input = [] {
        // The game's services, as a running application holds them, for as long as the fuzzer runs.
        new ApplicationServices();
        // The fuzzer's application for as long as it runs, which answers what the floors below ask of it.
        (new Application())->answerOwnPorts();
        GameFlow::install();
        const std::filesystem::path folder = fuzzDataFolder();
        const std::filesystem::path file = folder / "input.she";
        writeFile(file.string(), nullptr, 0);
        std::filesystem::create_directories(folder / "data/Sound/voice");
        writeFile((folder / kVoice).string(), reinterpret_cast<const uint8_t*>("RIFF"), 4);
        writeFile((folder / std::filesystem::path(kVoice).filename()).string(),
                  reinterpret_cast<const uint8_t*>("RIFF"), 4);
        for (const char* table : Tables) {
            for (int language = 0; language < static_cast<int>(GameCommon::LanguageSuffixes.size()); ++language) {
                // Packed mode opens the whole path under the data folder, loose-file mode the base name in it.
                const std::filesystem::path whole = folder / GameCommon::getTablePath(table, language);
                std::filesystem::create_symlink(file, whole);
                std::filesystem::create_symlink(file, folder / whole.filename());
            }
        }
        return file.string();
    }();
    return input;
}

/// Every cell of the table, and the cells just outside each edge, which read as nothing.
void readEveryCell(const XMLData_& table) {
    const auto rows = static_cast<size_t>(table.rowCount);
    if (table.numbers.size() > rows * static_cast<size_t>(table.numberColumnCount) ||
        table.strings.size() > rows * static_cast<size_t>(table.stringColumnCount)) {
        std::abort();
    }
    for (size_t cell = 0; cell < table.numbers.size(); ++cell) {
        const int row = static_cast<int>(cell / static_cast<size_t>(table.numberColumnCount));
        const int column = static_cast<int>(cell % static_cast<size_t>(table.numberColumnCount));
        if (KResource::readInt(table, row, column) != static_cast<int32_t>(table.numbers[cell])) std::abort();
        (void)KResource::readFloat(table, row, column);
    }
    for (size_t cell = 0; cell < table.strings.size(); ++cell) {
        const int row = static_cast<int>(cell / static_cast<size_t>(table.stringColumnCount));
        const int column = static_cast<int>(cell % static_cast<size_t>(table.stringColumnCount));
        if (KResource::readStr(table, row, column) != table.strings[cell].c_str()) std::abort();
    }
    const int last = table.rowCount - 1;
    const std::pair<int, int> edges[] = {{-1, 0},
                                         {0, -1},
                                         {table.rowCount, 0},
                                         {0, table.numberColumnCount},
                                         {last, 0},
                                         {0, table.stringColumnCount},
                                         {last, table.numberColumnCount - 1},
                                         {last, table.stringColumnCount - 1}};
    for (const auto& [row, column] : edges) {
        (void)KResource::readInt(table, row, column);
        (void)KResource::readFloat(table, row, column);
        if (!KResource::readStr(table, row, column)) std::abort();
    }
}

/// As the game loads its tables at start-up, and looks up what they hold.
void loadAtStartUp() {
    CItemManager& items = *CItemManager::GetInstance();
    items.Clear();
    (void)items.Set("data/odsbinary/ITEM_VALUE.she");
    for (const auto& [id, item] : items.GetItems()) {
        (void)items.GetItem(item.m_name);
        (void)items.GetItemIDtoName(item.m_name);
        (void)items.GetItemSkill(id);
        (void)items.GetItemElement(id);
        (void)items.GetItemChangeCondition(id);
        (void)CItemManager::GetBattleResultItemType(id);
    }

    CAbilityLevelManager& levels = *CAbilityLevelManager::GetInstance();
    levels.Clear();
    (void)levels.Set("data/odsbinary/CHAR_EXP.she");
    for (uint32_t character = 0; character < 8; ++character) {
        for (uint32_t level = 0; level < 3; ++level) {
            (void)levels.GetAbilityLevel(character, level);
            (void)levels.GetMaxExp(level, character);
        }
    }

    CTextManager& texts = *CTextManager::GetInstance();
    texts.Clear();
    texts.Set("data/odsbinary/TEXT_VALUE.she");
    for (size_t id = 0; id <= texts.size(); ++id) (void)texts.GetStr(static_cast<int64_t>(id));

    CCharacterManager& battle = *CCharacterManager::GetInstance();
    battle.LoadTables();
    CQueueChain& chains = *CQueueChain::GetInstance();
    chains.Load();
    for (const auto& element : chains.Elements()) {
        SElementEffect effect{};
        (void)chains.GetElementEffect(element.nFirst, element.nSecond, effect);
    }
    for (const auto& [row, name] : CLogicRefTable::tables().m_mapBuffIndexEffectName) {
        (void)CLogicRefTable::GetPosNameFromEffectName(name.c_str());
    }
}

/// Start-up's own steps over the tables: the voice of each text, which must open as the game will open it to play
/// it, and the device textures, looked up for each class of device as the scene's textures are.
void loadStartUpSteps() {
    GameFlow& game = GameFlow::instance();
    // Each start of the game reads the voices of one set of data: those of the last input and mode are gone.
    game.setUp().noVoiceFiles();
    game.loadVoiceFiles();
    for (const auto& [id, path] : game.story().voiceFiles)
        if (path.empty() || !GameCommon::openDataFile(path.c_str())) std::abort();

    game.loadDeviceTextures();
    const std::unique_ptr<XMLData_> table = KResource::getXmlFile("data/odsbinary/VARIABLE_RES.she");
    AppSession& session = AppSession::current();
    const int32_t capability = session.deviceCapability;
    for (int row = 0; table && row < table->rowCount; ++row) {
        const char* name = KResource::readStr(*table, row, 2);
        for (int32_t device : {VariableRes::Low, VariableRes::Middle, VariableRes::High}) {
            session.deviceCapability = device;
            const char* standIn = VariableRes::GetInstance()->GetTextureByDeviceCapability(name);
            if (device == VariableRes::High && standIn) std::abort();
        }
    }
    session.deviceCapability = capability;
}

/// As the options change the language.
void changeLanguage(int language) {
    CTextManager& texts = *CTextManager::GetInstance();
    texts.Clear();
    texts.Set(GameCommon::getTablePath("TEXT_VALUE", language).c_str());
    CItemManager& items = *CItemManager::GetInstance();
    (void)items.SetLanguage(language);
    for (const auto& [id, item] : items.GetItems()) {
        (void)items.GetItemUIName(id);
        (void)items.GetItemUIDescription(id);
        (void)items.GetItemName(id);
    }
    CCharacterManager::GetInstance()->SetLocalization(language);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFile(prepare(), data, size);

    GameCommon::setPackedMode(true);
    if (const auto table = KResource::getXmlFile("data/odsbinary/VARIABLE_RES.she")) readEveryCell(*table);
    loadAtStartUp();
    loadStartUpSteps();
    // A language of the options, and one beyond them, which reads the tables without a suffix.
    changeLanguage(static_cast<int>(size % (GameCommon::LanguageSuffixes.size() + 1)));

    // The tables as plain files, opened by their base names, and the voices by theirs.
    GameCommon::setPackedMode(false);
    loadStartUpSteps();
    if (const auto table = KResource::getXmlFile(GameCommon::getTablePath("ITEM_TEXT", 3).c_str())) {
        readEveryCell(*table);
    }
    GameCommon::setPackedMode(true);
    return 0;
}
