#pragma once

#include "kiru/engine/EmitterObj.h"
#include "kiru/engine/KiruCallbackManager.h"
#include "kiru/engine/ObjectRegistry.h"
#include "kiru/engine/PriorityBankManager.h"

namespace kiru {

/// The engine behind KiruEngine; KiruEngineOperations.inc declares and documents the operations that they share. It has
/// no threads of its own: one thread calls UpdateSources and one UpdateEmitters, about thirty times a second.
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

#include "kiru/engine/KiruEngineOperations.inc"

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
