/*
 * Keeps one list of names behind a mutex.
 */
#include "platform/MissingData.h"

#include <algorithm>
#include <mutex>

namespace platform {
namespace {

struct Missed {
    std::mutex mutex;
    std::vector<std::string> names;
};

Missed& missed() {
    static Missed s_missed;
    return s_missed;
}

}  // namespace

void noteMissingData(std::string_view name) {
    Missed& all = missed();
    const std::lock_guard lock(all.mutex);
    // The search keeps the order of first misses: noting a, b, a leaves a, b.
    if (std::find(all.names.begin(), all.names.end(), name) == all.names.end()) all.names.emplace_back(name);
}

std::vector<std::string> missingData() {
    Missed& all = missed();
    const std::lock_guard lock(all.mutex);
    // The copy is made while the lock is still held, so later notes do not touch the caller's
    // list.
    return all.names;
}

void forgetMissingData() {
    Missed& all = missed();
    const std::lock_guard lock(all.mutex);
    all.names.clear();
}

}  // namespace platform
