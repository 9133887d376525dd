#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "kiru/base/Memory.h"

namespace kiru {

/// Calls a function about thirty times a second, from construction until Stop.
class KiruThread : public Allocated {
public:
    using Work = void (*)(void* first, void* second);

    /// Without a function no thread is made.
    KiruThread(Work work, void* first, void* second, const char* name = nullptr);
    ~KiruThread() { Stop(); }

    /// Waits for the running cycle to end. Calling it again does nothing.
    void Stop();

    const std::string& GetName() const { return m_name; }

    static void Sleep(int milliseconds);
    static std::thread::id GetCurThreadId() { return std::this_thread::get_id(); }

private:
    void Run(Work work, void* first, void* second);

    std::string m_name;
    std::atomic<bool> m_alive = true;
    std::thread m_thread;
};

}  // namespace kiru
