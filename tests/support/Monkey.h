#pragma once

#include "support/RunningGame.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace support {

/// A state's name in the monkey's notes and places, as "battle-end".
const char* stateName(StateCode state);

/// A careless player and a careless phone at once: touches anywhere with one or two fingers, taps aimed at the
/// buttons that the screens draw, long presses and long drags, BACK and MENU (given through the running game, whose
/// rules see them as they see a player's), the application sent away and brought back, the GL context lost, the
/// device tilted and turned, frames late. Each act goes through the host's entry points as the Java side calls
/// them. Seeded, so that a finding is replayed from its seed.
class Monkey {
public:
    /// What it does: a round that a monkey of the first kind found is played again by that kind, act for act.
    enum class Kind {
        /// Touches anywhere, each lifted within a few frames, keys, and what the phone does.
        Blind,
        /// The same, and one act in eight a tap aimed at a button drawn, a long press or a long drag.
        Aiming,
        /// A careless player rather than a careless pocket: one act in four a gesture, mostly a tap on a button of
        /// the screen that stands in front or a walk with the field's stick held one way (another way once the
        /// leader stands still against something), BACK and MENU seldom, so that a screen opened is looked at for
        /// a while; in a battle he fights, tapping the commands and targets that its screen draws and its pause
        /// (BACK as well) as seldom as MENU; the phone still pauses, loses its context and turns as often as for
        /// the others.
        Playing,
    };

    Monkey(RunningGame& game, std::uint32_t seed, Kind kind = Kind::Aiming);

    /// One act, if any, and the frame after it, unless the host is paused and draws nothing.
    void step();
    /// Steps until `frames` more frames have been drawn, or the game has quit.
    void run(int frames);
    /// The game asked the host to exit; no more frames make sense.
    bool quit() const;
    /// The last acts, oldest first, with the frame and state at which each happened.
    std::string recent() const;
    /// The frames drawn so far.
    std::uint64_t frames() const { return m_frames; }
    /// The screens that were on after one of its frames, by id.
    const std::set<int>& screensSeen() const { return m_screensSeen; }
    /// The buttons that its aimed taps went down on, as "screen path".
    const std::set<std::string>& buttonsAimedAt() const { return m_buttonsAimedAt; }

private:
    /// The first finger held down for several frames: still, or sliding by the same step each frame.
    struct Gesture {
        const char* kind = "";
        int x = 0, y = 0;
        int dx = 0, dy = 0;
        int frames = 0;
        /// A walk: the stick's centre, where the finger went down, and the push held from it, turned now and then.
        bool walk = false;
        int centreX = 0, centreY = 0;
        double angle = 0;
        int reach = 0;
        /// Frames the leader has stood still under the push, and where he stood.
        int stuck = 0;
        float leaderX = 0, leaderY = 0;
    };

    /// Where the phone's acts lie on a roll of 0 to 1: each bound ends its act's share, which begins where the one
    /// before ends; the roll's rest, past the last, tilts the device.
    struct PhoneOdds {
        double pause, contextLost, surfaceAgain, sizeAgain, turned;
    };

    void act();
    /// What the phone does on `roll`, where it lies past the acts of the monkey's own hands: the application sent
    /// away and brought back, the GL context lost, the surface and its size reported again, the device turned or
    /// tilted.
    void phone(double roll, const PhoneOdds& odds);
    /// The acts of the careless player (`Kind::Playing`).
    void play();
    /// A walk with the field's stick, where it is drawn; false, with nothing done, where it is not.
    bool walk();
    /// The next frame of a walk: the push held, turned a little, and turned away once the leader stands still.
    void walking(Gesture& held);
    /// Whether a screen stands in front of the others, covering them.
    bool inFront() const;
    /// Whether a battle runs, short of its result's page: the careless player fights it.
    bool fighting() const;
    /// A tap on the Back of the in-game menu, when it covers the screen: false, with nothing done, when not.
    bool leaveThePauseMenu();
    void touch();
    /// A tap on one of the buttons that the enabled screens draw, from every screen the menus register.
    void aim();
    /// The first finger put down at `x`, `y` (where the player sees it) for a gesture.
    void hold(Gesture gesture);
    void gesture();
    void note(std::string what);
    int randomX() { return std::uniform_int_distribution<int>(-20, m_width + 20)(m_random); }
    int randomY() { return std::uniform_int_distribution<int>(-20, m_height + 20)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    RunningGame& m_game;
    Kind m_kind;
    std::mt19937 m_random;
    int m_width;
    int m_height;
    bool m_down[2] = {false, false};
    int m_at[2][2] = {};
    std::optional<Gesture> m_gesture;
    int m_inFrontFor = 0;  ///< Frames in a row with a screen in front.
    int m_patience = 300;  ///< How many of them the careless player looks at before he leaves.
    int m_pausedFrames = 0;
    int m_backToTheFight = 0;  ///< While above zero, the player leaves the menu that the phone's pause opened.  ///<
                               ///< While above zero the host is paused; frames may still come, as some hosts send them.
    std::uint64_t m_frames = 0;
    std::deque<std::string> m_recent;
    std::set<int> m_screensSeen;
    std::set<std::string> m_buttonsAimedAt;
};

}  // namespace support
