#pragma once

#include <functional>
#include <type_traits>

#include "kiru/base/AccessController.h"
#include "kiru/engine/Handlable.h"
#include "kiru/engine/HandlableContainer.h"
#include "kiru/engine/Handle.h"

namespace kiru {

/// The engine's objects of one kind, shared between the game's thread and the update threads.
///
/// New objects wait in a pending container until the next update, so that making one never waits for an update pass.
/// An object, pending or not, is only ever removed under write access to the live container: whoever has read access
/// to that may use any object that it finds.
template <typename Object>
class ObjectRegistry {
public:
    using HandleType = CountedHandle<Object>;

    ObjectRegistry(TimeStamps& stamps, uint32_t engineSerial) : m_stamps(stamps), m_engineSerial(engineSerial) {}

    /// The handle is made before an update can see the object, which would otherwise look unused.
    template <typename Prepare>
    HandleType Add(std::unique_ptr<Object> object, Prepare prepare) {
        object->SetIdentity(m_live.GetFreeHandleId(), m_stamps.TakeSlot());
        prepare(*object);
        HandleType handle = MakeHandle(*object);
        const WriteAccess access(m_pendingAccess);
        m_pending.Add(std::move(object));
        return handle;
    }

    /// Only for an object that cannot be removed meanwhile.
    HandleType MakeHandle(Object& object) const {
        return {object, m_stamps.Get(object.GetStampSlot()), m_engineSerial};
    }

    /// Calls `use` with the object that a handle or an id names, if it is still there.
    template <typename Key, typename Use>
    void With(const Key& key, Use use) {
        const ReadAccess access(m_liveAccess);
        if (Object* object = Find(key)) std::invoke(use, *object);
    }

    /// The same for a question, which has an answer also when the object is gone.
    template <typename Key, typename Use, typename Result = std::invoke_result_t<Use, Object&>>
    Result Ask(const Key& key, Use use, std::type_identity_t<Result> fallback = {}) {
        With(key, [&](Object& object) { fallback = std::invoke(use, object); });
        return fallback;
    }

    /// Visits the objects that an update has taken in.
    template <typename Visit>
    void ForEachLive(Visit visit) {
        const ReadAccess access(m_liveAccess);
        for (const auto& [id, object] : m_live) visit(*object);
    }

    /// Visits the pending ones too.
    template <typename Visit>
    void ForEach(Visit visit) {
        const ReadAccess live(m_liveAccess);
        ForEachLive(visit);
        const ReadAccess pending(m_pendingAccess);
        for (const auto& [id, object] : m_pending) visit(*object);
    }

    /// Fills an array with handles to the objects that `wanted` accepts, as far as they fit; returns how many.
    template <typename Predicate>
    int Collect(HandleType* handles, int capacity, Predicate wanted) {
        int count = 0;
        ForEach([&](Object& object) {
            if (count < capacity && wanted(object)) handles[count++] = MakeHandle(object);
        });
        return count;
    }

    void MergePending() {
        const WriteAccess live(m_liveAccess);
        const WriteAccess pending(m_pendingAccess);
        m_live.Merge(m_pending);
    }

    /// Gives `remove` sole access, during which it may call Find and Detach.
    template <typename Remove>
    auto Exclusively(Remove remove) {
        const WriteAccess access(m_liveAccess);
        return remove();
    }

    Object* Find(int64_t id) {
        if (Object* object = m_live.Find(id)) return object;
        const ReadAccess access(m_pendingAccess);
        return m_pending.Find(id);
    }

    Object* Find(const HandleType& handle) {
        if (handle.GetEngineSerial() != m_engineSerial || !handle.GetObjectPointer()) return nullptr;

        uint32_t stamp = 0;
        uint32_t slot = 0;
        handle.GetTimeStamp(stamp, slot);
        if (stamp == m_stamps.Get(slot)) return static_cast<Object*>(handle.GetObjectPointer());

        Object* object = Find(handle.GetId());
        if (object) handle.SetTimeStamp(m_stamps.Get(slot), slot);
        return object;
    }

    std::unique_ptr<Object> Detach(Object& object) {
        m_stamps.Invalidate(object.GetStampSlot());
        if (std::unique_ptr<Object> owned = m_live.Detach(object.GetId())) return owned;
        const WriteAccess access(m_pendingAccess);
        return m_pending.Detach(object.GetId());
    }

private:
    TimeStamps& m_stamps;
    const uint32_t m_engineSerial;
    HandlableContainer<Object> m_live;
    HandlableContainer<Object> m_pending;
    AccessController m_liveAccess;
    AccessController m_pendingAccess;  ///< Taken after the live container's.
};

}  // namespace kiru
