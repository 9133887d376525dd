/*
 * Swaps the engine's global logger for one that reports to this object, and puts the previous one
 * back on destruction. onEvent copies each line into m_lines, from which the queries answer.
 * Nested instances must end in reverse order.
 */
#include "support/RecordedLog.h"

#include "kelvor/os/Printer.h"

#include <algorithm>
#include <utility>

namespace support {
namespace {

/// Keeps its receiver when a device offers another.
class LoyalLogger final : public kelvor::CLogger {
public:
    using CLogger::CLogger;
    void setReceiver(kelvor::IEventReceiver*) override {}
};

}  // namespace

// Relies on m_logger being declared before m_previous, since the exchange installs the pointer
// that m_logger already holds.
RecordedLog::RecordedLog()
    : m_logger(kelvor::adopt(new LoyalLogger(this))),
      m_previous(std::exchange(kelvor::os::Printer::Logger, m_logger.get())) {}

RecordedLog::~RecordedLog() {
    // Runs before m_logger gives up its reference, so the global is not left pointing at a logger
    // that has gone.
    kelvor::os::Printer::Logger = m_previous;
}

std::vector<std::string> RecordedLog::lines() const {
    std::vector<std::string> texts;
    for (const Line& line : m_lines) texts.push_back(line.text);
    return texts;
}

std::vector<std::string> RecordedLog::lines(kelvor::ELOG_LEVEL level) const {
    std::vector<std::string> texts;
    for (const Line& line : m_lines) {
        if (line.level == level) texts.push_back(line.text);
    }
    return texts;
}

bool RecordedLog::contains(std::string_view text) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [text](const Line& line) { return line.text.find(text) != std::string::npos; });
}

bool RecordedLog::onEvent(const kelvor::SEvent& event) {
    m_lines.push_back({event.log.text, event.log.level});
    return true;
}

}  // namespace support
