#pragma once

#include "support/RunningGame.h"

#include <cstdint>
#include <deque>
#include <random>
#include <string>

namespace support {

/// A careless player and a careless phone at once: touches anywhere with one or two fingers, BACK and MENU (given
/// through the running game, whose rules see them as they see a player's), the
/// application sent away and brought back, the GL context lost, the device tilted and turned, frames late. Each
/// act goes through the host's entry points as the Java side calls them. Seeded, so that a finding is replayed
/// from its seed.
class Monkey {
public:
    Monkey(RunningGame& game, std::uint32_t seed);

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

private:
    void act();
    void touch();
    void note(std::string what);
    int randomX() { return std::uniform_int_distribution<int>(-20, m_width + 20)(m_random); }
    int randomY() { return std::uniform_int_distribution<int>(-20, m_height + 20)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    RunningGame& m_game;
    std::mt19937 m_random;
    int m_width;
    int m_height;
    bool m_down[2] = {false, false};
    int m_at[2][2] = {};
    int m_pausedFrames = 0;  ///< While above zero the host is paused; frames may still come, as some hosts send them.
    std::uint64_t m_frames = 0;
    std::deque<std::string> m_recent;
};

}  // namespace support
