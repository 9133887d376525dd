#pragma once

#include "kelvor/os/ILogger.h"

namespace kelvor {

/// Offers each line to an event receiver, and prints to standard output those that it does not consume.
class CLogger : public ILogger {
public:
    /// The receiver is not owned and may be null.
    explicit CLogger(IEventReceiver* receiver = nullptr) : m_receiver(receiver) {}

    void setReceiver(IEventReceiver* receiver) override { m_receiver = receiver; }
    ELOG_LEVEL getLogLevel() const override { return m_minimumLevel; }
    void setLogLevel(ELOG_LEVEL level) override { m_minimumLevel = level; }

    void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
    void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION) override;
    [[gnu::format(printf, 3, 0)]] void vlogf(ELOG_LEVEL level, const char* format, std::va_list arguments) override;

private:
    IEventReceiver* m_receiver;
    ELOG_LEVEL m_minimumLevel = ELL_INFORMATION;
};

}  // namespace kelvor
