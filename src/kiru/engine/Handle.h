#pragma once

#include <cstdint>

namespace kiru {

class DataObj;
class EmitterObj;
class Handlable;

/// Names an object of the sound engine. A call with a handle whose object is gone does nothing. One handle is not for
/// two threads at once; copies of it are.
class Handle {
public:
    static constexpr int64_t kInvalidId = -1;

    int64_t GetId() const { return m_id; }
    bool operator==(const Handle& other) const { return m_id == other.m_id; }

    /// Safe to follow only while the engine's stamp for the slot is still the handle's.
    Handlable* GetObjectPointer() const { return m_object; }
    void GetTimeStamp(uint32_t& stamp, uint32_t& slot) const {
        stamp = m_stamp;
        slot = m_slot;
    }
    void SetTimeStamp(uint32_t stamp, uint32_t slot) const {
        m_stamp = stamp;
        m_slot = slot;
    }
    /// Which engine made it; ids start again with each.
    uint32_t GetEngineSerial() const { return m_engineSerial; }

protected:
    Handle() = default;

    int64_t m_id = kInvalidId;
    mutable uint32_t m_stamp = 0;
    mutable uint32_t m_slot = 0;
    Handlable* m_object = nullptr;
    uint32_t m_engineSerial = 0;
};

/// A handle that keeps its object from being freed for want of use. Made by default, it is invalid.
template <typename Object>
class CountedHandle : public Handle {
public:
    CountedHandle() = default;
    /// For the engine, while nothing can free the object.
    CountedHandle(Object& object, uint32_t stamp, uint32_t engineSerial);
    CountedHandle(const CountedHandle& other);
    CountedHandle(CountedHandle&& other) noexcept;
    CountedHandle& operator=(CountedHandle other) noexcept;
    ~CountedHandle();
};

/// A loaded sound.
using DataHandle = CountedHandle<DataObj>;
/// One playing instance of a loaded sound.
using EmitterHandle = CountedHandle<EmitterObj>;

}  // namespace kiru
