#pragma once

#include "kelvor/core/SEvent.h"

#include <deque>
#include <mutex>
#include <optional>

namespace kelvor {

/// Events on their way to the next frame, first in, first out. Any thread may use it.
class CEventQueue {
public:
    struct SEntry {
        SEvent event;
        /// The position is still the frame buffer's. Only the renderer thread may ask where the screen area lies in it.
        bool needsScreenOffset;
    };

    void push(const SEntry& entry) {
        const std::scoped_lock lock(m_mutex);
        m_entries.push_back(entry);
    }

    /// Nothing when the queue is empty.
    std::optional<SEntry> pop() {
        const std::scoped_lock lock(m_mutex);
        if (m_entries.empty()) return std::nullopt;
        const SEntry entry = m_entries.front();
        m_entries.pop_front();
        return entry;
    }

private:
    std::mutex m_mutex;
    std::deque<SEntry> m_entries;
};

}  // namespace kelvor
