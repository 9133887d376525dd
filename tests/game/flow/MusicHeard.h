#pragma once

#include "game/sound/KiruSoundManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The music as a player hears it, for the tests of what a battle, a pause or the game's end give back.

namespace heard {

/// The music that plays now; empty when none does.
inline std::string music() {
    return KiruSoundManager::instance() ? KiruSoundManager::instance()->GetCurrentMusicName() : "";
}

/// The music that the sound manager started, in order, from the game's own lines between two points of a test; or,
/// with the ambient loops' mark, the loops that it started.
class MusicStarted {
public:
    static constexpr const char* kAmbient = "Play Ambient : ";

    explicit MusicStarted(std::string mark = "Play Music : ") : m_mark(std::move(mark)) {
        testing::internal::CaptureStdout();
    }
    ~MusicStarted() {
        if (!m_taken) testing::internal::GetCapturedStdout();
    }
    MusicStarted(const MusicStarted&) = delete;
    MusicStarted& operator=(const MusicStarted&) = delete;

    std::vector<std::string> take() {
        m_taken = true;
        std::istringstream lines(testing::internal::GetCapturedStdout());
        std::vector<std::string> started;
        for (std::string line; std::getline(lines, line);)
            if (const std::size_t at = line.find(m_mark); at != std::string::npos)
                started.push_back(line.substr(at + m_mark.size()));
        return started;
    }

private:
    std::string m_mark;
    bool m_taken = false;
};

}  // namespace heard
