/*
 * Links heap nodes from head to tail: push() hangs a node on the tail, and pop() frees the one at
 * the head. front() and pop() need a queue that isn't empty.
 */
#pragma once

#include "qbswf/base/memory.h"

#include <cassert>
#include <utility>

/// A first-in, first-out queue on the Flash player's allocator. Elements never move.
template <class T>
class qb_queue {
public:
    qb_queue() = default;
    qb_queue(const qb_queue&) = delete;
    qb_queue& operator=(const qb_queue&) = delete;
    ~qb_queue() {
        while (m_head) pop();
    }

    int size() const { return m_count; }
    T& front() { return m_head->value; }

    void push(const T& value) {
        node* added = new node(value);
        (m_tail ? m_tail->next : m_head) = added;
        m_tail = added;
        ++m_count;
    }

    void pop() {
        assert(m_head);
        node* removed = std::exchange(m_head, m_head->next);
        // An emptied queue must forget its tail, or the next push would write to a freed node.
        if (!m_head) m_tail = nullptr;
        --m_count;
        delete removed;
    }

    /// Visits the elements from the head.
    template <class Visit>
    void for_each(Visit visit) {
        // The link is read after the visit, so elements pushed meanwhile are visited too, and the
        // visitor must not pop the current one.
        for (node* at = m_head; at; at = at->next) visit(at->value);
    }

private:
    struct node : qbswf::swf_allocated {
        explicit node(const T& initial) : value(initial) {}
        T value;
        node* next = nullptr;
    };

    node* m_tail = nullptr;
    node* m_head = nullptr;
    int m_count = 0;
};
