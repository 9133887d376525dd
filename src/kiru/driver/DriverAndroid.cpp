#include "kiru/driver/DriverAndroid.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "kiru/driver/JavaMachine.h"

namespace kiru {
namespace {

/// About 23 ms: it bounds the latency.
constexpr int kLongestChunkFrames = 1024;

/// Null on a thread that is not attached to the machine.
JNIEnv* CurrentEnvironment() {
    void* env = nullptr;
    JavaVM* machine = DriverAndroid::s_javaVM;
    return machine && machine->GetEnv(&env, JNI_VERSION_1_2) == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

}  // namespace

JavaVM* DriverAndroid::s_javaVM = nullptr;
int DriverAndroid::s_androidAPILevel = 3;

void DriverAndroid::Init() {
    Shutdown();
    DriverCallbackInterface::Init();
    DriverCallbackSourceInterface::SetDriverSampleRate(AudioTrack::kSampleRate);

    JNIEnv* env = CurrentEnvironment();
    m_track = env ? AudioTrack::Find(*env) : std::nullopt;
    if (!m_track) return;
    m_running = true;
    m_paused = false;
    m_thread = std::thread(&DriverAndroid::RunOutput, this);
}

void DriverAndroid::Shutdown() {
    m_running = false;
    if (!m_thread.joinable()) return;
    // A write that waits for room in the track is woken by the pause, rather than waited for: however the
    // platform's clocks stand, the output thread then sees the end at once.
    {
        const ScopedLock lock(m_mutex);
        JNIEnv* env = CurrentEnvironment();
        if (m_active && env) m_track->Pause(*env);
    }
    m_thread.join();
}

void DriverAndroid::SetPaused(bool paused) {
    const ScopedLock lock(m_mutex);
    m_paused = paused;
    JNIEnv* env = CurrentEnvironment();
    if (!m_active || !env) return;
    if (paused) {
        m_track->Pause(*env);
    } else {
        m_track->Play(*env);
    }
}

void DriverAndroid::RunOutput() {
    void* attached = nullptr;
    if (s_javaVM->AttachCurrentThread(&attached, nullptr) != JNI_OK) return;
    JNIEnv& env = *static_cast<JNIEnv*>(attached);

    if (OpenTrack(env)) StreamUntilShutdown(env);
    {
        const ScopedLock lock(m_mutex);
        m_active = false;
        m_track->Close(env);
    }
    s_javaVM->DetachCurrentThread();
}

bool DriverAndroid::OpenTrack(JNIEnv& env) {
    const ScopedLock lock(m_mutex);
    m_active = m_track->Open(env);
    return m_active;
}

void DriverAndroid::StreamUntilShutdown(JNIEnv& env) {
    const int frames = std::min(kLongestChunkFrames, m_track->BufferFrames());
    const std::chrono::duration<double> chunkTime(static_cast<double>(frames) / AudioTrack::kSampleRate);

    // Mixed here and then copied: waiting for the mixer's mutex while holding the Java array could stall the collector.
    std::array<int16_t, 2 * kLongestChunkFrames> chunk{};
    while (m_running) {
        if (!m_paused) {
            FillBuffer(chunk.data(), frames);
            if (m_track->Write(env, std::span(chunk).first(2 * frames))) continue;
        }
        std::this_thread::sleep_for(chunkTime);
    }
}

std::unique_ptr<DriverInterface> CreateDriver() {
    return std::make_unique<DriverAndroid>();
}

void KiruSetJavaVM(JavaVM* machine) {
    DriverAndroid::s_javaVM = machine;
}

void KiruSetAndroidAPILevel(int level) {
    DriverAndroid::s_androidAPILevel = level;
}

}  // namespace kiru

void KiruSetJavaVMC(JavaVM* machine) {
    kiru::KiruSetJavaVM(machine);
}
