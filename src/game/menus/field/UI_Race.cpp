/*
 * Runs the race screen: init puts it in place of the field's joystick and buttons, and setExit
 * switches it off and shows the joystick and pause button again. In between, the display methods
 * and setters turn times, flags, speed and steering into the values that the movie takes. The
 * movie's commands arrive in OnFSCommand and act on the race manager, to start, boost, pause or
 * leave. The last flag count is kept, so that a change of language can show it again.
 */
#include "game/menus/field/UI_Race.h"
#include "game/data/TextNumbers.h"

#include "game/data/CTextManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/race/CZedireRaceManager.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using screen_calls::enable;

// Handed to the movie's setStr in this order, so an entry may not be moved without changing the
// movie.
constexpr std::array<int, 11> kTexts{text_ids::kReady,      text_ids::kSet,      text_ids::kGo,
                                     text_ids::kFinish,     text_ids::kRaceTime, text_ids::kBestTime,
                                     text_ids::kRaceReward, text_ids::kTime,     text_ids::kResultOk,
                                     text_ids::kNewRecord,  text_ids::kTimeIsUp};
/// The table's mark for a best time that was never set, beside -1.
constexpr std::int32_t kNoBestOther = -10;

// The numbers that the movie sends. One that is not listed matches no case in OnFSCommand and does
// nothing.
enum class RaceCommand { Close = 1, Boost = 2, StartRacing = 3, Leave = 4, Pause = 5 };

MenuMgr* menus() {
    return MenuMgr::getInstance();
}

void showJoystick(bool show) {
    if (UI_Joystick* joystick = menus() ? menus()->Get_Joystic() : nullptr) joystick->setShow(show);
}

UI_GetItem* fieldHud() {
    return menus() ? menus()->Get_GetItem() : nullptr;
}

// Without a menu manager the factor is 1, which leaves the speed unscaled.
float speedMultiply() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->raceSpeedMultiply : 1;
}

float handlingSense() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->raceHandlingSense : 1;
}

struct Split {
    int minutes;
    int seconds;
    int hundredths;
};

// Cuts off what is below a hundredth instead of rounding: 83456 ms gives 1 minute, 23 seconds and
// 45 hundredths.
Split split(std::int32_t milliseconds) {
    return {milliseconds / 60000, (milliseconds / 1000) % 60, (milliseconds / 10) % 100};
}

}  // namespace

// Hiding the stick comes first: it zeroes the deflection, so that none is left over from the
// field, and hides the pause button. The HUD's action button is then taken away before its screen
// goes off.
void UI_Race::init() {
    showJoystick(false);
    enable(MENU_JOYSTICK, false);
    if (UI_GetItem* hud = fieldHud()) hud->hideAll();
    enable(MENU_GET_ITEM, false);
    enable(MENU_RACE, true);
    setStr();
    InvokeASCallback("_root", "init");
}

void UI_Race::setStr() {
    screen_calls::callTexts(*this, "setStr", kTexts);
    const qbswf::as_value language(GameOption::GetInstance()->getLanguage());
    InvokeASCallback("_root", "setLanguage", &language, 1);
}

void UI_Race::languageChanged() {
    const MenuMgr* menus = MenuMgr::getInstance();
    if (!menus || !menus->isEnabled(MENU_RACE)) return;
    setStr();
    // Empty until the first displayFlag, so a change of language before that shows no count.
    if (m_flags) displayFlag(m_flags->first, m_flags->second);
}

void UI_Race::setExit() {
    enable(MENU_RACE, false);
    InvokeASCallback("_root", "setExit");
    enable(MENU_JOYSTICK, true);
    showJoystick(true);
    if (UI_GetItem* hud = fieldHud()) {
        hud->setState(UI_GetItem::DisabledButton);
        hud->showPauseButton(true);
    }
}

void UI_Race::setStart() {
    InvokeASCallback("_root", "startCountdown");
}

// The minutes appear only from 1 up: 0, 7, 5 gives "07.05" and 1, 7, 5 gives "1:07.05".
void UI_Race::displayTime(std::int32_t minutes, std::int32_t seconds, std::int32_t hundredths) {
    if (minutes < 1)
        std::snprintf(m_timeText, sizeof m_timeText, "%02d.%02d", seconds, hundredths);
    else
        std::snprintf(m_timeText, sizeof m_timeText, "%d:%02d.%02d", minutes, seconds, hundredths);
    const qbswf::as_value text(m_timeText);
    InvokeASCallback("_root", "displayTime", &text, 1);
}

void UI_Race::displayFlag(std::int32_t passed, std::int32_t total) {
    m_flags = std::pair{passed, total};
    const qbswf::as_value values[] = {passed, total};
    InvokeASCallback("_root", "displayFlag", values, 2);
}

void UI_Race::displayFinish(bool inTime) {
    const qbswf::as_value values[] = {inTime};
    InvokeASCallback("_root", "displayFinish", values, 1);
}

// Counts equal items and names each once, in the order in which they first appear. For the ids 5,
// 9, 5 the result is the name of 5 with " x2", a comma, then the name of 9. An empty list gives an
// empty name, so displayResult uses the single reward's name instead.
std::string UI_Race::prizeName(std::span<const std::int32_t> paid) {
    std::vector<std::pair<std::int32_t, int>> counted;
    for (const std::int32_t item : paid) {
        const auto same =
            std::find_if(counted.begin(), counted.end(), [&](const auto& entry) { return entry.first == item; });
        if (same == counted.end()) {
            counted.emplace_back(item, 1);
        } else {
            ++same->second;
        }
    }
    std::string name;
    for (const auto& [item, count] : counted) {
        if (!name.empty()) name += ", ";
        name += MenuMgr::getItemKindName(static_cast<std::uint32_t>(item));
        if (count > 1) name += " x" + std::to_string(count);
    }
    return name;
}

void UI_Race::displayResult(std::int32_t time, std::int32_t best, std::int32_t limit, std::int32_t reward,
                            std::span<const std::int32_t> paid) {
    // With no best time yet the hundredths stay at -1, which split does not give for a time of 0
    // or more, and any time counts as a new record.
    Split bestTime{0, 0, -1};
    bool newRecord = true;
    if (best != -1 && best != kNoBestOther) {
        bestTime = split(best);
        newRecord = time < best;
    }
    // Both comparisons are strict: a time equal to the best is no new record, and with a limit of
    // 60000 a time of 59999 is in time but 60000 is not.
    const bool inTime = time < limit;
    const Split used = split(time);
    const Split allowed = split(limit);
    // A prize of several items names each of them: the player is told all that he gained, not the last alone.
    const std::string rewardName =
        paid.empty() ? MenuMgr::getItemKindName(static_cast<std::uint32_t>(reward)) : prizeName(paid);
    // The movie reads these by position, and the count of 13 in the call below must follow any
    // change to the list. The name is kept in a local because c_str() points into it.
    const qbswf::as_value values[] = {
        reward,          rewardName.c_str(), qbswf::as_value(newRecord), qbswf::as_value(inTime), used.minutes,
        used.seconds,    used.hundredths,    bestTime.minutes,           bestTime.seconds,        bestTime.hundredths,
        allowed.minutes, allowed.seconds,    allowed.hundredths,
    };
    InvokeASCallback("_root", "setResult", values, 13);
}

// The limit is scaled by the same factor as the speed, so the cap applies to the number shown.
// With a factor of 1.5 and a limit of 100, a speed of 120 would show 180 and is held at 150. A
// negative speed shows as 0.
void UI_Race::setSpeed(float speed) {
    const float factor = speedMultiply();
    int value = platform::toInt(static_cast<float>(platform::toInt(speed)) * factor);
    if (value < 0) {
        value = 0;
    } else {
        const float top = CZedireRaceManager::GetInstance()->limitSpeed;
        const int cap = platform::toInt(static_cast<float>(platform::toInt(top)) * factor);
        if (cap < value) value = cap;
    }
    const qbswf::as_value shown(value);
    InvokeASCallback("_root", "setSpeed", &shown, 1);
}

// The centre is added after the factor, so the factor changes the swing to either side but not the
// resting place. A result of 0 or less becomes kHandleMinimum, and one above kHandleMaximum is
// held there.
void UI_Race::setHandle(float steering) {
    int value = platform::toInt(steering * handlingSense() + kHandleCentre);
    if (value <= 0) value = kHandleMinimum;
    if (value > kHandleMaximum) value = kHandleMaximum;
    const qbswf::as_value shown(value);
    InvokeASCallback("_root", "setHandle", &shown, 1);
}

void UI_Race::setPause(bool paused) {
    // The player's pause lets go as the scripts' does: whoever pauses the race again does it after this.
    CZedireRaceManager::GetInstance()->SetPlayerPause(false);
    CZedireRaceManager::GetInstance()->SetPause(false);
    const qbswf::as_value flag = qbswf::as_value(paused);
    InvokeASCallback("_root", "setPause", &flag, 1);
}

void UI_Race::hideAll() {
    InvokeASCallback("_root", "hideAll");
}

// Uses the movie's pause call but, unlike setPause, leaves the race manager's own pauses as they
// are.
void UI_Race::hideUI() {
    const qbswf::as_value flag(true);
    InvokeASCallback("_root", "setPause", &flag, 1);
}

void UI_Race::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    switch (static_cast<RaceCommand>(commandNumber(command))) {
    // Only switches the screen off; the joystick and the field's buttons come back through
    // setExit.
    case RaceCommand::Close: enable(MENU_RACE, false); return;
    case RaceCommand::Boost: races.SpeedButtonPressed(); return;
    case RaceCommand::StartRacing:
        // The countdown ends the start state only; a late or repeated end must not restart the clock.
        if (races.race.curState == RACE_START) races.race.StateStart(RACE_RACING);
        return;
    case RaceCommand::Leave: races.race.StateStart(RACE_EXIT); return;
    case RaceCommand::Pause:
        // The player's pause is kept apart from the one set by SetPause; this class lets both go
        // in setPause.
        races.SetPlayerPause(true);
        if (MenuMgr* all = menus()) {
            if (!all->getScreen(MENU_IN_GAME_MENU)) all->LoadSwf(MENU_IN_GAME_MENU);
            if (UI_InGameMenu* menu = all->Get_InGameMenu()) menu->initFromRace();
        }
        return;
    }
}
