/*
 * Finds which keys of an events track a clock has crossed and calls the callback for the names
 * listed at them. onUpdate turns two times into key indices with lookUp; dispatch then walks that
 * range and works out how late each event is. The form with start and end also remembers the last
 * key it reached, so that consecutive updates do not repeat a key on their common boundary. The
 * queries by name scan the lists and dispatch nothing.
 */
#include "kelvor/collada/animation/CEventsManager.h"

#include "kelvor/collada/animation/SAnimationAccessor.h"
#include "kelvor/os/Printer.h"
#include "platform/Numbers.h"

#include <cstring>

namespace kelvor::collada {

void FxEchoNotHandledEvents(const STriggeredEvent& event, void*) {
    os::Printer::log("Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback",
                     ELL_INFORMATION);
    os::Printer::log(event.name, ELL_INFORMATION);
}

namespace {

/// A key in the units it is stored in.
float keyAt(const SEventsTrack& track, std::int32_t key) {
    // The kind decides the element width of the untyped buffer, so it must agree with how the keys
    // were stored.
    const void* keys = track.keyTimes.get();
    switch (static_cast<E_TIME_INTERNAL_TYPE>(track.keyTimeType)) {
    case E_TIME_INTERNAL_TYPE::Frame8: return static_cast<const std::uint8_t*>(keys)[key];
    case E_TIME_INTERNAL_TYPE::Frame16: return static_cast<const std::uint16_t*>(keys)[key];
    case E_TIME_INTERNAL_TYPE::Milliseconds: return static_cast<float>(static_cast<const std::int32_t*>(keys)[key]);
    }
    return 0;
}

bool isFrames(const SEventsTrack& track) {
    return track.keyTimeType == static_cast<std::int32_t>(E_TIME_INTERNAL_TYPE::Frame8) ||
           track.keyTimeType == static_cast<std::int32_t>(E_TIME_INTERNAL_TYPE::Frame16);
}

}  // namespace

bool CEventsManager::hasKnownKeyTimes() const {
    return isFrames(*m_track) || m_track->keyTimeType == static_cast<std::int32_t>(E_TIME_INTERNAL_TYPE::Milliseconds);
}

std::int32_t CEventsManager::listsWithKeys() const {
    const auto lists = static_cast<std::int32_t>(m_track->eventLists.size());
    const auto keys = static_cast<std::int32_t>(m_track->keyCount);
    return lists < keys ? lists : keys;
}

std::int32_t CEventsManager::keyTime(std::int32_t key) const {
    const float k = keyAt(*m_track, key);
    return platform::toInt(isFrames(*m_track) ? k * MillisecondsPerFrame : k);
}

// Compares in the track's own unit, so the time is converted once instead of every key. The keys
// must ascend, because the scan stops at the first later one. With keys at 0, 100 and 200 ms, time
// 100 and time 150 both give 1, and time 250 gives 2.
std::int32_t CEventsManager::lookUp(std::int32_t time) const {
    const std::int32_t count = static_cast<std::int32_t>(m_track->keyCount);
    if (count <= 0) return count - 1;
    // The same index for whatever time makes the range in onUpdate run from 1 to 0, which is
    // empty.
    if (!hasKnownKeyTimes()) return 0;
    const float f = isFrames(*m_track) ? static_cast<float>(time) / MillisecondsPerFrame : static_cast<float>(time);
    if (f < keyAt(*m_track, 0)) return -1;
    for (std::int32_t i = 1; i < count; ++i) {
        if (keyAt(*m_track, i) > f) return i - 1;
    }
    return count - 1;
}

void CEventsManager::dispatch(std::int32_t first, std::int32_t last, std::int32_t time) const {
    // Keys without a list of names, which the load refuses, would otherwise lead outside the lists.
    const std::int32_t lists = static_cast<std::int32_t>(m_track->eventLists.size());
    if (last >= lists) last = lists - 1;
    for (std::int32_t k = first; k <= last; ++k) {
        // How late the event is: a key at 100 ms dispatched at time 130 reports 30.
        const float elapsed = isFrames(*m_track) ? static_cast<float>(time) + keyAt(*m_track, k) * -MillisecondsPerFrame
                                                 : static_cast<float>(time) - keyAt(*m_track, k);
        const res::vector<res::String>& names = m_track->eventLists[k];
        // The callback may change the list; its count is read again each time.
        for (std::uint32_t n = 0; n < names.size(); ++n) {
            // Tested before each call, because the callback may clear this member while names are
            // still waiting.
            if (!callback) return;
            callback({platform::toInt(elapsed), names[n].c_str()}, userData);
        }
    }
}

void CEventsManager::onUpdate(std::int32_t previous, std::int32_t current) {
    if (!callback) return;
    // The + 1 leaves out a key exactly at previous, which the update before has dispatched.
    dispatch(lookUp(previous) + 1, lookUp(current), current);
}

void CEventsManager::onUpdate(std::int32_t previous, std::int32_t current, std::int32_t start, std::int32_t end) {
    if (previous == current || !callback) return;
    // Looking 1 ms earlier takes in a key at previous itself, such as one at 0 when playback
    // starts there: lookUp(-1) + 1 is 0.
    std::int32_t first = lookUp(previous - 1) + 1;
    const std::int32_t last = lookUp(current);
    // A key on the boundary of two updates went out with the first of them.
    if (first == m_lastKey) ++first;
    if (previous > current) {
        // The time runs on past the end so that the delay spans the wrap. With start 0, end 1000
        // and current 50, a key at 900 reports 1050 - 900 = 150 ms.
        dispatch(first, lookUp(end), end - start + current);
        // Starting from start - 1 includes a key that lies exactly on the start.
        dispatch(lookUp(start - 1) + 1, last, current);
    } else {
        dispatch(first, last, current);
    }
    m_lastKey = last;
}

std::int32_t CEventsManager::getEventTimeFromEventName(const char* name) const {
    if (!hasKnownKeyTimes()) return 0;
    std::int32_t found = -1;
    const std::int32_t lists = listsWithKeys();
    for (std::int32_t k = 0; k < lists; ++k) {
        for (const res::String& event : m_track->eventLists[k]) {
            // No early exit: a later key that lists the name replaces an earlier one.
            if (std::strcmp(event.c_str(), name) == 0) found = k;
        }
    }
    return found < 0 ? -1 : keyTime(found);
}

std::int32_t CEventsManager::getEventCount(const char* name, std::int32_t from, std::int32_t to) const {
    if (!hasKnownKeyTimes()) return 0;
    std::int32_t count = 0;
    const std::int32_t lists = listsWithKeys();
    for (std::int32_t k = 0; k < lists; ++k) {
        const std::int32_t t = keyTime(k);
        if (t < from || t > to) continue;
        for (const res::String& event : m_track->eventLists[k]) {
            if (std::strcmp(event.c_str(), name) == 0) ++count;
        }
    }
    return count;
}

}  // namespace kelvor::collada
