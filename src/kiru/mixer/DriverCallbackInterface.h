#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "kiru/mixer/DriverCallbackSourceInterface.h"

namespace kiru {

/// The software mixer. A subclass owns the output, and asks for a chunk whenever that has room.
class DriverCallbackInterface : public DriverInterface {
public:
    void Init() override;
    void Set3DParameter(int index, const ParameterValue& value) override;
    DriverSourceInterface* CreateDriverSource(const TrackParams& format, const int* bufferCount, int priority) override;
    void DestroyDriverSource(DriverSourceInterface* voice) override;

    /// Mixes every voice into interleaved 16-bit stereo frames. An inactive driver leaves them as they are.
    void FillBuffer(int16_t* output, int frames);

    /// Whether an output is running, so that voices can be made.
    bool IsActive() const { return m_active; }

protected:
    void SetDefaultParameter() { m_listener = ListenerParameters(); }
    /// The voice an output plays; under the driver mutex.
    virtual std::unique_ptr<DriverCallbackSourceInterface> MakeVoice(const TrackParams& format, const int* bufferCount,
                                                                     int voiceNumber) {
        return std::make_unique<DriverCallbackSourceInterface>(format, bufferCount, voiceNumber);
    }

    Mutex m_mutex;
    std::atomic<bool> m_active = false;

private:
    int m_nextVoiceNumber = 1;
    std::vector<std::unique_ptr<DriverCallbackSourceInterface>> m_voices;
    ListenerParameters m_listener;

    // They only grow, so that a steady mix allocates nothing.
    Buffer<int32_t> m_mixingBuffer;
    Buffer<std::byte> m_workBuffer;
};

}  // namespace kiru
