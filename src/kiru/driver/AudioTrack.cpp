/*
 * Drives the Java AudioTrack class through JNI. Find resolves the class and its methods and asks
 * for the smallest buffer; Open then creates the track and a Java byte array of that size, which
 * Write refills for each call. Close undoes whatever part of this was reached, so it also suits a
 * failed Open.
 */
#include "kiru/driver/AudioTrack.h"

#include <utility>

namespace kiru {
namespace {

constexpr jint kStreamMusic = 3;
constexpr jint kChannelOutStereo = 12;
constexpr jint kEncodingPcm16 = 2;
constexpr jint kModeStream = 1;

/// Whether the last call threw; the exception is dropped.
bool Threw(JNIEnv& env) {
    // JNI forbids most calls while an exception is pending, so it has to be cleared before the
    // next one.
    const bool threw = env.ExceptionCheck();
    if (threw) env.ExceptionClear();
    return threw;
}

/// Trades the result of the last call for a global reference; null when the call failed.
template <typename Reference>
Reference Keep(JNIEnv& env, Reference local) {
    if (Threw(env) || !local) return nullptr;
    const auto global = static_cast<Reference>(env.NewGlobalRef(local));
    // A native thread that stays attached does not get its local references freed until it
    // detaches, so this one is dropped at once.
    env.DeleteLocalRef(local);
    return global;
}

template <typename Reference>
void LetGo(JNIEnv& env, Reference& global) {
    if (global) env.DeleteGlobalRef(std::exchange(global, nullptr));
}

}  // namespace

std::optional<AudioTrack> AudioTrack::Find(JNIEnv& env) {
    AudioTrack track;
    // Holding the class also keeps it loaded, which the method IDs below depend on.
    track.cAudioTrack = Keep(env, env.FindClass("android/media/AudioTrack"));
    if (!track.cAudioTrack) return std::nullopt;

    bool complete = true;
    const auto method = [&](const char* name, const char* signature) {
        const jmethodID id = env.GetMethodID(track.cAudioTrack, name, signature);
        // One missing method rejects the class, but the lookups go on, each starting without a
        // pending exception.
        if (Threw(env)) complete = false;
        return id;
    };
    track.mAudioTrack = method("<init>", "(IIIIII)V");
    track.mPlay = method("play", "()V");
    track.mPause = method("pause", "()V");
    track.mStop = method("stop", "()V");
    track.mRelease = method("release", "()V");
    track.mWrite = method("write", "([BII)I");

    const jmethodID mGetMinBufferSize = env.GetStaticMethodID(track.cAudioTrack, "getMinBufferSize", "(III)I");
    if (!Threw(env) && complete) {
        const jint bytes = env.CallStaticIntMethod(track.cAudioTrack, mGetMinBufferSize, kSampleRate, kChannelOutStereo,
                                                   kEncodingPcm16);
        // The platform reports errors as small negative numbers: -1 and -2 both divide to 0 here
        // and fail the test below.
        if (!Threw(env)) track.m_bufferFrames = bytes / kBytesPerFrame;
    }
    if (track.m_bufferFrames > 0) return track;

    // There is no track yet, so this just releases the class.
    track.Close(env);
    return std::nullopt;
}

bool AudioTrack::Open(JNIEnv& env) {
    const jint bytes = m_bufferFrames * kBytesPerFrame;
    m_track = Keep(env, env.NewObject(cAudioTrack, mAudioTrack, kStreamMusic, kSampleRate, kChannelOutStereo,
                                      kEncodingPcm16, bytes, kModeStream));
    if (!m_track) return false;
    Play(env);
    m_array = Keep(env, env.NewByteArray(bytes));
    // On failure here the track already exists and is playing; Close must still follow.
    return m_array != nullptr;
}

void AudioTrack::Close(JNIEnv& env) {
    // Stop has to precede release, after which the track is unusable. Call drops any exception, so
    // a failing stop does not prevent the release.
    Call(env, mStop);
    Call(env, mRelease);
    LetGo(env, m_array);
    LetGo(env, m_track);
    LetGo(env, cAudioTrack);
}

bool AudioTrack::Write(JNIEnv& env, std::span<const int16_t> samples) {
    const auto bytes = static_cast<jsize>(samples.size_bytes());
    // The array holds BufferFrames frames of 4 bytes. More samples than that make this call throw,
    // and nothing is played.
    env.SetByteArrayRegion(m_array, 0, bytes, reinterpret_cast<const jbyte*>(samples.data()));
    if (Threw(env)) return false;
    const jint written = env.CallIntMethod(m_track, mWrite, m_array, 0, bytes);
    // Java's write returns a negative code on error, which counts as failure just like zero bytes
    // taken.
    return !Threw(env) && written > 0;
}

void AudioTrack::Call(JNIEnv& env, jmethodID method) {
    if (!m_track) return;
    env.CallVoidMethod(m_track, method);
    Threw(env);
}

}  // namespace kiru
