/*
 * Manages a block of bytes whose capacity also tells who owns it: above zero the block is this
 * buffer's to free, at zero there is nothing to free. Growth builds a new buffer with copied() and
 * swaps it in, which leaves the old block to a temporary that frees it.
 */
#include "qbswf/base/membuf.h"

#include "qbswf/base/qb_string.h"

#include <algorithm>
#include <utility>

namespace qbswf {

membuf::membuf(read_only_enum, const void* bytes, int size)
    : m_size(size), m_data(static_cast<std::uint8_t*>(const_cast<void*>(bytes))), m_read_only(true) {}

membuf::~membuf() {
    if (m_capacity > 0) free_internal(m_data);
}

membuf& membuf::operator=(const membuf& other) {
    if (this != &other) {
        *this = other.copied(other.m_size);
        // copied() yields a buffer without the mark, so it is carried over; the bytes are this
        // buffer's own all the same.
        m_read_only = other.m_read_only;
    }
    return *this;
}

membuf& membuf::operator=(membuf&& other) noexcept {
    swap(other);
    return *this;
}

bool membuf::operator==(const membuf& other) const {
    return std::equal(m_data, m_data + m_size, other.m_data, other.m_data + other.m_size);
}

void membuf::swap(membuf& other) noexcept {
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_data, other.m_data);
    std::swap(m_read_only, other.m_read_only);
}

membuf membuf::copied(int capacity) const {
    membuf copy;
    if (capacity == 0) return copy;
    copy.m_data = static_cast<std::uint8_t*>(malloc_internal(static_cast<std::size_t>(capacity)));
    copy.m_capacity = capacity;
    copy.m_size = std::min(m_size, capacity);
    std::copy_n(m_data, copy.m_size, copy.m_data);
    return copy;
}

void membuf::reserve(int capacity) {
    // A view's capacity is 0, so even a small request gets here; a block below m_size would cut
    // its bytes off.
    if (capacity > m_capacity) *this = copied(std::max(capacity, m_size));
}

void membuf::resize(int size) {
    if (size == m_size) return;
    // Growing by at least half saves copies: at capacity 100, a size of 101 gives 150.
    if (size > m_capacity) reserve(std::max(size, m_capacity + m_capacity / 2));
    // Also clears what an earlier, larger size left: going from 10 to 4 and back zeroes bytes 4 to
    // 9.
    if (size > m_size) std::fill(m_data + m_size, m_data + size, std::uint8_t{0});
    m_size = size;
}

void membuf::shrink() {
    if (m_capacity > m_size) *this = copied(m_size);
}

void membuf::append(const void* bytes, int count) {
    if (count <= 0) return;
    // The bytes may be this buffer's own, so the old block lives until they are copied.
    membuf old_block;
    if (m_size + count > m_capacity) {
        old_block = copied(std::max(m_size + count, m_capacity + m_capacity / 2));
        swap(old_block);
    }
    std::copy_n(static_cast<const std::uint8_t*>(bytes), count, m_data + m_size);
    m_size += count;
}

void membuf::append(const qb_string& text) {
    append(text.c_str(), text.size());
}

}  // namespace qbswf
