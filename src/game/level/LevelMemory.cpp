#include "game/characters/CCharacter.h"
#include "game/flow/GameFlow.h"
#include "game/quest/QuestSystem.h"
#include "game/sound/KiruSoundManager.h"

// What the game remembers of its levels between visits: opened boxes, world-map states and where riding is not
// allowed; and the move that the world map chooses.

namespace {

/// The spawn position that every level gives its arrival from the world map.
constexpr char kWorldMapArrival[] = "ap";
/// The world-map state of a level that the player may travel to.
constexpr int kWorldMapOpened = 2;

}  // namespace

void GameFlow::NoticeBoxOpened(std::string_view propertyFile, std::uint32_t boxNumber) {
    auto found = m_progress.openedBoxes.find(propertyFile);
    if (found == m_progress.openedBoxes.end())
        found = m_progress.openedBoxes.emplace(std::string(propertyFile), std::set<std::uint32_t>{}).first;
    found->second.insert(boxNumber);
}

void GameFlow::SetWorldMapState(std::string_view levelName, int state) {
    m_progress.worldMapStates.insert_or_assign(std::string(levelName), state);
}

int GameFlow::GetWorldMapState(std::string_view levelName) const {
    // A level whose opening quest is done is open, whatever was stored.
    const auto& openers = CQuestDictoinary::GetInstance()->mapOpenQuests;
    if (const auto opener = openers.find(levelName);
        opener != openers.end() && CQuestProc::GetInstance()->IsDone(opener->second))
        return kWorldMapOpened;
    const auto stored = m_progress.worldMapStates.find(levelName);
    return stored == m_progress.worldMapStates.end() ? 0 : stored->second;
}

void GameFlow::SetRideImpossibleArea(std::string_view levelName, int groundGroup) {
    auto found = m_story.rideImpossibleAreas.find(levelName);
    if (found == m_story.rideImpossibleAreas.end())
        found = m_story.rideImpossibleAreas.emplace(std::string(levelName), std::set<int>{}).first;
    found->second.insert(groundGroup);
}

bool GameFlow::CheckRideEnable(const CCharacter* character) const {
    const auto found = m_story.rideImpossibleAreas.find(m_level.name);
    if (found == m_story.rideImpossibleAreas.end() || !character) return true;
    return found->second.count(character->m_groundTag) == 0;
}

void GameFlow::OnMapMove(std::string_view levelName) {
    m_level.name = levelName;
    m_level.portalExitName = kWorldMapArrival;
    m_navigation.arrowShown = false;
    m_loading.resetParty = false;
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->StopAmbient();
    Set_Child_State(GAME_LEVEL_LEAVING);
}
