#include "support/Monkey.h"

#include "game/app/HostBridge.h"

#include <sstream>

namespace support {
namespace {

constexpr std::size_t kRecentActs = 24;

const char* nameOf(StateCode state) {
    static const char* const names[] = {
        "none-request",  "logo",          "none",     "global-loading", "splash",         "main-menu", "mqp",
        "level-loading", "level-leaving", "field",    "cinematic",      "battle-loading", "battle",    "battle-end",
        "race-loading",  "race",          "race-end", "game-over",      "ending",         "close"};
    const int index = static_cast<int>(state) + 1;
    return index >= 0 && index < static_cast<int>(std::size(names)) ? names[index] : "unknown";
}

}  // namespace

Monkey::Monkey(RunningGame& game, std::uint32_t seed)
    : m_game(game), m_random(seed), m_width(game.host.widthAnswer), m_height(game.host.heightAnswer) {}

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
}

void Monkey::act() {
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
    if (roll < 0.90) {
        if (m_pausedFrames > 0) return;
        appPause();
        if (chance(0.3)) appPause();  // Some hosts report the pause twice.
        m_pausedFrames = std::uniform_int_distribution<int>(1, 40)(m_random);
        return note("pause for " + std::to_string(m_pausedFrames));
    }
    if (roll < 0.905) {
        appSurfaceCreated(1);
        return note("context lost");
    }
    if (roll < 0.91) {
        appSurfaceCreated(0);
        return note("surface created again");
    }
    if (roll < 0.915) {
        // The same surface reported again, in either order of its sides.
        appOnSize(m_height, m_width);
        appResize(m_width, m_height);
        return note("size reported again");
    }
    if (roll < 0.92) {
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

void Monkey::touch() {
    // The second finger comes rarely, and only while the first is down.
    const int pointer = m_down[0] && chance(0.15) ? 1 : 0;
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
    line << "frame " << m_frames << " (" << nameOf(m_game.state()) << "): " << what;
    m_recent.push_back(line.str());
    if (m_recent.size() > kRecentActs) m_recent.pop_front();
}

std::string Monkey::recent() const {
    std::string text;
    for (const std::string& line : m_recent) text += line + "\n";
    return text;
}

}  // namespace support
