#pragma once

#include <optional>

#include "kiru/base/Mutex.h"
#include "kiru/mixer/DriverInterface.h"
#include "kiru/mixer/SampleQueue.h"

namespace kiru {

class ChunkMixer;

/// A voice of the software mixer. The emitter thread changes it and the output thread mixes it, each under its mutex.
class DriverCallbackSourceInterface : public DriverSourceInterface {
public:
    static constexpr int kDefaultBufferCount = 3;

    /// These hold for every voice; the driver sets them before it makes the first.
    static void SetDriverSampleRate(int rate);
    static void SetDriverCallbackPeriod(float seconds);

    DriverCallbackSourceInterface(const TrackParams& format, const int* bufferCount, int voiceNumber);

    void Init() override;
    void Cleanup() override;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Reset() override;
    VoiceState GetState() override;

    int64_t GetByteOffset() override;
    void SetByteOffset(int64_t bytes) override;

    int GetBufferCount() override { return m_bufferCount; }
    bool NeedData() override;
    void UploadData(const void* samples, int bytes) override;
    bool AllowBufferReference() override { return true; }
    void FreeDisposableData(int limit, int& freedBuffers, int& freedBytes) override;

    /// From 0 to 1.
    void SetGain(float gain) override;
    float GetGain() override;
    /// Up to 2.
    void SetPitch(float pitch) override;
    float GetPitch() override;
    void Set3DParameter(int index, const ParameterValue& value) override;
    void Update(float seconds) override;

    /// Adds the voice to a chunk of interleaved stereo frames. Only 16-bit sounds are heard. `workBuffer` is scratch
    /// space that the voices share.
    void FillBuffer(std::span<int32_t> mix, const ListenerParameters& listener, Buffer<std::byte>& workBuffer);

private:
    void Flush(VoiceState state);
    void GlidePitch();
    void FillDirect(ChunkMixer& mixer, int frames);
    void FillResampled(ChunkMixer& mixer, int frames, Buffer<std::byte>& workBuffer);
    void Consume(int64_t distance);

    const TrackParams m_format;
    const int m_bufferCount;
    const int m_voiceNumber;
    const int64_t m_rateRatio;  ///< Q14 source frames per output frame, at pitch 1.

    Mutex m_mutex;
    VoiceState m_state = VoiceState::Empty;
    SampleQueue m_queue{0, 0};
    int64_t m_byteOffset = 0;

    Q14 m_gain = kQ14One;
    std::optional<StereoGain> m_currentGain;  ///< Nothing before the first fill, which starts at full gain.

    Q14 m_targetPitch = kQ14One;
    Q14 m_currentPitch = kQ14One;
    Q14 m_pitchStep = 0;
    Q14 m_pitchSmoothingTime = 540;  ///< Follows the time between emitter updates, about 33 ms.
    int64_t m_sourceStep;            ///< Q14 source frames per output frame.

    SourceParameters m_placement{{.referenceDistance = 1}};
};

}  // namespace kiru
