#pragma once

#include "qbswf/base/memory.h"

#include <cstdint>
#include <span>

namespace qbswf {

class qb_string;

/// A growable block of bytes, or a read-only view of memory that somebody else owns.
class membuf : public swf_allocated {
public:
    enum read_only_enum { READ_ONLY };

    membuf() = default;
    membuf(const void* bytes, int size) { append(bytes, size); }
    explicit membuf(const qb_string& text) { append(text); }
    /// Refers to the bytes without copying them. Changing the size makes a copy first.
    membuf(read_only_enum, const void* bytes, int size);
    membuf(const membuf& other) : membuf(other.m_data, other.m_size) {}
    membuf(membuf&& other) noexcept { swap(other); }
    ~membuf();

    membuf& operator=(const membuf& other);
    membuf& operator=(membuf&& other) noexcept;
    bool operator==(const membuf& other) const;

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    bool is_read_only() const { return m_read_only; }
    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }
    std::span<const std::uint8_t> bytes() const { return {m_data, static_cast<std::size_t>(m_size)}; }
    std::uint8_t& operator[](int index) { return m_data[index]; }
    std::uint8_t operator[](int index) const { return m_data[index]; }

    /// New bytes are zero.
    void resize(int size);
    void reserve(int capacity);
    /// Gives back the capacity beyond the size.
    void shrink();

    void append(const void* bytes, int count);
    void append(std::uint8_t byte) { append(&byte, 1); }
    /// Without the terminator.
    void append(const qb_string& text);
    void append(const membuf& other) { append(other.m_data, other.m_size); }

    void swap(membuf& other) noexcept;

private:
    /// A copy of the bytes in a block of the given capacity.
    membuf copied(int capacity) const;

    int m_size = 0;
    int m_capacity = 0;
    std::uint8_t* m_data = nullptr;
    bool m_read_only = false;
};

}  // namespace qbswf
