#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "kiru/base/Memory.h"
#include "kiru/base/Mutex.h"

namespace kiru {

/// An object that handles name and count. Dropping the last handle does not free it; an update thread does that later.
class Handlable : public Allocated {
public:
    virtual ~Handlable() = default;

    int64_t GetId() const { return m_id; }
    uint32_t GetStampSlot() const { return m_stampSlot; }
    /// Called once, before any other thread can see the object.
    void SetIdentity(int64_t id, uint32_t stampSlot) {
        m_id = id;
        m_stampSlot = stampSlot;
    }

    void Retain() {
        const ScopedLock lock(m_mutex);
        ++m_referenceCount;
    }

    void Release() {
        const ScopedLock lock(m_mutex);
        if (m_referenceCount > 0) --m_referenceCount;
    }

protected:
    /// Guards the whole object, and is always the last lock taken but for a voice's.
    mutable Mutex m_mutex;
    int m_referenceCount = 0;

private:
    int64_t m_id = 0;
    uint32_t m_stampSlot = 0;
};

/// Lets a handle follow its pointer without a search. Objects take turns at sixteen counters; a counter moves when one
/// of its objects goes, and a handle that still has the counter's value knows that its own is not among them.
class TimeStamps {
public:
    uint32_t TakeSlot() { return m_nextSlot++ % m_stamps.size(); }
    uint32_t Get(uint32_t slot) const { return m_stamps[slot]; }
    void Invalidate(uint32_t slot) { ++m_stamps[slot]; }

private:
    std::array<std::atomic<uint32_t>, 16> m_stamps{};
    std::atomic<uint32_t> m_nextSlot = 0;
};

}  // namespace kiru
