// The internal engine's loaded sounds.

#include "kiru/decoders/DecoderMPC8.h"
#include "kiru/decoders/DecoderMSWav.h"
#include "kiru/decoders/DecoderRaw.h"
#include "kiru/decoders/DecoderStbVorbis.h"
#include "kiru/engine/KiruEngineInternal.h"
#include "kiru/io/StreamCFile.h"
#include "kiru/io/StreamMemoryBuffer.h"
#include "kiru/music/DecoderNative.h"

namespace kiru {
namespace {

constexpr size_t kMostFactories = 31;

template <typename Factory>
int Register(std::vector<Factory>& factories, Factory factory) {
    // The returned type number is the index in the list: the first factory gets 0, the 31st gets
    // 30, and the next is refused with -1. Nothing is ever taken out here, so numbers stay valid.
    if (factories.size() == kMostFactories) return -1;
    factories.push_back(factory);
    return static_cast<int>(factories.size()) - 1;
}

template <typename Product>
std::unique_ptr<Product> Make(const std::vector<Product* (*)(const void*)>& factories, int type,
                              const void* parameter) {
    // The cast turns a negative type into a huge number, so one comparison covers both ends. A
    // registered null factory gives no product either.
    if (static_cast<size_t>(type) >= factories.size() || !factories[type]) return nullptr;
    return std::unique_ptr<Product>(factories[type](parameter));
}

}  // namespace

// The order decides the type numbers: streams get 0 and 1, decoders 0 to 4. These must come before
// other registrations, and reordering them would change what a given number creates. The null
// entry fills 5, so the next decoder gets 6.
void KiruEngineInternal::RegisterBuiltInTypes() {
    for (const StreamFactory factory : {StreamMemoryBufferFactory, StreamCFileFactory}) RegisterStreamType(factory);
    for (const DecoderFactory factory :
         {DecoderRawFactory, DecoderMSWavFactory, DecoderStbVorbisFactory, DecoderMPC8Factory, DecoderNativeFactory}) {
        RegisterDecoderType(factory);
    }
    RegisterDecoderType(nullptr);  // Type 5 is reserved.
}

int KiruEngineInternal::RegisterStreamType(StreamFactory factory) {
    return Register(m_streamFactories, factory);
}

int KiruEngineInternal::RegisterDecoderType(DecoderFactory factory) {
    return Register(m_decoderFactories, factory);
}

// Probes the format on the calling thread, so an unreadable source gives an empty handle right
// away.
DataHandle KiruEngineInternal::LoadDataSource(int streamType, const void* streamParameter, int decoderType,
                                              const void* decoderParameter, int group) {
    return AddSource(MakeSource(streamType, streamParameter, decoderType, decoderParameter), group);
}

DataHandle KiruEngineInternal::LoadDataSourceAsync(int streamType, const void* streamParameter, int decoderType,
                                                   const void* decoderParameter, int group,
                                                   KiruSourceLoadingFlags flags) {
    SoundSource source = MakeSource(streamType, streamParameter, decoderType, decoderParameter);
    // Only a missing stream or decoder is noticed here. A source that turns out unreadable fails
    // later, in DataObj::Update, after the caller has received its handle.
    if (!source.stream || !source.decoder) return {};
    DataHandle data = m_data.Add(std::make_unique<DataObj>(std::move(source), flags, group), [](DataObj&) {});
    m_data.With(data, [this](DataObj& object) { QueueForUpdate(object); });
    return data;
}

// Makes a second sound from a copy of the encoded bytes, with a fresh decoder of the same type and
// parameter. The original stays as it is.
DataHandle KiruEngineInternal::ConvertToRamBufferSource(const DataHandle& data) {
    return Convert(data, [this](const DataObj& object) -> SoundSource {
        const SoundSource& source = object.GetSource();
        return {source.ReadIntoMemory(),
                Make(m_decoderFactories, source.decoder->GetType(), source.decoder->GetParam())};
    });
}

DataHandle KiruEngineInternal::ConvertToRawSource(const DataHandle& data) {
    return Convert(data, [this](const DataObj& object) -> SoundSource {
        TrackParams decoded;
        // Must run before the decoder is made, because it fills in the format passed to it.
        std::unique_ptr<StreamInterface> samples = object.GetSource().DecodeIntoMemory(decoded);
        return {std::move(samples), Make(m_decoderFactories, kDecoderRaw, &decoded)};
    });
}

void KiruEngineInternal::ReleaseDatasource(const DataHandle& data) {
    m_data.With(data, [this](DataObj& object) { MarkReleased(object); });
}

void KiruEngineInternal::ReleaseDatasource(GroupMask groups) {
    m_data.ForEach([&](DataObj& object) {
        if (groups & MaskOfGroup(object.GetGroup())) MarkReleased(object);
    });
}

bool KiruEngineInternal::IsValid(const DataHandle& data) {
    return m_data.Ask(data, [](DataObj&) { return true; });
}

bool KiruEngineInternal::IsReady(const DataHandle& data) {
    return m_data.Ask(data, &DataObj::IsReady);
}

float KiruEngineInternal::GetDuration(const DataHandle& data) {
    return m_data.Ask(data, &DataObj::GetDuration);
}

int KiruEngineInternal::GetUid(const DataHandle& data) {
    // A missing sound gives -1, the same as one whose uid was never set.
    return m_data.Ask(data, &DataObj::GetUid, -1);
}

void KiruEngineInternal::SetUid(const DataHandle& data, int uid) {
    m_data.With(data, [&](DataObj& object) { object.SetUid(uid); });
}

DataHandleUserData KiruEngineInternal::GetUserData(const DataHandle& data) {
    return m_data.Ask(data, &DataObj::GetUserData);
}

void KiruEngineInternal::SetUserData(const DataHandle& data, DataHandleUserData userData) {
    m_data.With(data, [&](DataObj& object) { object.SetUserData(userData); });
}

void KiruEngineInternal::SetPriorityBankId(const DataHandle& data, int bank) {
    // Emitters read the bank when they are created, so those that exist already keep their old
    // one.
    m_data.With(data, [&](DataObj& object) { object.SetPriorityBankId(bank); });
}

int KiruEngineInternal::GetAllDataSources(DataHandle* handles, int capacity) {
    return m_data.Collect(handles, capacity, [](DataObj&) { return true; });
}

void KiruEngineInternal::IncreaseDataObjectRefCount(const DataHandle& data) {
    m_data.With(data, &DataObj::Retain);
}

// Losing a reference may make the sound unneeded, so the source thread is asked to check. If
// emitters still use it, it survives, and Kill queues it again as each of them goes.
void KiruEngineInternal::DecreaseDataObjectRefCount(const DataHandle& data) {
    m_data.With(data, [this](DataObj& object) {
        object.Release();
        QueueForUpdate(object);
    });
}

SoundSource KiruEngineInternal::MakeSource(int streamType, const void* streamParameter, int decoderType,
                                           const void* decoderParameter) const {
    return {Make(m_streamFactories, streamType, streamParameter),
            Make(m_decoderFactories, decoderType, decoderParameter)};
}

DataHandle KiruEngineInternal::AddSource(SoundSource source, int group) {
    // Probing needs both parts. When one is missing, the default format stands in and is turned
    // down as unreadable below.
    const TrackParams format = source.stream && source.decoder ? source.Probe() : TrackParams{};
    if (!format.IsReadable()) return {};
    return m_data.Add(std::make_unique<DataObj>(std::move(source), format, group), [](DataObj&) {});
}

DataHandle KiruEngineInternal::Convert(const DataHandle& data,
                                       const std::function<SoundSource(const DataObj&)>& makeSource) {
    return m_data.Ask(data, [&](DataObj& object) {
        // Only the group carries over; the uid, user data and priority bank of the new sound start
        // at their defaults.
        return object.IsReady() ? AddSource(makeSource(object), object.GetGroup()) : DataHandle();
    });
}

// The state is set before queueing. The other way round, the source thread could check the sound
// too early and find no reason to remove it.
void KiruEngineInternal::MarkReleased(DataObj& data) {
    data.NeedToDie();
    QueueForUpdate(data);
}

void KiruEngineInternal::QueueForUpdate(DataObj& data) {
    // The flag lets only the first caller add the id, so a sound waits in the queue at most once,
    // however many threads ask.
    if (data.SetQueued(true)) return;
    const ScopedLock lock(m_queueMutex);
    m_sourceQueue.push_back(data.GetId());
}

void KiruEngineInternal::UpdateSources() {
    if (IsSuspended()) return;
    m_data.MergePending();

    std::vector<int64_t> queued;
    {
        const ScopedLock lock(m_queueMutex);
        // Taking the whole list keeps the lock short and lets UpdateSource queue sounds again
        // while the loop runs; those wait for the next round.
        queued.swap(m_sourceQueue);
    }
    for (const int64_t id : queued) UpdateSource(id);
}

// Removes the sound if it is due to die, and otherwise carries out its load. Checking and
// detaching share one exclusive section, so nobody can look the sound up between the two.
void KiruEngineInternal::UpdateSource(int64_t id) {
    const std::unique_ptr<DataObj> dead = m_data.Exclusively([&]() -> std::unique_ptr<DataObj> {
        DataObj* data = m_data.Find(id);
        if (!data) return nullptr;
        // Cleared before the check, so that a change arriving afterwards can queue the sound once
        // more.
        data->SetQueued(false);
        return data->ShouldDie() ? m_data.Detach(*data) : nullptr;
    });
    // The detached sound is owned here until its emitters are gone, because they hold references
    // to it.
    if (dead) return KillEmittersOf(*dead);

    m_data.With(id, [this](DataObj& data) {
        data.Update();
        // A load that failed, or a release that came during it, is dealt with in the next round.
        if (data.ShouldDie()) QueueForUpdate(data);
    });
}

// Also for a sound with no emitter left: the thread that killed the last one may not have let go of the sound yet.
void KiruEngineInternal::KillEmittersOf(const DataObj& data) {
    m_emitters.Exclusively([&] {
        // Kill removes ids from the sound's list, so the loop runs over the copy that
        // GetEmitterIds returns.
        for (const int64_t id : data.GetEmitterIds()) Kill(*m_emitters.Find(id));
    });
}

}  // namespace kiru
