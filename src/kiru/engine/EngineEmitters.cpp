// The internal engine's emitters.

#include "kiru/engine/KiruEngineInternal.h"

namespace kiru {

// Opens the sound before returning, so a sound that cannot be opened yields an empty handle. The
// emitter is then destroyed on the spot, and its destructor gives the voice back to the driver.
EmitterHandle KiruEngineInternal::CreateEmitter(const DataHandle& data, int priority, const int* bufferCount) {
    return m_data.Ask(data, [&](DataObj& object) {
        std::unique_ptr<EmitterObj> emitter = MakeEmitter(object, priority, bufferCount);
        return emitter && emitter->LoadAsync() ? AddEmitter(std::move(emitter)) : EmitterHandle();
    });
}

// Leaves the opening to the emitter's first update. The caller may therefore get a handle to an
// emitter that fails later; it then reports Failed and is due to die. The sound itself must
// already be loaded, or MakeEmitter returns nothing.
EmitterHandle KiruEngineInternal::CreateEmitterAsync(const DataHandle& data, int priority, const int* bufferCount) {
    return m_data.Ask(data, [&](DataObj& object) {
        std::unique_ptr<EmitterObj> emitter = MakeEmitter(object, priority, bufferCount);
        return emitter ? AddEmitter(std::move(emitter)) : EmitterHandle();
    });
}

// Ends the emitter at once, without a fade. The lookup happens inside the exclusive section, so
// the emitter found cannot be detached by another kill before this one is done with it.
void KiruEngineInternal::KillEmitter(const EmitterHandle& emitter) {
    m_emitters.Exclusively([&] {
        if (EmitterObj* object = m_emitters.Find(emitter)) Kill(*object);
    });
}

int KiruEngineInternal::GetAllEmitters(EmitterHandle* handles, int capacity) {
    return m_emitters.Collect(handles, capacity, [](EmitterObj&) { return true; });
}

int KiruEngineInternal::GetEmitterHandles(const DataHandle& data, EmitterHandle* handles, int capacity) {
    return m_data.Ask(data, [&](DataObj& sound) {
        // Emitters belong to a sound when they refer to the very same object, so addresses are
        // compared.
        return m_emitters.Collect(handles, capacity, [&](EmitterObj& object) { return &object.GetData() == &sound; });
    });
}

DataHandle KiruEngineInternal::GetData(const EmitterHandle& emitter) {
    // Only the id leaves the first lookup, and the sound is then looked up by it. A sound removed
    // in between is simply not found, where a kept pointer would dangle.
    const int64_t id = m_emitters.Ask(
        emitter, [](EmitterObj& object) { return object.GetData().GetId(); }, Handle::kInvalidId);
    return m_data.Ask(id, [this](DataObj& object) { return m_data.MakeHandle(object); });
}

void KiruEngineInternal::Play(const EmitterHandle& emitter, bool loop, float fadeTime) {
    m_emitters.With(emitter, [&](EmitterObj& object) { Start(object, loop, fadeTime); });
}

void KiruEngineInternal::Stop(const EmitterHandle& emitter, float fadeTime) {
    m_emitters.With(emitter, [&](EmitterObj& object) { Halt(object, fadeTime); });
}

void KiruEngineInternal::Pause(const EmitterHandle& emitter, float fadeTime) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Pause(fadeTime); });
}

void KiruEngineInternal::Resume(const EmitterHandle& emitter, float fadeTime) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Resume(fadeTime); });
}

void KiruEngineInternal::PlayAllEmitters(GroupMask groups, float fadeTime) {
    m_emitters.ForEach([&](EmitterObj& object) {
        // Keeps the loop flag each emitter has in effect, since this call brings none of its own.
        if (object.IsGroup(groups)) Start(object, object.GetLoop(), fadeTime);
    });
}

void KiruEngineInternal::StopAllEmitters(GroupMask groups, float fadeTime) {
    m_emitters.ForEach([&](EmitterObj& object) {
        if (object.IsGroup(groups)) Halt(object, fadeTime);
    });
}

void KiruEngineInternal::PauseAllEmitters(GroupMask groups, float fadeTime) {
    m_emitters.ForEach([&](EmitterObj& object) {
        if (object.IsGroup(groups)) object.Pause(fadeTime);
    });
}

void KiruEngineInternal::ResumeAllEmitters(GroupMask groups, float fadeTime) {
    m_emitters.ForEach([&](EmitterObj& object) {
        if (object.IsGroup(groups)) object.Resume(fadeTime);
    });
}

bool KiruEngineInternal::SetPriorityBank(int bank, int minPriority, int maxEmitters, PriorityBankBehavior behavior) {
    return m_banks.SetPriorityBank(bank, minPriority, maxEmitters, behavior);
}

void KiruEngineInternal::SetGain(const EmitterHandle& emitter, float gain, float time) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetGain(gain, time); });
}

float KiruEngineInternal::GetGain(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, &EmitterObj::GetGain);
}

void KiruEngineInternal::SetPitch(const EmitterHandle& emitter, float pitch, float time) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetPitch(pitch, time); });
}

float KiruEngineInternal::GetPitch(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, &EmitterObj::GetPitch);
}

void KiruEngineInternal::SetLoop(const EmitterHandle& emitter, bool loop) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetLoop(loop); });
}

void KiruEngineInternal::SetAutoKillAfterDone(const EmitterHandle& emitter, bool autoKill) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetAutoKillAfterDone(autoKill); });
}

void KiruEngineInternal::SetPlayCursor(const EmitterHandle& emitter, float seconds) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetPlayCursor(seconds); });
}

float KiruEngineInternal::GetPlayCursor(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, &EmitterObj::GetPlayCursor);
}

void KiruEngineInternal::SetGroup(const EmitterHandle& emitter, int group) {
    // A group number out of range falls back to group 0. Only this emitter moves; its sound keeps
    // its own group.
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetGroup(IsValidGroup(group) ? group : 0); });
}

int KiruEngineInternal::GetGroup(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, &EmitterObj::GetGroup);
}

EmitterStatus KiruEngineInternal::GetStatus(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, &EmitterObj::GetStatus);
}

bool KiruEngineInternal::IsDone(const EmitterHandle& emitter) {
    // An emitter that no longer exists counts as done, so a caller waiting for the end of a sound
    // does not wait forever.
    return m_emitters.Ask(emitter, &EmitterObj::IsDone, true);
}

bool KiruEngineInternal::IsPlaying(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, &EmitterObj::IsPlaying);
}

bool KiruEngineInternal::IsAlive(const EmitterHandle& emitter) {
    // Stricter than IsValid, which only asks whether the emitter can still be found: one that is
    // due to die but not yet removed is valid, but not alive.
    return m_emitters.Ask(emitter, &EmitterObj::IsAlive);
}

bool KiruEngineInternal::IsValid(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, [](EmitterObj&) { return true; });
}

bool KiruEngineInternal::IsReady(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, &EmitterObj::IsReady);
}

EmitterHandleUserData KiruEngineInternal::GetUserData(const EmitterHandle& emitter) {
    return m_emitters.Ask(emitter, &EmitterObj::GetUserData);
}

void KiruEngineInternal::SetUserData(const EmitterHandle& emitter, EmitterHandleUserData userData) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetUserData(userData); });
}

void KiruEngineInternal::SetInteractiveMusicState(const EmitterHandle& emitter, const char* state) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetInteractiveMusicStateChange(state); });
}

void KiruEngineInternal::SetDSPEmitterParameter(const EmitterHandle& emitter, int index, const char* value) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.SetDSPParameter(index, value); });
}

void KiruEngineInternal::RegisterForEmitterStateChangeNotification(const EmitterHandle& emitter,
                                                                   StateChangedCallback callback, void* argument) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.RegisterStateChangedCallback(callback, argument); });
}

void KiruEngineInternal::UnregisterForEmitterStateChangeNotification(const EmitterHandle& emitter) {
    m_emitters.With(emitter, &EmitterObj::UnregisterStateChangedCallback);
}

void KiruEngineInternal::IncreaseEmitterObjectRefCount(const EmitterHandle& emitter) {
    m_emitters.With(emitter, &EmitterObj::Retain);
}

// Dropping the last reference does not cut off a playing sound. ShouldDie also wants it to be
// done, so it plays on to its end or until it is stopped.
void KiruEngineInternal::DecreaseEmitterObjectRefCount(const EmitterHandle& emitter) {
    m_emitters.With(emitter, &EmitterObj::Release);
}

// Returns null without a driver, for a sound that is not ready, and when the driver has no voice
// to give. The readiness check comes first because the voice is created for the sound's format,
// which is settled only by then.
std::unique_ptr<EmitterObj> KiruEngineInternal::MakeEmitter(DataObj& data, int priority, const int* bufferCount) {
    if (!m_driver || !data.IsReady()) return nullptr;
    DriverSourceInterface* voice = m_driver->CreateDriverSource(data.GetTrackParams(), bufferCount, priority);
    return voice ? std::make_unique<EmitterObj>(data, *m_driver, *voice, priority) : nullptr;
}

EmitterHandle KiruEngineInternal::AddEmitter(std::unique_ptr<EmitterObj> emitter) {
    // The sound learns the id of its new emitter here; as long as the id is listed, losing its
    // last handle does not make the sound die.
    return m_emitters.Add(std::move(emitter), [](EmitterObj& added) { added.GetData().AddEmitter(added.GetId()); });
}

// Puts the emitter through its priority bank before it may play. The mutex covers leaving and
// joining as one step, so two starts cannot mix their changes to the banks.
void KiruEngineInternal::Start(EmitterObj& emitter, bool loop, float fadeTime) {
    const ScopedLock lock(m_admissionMutex);
    // An emitter that is started again gives up its old place and asks for a new one.
    m_banks.RemoveEmitter(emitter.GetPriorityBankId(), &emitter);
    // Refused by the bank, it is stopped without a fade, even if it was playing until now.
    if (!m_banks.AddEmitter(emitter.GetPriorityBankId(), &emitter)) return emitter.Stop(0);

    // A sound already playing starts over from the beginning. A paused one is not reset, so it
    // goes on from where it was.
    if (emitter.IsPlaying()) emitter.Reset();
    emitter.SetLoop(loop);
    emitter.Play(fadeTime);
}

void KiruEngineInternal::Halt(EmitterObj& emitter, float fadeTime) {
    // The place in the bank is free as soon as the stop is asked for, even while the emitter still
    // fades out.
    m_banks.RemoveEmitter(emitter.GetPriorityBankId(), &emitter);
    emitter.Stop(fadeTime);
}

void KiruEngineInternal::KillFinishedEmitters() {
    if (m_killList.empty()) return;

    // Since an emitter was listed, another thread may have killed it or taken a handle to it.
    m_emitters.Exclusively([this] {
        // The list holds ids, not pointers, so an emitter that has gone in the meantime is just
        // not found.
        for (const int64_t id : m_killList) {
            EmitterObj* emitter = m_emitters.Find(id);
            if (emitter && emitter->ShouldDie()) Kill(*emitter);
        }
    });
    m_killList.clear();
}

// Expects to run inside m_emitters.Exclusively, as its callers ensure. It undoes what Start and
// AddEmitter set up, the place in the bank and the entry in the sound's list, before the emitter
// itself goes.
void KiruEngineInternal::Kill(EmitterObj& emitter) {
    DataObj& data = emitter.GetData();
    m_banks.RemoveEmitter(emitter.GetPriorityBankId(), &emitter);
    data.RemoveEmitter(emitter.GetId());
    // Queued after the id is removed, so that the source thread sees the shorter list when it
    // checks whether the sound is still needed. If the sound has already been detached, its id is
    // no longer found and the entry has no effect.
    QueueForUpdate(data);
    // Comes last, because the steps above still use the emitter.
    m_emitters.Detach(emitter);
}

}  // namespace kiru
