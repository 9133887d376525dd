#include "game/flow/GameFlow.h"
#include "game/sound/KiruSoundManager.h"

// The move that the world map chooses.

namespace {

/// The spawn position that every level gives its arrival from the world map.
constexpr char kWorldMapArrival[] = "ap";

}  // namespace

void GameFlow::Travel::OnMapMove(std::string_view levelName) {
    m_flow.m_level.name = levelName;
    m_flow.m_level.portalExitName = kWorldMapArrival;
    m_flow.m_navigation.arrowShown = false;
    m_flow.m_loading.resetParty = false;
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->StopAmbient();
    m_flow.Set_Child_State(GAME_LEVEL_LEAVING);
}
