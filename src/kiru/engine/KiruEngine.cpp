/*
 * Gives the program one sound engine object and passes its calls on to an internal engine. The
 * first GetKiruEngine call builds the object and fetches the internal engine, and Initialize then
 * sets that up and starts two threads, one for emitters and one for sources. The forwarding
 * methods share the static m_internal; while it is null they do nothing or return a fixed
 * fallback. Destruction stops the threads first and only then deletes the internal engine they
 * work on.
 */
#include "kiru/engine/KiruEngine.h"

#include "kiru/engine/KiruEngineInternal.h"
#include "platform/Clock.h"

namespace kiru {
namespace {

/// Seconds of the platform clock, to the microsecond.
double _GetTime() {
    // The count becomes a double before the division, which keeps the fraction. A double holds
    // whole microseconds exactly up to 2^53, about 285 years.
    return static_cast<double>(platform::Clock::microseconds()) / 1e6;
}

/// The seconds since the previous call, never negative; the previous time becomes the later of the two.
double GetTimeDT(double& previous) {
    // With previous at 10.0 and the clock at 10.016 this returns 0.016 and stores 10.016. Should
    // the clock read 9.9, now is held at 10.0, the result is 0 and previous stays at 10.0.
    const double now = std::max(_GetTime(), previous);
    return now - std::exchange(previous, now);
}

}  // namespace

KiruEngine* KiruEngine::s_kiruEngine = nullptr;
// Static, so the thread functions and forwarding methods reach it without an instance. It is null
// before the first GetKiruEngine call and again after DestroyKiruEngine.
KiruEngineInternal* KiruEngine::m_internal = nullptr;

// Building the object does not start any thread; that waits for Initialize.
KiruEngine& KiruEngine::GetKiruEngine() {
    if (!s_kiruEngine) s_kiruEngine = new KiruEngine;
    return *s_kiruEngine;
}

void KiruEngine::DestroyKiruEngine() {
    // The static pointer is cleared before the destructor runs. A second call deletes null, which
    // does nothing, and a later GetKiruEngine builds a new engine.
    delete std::exchange(s_kiruEngine, nullptr);
}

KiruEngine::KiruEngine() {
    m_internal = KiruEngineInternal::GetKiruEngineInternal();
}

KiruEngine::~KiruEngine() {
    // The thread functions use m_internal, so the threads have to go before it is deleted.
    Shutdown();
    // The pointer is nulled before the deletion starts, so later calls get their fallbacks and do
    // not follow a dangling pointer.
    delete std::exchange(m_internal, nullptr);
}

void KiruEngine::Initialize() {
    // The emitter thread doubles as the mark that the engine is running, so a second call changes
    // nothing. Shutdown clears it, after which the whole sequence can run again on the same
    // internal engine.
    if (!m_internal || m_emitterThread) return;
    m_internal->Initialize();
    // Set-up and registration both finish before either thread exists, so no update can meet a
    // half-prepared engine.
    m_internal->RegisterBuiltInTypes();

    // This must come before the emitter thread starts, since that thread measures its first step
    // from here. After a restart that followed 40 seconds of shutdown, a stale value would make
    // the first step 40 seconds long.
    m_previousUpdateTime = _GetTime();
    // The engine pointer given here comes back as the first argument of UpdateEmittersThreaded,
    // which needs it to find m_previousUpdateTime.
    m_emitterThread = std::make_unique<KiruThread>(UpdateEmittersThreaded, this, nullptr, "KiruEngine::UpdateEmitters");
    m_sourceThread = std::make_unique<KiruThread>(UpdateSourcesThreaded, this, nullptr, "KiruEngine::UpdateSources");
}

// Resetting an empty pointer does nothing, so the destructor may call this after an explicit
// Shutdown or when Initialize never ran. The internal engine stays, and forwarded calls still
// reach it.
void KiruEngine::Shutdown() {
    m_emitterThread.reset();
    m_sourceThread.reset();
}

// Both arguments go unused, as the source update needs no time step and finds the engine through
// the static pointer.
void KiruEngine::UpdateSourcesThreaded(void*, void*) {
    if (m_internal) m_internal->UpdateSources();
}

void KiruEngine::UpdateEmittersThreaded(void* engine, void*) {
    // A reference, so GetTimeDT writes the new time back into the engine for the next pass.
    double& previous = static_cast<KiruEngine*>(engine)->m_previousUpdateTime;
    // The subtraction is done in double and only the small difference is narrowed to float.
    // Absolute times would be too coarse: near 100000 seconds, neighbouring floats lie about 0.008
    // seconds apart.
    if (m_internal) m_internal->UpdateEmitters(static_cast<float>(GetTimeDT(previous)));
}

// Runs both passes one after the other on the calling thread. The time step is measured after the
// source pass, so it takes in the time that pass needed.
void KiruEngine::UpdateThreaded(void* engine, void* unused) {
    UpdateSourcesThreaded(engine, unused);
    UpdateEmittersThreaded(engine, unused);
}

void KiruEngine::SuspendEngine() {
    if (m_internal) m_internal->Suspend();
}

void KiruEngine::ResumeEngine() {
    if (m_internal) m_internal->Resume();
}

// With no internal engine the answer is true, as nothing can be running.
bool KiruEngine::IsEngineSuspended() {
    return !m_internal || m_internal->IsSuspended();
}

// Returns -1 when there is no engine to hold the registration.
int KiruEngine::RegisterStreamType(StreamFactory factory) {
    return m_internal ? m_internal->RegisterStreamType(factory) : -1;
}

int KiruEngine::RegisterDecoderType(DecoderFactory factory) {
    return m_internal ? m_internal->RegisterDecoderType(factory) : -1;
}

DataHandle KiruEngine::LoadDataSource(int streamType, const void* streamParameter, int decoderType,
                                      const void* decoderParameter, int group) {
    // A default-made handle carries kInvalidId, and copying or destroying it touches no reference
    // count.
    return m_internal ? m_internal->LoadDataSource(streamType, streamParameter, decoderType, decoderParameter, group)
                      : DataHandle();
}

DataHandle KiruEngine::LoadDataSourceAsync(int streamType, const void* streamParameter, int decoderType,
                                           const void* decoderParameter, int group, KiruSourceLoadingFlags flags) {
    return m_internal ? m_internal->LoadDataSourceAsync(streamType, streamParameter, decoderType, decoderParameter,
                                                        group, flags)
                      : DataHandle();
}

DataHandle KiruEngine::ConvertToRamBufferSource(const DataHandle& data) {
    return m_internal ? m_internal->ConvertToRamBufferSource(data) : DataHandle();
}

DataHandle KiruEngine::ConvertToRawSource(const DataHandle& data) {
    return m_internal ? m_internal->ConvertToRawSource(data) : DataHandle();
}

void KiruEngine::ReleaseDatasource(const DataHandle& data) {
    if (m_internal) m_internal->ReleaseDatasource(data);
}

// Works on a mask of groups, where the overload above takes a single sound.
void KiruEngine::ReleaseDatasource(GroupMask groups) {
    if (m_internal) m_internal->ReleaseDatasource(groups);
}

bool KiruEngine::IsValid(const DataHandle& data) {
    return m_internal ? m_internal->IsValid(data) : false;
}

bool KiruEngine::IsReady(const DataHandle& data) {
    return m_internal ? m_internal->IsReady(data) : false;
}

float KiruEngine::GetDuration(const DataHandle& data) {
    return m_internal ? m_internal->GetDuration(data) : 0.f;
}

// The fallback is -1, the same marker that the type registrations use.
int KiruEngine::GetUid(const DataHandle& data) {
    return m_internal ? m_internal->GetUid(data) : -1;
}

void KiruEngine::SetUid(const DataHandle& data, int uid) {
    if (m_internal) m_internal->SetUid(data, uid);
}

// Without an engine the caller gets a value-initialised DataHandleUserData.
DataHandleUserData KiruEngine::GetUserData(const DataHandle& data) {
    return m_internal ? m_internal->GetUserData(data) : DataHandleUserData();
}

void KiruEngine::SetUserData(const DataHandle& data, DataHandleUserData userData) {
    if (m_internal) m_internal->SetUserData(data, userData);
}

void KiruEngine::SetPriorityBankId(const DataHandle& data, int bank) {
    if (m_internal) m_internal->SetPriorityBankId(data, bank);
}

// Without an engine the array is left as it was and the count is 0, so entries must not be read on
// the strength of capacity alone.
int KiruEngine::GetAllDataSources(DataHandle* handles, int capacity) {
    return m_internal ? m_internal->GetAllDataSources(handles, capacity) : 0;
}

EmitterHandle KiruEngine::CreateEmitter(const DataHandle& data, int priority, const int* bufferCount) {
    return m_internal ? m_internal->CreateEmitter(data, priority, bufferCount) : EmitterHandle();
}

EmitterHandle KiruEngine::CreateEmitterAsync(const DataHandle& data, int priority, const int* bufferCount) {
    return m_internal ? m_internal->CreateEmitterAsync(data, priority, bufferCount) : EmitterHandle();
}

void KiruEngine::KillEmitter(const EmitterHandle& emitter) {
    if (m_internal) m_internal->KillEmitter(emitter);
}

int KiruEngine::GetAllEmitters(EmitterHandle* handles, int capacity) {
    return m_internal ? m_internal->GetAllEmitters(handles, capacity) : 0;
}

int KiruEngine::GetEmitterHandles(const DataHandle& data, EmitterHandle* handles, int capacity) {
    return m_internal ? m_internal->GetEmitterHandles(data, handles, capacity) : 0;
}

// The returned handle holds a reference of its own, so keeping it also keeps the sound from being
// freed for want of use.
DataHandle KiruEngine::GetData(const EmitterHandle& emitter) {
    return m_internal ? m_internal->GetData(emitter) : DataHandle();
}

void KiruEngine::Play(const EmitterHandle& emitter, bool loop, float fadeTime) {
    if (m_internal) m_internal->Play(emitter, loop, fadeTime);
}

void KiruEngine::Stop(const EmitterHandle& emitter, float fadeTime) {
    if (m_internal) m_internal->Stop(emitter, fadeTime);
}

void KiruEngine::Pause(const EmitterHandle& emitter, float fadeTime) {
    if (m_internal) m_internal->Pause(emitter, fadeTime);
}

void KiruEngine::Resume(const EmitterHandle& emitter, float fadeTime) {
    if (m_internal) m_internal->Resume(emitter, fadeTime);
}

// The calls on all emitters choose by a mask of groups, while SetGroup and GetGroup deal in a
// single group number.
void KiruEngine::PlayAllEmitters(GroupMask groups, float fadeTime) {
    if (m_internal) m_internal->PlayAllEmitters(groups, fadeTime);
}

void KiruEngine::StopAllEmitters(GroupMask groups, float fadeTime) {
    if (m_internal) m_internal->StopAllEmitters(groups, fadeTime);
}

void KiruEngine::PauseAllEmitters(GroupMask groups, float fadeTime) {
    if (m_internal) m_internal->PauseAllEmitters(groups, fadeTime);
}

void KiruEngine::ResumeAllEmitters(GroupMask groups, float fadeTime) {
    if (m_internal) m_internal->ResumeAllEmitters(groups, fadeTime);
}

bool KiruEngine::SetPriorityBank(int bank, int minPriority, int maxEmitters, PriorityBankBehavior behavior) {
    return m_internal ? m_internal->SetPriorityBank(bank, minPriority, maxEmitters, behavior) : false;
}

void KiruEngine::SetGain(const EmitterHandle& emitter, float gain, float time) {
    if (m_internal) m_internal->SetGain(emitter, gain, time);
}

// The fallback is 0, so the result alone does not tell a missing engine from an emitter whose gain
// is zero.
float KiruEngine::GetGain(const EmitterHandle& emitter) {
    return m_internal ? m_internal->GetGain(emitter) : 0.f;
}

void KiruEngine::SetPitch(const EmitterHandle& emitter, float pitch, float time) {
    if (m_internal) m_internal->SetPitch(emitter, pitch, time);
}

float KiruEngine::GetPitch(const EmitterHandle& emitter) {
    return m_internal ? m_internal->GetPitch(emitter) : 0.f;
}

void KiruEngine::SetLoop(const EmitterHandle& emitter, bool loop) {
    if (m_internal) m_internal->SetLoop(emitter, loop);
}

void KiruEngine::SetAutoKillAfterDone(const EmitterHandle& emitter, bool autoKill) {
    if (m_internal) m_internal->SetAutoKillAfterDone(emitter, autoKill);
}

void KiruEngine::SetPlayCursor(const EmitterHandle& emitter, float seconds) {
    if (m_internal) m_internal->SetPlayCursor(emitter, seconds);
}

float KiruEngine::GetPlayCursor(const EmitterHandle& emitter) {
    return m_internal ? m_internal->GetPlayCursor(emitter) : 0.f;
}

void KiruEngine::SetGroup(const EmitterHandle& emitter, int group) {
    if (m_internal) m_internal->SetGroup(emitter, group);
}

// Falls back to 0 and not to the -1 that GetUid uses, so a missing engine does not show as a
// negative number.
int KiruEngine::GetGroup(const EmitterHandle& emitter) {
    return m_internal ? m_internal->GetGroup(emitter) : 0;
}

// A missing engine is reported as Failed, so a caller that checks for failure need not test for
// the engine separately.
EmitterStatus KiruEngine::GetStatus(const EmitterHandle& emitter) {
    return m_internal ? m_internal->GetStatus(emitter) : EmitterStatus::Failed;
}

// The one emitter query here that falls back to true: a caller that waits for a sound to end is
// not left waiting when there is no engine.
bool KiruEngine::IsDone(const EmitterHandle& emitter) {
    return m_internal ? m_internal->IsDone(emitter) : true;
}

bool KiruEngine::IsPlaying(const EmitterHandle& emitter) {
    return m_internal ? m_internal->IsPlaying(emitter) : false;
}

// Answers false without an engine, which agrees with the true from IsDone.
bool KiruEngine::IsAlive(const EmitterHandle& emitter) {
    return m_internal ? m_internal->IsAlive(emitter) : false;
}

bool KiruEngine::IsValid(const EmitterHandle& emitter) {
    return m_internal ? m_internal->IsValid(emitter) : false;
}

bool KiruEngine::IsReady(const EmitterHandle& emitter) {
    return m_internal ? m_internal->IsReady(emitter) : false;
}

EmitterHandleUserData KiruEngine::GetUserData(const EmitterHandle& emitter) {
    return m_internal ? m_internal->GetUserData(emitter) : EmitterHandleUserData();
}

void KiruEngine::SetUserData(const EmitterHandle& emitter, EmitterHandleUserData userData) {
    if (m_internal) m_internal->SetUserData(emitter, userData);
}

void KiruEngine::SetInteractiveMusicState(const EmitterHandle& emitter, const char* state) {
    if (m_internal) m_internal->SetInteractiveMusicState(emitter, state);
}

void KiruEngine::SetDSPEmitterParameter(const EmitterHandle& emitter, int index, const char* value) {
    if (m_internal) m_internal->SetDSPEmitterParameter(emitter, index, value);
}

void KiruEngine::Set3DEmitterPosition(const EmitterHandle& emitter, float x, float y, float z) {
    if (m_internal) m_internal->Set3DEmitterPosition(emitter, x, y, z);
}

// Without an engine the output references are not written. The same holds for the other getters
// below that return their results by reference, so callers should set defaults first.
void KiruEngine::Get3DEmitterPosition(const EmitterHandle& emitter, float& x, float& y, float& z) {
    if (m_internal) m_internal->Get3DEmitterPosition(emitter, x, y, z);
}

void KiruEngine::Set3DEmitterVelocity(const EmitterHandle& emitter, float x, float y, float z) {
    if (m_internal) m_internal->Set3DEmitterVelocity(emitter, x, y, z);
}

void KiruEngine::Get3DEmitterVelocity(const EmitterHandle& emitter, float& x, float& y, float& z) {
    if (m_internal) m_internal->Get3DEmitterVelocity(emitter, x, y, z);
}

void KiruEngine::Set3DEmitterDirection(const EmitterHandle& emitter, float x, float y, float z) {
    if (m_internal) m_internal->Set3DEmitterDirection(emitter, x, y, z);
}

void KiruEngine::Get3DEmitterDirection(const EmitterHandle& emitter, float& x, float& y, float& z) {
    if (m_internal) m_internal->Get3DEmitterDirection(emitter, x, y, z);
}

void KiruEngine::Set3DEmitterParameteri(const EmitterHandle& emitter, int index, int32_t value) {
    if (m_internal) m_internal->Set3DEmitterParameteri(emitter, index, value);
}

void KiruEngine::Get3DEmitterParameteri(const EmitterHandle& emitter, int index, int32_t& value) {
    if (m_internal) m_internal->Get3DEmitterParameteri(emitter, index, value);
}

void KiruEngine::Set3DEmitterParameterf(const EmitterHandle& emitter, int index, float value) {
    if (m_internal) m_internal->Set3DEmitterParameterf(emitter, index, value);
}

void KiruEngine::Get3DEmitterParameterf(const EmitterHandle& emitter, int index, float& value) {
    if (m_internal) m_internal->Get3DEmitterParameterf(emitter, index, value);
}

// Hands over the whole set in one call, where the indexed setters above take one parameter at a
// time.
void KiruEngine::Set3DEmitterParameters(const EmitterHandle& emitter, const Kiru3DEmitterParameters& parameters) {
    if (m_internal) m_internal->Set3DEmitterParameters(emitter, parameters);
}

void KiruEngine::Get3DEmitterParameters(const EmitterHandle& emitter, Kiru3DEmitterParameters& parameters) {
    if (m_internal) m_internal->Get3DEmitterParameters(emitter, parameters);
}

void KiruEngine::Set3DListenerPosition(float x, float y, float z) {
    if (m_internal) m_internal->Set3DListenerPosition(x, y, z);
}

void KiruEngine::Get3DListenerPosition(float& x, float& y, float& z) {
    if (m_internal) m_internal->Get3DListenerPosition(x, y, z);
}

void KiruEngine::Set3DListenerVelocity(float x, float y, float z) {
    if (m_internal) m_internal->Set3DListenerVelocity(x, y, z);
}

void KiruEngine::Get3DListenerVelocity(float& x, float& y, float& z) {
    if (m_internal) m_internal->Get3DListenerVelocity(x, y, z);
}

// Forward comes first, then up. All six are plain floats, so the compiler will not notice if the
// two vectors change places.
void KiruEngine::Set3DListenerOrientation(float forwardX, float forwardY, float forwardZ, float upX, float upY,
                                          float upZ) {
    if (m_internal) m_internal->Set3DListenerOrientation(forwardX, forwardY, forwardZ, upX, upY, upZ);
}

void KiruEngine::Get3DListenerOrientation(float& forwardX, float& forwardY, float& forwardZ, float& upX, float& upY,
                                          float& upZ) {
    if (m_internal) m_internal->Get3DListenerOrientation(forwardX, forwardY, forwardZ, upX, upY, upZ);
}

// The internal engine's Get3DGeneralParameter reads kDistanceModel as int32_t but kDopplerFactor
// and kSpeedOfSound as float. Use this call for the first and Set3DGeneralParameterf for the other
// two, so that the stored type matches.
void KiruEngine::Set3DGeneralParameteri(int index, int32_t value) {
    if (m_internal) m_internal->Set3DGeneralParameteri(index, value);
}

void KiruEngine::Get3DGeneralParameteri(int index, int32_t& value) {
    if (m_internal) m_internal->Get3DGeneralParameteri(index, value);
}

void KiruEngine::Set3DGeneralParameterf(int index, float value) {
    if (m_internal) m_internal->Set3DGeneralParameterf(index, value);
}

void KiruEngine::Get3DGeneralParameterf(int index, float& value) {
    if (m_internal) m_internal->Get3DGeneralParameterf(index, value);
}

// Prefer this to three indexed calls when the values belong together: the internal engine stores
// them under one lock, so no reader sees a mixture.
void KiruEngine::Set3DGeneralParameter(const Kiru3DGeneralParameters& parameters) {
    if (m_internal) m_internal->Set3DGeneralParameter(parameters);
}

void KiruEngine::Get3DGeneralParameter(Kiru3DGeneralParameters& parameters) {
    if (m_internal) m_internal->Get3DGeneralParameter(parameters);
}

void KiruEngine::SetMasterGain(float gain, float time) {
    if (m_internal) m_internal->SetMasterGain(gain, time);
}

float KiruEngine::GetMasterGain() {
    return m_internal ? m_internal->GetMasterGain() : 0.f;
}

void KiruEngine::SetGroupGain(GroupMask groups, float gain, float time) {
    if (m_internal) m_internal->SetGroupGain(groups, gain, time);
}

// Takes a single group number, unlike SetGroupGain with its mask, because one float cannot answer
// for several groups.
float KiruEngine::GetGroupGain(int group) {
    return m_internal ? m_internal->GetGroupGain(group) : 0.f;
}

void KiruEngine::SetSFXPresetActive(const char* preset, bool active, float fadeTime) {
    if (m_internal) m_internal->SetSFXPresetActive(preset, active, fadeTime);
}

void KiruEngine::SetStaticBusRouting(const char* routing) {
    if (m_internal) m_internal->SetStaticBusRouting(routing);
}

void KiruEngine::SetDynamicBusRouting(const char* routing) {
    if (m_internal) m_internal->SetDynamicBusRouting(routing);
}

void KiruEngine::SetRoutingVolume(const char* fromBus, const char* toBus, float volume) {
    if (m_internal) m_internal->SetRoutingVolume(fromBus, toBus, volume);
}

bool KiruEngine::SetOutputMode(int mode) {
    return m_internal ? m_internal->SetOutputMode(mode) : false;
}

// Returns -1 when there is no engine to ask.
int KiruEngine::GetOutputMode() {
    return m_internal ? m_internal->GetOutputMode() : -1;
}

// Leaves info untouched without an engine, so a reused struct would still show its earlier
// figures.
void KiruEngine::GetDebugInfo(DebugInfo& info) {
    if (m_internal) m_internal->GetDebugInfo(info);
}

void KiruEngine::PrintDebug() {
    if (m_internal) m_internal->PrintDebug();
}

}  // namespace kiru
