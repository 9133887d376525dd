/*
 * Wraps the standard mutex, and ties a lock's acquire and release methods, chosen at compile time,
 * to a scope.
 */
#pragma once

#include <mutex>

namespace kiru {

/// A plain lock; not recursive.
class Mutex {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    [[nodiscard]] bool TryLock() { return m_mutex.try_lock(); }

private:
    std::mutex m_mutex;
};

/// Holds something for a scope.
template <typename Lockable, void (Lockable::*Acquire)(), void (Lockable::*Release)()>
class [[nodiscard]] Scoped {
public:
    explicit Scoped(Lockable& lockable) : m_lockable(lockable) { (m_lockable.*Acquire)(); }
    ~Scoped() { (m_lockable.*Release)(); }
    // A copy would release a second time what was acquired once.
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    // Must outlive the guard, whose destructor still calls it.
    Lockable& m_lockable;
};

using ScopedLock = Scoped<Mutex, &Mutex::Lock, &Mutex::Unlock>;

}  // namespace kiru
