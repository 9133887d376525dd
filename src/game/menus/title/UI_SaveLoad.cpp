#include "game/menus/title/UI_SaveLoad.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/Ports.h"

#include "game/data/FormatText.h"
#include "game/data/GameState.h"
#include "game/data/TextNumbers.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"

#include "game/script/ScriptPorts.h"

#include <array>
#include <utility>

namespace {

using screen_calls::enable;
using screen_calls::text;

constexpr char kRoot[] = "_root";
constexpr std::array<int, 6> kLabels = {text_ids::kSaveHeading,   text_ids::kLoadHeading,    text_ids::kEmptySlot,
                                        text_ids::kSaveTimeLabel, text_ids::kSaveLevelLabel, text_ids::kBack};
/// Slot 0 doubles as the automatic save that each arrival writes.
constexpr int kSaveList = 2;
constexpr int kLoadList = 3;

enum Command : int { Close = 1, AskSave = 2, AskLoad = 3, SaveNow = 4 };

UI_SaveLoad* theScreen() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->getSaveLoad() : nullptr;
}

bool loadable(save::SlotState state) {
    return state != save::SlotState::Damaged && state != save::SlotState::Unreadable;
}

/// The automatic save's slot names itself as such, whatever it holds.
std::string slotName(int slot, const std::string& shown) {
    return slot == save::kAutosaveSlot ? formatText(text(text_ids::kAutosaveName), {shown}) : shown;
}

/// What a slot calls its level: the map's display name, which the world map keeps. A level of a map that the
/// table does not list by the level's own name is named as its map, the name without the number of the part ("plain1"
/// of the plain); one of no map the table knows is left unnamed, never shown by the level's file name.
std::string mapNameOf(const std::string& levelName) {
    MenuMgr* menus = MenuMgr::getInstance();
    const UI_WorldMap* map = menus ? menus->getWorldMap() : nullptr;
    if (!map) return {};
    if (const char* shown = map->getUiMapName(levelName)) return shown;
    const std::string place = UI_WorldMap::placeOf(levelName);
    const char* shown = place.empty() ? nullptr : map->getUiMapName(place);
    return shown ? shown : std::string();
}

void tellLoadFailed() {
    screen_calls::tell(nullptr, text(text_ids::kLoadFailed), text_ids::kOk);
}

}  // namespace

void UI_SaveLoad::initSave(int mode) {
    m_entry = mode;
    m_open = 1;
    setStr();
    const qbswf::as_value list[] = {kSaveList};
    InvokeASCallback(kRoot, "init", list, 1);
    m_menuEvent = {MenuEventId::SaveScreenOpened, 0, 0};
    postMenuEvent();
}

void UI_SaveLoad::initLoad(int mode) {
    m_entry = mode;
    m_open = 1;
    setStr();
    const qbswf::as_value list[] = {kLoadList};
    InvokeASCallback(kRoot, "init", list, 1);
    m_menuEvent = {MenuEventId::LoadScreenOpened, 0, 0};
    postMenuEvent();
}

void UI_SaveLoad::setStr() {
    std::array<qbswf::as_value, kLabels.size()> labels;
    for (std::size_t i = 0; i < kLabels.size(); ++i) labels[i] = text(kLabels[i]);
    InvokeASCallback(kRoot, "setStr", labels.data(), static_cast<int>(labels.size()));
}

void UI_SaveLoad::setSaveLoadButton(bool used, int slot, const char* mapName, int chapter, const char* playTime,
                                    int level) {
    // The table's text is filled as data: a "%" in it can only ever take the chapter's digit.
    const char digit[] = {static_cast<char>('0' + chapter), '\0'};
    const std::string slotLabel = used ? formatText(text(text_ids::kSlotChapter), {digit}) : std::string();
    showButton(used, slot, mapName, slotLabel.c_str(), playTime, level, chapter);
}

void UI_SaveLoad::showButton(bool used, int slot, const char* mapName, const char* slotLabel, const char* playTime,
                             int level, int chapter) {
    const qbswf::as_value values[] = {
        used, slot, mapName ? mapName : "", slotLabel ? slotLabel : "", playTime ? playTime : "", level, chapter};
    InvokeASCallback(kRoot, "setSaveLoadButton", values, static_cast<int>(std::size(values)));
}

void UI_SaveLoad::SetSaveUISetting() {
    m_answered.reset();
    for (int slot = 0; slot < save::kSlotCount; ++slot) {
        const save::SlotSummary summary = save::inspectSlot(slot);
        m_states[static_cast<std::size_t>(slot)] = summary.state;
        switch (summary.state) {
        case save::SlotState::Empty:
            // The empty label stays the movie's own, but for the automatic save's slot.
            if (slot == save::kAutosaveSlot)
                showButton(false, slot, slotName(slot, text(text_ids::kEmptySlot)).c_str(), nullptr, nullptr, 0, 0);
            else
                setSaveLoadButton(false, slot, nullptr, 0, nullptr, 0);
            break;
        case save::SlotState::Damaged:
        case save::SlotState::Unreadable:
            // Listed as a file that is there, so that choosing it says why it does not load, and saving over it
            // asks first; its state stands in the map's place, with no chapter, time or level.
            showButton(true, slot,
                       slotName(slot, text(summary.state == save::SlotState::Damaged ? text_ids::kSlotDamaged
                                                                                     : text_ids::kSlotUnreadable))
                           .c_str(),
                       nullptr, nullptr, 0, 0);
            break;
        case save::SlotState::Saved:
            setSaveLoadButton(true, slot, slotName(slot, mapNameOf(summary.levelName)).c_str(), summary.chapter,
                              summary.playTime.c_str(), summary.level);
            break;
        }
    }
}

void UI_SaveLoad::hideSaveLoad() {
    InvokeASCallback(kRoot, "hideSaveLoad");
}

void UI_SaveLoad::saveData(int slot) {
    m_menuEvent = {MenuEventId::SaveSlotChosen, slot, 0};
    postMenuEvent();
}

void UI_SaveLoad::loadData(int slot) {
    enable(MENU_IN_GAME_MENU, false);
    hideSaveLoad();
    enable(MENU_SAVE_LOAD, false);
    m_menuEvent = {MenuEventId::LoadSlotChosen, slot, 0};
    postMenuEvent();
    m_open = 0;
    if (MenuMgr* menus = MenuMgr::getInstance())
        if (UI_InGameMenu* menu = menus->Get_InGameMenu()) menu->clearOpenFlags();
    ports::get<IScene3D>().Set3DRenderEnable(true);
}

void UI_SaveLoad::onSaveAnswer(bool yes) {
    if (UI_SaveLoad* screen = theScreen(); screen && yes) screen->saveData(screen->m_selected);
}

void UI_SaveLoad::onLoadAnswer(bool yes) {
    UI_SaveLoad* screen = theScreen();
    if (!screen || !yes) return;
    // The slot is checked whole while the screens are still up: a slot that is refused leaves the player on this
    // screen, told so, its buttons read again (it shows as damaged from now on), rather than before a screen that
    // nothing turns back on.
    save::CheckedSlot checked = save::checkSlot(screen->m_selected);
    if (!checked.contents) {
        screen->SetSaveUISetting();
        tellLoadFailed();
        return;
    }
    // The game loads what was checked here, without reading the file again.
    screen->m_answered = std::move(checked);
    switch (screen->m_entry) {
    case FromMainMenu:
        enable(MENU_MAIN_MENU, false);
        if (MenuMgr* menus = MenuMgr::getInstance())
            if (UI_MainMenu* title = menus->Get_MainMenu()) title->InvokeASCallback("_root", "freeTga");
        enable(MENU_SAVE_LOAD, false);
        enable(MENU_OPTION, false);
        break;
    case FromInGameMenu: enable(MENU_SAVE_LOAD, false); break;
    case FromField:
        enable(MENU_IN_GAME_MENU, false);
        enable(MENU_SAVE_LOAD, false);
        break;
    default: break;
    }
    screen->loadData(screen->m_selected);
}

std::optional<save::CheckedSlot> UI_SaveLoad::takeCheckedSlot(int slot) {
    std::optional<save::CheckedSlot> answered = std::exchange(m_answered, std::nullopt);
    if (answered && answered->number != slot) return std::nullopt;
    return answered;
}

void UI_SaveLoad::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    const int number = commandNumber(command);
    if (number == Close) {
        // The list goes away whichever way it was left, its own Back or the host's: from the title its screen stays
        // on, and a list still drawn over the title would take the touches meant for it.
        hideSaveLoad();
        switch (m_entry) {
        case FromInGameMenu:
            enable(MENU_SAVE_LOAD, false);
            if (UI_InGameMenu* menu = screen_calls::screen<UI_InGameMenu>(MENU_IN_GAME_MENU)) menu->initCreatedMode();
            break;
        case FromMainMenu:
            enable(MENU_MAIN_MENU, true);
            if (UI_MainMenu* title = screen_calls::screen<UI_MainMenu>(MENU_MAIN_MENU)) title->init();
            break;
        case FromField:
            enable(MENU_SAVE_LOAD, false);
            if (UI_GetItem* hud = screen_calls::screen<UI_GetItem>(MENU_GET_ITEM)) hud->setFieldUI();
            ports::get<ISceneControl>().SetPauseByButton(false, true);
            break;
        default: break;
        }
        m_open = 0;
        return;
    }
    if (number != AskSave && number != AskLoad && number != SaveNow) return;
    // Only a slot that exists is asked about, saved or loaded.
    const std::optional<int> slot = screen_arguments::numberIn(arguments, 0, save::kSlotCount - 1);
    if (!slot) {
        reportUnhandled(command, arguments);
        return;
    }
    const save::SlotState state = m_states[static_cast<std::size_t>(*slot)];
    // A file that does not load is never saved over without a question that says so; one is never offered to load.
    if (number == SaveNow && loadable(state)) {
        saveData(*slot);
        return;
    }
    m_selected = *slot;
    if (number == AskLoad && !loadable(state)) {
        tellLoadFailed();
        return;
    }
    UI_GetItem* hud = screen_calls::screen<UI_GetItem>(MENU_GET_ITEM);
    if (!hud) return;
    if (number == AskLoad) {
        const int question = m_entry == FromMainMenu ? text_ids::kLoadFromTitleQuestion : text_ids::kLoadQuestion;
        hud->setPopup(&UI_SaveLoad::onLoadAnswer, text(question), text(text_ids::kYes), text(text_ids::kNo));
        return;
    }
    const int question = !loadable(state)               ? text_ids::kSaveOverDamagedQuestion
                         : *slot == save::kAutosaveSlot ? text_ids::kSaveIntoAutosaveQuestion
                                                        : text_ids::kSaveQuestion;
    hud->setPopup(&UI_SaveLoad::onSaveAnswer, text(question), text(text_ids::kYes), text(text_ids::kNo));
}
