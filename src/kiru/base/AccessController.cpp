#include "kiru/base/AccessController.h"

#include "kiru/base/KiruThread.h"

namespace kiru {
namespace {
constexpr int kPollMilliseconds = 1;
}

void AccessController::GetReadAccess() {
    while (!TryRead()) KiruThread::Sleep(kPollMilliseconds);
}

void AccessController::ReleaseReadAccess() {
    const ScopedLock lock(m_mutex);
    --m_readers;
}

void AccessController::GetWriteAccess() {
    while (!TryWrite()) KiruThread::Sleep(kPollMilliseconds);
}

void AccessController::ReleaseWriteAccess() {
    const ScopedLock lock(m_mutex);
    m_writing = false;
}

bool AccessController::TryRead() {
    const ScopedLock lock(m_mutex);
    if (m_writing) return false;
    ++m_readers;
    return true;
}

bool AccessController::TryWrite() {
    const ScopedLock lock(m_mutex);
    if (m_writing || m_readers > 0) return false;
    m_writing = true;
    return true;
}

}  // namespace kiru
