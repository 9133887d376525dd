#include "game/level/LevelArrival.h"

#include "game/data/ButtonTexts.h"
#include "game/data/GameLog.h"
#include "game/flow/GameFlow.h"
#include "game/menus/ScreenCalls.h"
#include "game/quest/QuestSystem.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveTexts.h"

#include <array>

namespace level {
namespace {

/// Level names are told apart by their first characters only.
constexpr std::size_t kComparedLength = 16;
constexpr std::array<std::string_view, 3> kNeverSaved = {"chamber", "arena_inside", "training_room"};
constexpr int kAutosaveFailedText = save::texts::AutosaveFailed;

bool sameLevel(std::string_view a, std::string_view b) {
    return a.substr(0, kComparedLength) == b.substr(0, kComparedLength);
}

}  // namespace

bool levelAutosaves(std::string_view levelName) {
    for (const std::string_view never : kNeverSaved)
        if (sameLevel(levelName, never)) return false;
    return !(sameLevel(levelName, "forest") && CQuestProc::GetInstance()->IsDone(kForestSaveEndQuest));
}

bool saveOnArrival(GameFlow& game) {
    if (CQuestProc::GetInstance()->currentQuests.empty()) return false;
    bool written = false;
    if (!game.loading().loadedFromSave && !game.loading().secondArrival && levelAutosaves(game.level().name)) {
        written = save::VQ_DoSave(save::kAutosaveSlot, &game.progress().saveHeader);
        if (!written) gameError("the automatic save on arriving in %s was not written", game.level().name.c_str());
        // The player is told when the automatic save starts failing, not at every arrival while it goes on failing.
        if (!written && !game.saveTrouble().autosaveFailed)
            screen_calls::tell(nullptr, screen_calls::text(kAutosaveFailedText), button_texts::Ok);
        game.mutableSaveTrouble().autosaveFailed = !written;
    }
    game.mutableLoading().loadedFromSave = false;
    game.mutableLoading().secondArrival = false;
    return written;
}

}  // namespace level
