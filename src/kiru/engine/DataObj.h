#pragma once

#include <vector>

#include "kiru/engine/Handlable.h"
#include "kiru/engine/SoundSource.h"
#include "kiru/engine/SoundTypes.h"

namespace kiru {

/// A loaded sound. It lives until no handle and no emitter needs it, or until it is released outright.
class DataObj final : public Handlable {
public:
    /// A sound that is ready to play.
    DataObj(SoundSource source, const TrackParams& trackParams, int group);
    /// A sound that its first Update loads.
    DataObj(SoundSource source, KiruSourceLoadingFlags flags, int group);

    bool IsReady() const { return m_state == LoadingState::Ready; }
    /// These two are fixed once the sound has been ready.
    const SoundSource& GetSource() const { return m_source; }
    const TrackParams& GetTrackParams() const { return m_trackParams; }
    /// In seconds; 0 until it is ready.
    float GetDuration() const;

    int GetGroup() const { return m_group; }
    int GetPriorityBankId() const { return m_priorityBank; }
    void SetPriorityBankId(int bank) { m_priorityBank = bank; }
    int GetUid() const { return m_uid; }
    void SetUid(int uid) { m_uid = uid; }
    DataHandleUserData GetUserData() const { return {m_userData}; }
    void SetUserData(DataHandleUserData data) { m_userData = data.value; }

    void AddEmitter(int64_t id);
    void RemoveEmitter(int64_t id);
    std::vector<int64_t> GetEmitterIds() const;

    /// Notes that it waits for the source thread, or no longer does; returns what it was.
    bool SetQueued(bool queued) { return m_queued.exchange(queued); }
    void NeedToDie() { m_state = LoadingState::Released; }
    bool ShouldDie() const;

    /// Carries out an asynchronous load, on the source thread.
    void Update();

    void PrintDebug() const {}
    DebugChunk_dataSource GetDebugInfo() const;

private:
    enum class LoadingState { Failed = -1, Ready = 0, Waiting = 3, Released = 4 };

    bool Load();

    SoundSource m_source;
    TrackParams m_trackParams;
    const int m_group;
    const KiruSourceLoadingFlags m_loadingFlags = kLoadAsStream;
    std::atomic<LoadingState> m_state;
    std::atomic<int> m_priorityBank = 0;
    std::atomic<int> m_uid = -1;
    std::atomic<int32_t> m_userData = -1;
    std::atomic<bool> m_queued = false;
    std::vector<int64_t> m_emitterIds;
};

}  // namespace kiru
