/*
 * Forwards log calls to the installed logger, which does the filtering by level, and does nothing
 * when there is none. print and vprint go straight to standard output instead; CLogger ends in
 * them, so they must not log, or the calls would recurse.
 */
#include "kelvor/os/Printer.h"

#include "kelvor/os/ILogger.h"
#include "platform/Numbers.h"

#include <cstdio>

namespace kelvor::os {

// Constant initialization: code that logs from a static constructor already sees null here.
ILogger* Printer::Logger = nullptr;

void Printer::log(const char* text, ELOG_LEVEL level) {
    if (Logger) Logger->log(text, level);
}

void Printer::log(const char* text, const char* hint, ELOG_LEVEL level) {
    if (Logger) Logger->log(text, hint, level);
}

void Printer::log(const wchar_t* text, ELOG_LEVEL level) {
    if (Logger) Logger->log(text, level);
}

void Printer::logf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    if (Logger) Logger->vlogf(ELL_INFORMATION, format, arguments);
    // Stands outside the condition because each va_start needs its va_end, logger or not.
    va_end(arguments);
}

void Printer::logf(ELOG_LEVEL level, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    if (Logger) Logger->vlogf(level, format, arguments);
    va_end(arguments);
}

// Without a logger the level is not remembered, so install the logger first.
void Printer::setLogLevel(ELOG_LEVEL level) {
    if (Logger) Logger->setLogLevel(level);
}

ELOG_LEVEL Printer::getLogLevel() {
    return Logger ? Logger->getLogLevel() : ELL_NONE;
}

void Printer::print(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    vprint(format, arguments);
    va_end(arguments);
}

void Printer::vprint(const char* format, std::va_list arguments) {
    // puts adds the line end, so a format that ends in one leaves an empty line.
    std::puts(platform::vformat(format, arguments).c_str());
}

}  // namespace kelvor::os
