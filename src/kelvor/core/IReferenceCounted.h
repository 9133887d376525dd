#pragma once

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <cassert>
#include <cstdint>
#include <utility>

namespace kelvor {

/// Base of engine objects with several owners. A new object starts with one reference, which belongs to its creator;
/// the last drop() deletes it. The count is not atomic: such objects stay on the renderer thread.
class IReferenceCounted {
public:
    IReferenceCounted() = default;
    /// A copy is a new object with owners of its own.
    IReferenceCounted(const IReferenceCounted&) {}
    IReferenceCounted& operator=(const IReferenceCounted&) { return *this; }
    virtual ~IReferenceCounted() = default;

    void grab() const { ++m_referenceCount; }

    /// True when this call deleted the object.
    bool drop() const {
        assert(m_referenceCount > 0);
        if (--m_referenceCount != 0) return false;
        destroy();
        return true;
    }

    std::int32_t getReferenceCount() const { return m_referenceCount; }

protected:
    /// For services that are born without an owner (a count of 0) and wait to be grabbed.
    explicit IReferenceCounted(std::int32_t initialCount) : m_referenceCount(initialCount) {}

    /// Runs just before the destructor, while virtual functions still reach the most derived class.
    virtual void onDelete() {}

private:
    void destroy() const;

    mutable std::int32_t m_referenceCount = 1;
};

inline void intrusive_ptr_add_ref(const IReferenceCounted* object) {
    object->grab();
}
inline void intrusive_ptr_release(const IReferenceCounted* object) {
    object->drop();
}

/// Takes over the reference that `new` or a create function handed out, without adding another.
template <class T>
[[nodiscard]] boost::intrusive_ptr<T> adopt(T* object) {
    return boost::intrusive_ptr<T>(object, false);
}

/// Builds a counted object whose only owner is the returned pointer, whether it is born with a reference or without.
template <class T, class... Args>
[[nodiscard]] boost::intrusive_ptr<T> makeRef(Args&&... args) {
    T* const object = new T(std::forward<Args>(args)...);
    return boost::intrusive_ptr<T>(object, object->getReferenceCount() == 0);
}

}  // namespace kelvor
