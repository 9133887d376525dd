/*
 * Carries requests from code below the menus up to the screens, the tutorials and the trophies,
 * through one stateless object that GameFlow registers as the answer to the IGameCalls port. Each
 * call looks up the menu manager again and does nothing if the screen it needs is not there. Calls
 * that open a popup or the chapter result load their screen first; the others, such as the race
 * display, act only on a screen that is already present.
 */
#include "game/flow/GameCalls.h"

#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_ChapterResult.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/menus/field/UI_Race.h"
#include "game/quest/TrophySystem.h"

#include <algorithm>
#include <array>

namespace flow {
namespace {

MenuMgr* menus() {
    return MenuMgr::getInstance();
}

/// The screen of `id`, loaded when it is not open; null without menus.
MenuMgr* menusWithScreen(int id) {
    // Loading is tried only when the screen is absent, so an open one keeps its state. The menus
    // are returned whether or not the load succeeded, which is why callers still test the screen
    // itself.
    MenuMgr* made = menus();
    if (made && !made->getScreen(id)) made->LoadSwf(id);
    return made;
}

UI_Race* raceHud() {
    MenuMgr* made = menus();
    return made ? made->getRace() : nullptr;
}

class GameCalls final : public IGameCalls {
public:
    bool HasMenus() const override { return menus() != nullptr; }

    void ShowTransition(bool show, int mode, bool force) override {
        MenuMgr* made = menus();
        if (UI_Transition* transition = made ? made->GetTransition() : nullptr) transition->SetShow(show, mode, force);
    }
    void ShowMapTitle(int title) override {
        MenuMgr* made = menus();
        if (UI_MapTitle* screen = made ? made->Get_MapTitle() : nullptr) screen->showMapTitle(title);
    }
    void HideJoystick() override {
        MenuMgr* made = menus();
        UI_Joystick* joystick = made ? made->Get_Joystic() : nullptr;
        if (joystick && joystick->isShown()) joystick->setShow(false);
    }
    void ShowPopupBox(const char* first, const char* second) override {
        MenuMgr* made = menusWithScreen(MENU_DIALOG);
        if (UI_Dialog* box = made ? made->Get_Dialog() : nullptr) box->setPopupBox(first, second);
    }
    void ShowItemInfo(const char* text) override {
        // Told where notices may show: a script's notice waits out the conversation or the cut scene it came in.
        MenuMgr* made = menusWithScreen(MENU_GET_ITEM);
        GameFlow* game = GameFlow::running();
        // Without the screen the notice is dropped here, before it could join the flow's queue.
        if (!made || !made->Get_GetItem()) return;
        if (game) {
            // The flow shows the text at once if the field is free and no script notice waits, and
            // queues it otherwise. It takes a std::string, which must not be built from null, so
            // null becomes an empty text.
            game->tellWhereNoticesMay(text ? text : "");
        } else {
            // With no running flow there is no queue to wait in, so the popup opens immediately.
            made->Get_GetItem()->setItemInfoPopup(true, text);
        }
    }
    void ShowQuestion(void (*answer)(bool), const char* text, const char* yes, const char* no) override {
        MenuMgr* made = menusWithScreen(MENU_GET_ITEM);
        // A question skips the notice queue and goes straight to the popup; `answer` is a plain
        // function pointer, so it can carry no captured state.
        if (UI_GetItem* hud = made ? made->Get_GetItem() : nullptr) hud->setPopup(answer, text, yes, no);
    }
    void ShowChapterResult(int chapter) override {
        MenuMgr* made = menusWithScreen(MENU_CHAPTER_RESULT);
        if (UI_ChapterResult* result = made ? made->getChapterResult() : nullptr) result->init(chapter);
    }
    void EnableScreen(int screen, bool on) override {
        // Does not load the screen, unlike the popup calls above.
        if (MenuMgr* made = menus()) made->setUIProcessEnable(screen, on);
    }

    void SetRaceHandlingSense(float value) override {
        if (MenuMgr* made = menus()) made->raceHandlingSense = value;
    }
    void SetRaceSpeedMultiply(float value) override {
        if (MenuMgr* made = menus()) made->raceSpeedMultiply = value;
    }
    void ShowRaceStart() override {
        if (UI_Race* hud = raceHud()) hud->setStart();
    }
    void ShowRaceFinish(bool inTime) override {
        if (UI_Race* hud = raceHud()) hud->displayFinish(inTime);
    }
    void ShowRaceTime(std::int32_t minutes, std::int32_t seconds, std::int32_t hundredths) override {
        if (UI_Race* hud = raceHud()) hud->displayTime(minutes, seconds, hundredths);
    }
    void ShowRaceFlags(std::int32_t passed, std::int32_t total) override {
        if (UI_Race* hud = raceHud()) hud->displayFlag(passed, total);
    }
    void ShowRaceResult(std::int32_t time, std::int32_t best, std::int32_t limit, std::int32_t reward,
                        std::span<const std::int32_t> paid) override {
        if (UI_Race* hud = raceHud()) hud->displayResult(time, best, limit, reward, paid);
    }

    void ApplyTutorialProgress(bool known, std::span<const std::uint8_t> flags) override {
        CTutorialManager& tutorials = *CTutorialManager::GetInstance();
        if (!known) {
            tutorials.SetAllDone();
        } else {
            std::array<std::uint8_t, CTutorialManager::kSlots> done{};
            // Copies no more than both sides hold: with fewer flags than kSlots the remaining
            // slots stay 0 from the initialiser, and flags beyond kSlots are ignored.
            std::copy_n(flags.begin(), std::min(flags.size(), done.size()), done.begin());
            tutorials.SetFlags(done);
        }
        // Runs after both branches, so the refresh sees the flags just set.
        tutorials.ReFreshTutorialState();
    }

    void TrophyTrigger(std::uint32_t kind, std::uint32_t value) override {
        CTrophyProc::GetInstance()->OnTrigger(kind, value);
    }
};

}  // namespace

// The object is built at the first call and lives until the process ends, so the reference may be
// kept.
IGameCalls& gameCalls() {
    static GameCalls calls;
    return calls;
}

}  // namespace flow
