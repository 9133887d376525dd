#include "game/quest/WorldMapState.h"

#include "game/data/GameState.h"
#include "game/quest/QuestSystem.h"

namespace {

/// The world-map state of a level that the player may travel to.
constexpr int kWorldMapOpened = 2;

}  // namespace

int worldMapState(const GameState& game, std::string_view levelName) {
    const auto& openers = CQuestDictoinary::GetInstance()->mapOpenQuests;
    if (const auto opener = openers.find(levelName);
        opener != openers.end() && CQuestProc::GetInstance()->IsDone(opener->second))
        return kWorldMapOpened;
    return game.storedWorldMapState(levelName);
}
