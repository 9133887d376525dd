#pragma once

#include <optional>
#include <string>

#include "kiru/engine/DataObj.h"
#include "kiru/engine/Ramp.h"
#include "kiru/engine/VoiceFeeder.h"

namespace kiru {

/// One playing instance of a sound. The game's calls only state what it wants and start fades; Update, on the
/// emitter thread, moves the voice there when the fades allow, and keeps it fed. Times are in seconds.
class EmitterObj final : public Handlable {
public:
    /// Takes over the voice, and gives it back to the driver at the end. The sound and the driver must outlive it.
    EmitterObj(DataObj& data, DriverInterface& driver, DriverSourceInterface& voice, int priority);
    ~EmitterObj() override;

    /// Opens the sound for this instance; left out, the first Update does it. On failure the emitter dies.
    bool LoadAsync();
    void Update(float seconds);

    void Play(float fadeTime);
    void Pause(float fadeTime);
    void Resume(float fadeTime);
    void Stop(float fadeTime);
    /// Back to the start at the next update.
    void Reset();
    void NeedToDie();

    void SetGain(float gain, float time);
    /// The gain that is heard: with the fade and the group's gain.
    float GetGain() const;
    /// The effective gain of its group.
    void SetGainModifier(float gain);
    void SetPitch(float pitch, float time);
    float GetPitch() const;
    void SetLoop(bool loop);
    /// The flag in effect, which follows SetLoop at the next update.
    bool GetLoop() const;
    /// Turns a requested pause into a stop. Interactive music ignores it.
    void SetPlayCursor(float seconds);
    float GetPlayCursor() const;
    void SetInteractiveMusicStateChange(const char* name);
    void SetDSPParameter(int index, const char* value);

    /// The index is an EmitterParameter3D; only a mono sound is placed in the world.
    void Set3DParameter(int index, const ParameterValue& value);
    template <typename T>
    void Get3DParameter(int index, T& value) const {
        const ScopedLock lock(m_mutex);
        m_parameters3D.Read(index, value);
    }
    // The typed spellings of the two above: a value of the wrong type for its index is ignored.
    void Set3DParameteri(int index, int32_t value) { Set3DParameter(index, value); }
    void Set3DParameterf(int index, float value) { Set3DParameter(index, value); }
    void Set3DParameter3f(int index, float x, float y, float z) { Set3DParameter(index, Vector3{x, y, z}); }
    void Set3DParameterfv(int index, const float* xyz) { Set3DParameter3f(index, xyz[0], xyz[1], xyz[2]); }
    void Get3DParameteri(int index, int32_t& value) const { Get3DParameter(index, value); }
    void Get3DParameterf(int index, float& value) const { Get3DParameter(index, value); }
    void Get3DParameter3f(int index, float& x, float& y, float& z) const {
        Vector3 value{x, y, z};
        Get3DParameter(index, value);
        x = value.x, y = value.y, z = value.z;
    }
    void Get3DParameterfv(int index, float* xyz) const { Get3DParameter3f(index, xyz[0], xyz[1], xyz[2]); }
    void SetDefaultParameters();

    EmitterStatus GetStatus() const;
    bool IsReady() const;
    bool IsDone() const;
    bool IsPlaying() const;
    bool ShouldDie() const;
    bool IsAlive() const { return !ShouldDie(); }

    DataObj& GetData() const { return m_data; }
    int GetGroup() const { return m_group; }
    void SetGroup(int group) { m_group = group; }
    bool IsGroup(GroupMask mask) const { return (mask & MaskOfGroup(m_group)) != 0; }
    int GetPriority() const { return m_priority; }
    int GetPriorityBankId() const { return m_priorityBank; }
    bool IsInBank() const { return m_inBank; }
    void SetInBank(bool inBank) { m_inBank = inBank; }
    /// Only remembered: a finished emitter goes whenever no handle holds it.
    void SetAutoKillAfterDone(bool autoKill) { m_autoKill = autoKill; }
    EmitterHandleUserData GetUserData() const { return {m_userData}; }
    void SetUserData(EmitterHandleUserData data) { m_userData = data.value; }

    void RegisterStateChangedCallback(StateChangedCallback callback, void* argument);
    void UnregisterStateChangedCallback() { RegisterStateChangedCallback(nullptr, nullptr); }
    /// True once for each change of state while a callback is registered; it is the caller who calls it.
    bool NeedToSendStateChangedCallback(StateChangedCallback& callback, void*& argument, EmitterExternState& state);

    void PrintDebug() const {}
    DebugChunk_emitter GetDebugInfo() const;

private:
    /// A request has the number of the voice state that satisfies it.
    enum class Request { None = 0, Play = 1, Pause = 2, Stop = 3 };

    // All of these expect the mutex to be held.
    bool Open();
    bool ApplyPendingReset();
    void SendSettings(float seconds);
    void AdvanceRamps(float seconds);
    void FeedVoice();
    void FollowRequest();
    void FadeOutSooner(float fadeTime);
    void FinishPlaying();
    bool Done() const;
    EmitterExternState ExternState() const;

    DataObj& m_data;
    DriverInterface& m_driver;
    DriverSourceInterface& m_voice;
    std::optional<SoundCursor> m_cursor;
    std::optional<VoiceFeeder> m_feeder;  ///< Present once the emitter is ready.

    const int m_priority;
    const int m_priorityBank;
    std::atomic<int> m_group;
    std::atomic<bool> m_inBank = false;
    std::atomic<bool> m_autoKill = false;
    std::atomic<int32_t> m_userData = -1;

    VoiceState m_voiceState = VoiceState::Empty;
    Request m_request = Request::None;
    bool m_voiceIdle = true;
    bool m_resetPending = false;
    bool m_needToDie = false;

    Ramp m_gainRamp;
    Ramp m_fade;
    Ramp m_pitchRamp;
    float m_gainModifier = 1;
    float m_currentGain = 1;
    float m_currentPitch = 1;
    bool m_loop = false;
    bool m_requestedLoop = false;

    SourceParameters m_parameters3D;
    std::string m_dspParameter;
    std::string m_pendingDspParameter;
    std::optional<std::string> m_pendingMusicState;

    StateChangedCallback m_callback = nullptr;
    void* m_callbackArgument = nullptr;
    bool m_stateChanged = false;
};

}  // namespace kiru
