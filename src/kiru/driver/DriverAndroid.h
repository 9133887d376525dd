#pragma once

#include <thread>

#include "kiru/driver/AudioTrack.h"
#include "kiru/mixer/DriverCallbackInterface.h"

namespace kiru {

/// A voice of the audio-track output.
class DriverAndroidSource final : public DriverCallbackSourceInterface {
public:
    using DriverCallbackSourceInterface::DriverCallbackSourceInterface;
    void PrintDebug() override {}
};

/// Plays the mix through the platform's audio track, from a thread that the track's blocking write paces. Whatever
/// fails on the Java side leaves the driver inactive: it refuses voices, and the rest of the library works on.
class DriverAndroid final : public DriverCallbackInterface {
public:
    static JavaVM* s_javaVM;
    static int s_androidAPILevel;

    DriverAndroid() { Init(); }
    ~DriverAndroid() override { Shutdown(); }

    /// The driver becomes active a moment later, once its thread has made the track.
    void Init() override;
    void Shutdown() override;
    void Suspend() override { SetPaused(true); }
    void Resume() override { SetPaused(false); }

private:
    std::unique_ptr<DriverCallbackSourceInterface> MakeVoice(const TrackParams& format, const int* bufferCount,
                                                             int voiceNumber) override {
        return std::make_unique<DriverAndroidSource>(format, bufferCount, voiceNumber);
    }
    void SetPaused(bool paused);
    void RunOutput();
    bool OpenTrack(JNIEnv& env);
    void StreamUntilShutdown(JNIEnv& env);

    std::optional<AudioTrack> m_track;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_paused = false;
    std::thread m_thread;
};

/// The platform's output driver.
std::unique_ptr<DriverInterface> CreateDriver();

}  // namespace kiru
