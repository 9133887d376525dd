#pragma once

#include <cstdint>
#include <vector>

#include "kiru/mixer/DriverCallbackInterface.h"

namespace support {

/// The real mixer with no output behind it: a test asks for the frames that a sound card would.
class ManualSoundOutput final : public kiru::DriverCallbackInterface {
public:
    static constexpr int kSampleRate = 44100;

    ManualSoundOutput() { m_active = true; }

    void Shutdown() override { m_active = false; }
    void Suspend() override { suspended = true; }
    void Resume() override { suspended = false; }

    /// One chunk of interleaved stereo frames.
    std::vector<int16_t> pull(int frames);

    std::atomic<bool> suspended = false;
};

}  // namespace support
