#pragma once

#include "kiru/base/Memory.h"
#include "kiru/base/TrackParams.h"
#include "kiru/mixer/Parameters3D.h"

namespace kiru {

enum class VoiceState {
    Error = -1,  ///< Final.
    Empty = 0,
    Playing = 1,
    Paused = 2,
    Stopped = 3,  ///< Or playing, with nothing left in its queue.
};

/// A voice: it plays the buffers of decoded samples that one emitter queues on it.
class DriverSourceInterface : public Allocated {
public:
    virtual ~DriverSourceInterface() = default;

    virtual void Init() = 0;
    virtual void Cleanup() = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    /// Both drop what is queued; Stop leaves the voice Stopped and Reset leaves it Empty.
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    virtual VoiceState GetState() = 0;

    /// The bytes played since the last reset.
    virtual int64_t GetByteOffset() = 0;
    virtual void SetByteOffset(int64_t bytes) = 0;

    virtual int GetBufferCount() = 0;
    virtual bool NeedData() = 0;
    virtual void UploadData(const void* samples, int bytes) = 0;
    /// Whether the voice plays uploaded memory in place.
    virtual bool AllowBufferReference() { return false; }
    /// Takes back up to `limit` bytes that are queued and not about to be played, and reports the buffers that this
    /// emptied and the bytes taken.
    virtual void FreeDisposableData(int /*limit*/, int& /*freedBuffers*/, int& /*freedBytes*/) {}

    virtual void SetGain(float gain) = 0;
    virtual float GetGain() = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float GetPitch() = 0;
    /// The index is an EmitterParameter3D.
    virtual void Set3DParameter(int index, const ParameterValue& value) = 0;
    virtual void SetDSPParameter(int /*index*/, const char* /*value*/) {}

    virtual void Update(float /*seconds*/) {}
    virtual void PrintDebug() {}
};

/// The output of the library, and the maker of its voices.
class DriverInterface : public Allocated {
public:
    static constexpr int kStereoOutput = 1;

    virtual ~DriverInterface() = default;

    virtual void Init() = 0;
    virtual void Shutdown() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void RampOut() {}
    virtual void RampIn() {}
    virtual void Update(float /*seconds*/) {}

    /// The index is a GeneralParameter3D.
    virtual void Set3DParameter(int index, const ParameterValue& value) = 0;

    /// For a driver with effects and buses; the software mixer has neither.
    virtual void SetDSPParameter(int /*index*/, const char* /*value*/) {}
    virtual void SetStaticBusRouting(const char* /*routing*/) {}
    virtual void SetDynamicBusRouting(const char* /*routing*/) {}
    virtual void SetSFXPresetActive(const char* /*preset*/, bool /*active*/, float /*fadeSeconds*/) {}
    virtual bool SetOutputMode(int /*mode*/) { return false; }
    virtual int GetOutputMode() { return kStereoOutput; }
    virtual void PrintDebug() {}

    /// A voice that the driver owns until DestroyDriverSource; null while there is no output. `bufferCount` may be
    /// null.
    virtual DriverSourceInterface* CreateDriverSource(const TrackParams& format, const int* bufferCount,
                                                      int priority) = 0;
    virtual void DestroyDriverSource(DriverSourceInterface* voice) = 0;
};

}  // namespace kiru
