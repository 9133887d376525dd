#pragma once

#include "qbswf/base/memory.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace qbswf {

/// A growable array on the player's allocator. It grows by half again and shrinks only on request.
///
/// An element's destructor may release objects that look at the array, so the size always drops before the element
/// dies.
template <class T>
class array {
public:
    using value_type = T;

    array() = default;
    explicit array(int size) { resize(size); }
    array(const array& other) { *this = other; }
    array(array&& other) noexcept { take(other); }
    ~array() { clear(); }

    array& operator=(const array& other) {
        if (this == &other) return *this;
        truncate(0);
        make_room(other.m_size);
        std::uninitialized_copy(other.begin(), other.end(), m_buffer);
        m_size = other.m_size;
        return *this;
    }

    array& operator=(array&& other) noexcept {
        if (this == &other) return *this;
        clear();
        take(other);
        return *this;
    }

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }

    T& operator[](int index) {
        assert(index >= 0 && index < m_size);
        return m_buffer[index];
    }
    const T& operator[](int index) const {
        assert(index >= 0 && index < m_size);
        return m_buffer[index];
    }
    T& back() { return (*this)[m_size - 1]; }
    const T& back() const { return (*this)[m_size - 1]; }

    T* data() { return m_buffer; }
    const T* data() const { return m_buffer; }
    T* begin() { return m_buffer; }
    T* end() { return m_buffer + m_size; }
    const T* begin() const { return m_buffer; }
    const T* end() const { return m_buffer + m_size; }

    /// The arguments may refer to an element of this array.
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (m_size == m_capacity) [[unlikely]] {
            return grow_and_append(std::forward<Args>(args)...);
        }
        T* added = std::construct_at(m_buffer + m_size, std::forward<Args>(args)...);
        ++m_size;
        return *added;
    }
    template <class U = T>
    void push_back(U&& value) {
        emplace_back(std::forward<U>(value));
    }

    void pop_back() {
        assert(m_size > 0);
        m_buffer[--m_size].~T();
    }

    template <class U = T>
    void insert(int index, U&& value) {
        assert(index >= 0 && index <= m_size);
        T inserted(std::forward<U>(value));
        make_room(m_size + 1);
        for (int i = m_size; i > index; --i) relocate(m_buffer + i, m_buffer + i - 1);
        std::construct_at(m_buffer + index, std::move(inserted));
        ++m_size;
    }

    /// Keeps the order and the capacity.
    void remove(int index) {
        [[maybe_unused]] T removed(std::move((*this)[index]));
        m_buffer[index].~T();
        --m_size;
        for (int i = index; i < m_size; ++i) relocate(m_buffer + i, m_buffer + i + 1);
    }

    /// New elements are value-initialised. The buffer is kept when the array shrinks.
    void resize(int size) {
        assert(size >= 0);
        truncate(size);
        make_room(size);
        for (; m_size < size; ++m_size) std::construct_at(m_buffer + m_size);
    }

    /// Drops the elements from `size` on and keeps the buffer.
    void truncate(int size) {
        while (m_size > size) pop_back();
    }

    /// Sets the capacity to exactly `capacity`, or to the size when that is larger.
    void reserve(int capacity) {
        capacity = std::max(capacity, m_size);
        if (capacity == m_capacity || (m_fixed_buffer && capacity < m_capacity)) return;
        move_to(capacity > 0 ? allocate(capacity) : nullptr, capacity);
    }

    /// Drops the elements and frees the buffer.
    void clear() {
        truncate(0);
        if (m_fixed_buffer) return;
        if (m_buffer) free_internal(m_buffer);
        m_buffer = nullptr;
        m_capacity = 0;
    }
    void release_buffer() { clear(); }

protected:
    /// Starts on storage that the owner supplies, and leaves it only on outgrowing it.
    array(T* storage, int capacity) : m_buffer(storage), m_capacity(capacity), m_fixed_buffer(true) {}

private:
    static int grown(int needed) { return needed + needed / 2; }
    static T* allocate(int count) {
        return static_cast<T*>(malloc_internal(sizeof(T) * static_cast<std::size_t>(count)));
    }

    static void relocate(T* to, T* from) {
        std::construct_at(to, std::move(*from));
        from->~T();
    }

    void make_room(int needed) {
        if (needed > m_capacity) move_to(allocate(grown(needed)), grown(needed));
    }

    void move_to(T* buffer, int capacity) {
        for (int i = 0; i < m_size; ++i) relocate(buffer + i, m_buffer + i);
        if (m_buffer && !m_fixed_buffer) free_internal(m_buffer);
        m_buffer = buffer;
        m_capacity = capacity;
        m_fixed_buffer = false;
    }

    template <class... Args>
    [[gnu::noinline]] T& grow_and_append(Args&&... args) {
        T added(std::forward<Args>(args)...);
        make_room(m_size + 1);
        return *std::construct_at(m_buffer + m_size++, std::move(added));
    }

    /// This array must be empty and own no buffer.
    void take(array& other) {
        if (other.m_fixed_buffer) {
            make_room(other.m_size);
            for (int i = 0; i < other.m_size; ++i) relocate(m_buffer + i, other.m_buffer + i);
        } else {
            m_buffer = std::exchange(other.m_buffer, nullptr);
            m_capacity = std::exchange(other.m_capacity, 0);
            m_fixed_buffer = false;
        }
        m_size = std::exchange(other.m_size, 0);
    }

    T* m_buffer = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    bool m_fixed_buffer = false;
};

/// An array for the stack: its first N elements need no allocation.
template <class T, int N>
class inline_array : public array<T> {
public:
    inline_array() : array<T>(reinterpret_cast<T*>(m_storage), N) {}
    explicit inline_array(const array<T>& source) : inline_array() { array<T>::operator=(source); }
    inline_array(const inline_array&) = delete;
    inline_array& operator=(const inline_array&) = delete;
    ~inline_array() { this->clear(); }

private:
    alignas(T) std::byte m_storage[sizeof(T) * N];
};

}  // namespace qbswf
