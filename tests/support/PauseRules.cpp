#include "support/PlayRuleSight.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/CTextManager.h"
#include "game/flow/StateScreens.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/save/SaveSlots.h"

#include <algorithm>
#include <array>
#include <map>

namespace support::rules {
namespace {

// ---------------------------------------------------------------------------------------------------------------
// Pauses and the end of a lost game.

class PausedBattleStops final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        std::map<int, float> hp;
        bool paused = false;
        if (game && menus && game->getState() == GAME_BATTLE && game->battle()) {
            // The in-game menu holds the battle while it is up; its Back lets the battle go on as the menu fades out.
            paused = game->battle()->IsPaused() || game->pause().any() ||
                     (menus->isEnabled(MENU_IN_GAME_MENU) && !menus->isClosing(MENU_IN_GAME_MENU));
            const CCharacterManager& fighters = *CCharacterManager::GetInstance();
            for (int slot = 0; slot < fighters.GetTotalNum(); ++slot)
                if (const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot)))
                    hp[slot] = fighter->Info().m_Stat.hp;
        }
        std::string broken;
        if (paused && m_paused) {
            for (const auto& [slot, now] : hp) {
                const auto before = m_hp.find(slot);
                if (before == m_hp.end() || before->second == now) continue;
                const CCharacterLogic* fighter =
                    CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
                broken = "the battle is paused (" +
                         std::string(menus->isEnabled(MENU_IN_GAME_MENU) ? "the menu is open" : "paused") + "), yet " +
                         (fighter ? fighter->Info().m_strName : "slot " + std::to_string(slot)) +
                         "'s hit points went from " + std::to_string(int(before->second)) + " to " +
                         std::to_string(int(now));
                break;
            }
        }
        m_paused = paused;
        m_hp = std::move(hp);
        return broken;
    }

private:
    bool m_paused = false;
    std::map<int, float> m_hp;
};

class GameOverYesLoadsTheSave final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        const int state = game ? game->getState() : -1;
        // The question is answered as the game reads the player: a button pressed and released on it, or the back
        // key, which says no. A finger put on yes and lifted elsewhere, or beaten by the key, answers nothing or
        // no. The first answer to the question shown is the one the game goes on with. The key answers in the frame
        // that takes it, after the touches handed over with it, which reach the question first (yes tapped and BACK
        // given in one frame is yes), and not at all when a restore of the OpenGL context drops it. The menus read
        // every finger through one cursor, in every state: a press or a move of any finger puts it down where that
        // finger is, if it was up, and a lift of any finger lifts it there; so a second finger's lift takes a press of
        // yes away, and the first finger's lift on yes then answers nothing.
        const auto answering = [&] { return state == GAME_OVER && m_asked && m_answer.empty(); };
        for (const PlayInput& input : sight.inputs) {
            if (input.kind == PlayInput::Press || input.kind == PlayInput::Move) {
                if (!m_cursorDown) {
                    const ShownElement* button = buttonAt(m_lastShown, input.x, input.y);
                    m_pressed = button ? button->path : "";
                }
                m_cursorDown = true;
            } else if (input.kind == PlayInput::Release) {
                const ShownElement* button = buttonAt(m_lastShown, input.x, input.y);
                if (answering() && m_cursorDown && button && button->path == m_pressed) m_answer = m_pressed;
                m_pressed.clear();
                m_cursorDown = false;
            }
        }
        if (sight.keyTaken == PlayInput::Back && answering()) m_answer = "back";
        if (state == GAME_OVER) {
            if (m_lastState != GAME_OVER) {
                std::array<bool, save::kSlotCount> used{};
                save::VQ_GetSaveFileLen(used);
                m_saved = std::find(used.begin(), used.end(), true) != used.end();
                m_answer.clear();
                m_pressed.clear();
            }
        }
        std::string broken;
        const bool left = m_lastState == GAME_OVER && state != GAME_OVER;
        const bool no = m_answer == "back" || m_answer.ends_with("btn_no");
        if (left && m_saved && m_answer.ends_with("btn_yes") && state != GAME_LEVEL_LOADING)
            broken =
                "the game over's question was answered yes with a save in the player's folder, and the game went "
                "to " +
                std::string(state == GAME_MAIN_MENU ? "the title" : "state " + std::to_string(state));
        if (left && no && state != GAME_MAIN_MENU)
            broken = "the game over's question was answered no, and the game went to state " + std::to_string(state) +
                     ", not to the title";
        // The question says what happened: the battle is lost.
        m_unsaid =
            m_asked && state == GAME_OVER && !saysTheBattleIsLost(sight) ? m_unsaid + (sight.gameRan ? 1 : 0) : 0;
        if (m_unsaid > kDrawFrames)
            broken = "the game over's question does not say that the battle was lost: \"" + questionShown(sight) + "\"";
        m_lastState = state;
        const UI_GetItem* popups = menusOf() ? menusOf()->Get_GetItem() : nullptr;
        m_asked = state == GAME_OVER && popups && popups->hasYesNoCallback();
        m_lastShown = state == GAME_OVER ? sight.shown() : std::vector<ShownElement>{};
        return broken;
    }

private:
    /// The frames that the question may take to draw its words.
    static constexpr int kDrawFrames = 2;
    static constexpr int kLostQuestion = 2329;

    static std::string questionShown(const RuleSight&) {
        std::string words;
        for (const DrawnText& drawn : drawnTexts({MENU_GET_ITEM}))
            if (drawn.path.starts_with("yesNo")) words += (words.empty() ? "" : " | ") + drawn.text;
        return words;
    }
    static bool saysTheBattleIsLost(const RuleSight& sight) {
        const std::string lost = gameText(kLostQuestion);
        return !lost.empty() && questionShown(sight).find(lost) != std::string::npos;
    }

    int m_unsaid = 0;
    int m_lastState = -1;
    bool m_saved = false;
    bool m_asked = false;
    std::string m_answer;
    std::string m_pressed;
    bool m_cursorDown = false;  ///< Whether the menus' one cursor is down, from the fingers given so far.
    std::vector<ShownElement> m_lastShown;
};

// ---------------------------------------------------------------------------------------------------------------
// What a level's loading and a cut scene leave the player: no screen of the in-game menus stands over them, however
// the player left it (a question answered, a flight, a load).

class NoMenuOverSceneOrLoading final : public PlayRule {
public:
    std::string check(const RuleSight& sight) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        const int now = game ? static_cast<int>(game->getState()) : -1;
        // The fade of a screen closed as the state began counts the frames that the game ran.
        m_frames = now == m_state ? m_frames + (sight.gameRan ? 1 : 0) : 0;
        m_state = now;
        if (!menus || (now != GAME_LEVEL_LOADING && now != GAME_CINEMATIC)) return {};
        // A screen closed as the state began still counts down its fade.
        if (m_frames <= MenuMgr::kCloseFrames + 1) return {};
        for (int id = 0; id < MENU_COUNT; ++id) {
            if (!MenuMgr::isMenuScreen(id) || !(menus->isEnabled(id) || menus->covers(id))) continue;
            return "screen " + std::to_string(id) + " stands over " +
                   (now == GAME_CINEMATIC ? "a cut scene" : "a level's loading") + " in " + levelName() +
                   (menus->covers(id) ? ", open" : ", drawn") + " " + std::to_string(m_frames) +
                   " frames after it began";
        }
        return {};
    }

private:
    int m_state = -1;
    int m_frames = 0;
};

// ---------------------------------------------------------------------------------------------------------------
// What a state outside play shows (the logo, global loading, the splash, the title, the ending, the game's close),
// however the game came into it: its own screens, and a fade while one still shows where the state hides it itself.
// A screen that the state before it left on (a battle's, a race's, a level's, the stick) is switched off as it
// begins and has its close to play out. So is any screen but the title's own while the title shows itself: a harness
// that takes the title's screen away to open one on its own stands in no title that a player reaches.

class NothingOfALeftGameOverAStateApart final : public PlayRule {
public:
    std::string check(const RuleSight&) override {
        GameFlow* game = flowOf();
        MenuMgr* menus = menusOf();
        const int state = game ? game->getState() : GAME_NO_REQUEST;
        const flow::state_screens::Row& row = flow::state_screens::rowOf(state);
        if (!game || !menus || !row.keepsOnlyItsOwn) {
            m_state = GAME_NO_REQUEST;
            return {};
        }
        if (state != m_state) {
            // The screens on as the state begins are those that the state before it left.
            m_state = state;
            m_on = {};
            m_left = {};
            for (int id = 0; id < MENU_COUNT; ++id) m_left[static_cast<std::size_t>(id)] = menus->isEnabled(id);
        }
        // The screens count down their close in the menus' updates: a frame in which they ran none (the phone's
        // pause, a restore of the OpenGL context, the logo's video) brings no screen nearer to its end.
        const bool updated = menus->getFrameCounter() != m_updates;
        m_updates = menus->getFrameCounter();
        const bool titleShown = state == GAME_MAIN_MENU && menus->isEnabled(MENU_MAIN_MENU);
        const UI_Transition* fade = menus->GetTransition();
        const bool fadeShows = fade && fade->IsShow(-1);
        for (int id = 0; id < MENU_COUNT; ++id) {
            const auto index = static_cast<std::size_t>(id);
            const bool own = ((row.keeps | row.opens) >> id) & 1U;
            const bool fadeAllowed = id == MENU_TRANSITION && fadeShows && row.fadeStays;
            const bool judged = m_left[index] || titleShown;
            int& on = m_on[index];
            if (!menus->isEnabled(id)) m_left[index] = false;
            on = menus->isEnabled(id) && judged && !own && !fadeAllowed ? on + (updated ? 1 : 0) : 0;
            // A screen switched off as the state began counts down its close first.
            if (on > MenuMgr::kCloseFrames + 1)
                return "screen " + std::to_string(id) + " (" + MenuMgr::screenName(id) + ") stands over state " +
                       std::to_string(state) + ", " + std::to_string(on) +
                       " of the menus' updates after it was left to it";
        }
        // The stick, hidden, deflects nothing; shown, it would walk a leader whom no one sees.
        const UI_Joystick* stick = menus->Get_Joystic();
        const bool stickOwn = (row.keeps >> MENU_JOYSTICK) & 1U;
        if (stick && stick->isShown() && !stickOwn && (m_left[MENU_JOYSTICK] || titleShown) && m_on[MENU_JOYSTICK] > 0)
            return "the stick shows over state " + std::to_string(state);
        return {};
    }

private:
    int m_state = GAME_NO_REQUEST;
    std::array<int, MENU_COUNT> m_on{};
    std::array<bool, MENU_COUNT> m_left{};
    std::int32_t m_updates = -1;
};

}  // namespace

std::unique_ptr<PlayRule> noMenuOverSceneOrLoading() {
    return std::make_unique<NoMenuOverSceneOrLoading>();
}

std::unique_ptr<PlayRule> nothingOfALeftGameOverAStateApart() {
    return std::make_unique<NothingOfALeftGameOverAStateApart>();
}

std::unique_ptr<PlayRule> pausedBattleStops() {
    return std::make_unique<PausedBattleStops>();
}

std::unique_ptr<PlayRule> gameOverYesLoadsTheSave() {
    return std::make_unique<GameOverYesLoadsTheSave>();
}

}  // namespace support::rules
