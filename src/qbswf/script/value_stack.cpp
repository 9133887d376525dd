/*
 * Grows, pads and tears down the value stack, relocating values as raw bytes and keeping each
 * outgrown block allocated until the destructor.
 */
#include "qbswf/script/value_stack.h"

#include <algorithm>
#include <cstring>

namespace qbswf {
namespace {

constexpr int FIRST_CAPACITY = 8;

/// A value never points into itself, so it can move as bytes.
void move_bytes(as_value* to, const as_value* from, int count) {
    if (count > 0) std::memmove(static_cast<void*>(to), from, sizeof(as_value) * static_cast<std::size_t>(count));
}

}  // namespace

value_stack::~value_stack() {
    drop(size());
    destructp(m_begin);
    // Freed without destroying anything: the values in them moved on as bytes and were destroyed
    // at their later address.
    for (void* block : m_outgrown_blocks) free_internal(block);
}

void value_stack::grow(int needed) {
    const int count = size();
    const int capacity = std::max({FIRST_CAPACITY, 2 * count, count + needed});
    auto* block = static_cast<as_value*>(malloc_internal(sizeof(as_value) * static_cast<std::size_t>(capacity)));
    move_bytes(block, m_begin, count);
    if (m_begin) m_outgrown_blocks.push_back(m_begin);

    // Before the first block both pointers are null, so the offset is 0.
    m_floor = block + (m_floor - m_begin);
    m_begin = block;
    m_end = block + count;
    m_limit = block + capacity;
}

// With one value v above the floor and `count` 3, `resize` gives v, u, u; v then moves up two
// slots and the gap is constructed afresh: u, u, v.
void value_stack::pad(int count) {
    const int present = size_above_floor();
    const int missing = count - present;
    resize(size() + missing);
    move_bytes(m_floor + missing, m_floor, present);
    std::uninitialized_default_construct_n(m_floor, missing);
}

}  // namespace qbswf
