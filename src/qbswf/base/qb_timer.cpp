/*
 * Reads the platform clock and splits seconds since the epoch into local calendar fields, each
 * getter converting its argument afresh through calendar_of, so nothing is kept between calls.
 */
#include "qbswf/base/qb_timer.h"

#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace qbswf::qb_timer {
namespace {

constexpr int FIRST_YEAR = 1900;

// The signed cast brings back times before 1970: 2^64 - 1 becomes -1, one second before the epoch.
std::tm calendar_of(std::uint64_t time) {
    // Seconds since the epoch outgrow 32 bits in 2038.
    const auto seconds = static_cast<std::time_t>(static_cast<std::int64_t>(time));
    // Zeroed so that the fields have defined values even if the conversion fails.
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return fields;
}

}  // namespace

std::uint64_t get_ticks() {
    return static_cast<std::uint64_t>(platform::Clock::milliseconds());
}
std::uint64_t get_systime() {
    return static_cast<std::uint64_t>(platform::Clock::seconds());
}

std::uint64_t get_time(std::uint64_t time) {
    // Unsigned wrapping keeps times before 1970 right: 2^64 - 1 gives 2^64 - 1000, which is -1000
    // when read as signed.
    return time * 1000;
}
int get_milli(std::uint64_t) {
    return 0;
}
int get_year(std::uint64_t time) {
    return calendar_of(time).tm_year;
}
int get_fullyear(std::uint64_t time) {
    // For 2024, tm_year is 124.
    return get_year(time) + FIRST_YEAR;
}
int get_month(std::uint64_t time) {
    return calendar_of(time).tm_mon;
}
int get_date(std::uint64_t time) {
    return calendar_of(time).tm_mday;
}
int get_day(std::uint64_t time) {
    return calendar_of(time).tm_wday;
}
int get_hours(std::uint64_t time) {
    return calendar_of(time).tm_hour;
}
int get_minutes(std::uint64_t time) {
    return calendar_of(time).tm_min;
}
int get_seconds(std::uint64_t time) {
    return calendar_of(time).tm_sec;
}

std::uint64_t get_profile_ticks() {
    return 0;
}
double profile_ticks_to_seconds(std::uint64_t microseconds) {
    // The division is in floating point, so 1500000 gives 1.5.
    return static_cast<double>(microseconds) / 1e6;
}
double profile_ticks_to_milliseconds(std::uint64_t microseconds) {
    return static_cast<double>(microseconds) / 1e3;
}
double ticks_to_seconds(std::uint64_t microseconds) {
    return profile_ticks_to_seconds(microseconds);
}

void sleep(int milliseconds) {
    // Blocks the calling thread; zero or less does not wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace qbswf::qb_timer
