#pragma once

#include "kelvor/collada/records/AnimationRecords.h"
#include "kelvor/core/IReferenceCounted.h"

#include <cstdint>

namespace kelvor::collada {

/// One named event that a time update passed.
struct STriggeredEvent {
    std::int32_t time;  ///< Milliseconds since the event's key.
    const char* name;   ///< Inside the scene file.
};

using EventsCallback = void (*)(const STriggeredEvent& event, void* userData);

/// Where events go that nobody asked for: a warning in the log.
void FxEchoNotHandledEvents(const STriggeredEvent& event, void* userData);

class IEventsManager : public IReferenceCounted {
public:
    /// Dispatches the keys in (previous, current].
    virtual void onUpdate(std::int32_t previous, std::int32_t current) = 0;
    /// Dispatches the keys crossed from previous to current, wrapping from end to start when current < previous.
    virtual void onUpdate(std::int32_t previous, std::int32_t current, std::int32_t start, std::int32_t end) = 0;
    /// The time of the last key that lists the name; -1 when none does.
    virtual std::int32_t getEventTimeFromEventName(const char* name) const = 0;
};

/// Hands the named events of a scene file's events track to a callback as a clock crosses their keys. Names are
/// compared exactly. A track whose key times are of an unknown kind has no events.
class CEventsManager final : public IEventsManager {
public:
    CEventsManager(const SEventsTrack* track, EventsCallback callback, void* userData)
        : callback(callback), userData(userData), m_track(track) {}

    void onUpdate(std::int32_t previous, std::int32_t current) override;
    void onUpdate(std::int32_t previous, std::int32_t current, std::int32_t start, std::int32_t end) override;
    std::int32_t getEventTimeFromEventName(const char* name) const override;
    /// Matches of the name at keys from `from` to `to`, both included; a key that lists it twice counts twice.
    std::int32_t getEventCount(const char* name, std::int32_t from, std::int32_t to) const;
    const SEventsTrack* getTrack() const { return m_track; }

    /// Owners write these directly; without a callback nothing is dispatched.
    EventsCallback callback;
    void* userData;

private:
    /// The last key at or before the time, or -1.
    std::int32_t lookUp(std::int32_t time) const;
    std::int32_t keyTime(std::int32_t key) const;
    void dispatch(std::int32_t first, std::int32_t last, std::int32_t time) const;
    bool hasKnownKeyTimes() const;
    /// The lists that have a key; the load requires one for each.
    std::int32_t listsWithKeys() const;

    std::int32_t m_lastKey = -1;
    const SEventsTrack* m_track;
};

}  // namespace kelvor::collada
