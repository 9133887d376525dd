#pragma once

#include <memory>

#include "kiru/base/KiruThread.h"
#include "kiru/decoders/DecoderInterface.h"
#include "kiru/engine/Handle.h"
#include "kiru/engine/SoundTypes.h"

namespace kiru {

class KiruEngineInternal;

/// The sound library as the application sees it: load a sound, make an emitter of it, play that. Any thread may call.
/// Nothing is logged: a failure is an invalid handle, and a call with such a handle does nothing. Sounds and emitters
/// are freed by the library's threads, once they are finished and no handle holds them. Times are in seconds.
class KiruEngine : public Allocated {
public:
    /// Makes the engine when there is none.
    static KiruEngine& GetKiruEngine();
    static void DestroyKiruEngine();

    /// Starts the output, registers the built-in streams and decoders, and starts the update threads.
    void Initialize();
    /// Stops the update threads.
    void Shutdown();

    /// Suspensions are counted; the output and the updates stand still until the last is resumed.
    void SuspendEngine();
    void ResumeEngine();
    bool IsEngineSuspended();

    // The library updates itself on its own threads and calls nobody back, so these do nothing.
    void Update(float) {}
    void UpdateSources() {}
    void UpdateEmitters(float) {}
    void RegisterForEmitterStateChangeNotification(const EmitterHandle&, StateChangedCallback, void*) {}
    void UnregisterForEmitterStateChangeNotification(const EmitterHandle&) {}

    // Each returns the number of the new type; -1 when there are 31 already.
    int RegisterStreamType(StreamFactory factory);
    int RegisterDecoderType(DecoderFactory factory);

    // Loading. A failure gives an invalid handle; KiruUtils has the usual cases.
    DataHandle LoadDataSource(int streamType, const void* streamParameter, int decoderType,
                              const void* decoderParameter, int group);
    DataHandle LoadDataSourceAsync(int streamType, const void* streamParameter, int decoderType,
                                   const void* decoderParameter, int group, KiruSourceLoadingFlags flags);

    // A second sound, from memory, that is made of a ready one's bytes or of its decoded samples.
    DataHandle ConvertToRamBufferSource(const DataHandle& data);
    DataHandle ConvertToRawSource(const DataHandle& data);

    // Frees sounds and their emitters at the next update, whoever still holds them.
    void ReleaseDatasource(const DataHandle& data);
    void ReleaseDatasource(GroupMask groups);

    // Loaded sounds.
    bool IsValid(const DataHandle& data);
    bool IsReady(const DataHandle& data);
    float GetDuration(const DataHandle& data);
    int GetUid(const DataHandle& data);
    void SetUid(const DataHandle& data, int uid);
    DataHandleUserData GetUserData(const DataHandle& data);
    void SetUserData(const DataHandle& data, DataHandleUserData userData);

    // The bank of the emitters that are made from now on.
    void SetPriorityBankId(const DataHandle& data, int bank);

    // Fills an array, oldest first and as far as it has room, and returns how many that was.
    int GetAllDataSources(DataHandle* handles, int capacity);

    // An emitter of a ready sound, silent until it is played; invalid when there is no output. `bufferCount` is the
    // length of its voice's queue. The asynchronous one opens the sound on the emitter thread.
    EmitterHandle CreateEmitter(const DataHandle& data, int priority = 0, const int* bufferCount = nullptr);
    EmitterHandle CreateEmitterAsync(const DataHandle& data, int priority = 0, const int* bufferCount = nullptr);
    void KillEmitter(const EmitterHandle& emitter);

    // The same as GetAllDataSources, for all emitters or for those of one sound.
    int GetAllEmitters(EmitterHandle* handles, int capacity);
    int GetEmitterHandles(const DataHandle& data, EmitterHandle* handles, int capacity);
    DataHandle GetData(const EmitterHandle& emitter);

    // Playing an emitter that plays already starts it again. One that its priority bank refuses is stopped.
    void Play(const EmitterHandle& emitter, bool loop = false, float fadeTime = 0);
    void Stop(const EmitterHandle& emitter, float fadeTime = 0);
    void Pause(const EmitterHandle& emitter, float fadeTime = 0);
    void Resume(const EmitterHandle& emitter, float fadeTime = 0);
    void PlayAllEmitters(GroupMask groups, float fadeTime);
    void StopAllEmitters(GroupMask groups, float fadeTime);
    void PauseAllEmitters(GroupMask groups, float fadeTime);
    void ResumeAllEmitters(GroupMask groups, float fadeTime);
    bool SetPriorityBank(int bank, int minPriority, int maxEmitters, PriorityBankBehavior behavior);

    // One emitter; EmitterObj says what each means.
    void SetGain(const EmitterHandle& emitter, float gain, float time = 0);
    float GetGain(const EmitterHandle& emitter);
    void SetPitch(const EmitterHandle& emitter, float pitch, float time = 0);
    float GetPitch(const EmitterHandle& emitter);
    void SetLoop(const EmitterHandle& emitter, bool loop);
    void SetAutoKillAfterDone(const EmitterHandle& emitter, bool autoKill);
    void SetPlayCursor(const EmitterHandle& emitter, float seconds);
    float GetPlayCursor(const EmitterHandle& emitter);
    void SetGroup(const EmitterHandle& emitter, int group);
    int GetGroup(const EmitterHandle& emitter);
    EmitterStatus GetStatus(const EmitterHandle& emitter);
    bool IsDone(const EmitterHandle& emitter);
    bool IsPlaying(const EmitterHandle& emitter);
    bool IsAlive(const EmitterHandle& emitter);
    bool IsValid(const EmitterHandle& emitter);
    bool IsReady(const EmitterHandle& emitter);
    EmitterHandleUserData GetUserData(const EmitterHandle& emitter);
    void SetUserData(const EmitterHandle& emitter, EmitterHandleUserData userData);
    void SetInteractiveMusicState(const EmitterHandle& emitter, const char* state);
    void SetDSPEmitterParameter(const EmitterHandle& emitter, int index, const char* value);

    // A mono emitter's place in the world. The index is an EmitterParameter3D. A getter that has no answer leaves its
    // outputs as they were.
    void Set3DEmitterPosition(const EmitterHandle& emitter, float x, float y, float z);
    void Get3DEmitterPosition(const EmitterHandle& emitter, float& x, float& y, float& z);
    void Set3DEmitterVelocity(const EmitterHandle& emitter, float x, float y, float z);
    void Get3DEmitterVelocity(const EmitterHandle& emitter, float& x, float& y, float& z);
    void Set3DEmitterDirection(const EmitterHandle& emitter, float x, float y, float z);
    void Get3DEmitterDirection(const EmitterHandle& emitter, float& x, float& y, float& z);
    void Set3DEmitterParameteri(const EmitterHandle& emitter, int index, int32_t value);
    void Get3DEmitterParameteri(const EmitterHandle& emitter, int index, int32_t& value);
    void Set3DEmitterParameterf(const EmitterHandle& emitter, int index, float value);
    void Get3DEmitterParameterf(const EmitterHandle& emitter, int index, float& value);
    void Set3DEmitterParameters(const EmitterHandle& emitter, const Kiru3DEmitterParameters& parameters);
    void Get3DEmitterParameters(const EmitterHandle& emitter, Kiru3DEmitterParameters& parameters);

    // The listener, and what holds for all of the world. The index is a GeneralParameter3D.
    void Set3DListenerPosition(float x, float y, float z);
    void Get3DListenerPosition(float& x, float& y, float& z);
    void Set3DListenerVelocity(float x, float y, float z);
    void Get3DListenerVelocity(float& x, float& y, float& z);
    void Set3DListenerOrientation(float forwardX, float forwardY, float forwardZ, float upX, float upY, float upZ);
    void Get3DListenerOrientation(float& forwardX, float& forwardY, float& forwardZ, float& upX, float& upY,
                                  float& upZ);
    void Set3DGeneralParameteri(int index, int32_t value);
    void Get3DGeneralParameteri(int index, int32_t& value);
    void Set3DGeneralParameterf(int index, float value);
    void Get3DGeneralParameterf(int index, float& value);
    void Set3DGeneralParameter(const Kiru3DGeneralParameters& parameters);
    void Get3DGeneralParameter(Kiru3DGeneralParameters& parameters);

    // Gains run from 0 to 1. The getters give the target, not the way there.
    void SetMasterGain(float gain, float time);
    float GetMasterGain();
    void SetGroupGain(GroupMask groups, float gain, float time);
    float GetGroupGain(int group);

    // For an output with effects and buses; the software mixer has neither.
    void SetSFXPresetActive(const char* preset, bool active, float fadeTime);
    void SetStaticBusRouting(const char* routing);
    void SetDynamicBusRouting(const char* routing);
    void SetRoutingVolume(const char* fromBus, const char* toBus, float volume);
    bool SetOutputMode(int mode);
    int GetOutputMode();

    void GetDebugInfo(DebugInfo& info);
    void PrintDebug();

    // What a KiruThread can run, with the engine as its first argument; the last is the other two in turn.
    static void UpdateSourcesThreaded(void* engine, void*);
    static void UpdateEmittersThreaded(void* engine, void*);
    static void UpdateThreaded(void* engine, void*);

private:
    KiruEngine();
    ~KiruEngine();

    static KiruEngine* s_kiruEngine;
    static KiruEngineInternal* m_internal;

    std::unique_ptr<KiruThread> m_emitterThread;
    std::unique_ptr<KiruThread> m_sourceThread;
    double m_previousUpdateTime = 0;
};

}  // namespace kiru
