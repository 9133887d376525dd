#pragma once

#include "game/sound/KiruSoundManager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// The music as a player hears it, for the tests of what a battle, a pause or the game's end give back.

namespace heard {

/// The music that plays now; empty when none does.
inline std::string music() {
    return KiruSoundManager::instance() ? KiruSoundManager::instance()->GetCurrentMusicName() : "";
}

/// The music that the sound manager started, in order, from the game's own lines between two points of a test.
class MusicStarted {
public:
    MusicStarted() { testing::internal::CaptureStdout(); }
    ~MusicStarted() {
        if (!m_taken) testing::internal::GetCapturedStdout();
    }
    MusicStarted(const MusicStarted&) = delete;
    MusicStarted& operator=(const MusicStarted&) = delete;

    std::vector<std::string> take() {
        m_taken = true;
        std::istringstream lines(testing::internal::GetCapturedStdout());
        std::vector<std::string> started;
        const std::string mark = "Play Music : ";
        for (std::string line; std::getline(lines, line);)
            if (const std::size_t at = line.find(mark); at != std::string::npos)
                started.push_back(line.substr(at + mark.size()));
        return started;
    }

private:
    bool m_taken = false;
};

}  // namespace heard
