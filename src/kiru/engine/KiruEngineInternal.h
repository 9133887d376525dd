#pragma once

#include "kiru/engine/EmitterObj.h"
#include "kiru/engine/KiruCallbackManager.h"
#include "kiru/engine/ObjectRegistry.h"
#include "kiru/engine/PriorityBankManager.h"

namespace kiru {

/// The engine behind KiruEngine, which documents the operations that they share. It has no threads of its own: one
/// thread calls UpdateSources and one UpdateEmitters, about thirty times a second.
///
/// Locks are taken in this order: the sounds' registry, the emitters' registry, the banks, an object, its voice. The
/// engine's own mutex is held over none of them.
class KiruEngineInternal : public Allocated {
public:
    /// The engine that handles count their references in; null when there is none.
    static KiruEngineInternal* s_kiruEngineInternal;
    static KiruEngineInternal* GetKiruEngineInternal();

    ~KiruEngineInternal();

    /// Starts the given output, or else the platform's. An engine that has one keeps it.
    void Initialize(std::unique_ptr<DriverInterface> driver = nullptr);
    /// Gives the built-in streams and decoders their numbers.
    void RegisterBuiltInTypes();

    void Suspend();
    void Resume();
    bool IsSuspended();

    /// Carries out asynchronous loads and frees the sounds that nothing needs.
    void UpdateSources();
    /// Advances fades and gains, decodes for the voices and frees the emitters that are finished.
    void UpdateEmitters(float seconds);

    void IncreaseDataObjectRefCount(const DataHandle& data);
    void DecreaseDataObjectRefCount(const DataHandle& data);
    void IncreaseEmitterObjectRefCount(const EmitterHandle& emitter);
    void DecreaseEmitterObjectRefCount(const EmitterHandle& emitter);

    void RegisterForEmitterStateChangeNotification(const EmitterHandle& emitter, StateChangedCallback callback,
                                                   void* argument);
    void UnregisterForEmitterStateChangeNotification(const EmitterHandle& emitter);

    int RegisterStreamType(StreamFactory factory);
    int RegisterDecoderType(DecoderFactory factory);

    DataHandle LoadDataSource(int streamType, const void* streamParameter, int decoderType,
                              const void* decoderParameter, int group);
    DataHandle LoadDataSourceAsync(int streamType, const void* streamParameter, int decoderType,
                                   const void* decoderParameter, int group, KiruSourceLoadingFlags flags);

    DataHandle ConvertToRamBufferSource(const DataHandle& data);
    DataHandle ConvertToRawSource(const DataHandle& data);

    void ReleaseDatasource(const DataHandle& data);
    void ReleaseDatasource(GroupMask groups);

    bool IsValid(const DataHandle& data);
    bool IsReady(const DataHandle& data);
    float GetDuration(const DataHandle& data);
    int GetUid(const DataHandle& data);
    void SetUid(const DataHandle& data, int uid);
    DataHandleUserData GetUserData(const DataHandle& data);
    void SetUserData(const DataHandle& data, DataHandleUserData userData);

    void SetPriorityBankId(const DataHandle& data, int bank);

    int GetAllDataSources(DataHandle* handles, int capacity);

    EmitterHandle CreateEmitter(const DataHandle& data, int priority = 0, const int* bufferCount = nullptr);
    EmitterHandle CreateEmitterAsync(const DataHandle& data, int priority = 0, const int* bufferCount = nullptr);
    void KillEmitter(const EmitterHandle& emitter);

    int GetAllEmitters(EmitterHandle* handles, int capacity);
    int GetEmitterHandles(const DataHandle& data, EmitterHandle* handles, int capacity);
    DataHandle GetData(const EmitterHandle& emitter);

    void Play(const EmitterHandle& emitter, bool loop = false, float fadeTime = 0);
    void Stop(const EmitterHandle& emitter, float fadeTime = 0);
    void Pause(const EmitterHandle& emitter, float fadeTime = 0);
    void Resume(const EmitterHandle& emitter, float fadeTime = 0);
    void PlayAllEmitters(GroupMask groups, float fadeTime);
    void StopAllEmitters(GroupMask groups, float fadeTime);
    void PauseAllEmitters(GroupMask groups, float fadeTime);
    void ResumeAllEmitters(GroupMask groups, float fadeTime);
    bool SetPriorityBank(int bank, int minPriority, int maxEmitters, PriorityBankBehavior behavior);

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

    void SetMasterGain(float gain, float time);
    float GetMasterGain();
    void SetGroupGain(GroupMask groups, float gain, float time);
    float GetGroupGain(int group);

    void SetSFXPresetActive(const char* preset, bool active, float fadeTime);
    void SetStaticBusRouting(const char* routing);
    void SetDynamicBusRouting(const char* routing);
    void SetRoutingVolume(const char* fromBus, const char* toBus, float volume);
    bool SetOutputMode(int mode);
    int GetOutputMode();

    void GetDebugInfo(DebugInfo& info);
    void PrintDebug();

private:
    static constexpr int kBankCount = 28;
    using GroupGains = std::array<float, kGroupCount>;

    explicit KiruEngineInternal(uint32_t serial);

    SoundSource MakeSource(int streamType, const void* streamParameter, int decoderType,
                           const void* decoderParameter) const;
    DataHandle AddSource(SoundSource source, int group);
    DataHandle Convert(const DataHandle& data, const std::function<SoundSource(const DataObj&)>& makeSource);
    void MarkReleased(DataObj& data);
    void QueueForUpdate(DataObj& data);
    void UpdateSource(int64_t id);
    void KillEmittersOf(const DataObj& data);

    std::unique_ptr<EmitterObj> MakeEmitter(DataObj& data, int priority, const int* bufferCount);
    EmitterHandle AddEmitter(std::unique_ptr<EmitterObj> emitter);
    void Start(EmitterObj& emitter, bool loop, float fadeTime);
    void Halt(EmitterObj& emitter, float fadeTime);
    void KillFinishedEmitters();
    /// Needs sole access to the emitters.
    void Kill(EmitterObj& emitter);

    /// The gain of each group after this step; nothing while the engine is suspended.
    std::optional<GroupGains> AdvanceOutput(float seconds);
    void SetListenerParameter(int index, const ParameterValue& value);
    ListenerParameters Listener();

    std::vector<StreamFactory> m_streamFactories;
    std::vector<DecoderFactory> m_decoderFactories;
    std::unique_ptr<DriverInterface> m_driver;
    KiruCallbackManager m_callbacks;

    TimeStamps m_stamps;
    ObjectRegistry<DataObj> m_data;
    ObjectRegistry<EmitterObj> m_emitters;

    // Both hold ids, since another thread may free the object while it waits there.
    Mutex m_queueMutex;
    std::vector<int64_t> m_sourceQueue;
    std::vector<int64_t> m_killList;

    /// Keeps the banks from dropping an emitter between its admission and its start.
    Mutex m_admissionMutex;
    PriorityBankManager m_banks{kBankCount};

    Mutex m_mutex;  ///< Guards the rest.
    Ramp m_masterGain;
    std::array<Ramp, kGroupCount> m_groupGains;
    ListenerParameters m_listener;
    int m_suspendCount = 0;
};

}  // namespace kiru
