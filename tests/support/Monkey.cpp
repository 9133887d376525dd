#include "support/Monkey.h"

#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/characters/CPlayer.h"
#include "game/data/HostWords.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "support/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace support {
namespace {

/// The acts told before a break: enough to reach back past the longest wait of a rule (a button's answer, 120 frames),
/// to the act that the rule names. Each says the game's frame beside the monkey's own, as the rules name frames.
constexpr std::size_t kRecentActs = 160;

/// How far the careless player pushes the stick from its centre, in pixels (its drawn radius is some 70), and for how
/// many frames he walks one way at most.
constexpr int kLeastPush = 30;
constexpr int kMostPush = 65;
constexpr int kLongestWalk = 420;
/// How long the leader stands still under a push (against a wall, a fence, a body) before the walker turns away, and
/// what counts as still: less than this many units a frame.
constexpr int kStuckFrames = 20;
constexpr float kStill = 0.5f;
constexpr double kPi = 3.14159265358979323846;
/// How many frames the careless player looks at the screens in front before he leaves them by BACK.
constexpr int kLeastPatience = 120;
constexpr int kMostPatience = 600;
/// The battle screen's pause, and the share of the careless player's taps in a battle that go to it when it is drawn.
constexpr const char* kBattlePause = "cmd4";
constexpr double kPauseAmongTaps = 0.002;
/// The in-game menu's Back, by which the player goes back to a battle that the phone's pause paused, and for how many
/// of his frames after the resume he looks for it.
constexpr const char* kMenusBack = "btn_back";
constexpr int kBackToTheFight = 300;
/// The share of the frames of a battle in which he gives BACK with nothing in front, as often as MENU in the field.
constexpr double kBattleBack = 0.002;

}  // namespace

const char* stateName(StateCode state) {
    static constexpr const char* kNames[] = {
        "none-request",  "logo",          "none",     "global-loading", "splash",         "main-menu", "mqp",
        "level-loading", "level-leaving", "field",    "cinematic",      "battle-loading", "battle",    "battle-end",
        "race-loading",  "race",          "race-end", "game-over",      "ending",         "close"};
    static_assert(std::size(kNames) == GAME_CLOSE + 2, "one name for every state, and for no request");
    const int index = static_cast<int>(state) + 1;
    return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : "unknown";
}

Monkey::Monkey(RunningGame& game, std::uint32_t seed, Kind kind)
    : m_game(game), m_kind(kind), m_random(seed), m_width(game.host.widthAnswer), m_height(game.host.heightAnswer) {}

bool Monkey::quit() const {
    return m_game.host.exits > 0;
}

void Monkey::run(int frames) {
    const std::uint64_t end = m_frames + static_cast<std::uint64_t>(frames);
    while (m_frames < end && !quit()) step();
}

void Monkey::step() {
    act();
    if (m_pausedFrames > 0) {
        // A paused host mostly stops drawing, but not always at once.
        --m_pausedFrames;
        if (m_pausedFrames == 0) {
            appResume();
            note("resume");
            // The game pauses itself with its menu while the phone has it away; back at his battle the player
            // takes up the fight again.
            if (m_kind == Kind::Playing && fighting()) m_backToTheFight = kBackToTheFight;
            if (chance(0.5)) {
                appSurfaceCreated(1);
                note("surface created, context lost");
            }
        } else if (!chance(0.2)) {
            return;
        }
    }
    // Mostly a steady frame; now and then one late by up to two seconds, as after a hitch.
    const auto late = chance(0.01)
                          ? std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2'000'000)(m_random))
                          : std::chrono::microseconds(0);
    m_game.frame(RunningGame::kFrame + late);
    ++m_frames;
    if (MenuMgr* menus = Application::running() ? Application::running()->getMenuMgr() : nullptr)
        for (int id = 0; id < MENU_COUNT; ++id)
            if (menus->isEnabled(id)) m_screensSeen.insert(id);
}

void Monkey::act() {
    if (m_kind == Kind::Playing) return play();
    if (m_kind == Kind::Aiming) {
        // A gesture goes on, mostly; now and then something else comes between its frames (a key, the phone, a
        // second finger).
        if (m_gesture && chance(0.9)) return gesture();
        if (!m_gesture && chance(0.125)) {
            const double pick = std::uniform_real_distribution<double>(0, 1)(m_random);
            if (pick < 0.7) return aim();
            const int frames = std::uniform_int_distribution<int>(30, 180)(m_random);
            if (pick < 0.8) return hold({"long press", randomX(), randomY(), 0, 0, frames});
            std::uniform_int_distribution<int> step(-24, 24);
            return hold({"drag", randomX(), randomY(), step(m_random), step(m_random), frames / 3});
        }
    }
    const double roll = std::uniform_real_distribution<double>(0, 1)(m_random);
    if (roll < 0.45) return;  // Nothing: the game gets frames to itself.
    if (roll < 0.80) return touch();
    if (roll < 0.84) {
        m_game.back();
        return note("BACK");
    }
    if (roll < 0.88) {
        m_game.menu();
        return note("MENU");
    }
    if (roll < 0.89) {
        // Keys that the game may or may not take, asked first as the host asks.
        const int keys[] = {static_cast<int>(HostKey::Search),
                            static_cast<int>(HostKey::DpadFirst),
                            static_cast<int>(HostKey::DpadLast),
                            21,
                            0,
                            -1,
                            999};
        const int key = keys[std::uniform_int_distribution<std::size_t>(0, std::size(keys) - 1)(m_random)];
        if (getState(key) != 0) appKeyReleased(key);
        return note("key " + std::to_string(key));
    }
    return phone(roll, {0.90, 0.905, 0.91, 0.915, 0.92});
}

void Monkey::play() {
    // While the phone has his battle away, the player does not touch it.
    if (m_pausedFrames > 0 && fighting()) return;
    // Screens in front for longer than his patience are left: the player has seen them.
    m_inFrontFor = inFront() ? m_inFrontFor + 1 : 0;
    // Over a battle, which waits under them, he looks at the menus for a short while only.
    const int patience = fighting() ? std::min(m_patience, kLeastPatience) : m_patience;
    if (m_inFrontFor > patience && !m_gesture) {
        m_inFrontFor = 0;
        m_patience = std::uniform_int_distribution<int>(kLeastPatience, kMostPatience)(m_random);
        // Over a battle he goes back to the fight by the menu's Back, where BACK would ask whether to quit.
        if (fighting() && leaveThePauseMenu()) return;
        m_game.back();
        return note("BACK, after looking long enough");
    }
    if (m_backToTheFight > 0 && !m_gesture && m_pausedFrames == 0) {
        --m_backToTheFight;
        if (leaveThePauseMenu()) return;
    }
    if (m_gesture && chance(0.9)) return gesture();
    if (!m_gesture && chance(0.25)) {
        const double pick = std::uniform_real_distribution<double>(0, 1)(m_random);
        // In the field, with nothing in front of it, the player mostly walks.
        if (pick < 0.7 && walk()) return;
        if (pick < 0.92) return aim();
        const int frames = std::uniform_int_distribution<int>(30, 180)(m_random);
        if (pick < 0.96) return hold({"long press", randomX(), randomY(), 0, 0, frames});
        std::uniform_int_distribution<int> step(-24, 24);
        return hold({"drag", randomX(), randomY(), step(m_random), step(m_random), frames / 3});
    }
    const double roll = std::uniform_real_distribution<double>(0, 1)(m_random);
    if (roll < 0.70) return;
    if (roll < 0.78) return touch();
    // A screen in front is looked at for a second or two and left; the field is left for the menu seldom, and a
    // battle, whose BACK is its pause, as seldom as by MENU.
    if (roll < 0.805) {
        if (roll >= 0.79 && !inFront()) return;
        if (roll >= 0.78 + kBattleBack && !inFront() && fighting()) return;
        // Over a battle he goes back to the fight by the in-game menu's Back, where BACK would ask whether to quit.
        if (inFront() && fighting() && leaveThePauseMenu()) return;
        m_game.back();
        return note("BACK");
    }
    if (roll < 0.807) {
        m_game.menu();
        return note("MENU");
    }
    if (roll < 0.81) {
        const int key = chance(0.5) ? static_cast<int>(HostKey::Search) : static_cast<int>(HostKey::DpadFirst);
        if (getState(key) != 0) appKeyReleased(key);
        return note("key " + std::to_string(key));
    }
    return phone(roll, {0.817, 0.82, 0.823, 0.826, 0.829});
}

void Monkey::phone(double roll, const PhoneOdds& odds) {
    if (roll < odds.pause) {
        if (m_pausedFrames > 0) return;
        appPause();
        if (chance(0.3)) appPause();  // Some hosts report the pause twice.
        m_pausedFrames = std::uniform_int_distribution<int>(1, 40)(m_random);
        return note("pause for " + std::to_string(m_pausedFrames));
    }
    if (roll < odds.contextLost) {
        appSurfaceCreated(1);
        return note("context lost");
    }
    if (roll < odds.surfaceAgain) {
        appSurfaceCreated(0);
        return note("surface created again");
    }
    if (roll < odds.sizeAgain) {
        // The same surface reported again, in either order of its sides.
        appOnSize(m_height, m_width);
        appResize(m_width, m_height);
        return note("size reported again");
    }
    if (roll < odds.turned) {
        const int orientation = chance(0.5) ? 1 : -1;
        appSetOrientation(orientation);
        if (isOrientationChange()) SetFinalOrientation(orientation);
        return note("orientation " + std::to_string(orientation));
    }
    std::uniform_real_distribution<float> tilt(-12, 12);
    const float x = tilt(m_random);
    const float y = tilt(m_random);
    appAccelerometer(x, y, tilt(m_random));
}

bool Monkey::leaveThePauseMenu() {
    const MenuMgr* menus = Application::running() ? Application::running()->getMenuMgr() : nullptr;
    // While the OpenGL context is restored the game takes no touch; a page over the menu is the page's.
    if (!menus || !menus->covers(MENU_IN_GAME_MENU) || m_down[0] || hostWords().contextLost) return false;
    for (int id = 0; id < MENU_COUNT; ++id)
        if (id != MENU_IN_GAME_MENU && menus->covers(id)) return false;
    for (const ShownElement& back : shownElements({MENU_IN_GAME_MENU})) {
        if (back.path != kMenusBack || back.right <= back.left || back.bottom <= back.top) continue;
        m_backToTheFight = 0;
        hold({"tap on", (back.left + back.right) / 2, (back.top + back.bottom) / 2, 0, 0, 1});
        note("back to the fight: the in-game menu's Back");
        return true;
    }
    return false;
}

bool Monkey::fighting() const {
    const MenuMgr* menus = Application::running() ? Application::running()->getMenuMgr() : nullptr;
    return menus && !menus->isEnabled(MENU_BATTLE_RESULT) && GameFlow::running() &&
           GameFlow::running()->getState() == GAME_BATTLE;
}

bool Monkey::inFront() const {
    const MenuMgr* menus = Application::running() ? Application::running()->getMenuMgr() : nullptr;
    if (!menus) return false;
    for (int id = 0; id < MENU_COUNT; ++id)
        if (menus->covers(id)) return true;
    return false;
}

bool Monkey::walk() {
    if (m_down[0] || !Application::running() || !Application::running()->getMenuMgr()) return false;
    if (!Application::running()->getMenuMgr()->isEnabled(MENU_JOYSTICK) || inFront()) return false;
    // The stick is what its screen draws: the walker puts his thumb on the middle of it.
    for (const ShownElement& pad : shownElements({MENU_JOYSTICK})) {
        if (pad.right <= pad.left || pad.bottom <= pad.top) continue;
        Gesture walking{"walk",
                        (pad.left + pad.right) / 2,
                        (pad.top + pad.bottom) / 2,
                        0,
                        0,
                        std::uniform_int_distribution<int>(40, kLongestWalk)(m_random)};
        walking.walk = true;
        walking.centreX = walking.x;
        walking.centreY = walking.y;
        walking.angle = std::uniform_real_distribution<double>(0, 2 * kPi)(m_random);
        walking.reach = std::uniform_int_distribution<int>(kLeastPush, kMostPush)(m_random);
        hold(walking);
        return true;
    }
    return false;
}

void Monkey::walking(Gesture& held) {
    const CPlayer* leader = GameFlow::running() ? GameFlow::running()->getLeader() : nullptr;
    if (leader) {
        const auto at = leader->GetPos();
        const float moved = std::abs(at.x - held.leaderX) + std::abs(at.y - held.leaderY);
        held.stuck = moved < kStill ? held.stuck + 1 : 0;
        held.leaderX = at.x;
        held.leaderY = at.y;
    }
    if (held.stuck >= kStuckFrames) {
        // Against something: he pushes the other way, more or less.
        held.angle += kPi + std::uniform_real_distribution<double>(-kPi / 2, kPi / 2)(m_random);
        held.stuck = 0;
        note("walk turned away");
    } else {
        held.angle += std::uniform_real_distribution<double>(-0.05, 0.05)(m_random);
    }
    // The push as the player sees it, reported on the host's display as every touch is.
    const int x = static_cast<int>(std::lround(std::cos(held.angle) * held.reach));
    const int y = static_cast<int>(std::lround(std::sin(held.angle) * held.reach));
    const TouchPoint pushed = gamePointOfTouch(held.centreX + x, held.centreY + y);
    m_at[0][0] = pushed.x;
    m_at[0][1] = pushed.y;
    m_game.move(m_at[0][0], m_at[0][1], 0);
}

void Monkey::aim() {
    if (m_down[0]) return hold({});
    // Before the menus are made (the start-up) nothing is drawn to aim at.
    if (!Application::running() || !Application::running()->getMenuMgr()) return touch();
    std::vector<int> screens;
    for (int id = 0; id < MENU_COUNT; ++id) screens.push_back(id);
    if (m_kind == Kind::Playing) {
        // The player taps what stands in front: where screens cover the others, their buttons alone.
        const MenuMgr& menus = *Application::running()->getMenuMgr();
        std::vector<int> front;
        for (int id = 0; id < MENU_COUNT; ++id)
            if (menus.covers(id)) front.push_back(id);
        if (!front.empty()) screens = std::move(front);
    }
    std::vector<ShownElement> buttons;
    // The captioned buttons, as the kept rounds were found aiming: the hand button and the slots are met by the
    // touches anywhere.
    for (ShownElement& element : shownElements(screens))
        if (element.captioned && element.right > element.left && element.bottom > element.top)
            buttons.push_back(std::move(element));
    if (m_kind == Kind::Playing && fighting()) {
        // In a battle the player fights: his taps go to the commands, the lists and the targets that the battle's
        // screen draws, and its pause, which leaves the fight for the menu, is tapped as seldom as he opens the menu
        // in the field.
        const auto pause = std::find_if(buttons.begin(), buttons.end(), [](const ShownElement& element) {
            return element.screen == MENU_BATTLE && element.path == kBattlePause;
        });
        if (pause != buttons.end() && buttons.size() > 1 && !chance(kPauseAmongTaps)) buttons.erase(pause);
    }
    if (buttons.empty()) return touch();
    const ShownElement& button = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(m_random)];
    m_buttonsAimedAt.insert(std::to_string(button.screen) + " " + button.path);
    const int x = std::uniform_int_distribution<int>(button.left, button.right - 1)(m_random);
    const int y = std::uniform_int_distribution<int>(button.top, button.bottom - 1)(m_random);
    // Mostly a quick tap; sometimes held, as a slow finger holds it.
    const int frames = chance(0.8) ? std::uniform_int_distribution<int>(0, 3)(m_random)
                                   : std::uniform_int_distribution<int>(4, 90)(m_random);
    hold({"tap on", x, y, 0, 0, frames});
    note("aimed at " + std::to_string(button.screen) + " " + button.path);
}

void Monkey::hold(Gesture gesture) {
    // The first finger, if it is down, is lifted first: this act is its lift, and the gesture waits for another.
    if (m_down[0]) {
        m_game.release(m_at[0][0], m_at[0][1], 0);
        m_down[0] = false;
        return note("up 0");
    }
    // The screens' boxes are where the player sees them; the host reports the touch on its own display, which may be
    // turned round (the bridge's turn is its own inverse).
    const TouchPoint reported = gamePointOfTouch(gesture.x, gesture.y);
    m_at[0][0] = reported.x;
    m_at[0][1] = reported.y;
    m_game.press(reported.x, reported.y, 0);
    m_down[0] = true;
    note(std::string(gesture.kind) + " down at " + std::to_string(reported.x) + "," + std::to_string(reported.y) +
         " for " + std::to_string(gesture.frames) + " frames");
    // The step as the player sees it, turned as the point was.
    const TouchPoint stepped = gamePointOfTouch(gesture.x + gesture.dx, gesture.y + gesture.dy);
    gesture.dx = stepped.x - reported.x;
    gesture.dy = stepped.y - reported.y;
    gesture.x = reported.x;
    gesture.y = reported.y;
    m_gesture = gesture;
}

void Monkey::gesture() {
    Gesture& held = *m_gesture;
    if (!m_down[0]) {
        // Lifted meanwhile (a touch of its own dropped it): the gesture is over.
        m_gesture.reset();
        return;
    }
    if (held.frames > 0) {
        --held.frames;
        if (held.walk) {
            walking(held);
        } else if (held.dx != 0 || held.dy != 0) {
            m_at[0][0] += held.dx;
            m_at[0][1] += held.dy;
            m_game.move(m_at[0][0], m_at[0][1], 0);
        }
        return;
    }
    m_game.release(m_at[0][0], m_at[0][1], 0);
    m_down[0] = false;
    m_gesture.reset();
    note(std::string(held.kind) + " up 0");
}

void Monkey::touch() {
    // The second finger comes rarely, and only while the first is down; while the first holds a gesture, every other
    // touch is the second's.
    const int pointer = m_gesture ? 1 : m_down[0] && chance(0.15) ? 1 : 0;
    int* at = m_at[pointer];
    if (!m_down[pointer]) {
        at[0] = randomX();
        at[1] = randomY();
        m_game.press(at[0], at[1], pointer);
        m_down[pointer] = true;
        return note("down " + std::to_string(pointer) + " at " + std::to_string(at[0]) + "," + std::to_string(at[1]));
    }
    if (chance(0.5)) {
        std::uniform_int_distribution<int> delta(-60, 60);
        at[0] += delta(m_random);
        at[1] += delta(m_random);
        m_game.move(at[0], at[1], pointer);
        return;
    }
    m_game.release(at[0], at[1], pointer);
    m_down[pointer] = false;
    note("up " + std::to_string(pointer));
}

void Monkey::note(std::string what) {
    std::ostringstream line;
    line << "frame " << m_frames << " [" << m_game.frames() << "] (" << stateName(m_game.state()) << "): " << what;
    m_recent.push_back(line.str());
    if (m_recent.size() > kRecentActs) m_recent.pop_front();
}

std::string Monkey::recent() const {
    std::string text;
    for (const std::string& line : m_recent) text += line + "\n";
    return text;
}

}  // namespace support
