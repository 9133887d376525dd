/*
 * Formats printf-style messages into a fixed buffer and hands the text to a replaceable callback.
 * log_error and log_msg differ only in the flag they pass to log_formatted, which puts the current
 * subject's name in front. Each log_subject remembers the one before it on its thread and restores
 * it when it dies, so they must die in reverse order of creation.
 */
#include "qbswf/base/log.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace qbswf {
namespace {

log_callback s_log_callback = standard_logger;
bool s_verbose_action = false;
bool s_verbose_parse = false;
bool s_verbose_debug = false;
bool s_verbose_dlist = false;
thread_local const char* s_subject = nullptr;

[[gnu::format(printf, 2, 0)]] void log_formatted(bool is_error, const char* format, std::va_list arguments) {
    if (!s_log_callback) return;
    char message[LOG_BUFFER_SIZE];
    std::size_t named = 0;
    if (s_subject && *s_subject) {
        const int written = platform::formatTo(message, sizeof message, "%s: ", s_subject);
        // Kept within 0 to 499, so the size left can't wrap. The name "a.swf" takes 7 bytes with
        // its colon and space and leaves 493.
        named = std::min(static_cast<std::size_t>(std::max(written, 0)), sizeof message - 1);
    }
    platform::vformatTo(message + named, sizeof message - named, format, arguments);
    // The text lies in this stack frame, so a callback that keeps it must copy it.
    s_log_callback(is_error, message);
}

}  // namespace

log_subject::log_subject(const char* file) : m_name{}, m_previous(s_subject) {
    // A null file gives an empty name, which hides an outer subject: lines then carry no prefix.
    std::snprintf(m_name, sizeof m_name, "%s", file ? file : "");
    s_subject = m_name;
}

log_subject::~log_subject() {
    s_subject = m_previous;
}

void standard_logger(bool is_error, const char* message) {
    std::fputs(message, is_error ? stderr : stdout);
}

void register_log_callback(log_callback callback) {
    s_log_callback = callback;
}

void log_error(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log_formatted(true, format, arguments);
    va_end(arguments);
}

void log_msg(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log_formatted(false, format, arguments);
    va_end(arguments);
}

bool get_verbose_action() {
    return s_verbose_action;
}
bool get_verbose_parse() {
    return s_verbose_parse;
}
bool get_verbose_debug() {
    return s_verbose_debug;
}
bool get_verbose_dlist() {
    return s_verbose_dlist;
}
void set_verbose_action(bool on) {
    s_verbose_action = on;
}
void set_verbose_parse(bool on) {
    s_verbose_parse = on;
}
void set_verbose_dlist(bool on) {
    s_verbose_dlist = on;
}

}  // namespace qbswf
