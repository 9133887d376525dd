/*
 * Keeps the engine's reference counts in step with the lives of data and emitter handles. Making a
 * handle from an object retains that object directly, while copying or destroying one goes through
 * the current engine. Handles with the invalid id, or used when no engine exists, skip the
 * counting. Moving and swapping leave the counts alone.
 */
#include "kiru/engine/Handle.h"

#include "kiru/engine/KiruEngineInternal.h"

namespace kiru {
namespace {

KiruEngineInternal* EngineOf(const Handle& handle) {
    return handle.GetId() == Handle::kInvalidId ? nullptr : KiruEngineInternal::s_kiruEngineInternal;
}

void Retain(const DataHandle& handle) {
    if (KiruEngineInternal* engine = EngineOf(handle)) engine->IncreaseDataObjectRefCount(handle);
}

void Release(const DataHandle& handle) {
    if (KiruEngineInternal* engine = EngineOf(handle)) engine->DecreaseDataObjectRefCount(handle);
}

void Retain(const EmitterHandle& handle) {
    if (KiruEngineInternal* engine = EngineOf(handle)) engine->IncreaseEmitterObjectRefCount(handle);
}

void Release(const EmitterHandle& handle) {
    if (KiruEngineInternal* engine = EngineOf(handle)) engine->DecreaseEmitterObjectRefCount(handle);
}

}  // namespace

template <typename Object>
CountedHandle<Object>::CountedHandle(Object& object, uint32_t stamp, uint32_t engineSerial) {
    m_id = object.GetId();
    m_object = &object;
    m_engineSerial = engineSerial;
    SetTimeStamp(stamp, object.GetStampSlot());
    object.Retain();
}

template <typename Object>
CountedHandle<Object>::CountedHandle(const CountedHandle& other) : Handle(other) {
    Retain(*this);
}

template <typename Object>
CountedHandle<Object>::CountedHandle(CountedHandle&& other) noexcept : Handle(other) {
    // Without this, the moved-from handle's destructor would release the reference that this one
    // has taken over.
    other.m_id = kInvalidId;
    other.m_object = nullptr;
}

template <typename Object>
CountedHandle<Object>& CountedHandle<Object>::operator=(CountedHandle other) noexcept {
    // The by-value parameter brings its own reference; after the swap its destructor releases the
    // old one, so self-assignment works too.
    std::swap<Handle>(*this, other);
    return *this;
}

template <typename Object>
CountedHandle<Object>::~CountedHandle() {
    Release(*this);
}

template class CountedHandle<DataObj>;
template class CountedHandle<EmitterObj>;

}  // namespace kiru
