#pragma once

#include "kiru/base/Mutex.h"

namespace kiru {

/// A reader-writer lock that polls. Readers keep entering while a writer waits, so a thread may take read access
/// again while it has it; it must give all of it back before it asks for write access.
class AccessController {
public:
    void GetReadAccess();
    void ReleaseReadAccess();
    void GetWriteAccess();
    void ReleaseWriteAccess();

private:
    bool TryRead();
    bool TryWrite();

    Mutex m_mutex;
    int m_readers = 0;
    bool m_writing = false;
};

using ReadAccess = Scoped<AccessController, &AccessController::GetReadAccess, &AccessController::ReleaseReadAccess>;
using WriteAccess = Scoped<AccessController, &AccessController::GetWriteAccess, &AccessController::ReleaseWriteAccess>;

}  // namespace kiru
