/*
 * Two scope guards that change a process-wide setting, the log sink or the data mode, and put the
 * previous one back on their end; nested guards of one kind must therefore end in reverse order.
 */
#pragma once

#include "game/data/DataFiles.h"
#include "platform/Log.h"

#include <string>
#include <vector>

namespace gametest {

/// Keeps the platform log's lines for a scope.
class LogLines {
public:
    LogLines() {
        // The sink holds `this`, so the object has to stay at its address until the destructor
        // takes the sink out.
        m_previous = platform::setLogSink(
            [this](platform::LogPriority, std::string_view, std::string_view text) { m_lines.emplace_back(text); });
    }
    ~LogLines() { platform::setLogSink(m_previous); }

    bool contains(std::string_view text) const {
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    platform::LogSink m_previous;
    std::vector<std::string> m_lines;
};

/// Sets the data mode for a scope.
class DataMode {
public:
    explicit DataMode(bool packed) : m_previous(GameCommon::isPackedMode()) { GameCommon::setPackedMode(packed); }
    ~DataMode() { GameCommon::setPackedMode(m_previous); }

private:
    bool m_previous;
};

}  // namespace gametest
