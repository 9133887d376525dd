#pragma once

#include "qbswf/base/ref_counted.h"

#include <concepts>
#include <utility>

namespace qbswf {

/// Holds one reference on an object that has `add_ref` and `drop_ref`.
template <class T>
class smart_ptr {
public:
    smart_ptr() = default;
    smart_ptr(T* object) : m_object(object) {
        if (m_object) m_object->add_ref();
    }
    smart_ptr(const smart_ptr& other) : smart_ptr(other.m_object) {}
    smart_ptr(smart_ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    requires std::convertible_to<U*, T*> smart_ptr(const smart_ptr<U>& other) : smart_ptr(other.get_ptr()) {}
    ~smart_ptr() {
        if (m_object) m_object->drop_ref();
    }

    /// The old object is dropped last, so it may own the new one or look at this pointer as it dies.
    smart_ptr& operator=(smart_ptr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    void set_ref(T* object) { *this = object; }

    T* get_ptr() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const smart_ptr& other) const { return m_object == other.m_object; }
    bool operator==(const T* object) const { return m_object == object; }

private:
    T* m_object = nullptr;
};

using smart_ptr_proxy = smart_ptr<weak_proxy>;

/// Points at a ref_counted object without keeping it alive; reads null once it is gone.
template <class T>
class weak_ptr {
public:
    weak_ptr() = default;
    weak_ptr(T* object) : m_proxy(object ? object->get_weak_proxy() : nullptr), m_object(object) {}
    weak_ptr(const smart_ptr<T>& object) : weak_ptr(object.get_ptr()) {}

    T* get_ptr() const {
        check_proxy();
        return m_proxy ? m_object : nullptr;
    }
    T* operator->() const { return get_ptr(); }
    explicit operator bool() const { return get_ptr() != nullptr; }
    bool operator==(const weak_ptr& other) const { return get_ptr() == other.get_ptr(); }
    bool operator==(const T* object) const { return get_ptr() == object; }

    /// Lets go of the proxy of a dead object.
    void check_proxy() const {
        if (m_proxy && !m_proxy->is_alive()) [[unlikely]] {
            m_proxy = nullptr;
        }
    }

private:
    mutable smart_ptr_proxy m_proxy;
    T* m_object = nullptr;
};

}  // namespace qbswf
