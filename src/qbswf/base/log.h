#pragma once

namespace qbswf {

/// Longest message in bytes, with its terminator; longer ones are cut.
inline constexpr int LOG_BUFFER_SIZE = 500;

/// The precision to give "%.*s" for a text that a script or a file made: formatting reads no more of it than a line
/// can hold, however long it is.
inline constexpr int LOG_TEXT = LOG_BUFFER_SIZE;

using log_callback = void (*)(bool is_error, const char* message);

/// The initial callback: errors go to standard error, the rest to standard output.
void standard_logger(bool is_error, const char* message);

/// Null switches logging off.
void register_log_callback(log_callback callback);

/// While one lives, every line logged on its thread begins with the name of the file that it is about (a movie being
/// read, or one whose actions run), so that a line about bad data says where the data came from. The innermost wins.
class log_subject {
public:
    explicit log_subject(const char* file);
    ~log_subject();
    log_subject(const log_subject&) = delete;
    log_subject& operator=(const log_subject&) = delete;

private:
    static constexpr int NAME_SIZE = 256;
    char m_name[NAME_SIZE];  ///< A copy: the name outlives whatever an action does to its owner.
    const char* m_previous;
};

[[gnu::format(printf, 1, 2)]] void log_error(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void log_msg(const char* format, ...);

bool get_verbose_action();
bool get_verbose_parse();
bool get_verbose_debug();
bool get_verbose_dlist();
void set_verbose_action(bool on);
void set_verbose_parse(bool on);
void set_verbose_dlist(bool on);

}  // namespace qbswf
