/*
 * Opens the pause menu, sends its words and party lines to the movie, and carries out the commands
 * that the player's buttons send back. The mode stored at opening decides what Resume wakes and
 * what quitting to the title has to close. Most commands hide the menu and open another screen,
 * which can return through initCreatedMode. The two quit questions are answered later through
 * static callbacks, which have to look the menu up again.
 */
#include "game/menus/party/UI_InGameMenu.h"

#include "game/characters/CharacterPorts.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Race.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_Option.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/race/CZedireRaceManager.h"

#include <array>

namespace {

using screen_calls::enable;
using screen_calls::text;

constexpr char kRoot[] = "_root";
// setStr sends these by position, so the order is part of the contract with the movie: a text
// moved here turns up on another label.
constexpr std::array<int, 16> kLabels = {
    text_ids::kStatus, text_ids::kMount,       text_ids::kShards,    text_ids::kUseItem,         text_ids::kLeader,
    text_ids::kMap,    text_ids::kQuests,      text_ids::kEquipment, text_ids::kSettingsHeading, text_ids::kLoad,
    text_ids::kHelp,   text_ids::kQuitToTitle, text_ids::kBack,      text_ids::kGiveUpRace,      text_ids::kMenuHeading,
    text_ids::kLevel};

// The numbers come from the movie. One that is missing here, such as 23, reaches the default case
// and does nothing.
enum Command : int {
    Resume = 3,
    Inventory = 10,
    Shards = 11,
    UseItem = 12,
    Leader = 13,
    Equipment = 14,
    Map = 15,
    Quests = 16,
    HideStatusBar = 17,
    Options = 18,
    LoadGame = 19,
    QuitToTitle = 20,
    Help = 21,
    QuitRace = 22,
    ShowStatusBar = 24,
    SyntheticCursor = 25,
};

// Off from init until Resume or a yes to either quit question. The commands that lead to another
// screen do not switch it on again.
void set3DRendering(bool on) {
    ports::get<IScene3D>().Set3DRenderEnable(on);
}

/// The phone's status bar over the menu: this platform has none, so the command changes nothing.
void showStatusBar(bool) {}

// For the static callbacks, which are given no object; null while there is no menu manager.
UI_InGameMenu* theMenu() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->Get_InGameMenu() : nullptr;
}

// The question appears on the item screen's popup, and `answer` gets the player's choice later, so
// code after this call runs before the reply.
void askYesNo(UI_GetItem::YesNoCallback answer, int question) {
    if (UI_GetItem* hud = screen_calls::screen<UI_GetItem>(MENU_GET_ITEM))
        hud->setPopup(answer, text(question), text(text_ids::kYes), text(text_ids::kNo));
}

}  // namespace

void UI_InGameMenu::post(MenuEventId id) {
    m_menuEvent = {id, 0, 0};
    postMenuEvent();
}

void UI_InGameMenu::initFromField() {
    m_mode = FromField;
    init(m_mode);
}

void UI_InGameMenu::initFromBattle() {
    // The battle HUD goes at once rather than after its closing frames.
    if (MenuMgr* menus = MenuMgr::getInstance()) menus->setEnabledFlag(MENU_BATTLE, false);
    // Stored before opening, because Resume, the quit answer and initCreatedMode read it later.
    m_mode = FromBattle;
    init(m_mode);
}

void UI_InGameMenu::initFromRace() {
    m_mode = FromRace;
    init(m_mode);
}

// Goes through the full opener rather than init, so that a return to a battle's menu takes the
// battle HUD down again. Before a first opening the mode is FromField.
void UI_InGameMenu::initCreatedMode() {
    switch (m_mode) {
    case FromBattle: initFromBattle(); break;
    case FromRace: initFromRace(); break;
    default: initFromField(); break;
    }
}

// Hands `mode` to the movie without storing it; the callers set m_mode themselves.
void UI_InGameMenu::init(int mode) {
    enable(MENU_IN_GAME_MENU, true);
    m_open = m_openForPause = true;
    set3DRendering(false);
    setStr();
    const qbswf::as_value value[] = {mode};
    InvokeASCallback(kRoot, "init", value, 1);
    // No party line is sent here: the event goes out once the movie has its words and mode, and
    // the lines arrive through setCharList.
    post(MenuEventId::InGameMenuFill);
    showStatusBar(true);
}

void UI_InGameMenu::setStr() {
    std::array<qbswf::as_value, kLabels.size()> labels;
    for (std::size_t i = 0; i < kLabels.size(); ++i) labels[i] = text(kLabels[i]);
    InvokeASCallback(kRoot, "setStr", labels.data(), static_cast<int>(labels.size()));
}

void UI_InGameMenu::setCharList(bool shown, int slot, int partyIndex, int hp, int maxHp, int mp, int maxMp, int level,
                                const char* name, const char* second, bool flag) {
    // The order is the movie's. A null name or second text is sent as an empty one.
    const qbswf::as_value values[] = {
        shown, slot, partyIndex, hp, maxHp, mp, maxMp, level, name ? name : "", second ? second : "", flag};
    InvokeASCallback(kRoot, "setCharList", values, static_cast<int>(std::size(values)));
}

// Does not itself touch the open flags or the 3D rendering; Resume and the quit answers deal with
// those after calling it.
void UI_InGameMenu::desibleInGameMenu() {
    const qbswf::as_value hidden[] = {false};
    InvokeASCallback(kRoot, "visibleInGameMenu", hidden, 1);
    enable(MENU_IN_GAME_MENU, false);
    showStatusBar(false);
}

void UI_InGameMenu::selectedPopupProcess(bool yes) {
    // Cleared before the early return, since a no ends the question too. After a no the menu
    // simply stays open.
    AppSession::current().quitQuestionShown = false;
    UI_InGameMenu* menu = theMenu();
    if (!yes || !menu) return;
    menu->desibleInGameMenu();
    menu->post(MenuEventId::ReturnToMainMenu);
    menu->clearOpenFlags();
    set3DRendering(true);
    switch (menu->m_mode) {
    case FromBattle:
        if (MenuMgr* menus = MenuMgr::getInstance())
            if (UI_Battle* battle = menus->Get_UIBattle()) {
                // The battle stays held until the way to the title ends it: let go now, it would play its music again.
                battle->setPauseAni(false);
                battle->SetEndScreen();
            }
        break;
    case FromField:
        // A dialogue may be waiting under the menu, so its screen is switched off and its popup
        // flag cleared as well.
        enable(MENU_DIALOG, false);
        if (MenuMgr* menus = MenuMgr::getInstance())
            if (UI_Dialog* box = menus->Get_Dialog()) box->clearPopupFlag();
        break;
    default: break;
    }
}

void UI_InGameMenu::quitRacePopup(bool yes) {
    UI_InGameMenu* menu = theMenu();
    if (!yes || !menu) return;
    menu->desibleInGameMenu();
    menu->clearOpenFlags();
    set3DRendering(true);
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    // The exit state is set before the two pauses are lifted, so the race is not let go in the
    // state it was paused in.
    races.race.StateStart(RACE_EXIT);
    races.SetPlayerPause(false);
    races.SetPause(false);
}

void UI_InGameMenu::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    const int number = commandNumber(command);
    switch (number) {
    case Resume:
        desibleInGameMenu();
        if (m_mode == FromBattle) {
            if (MenuMgr* menus = MenuMgr::getInstance()) {
                // Undoes what initFromBattle did to the HUD's flag, and then the battle's own
                // pause is lifted.
                menus->setEnabledFlag(MENU_BATTLE, true);
                if (UI_Battle* battle = menus->Get_UIBattle()) battle->setPause(false);
            }
        } else if (m_mode == FromField) {
            post(MenuEventId::InGameMenuClosed);
        } else if (m_mode == FromRace) {
            // The race's HUD is the way to resume the race itself, not just to redraw its button.
            if (MenuMgr* menus = MenuMgr::getInstance())
                if (UI_Race* race = menus->getRace()) race->setPause(false);
        }
        clearOpenFlags();
        set3DRendering(true);
        break;
    case Inventory:
    case Equipment:
        desibleInGameMenu();
        // Both buttons share one screen: Inventory opens page 0, the status, and Equipment page 1.
        // initInven enables the screen itself, so no enable is needed here.
        if (UI_Inven* inven = screen_calls::screen<UI_Inven>(MENU_INVEN)) inven->initInven(number == Inventory ? 0 : 1);
        break;
    case Shards:
        desibleInGameMenu();
        enable(MENU_SHARD, true);
        if (UI_Shard* shards = screen_calls::screen<UI_Shard>(MENU_SHARD)) shards->initShard();
        break;
    case UseItem:
        desibleInGameMenu();
        enable(MENU_VENDER, true);
        if (UI_Vender* items = screen_calls::screen<UI_Vender>(MENU_VENDER)) items->InitInven();
        break;
    case Leader:
        desibleInGameMenu();
        if (UI_LeaderChange* order = screen_calls::screen<UI_LeaderChange>(MENU_LEADER_CHANGE)) order->init();
        post(MenuEventId::PartyScreenOpened);
        break;
    case Map:
        desibleInGameMenu();
        enable(MENU_MINI_MAP, true);
        post(MenuEventId::MiniMapOpened);
        break;
    case Quests:
        desibleInGameMenu();
        if (UI_SubQuest* quests = screen_calls::screen<UI_SubQuest>(MENU_SUB_QUEST)) quests->init();
        post(MenuEventId::QuestScreenOpened);
        // Selected after the event has been posted, with the screen looked up afresh rather than
        // kept from before it.
        if (UI_SubQuest* quests = screen_calls::screen<UI_SubQuest>(MENU_SUB_QUEST)) quests->setSelectedQuestBtn();
        break;
    case Options:
        desibleInGameMenu();
        if (UI_Option* options = screen_calls::screen<UI_Option>(MENU_OPTION)) options->init(UI_Option::FromInGameMenu);
        break;
    case LoadGame:
        desibleInGameMenu();
        enable(MENU_SAVE_LOAD, true);
        if (UI_SaveLoad* slots = screen_calls::screen<UI_SaveLoad>(MENU_SAVE_LOAD))
            slots->initLoad(UI_SaveLoad::FromInGameMenu);
        break;
    case QuitToTitle:
        askYesNo(&UI_InGameMenu::selectedPopupProcess, text_ids::kQuitToTitleQuestion);
        // Stays set until selectedPopupProcess gets the answer. The question about the race does
        // not use this flag.
        AppSession::current().quitQuestionShown = true;
        break;
    case Help:
        desibleInGameMenu();
        if (UI_MainMenu* title = screen_calls::screen<UI_MainMenu>(MENU_MAIN_MENU)) title->initHelpMode();
        break;
    case QuitRace: askYesNo(&UI_InGameMenu::quitRacePopup, text_ids::kGiveUpRaceQuestion); break;
    case HideStatusBar: showStatusBar(false); break;
    case ShowStatusBar: showStatusBar(true); break;
    case SyntheticCursor:
        // Takes x, y and the buttons, with no rotation: 100, 50 and 1 make a press at (100, 50).
        // Arguments that do not give three numbers are dropped.
        if (const auto values = screen_arguments::numbers(arguments, 3))
            UpdateCursor({static_cast<float>((*values)[0]), static_cast<float>((*values)[1]), 0, (*values)[2]}, 0);
        break;
    default: break;
    }
}

// The character tab.

void UI_CharTab::init() {
    InvokeASCallback(kRoot, "init");
}

// Sound commands are the whole of what this screen answers, so the result is not needed.
void UI_CharTab::OnFSCommand(const char* command, const char* arguments) {
    playsSoundCommand(command, arguments);
}
