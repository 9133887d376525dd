#include "game/level/LevelArrival.h"

#include "game/data/GameLog.h"
#include "game/data/LevelNames.h"
#include "game/data/QuestNumbers.h"
#include "game/data/TextNumbers.h"
#include "game/flow/GameFlow.h"
#include "game/menus/ScreenCalls.h"
#include "game/quest/QuestSystem.h"
#include "game/save/SaveGame.h"

#include <array>

namespace level {
namespace {

/// Level names are told apart by their first characters only.
constexpr std::size_t kComparedLength = 16;

bool sameLevel(std::string_view levelName, levels::Name level) {
    return levelName.substr(0, kComparedLength) == level.view().substr(0, kComparedLength) ||
           levels::is(levelName, level);
}

}  // namespace

bool levelAutosaves(std::string_view levelName) {
    for (const levels::Name never : levels::kNeverSaved)
        if (sameLevel(levelName, never)) return false;
    return !(sameLevel(levelName, levels::kForest) && CQuestProc::GetInstance()->IsDone(quests::kForestSavesEnd));
}

bool saveOnArrival(std::string_view levelName, flow::Loading& loading, flow::Progress& progress,
                   flow::SaveTrouble& trouble) {
    if (CQuestProc::GetInstance()->currentQuests.empty()) return false;
    bool written = false;
    if (!loading.loadedFromSave && !loading.secondArrival && levelAutosaves(levelName)) {
        written = save::VQ_DoSave(save::kAutosaveSlot, &progress.saveHeader);
        // The automatic save is the last save as much as one the player makes: a game over goes on from it.
        if (written) progress.continueSlot = save::kAutosaveSlot;
        if (!written) gameError("the automatic save on arriving in %s was not written", std::string(levelName).c_str());
        // The player is told when the automatic save starts failing, not at every arrival while it goes on failing.
        if (!written && !trouble.autosaveFailed)
            screen_calls::tell(nullptr, screen_calls::text(text_ids::kAutosaveFailed), text_ids::kOk);
        trouble.autosaveFailed = !written;
    }
    loading.loadedFromSave = false;
    loading.secondArrival = false;
    return written;
}

}  // namespace level
