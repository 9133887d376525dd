#include "game/menus/MenuMgr.h"
#include "game/data/Ports.h"

#include "game/battle/CCharacterManager.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/data/DataFormats.h"
#include "game/data/GameState.h"
#include "game/data/Host.h"
#include "game/data/MenuEvent.h"
#include "game/data/TableNames.h"
#include "game/items/CItemManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuPorts.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/battle/UI_BattleResult.h"
#include "game/menus/battle/UI_ChapterResult.h"
#include "game/menus/field/UI_Cheat.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/field/UI_Loading.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/menus/field/UI_Race.h"
#include "game/menus/field/UI_Tutorial.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_MiniMap.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_SubQuest.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/party/UI_WorldMap.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_Option.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "kelvor/core/SEvent.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "menuqz/FlashQZ.h"
#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/player_context.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

template <class Screen>
std::unique_ptr<IMenuBase> make(const std::string& path) {
    return std::make_unique<Screen>(path);
}

/// Whether a screen, of its own class, is up so that it keeps a key to itself.
using ShownTest = bool (*)(IMenuBase& screen);

template <class Screen, auto shown>
bool shownWhile(IMenuBase& screen) {
    auto* own = dynamic_cast<Screen*>(&screen);
    return own && (own->*shown)();
}

/// What BACK does to a screen of its own class: leaves it the way its own back button does and is true, or is false
/// when the screen is not up and BACK goes on to the screens under it.
using BackWay = bool (*)(IMenuBase& screen, MenuMgr& menus);

/// What a movie would send: a command with no arguments.
template <class Screen, auto shown, char command>
bool sendWhile(IMenuBase& screen, MenuMgr&) {
    auto* own = dynamic_cast<Screen*>(&screen);
    if (!own || !(own->*shown)()) return false;
    const char text[] = {command, '\0'};
    own->OnFSCommand(text, "");
    return true;
}

/// As `sendWhile`, through the screen's own handler of the command, as the maps' back buttons go.
template <class Screen, auto shown, char command>
bool commandWhile(IMenuBase& screen, MenuMgr&) {
    auto* own = dynamic_cast<Screen*>(&screen);
    if (!own || !(own->*shown)()) return false;
    const char text[] = {command, '\0'};
    own->FSCommand(text, "");
    return true;
}

/// While a tutorial's prompt is up, BACK skips the tutorial in place of leaving the screen under it.
bool skipTutorialPrompt(MenuMgr& menus) {
    UI_Tutorial* overlay = menus.getTutorial();
    // A tutorial that has ended leaves its parts' flags as they were; with the overlay gone, no prompt is up.
    if (!overlay || !menus.isEnabled(MENU_TUTORIAL)) return false;
    bool prompt = false;
    for (int part = UI_Tutorial::kFirstPart; part <= UI_Tutorial::kLastPart; ++part)
        prompt = prompt || overlay->getVisibleFlag(part);
    if (!prompt) return false;
    overlay->FSCommand("7", "");
    for (int part = UI_Tutorial::kFirstPart; part <= UI_Tutorial::kLastPart; ++part)
        overlay->setVisibleFlag(part, false);
    return true;
}

/// The shop: its item use (which a tutorial's prompt may lie over) before the shop's list.
bool leaveShop(IMenuBase& screen, MenuMgr& menus) {
    auto* shop = dynamic_cast<UI_Vender*>(&screen);
    if (!shop) return false;
    if (shop->isItemUseOpen()) {
        if (!skipTutorialPrompt(menus)) shop->OnFSCommand("7", "");
        return true;
    }
    if (!shop->isShopOpen()) return false;
    shop->OnFSCommand("1", "");
    return true;
}

bool leaveShards(IMenuBase& screen, MenuMgr& menus) {
    auto* shards = dynamic_cast<UI_Shard*>(&screen);
    if (!shards || !shards->isOpen()) return false;
    if (skipTutorialPrompt(menus)) return true;
    shards->InvokeASCallback("_root", "hideShardInfoWindow");
    shards->OnFSCommand("0", "");
    return true;
}

bool leaveInventory(IMenuBase& screen, MenuMgr& menus) {
    auto* inven = dynamic_cast<UI_Inven*>(&screen);
    if (!inven || !inven->checkVisible()) return false;
    if (skipTutorialPrompt(menus)) return true;
    inven->InvokeASCallback("_root", "back.onRelease");
    inven->OnFSCommand("0", "");
    return true;
}

/// One row per screen, in the order of their ids.
struct ScreenRow {
    MenuScreen id;
    const char* name;  ///< The movie's file name, without folder and extension.
    bool sized;        ///< Has movies made for 960 and 854 pixel wide displays.
    MenuMgr::ScreenMaker maker;
    bool ofTheGame;          ///< Closed when the player leaves a game for the title.
    ShownTest holdsMenuKey;  ///< While this holds MENU does nothing: the screen has its own way out.
    /// While this holds the screen lies over everything drawn under it: every touch is its own, and neither a button
    /// of a screen under it, nor the field or the battle behind it, sees one. Null for a screen that never covers
    /// (a caption, the stick, the HUDs, a screen of its own state).
    ShownTest covers = nullptr;
    /// Where the screen lies among those with a way out of their own, 1 on top: the first that is up takes BACK (the
    /// world map lies over the shop that opened it, so it comes before the shop). 0 for a screen that BACK leaves to
    /// its game state (the title, the in-game menu, the HUD's pause).
    int backPlace = 0;
    BackWay leaveWithBack = nullptr;
};

constexpr ScreenRow kScreens[] = {
    {MENU_JOYSTICK, "joystick", true, make<UI_Joystick>, false, nullptr},
    {MENU_MAP_TITLE, "mapTitle", true, make<UI_MapTitle>, false, nullptr},
    {MENU_BATTLE, "battle", true, make<UI_Battle>, false, nullptr},
    {MENU_BATTLE_RESULT, "battleResult", false, make<UI_BattleResult>, false, nullptr},
    {MENU_TRANSITION, "transition", false, make<UI_Transition>, false, nullptr},
    {MENU_DIALOG, "dialog", false, make<UI_Dialog>, true, nullptr},
    {MENU_DIALOG_DEBUG, "dialog_debug", false, make<DebugDialog>, false, nullptr},
    {MENU_INVEN, "inven", false, make<UI_Inven>, true, shownWhile<UI_Inven, &UI_Inven::checkVisible>,
     shownWhile<UI_Inven, &UI_Inven::checkVisible>, 9, leaveInventory},
    {MENU_SHARD, "shard", true, make<UI_Shard>, true, shownWhile<UI_Shard, &UI_Shard::isOpen>,
     shownWhile<UI_Shard, &UI_Shard::isOpen>, 8, leaveShards},
    {MENU_VENDER, "vender", true, make<UI_Vender>, true, shownWhile<UI_Vender, &UI_Vender::isItemUseOpen>,
     shownWhile<UI_Vender, &UI_Vender::isOpen>, 3, leaveShop},
    {MENU_IN_GAME_MENU, "inGameMenu", false, make<UI_InGameMenu>, true, nullptr,
     shownWhile<UI_InGameMenu, &UI_InGameMenu::isOpen>},
    {MENU_MAIN_MENU, "mainMenu", true, make<UI_MainMenu>, false, shownWhile<UI_MainMenu, &UI_MainMenu::showsHelpOfGame>,
     shownWhile<UI_MainMenu, &UI_MainMenu::showsHelpOfGame>},
    {MENU_LEADER_CHANGE, "leaderChange", false, make<UI_LeaderChange>, true,
     shownWhile<UI_LeaderChange, &UI_LeaderChange::isOpen>, shownWhile<UI_LeaderChange, &UI_LeaderChange::isOpen>, 4,
     sendWhile<UI_LeaderChange, &UI_LeaderChange::isOpen, '1'>},
    {MENU_MINI_MAP, "miniMap", false, make<UI_MiniMap>, true, shownWhile<UI_MiniMap, &UI_MiniMap::isOpen>,
     shownWhile<UI_MiniMap, &UI_MiniMap::isOpen>, 7, commandWhile<UI_MiniMap, &UI_MiniMap::isOpen, '1'>},
    {MENU_SUB_QUEST, "subQuest", false, make<UI_SubQuest>, true, shownWhile<UI_SubQuest, &UI_SubQuest::isOpen>,
     shownWhile<UI_SubQuest, &UI_SubQuest::isOpen>, 6, commandWhile<UI_SubQuest, &UI_SubQuest::isOpen, '1'>},
    {MENU_SAVE_LOAD, "saveLoad", false, make<UI_SaveLoad>, true, shownWhile<UI_SaveLoad, &UI_SaveLoad::isOpen>,
     shownWhile<UI_SaveLoad, &UI_SaveLoad::isOpen>, 5, sendWhile<UI_SaveLoad, &UI_SaveLoad::isOpen, '1'>},
    {MENU_OPTION, "option", true, make<UI_Option>, true, shownWhile<UI_Option, &UI_Option::isOpen>,
     shownWhile<UI_Option, &UI_Option::isOpen>, 10, sendWhile<UI_Option, &UI_Option::isOpen, '1'>},
    {MENU_WORLD_MAP, "worldMap", true, make<UI_WorldMap>, true, nullptr, shownWhile<UI_WorldMap, &UI_WorldMap::isOpen>,
     2, sendWhile<UI_WorldMap, &UI_WorldMap::isOpen, '1'>},
    {MENU_TUTORIAL, "tutorial", true, make<UI_Tutorial>, false, nullptr},
    {MENU_LOADING, "loading", false, make<UI_Loading>, false, nullptr},
    {MENU_RACE, "race", true, make<UI_Race>, true, nullptr},
    {MENU_GET_ITEM, "getItem", true, make<UI_GetItem>, false, shownWhile<UI_GetItem, &UI_GetItem::popupShown>,
     shownWhile<UI_GetItem, &UI_GetItem::popupShown>},
    {MENU_CHEAT, "cheat", false, make<UI_Cheat>, false, nullptr, shownWhile<UI_Cheat, &UI_Cheat::isOpen>, 1,
     sendWhile<UI_Cheat, &UI_Cheat::isOpen, '5'>},
    {MENU_SPLASH, "splash", false, make<UI_Splash>, false, nullptr},
    {MENU_CHAR_TAB, "charTab", false, make<UI_CharTab>, false, nullptr},
    {MENU_CHAPTER_RESULT, "chapterResult", false, make<UI_ChapterResult>, false, nullptr,
     shownWhile<UI_ChapterResult, &UI_ChapterResult::isOpen>},
};

/// Every screen has its row, row i is screen i's, and each names a movie and a maker.
constexpr bool screenRowsInIdOrder() {
    if (std::size(kScreens) != MENU_COUNT) return false;
    for (std::size_t i = 0; i < std::size(kScreens); ++i) {
        const ScreenRow& row = kScreens[i];
        if (static_cast<std::size_t>(row.id) != i || !row.name || !*row.name || !row.maker) return false;
    }
    return true;
}
static_assert(screenRowsInIdOrder());

/// The highest place that a row gives.
constexpr int lastBackPlace() {
    int last = 0;
    for (const ScreenRow& row : kScreens) last = std::max(last, row.backPlace);
    return last;
}

/// The screens with a way out of their own lie in one order: each place from 1 to the last is one row's, and a row
/// has a place exactly when it has a way.
constexpr bool backPlacesInOneOrder() {
    for (int place = 1; place <= lastBackPlace(); ++place) {
        int rows = 0;
        for (const ScreenRow& row : kScreens) rows += row.backPlace == place ? 1 : 0;
        if (rows != 1) return false;
    }
    for (const ScreenRow& row : kScreens) {
        if ((row.backPlace > 0) != (row.leaveWithBack != nullptr)) return false;
    }
    return true;
}
static_assert(backPlacesInOneOrder());

/// A screen that keeps MENU to itself, or has a way out of its own, lies over the screens that opened it, and so
/// covers them.
constexpr bool pagesCover() {
    for (const ScreenRow& row : kScreens) {
        if ((row.holdsMenuKey || row.backPlace > 0) && !row.covers) return false;
    }
    return true;
}
static_assert(pagesCover());

std::array<MenuMgr::ScreenMaker, MENU_COUNT> defaultMakers() {
    std::array<MenuMgr::ScreenMaker, MENU_COUNT> table{};
    for (const ScreenRow& row : kScreens) table[static_cast<std::size_t>(row.id)] = row.maker;
    return table;
}

/// The running application's makers of screens, once a screen's class has been replaced (registerScreen); until
/// then, and with no application, each screen is its row's.
struct ScreenMakers {
    std::array<MenuMgr::ScreenMaker, MENU_COUNT> byId = defaultMakers();
};

MenuMgr::ScreenMaker makerOf(int id) {
    const ScreenMakers* replaced = ApplicationServices::Find<ScreenMakers>();
    return replaced ? replaced->byId[static_cast<std::size_t>(id)] : kScreens[static_cast<std::size_t>(id)].maker;
}

bool validId(int id) {
    return id >= 0 && id < MENU_COUNT;
}

constexpr int kTutorialScreen = MENU_TUTORIAL;
/// The joystick's centre, in parts of the longer and the shorter side of the display.
constexpr float kJoystickLeftX = 0.14791666f;
constexpr float kJoystickRightX = 0.8520833f;
constexpr float kJoystickY = 0.775f;

}  // namespace

MenuMgr::MenuMgr() {
    init();
}

MenuMgr::~MenuMgr() {
    Destroy();
    ApplicationServices::ForgetCurrent(this);
}

void MenuMgr::Create(const char* path) {
    qbswf::register_log_callback(LogCallback);
    if (!path) return;
    m_attached = std::make_unique<qbswf::FlashQZ>();
    m_attached->Load(path, menuContext());
}

void MenuMgr::Destroy() {
    m_attached.reset();
}

void MenuMgr::LogCallback(bool, const char* message) {
    std::fputs(message ? message : "", stdout);
}

void MenuMgr::DispatchKeyEvent(const kelvor::SEvent& event, int controller) {
    if (!m_attached || event.kind != kelvor::EEK_KEY) return;
    int key = 0;
    switch (event.key.keyCode) {
    case 8: key = 2; break;
    case 13:
    case 32: key = 1; break;
    case 37: key = 66; break;
    case 38: key = 64; break;
    case 39: key = 67; break;
    case 40: key = 65; break;
    default: break;
    }
    m_attached->SendKeyState({controller, key, event.key.pressedDown ? 1 : 0});
}

void MenuMgr::registerScreen(int id, ScreenMaker maker) {
    if (!validId(id)) return;
    ApplicationServices::Get<ScreenMakers>([] { return new ScreenMakers(); }, [](ScreenMakers* made) { delete made; })
        .byId[static_cast<std::size_t>(id)] = maker;
}

const char* MenuMgr::screenName(int id) {
    return validId(id) ? kScreens[static_cast<std::size_t>(id)].name : "";
}

std::string MenuMgr::moviePath(int id) {
    if (!validId(id)) return {};
    const ScreenRow& entry = kScreens[static_cast<std::size_t>(id)];
    std::string path = std::string("data/swf/Menus/") + entry.name;
    if (entry.sized && AppSession::current().displayWidth == 960) path += "_960";
    if (entry.sized && AppSession::current().displayWidth == 854) path += "_854";
    path += ".swf";
    // Loose data files lie in one folder, by their names alone.
    return GameCommon::getFileName(path.c_str());
}

void MenuMgr::LoadSwf(int id) {
    if (!validId(id)) return;
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    if (ScreenMaker maker = makerOf(id)) slot.screen = maker(moviePath(id));
    // A screen made anew starts switched off: whatever the slot said of the one it replaces (on, or closing) spoke of
    // a movie that is gone, and a slot on with no movie would be neither drawn nor counted down to its close.
    slot.enabled = false;
    slot.counter = Slot{}.counter;
    if (id == MENU_JOYSTICK) m_joystickPointer = -1;
}

IMenuBase* MenuMgr::getScreen(int id) const {
    return validId(id) ? m_slots[static_cast<std::size_t>(id)].screen.get() : nullptr;
}

void MenuMgr::restoreScreenMakers() {
    ApplicationServices::End<ScreenMakers>();
}

UI_Joystick* MenuMgr::Get_Joystic() const {
    return dynamic_cast<UI_Joystick*>(getScreen(MENU_JOYSTICK));
}
float MenuMgr::GetMovedJoysticX() const {
    const UI_Joystick* joystick = Get_Joystic();
    return joystick ? joystick->GetMovedJoysticX() : 0.0f;
}
float MenuMgr::GetMovedJoysticY() const {
    const UI_Joystick* joystick = Get_Joystic();
    return joystick ? joystick->GetMovedJoysticY() : 0.0f;
}
UI_MapTitle* MenuMgr::Get_MapTitle() const {
    return dynamic_cast<UI_MapTitle*>(getScreen(MENU_MAP_TITLE));
}
UI_Battle* MenuMgr::Get_UIBattle() const {
    return dynamic_cast<UI_Battle*>(getScreen(MENU_BATTLE));
}
UI_BattleResult* MenuMgr::GetBattleResult() const {
    return dynamic_cast<UI_BattleResult*>(getScreen(MENU_BATTLE_RESULT));
}
UI_Transition* MenuMgr::GetTransition() const {
    return dynamic_cast<UI_Transition*>(getScreen(MENU_TRANSITION));
}
UI_Dialog* MenuMgr::Get_Dialog() const {
    return dynamic_cast<UI_Dialog*>(getScreen(MENU_DIALOG));
}
DebugDialog* MenuMgr::Get_DebugDialog() const {
    return dynamic_cast<DebugDialog*>(getScreen(MENU_DIALOG_DEBUG));
}
UI_Inven* MenuMgr::Get_Inven() const {
    return dynamic_cast<UI_Inven*>(getScreen(MENU_INVEN));
}
UI_Shard* MenuMgr::Get_Shard() const {
    return dynamic_cast<UI_Shard*>(getScreen(MENU_SHARD));
}
UI_Vender* MenuMgr::Get_Vender() const {
    return dynamic_cast<UI_Vender*>(getScreen(MENU_VENDER));
}
UI_InGameMenu* MenuMgr::Get_InGameMenu() const {
    return dynamic_cast<UI_InGameMenu*>(getScreen(MENU_IN_GAME_MENU));
}
UI_MainMenu* MenuMgr::Get_MainMenu() const {
    return dynamic_cast<UI_MainMenu*>(getScreen(MENU_MAIN_MENU));
}
UI_LeaderChange* MenuMgr::Get_LeaderChange() const {
    return dynamic_cast<UI_LeaderChange*>(getScreen(MENU_LEADER_CHANGE));
}
UI_MiniMap* MenuMgr::getMiniMap() const {
    return dynamic_cast<UI_MiniMap*>(getScreen(MENU_MINI_MAP));
}
UI_SubQuest* MenuMgr::getSubQuest() const {
    return dynamic_cast<UI_SubQuest*>(getScreen(MENU_SUB_QUEST));
}
UI_SaveLoad* MenuMgr::getSaveLoad() const {
    return dynamic_cast<UI_SaveLoad*>(getScreen(MENU_SAVE_LOAD));
}
UI_WorldMap* MenuMgr::getWorldMap() const {
    return dynamic_cast<UI_WorldMap*>(getScreen(MENU_WORLD_MAP));
}
UI_Tutorial* MenuMgr::getTutorial() const {
    return dynamic_cast<UI_Tutorial*>(getScreen(MENU_TUTORIAL));
}
UI_Loading* MenuMgr::getLoading() const {
    return dynamic_cast<UI_Loading*>(getScreen(MENU_LOADING));
}
UI_Race* MenuMgr::getRace() const {
    return dynamic_cast<UI_Race*>(getScreen(MENU_RACE));
}
UI_Option* MenuMgr::getOption() const {
    return dynamic_cast<UI_Option*>(getScreen(MENU_OPTION));
}
UI_GetItem* MenuMgr::Get_GetItem() const {
    return dynamic_cast<UI_GetItem*>(getScreen(MENU_GET_ITEM));
}
UI_Cheat* MenuMgr::getCheat() const {
    return dynamic_cast<UI_Cheat*>(getScreen(MENU_CHEAT));
}
UI_Splash* MenuMgr::getSplash() const {
    return dynamic_cast<UI_Splash*>(getScreen(MENU_SPLASH));
}
UI_CharTab* MenuMgr::getCharTab() const {
    return dynamic_cast<UI_CharTab*>(getScreen(MENU_CHAR_TAB));
}
UI_ChapterResult* MenuMgr::getChapterResult() const {
    return dynamic_cast<UI_ChapterResult*>(getScreen(MENU_CHAPTER_RESULT));
}

bool MenuMgr::isEnabled(int id) const {
    return validId(id) && m_slots[static_cast<std::size_t>(id)].enabled;
}

bool MenuMgr::isClosing(int id) const {
    return validId(id) && closing(m_slots[static_cast<std::size_t>(id)]);
}

void MenuMgr::setEnabledFlag(int id, bool on) {
    if (validId(id)) m_slots[static_cast<std::size_t>(id)].enabled = on;
}

void MenuMgr::setUIProcessEnable(int id, bool on) {
    if (!validId(id)) return;
    Slot& slot = m_slots[static_cast<std::size_t>(id)];
    if (!on) {
        // A screen whose movie is not loaded has no close to play: it goes off at once.
        if (!hasLoadedMovie(slot)) {
            slot.enabled = false;
            slot.counter = Slot{}.counter;
            return;
        }
        // A close that is already counting keeps its count.
        if (slot.counter > kCloseFrames) slot.counter = 0;
        return;
    }
    if (!slot.screen) LoadSwf(id);
    slot.counter = 100;
    slot.enabled = true;
    if (!slot.screen) return;
    if (!slot.screen->hasRoot()) {
        const std::string stored = slot.screen->getMoviePath();
        slot.screen->Load(stored.empty() ? moviePath(id).c_str() : stored.c_str(), menuContext());
    }
    slot.screen->Update(100, false);
}

void MenuMgr::closeGameScreens(std::uint32_t kept, bool fadeStays) {
    const UI_Transition* fade = GetTransition();
    for (const ScreenRow& row : kScreens) {
        if ((kept >> row.id) & 1U) continue;
        // A fade that still shows is hidden by the state a moment later, and goes off then.
        if (fadeStays && row.id == MENU_TRANSITION && fade && fade->IsShow(-1)) continue;
        // Whatever else the state left was on (a battle's screens, a race's, a level's banner, the stick, a
        // tutorial) goes off with the game's own, which forget that they were open whether they were on or not.
        if (!row.ofTheGame && !isEnabled(row.id)) continue;
        if (row.id == MENU_JOYSTICK) {
            // The stick hides as it goes, so that it deflects nothing and its pause button goes with it.
            if (UI_Joystick* stick = Get_Joystic(); stick && stick->isShown()) stick->setShow(false);
        }
        setUIProcessEnable(row.id, false);
        if (IMenuBase* screen = getScreen(row.id)) screen->leave();
    }
}

bool MenuMgr::isGameScreen(int id) {
    return validId(id) && kScreens[static_cast<std::size_t>(id)].ofTheGame;
}

void MenuMgr::closeMenuScreens() {
    for (const ScreenRow& row : kScreens) {
        if (!isMenuScreen(row.id)) continue;
        if (isEnabled(row.id)) setUIProcessEnable(row.id, false);
        if (IMenuBase* screen = getScreen(row.id)) screen->leave();
    }
}

bool MenuMgr::isMenuScreen(int id) {
    return isGameScreen(id) && kScreens[static_cast<std::size_t>(id)].covers != nullptr;
}

bool MenuMgr::leaveTopScreenWithBack() {
    for (int place = 1; place <= lastBackPlace(); ++place) {
        for (const ScreenRow& row : kScreens) {
            if (row.backPlace != place) continue;
            IMenuBase* screen = getScreen(row.id);
            if (screen && row.leaveWithBack(*screen, *this)) return true;
        }
    }
    return false;
}

bool MenuMgr::skipTutorialWithBack() {
    return skipTutorialPrompt(*this);
}

bool MenuMgr::holdsMenuKey() const {
    for (const ScreenRow& row : kScreens) {
        IMenuBase* screen = row.holdsMenuKey ? getScreen(row.id) : nullptr;
        if (screen && row.holdsMenuKey(*screen)) return true;
    }
    return false;
}

void MenuMgr::Update(std::uint32_t milliseconds) {
    ++m_frames;
    for (int id = MENU_COUNT - 1; id >= 0; --id) {
        Slot& slot = m_slots[static_cast<std::size_t>(id)];
        if (!slot.enabled || !hasLoadedMovie(slot)) continue;
        slot.screen->Update(milliseconds, true);
        if (slot.counter++ == kCloseFrames - 1) {
            slot.enabled = false;
            if (id == MENU_DIALOG)
                if (UI_Dialog* box = Get_Dialog()) box->clearPopupFlag();
            if (id == MENU_IN_GAME_MENU)
                if (UI_InGameMenu* menu = Get_InGameMenu()) menu->clearOpenFlag();
            slot.screen->Unload();
        }
    }
}

void MenuMgr::Render() {
    const IDrawingSize* app = &ports::get<IDrawingSize>();
    for (Slot& slot : m_slots) {
        if (!slot.enabled || !hasLoadedMovie(slot)) continue;
        if (app) slot.screen->SetViewport(0, 0, app->getWidth(), app->getHeight());
        slot.screen->Render();
    }
}

bool MenuMgr::onEvent(const kelvor::SEvent& event) {
    m_touchCovered = false;
    m_touchTakenByScreen = false;
    if (event.kind == kelvor::EEK_MOUSE) routeCursor(event);
    if (event.kind == kelvor::EEK_KEY) {
        if (event.key.pressedDown) runDebugKey(event.key.keyCode);
        DispatchKeyEvent(event, m_keyController);
        return false;
    }
    return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& slot) {
        return slot.enabled && slot.screen && slot.screen->getEventResult() == 1;
    });
}

void MenuMgr::routeCursor(const kelvor::SEvent& event) {
    const auto& mouse = event.mouse;
    const auto post = [&](int id) {
        ports::get<IScreenEvents>().onQzMenuEvent(_QzMenuEvent{static_cast<MenuEventId>(id), mouse.x, mouse.y});
    };
    // The host reports the pixel under the finger; the finger stands at its centre, where the pixel is drawn from. At
    // its corner a touch on a button's first row or column would fall outside the button, and one on the row or
    // column just past it inside.
    const auto fingerAt = [&](std::int32_t buttons) {
        constexpr float kPixelCentre = 0.5f;
        return RenderQZ::Cursor{static_cast<float>(mouse.x) + kPixelCentre, static_cast<float>(mouse.y) + kPixelCentre,
                                m_cursor.rotation, buttons};
    };
    UI_MainMenu* title = Get_MainMenu();
    const auto down = std::find(m_fingersDown.begin(), m_fingersDown.end(), mouse.touchId);
    const bool seenDown = down != m_fingersDown.end();
    if (mouse.mouseEventKind == kelvor::EMEK_LEFT_PRESSED && !seenDown) m_fingersDown.push_back(mouse.touchId);
    if ((mouse.mouseEventKind == kelvor::EMEK_LEFT_RELEASED || mouse.mouseEventKind == kelvor::EMEK_LEFT_CANCELLED) &&
        seenDown)
        m_fingersDown.erase(down);
    if (mouse.mouseEventKind == kelvor::EMEK_LEFT_CANCELLED) {
        liftUnseen(mouse.touchId);
        return;
    }
    // A finger whose press the menus never saw (the splash took it, it came while the game loaded or the host dropped
    // it in a restore of the OpenGL context) presses nothing as it moves: read as held, its slide would press the
    // button under it, and its lift click a button that it never went down on.
    if (mouse.mouseEventKind == kelvor::EMEK_MOVED && !seenDown) return;
    bool covered = false;
    for (int id = 0; id < MENU_COUNT && !covered; ++id) covered = covers(id);
    switch (mouse.mouseEventKind) {
    case kelvor::EMEK_LEFT_PRESSED:
        if (title) title->setMouseState(1);
        m_cursor = fingerAt(1);
        m_currentPointer = mouse.touchId;
        // Under a screen that covers the field the stick's corner is that screen's like the rest.
        if (!covered && ports::get<IFieldControls>().IsInJoystickArea(mouse.x, mouse.y)) {
            // The first touch in the stick's corner takes the stick, at its centre; the finger's moves follow.
            if (m_joystickPointer == -1 && isEnabled(MENU_JOYSTICK)) {
                const IDrawingSize& app = ports::get<IDrawingSize>();
                const float longer = static_cast<float>(std::max(app.getWidth(), app.getHeight()));
                const float shorter = static_cast<float>(std::min(app.getWidth(), app.getHeight()));
                const bool right = GameOption::GetInstance()->getCustomizeJoystic() != 0;
                m_cursor.x = longer * (right ? kJoystickRightX : kJoystickLeftX);
                m_cursor.y = shorter * kJoystickY;
            }
            m_joystickPointer = m_currentPointer;
        }
        post(kTouchPressed);
        break;
    case kelvor::EMEK_LEFT_RELEASED:
        if (title) title->setMouseState(0);
        m_cursor = fingerAt(0);
        runHiddenTapModes(mouse.x, mouse.y);
        m_currentPointer = mouse.touchId;
        post(kTouchReleased);
        break;
    case kelvor::EMEK_MOVED:
        m_cursor = fingerAt(1);
        m_currentPointer = mouse.touchId;
        break;
    default: break;
    }

    // The screens that the touch reaches; a lift that one of them misses (a popup or a covering screen took it, or the
    // screen was off or fading) still ends the press that it saw before, or it would take the next finger put down for
    // that one dragged, and a tap on its button for a release outside the button first pressed.
    std::array<bool, MENU_COUNT> reached{};
    deliverCursor(event, reached);
    if (mouse.mouseEventKind != kelvor::EMEK_LEFT_RELEASED) return;
    for (int id = 1; id < MENU_COUNT; ++id) {
        Slot& slot = m_slots[static_cast<std::size_t>(id)];
        // The stick follows its own finger, whose lift it always sees.
        if (id == MENU_JOYSTICK || reached[static_cast<std::size_t>(id)] || !hasLoadedMovie(slot) || handHolds(id))
            continue;
        slot.screen->LiftUnseen(0);
    }
}

void MenuMgr::liftUnseen(int pointer) {
    if (UI_MainMenu* title = Get_MainMenu()) title->setMouseState(0);
    m_cursor.buttons = 0;
    for (int id = 1; id < MENU_COUNT; ++id) {
        Slot& slot = m_slots[static_cast<std::size_t>(id)];
        // The stick follows its own finger alone; the rest read every finger through the one cursor.
        if (!hasLoadedMovie(slot) || (id == MENU_JOYSTICK && pointer != m_joystickPointer) || handHolds(id)) continue;
        slot.screen->LiftUnseen(0);
    }
    if (pointer == m_joystickPointer) releaseJoystickEventID();
}

void MenuMgr::touchBelowTutorial(const RenderQZ::Cursor& cursor) {
    const bool lifted = cursor.buttons == 0;
    for (int id = 1; id < MENU_COUNT; ++id) {
        Slot& slot = m_slots[static_cast<std::size_t>(id)];
        if (id == MENU_JOYSTICK || id == MENU_TUTORIAL || !slot.screen) continue;
        if (slot.enabled)
            slot.screen->UpdateCursor(cursor, 0);
        else if (lifted && m_tutorialHandDown && hasLoadedMovie(slot))
            slot.screen->LiftUnseen(0);
    }
    m_tutorialHandDown = !lifted;
}

void MenuMgr::liftTutorialHand() {
    if (!m_tutorialHandDown) return;
    m_tutorialHandDown = false;
    for (int id = 1; id < MENU_COUNT; ++id) {
        Slot& slot = m_slots[static_cast<std::size_t>(id)];
        if (id != MENU_JOYSTICK && id != MENU_TUTORIAL && hasLoadedMovie(slot)) slot.screen->LiftUnseen(0);
    }
}

void MenuMgr::deliverCursor(const kelvor::SEvent& event, std::array<bool, MENU_COUNT>& reached) {
    const auto& mouse = event.mouse;
    const auto give = [&](Slot& slot, int id) {
        slot.screen->UpdateCursor(m_cursor, 0);
        reached[static_cast<std::size_t>(id)] = true;
    };
    Slot& joystick = m_slots[MENU_JOYSTICK];
    // Under a popup of the field HUD that waits for its answer the stick's finger is the popup's as every other is,
    // and its moves do nothing there: the stick stays as it was held until the answer, and follows the finger again
    // after it. Nor does the popup take them as a finger down on it, so that another finger's tap answers it. Its
    // lift still ends the stick's press, which would otherwise outlast the finger.
    if (mouse.touchId == m_joystickPointer && mouse.mouseEventKind == kelvor::EMEK_MOVED && Get_GetItem() &&
        Get_GetItem()->popupShown()) {
        m_touchCovered = true;
        return;
    }
    if (mouse.touchId == m_joystickPointer && hasLoadedMovie(joystick)) give(joystick, MENU_JOYSTICK);
    // A question or a notice of the field HUD takes every touch until one of its buttons answers it, whatever screen
    // lies over it (a battle's result, a tab of the characters): no touch goes past it, to a screen under it, the
    // field or the battle.
    Slot& hud = m_slots[MENU_GET_ITEM];
    if (hud.enabled && hasLoadedMovie(hud) && Get_GetItem() && Get_GetItem()->answerablePopupShown()) {
        give(hud, MENU_GET_ITEM);
        m_touchCovered = true;
        return;
    }
    // Top first; the joystick has had its share.
    for (int id = MENU_COUNT - 1; id >= 1; --id) {
        Slot& slot = m_slots[static_cast<std::size_t>(id)];
        // A screen that is closing is leaving the player: its buttons answer nothing more (the title fading out as
        // a level loads opens no settings over the loading), and the touch goes on to what lies under it.
        if (!slot.enabled || !hasLoadedMovie(slot) || closing(slot)) continue;
        if (m_modal) {
            // Under a tutorial its screen alone follows the finger, but for a question or notice that came while
            // it shows: drawn above the tutorial, the popup takes the touch first and its buttons answer it. The
            // information popup has no button of its own, and the tutorial's OK under it still answers.
            const bool popupOver = id == MENU_GET_ITEM && Get_GetItem() && Get_GetItem()->answerablePopupShown();
            if (id != kTutorialScreen && !popupOver) continue;
            give(slot, id);
            if (popupOver && slot.screen->getEventResult() == 1) break;
            continue;
        }
        give(slot, id);
        if (slot.screen->getEventResult() == 1) {
            m_touchTakenByScreen = true;
            break;
        }
        // A screen that covers what is under it (the settings, the load list, the in-game menu, the world map...)
        // keeps a touch on it to itself: it never reaches a button drawn under it, nor the field or the battle.
        if (covers(id)) {
            m_touchCovered = true;
            break;
        }
    }
}

bool MenuMgr::covers(int id) const {
    if (!validId(id)) return false;
    const Slot& slot = m_slots[static_cast<std::size_t>(id)];
    const ShownTest covering = kScreens[static_cast<std::size_t>(id)].covers;
    // A screen that is closing covers nothing any more: the screen that it opened takes the touches.
    return covering && slot.enabled && slot.counter > kCloseFrames && hasLoadedMovie(slot) && covering(*slot.screen);
}

bool MenuMgr::mayCover(int id) {
    return validId(id) && kScreens[static_cast<std::size_t>(id)].covers != nullptr;
}

void MenuMgr::OnEvent(RenderQZ::Event& event) {
    for (Slot& slot : m_slots)
        if (slot.enabled && slot.screen) slot.screen->OnEvent(event);
}

void MenuMgr::OnFSCommand(const char* command, const char* arguments) {
    for (Slot& slot : m_slots)
        if (slot.enabled && slot.screen && slot.screen->MyFSCommand(command, arguments) != 0) return;
}

void MenuMgr::scaleXY(int& x, int& y) {
    const IDrawingSize& app = ports::get<IDrawingSize>();
    const int longer = std::max(app.getWidth(), app.getHeight());
    const int shorter = std::min(app.getWidth(), app.getHeight());
    if (longer > 0) x = platform::toInt(static_cast<float>(x) / (static_cast<float>(longer) / 480.0f));
    if (shorter > 0) y = platform::toInt(static_cast<float>(y) / (static_cast<float>(shorter) / 320.0f));
}

std::string MenuMgr::formatAmount(std::int64_t amount, bool html, bool currency) {
    constexpr std::int64_t kGroupedAbove = 9999;
    const std::string digits = std::to_string(amount < 0 ? 0 : amount);
    const char* separator = html ? "&nbsp;" : " ";
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (amount > kGroupedAbove && i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    if (currency) text += html ? "&nbsp;$" : " $";
    return text;
}

void MenuMgr::raiseJapaneseAscender() {
    // Every movie shares the default context, so its one glyph provider serves all the loaded screens.
    const bool anyLoaded = std::any_of(m_slots.begin(), m_slots.end(), hasLoadedMovie);
    qbswf::player_context* context = menuContext();
    if (!anyLoaded || !context || !context->freetype) return;
    constexpr int kJapaneseAscender = 1012;  // font units: the kana need more room above the line
    if (qbswf::face_entity* face = context->freetype->get_face_entity("japanese", false, false))
        face->set_ascender(kJapaneseAscender);
}

bool MenuMgr::offersLanguage(int language) {
    if (language < 0 || language >= GameOption::kLanguageCount) return false;
    return GameCommon::openDataFile(GameCommon::getTablePath(tables::kTexts, language).c_str()) != nullptr;
}

int MenuMgr::offeredLanguage(int language) {
    return offersLanguage(language) ? language : 0;
}

void MenuMgr::SetLocalization(int language, bool force) {
    GameOption& options = *GameOption::GetInstance();
    if (language == options.getLanguage() && !force) return;
    // Japanese, Korean and Chinese have fonts of their own: every text is laid out again with the other fonts.
    const auto ownFonts = [](int code) { return code == 5 || code == 6 || code == 7; };
    const int current = options.getLanguage();
    if ((ownFonts(current) && language != current) || (!ownFonts(current) && ownFonts(language))) {
        RenderQZ::ClearFonts(menuContext());
        if (language == 5) raiseJapaneseAscender();
    }
    CTextManager& texts = *CTextManager::GetInstance();
    texts.Clear();
    if (language >= 0 && language < GameOption::kLanguageCount)
        texts.Set(GameCommon::getTablePath(tables::kTexts, language).c_str());
    if (!getScreen(MENU_WORLD_MAP)) LoadSwf(MENU_WORLD_MAP);
    if (UI_WorldMap* map = getWorldMap()) map->initMapUiName();
    options.setLanguage(language);
    CItemManager::GetInstance()->SetLanguage(language);
    // The battle's names of characters and skills follow.
    CCharacterManager::GetInstance()->SetLocalization(language);
    // So do the screens that stand under the settings with the words they began with.
    for (int id = 0; id < MENU_COUNT; ++id)
        if (IMenuBase* screen = getScreen(id); screen && screen->hasRoot()) screen->languageChanged();
}

kelvor::video::ITexture* MenuMgr::SwfTextureLoader(const char* fileName, int, int) {
    kelvor::video::CTextureManager* textures = ports::get<IEngine>().getTextureMgr();
    if (!textures || !fileName) return nullptr;
    return textures->getTexture(fileName).get();
}

std::string MenuMgr::getItemKindName(std::uint32_t itemId) {
    if (itemId == NoItem) return GameCommon::Placeholder;
    return CItemManager::GetInstance()->GetItemUIName(itemId);
}

const char* MenuMgr::getCharUIName(const char* name) {
    if (!name) return nullptr;
    const auto& table = CCharacterManager::GetInstance()->CharacterInfo();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second.m_strDisplayName.c_str();
}

void MenuMgr::kStrrev(char* text) {
    if (!text) return;
    std::printf("%s\n", text);
    std::reverse(text, text + std::strlen(text));
    std::printf("%s\n", text);
}
