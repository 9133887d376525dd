#pragma once

#include <cstdint>

/// The clock and the calendar as scripts see them.
namespace qbswf::qb_timer {

/// Milliseconds since the epoch.
std::uint64_t get_ticks();
/// Seconds since the epoch.
std::uint64_t get_systime();

// Fields of a time given in seconds since the epoch, in the local time zone.
std::uint64_t get_time(std::uint64_t time);  ///< In milliseconds.
int get_milli(std::uint64_t time);           ///< Always 0: times are whole seconds.
int get_year(std::uint64_t time);            ///< Years since 1900.
int get_fullyear(std::uint64_t time);
int get_month(std::uint64_t time);  ///< 0 is January.
int get_date(std::uint64_t time);   ///< Day of the month, from 1.
int get_day(std::uint64_t time);    ///< Day of the week; 0 is Sunday.
int get_hours(std::uint64_t time);
int get_minutes(std::uint64_t time);
int get_seconds(std::uint64_t time);

/// The player is built without a profiling clock: always 0.
std::uint64_t get_profile_ticks();
double profile_ticks_to_seconds(std::uint64_t microseconds);
double profile_ticks_to_milliseconds(std::uint64_t microseconds);
double ticks_to_seconds(std::uint64_t microseconds);

void sleep(int milliseconds);

}  // namespace qbswf::qb_timer

/// Marks for an external profiler; none is attached.
namespace qbswf::profiler {

inline void set_enabled(bool) {}
inline void begin_event(const char*) {}
inline void end_event() {}
inline void dump() {}

}  // namespace qbswf::profiler
