#pragma once

#include <jni.h>

#include <cstdint>
#include <optional>
#include <span>

namespace kiru {

/// A streaming 16-bit stereo android.media.AudioTrack. Each call takes the calling thread's environment, and leaves
/// no Java exception pending.
class AudioTrack {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kBytesPerFrame = 4;

    /// Looks up the Java class; nothing when it is missing or cannot play our format. Call it on a thread that Java
    /// started, since a native thread does not see the application's classes.
    static std::optional<AudioTrack> Find(JNIEnv& env);

    /// The smallest buffer that the platform allows.
    int BufferFrames() const { return m_bufferFrames; }

    /// Makes the track and starts it.
    [[nodiscard]] bool Open(JNIEnv& env);
    /// Stops and releases it, and lets go of the class.
    void Close(JNIEnv& env);

    void Play(JNIEnv& env) { Call(env, mPlay); }
    void Pause(JNIEnv& env) { Call(env, mPause); }
    /// Blocks until the track has room for the interleaved samples, at most BufferFrames of them. False when it took
    /// none.
    [[nodiscard]] bool Write(JNIEnv& env, std::span<const int16_t> samples);

private:
    AudioTrack() = default;
    void Call(JNIEnv& env, jmethodID method);

    // Global references, since the game's thread pauses the track that the output thread made.
    jclass cAudioTrack = nullptr;
    jobject m_track = nullptr;
    jbyteArray m_array = nullptr;

    jmethodID mAudioTrack = nullptr;
    jmethodID mPlay = nullptr;
    jmethodID mPause = nullptr;
    jmethodID mStop = nullptr;
    jmethodID mRelease = nullptr;
    jmethodID mWrite = nullptr;
    int m_bufferFrames = 0;
};

}  // namespace kiru
