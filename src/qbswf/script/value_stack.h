#pragma once

#include "qbswf/base/array.h"
#include "qbswf/script/as_value.h"

#include <cassert>
#include <memory>
#include <utility>

namespace qbswf {

/// The interpreter's stack of values.
///
/// Any call or getter may make it grow. A reference to a value that stays on the stack can still be read afterwards,
/// because outgrown blocks are kept: so a native may hold on to its arguments. A write through it would be lost.
class value_stack {
public:
    value_stack() = default;
    value_stack(const value_stack&) = delete;
    value_stack& operator=(const value_stack&) = delete;
    ~value_stack();

    int size() const { return static_cast<int>(m_end - m_begin); }
    as_value* begin() const { return m_begin; }
    as_value* end() const { return m_end; }

    as_value& operator[](int index) const {
        assert(index >= 0 && index < size());
        return m_begin[index];
    }
    /// Depth 0 is the top.
    as_value& top(int depth = 0) const {
        assert(depth >= 0 && depth < size());
        return m_end[-1 - depth];
    }

    void push(as_value&& value) { std::construct_at(new_slot(), std::move(value)); }
    void push(const as_value& value) {
        // A copy of a property runs its getter, which must find the stack whole.
        if (value.is_plain())
            std::construct_at(new_slot(), value);
        else
            push(as_value(value));
    }
    void push_number(double number) { std::construct_at(new_slot(), number); }
    void push_permanent(const qb_string& text) { std::construct_at(new_slot())->point_at_permanent(text); }

    /// Removes the top value as it is: a bound property stays unread.
    as_value take() {
        as_value value(std::move(top()));
        --m_end;
        return value;
    }
    void drop() {
        assert(size() > 0);
        std::destroy_at(--m_end);
    }
    /// The top first.
    void drop(int count) {
        if (count <= 0) return;
        assert(count <= size());
        as_value* const end = m_end;
        m_end -= count;
        for (as_value* value = end; value != m_end;) std::destroy_at(--value);
    }
    /// New values are undefined.
    void resize(int new_size) {
        const int missing = new_size - size();
        if (missing <= 0) return drop(-missing);
        if (m_limit - m_end < missing) grow(missing);
        m_end = std::uninitialized_default_construct_n(m_end, missing);
    }

    /// Puts the present values out of reach of the byte code that is about to run. Returns the floor to restore.
    int raise_floor() { return static_cast<int>(std::exchange(m_floor, m_end) - m_begin); }
    void restore_floor(int floor) { m_floor = m_begin + floor; }
    int size_above_floor() const { return static_cast<int>(m_end - m_floor); }
    /// Makes sure of `count` values above the floor, by slipping undefined ones under those that are there.
    void require(int count) {
        if (m_end - m_floor < count) [[unlikely]]
            pad(count);
    }

private:
    friend class plain_action_loop;

    as_value* new_slot() {
        if (m_end == m_limit) [[unlikely]]
            grow();
        return m_end++;
    }
    /// Moves to a block with room for `needed` more values.
    void grow(int needed = 1);
    void pad(int count);

    as_value* m_begin = nullptr;
    as_value* m_floor = nullptr;
    as_value* m_end = nullptr;
    as_value* m_limit = nullptr;
    array<void*> m_outgrown_blocks;
};

}  // namespace qbswf
