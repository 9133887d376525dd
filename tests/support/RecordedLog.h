#pragma once

#include "kelvor/core/IEventReceiver.h"
#include "kelvor/os/CLogger.h"

#include <string>
#include <string_view>
#include <vector>

namespace support {

/// Installs an engine logger for a scope and keeps its lines. It must outlive any device made in that scope.
class RecordedLog final : private kelvor::IEventReceiver {
public:
    RecordedLog();
    ~RecordedLog() override;
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;

    /// Every line so far, or those of one level.
    std::vector<std::string> lines() const;
    std::vector<std::string> lines(kelvor::ELOG_LEVEL level) const;
    std::vector<std::string> errors() const { return lines(kelvor::ELL_ERROR); }
    std::vector<std::string> warnings() const { return lines(kelvor::ELL_WARNING); }

    /// Whether any line has `text` in it.
    bool contains(std::string_view text) const;
    void clear() { m_lines.clear(); }

private:
    struct Line {
        std::string text;
        kelvor::ELOG_LEVEL level;
    };

    bool onEvent(const kelvor::SEvent& event) override;

    std::vector<Line> m_lines;
    boost::intrusive_ptr<kelvor::ILogger> m_logger;
    kelvor::ILogger* m_previous;
};

}  // namespace support
