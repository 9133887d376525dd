// The internal engine's life, its output and its gains.

#include "kiru/engine/KiruEngineInternal.h"

#include "kiru/driver/DriverAndroid.h"
#include "kiru/io/FileSystemInterface.h"

namespace kiru {
namespace {

/// After a stall, fades carry on instead of jumping.
constexpr float kLongestStep = 0.1f;
// Added to the length of each gain fade, so that a time of 0 still gives Ramp a positive duration.
// The old gain then holds until the next Advance, and a step of 0.03 seconds reaches the target at
// once.
constexpr float kShortestGainRamp = 0.001f;

// A gain outside 0 to 1 is clamped, so 1.5 becomes 1. MoveTo starts from the ramp's present value,
// which lets a new fade interrupt a running one without a jump.
void RampGain(Ramp& ramp, float gain, float time) {
    ramp.MoveTo(std::clamp(gain, 0.f, 1.f), time + kShortestGainRamp);
}

}  // namespace

KiruEngineInternal* KiruEngineInternal::s_kiruEngineInternal = nullptr;

// The serial rises with each engine made, starting at 1. The registries compare it with the serial
// in a handle, so a handle from a destroyed engine finds nothing in the next one.
KiruEngineInternal* KiruEngineInternal::GetKiruEngineInternal() {
    static uint32_t enginesMade = 0;
    if (!s_kiruEngineInternal) s_kiruEngineInternal = new KiruEngineInternal(++enginesMade);
    return s_kiruEngineInternal;
}

KiruEngineInternal::KiruEngineInternal(uint32_t serial) : m_data(m_stamps, serial), m_emitters(m_stamps, serial) {}

KiruEngineInternal::~KiruEngineInternal() {
    // ForEach holds read access to the sounds, while removing one takes write access to the same
    // container. So the ids are gathered first and the sounds updated after the visit.
    std::vector<int64_t> ids;
    m_data.ForEach([&](DataObj& data) {
        data.NeedToDie();
        ids.push_back(data.GetId());
    });
    for (const int64_t id : ids) UpdateSource(id);

    m_driver.reset();
    FileSystemInterface::DestroyInstance();
    // Handles count their references through this pointer, so it stays set during the steps above
    // and is null by the time the members are destroyed.
    s_kiruEngineInternal = nullptr;
}

void KiruEngineInternal::Initialize(std::unique_ptr<DriverInterface> driver) {
    if (!m_driver) m_driver = driver ? std::move(driver) : CreateDriver();
    FileSystemInterface::GetInstance();
}

// Only an engine with a driver counts a suspension. A count above 0 therefore implies a driver,
// which is why Resume uses m_driver without a check.
void KiruEngineInternal::Suspend() {
    const ScopedLock lock(m_mutex);
    if (m_driver && m_suspendCount++ == 0) m_driver->Suspend();
}

// After two suspensions the first call lowers the count to 1 and the driver stays suspended; the
// second restarts it. Calls beyond that leave the count at 0.
void KiruEngineInternal::Resume() {
    const ScopedLock lock(m_mutex);
    if (m_suspendCount > 0 && --m_suspendCount == 0) m_driver->Resume();
}

bool KiruEngineInternal::IsSuspended() {
    const ScopedLock lock(m_mutex);
    return m_suspendCount > 0;
}

void KiruEngineInternal::UpdateEmitters(float seconds) {
    seconds = std::clamp(seconds, 0.f, kLongestStep);
    const std::optional<GroupGains> gains = AdvanceOutput(seconds);
    if (!gains) return;

    // ForEachLive passes over pending emitters, so those added since the last step must be merged
    // first to be updated in this one.
    m_emitters.MergePending();
    m_emitters.ForEachLive([&](EmitterObj& emitter) {
        const int group = emitter.GetGroup();
        // An emitter whose group is out of range follows the gain of group 0.
        emitter.SetGainModifier((*gains)[IsValidGroup(group) ? group : 0]);
        emitter.Update(seconds);
        // Only the id is noted here, because the visit holds read access and freeing an emitter
        // needs sole access. KillFinishedEmitters does that after the visit.
        if (emitter.ShouldDie()) m_killList.push_back(emitter.GetId());
    });
    {
        const ScopedLock lock(m_admissionMutex);
        m_banks.Update();
    }
    KillFinishedEmitters();
}

// The gains are returned by value, so UpdateEmitters can apply them after m_mutex is released and
// never holds it while it visits the emitters.
std::optional<KiruEngineInternal::GroupGains> KiruEngineInternal::AdvanceOutput(float seconds) {
    const ScopedLock lock(m_mutex);
    if (m_suspendCount > 0) return std::nullopt;
    if (m_driver) {
        // Listener changes go out before the driver's update, so that it works with the listener
        // of this step.
        m_listener.SendChanges(*m_driver);
        m_driver->Update(seconds);
    }

    m_masterGain.Advance(seconds);
    GroupGains gains;
    for (int group = 0; group < kGroupCount; ++group) {
        m_groupGains[group].Advance(seconds);
        // The two gains multiply: a master gain of 0.5 and a group gain of 0.4 give 0.2.
        gains[group] = m_masterGain.Value() * m_groupGains[group].Value();
    }
    return gains;
}

void KiruEngineInternal::SetMasterGain(float gain, float time) {
    const ScopedLock lock(m_mutex);
    RampGain(m_masterGain, gain, time);
}

// Returns where the fade is heading, not the gain of the moment: during a fade from 1 to 0.2 this
// is 0.2 from the start.
float KiruEngineInternal::GetMasterGain() {
    const ScopedLock lock(m_mutex);
    return m_masterGain.Target();
}

void KiruEngineInternal::SetGroupGain(GroupMask groups, float gain, float time) {
    const ScopedLock lock(m_mutex);
    for (int group = 0; group < kGroupCount; ++group) {
        // Each group in the mask fades from its own present gain, so groups that start apart still
        // arrive together.
        if (groups & MaskOfGroup(group)) RampGain(m_groupGains[group], gain, time);
    }
}

float KiruEngineInternal::GetGroupGain(int group) {
    const ScopedLock lock(m_mutex);
    return IsValidGroup(group) ? m_groupGains[group].Target() : 0;
}

void KiruEngineInternal::SetSFXPresetActive(const char* preset, bool active, float fadeTime) {
    const ScopedLock lock(m_mutex);
    if (m_driver) m_driver->SetSFXPresetActive(preset, active, fadeTime);
}

void KiruEngineInternal::SetStaticBusRouting(const char* routing) {
    const ScopedLock lock(m_mutex);
    if (m_driver) m_driver->SetStaticBusRouting(routing);
}

void KiruEngineInternal::SetDynamicBusRouting(const char* routing) {
    const ScopedLock lock(m_mutex);
    if (m_driver) m_driver->SetDynamicBusRouting(routing);
}

void KiruEngineInternal::SetRoutingVolume(const char*, const char*, float) {}

bool KiruEngineInternal::SetOutputMode(int mode) {
    const ScopedLock lock(m_mutex);
    return m_driver && m_driver->SetOutputMode(mode);
}

int KiruEngineInternal::GetOutputMode() {
    const ScopedLock lock(m_mutex);
    return m_driver ? m_driver->GetOutputMode() : -1;
}

// ForEach includes pending objects, so a sound or emitter counts as soon as it is added, before an
// update has taken it in.
void KiruEngineInternal::GetDebugInfo(DebugInfo& info) {
    info = {};
    m_data.ForEach([&](DataObj&) { ++info.dataSources; });
    m_emitters.ForEach([&](EmitterObj& emitter) {
        ++info.emitters;
        if (emitter.IsPlaying()) ++info.playingEmitters;
    });
}

void KiruEngineInternal::PrintDebug() {
    if (m_driver) m_driver->PrintDebug();
    m_data.ForEach([](DataObj& data) { data.PrintDebug(); });
    m_emitters.ForEach([](EmitterObj& emitter) { emitter.PrintDebug(); });
}

}  // namespace kiru
