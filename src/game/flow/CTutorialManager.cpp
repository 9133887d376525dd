/*
 * Runs at most one tutorial at a time, driven by Update: while none is current it picks the first
 * one whose moment has come, then calls its script. m_current names the tutorial in progress, and
 * m_started says that its script has been called. A tutorial ends through CompleteTutorial, which
 * its script reports, or through StopTutorials, when its battle or race is over or a stop request
 * names it. Both take the overlay down and, after a battle tutorial, put the party control option
 * back.
 */
#include "game/flow/CTutorialManager.h"
#include "game/data/AppSession.h"

#include "game/battle/CBattleManager.h"
#include "game/characters/CPartySystem.h"
#include "game/data/GameState.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Tutorial.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_LeaderChange.h"
#include "game/menus/party/UI_Shard.h"
#include "game/menus/party/UI_Vender.h"
#include "game/race/CZedireRaceManager.h"
#include "game/save/TutorialFile.h"
#include "game/script/CScriptManager.h"

#include <algorithm>

namespace {

// Indexed by tutorial number, so the order must match the cases in offered; slot 0 is null because
// 0 means that none runs.
constexpr const char* kScripts[CTutorialManager::kSlots] = {
    nullptr,
    "data/script/tutorials/explain_battle_attack.lua",
    "data/script/tutorials/explain_battle_item.lua",
    "data/script/tutorials/explain_battle_limitbreak.lua",
    "data/script/tutorials/explain_battle_ai.lua",
    "data/script/tutorials/explain_party_change.lua",
    "data/script/tutorials/explain_inventory.lua",
    "data/script/tutorials/explain_equipment.lua",
    "data/script/tutorials/explain_shard.lua",
    "data/script/tutorials/explain_race.lua",
};

/// The party-change tutorial needs someone to change with.
constexpr std::size_t kPartyChangeMembers = 3;
/// The overlay's skip button: hidden, then hidden and reset.
constexpr int kSkipHidden = 0;
constexpr int kSkipReset = 2;

GameState* game() {
    return GameState::GetInstanceIfAny();
}

StateCode state() {
    GameState* current = game();
    return current ? current->getState() : GAME_NO_REQUEST;
}

MenuMgr* menus() {
    return MenuMgr::getInstance();
}

/// Made when `make` asks for it; otherwise null while no tutorial has shown it.
UI_Tutorial* overlay(bool make = false) {
    MenuMgr* all = menus();
    if (!all) return nullptr;
    if (make && !all->getScreen(MENU_TUTORIAL)) all->LoadSwf(MENU_TUTORIAL);
    return all->getTutorial();
}

/// The overlay is switched off, and fades out over the screen under it for a few frames. Its ring and its hand go at
/// once: a tutorial that has ended points at nothing more, and a screen that the player opens meanwhile (the race's
/// pause, right after a skip) would have them standing over its own buttons.
void closeOverlay() {
    MenuMgr* all = menus();
    if (!all) return;
    if (UI_Tutorial* screen = all->getTutorial(); screen && all->isEnabled(MENU_TUTORIAL)) {
        screen->setFlashPoint(false, 0, 0, 0);
        screen->setCursor(false, 0, 0);
    }
    all->setUIProcessEnable(MENU_TUTORIAL, false);
}

void setModal(bool on) {
    if (MenuMgr* all = menus()) all->setModal(on);
}

/// The running game's battle and party; null outside a game.
CBattleManager* battle() {
    const GameFlow* flow = GameFlow::running();
    return flow ? flow->battle() : nullptr;
}
const CPartySystem* party() {
    const GameFlow* flow = GameFlow::running();
    return flow ? flow->party() : nullptr;
}

void resumeBattle() {
    if (CBattleManager* running = battle()) running->SetPause(false, true);
}

void clearBattleIdle() {
    AppSession::current().battleIdle = false;
}

}  // namespace

const char* CTutorialManager::ScriptFile(int tutorial) {
    return valid(tutorial) ? kScripts[tutorial] : nullptr;
}

void CTutorialManager::InitTutorials() {
    m_allDone = 0;
    m_current = 0;
    m_stopRequest = 0;
    m_stopTimer = 0;
    m_started = 0;
    m_runCounts = {};
    m_done = {};
    m_scripts = {};
    m_savedPartyControl = 0;
}

void CTutorialManager::ReFreshTutorialState() {
    m_stopRequest = 0;
}

void CTutorialManager::RequestStop() {
    // Acted on at the next Update, through checkRunning, so the calling script is not stopped from
    // inside its own call. With no tutorial running m_current is 0, which leaves no request.
    m_stopRequest = m_current;
    m_stopTimer = 0;
}

void CTutorialManager::SetDone(int tutorial) {
    if (valid(tutorial)) m_done[static_cast<std::size_t>(tutorial)] = 1;
}

bool CTutorialManager::IsDone(int tutorial) const {
    return valid(tutorial) && m_done[static_cast<std::size_t>(tutorial)] != 0;
}

std::uint32_t CTutorialManager::GetRunCount(int tutorial) const {
    return valid(tutorial) ? m_runCounts[static_cast<std::size_t>(tutorial)] : 0;
}

void CTutorialManager::SetFlags(const std::array<std::uint8_t, kSlots>& flags) {
    // Any nonzero byte becomes 1. m_allDone is left alone; DoNextActiveTutorial sets it when it
    // finds 1 to 9 all done.
    for (std::size_t i = 0; i < kSlots; ++i) m_done[i] = flags[i] != 0 ? 1 : 0;
}

void CTutorialManager::SetAllDone() {
    m_done.fill(1);
    m_allDone = 1;
}

bool CTutorialManager::offered(int tutorial) const {
    if (IsDone(tutorial)) return false;
    const GameState* current = game();
    if (!current) return false;
    switch (tutorial) {
    case 1:
    case 2:
    case 3:
    case 4:
        // Tutorial 3 is offered only while the count of started battles is 3, so one missed in its
        // battle does not come up in a later one.
        return state() == GAME_BATTLE &&
               current->progress().counters.battlesStarted == static_cast<std::uint32_t>(tutorial);
    case 5: {
        const UI_LeaderChange* order = menus() ? menus()->Get_LeaderChange() : nullptr;
        return state() == GAME_FIELD_SCENE && order && order->isOpen() && party() &&
               party()->GetMembers().size() > kPartyChangeMembers;
    }
    case 6: {
        const UI_Vender* shop = menus() ? menus()->Get_Vender() : nullptr;
        return state() == GAME_FIELD_SCENE && shop && shop->isItemUseOpen();
    }
    case 7: {
        const UI_Inven* inventory = menus() ? menus()->Get_Inven() : nullptr;
        return state() == GAME_FIELD_SCENE && inventory && inventory->checkVisible() && inventory->getPage() == 0;
    }
    case 8: {
        const UI_Shard* shards = menus() ? menus()->Get_Shard() : nullptr;
        return state() == GAME_FIELD_SCENE && shards && shards->isOpen();
    }
    case 9: return state() == GAME_RACE;
    default: return false;
    }
}

void CTutorialManager::DoNextActiveTutorial() {
    if (m_current != 0) return;
    // This empty range serves the states without tutorials: the loop below does not run, and only
    // the check for all done is left.
    int first = 0;
    int last = -1;
    switch (state()) {
    case GAME_BATTLE:
        first = 1;
        last = 4;
        break;
    case GAME_FIELD_SCENE:
        first = 5;
        last = 8;
        break;
    case GAME_RACE: first = last = 9; break;
    default: break;
    }
    for (int tutorial = first; tutorial <= last; ++tutorial) {
        if (offered(tutorial)) {
            m_current = tutorial;
            return;
        }
    }
    // Slot 0 is left out: SetDone, CompleteTutorial and StopTutorials do not set it, so it could
    // hold the answer at false.
    const bool allDone = std::all_of(m_done.begin() + kFirstTutorial, m_done.end(), [](std::uint8_t f) { return f; });
    if (allDone) m_allDone = 1;
}

void CTutorialManager::Update(std::uint32_t dt) {
    if (m_allDone) return;
    if (m_current == 0) {
        DoNextActiveTutorial();
        if (m_stopRequest != 0) {
            // Say tutorial 7 was skipped with the inventory still open: it is picked again, put
            // back to 0 here, and the timer restarts, so the request holds. Once the inventory is
            // closed nothing is picked, the timer runs past kStopRequestLife, and 7 can be offered
            // again.
            if (m_current == 0) {
                ageStopRequest(dt);
            } else if (m_current == m_stopRequest) {
                // The skipped tutorial is not offered again while the request stands.
                m_current = 0;
                m_stopTimer = 0;
                ageStopRequest(dt);
            } else {
                m_stopRequest = 0;
            }
        }
    }
    // Checked before the start, so that a tutorial picked in a battle already over ends here and
    // its script is not called.
    if (m_current != 0) checkRunning(dt);
    if (m_current != 0 && !m_started) startScript();
    // Reached also in the update that sets m_allDone, so touches are released before the early
    // return above takes over.
    setModal(m_current != 0);
}

void CTutorialManager::ageStopRequest(std::uint32_t dt) {
    m_stopTimer += dt;
    if (m_stopTimer > kStopRequestLife) m_stopRequest = 0;
}

void CTutorialManager::checkRunning(std::uint32_t dt) {
    const StateCode now = state();
    if (isBattleTutorial(m_current)) {
        // Without a battle the phase reads GS_END, which is none of the three below, so only the
        // game state decides.
        const GAME_STATE phase = battle() ? battle()->GetGameState() : GS_END;
        const bool battleOver = phase == GS_CEREMONY || phase == GS_RESULT || phase == GS_GAMEOVER;
        if (battleOver || now != GAME_BATTLE) StopTutorials(m_current, true);
    } else if (m_current == 9 && now != GAME_RACE) {
        StopTutorials(m_current, true);
    }
    if (m_stopRequest != 0) {
        // If a stop above has ended the tutorial, m_current is 0 and cannot equal the request. The
        // request is not cleared with the stop, because Update needs it to hold back the tutorial
        // just skipped.
        if (m_stopRequest == m_current) StopTutorials(m_current, false);
        ageStopRequest(dt);
    }
}

void CTutorialManager::startScript() {
    // Kept apart from m_current, which the script may set to 0 from within CallFile by completing.
    const int tutorial = m_current;
    if (UI_Tutorial* screen = overlay(true)) screen->init();
    GameState* current = game();
    if (isBattleTutorial(tutorial) && current) {
        // The player's setting must be read before the next line switches it off;
        // restorePartyControl puts it back at the end.
        m_savedPartyControl = current->options().fullPartyControl ? 1 : 0;
        current->setFullPartyControl(false);
    }
    // Marked before the script runs: a script that completes in its first step has cleared it again by the time
    // CallFile returns.
    m_started = 1;
    const ScriptHandle handle = CScriptManager::GetInstance()->CallFile(ScriptFile(tutorial), true);
    // The script completed in its first step and the ending has tidied up. Keeping the handle
    // would have a later StopTutorials stop a script that is gone.
    if (m_current != tutorial) return;
    if (handle == 0) {
        // The script is missing, failed or ended without completing: nothing would ever release the touches.
        StopTutorials(tutorial, true);
        return;
    }
    m_scripts[static_cast<std::size_t>(tutorial)] = handle;
}

void CTutorialManager::restorePartyControl() {
    GameState* current = game();
    if (!current) return;
    const bool saved = m_savedPartyControl != 0;
    // A second call after the restore changes nothing. Otherwise both places are set, because
    // GameFlow::AdjustOption copies the value out of GameOption and the two must agree.
    if (saved == current->options().fullPartyControl) return;
    GameOption::GetInstance()->setFullPartyControl(saved ? 1 : 0);
    current->setFullPartyControl(saved);
}

void CTutorialManager::store() const {
    const GameState* current = game();
    if (!current) return;
    save::TutorialFlags flags{};
    std::copy(m_done.begin(), m_done.end(), flags.begin());
    if (save::UpdateTutorial(current->progress().gameSerial, flags) == save::TutorialStore::Failed)
        flow::screens::tellProgressNotSaved("the tutorials' record");
}

void CTutorialManager::CompleteTutorial() {
    const int tutorial = m_current;
    if (!valid(tutorial)) return;
    const auto index = static_cast<std::size_t>(tutorial);
    ++m_runCounts[index];
    m_done[index] = 1;
    m_started = 0;
    // Forgotten rather than stopped, since it is the script itself that reports here.
    m_scripts[index] = 0;
    if (isBattleTutorial(tutorial)) restorePartyControl();
    UI_Tutorial* screen = overlay();
    if (screen) screen->setVisibleSkip(false, kSkipHidden);
    store();
    // No longer running from here, but touches stay limited to the overlay until Update next
    // reaches its setModal.
    m_current = 0;
    if (screen) {
        screen->setDragging(false);
        screen->setVisibleSkip(false, kSkipReset);
    }
    if (MenuMgr* all = menus()) all->liftTutorialHand();
    closeOverlay();
}

void CTutorialManager::StopTutorials(int tutorial, bool markDone) {
    if (!valid(tutorial)) return;
    const auto index = static_cast<std::size_t>(tutorial);
    if (markDone && !m_done[index]) {
        m_done[index] = 1;
        store();
    }
    // Stopping a number that is not current leaves the touches and the party control alone, and
    // goes on with its script and the overlay.
    if (tutorial == m_current) {
        setModal(false);
        clearBattleIdle();
        resumeBattle();
        closeOverlay();
        if (isBattleTutorial(tutorial)) restorePartyControl();
        m_current = 0;
        m_started = 0;
    }
    if (m_scripts[index] != 0) {
        CScriptManager::GetInstance()->StopScript(m_scripts[index]);
        m_scripts[index] = 0;
    }
    if (tutorial == 9) CZedireRaceManager::GetInstance()->SetPause(false);
    // Covers a battle tutorial that is not current, which the block above leaves out; for the
    // current one it repeats the release after its script has been stopped.
    if (isBattleTutorial(tutorial)) {
        clearBattleIdle();
        resumeBattle();
    }
    if (UI_Tutorial* screen = overlay()) {
        screen->setDragging(false);
        screen->setVisibleSkip(false, kSkipReset);
    }
    // A script stopped between its hand's press and its lift leaves the press on the screen below.
    if (MenuMgr* all = menus()) all->liftTutorialHand();
    closeOverlay();
}
