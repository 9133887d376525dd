/*
 * Drives one driver voice from what callers ask of it. Calls such as Play, Pause and Stop store a
 * request and set up a fade under the mutex; Update later compares the request with the voice's
 * real state and closes the gap. Each update opens the sound if needed, applies a pending reset,
 * sends settings, advances the ramps, feeds the voice and then follows the request. A sound that
 * ends, by itself or by a stop, goes through FinishPlaying, which has the next update rewind it.
 */
#include "kiru/engine/EmitterObj.h"

#include "platform/Numbers.h"

namespace kiru {

EmitterObj::EmitterObj(DataObj& data, DriverInterface& driver, DriverSourceInterface& voice, int priority)
    : m_data(data),
      m_driver(driver),
      m_voice(voice),
      m_priority(priority),
      m_priorityBank(data.GetPriorityBankId()),
      m_group(data.GetGroup()) {}

EmitterObj::~EmitterObj() {
    m_driver.DestroyDriverSource(&m_voice);
}

bool EmitterObj::LoadAsync() {
    const ScopedLock lock(m_mutex);
    return Open();
}

// A present feeder marks the sound as open, so repeated calls cost nothing. On failure the feeder
// goes before the cursor it was built on, and the Error state makes Update return early and
// ShouldDie answer true.
bool EmitterObj::Open() {
    if (m_feeder) return true;
    if (m_cursor.emplace(m_data.GetSource()) && m_feeder.emplace(**m_cursor, m_voice).IsUsable()) return true;

    m_feeder.reset();
    m_cursor.reset();
    m_voiceState = VoiceState::Error;
    return false;
}

void EmitterObj::Update(float seconds) {
    const ScopedLock lock(m_mutex);
    // The order matters: the reset uses the cursor that Open creates. A voice that was in use when
    // reset is fed and started again only at the following update.
    if (m_voiceState == VoiceState::Error || !Open() || ApplyPendingReset()) return;
    SendSettings(seconds);
    AdvanceRamps(seconds);

    const VoiceState before = std::exchange(m_voiceState, m_voice.GetState());
    if (m_voiceState != VoiceState::Error) {
        // The voice stopped although nobody asked it to. Either the sound has ended, or the voice
        // merely ran out of buffers; in the second case the cursor still has data, and feeding it
        // and following the request below start it again.
        const bool ranDry = m_voiceState == VoiceState::Stopped && m_request != Request::Stop;
        if (ranDry && !(*m_cursor)->HasData()) FinishPlaying();
        FeedVoice();
        FollowRequest();
    }
    // Compared after FollowRequest, so that a change made there counts too. Falling back to Empty
    // after a reset is not reported.
    if (m_voiceState != before && m_voiceState != VoiceState::Empty) m_stateChanged = true;
}

/// True when the voice was in use, and sits out this update.
bool EmitterObj::ApplyPendingReset() {
    if (!std::exchange(m_resetPending, false)) return false;
    (*m_cursor)->Reset();
    // Read before the voice is reset, since the answer concerns its state until now.
    const bool wasInUse = m_voice.GetState() != VoiceState::Empty;
    m_voice.Reset();  // Even an unused voice may hold buffers from before the reset.
    return wasInUse;
}

void EmitterObj::SendSettings(float seconds) {
    if (m_loop != m_requestedLoop) {
        m_loop = m_requestedLoop;
        (*m_cursor)->SetLoop(m_loop);
    }
    if (m_data.GetTrackParams().numChannels == 1) m_parameters3D.SendChanges(m_voice);
    if (!m_pendingDspParameter.empty()) {
        // The text moves into a member, so the pointer given to the voice stays valid until the
        // next parameter replaces it, and the emptied pending string keeps it from being sent
        // twice.
        m_dspParameter = std::exchange(m_pendingDspParameter, {});
        m_voice.SetDSPParameter(0, m_dspParameter.c_str());
    }
    m_voice.Update(seconds);
}

void EmitterObj::AdvanceRamps(float seconds) {
    m_gainRamp.Advance(seconds);
    m_fade.Advance(seconds);
    // With a group gain of 0.5, a fade halfway at 0.5 and an own gain of 0.8, the voice gets 0.2.
    m_currentGain = m_gainModifier * m_fade.Value() * m_gainRamp.Value();
    // Compared with the voice's own gain rather than the last value computed here, because
    // FollowRequest silences the voice directly when it pauses.
    if (m_currentGain != m_voice.GetGain()) m_voice.SetGain(m_currentGain);

    m_pitchRamp.Advance(seconds);
    m_currentPitch = m_pitchRamp.Value();
    if (m_currentPitch != m_voice.GetPitch()) m_voice.SetPitch(m_currentPitch);
}

void EmitterObj::FeedVoice() {
    if (const std::optional<std::string> state = std::exchange(m_pendingMusicState, std::nullopt)) {
        // An idle voice can simply start over in the new state. A voice in use must first give
        // back what is queued, or the old state would be heard for longer; if it cannot, feeding
        // waits for the next update.
        if (m_voiceIdle) {
            (*m_cursor)->Reset();
            (*m_cursor)->SetInteractiveMusicState(state->c_str());
            m_voice.Reset();
        } else if (!m_feeder->TakeBackQueuedData()) {
            return;
        }
    }
    m_feeder->Feed();
}

// Runs at each update until request and state agree, so a pause or stop that waits for its fade,
// or a start that did not take, is tried again.
void EmitterObj::FollowRequest() {
    if (static_cast<int>(m_request) == static_cast<int>(m_voiceState)) return;

    switch (m_request) {
    // With nothing requested, the voice's own state is adopted as the request.
    case Request::None: m_request = static_cast<Request>(m_voiceState); break;
    case Request::Play:
        m_voiceIdle = false;
        m_voice.Play();
        m_voiceState = m_voice.GetState();
        break;
    case Request::Pause:
        if (!m_fade.IsDone()) break;
        m_voice.SetGain(0);
        m_voice.Pause();
        m_voiceState = m_voice.GetState();
        break;
    case Request::Stop:
        // Nothing is left to stop, so the request is dropped, and Done holds through its second
        // case.
        if (m_voiceState == VoiceState::Empty) {
            m_request = Request::None;
        } else if (m_fade.IsDone()) {
            m_voice.Stop();
            m_voiceState = VoiceState::Stopped;
            FinishPlaying();
        }
        break;
    }
}

void EmitterObj::FinishPlaying() {
    m_request = Request::Stop;
    m_voiceIdle = true;
    m_resetPending = true;
}

void EmitterObj::Play(float fadeTime) {
    const ScopedLock lock(m_mutex);
    // A paused sound fades in from the level it had reached, say 0.4, instead of dropping to 0
    // first.
    m_fade.Start(m_request == Request::Pause ? m_fade.Value() : 0, 1, fadeTime);
    m_request = Request::Play;
}

void EmitterObj::Pause(float fadeTime) {
    const ScopedLock lock(m_mutex);
    if (m_request == Request::None) return;
    // The sound is already on its way to a pause or stop; a new call can only shorten that fade.
    if (m_request != Request::Play) return FadeOutSooner(fadeTime);

    m_request = Request::Pause;
    if (m_voiceState == VoiceState::Playing) {
        m_fade.MoveTo(0, fadeTime);
    } else {
        m_fade = {};
    }
}

void EmitterObj::Resume(float fadeTime) {
    const ScopedLock lock(m_mutex);
    // Also accepts a voice that is still paused after its request has changed, unless that request
    // is a stop, which a resume must not undo.
    if (m_request != Request::Pause && (m_voiceState != VoiceState::Paused || m_request == Request::Stop)) return;
    m_request = Request::Play;
    m_fade.MoveTo(1, fadeTime);
}

void EmitterObj::Stop(float fadeTime) {
    const ScopedLock lock(m_mutex);
    // A silent voice has nothing to fade, so its ramp is discarded. A repeated stop may only
    // shorten the running fade.
    if (m_voiceState != VoiceState::Playing) {
        m_fade = {};
    } else if (m_request == Request::Stop) {
        FadeOutSooner(fadeTime);
    } else {
        m_fade.MoveTo(0, fadeTime);
    }
    m_request = Request::Stop;
}

void EmitterObj::FadeOutSooner(float fadeTime) {
    // With 2 seconds left, a call with 0.5 speeds up the fade and a call with 5 changes nothing.
    if (fadeTime < m_fade.SecondsLeft()) m_fade.MoveTo(0, fadeTime);
}

void EmitterObj::Reset() {
    const ScopedLock lock(m_mutex);
    m_resetPending = true;
}

void EmitterObj::NeedToDie() {
    const ScopedLock lock(m_mutex);
    m_needToDie = true;
}

void EmitterObj::SetGain(float gain, float time) {
    const ScopedLock lock(m_mutex);
    m_gainRamp.MoveTo(gain, time);
}

float EmitterObj::GetGain() const {
    const ScopedLock lock(m_mutex);
    return m_currentGain;
}

void EmitterObj::SetGainModifier(float gain) {
    const ScopedLock lock(m_mutex);
    m_gainModifier = gain;
}

void EmitterObj::SetPitch(float pitch, float time) {
    const ScopedLock lock(m_mutex);
    m_pitchRamp.MoveTo(pitch, time);
    m_currentPitch = pitch;
}

float EmitterObj::GetPitch() const {
    const ScopedLock lock(m_mutex);
    return m_currentPitch;
}

void EmitterObj::SetLoop(bool loop) {
    const ScopedLock lock(m_mutex);
    m_requestedLoop = loop;
}

bool EmitterObj::GetLoop() const {
    const ScopedLock lock(m_mutex);
    return m_loop;
}

void EmitterObj::SetPlayCursor(float seconds) {
    const ScopedLock lock(m_mutex);
    const TrackParams& format = m_data.GetTrackParams();
    if (!m_cursor || format.numSamples <= 0 || m_data.GetSource().decoder->GetType() == kDecoderNative) return;

    // 1.5 seconds at 44100 is frame 66150; with 4 bytes per frame the offset below is 264600. It
    // is widened to 64 bits before multiplying, so long sounds do not overflow.
    const auto frame = platform::toInt<uint32_t>(static_cast<float>(format.samplingRate) * seconds);
    m_voice.Reset();
    m_voice.SetByteOffset(int64_t{frame} * format.BytesPerFrame());
    (*m_cursor)->Seek(frame);
    if (m_request == Request::Pause) m_request = Request::Stop;
}

float EmitterObj::GetPlayCursor() const {
    const TrackParams& format = m_data.GetTrackParams();
    if (format.TotalBytes() < 1 || format.BytesPerSecond() < 1) return 0;
    // The remainder folds the offset back into the sound when it loops: byte 500000 of a sound of
    // 400000 bytes counts as byte 100000.
    return static_cast<float>(m_voice.GetByteOffset() % format.TotalBytes()) /
           static_cast<float>(format.BytesPerSecond());
}

void EmitterObj::SetInteractiveMusicStateChange(const char* name) {
    const ScopedLock lock(m_mutex);
    if (!name || m_data.GetSource().decoder->GetType() != kDecoderNative) return;
    // The cursor switches now, so that data decoded from here on is in the new state; FeedVoice
    // deals later with what is already queued.
    if (m_cursor) (*m_cursor)->SetInteractiveMusicState(name);
    m_pendingMusicState = name;
}

void EmitterObj::SetDSPParameter(int index, const char* value) {
    const ScopedLock lock(m_mutex);
    if (index == 0 && value && *value) m_pendingDspParameter = value;
}

void EmitterObj::Set3DParameter(int index, const ParameterValue& value) {
    const ScopedLock lock(m_mutex);
    m_parameters3D.Set(index, value);
}

void EmitterObj::SetDefaultParameters() {
    const ScopedLock lock(m_mutex);
    m_parameters3D = SourceParameters();
}

EmitterExternState EmitterObj::ExternState() const {
    switch (m_voiceState) {
    case VoiceState::Empty:
    case VoiceState::Stopped: return EmitterExternState::Stopped;
    case VoiceState::Playing: return EmitterExternState::Playing;
    case VoiceState::Paused: return EmitterExternState::Paused;
    case VoiceState::Error: break;
    }
    return EmitterExternState::Failed;
}

EmitterStatus EmitterObj::GetStatus() const {
    const ScopedLock lock(m_mutex);
    // The cast relies on both enums using the same numbers for the states they share.
    if (m_voiceState != VoiceState::Playing || m_fade.IsDone()) return static_cast<EmitterStatus>(ExternState());
    return m_request == Request::Play ? EmitterStatus::FadingIn : EmitterStatus::FadingOut;
}

bool EmitterObj::IsReady() const {
    const ScopedLock lock(m_mutex);
    return m_feeder.has_value();
}

// The first case is a sound that has ended, the second one that never started or has been rewound
// since.
bool EmitterObj::Done() const {
    return (m_voiceState == VoiceState::Stopped && m_request == Request::Stop) ||
           (m_voiceState == VoiceState::Empty && m_request == Request::None);
}

bool EmitterObj::IsDone() const {
    const ScopedLock lock(m_mutex);
    return Done();
}

// True as soon as a start is requested, and until a fade-out has ended.
bool EmitterObj::IsPlaying() const {
    const ScopedLock lock(m_mutex);
    return m_voiceState == VoiceState::Playing || m_request == Request::Play;
}

bool EmitterObj::ShouldDie() const {
    const ScopedLock lock(m_mutex);
    // A finished emitter stays while a handle holds it; a kill request or an error ends it
    // regardless of handles.
    return (Done() && m_referenceCount == 0) || m_needToDie || m_voiceState == VoiceState::Error;
}

void EmitterObj::RegisterStateChangedCallback(StateChangedCallback callback, void* argument) {
    const ScopedLock lock(m_mutex);
    m_callback = callback;
    m_callbackArgument = argument;
}

// The callback is copied out under the lock, so that the caller can run it after the mutex is
// free.
bool EmitterObj::NeedToSendStateChangedCallback(StateChangedCallback& callback, void*& argument,
                                                EmitterExternState& state) {
    const ScopedLock lock(m_mutex);
    if (!m_callback || !std::exchange(m_stateChanged, false)) return false;
    callback = m_callback;
    argument = m_callbackArgument;
    state = ExternState();
    return true;
}

DebugChunk_emitter EmitterObj::GetDebugInfo() const {
    // Fetched before locking, because GetStatus takes the same mutex itself.
    const EmitterStatus status = GetStatus();
    const ScopedLock lock(m_mutex);
    return {GetId(),        m_data.GetId(), m_group, m_gainRamp.Target(), m_currentGain,
            m_currentPitch, status,         m_loop,  m_parameters3D};
}

}  // namespace kiru
