#pragma once

#include "qbswf/base/memory.h"

#include <cassert>
#include <cstdint>
#include <functional>

namespace qbswf {

/// What weak pointers hold in place of the object: it outlives the object and says whether that is still there.
class weak_proxy : public swf_allocated {
public:
    void add_ref() { ++m_ref_count; }
    void drop_ref() {
        if (--m_ref_count == 0) destroy();
    }
    bool is_alive() const { return m_alive; }

    /// A list that counts its objects marks their proxies, and learns from deaths() that one of them may have gone.
    void mark_listed() { m_listed = true; }
    /// How many objects with marked proxies have gone; it only grows.
    static std::int64_t deaths() { return s_deaths; }

private:
    friend class ref_counted;
    void destroy();

    static inline std::int64_t s_deaths = 0;

    int m_ref_count = 1;
    bool m_alive = true;
    bool m_listed = false;
};

/// Base of the player's shared objects. One is born with no reference; the smart_ptr that drops the last destroys it.
/// What a destructor lets go of is destroyed once that destructor has finished, before the dropping call returns.
class ref_counted : public swf_allocated {
public:
    ref_counted() = default;
    /// A copy is a new object: it shares neither the count nor the weak pointers.
    ref_counted(const ref_counted&) : swf_allocated() {}
    ref_counted& operator=(const ref_counted&) { return *this; }
    virtual ~ref_counted();

    void add_ref() const { ++m_ref_count; }
    void drop_ref() const {
        assert(m_ref_count > 0);
        if (--m_ref_count == 0) destroy();
    }
    int get_ref_count() const { return m_ref_count; }

    weak_proxy* get_weak_proxy() const {
        if (!m_weak_proxy) m_weak_proxy = new weak_proxy;
        return m_weak_proxy;
    }

    /// Makes every weak pointer to this object read null.
    void detach_weak_proxy() const;

    /// Runs `check` once the deletions in progress on this thread are done (what they let go of included), or at
    /// once when none is: a destructor's view of what outlives it.
    static void after_deletions(std::function<void()> check);

private:
    void destroy() const;

    mutable int m_ref_count = 0;
    union {
        mutable weak_proxy* m_weak_proxy = nullptr;
        /// Only while the object waits for its deletion, when it has no weak proxy.
        mutable const ref_counted* m_next_deletion;
    };
};

}  // namespace qbswf
