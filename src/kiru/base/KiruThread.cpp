#include "kiru/base/KiruThread.h"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace kiru {
namespace {

using namespace std::chrono;

constexpr size_t kLongestName = 63;
constexpr milliseconds kPeriod{33};
constexpr milliseconds kShortestSleep{1};

}  // namespace

KiruThread::KiruThread(Work work, void* first, void* second, const char* name)
    : m_name(std::string_view(name ? name : "KiruThread").substr(0, kLongestName)) {
    if (work) m_thread = std::thread(&KiruThread::Run, this, work, first, second);
}

void KiruThread::Stop() {
    m_alive = false;
    if (m_thread.joinable()) m_thread.join();
}

void KiruThread::Sleep(int count) {
    std::this_thread::sleep_for(milliseconds(count));
}

// Paced by the machine's clock, not the steppable one: the sound card keeps draining while a game's clock stands.
void KiruThread::Run(Work work, void* first, void* second) {
    steady_clock::time_point previousStart;
    while (m_alive) {
        const auto start = steady_clock::now();
        work(first, second);
        const auto worked = duration_cast<milliseconds>(steady_clock::now() - start);
        const auto gap = duration_cast<milliseconds>(start - std::exchange(previousStart, start));

        // A cycle that came late is made up for by the next one.
        std::this_thread::sleep_for(std::clamp(2 * kPeriod - gap - worked, kShortestSleep, kPeriod));
    }
}

}  // namespace kiru
