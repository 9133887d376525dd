/*
 * Drops lines below the minimum level, offers the rest to the receiver, and prints those that it
 * refuses or that have no receiver. Wide text is first converted to narrow, and text with a hint
 * goes through logf to vlogf, so the decision is made in the narrow log or in vlogf.
 */
#include "kelvor/os/CLogger.h"

#include "kelvor/core/IEventReceiver.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/os/Printer.h"
#include "platform/Numbers.h"

namespace kelvor {
namespace {

/// A formatted line is cut to this size, terminator included, on its way to the receiver.
constexpr std::size_t MaxEventTextBytes = 3998;

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// True means that the receiver consumed the line, which ends its way.
bool offer(IEventReceiver& receiver, const char* text, ELOG_LEVEL level) {
    return receiver.onEvent(SEvent(SEvent::SLogEvent{text, level}));
}

}  // namespace

void CLogger::log(const char* text, ELOG_LEVEL level) {
    if (level < m_minimumLevel) return;
    if (m_receiver && offer(*m_receiver, orEmpty(text), level)) return;
    // The text is passed as an argument, so a percent sign in it is not read as a format.
    os::Printer::print("%s", orEmpty(text));
}

void CLogger::log(const char* text, const char* hint, ELOG_LEVEL level) {
    logf(level, "%s: %s", orEmpty(text), orEmpty(hint));
}

void CLogger::log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level) {
    // Testing the level here spares dropped lines the two conversions.
    if (level >= m_minimumLevel) log(core::stringw2stringc(text).c_str(), core::stringw2stringc(hint).c_str(), level);
}

void CLogger::log(const wchar_t* text, ELOG_LEVEL level) {
    if (level >= m_minimumLevel) log(core::stringw2stringc(text).c_str(), level);
}

void CLogger::vlogf(ELOG_LEVEL level, const char* format, std::va_list arguments) {
    if (level < m_minimumLevel) return;
    if (m_receiver) {
        char text[MaxEventTextBytes];
        std::va_list copy;  // Formatting uses the list up, and printing may still need it.
        va_copy(copy, arguments);
        platform::vformatTo(text, sizeof text, format, copy);
        va_end(copy);
        if (offer(*m_receiver, text, level)) return;
    }
    // Formats afresh from the untouched list, so the printed line does not pass through the cut
    // buffer.
    os::Printer::vprint(format, arguments);
}

}  // namespace kelvor
