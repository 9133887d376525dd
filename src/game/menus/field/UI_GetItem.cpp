/*
 * Connects the field's action button, pause button and shared popups to the movie that draws them.
 * Methods push values to the movie through InvokeASCallback, and presses come back as numbered
 * commands in OnFSCommand. Talk, use and pause presses become menu events, a dismount press calls
 * a script function, and a popup's button runs the callback stored when that popup was opened.
 * There is one notice clip, so further notices wait in m_waitingNotices and appear one at a time
 * as each is answered.
 */
#include "game/menus/field/UI_GetItem.h"
#include "game/characters/CPartySystem.h"
#include "game/data/Ports.h"

#include "game/characters/CPlayer.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/TextNumbers.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/script/CScriptManager.h"
#include "game/script/ScriptPorts.h"
#include "qbswf/timeline/character.h"

namespace {

using screen_calls::enable;

constexpr char kRoot[] = "_root";
constexpr char kDismount[] = "VuvodudGetoffZedire";

// The numbers that the movie sends as text. answerWithBack sends 8, 9 and 10 as literals of its
// own, so a change here must be made there too.
enum Command : int {
    Act = 2,
    Use = 3,
    Dismount = 6,
    Pause = 7,
    Yes = 8,
    No = 9,
    SingleAnswer = 10,
};

/// The movie's code of the action button of each mode.
constexpr int kButtonCodes[] = {4, 3, 2, 5, 6, -1};

}  // namespace

// The mode is also the index into kButtonCodes: UseButton (1) sends code 3, TalkButton (2) sends 2
// and NoButton (5) sends -1. A mode outside 0 to 5 still goes to the base class, but the movie's
// button is left as it was.
void UI_GetItem::setState(int mode) {
    if (mode == getState()) return;
    enable(MENU_GET_ITEM, true);
    // Sent with each change of mode, so that a control side changed in the options reaches the
    // movie here.
    const qbswf::as_value side[] = {GameOption::GetInstance()->getCustomizeJoystic()};
    InvokeASCallback(kRoot, "setm_nLeftRightMode", side, 1);
    IMenuBase::setState(mode);
    if (mode < 0 || mode >= static_cast<int>(std::size(kButtonCodes))) return;
    const qbswf::as_value button[] = {kButtonCodes[mode]};
    InvokeASCallback(kRoot, "setButton", button, 1);
}

void UI_GetItem::showDisableButton() {
    setState(DisabledButton);
}

void UI_GetItem::hideAll() {
    // Sends the code that NoButton would, but straight to the movie, so getState() still gives the
    // mode from before.
    const qbswf::as_value none[] = {-1};
    InvokeASCallback(kRoot, "setButton", none, 1);
    showPauseButton(false);
}

void UI_GetItem::showPauseButton(bool show) {
    m_pauseButton = show;
    // Only showing switches the screen on; hiding the button must not bring up a screen that is
    // off.
    if (show) enable(MENU_GET_ITEM, true);
    const qbswf::as_value value[] = {show};
    InvokeASCallback(kRoot, "setPauseBtn", value, 1);
}

void UI_GetItem::setFieldUI() {
    if (MenuMgr* menus = MenuMgr::getInstance()) {
        // The stick's screen is loaded on demand, before it is asked for. Its setShow(true)
        // already shows the pause button through the menu manager; the call further down covers
        // the case where no stick was found.
        if (!menus->getScreen(MENU_JOYSTICK)) menus->LoadSwf(MENU_JOYSTICK);
        if (UI_Joystick* joystick = menus->Get_Joystic()) joystick->setShow(true);
    }
    showDisableButton();
    showPauseButton(true);
    ports::get<ISceneControl>().SetPauseByButton(false, true);
}

void UI_GetItem::setPopup(YesNoCallback answer, const char* text, const char* yesLabel, const char* noLabel) {
    enable(MENU_GET_ITEM, true);
    // A null callback is allowed: the question still shows, and its answer then calls nothing.
    // Null texts are sent as empty ones.
    m_yesNo = answer;
    const qbswf::as_value values[] = {text ? text : "", yesLabel ? yesLabel : "", noLabel ? noLabel : ""};
    InvokeASCallback(kRoot, "setPopup", values, 3);
}

void UI_GetItem::setsinglePopup(SingleCallback answer, const char* text, const char* buttonLabel) {
    // A notice never takes the place of one still unread: it waits for that one's button (several skills learnt
    // at one level are each told).
    const qbswf::character* shown = Find("single");
    // m_single alone is not enough: a notice may be opened with a null callback, and then only its
    // visible clip tells that it is still unread.
    if (m_single || (shown && shown->get_visible())) {
        // The queue holds its own copies of both texts, so the caller's pointers need not outlive
        // this call.
        m_waitingNotices.push_back({answer, text ? text : "", buttonLabel ? buttonLabel : ""});
        return;
    }
    enable(MENU_GET_ITEM, true);
    m_single = answer;
    const qbswf::as_value values[] = {text ? text : "", buttonLabel ? buttonLabel : ""};
    InvokeASCallback(kRoot, "setsinglePopup", values, 2);
}

// Withdraws the question without an answer: its callback is forgotten, not called.
void UI_GetItem::hideMultiPopup() {
    m_yesNo = nullptr;
    InvokeASCallback(kRoot, "hidePopup");
}

void UI_GetItem::hideSinglePopup() {
    m_single = nullptr;
    // The notices still in the queue are dropped as well, and their callbacks are not called.
    m_waitingNotices.clear();
    InvokeASCallback(kRoot, "hideSinglePopup");
}

void UI_GetItem::setItemInfoPopup(bool shown, const char* text) {
    if (shown) enable(MENU_GET_ITEM, true);
    const qbswf::as_value values[] = {shown, text ? text : "", CTextManager::GetInstance()->GetStr(text_ids::kOk)};
    InvokeASCallback(kRoot, "setInfoPopup", values, 3);
}

namespace {

/// The movie's popups, each a clip that shows while it waits for its answer.
constexpr const char* kQuestionClip = "yesNo";
constexpr const char* kNoticeClip = "single";
constexpr const char* kInformationClip = "info";

}  // namespace

// A stored callback is proof enough. A popup opened without one is found by its visible clip,
// which counts only while the screen is enabled.
bool UI_GetItem::answerablePopupShown() {
    if (m_yesNo || m_single) return true;
    const MenuMgr* menus = MenuMgr::getInstance();
    if (!menus || !menus->isEnabled(MENU_GET_ITEM)) return false;
    for (const char* clip : {kQuestionClip, kNoticeClip}) {
        if (const qbswf::character* popup = Find(clip); popup && popup->get_visible()) return true;
    }
    return false;
}

bool UI_GetItem::popupShown() {
    if (m_yesNo || m_single) return true;
    const MenuMgr* menus = MenuMgr::getInstance();
    if (!menus || !menus->isEnabled(MENU_GET_ITEM)) return false;
    for (const char* clip : {kQuestionClip, kNoticeClip, kInformationClip}) {
        if (const qbswf::character* popup = Find(clip); popup && popup->get_visible()) return true;
    }
    return false;
}

// Closes the popup in the movie, then feeds in the command that its button sends, so callbacks run
// by the same path as for a press. With notice A showing and B queued, BACK hides A, command 10
// runs A's callback, and B follows if no other notice is up. A question goes before a notice, and
// a notice before the information popup, which has no callback and is just closed.
bool UI_GetItem::answerWithBack(bool yes) {
    if (!popupShown()) return false;
    const auto shows = [this](const char* clip) {
        const qbswf::character* popup = Find(clip);
        return popup && popup->get_visible();
    };
    if (m_yesNo || shows(kQuestionClip)) {
        // Hidden first: an answer that asks again shows its own question.
        hideMultiPopupKeeping();
        OnFSCommand(yes ? "8" : "9", "");
    } else if (m_single || shows(kNoticeClip)) {
        hideSinglePopupKeeping();
        OnFSCommand("10", "");
    } else {
        setItemInfoPopup(false, "");
    }
    return true;
}

// Looks again for a notice that is up, because the callback that has just run may have opened one.
// That one then goes first, and the queue waits for its answer.
void UI_GetItem::showWaitingNotice() {
    const qbswf::character* shown = Find("single");
    if (m_waitingNotices.empty() || m_single || (shown && shown->get_visible())) return;
    // Taken out before pop_front destroys the entry; the pointers passed below stay good as long
    // as this local lives.
    const WaitingNotice next = std::move(m_waitingNotices.front());
    m_waitingNotices.pop_front();
    setsinglePopup(next.answer, next.text.c_str(), next.button.c_str());
}

// Unlike hideMultiPopup it leaves m_yesNo set, so that the command sent next still finds its
// callback.
void UI_GetItem::hideMultiPopupKeeping() {
    InvokeASCallback(kRoot, "hidePopup");
}

void UI_GetItem::hideSinglePopupKeeping() {
    InvokeASCallback(kRoot, "hideSinglePopup");
}

void UI_GetItem::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    switch (commandNumber(command)) {
    case Act:
        m_menuEvent = {MenuEventId::Talk, 0, 0};
        postMenuEvent();
        break;
    case Use:
        m_menuEvent = {MenuEventId::Interact, 0, 0};
        postMenuEvent();
        break;
    case Dismount: {
        const CPlayer* leader = partyLeader();
        if (leader && leader->IsMounted()) CScriptManager::GetInstance()->CallFunction(kDismount, false);
        break;
    }
    case Pause: {
        m_pauseButton = false;
        GameState* game = GameState::GetInstanceIfAny();
        // Outside the field scene, or with a change of state pending, the press opens no menu and
        // posts no event.
        if (!game || game->getState() != GAME_FIELD_SCENE || game->isStateChangePending()) break;
        m_menuEvent = {MenuEventId::InGameMenuOpened, 0, 0};
        postMenuEvent();
        MenuMgr* menus = MenuMgr::getInstance();
        if (!menus) break;
        if (UI_Joystick* joystick = menus->Get_Joystic()) joystick->setShow(false);
        setState(NoButton);
        // Must come after setState, which switches this screen on again when the mode changes.
        menus->setUIProcessEnable(MENU_GET_ITEM, false);
        if (!menus->getScreen(MENU_IN_GAME_MENU)) menus->LoadSwf(MENU_IN_GAME_MENU);
        if (UI_InGameMenu* menu = menus->Get_InGameMenu()) menu->initFromField();
        break;
    }
    case Yes:
    case No:
        // Cleared before the call, so that an answer that opens another question keeps its callback.
        if (YesNoCallback answer = m_yesNo) {
            m_yesNo = nullptr;
            answer(commandNumber(command) == Yes);
        }
        break;
    case SingleAnswer:
        if (SingleCallback answer = m_single) {
            m_single = nullptr;
            answer();
        }
        showWaitingNotice();
        break;
    default: break;
    }
}
