#include "game/menus/party/UI_WorldMap.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/Ports.h"
#include "game/menus/MenuPorts.h"

#include "game/data/FormatText.h"
#include "game/data/GameState.h"
#include "game/data/LevelNames.h"
#include "game/data/MenuEvent.h"
#include "game/data/TextNumbers.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/party/UI_Vender.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/WorldMapState.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace screen_calls;
using qbswf::as_value;

namespace {

enum Command : int { Close = 1, AskToTravel = 2, Travel = 3 };

static_assert(UI_WorldMap::kPlaceCount == levels::kPlaces.size());

UI_WorldMap* screen() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->getWorldMap() : nullptr;
}

bool isPlace(std::string_view name) {
    return std::find(UI_WorldMap::m_pMapName.begin(), UI_WorldMap::m_pMapName.end(), name) !=
           UI_WorldMap::m_pMapName.end();
}

/// The levels that the game knows by name: those whose state is stored (every level arrived in, and those a script or
/// a loaded game named), those that a quest opens, and the one the party stands in.
std::set<std::string, std::less<>> knownLevels(const GameState& game) {
    std::set<std::string, std::less<>> levels;
    for (const auto& [level, state] : game.progress().worldMapStates) levels.insert(level);
    for (const auto& [level, quest] : CQuestDictoinary::GetInstance()->mapOpenQuests) levels.insert(level);
    if (!game.level().name.empty()) levels.insert(game.level().name);
    return levels;
}

/// A place's state: its own, or the furthest of its levels' when a level of it is known by another name.
int placeState(const GameState& game, std::string_view place, const std::set<std::string, std::less<>>& levels) {
    int state = worldMapState(game, place);
    for (const std::string& level : levels)
        if (level != place && UI_WorldMap::placeOf(level) == place) state = std::max(state, worldMapState(game, level));
    return state;
}

}  // namespace

std::string UI_WorldMap::placeOf(std::string_view levelName) {
    if (isPlace(levelName)) return std::string(levelName);
    const std::string_view level = levels::gameLevelOf(levelName);
    return isPlace(level) ? std::string(level) : std::string();
}

std::string UI_WorldMap::levelOf(std::string_view place) {
    const GameState& game = *GameState::GetInstance();
    const auto levels = knownLevels(game);
    if (levels.contains(place)) return std::string(place);
    // The first of the place's levels that the party may fly to, in the order of their names.
    for (const std::string& level : levels)
        if (placeOf(level) == place && worldMapState(game, level) >= 1) return level;
    return std::string(place);
}

const std::array<const char*, UI_WorldMap::kPlaceCount> UI_WorldMap::m_pMapName = [] {
    std::array<const char*, kPlaceCount> names{};
    for (std::size_t place = 0; place < names.size(); ++place) names[place] = levels::kPlaces[place].c_str();
    return names;
}();

void UI_WorldMap::init(Origin from) {
    m_open = true;
    m_origin = from;
    enable(MENU_WORLD_MAP, true);
    setStr();
    call(*this, "init");
    const GameState& game = *GameState::GetInstance();
    // A level is shown as its place: "plain1", a part of the plain, as the plain.
    const auto levels = knownLevels(game);
    const std::string current = placeOf(game.level().name);
    int here = -1;
    for (int place = 0; place < kPlaceCount; ++place) {
        const char* name = m_pMapName[static_cast<std::size_t>(place)];
        const int state = placeState(game, name, levels);
        int shown = state;
        if (current == name) {
            here = place;
            shown = kHereState;
        }
        call(*this, "setMapState", {place, state, shown});
    }
    call(*this, "initAirShip", {here});
}

void UI_WorldMap::setStr() {
    setOrgMapName();
    std::vector<as_value> shown;
    for (int id = text_ids::kPlaceNames.first; id <= text_ids::kPlaceNames.last(); ++id) shown.emplace_back(text(id));
    shown.emplace_back(text(text_ids::kWorld));
    shown.emplace_back(text(text_ids::kBack));
    InvokeASCallback("_root", "setStr", shown.data(), static_cast<int>(shown.size()));
}

void UI_WorldMap::setOrgMapName() {
    std::vector<as_value> names(m_pMapName.begin(), m_pMapName.begin() + text_ids::kPlaceNames.count);
    InvokeASCallback("_root", "setOrgMapName", names.data(), static_cast<int>(names.size()));
}

void UI_WorldMap::setMapIcon(int a, int b) {
    call(*this, "setMapIcon", {a, b});
}

void UI_WorldMap::confirmPopupOK() {
    call(*this, "confirmPopupOK");
}

void UI_WorldMap::initMapUiName() {
    clearMap();
    for (int place = 0; place < kPlaceCount; ++place) {
        // The last place shares the name of the one before it.
        const int id = std::min(text_ids::kPlaceNames.at(place), text_ids::kPlaceNames.last());
        setUiMapName(m_pMapName[static_cast<std::size_t>(place)], text(id));
    }
}

void UI_WorldMap::setUiMapName(const std::string& mapName, const std::string& displayName) {
    m_displayNames.emplace(mapName, displayName);
}

const char* UI_WorldMap::getUiMapName(const std::string& mapName) const {
    const auto found = m_displayNames.find(mapName);
    return found == m_displayNames.end() ? nullptr : found->second.c_str();
}

void UI_WorldMap::selectPopupProcess(bool yes) {
    UI_WorldMap* map = screen();
    if (!map) return;
    if (!yes) {
        call(*map, "cancelPopup");
        return;
    }
    // The movie answers with the travel command and the destination.
    map->confirmPopupOK();
    if (MenuMgr* menus = MenuMgr::getInstance())
        if (UI_Vender* shop = menus->Get_Vender()) shop->closeFromOutside();
    map->m_menuEvent = {MenuEventId::InGameMenuClosed, 0, 0};
    map->postMenuEvent();
    enable(MENU_IN_GAME_MENU, false);
    call(*map, "hideBack");
}

void UI_WorldMap::close() {
    enable(MENU_WORLD_MAP, false);
    if (m_origin == FromMiniMap) {
        // No shop is open behind a map reached from the mini map: the player goes back one step, to that map, filled
        // again as the in-game menu's Map fills it; its own Back then leads to the menu.
        enable(MENU_MINI_MAP, true);
        m_menuEvent = {MenuEventId::MiniMapOpened, 0, 0};
        postMenuEvent();
    } else if (MenuMgr* menus = MenuMgr::getInstance()) {
        if (UI_Vender* shop = menus->Get_Vender()) shop->setVisibleMainWindow(true);
    }
    m_open = false;
}

void UI_WorldMap::askToTravel(const char* destination) {
    goToTarget = formatText(text(text_ids::kTravelQuestion), {destination});
    if (goToTarget.size() >= kQuestionSize) {
        // Cut before a character that would not fit whole.
        std::size_t end = kQuestionSize - 1;
        while (end > 0 && (static_cast<unsigned char>(goToTarget[end]) & 0xC0) == 0x80) --end;
        goToTarget.resize(end);
    }
    askYesNo(selectPopupProcess, goToTarget, text_ids::kYes, text_ids::kNo);
}

void UI_WorldMap::travel(const char* destination) {
    // The airship flies to the world's places only.
    if (!destination || !isPlace(destination)) return;
    ports::get<IScene3D>().Set3DRenderEnable(true);
    // The page closes as the airship leaves: nothing of it stays over the place it lands.
    enable(MENU_WORLD_MAP, false);
    m_open = false;
    ports::get<ITravel>().OnMapMove(levelOf(destination));
}

void UI_WorldMap::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    switch (commandNumber(command)) {
    case Close: close(); break;
    case AskToTravel: askToTravel(arguments ? arguments : ""); break;
    case Travel: travel(arguments); break;
    default: reportUnhandled(command, arguments); break;
    }
}
