#pragma once

#include "kelvor/core/IReferenceCounted.h"

namespace kelvor {

/// Reference counting without a virtual table, for a final class `Owner` that derives from this.
/// As with IReferenceCounted, the creator owns the first reference.
template <class Owner>
class ISharedObject {
public:
    ISharedObject(const ISharedObject&) = delete;
    ISharedObject& operator=(const ISharedObject&) = delete;

    void grab() const { ++m_referenceCount; }

    /// True when this call deleted the object.
    bool drop() const {
        assert(m_referenceCount > 0);
        if (--m_referenceCount != 0) return false;
        destroy();
        return true;
    }

    std::int32_t getReferenceCount() const { return m_referenceCount; }

    friend void intrusive_ptr_add_ref(const ISharedObject* object) { object->grab(); }
    friend void intrusive_ptr_release(const ISharedObject* object) { object->drop(); }

protected:
    ISharedObject() = default;
    ~ISharedObject() = default;

private:
    // Kept out of line: inlined, it makes GCC report a use after free wherever two owners let go in a row.
    [[gnu::noinline]] void destroy() const { delete static_cast<const Owner*>(this); }

    mutable std::int32_t m_referenceCount = 1;
};

}  // namespace kelvor
