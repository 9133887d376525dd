/*
 * Owns the voices and mixes them on request into 16-bit stereo. The driver mutex guards the voice
 * list, the listener and both buffers. Voices lock their own mutex while it is held, so the order
 * is driver first, voice second.
 */
#include "kiru/mixer/DriverCallbackInterface.h"

#include <algorithm>

namespace kiru {

void DriverCallbackInterface::Init() {
    const ScopedLock lock(m_mutex);
    m_mixingBuffer.Clear();
    m_workBuffer.Clear();
    SetDefaultParameter();
}

void DriverCallbackInterface::Set3DParameter(int index, const ParameterValue& value) {
    const ScopedLock lock(m_mutex);
    m_listener.Set(index, value);
}

DriverSourceInterface* DriverCallbackInterface::CreateDriverSource(const TrackParams& format, const int* bufferCount,
                                                                   int) {
    const ScopedLock lock(m_mutex);
    if (!m_active) return nullptr;
    // Numbers start at 1, because a voice numbered 0 gets no queue and goes to Error.
    m_voices.push_back(MakeVoice(format, bufferCount, m_nextVoiceNumber++));
    m_voices.back()->Init();
    return m_voices.back().get();
}

void DriverCallbackInterface::DestroyDriverSource(DriverSourceInterface* voice) {
    const ScopedLock lock(m_mutex);
    std::erase_if(m_voices, [voice](const auto& owned) { return owned.get() == voice; });
}

void DriverCallbackInterface::FillBuffer(int16_t* output, int frames) {
    const ScopedLock lock(m_mutex);
    const size_t samples = 2 * static_cast<size_t>(frames);
    if (!m_active || !m_mixingBuffer.Reserve(samples)) return;

    const std::span mix(m_mixingBuffer.data(), samples);
    std::fill(mix.begin(), mix.end(), 0);
    for (const auto& voice : m_voices) voice->FillBuffer(mix, m_listener, m_workBuffer);
    // Narrowing waits until all voices are added, so 30000 + 10000 - 15000 still comes out as
    // 25000.
    std::transform(mix.begin(), mix.end(), output, SaturateSample);
}

}  // namespace kiru
