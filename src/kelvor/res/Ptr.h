#pragma once

#include "kelvor/res/HandleTable.h"

#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

// The field types of records that are used in place. All are plain words: the file owns what they lead to.

namespace kelvor::res {

/// A pointer field, listed in the file's relocation table.
template <class T>
struct Ptr {
    Handle handle = 0;

    T* get() const { return static_cast<T*>(HandleTable::resolve(handle)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    std::add_lvalue_reference_t<T> operator*() const { return *get(); }
    std::add_lvalue_reference_t<T> operator[](std::size_t index) const { return get()[index]; }

    /// For a field whose target depends on a type code beside it.
    template <class U>
    Ptr<U> as() const {
        return {handle};
    }
};

/// A pointer that is filled in after loading. The file stores 0 there, or an index that the load turns into an address.
template <class T>
struct RuntimePtr : Ptr<T> {
    void set(T* target) {
        HandleTable::release(std::exchange(this->handle, 0));
        if (target) this->handle = HandleTable::acquire({.address = const_cast<std::remove_const_t<T>*>(target)});
    }
};

/// A runtime field that holds a reference to a counted object, until it is reset or the file dies.
template <class T>
struct CountedPtr : Ptr<T> {
    void reset(boost::intrusive_ptr<T> object = nullptr) {
        const boost::intrusive_ptr<T> previous(this->get(), /*add_ref=*/false);
        HandleTable::release(std::exchange(this->handle, 0));
        if (object) this->handle = HandleTable::acquire({.address = object.detach()});
    }
};

/// Zero-terminated text. A null field reads as the empty text.
struct String : Ptr<const char> {
    const char* c_str() const { return *this ? get() : ""; }
    std::string_view view() const { return c_str(); }
    bool empty() const { return *c_str() == '\0'; }
    /// The id that a URL ("#id") names.
    const char* urlId() const { return empty() ? "" : get() + 1; }

    bool operator==(std::string_view text) const { return view() == text; }
};

/// A count and the array it counts.
template <class T>
struct vector {
    std::uint32_t count = 0;
    Ptr<T> elements;

    std::uint32_t size() const { return count; }
    bool empty() const { return count == 0; }
    // An empty array's pointer is never checked, so it must not be resolved either.
    T* data() const { return empty() ? nullptr : elements.get(); }
    T* begin() const { return data(); }
    T* end() const { return data() + count; }
    T& operator[](std::size_t index) const { return elements[index]; }
    /// Null for an index out of range.
    T* find(std::int32_t index) const { return static_cast<std::uint32_t>(index) < count ? data() + index : nullptr; }
};

static_assert(sizeof(Ptr<int>) == 4 && sizeof(String) == 4 && sizeof(vector<int>) == 8);

}  // namespace kelvor::res
