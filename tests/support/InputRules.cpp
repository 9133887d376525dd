#include "support/PlayRuleSight.h"

#include "game/app/HostBridge.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Tutorial.h"
#include "game/race/CZedireRaceManager.h"
#include "platform/Numbers.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/RestingButtons.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace support::rules {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// What the player's inputs do.

bool buttonEnabled(const ShownElement& button);

/// What an input may change that the player sees: the state, the screens that are on, the popups, and what the
/// screens draw, a button drawn pressed (taking no tap, as a chosen one is) apart from the others, and every text
/// they draw: a notice answered may give its place to the next one waiting, the same clip and its OK with other
/// words, which the screens' pieces do not hold (its panel spreads over the screen).
struct Situation {
    int state = -1;
    std::vector<int> screens;
    bool question = false, notice = false, dialog = false;
    std::string drawn;

    bool operator==(const Situation&) const = default;

    static Situation of(const RuleSight& sight) {
        Situation now;
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        if (!game || !menus) return now;
        now.state = game->getState();
        for (int id = 0; id < MENU_COUNT; ++id)
            if (menus->isEnabled(id) && !comesAndGoes(id)) now.screens.push_back(id);
        UI_GetItem* popups = menus->Get_GetItem();
        const auto clipShown = [&](const char* clip) {
            const qbswf::character* popup = popups && menus->isEnabled(MENU_GET_ITEM) ? popups->Find(clip) : nullptr;
            return popup && popup->get_visible();
        };
        now.question = popups && popups->hasYesNoCallback();
        // A notice with an answer to give, or one that only tells (what a box held, what a quest paid): each waits
        // for its OK, and its veil takes every other touch.
        now.notice = popups && (popups->hasSingleCallback() || clipShown("single") || clipShown("info"));
        // The words that a level's script begins behind the loading screen wait there unseen: the loading screen,
        // drawn over everything until its Continue, takes the touches, and the words are a popup once it has gone.
        const bool loadingOver = menus->isEnabled(MENU_LOADING) && !menus->isClosing(MENU_LOADING);
        now.dialog = game->dialog().shown && !loadingOver;
        for (const ShownElement& element : sight.shown())
            if (!comesAndGoes(element.screen) && !movesByItself(element.screen, element.path))
                now.drawn += std::to_string(element.screen) + element.path + "=" +
                             asAnOrderSeesIt(element.screen, element.text) +
                             (element.button && !buttonEnabled(element) ? " (pressed);" : ";");
        for (const DrawnText& text : drawnTexts(now.screens))
            if (!movesByItself(text.screen, text.path))
                now.drawn +=
                    "|" + std::to_string(text.screen) + text.path + "=" + asAnOrderSeesIt(text.screen, text.text);
        // What a battle shows in its view of the heroes who act on the player's orders alone: whether each is about
        // an action. A blow that strikes him, or the turn of a hero who acts on his own, is no answer to a command.
        if (now.state == GAME_BATTLE && game->battle()) {
            // The battle's message is the answer to the player's own order (an empty bag, an escape that failed),
            // though it stands on the line where the names of what the combatants do come and go.
            if (IMenuBase* hud = menus->isEnabled(MENU_BATTLE) ? menus->getScreen(MENU_BATTLE) : nullptr)
                now.drawn += "|message=" + std::string(hud->GetRoot()->get_variable("message").c_str());
            const CCharacterManager& fighters = *CCharacterManager::GetInstance();
            const bool wholeParty = game->battle()->FullPartyControl();
            for (unsigned short index = 0; index < fighters.PlayerNum(); ++index) {
                const CCharacterLogic* hero = fighters.GetCharacterLogic(index, TEAM_PLAYER);
                if (hero && (wholeParty || hero->Slot() == fighters.ControlIndex()))
                    now.drawn += "|" + std::to_string(hero->Slot()) + (acting(hero->StateType()) ? "acts" : "waits");
            }
        }
        return now;
    }
    /// What the battle screen changes from frame to frame whatever the player does: the numbers over the combatants
    /// and the name of what one of them does; and the race screen: its clock, which runs down on every frame of the
    /// race, and the flags passed, which the course counts.
    static bool movesByItself(int screen, const std::string& path) {
        if (screen == MENU_RACE) return path.starts_with("time") || path.starts_with("flags");
        return screen == MENU_BATTLE && (path.starts_with("pop") || path.starts_with("action"));
    }
    /// The battle screen's texts as a command changes them: the hit points, the magic points and the gauges that the
    /// blows and the time move are left out; the mark of the hero under orders and the captions stay.
    static std::string asAnOrderSeesIt(int screen, std::string text) {
        if (screen == MENU_BATTLE) std::erase_if(text, [](char c) { return c >= '0' && c <= '9'; });
        return text;
    }
    /// Whether a hero is about an action that an order gives him, rather than standing, struck or falling.
    static bool acting(uint32_t type) {
        switch (type) {
        case CS_LIMIT_BREAK:
        case CS_READY:
        case CS_ATTACK:
        case CS_DEFENSE:
        case CS_MOVE_BEFORE_ATTACK:
        case CS_MOVE_AFTER_ATTACK:
        case CS_USE_ITEM:
        case CS_RUN_AWAY: return true;
        default: return false;
        }
    }
    bool popup() const { return question || notice || dialog; }
    /// The screens that come and go by themselves.
    static bool comesAndGoes(int screen) { return screen == MENU_MAP_TITLE || screen == MENU_TRANSITION; }
};

bool buttonEnabled(const ShownElement& button) {
    MenuMgr* menus = menusOf();
    IMenuBase* menu = menus ? menus->getScreen(button.screen) : nullptr;
    qbswf::character* clip = menu ? menu->Find(button.path.c_str()) : nullptr;
    if (!clip) return false;
    qbswf::as_value enabled;
    if (clip->get_member(qbswf::qb_string("enabled"), &enabled) && enabled.is_bool() && !enabled.to_bool())
        return false;
    qbswf::character* grey = menu->Find((button.path + ".disabled").c_str());
    return !(grey && grey->get_visible());
}

/// The time that the battle's messages have still to show, all queued together. It only falls as they show: a message
/// posted raises it, though its words be those of the message showing, which then stays on the line the longer.
long long messagesToShowMs() {
    GameFlow* game = flowOf();
    if (!game || game->getState() != GAME_BATTLE || !game->battle()) return 0;
    long long ms = 0;
    for (const CBattleManager::SMessage& message : game->battle()->ActionMessages())
        ms += std::max(message.remainingMs, 0);
    return ms;
}

/// The tutorial's layer shows its words or its pointing hand: while the tutorial runs, it alone takes the touches.
bool tutorialAsks(MenuMgr& menus) {
    UI_Tutorial* overlay = menus.getTutorial();
    if (!overlay || !menus.isEnabled(MENU_TUTORIAL)) return false;
    const qbswf::character* popup = overlay->Find("popup");
    return (popup && popup->get_visible()) || overlay->getVisibleFlag(UI_Tutorial::CursorShown);
}

/// What covers the screens' buttons after a frame, as the next touches find it: the field HUD's popup, the tutorial's
/// layer while it holds every touch, and the screens that cover what is under them.
struct Cover {
    bool hudPopup = false;
    bool tutorial = false;
    std::vector<int> covering;

    static Cover now() {
        Cover cover;
        MenuMgr* menus = menusOf();
        if (!menus) return cover;
        cover.tutorial = menus->isModal() && tutorialAsks(*menus);
        UI_GetItem* popups = menus->Get_GetItem();
        cover.hudPopup = popups && popups->popupShown();
        for (int id = 0; id < MENU_COUNT; ++id)
            if (menus->covers(id)) cover.covering.push_back(id);
        return cover;
    }
};

/// A button of another screen under the field HUD's popup, or under the tutorial's layer while it holds every touch:
/// the popup takes its touch (the next rules' business).
bool underAPopup(const ShownElement& button, const Cover& cover) {
    return (cover.tutorial && button.screen != MENU_TUTORIAL) || (cover.hudPopup && button.screen != MENU_GET_ITEM);
}
bool underAPopup(const ShownElement& button) {
    return underAPopup(button, Cover::now());
}

/// The screens that cover what is under them, so that every touch is theirs.
std::vector<int> coveringScreens() {
    return Cover::now().covering;
}

/// A button of a screen that covers nothing, drawn under a screen that covers it (the title under its settings), or
/// of any screen under a covering one that the menus ask first, top first (the in-game menu under the chapter's page
/// that a script shows over it): the touch is the covering screen's.
bool underACoveringScreen(const ShownElement& button, const std::vector<int>& covering) {
    MenuMgr* menus = menusOf();
    if (!menus || covering.empty()) return false;
    return !menus->covers(button.screen) ||
           std::any_of(covering.begin(), covering.end(), [&](int id) { return id > button.screen; });
}

/// The button at `x`, `y` as the last frame drew it, if a touch there reaches it: drawn enabled, under no popup and
/// no covering screen.
const ShownElement* buttonOffered(const std::vector<ShownElement>& shown, const Cover& cover, int x, int y) {
    const ShownElement* button = buttonAt(shown, x, y);
    if (!button || !buttonEnabled(*button) || underAPopup(*button, cover) ||
        underACoveringScreen(*button, cover.covering))
        return nullptr;
    return button;
}

class ButtonsAct final : public PlayRule {
public:
    /// A button's answer may take a screen's fade; after this many frames nothing will come of it.
    static constexpr int kAnswerFrames = 120;
    /// The frames after a resume in which the host hands the game no touch: those given meanwhile come with the
    /// first frame that it runs, with its key.
    static constexpr int kFramesHeldAfterAResume = 3;

    std::string check(const RuleSight& sight) override {
        std::string broken;
        // The menus read every finger through one cursor: a press or a move of any finger puts it down where that
        // finger is, if it was up, and a lift of any finger lifts it there. A tap is the cursor put down on a button
        // and lifted on it, however long it was held, dragged off and back or with a key between; a finger put down
        // while another holds the cursor down presses nothing. The tap is judged from the lift: what changed while
        // the finger was held (a notice come and gone, a number counted) is none of its doing, and a button that a
        // popup or a covering screen came over meanwhile, or that was no longer drawn enabled, takes no lift.
        for (const PlayInput& input : sight.inputs) {
            if (input.kind == PlayInput::Press || input.kind == PlayInput::Move) {
                if (!m_cursorDown) {
                    const ShownElement* button = buttonOffered(m_lastShown, m_lastCover, input.x, input.y);
                    m_pressed.reset();
                    if (button) m_pressed = Press{*button, false};
                }
                m_cursorDown = true;
            } else if (input.kind == PlayInput::Release) {
                const ShownElement* button =
                    m_cursorDown && m_pressed ? buttonOffered(m_lastShown, m_lastCover, input.x, input.y) : nullptr;
                if (button && button->screen == m_pressed->button.screen && button->path == m_pressed->button.path)
                    m_tapped.push_back(Pending{*button, m_last, m_lastMessagesMs, sight.frame, 0});
                m_pressed.reset();
                m_cursorDown = false;
            }
        }
        // A finger held since the last frame has pressed the button if its screen took the press: the screen's
        // movie holds it down on that button. A press that another took first (the splash's touch, under which the
        // title comes in) is none of the button's.
        if (m_pressed && !m_pressed->taken && sight.gameRan) {
            m_pressed->taken = holdsDown(m_pressed->button);
            if (!m_pressed->taken) m_pressed.reset();
        }
        Situation now = Situation::of(sight);
        const long long messagesMs = messagesToShowMs();
        // The race's mount slows by itself and speeds up by the boost alone: each frame in which it went faster
        // is an answer, which its speed bar shows.
        const std::optional<float> speed = raceSpeed();
        if (speed && m_raceSpeed && *speed > *m_raceSpeed) ++m_raceSpeedUps;
        m_raceSpeed = speed;
        if (speed) now.drawn += "|faster=" + std::to_string(m_raceSpeedUps);
        // The frame's touches reach the screens before its key acts, and a button may answer at once: BACK, taken
        // in the frame in which the title's Continue opened the load list, closes the list again. A tap that the
        // game took with a key, in the frame that handed it over or in the first that it runs after a resume, is the
        // key's business, as it is for the popups.
        if (sight.keyTaken)
            std::erase_if(m_tapped, [](const Pending& tap) { return tap.waited <= kFramesHeldAfterAResume; });
        for (auto it = m_tapped.begin(); it != m_tapped.end();) {
            if (sight.gameRan) ++it->waited;
            // A battle's message posted is an answer, though it says again what the line already shows.
            if (!(now == it->before) || messagesMs > it->messagesMs) {
                it = m_tapped.erase(it);
            } else if (it->waited > kAnswerFrames) {
                broken = "the button " + it->button.path + " (\"" + it->button.text + "\") of screen " +
                         std::to_string(it->button.screen) + ", drawn enabled and tapped on frame " +
                         std::to_string(it->frame) + ", changed nothing: state " + std::to_string(now.state);
                it = m_tapped.erase(it);
            } else {
                ++it;
            }
        }
        m_last = now;
        m_lastMessagesMs = messagesMs;
        m_lastShown = sight.shown();
        m_lastCover = Cover::now();
        return broken;
    }

private:
    struct Pending {
        ShownElement button;
        Situation before;
        /// The battle's messages' time to show before the tap (`messagesToShowMs`).
        long long messagesMs;
        long long frame;
        /// The frames that the game has run since the tap.
        int waited;
    };
    struct Press {
        ShownElement button;
        /// Whether its screen took the press, as seen after a frame with the finger down; a press and its lift
        /// handed over in one frame are judged by the lift alone.
        bool taken;
    };
    /// Whether the screen's menu layer holds its cursor down on the button, or on something inside it.
    static bool holdsDown(const ShownElement& button) {
        MenuMgr* menus = menusOf();
        IMenuBase* menu = menus ? menus->getScreen(button.screen) : nullptr;
        const qbswf::character* clip = menu ? menu->Find(button.path.c_str()) : nullptr;
        if (!clip) return false;
        for (const qbswf::character* held = menu->GetController(0).pressed.get_ptr(); held; held = held->get_parent())
            if (held == clip) return true;
        return false;
    }
    /// The mount's speed in a race, as the game holds it; nothing outside a race.
    static std::optional<float> raceSpeed() {
        GameFlow* game = flowOf();
        if (!game || game->getState() != GAME_RACE) return std::nullopt;
        return game->race().speed;
    }
    Situation m_last;
    long long m_lastMessagesMs = 0;
    std::vector<ShownElement> m_lastShown;
    Cover m_lastCover;
    std::optional<float> m_raceSpeed;
    long long m_raceSpeedUps = 0;
    /// The button that the cursor went down on.
    std::optional<Press> m_pressed;
    std::vector<Pending> m_tapped;
    bool m_cursorDown = false;  ///< Whether the menus' one cursor is down, from the fingers given so far.
};

/// The closing moments of the game, where what was being done is over: a race past its finish, a battle past its last
/// blow, the game over, the chapter's end and the ending. Each offers the few buttons that answer it, and a button
/// left from the moment before (the race's ">>", a battle's command) would take taps that change nothing the player
/// sees, or change it while the moment hides it: one drawn enabled then breaks the rule whether it is tapped or not.
/// A moment's buttons are named by screen and path; a popup over it (a question, a notice, the tutorial) answers for
/// its own buttons.
struct ClosingMoment {
    const char* name;
    /// Whether the game stands in the moment now.
    bool (*holds)();
    /// The buttons that answer it: a path, or the start of the paths of a panel's buttons ending in '.'.
    std::vector<std::pair<int, std::string>> answers;
};

bool racePastItsFinish() {
    GameFlow* game = flowOf();
    if (!game || game->getState() != GAME_RACE) return false;
    const int race = CZedireRaceManager::GetInstance()->race.curState;
    return race == RACE_FINISH || race == RACE_CEREMONY || race == RACE_RESULT;
}

bool battlePastItsLastBlow() {
    GameFlow* game = flowOf();
    if (!game || game->getState() != GAME_BATTLE || !game->battle()) return false;
    const int phase = game->battle()->GetGameState();
    return phase == GS_CEREMONY || phase == GS_RESULT || phase == GS_GAMEOVER || phase == GS_END;
}

/// The battle still at play with no hero left to take an order: every one struck to nothing, as the party's panel
/// counts him, the last of them falling. (A hero that a script takes out of the battle with hit points left is the
/// script's business: the battle's end follows at once.)
bool partyFallen() {
    GameFlow* game = flowOf();
    if (!game || game->getState() != GAME_BATTLE || !game->battle() || game->battle()->GetGameState() != GS_PLAY)
        return false;
    const CCharacterManager& fighters = *CCharacterManager::GetInstance();
    bool any = false;
    for (unsigned short index = 0; index < fighters.PlayerNum(); ++index) {
        const CCharacterLogic* hero = fighters.GetCharacterLogic(index, TEAM_PLAYER);
        if (!hero) continue;
        if (hero->Info().m_Stat.hp >= 1) return false;
        any = true;
    }
    return any;
}

bool inState(int state) {
    GameFlow* game = flowOf();
    return game && game->getState() == state;
}

/// The chapter's page up, not fading out after its close.
bool chapterPageShown() {
    MenuMgr* menus = menusOf();
    return menus && menus->isEnabled(MENU_CHAPTER_RESULT) && !menus->isClosing(MENU_CHAPTER_RESULT);
}

const std::vector<ClosingMoment>& closingMoments() {
    static const std::vector<ClosingMoment> moments = {
        // The pause stays, for the menu over the ceremony; the table's button leaves the race.
        {"the race past its finish", racePastItsFinish, {{MENU_RACE, "btn_pause"}, {MENU_RACE, "result.btn_leave"}}},
        // The victory's page closes the battle.
        {"the battle past its last blow", battlePastItsLastBlow, {{MENU_BATTLE_RESULT, "done"}}},
        // The party fallen has nobody to order; the pause still stops the battle.
        {"the party fallen in the battle", partyFallen, {{MENU_BATTLE, "cmd4"}}},
        // The question whether to go on from the last save.
        {"the game over", [] { return inState(GAME_OVER); }, {{MENU_GET_ITEM, "yesNo."}}},
        {"the chapter's end", chapterPageShown, {{MENU_CHAPTER_RESULT, ""}}},
        // The ending leads on to the title in its next frame: the title's buttons, up already where the ending came
        // over it, are its way on.
        {"the ending", [] { return inState(GAME_ENDING); }, {{MENU_MAIN_MENU, ""}}},
    };
    return moments;
}

class ClosingMomentsOfferTheirAnswersAlone final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        for (const ClosingMoment& moment : closingMoments()) {
            if (!moment.holds()) continue;
            const std::vector<int> covering = coveringScreens();
            for (const ShownElement& button : sight.shown()) {
                // A screen fading out (the loading screen's Continue as the level comes in) is leaving.
                if (!button.button || !buttonEnabled(button) || underAPopup(button) ||
                    underACoveringScreen(button, covering) || answersAPopup(button) ||
                    menusOf()->isClosing(button.screen))
                    continue;
                const bool answers = std::any_of(moment.answers.begin(), moment.answers.end(), [&](const auto& row) {
                    return row.first == button.screen &&
                           (row.second.empty() || row.second.back() == '.' ? button.path.starts_with(row.second)
                                                                           : button.path == row.second);
                });
                if (!answers)
                    return "the button " + button.path + " (\"" + button.text + "\") of screen " +
                           std::to_string(button.screen) + " is drawn enabled at " + moment.name +
                           ", which it does not answer";
            }
        }
        return "";
    }

private:
    /// A popup's own buttons over the moment (a question, a notice, the tutorial's) answer the popup.
    static bool answersAPopup(const ShownElement& button) {
        return button.screen == MENU_TUTORIAL || (button.screen == MENU_GET_ITEM && inAHudPopup(button.path));
    }
};

/// A popup shown takes every touch that is not on one of its buttons, and every key that does not answer it: no
/// screen opens and the state stays. A key may answer it, as the back key answers a question; what a key that
/// answers does besides is the next rule's.
class PopupTakesEverything final : public PlayRule {
public:
    /// An input's effect shows within these frames; what changes later may have other causes.
    static constexpr int kEffectFrames = 3;
    /// A tap on a popup's button that leaves it up (a conversation's next line) has done its part after these frames.
    static constexpr int kAnswerFrames = 30;

    std::string check(const RuleSight& sight) override {
        const Situation now = Situation::of(sight);
        std::string broken;
        // A tap on one of the popup's buttons answers it, and what the answer does may show some frames later,
        // after other touches: the popup waits for nothing more until it goes. The menus read every finger through
        // one cursor, so that a tap is a press and a lift of the cursor on one of its buttons, however long it was
        // held or dragged between. Touches handed over together after a pause may open the popup and answer it in one
        // frame: its buttons are those drawn before the frame or after it. Every other touch given while the popup is
        // shown is its to take: a press, a finger held and dragged, a lift of a finger put down before the popup came.
        const std::vector<ShownElement>& drawnNow = sight.shown();
        std::string taken;
        for (const PlayInput& input : sight.inputs) {
            bool onItsButton = false;
            if (input.kind == PlayInput::Press || input.kind == PlayInput::Move) {
                if (!m_cursorDown) m_pressedOn = popupButtonAt(input.x, input.y, drawnNow);
                m_cursorDown = true;
                onItsButton = !m_pressedOn.empty();
            } else if (input.kind == PlayInput::Release) {
                // The movies' buttons follow a finger held down onto them, as menus do: a lift on one of the popup's
                // buttons answers it, wherever the finger went down.
                const bool onOne = !popupButtonAt(input.x, input.y, drawnNow).empty();
                onItsButton = !m_pressedOn.empty() || onOne;
                if (m_cursorDown && onOne) m_answered = sight.frame;
                m_pressedOn.clear();
                m_cursorDown = false;
            } else {
                continue;
            }
            if (!onItsButton && taken.empty()) taken = describe(input);
        }
        if (m_answered && now.popup() && sight.frame > *m_answered + kAnswerFrames) m_answered.reset();
        // A key that took the popup away answered it.
        const bool keyAnswered = sight.keyTaken && m_last.popup() && !now.popup();
        if (m_answered || keyAnswered) m_watch.reset();
        if (m_watch && sight.frame > m_watch->lastInput + kEffectFrames) m_watch.reset();
        if (m_last.popup() && !m_answered && !keyAnswered) {
            if (sight.keyTaken)
                taken = std::string("the ") + (*sight.keyTaken == PlayInput::Back ? "back" : "menu") + " key" +
                        (taken.empty() ? "" : " after " + taken);
            if (!taken.empty()) {
                if (!m_watch) m_watch = Watch{m_last, sight.frame, taken, sight.frame};
                m_watch->lastInput = sight.frame;
            }
        }
        if (m_watch) {
            const Situation& before = m_watch->before;
            const bool stateMoved = now.state != before.state;
            std::vector<int> opened;
            for (int screen : now.screens)
                if (std::find(before.screens.begin(), before.screens.end(), screen) == before.screens.end())
                    opened.push_back(screen);
            if (stateMoved || !opened.empty()) {
                broken = std::string("with a ") +
                         (before.question ? "question"
                          : before.notice ? "notice"
                                          : "conversation") +
                         " shown, " + m_watch->what + " on frame " + std::to_string(m_watch->frame) +
                         (m_watch->lastInput > m_watch->frame
                              ? " and what followed it to frame " + std::to_string(m_watch->lastInput)
                              : std::string()) +
                         " " +
                         (stateMoved ? "moved the state from " + std::to_string(before.state) + " to " +
                                           std::to_string(now.state)
                                     : "opened screen " + std::to_string(opened.front()));
                m_watch.reset();
            }
        }
        if (!now.popup()) m_answered.reset();
        m_last = now;
        m_lastShown = drawnNow;
        return broken;
    }

private:
    static std::string describe(const PlayInput& input) {
        const std::string at = std::to_string(input.x) + ", " + std::to_string(input.y);
        switch (input.kind) {
        case PlayInput::Press: return "a touch at " + at;
        case PlayInput::Move: return "a finger moved to " + at;
        default: return "a finger lifted at " + at;
        }
    }
    /// The path of the popup's button at `x`, `y`, as drawn before the last inputs or after them; empty off them.
    std::string popupButtonAt(int x, int y, const std::vector<ShownElement>& drawnNow) const {
        for (const std::vector<ShownElement>* drawn : {&m_lastShown, &drawnNow}) {
            const ShownElement* button = buttonAt(*drawn, x, y);
            if (button && isPopupButton(*button)) return std::to_string(button->screen) + button->path;
            // The conversation's box is its page button, which has no caption: a tap anywhere on it reads on.
            for (const ShownElement& element : *drawn)
                if (element.screen == MENU_DIALOG && element.path == "box" && element.holds(x, y))
                    return std::to_string(element.screen) + element.path;
        }
        return "";
    }
    /// The popups' own buttons: the question's, the notices', and the conversation box's; not the pause button
    /// that shares the popups' screen.
    static bool isPopupButton(const ShownElement& button) {
        if (button.screen == MENU_DIALOG) return true;
        // The HUD's "popup" is a script's, answered as the others are.
        return button.screen == MENU_GET_ITEM && (inAHudPopup(button.path) || button.path.starts_with("popup"));
    }
    /// The inputs that a popup shown took, from the first, given before frame `frame`, to the last, before
    /// `lastInput`, and the situation before them.
    struct Watch {
        Situation before;
        long long frame;
        std::string what;
        long long lastInput;
    };
    Situation m_last;
    std::vector<ShownElement> m_lastShown;
    std::optional<Watch> m_watch;
    bool m_cursorDown = false;  ///< Whether the menus' one cursor is down, from the fingers given so far.
    std::string m_pressedOn;    ///< The popup's button that the cursor went down on.
    /// The frame in which one of the popup's buttons was tapped while it is shown.
    std::optional<long long> m_answered;
};

/// A key does one thing: it answers a popup, or goes back a screen, or opens the menu, never two of them at once.
class OneKeyActsOnce final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        const Situation now = Situation::of(sight);
        std::string broken;
        // A finger held and dragged after the key (on the stick, over the view) presses nothing; a finger put down
        // or lifted, or another key, may act by itself, and what follows is no longer the key's alone.
        bool anotherMayAct = false;
        for (const PlayInput& input : sight.inputs) {
            const bool held =
                std::find(m_fingersDown.begin(), m_fingersDown.end(), input.pointer) != m_fingersDown.end();
            if (input.kind == PlayInput::Press || input.kind == PlayInput::Move) {
                anotherMayAct = anotherMayAct || !held;
                if (!held) m_fingersDown.push_back(input.pointer);
            } else if (input.kind == PlayInput::Release) {
                anotherMayAct = true;
                std::erase(m_fingersDown, input.pointer);
            } else {
                anotherMayAct = true;
            }
        }
        if (sight.keyTaken) anotherMayAct = true;
        if (m_key && !anotherMayAct && sight.frame <= m_key->frame + 3) {
            const Situation& before = m_key->before;
            std::vector<int> opened;
            for (int screen : now.screens)
                if (std::find(before.screens.begin(), before.screens.end(), screen) == before.screens.end())
                    opened.push_back(screen);
            const bool answered = (before.question && !now.question) || (before.notice && !now.notice);
            // What the answer leads to, as the quit question's yes to the title, is the answer's; a screen opened
            // where the game stays is the key's second act.
            if (answered && !opened.empty() && now.state == before.state) {
                broken = "the " + m_key->name + " key on frame " + std::to_string(m_key->frame) +
                         " both answered a popup and opened screen " + std::to_string(opened.front());
                m_key.reset();
            }
        } else {
            m_key.reset();
        }
        // The key is judged from the frame that took it, which may come after a pause.
        if (sight.keyTaken) m_key = Key{m_last, sight.frame - 1, *sight.keyTaken == PlayInput::Back ? "back" : "menu"};
        m_last = now;
        return broken;
    }

private:
    struct Key {
        Situation before;
        long long frame;
        std::string name;
    };
    Situation m_last;
    std::optional<Key> m_key;
    std::vector<int> m_fingersDown;  ///< The fingers put down and not yet lifted, from the inputs given so far.
};

/// The tutorial's flashing marker frames the whole of the button that it points at, and stands over no other: a frame
/// narrower than its button reads as pointing at a part of it, or at something beside it, and one that crosses the
/// next button reads as pointing at both.
class HighlightFramesItsButton final : public PlayRule {
public:
    /// What the frame's own edge may cover of the button, or of the one beside it.
    static constexpr int kSlack = 2;

    std::string check(const RuleSight& sight) override {
        const ShownElement* frame = shownAt(sight, MENU_TUTORIAL, "flash");
        if (!frame) return "";
        const int x = (frame->left + frame->right) / 2, y = (frame->top + frame->bottom) / 2;
        const auto box = [](const ShownElement& e) {
            return std::to_string(e.left) + ", " + std::to_string(e.top) + " to " + std::to_string(e.right) + ", " +
                   std::to_string(e.bottom);
        };
        const auto named = [&](const ShownElement& button) {
            return "the button " + button.path + " (\"" + button.text + "\") of screen " +
                   std::to_string(button.screen) + ", from " + box(button);
        };
        const ShownElement* pointed = nullptr;
        for (const ShownElement& button : sight.shown()) {
            if (!button.button || button.screen == MENU_TUTORIAL) continue;
            if (x < button.left || x > button.right || y < button.top || y > button.bottom) continue;
            pointed = &button;
            if (button.left >= frame->left - kSlack && button.right <= frame->right + kSlack &&
                button.top >= frame->top - kSlack && button.bottom <= frame->bottom + kSlack)
                continue;
            return "the tutorial's highlight from " + box(*frame) + " points at " + named(button) +
                   ", and leaves part of it out";
        }
        for (const ShownElement& button : sight.shown()) {
            // The buttons beside the one it frames, on its screen. (A screen that comes over the one it points at,
            // as the race's pause does while its tutorial's hand moves, is not judged here.)
            if (!button.button || &button == pointed || !pointed || button.screen != pointed->screen) continue;
            if (pointed && button.screen == pointed->screen && button.path.rfind(pointed->path + ".", 0) == 0) continue;
            const int across = std::min(frame->right, button.right) - std::max(frame->left, button.left);
            const int down = std::min(frame->bottom, button.bottom) - std::max(frame->top, button.top);
            if (across <= kSlack || down <= kSlack) continue;
            return "the tutorial's highlight from " + box(*frame) + (pointed ? " round " + pointed->path : "") +
                   " stands over " + named(button);
        }
        return "";
    }
};

/// A button that no finger holds stands on the frame it is drawn at rest on, and stands still: one that plays on
/// from its pressed frame loops its two looks, as a popup's OK did the second time it came. A button held down stands
/// still too once its press has played: on its pressed frame, or at rest where the finger slid onto it (the menus
/// hold what a held finger slides onto, and play no press there). Every button that an enabled screen shows is judged;
/// a hidden one stands as it was until it is shown again, and is judged from the first frame that shows it. Which
/// button is held is the movie's own word, and a press whose lift the game lost stays held in it: so the fingers are
/// the player's and the tutorial's hand, and a movie that holds a press once the game has run with no finger on the
/// screen and the hand up holds it for nothing.
class ButtonsRestUnheld final : public PlayRule {
public:
    /// The game's frames a second, as its clock steps them.
    static constexpr float kGameFramesPerSecond = 60;
    /// The game's frames that a lift has to reach the screens: it is handed over at the start of the first.
    static constexpr int kLiftReaches = 1;

    std::string check(const RuleSight& sight) override {
        MenuMgr* menus = menusOf();
        // The tutorial's hand presses the screens below it as a finger does, and holds what it presses until its
        // script lifts it; a tutorial that ended took its hand with it (the manager is there once a hand has pressed).
        const bool handDown = menus && menus->tutorialHandDown() && CTutorialManager::GetInstance()->IsActive();
        m_liftedFor = sight.fingersDown > 0 || handDown ? 0 : m_liftedFor + (sight.gameRan ? 1 : 0);
        const bool fingerMayHold = m_liftedFor < kLiftReaches;
        // Touches given while the game does not run reach it together in the next frame that it runs: a lift and a
        // press again there read as one hold, whose new press plays from that frame on.
        m_pressesWaiting += std::count_if(sight.inputs.begin(), sight.inputs.end(),
                                          [](const PlayInput& input) { return input.kind == PlayInput::Press; });
        const bool pressedAgain = sight.gameRan && m_pressesWaiting > 0;
        if (sight.gameRan) m_pressesWaiting = 0;
        std::map<std::pair<int, std::string>, int> held;
        std::string broken;
        for (int id = 0; menus && id < MENU_COUNT; ++id) {
            IMenuBase* menu = menus->isEnabled(id) ? menus->getScreen(id) : nullptr;
            if (!menu || !menu->IsLoaded()) continue;
            // A press plays on the movie's next frame, which may come some of the game's frames later.
            const float movieFrames = menu->GetRoot() ? menu->GetRoot()->get_frame_rate() : 0;
            const int pressPlays =
                movieFrames > 0 ? platform::toInt<int>(std::ceil(kGameFramesPerSecond / movieFrames)) + 1 : 1;
            for (const MovieButton& button : buttonsOf(*menu)) {
                if (!shownWhole(button)) continue;
                const std::pair<int, std::string> key{id, button.path};
                const bool holds = heldDown(*menu, button);
                if (holds && !fingerMayHold) {
                    if (broken.empty())
                        broken = "the button " + button.path + " of screen " + std::to_string(id) +
                                 " is held down with no finger on the screen and the tutorial's hand up, " +
                                 std::to_string(m_liftedFor) + " frames after the last was lifted";
                    continue;
                }
                if (holds) {
                    const auto before = m_held.find(key);
                    const int frames =
                        (before == m_held.end() || pressedAgain ? 0 : before->second) + (sight.gameRan ? 1 : 0);
                    held[key] = frames;
                    if (frames <= pressPlays) continue;
                }
                const std::string seen = restlessness(*menu, button);
                if (broken.empty() && !seen.empty())
                    broken = "the button " + button.path + " of screen " + std::to_string(id) + " is " + seen;
            }
        }
        m_held = std::move(held);
        return broken;
    }

private:
    /// The buttons held after the last frame, with the frames that the game has run since each was first held.
    std::map<std::pair<int, std::string>, int> m_held;
    /// The frames that the game has run with no finger on the screen.
    int m_liftedFor = kLiftReaches;
    /// The presses given since the last frame that the game ran.
    long m_pressesWaiting = 0;
};

}  // namespace

std::unique_ptr<PlayRule> buttonsAct() {
    return std::make_unique<ButtonsAct>();
}

std::unique_ptr<PlayRule> closingMomentsOfferTheirAnswersAlone() {
    return std::make_unique<ClosingMomentsOfferTheirAnswersAlone>();
}

std::unique_ptr<PlayRule> popupTakesEverything() {
    return std::make_unique<PopupTakesEverything>();
}

std::unique_ptr<PlayRule> oneKeyActsOnce() {
    return std::make_unique<OneKeyActsOnce>();
}

/// A tutorial's marker, its ring or its hand, shows only while the screen that it points into takes the player's
/// touches: once another screen has come to take every touch (the pause's in-game menu, a page, a question or a
/// notice) the marker points at what the player cannot reach, or at that screen's own buttons; and the overlay that
/// fades out as its tutorial ends takes none at all. The screen pointed into is that of the button under the
/// marker's point (the ring's middle, the hand's tip); where no button stands there, the screens that took the
/// touches as the marker came up are the ones it points into.
class MarkersUnderNoScreenOver final : public PlayRule {
public:
    static_assert(MENU_COUNT <= 32, "the screens that take the touches are kept as the bits of a word");

    std::string check(const RuleSight& sight) override {
        MenuMgr* menus = menusOf();
        std::string broken;
        for (Marker& marker : m_markers) {
            const ShownElement* shown = menus ? shownAt(sight, MENU_TUTORIAL, marker.path) : nullptr;
            if (!shown) {
                marker.up = false;
                continue;
            }
            std::uint32_t covering = 0;
            for (int id = 0; id < MENU_COUNT; ++id)
                if (id != MENU_TUTORIAL && menus->covers(id)) covering |= 1u << id;
            if (!marker.up) marker.underAtFirst = covering;
            marker.up = true;
            if (!broken.empty()) continue;
            const int x = marker.atMiddle ? (shown->left + shown->right) / 2 : shown->left;
            const int y = marker.atMiddle ? (shown->top + shown->bottom) / 2 : shown->top;
            const ShownElement* button = nullptr;
            for (const ShownElement& element : sight.shown())
                if (element.button && element.screen != MENU_TUTORIAL && element.holds(x, y)) button = &element;
            const std::string what =
                std::string("the tutorial's ") + marker.name + " at " + std::to_string(x) + ", " + std::to_string(y) +
                " points " +
                (button ? "at the button " + button->path + " of screen " + std::to_string(button->screen)
                        : std::string("into the screens under it"));
            if (menus->isClosing(MENU_TUTORIAL)) {
                broken = what + " while the overlay fades out, its tutorial over";
                continue;
            }
            const std::uint32_t pointedInto = button ? 1u << button->screen : marker.underAtFirst;
            for (int id = 0; id < MENU_COUNT && broken.empty(); ++id)
                if ((covering & ~pointedInto) & (1u << id))
                    broken = what + " while screen " + std::to_string(id) + " takes the touches over it";
        }
        return broken;
    }

private:
    struct Marker {
        const char* path;
        const char* name;
        bool atMiddle;  ///< the ring points with its middle, the hand with its tip, its top left corner
        bool up = false;
        std::uint32_t underAtFirst = 0;  ///< the screens that took the touches when it came up
    };
    Marker m_markers[2] = {{"flash", "ring", true}, {"hand", "hand", false}};
};

std::unique_ptr<PlayRule> highlightFramesItsButton() {
    return std::make_unique<HighlightFramesItsButton>();
}

std::unique_ptr<PlayRule> markersUnderNoScreenOver() {
    return std::make_unique<MarkersUnderNoScreenOver>();
}

std::unique_ptr<PlayRule> buttonsRestUnheld() {
    return std::make_unique<ButtonsRestUnheld>();
}

}  // namespace support::rules
