#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/os/ELOG_LEVEL.h"

#include <cstdarg>

namespace kelvor {

class IEventReceiver;

/// Where the engine's log lines go. Lines below the logger's level are dropped; a hint follows its text after ": ".
class ILogger : public IReferenceCounted {
public:
    virtual ELOG_LEVEL getLogLevel() const = 0;
    virtual void setLogLevel(ELOG_LEVEL level) = 0;

    virtual void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    virtual void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    virtual void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    virtual void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
    [[gnu::format(printf, 3, 0)]] virtual void vlogf(ELOG_LEVEL level, const char* format, std::va_list arguments) = 0;

    /// The device passes on its event receiver, which may be null. A logger that raises no events ignores it.
    virtual void setReceiver(IEventReceiver*) {}

    [[gnu::format(printf, 3, 4)]] void logf(ELOG_LEVEL level, const char* format, ...) {
        std::va_list arguments;
        va_start(arguments, format);
        vlogf(level, format, arguments);
        va_end(arguments);
    }
};

}  // namespace kelvor
