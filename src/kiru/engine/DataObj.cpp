/*
 * Holds one sound's stream and decoder, and decides when it can be played and when it may go. A
 * sound either arrives probed and ready, or waits until Update loads it and publishes the outcome
 * through the atomic state. The emitter ids and the reference count together keep it alive, and
 * ShouldDie weighs both under the mutex.
 */
#include "kiru/engine/DataObj.h"

#include "kiru/decoders/DecoderRaw.h"

namespace kiru {

DataObj::DataObj(SoundSource source, const TrackParams& trackParams, int group)
    : m_source(std::move(source)), m_trackParams(trackParams), m_group(group), m_state(LoadingState::Ready) {}

// Only the flag bits below kLoadAsync are kept, so that Load can switch on the bare loading mode.
DataObj::DataObj(SoundSource source, KiruSourceLoadingFlags flags, int group)
    : m_source(std::move(source)),
      m_group(group),
      m_loadingFlags(static_cast<KiruSourceLoadingFlags>(flags & (kLoadAsync - 1))),
      m_state(LoadingState::Waiting) {}

float DataObj::GetDuration() const {
    // The rate check also keeps the division from zero. 88200 samples at a rate of 44100 give 2
    // seconds.
    if (!IsReady() || m_trackParams.samplingRate <= 0) return 0;
    return static_cast<float>(m_trackParams.numSamples) / static_cast<float>(m_trackParams.samplingRate);
}

void DataObj::AddEmitter(int64_t id) {
    const ScopedLock lock(m_mutex);
    m_emitterIds.push_back(id);
}

void DataObj::RemoveEmitter(int64_t id) {
    const ScopedLock lock(m_mutex);
    std::erase(m_emitterIds, id);
}

std::vector<int64_t> DataObj::GetEmitterIds() const {
    const ScopedLock lock(m_mutex);
    return m_emitterIds;
}

bool DataObj::ShouldDie() const {
    const ScopedLock lock(m_mutex);
    const bool unused = m_emitterIds.empty() && m_referenceCount == 0;
    return unused || m_state == LoadingState::Released || m_state == LoadingState::Failed;
}

// No lock: until the state says ready, no other thread looks at the source.
void DataObj::Update() {
    // If NeedToDie sets Released while Load runs, the exchange no longer finds Waiting and leaves
    // the release standing.
    LoadingState waiting = LoadingState::Waiting;
    if (m_state == waiting)
        m_state.compare_exchange_strong(waiting, Load() ? LoadingState::Ready : LoadingState::Failed);
}

bool DataObj::Load() {
    switch (m_loadingFlags) {
    case kLoadAsStream: break;
    case kLoadToRam: m_source.stream = m_source.ReadIntoMemory(); break;
    case kLoadAsRaw: {
        TrackParams decoded;
        std::unique_ptr<StreamInterface> samples = m_source.DecodeIntoMemory(decoded);
        // The raw decoder needs the format that DecodeIntoMemory has just filled in, so the
        // samples come first.
        m_source = {std::move(samples), std::make_unique<DecoderRaw>(decoded)};
        break;
    }
    default: return false;
    }
    // A copy that could not be made or held is a failed load, not the file's own format over nothing.
    if (!m_source.stream) return false;
    m_trackParams = m_source.Probe();
    return m_trackParams.IsReadable();
}

DebugChunk_dataSource DataObj::GetDebugInfo() const {
    const int emitters = static_cast<int>(GetEmitterIds().size());
    return {GetId(), m_group, m_priorityBank, m_uid, IsReady() ? m_trackParams : TrackParams{}, emitters};
}

}  // namespace kiru
