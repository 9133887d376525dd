#include "qbswf/classes/as_date.h"

#include "qbswf/base/log.h"
#include "qbswf/base/qb_timer.h"
#include "qbswf/script/as_environment.h"

namespace qbswf {
namespace {

as_date* this_date(const fn_call& call) {
    return cast_to<as_date>(call.this_object);
}

template <int (*Field)(std::uint64_t)>
void date_field(const fn_call& call) {
    if (as_date* date = this_date(call)) call.result->set_int(Field(date->m_time));
}

constexpr auto as_date_getdate = date_field<qb_timer::get_date>;
constexpr auto as_date_getday = date_field<qb_timer::get_day>;
constexpr auto as_date_getfullyear = date_field<qb_timer::get_fullyear>;
constexpr auto as_date_gethours = date_field<qb_timer::get_hours>;
constexpr auto as_date_getmilli = date_field<qb_timer::get_milli>;
constexpr auto as_date_getminutes = date_field<qb_timer::get_minutes>;
constexpr auto as_date_getmonth = date_field<qb_timer::get_month>;
constexpr auto as_date_getseconds = date_field<qb_timer::get_seconds>;
constexpr auto as_date_getyear = date_field<qb_timer::get_year>;

void as_date_gettime(const fn_call& call) {
    if (as_date* date = this_date(call)) call.result->set_double(static_cast<double>(qb_timer::get_time(date->m_time)));
}

}  // namespace

as_date::as_date(player* owner) : as_object(owner), m_time(qb_timer::get_systime()) {
    builtin_member("getDate", as_date_getdate);
    builtin_member("getDay", as_date_getday);
    builtin_member("getFullYear", as_date_getfullyear);
    builtin_member("getHours", as_date_gethours);
    builtin_member("getMilliseconds", as_date_getmilli);
    builtin_member("getMinutes", as_date_getminutes);
    builtin_member("getMonth", as_date_getmonth);
    builtin_member("getSeconds", as_date_getseconds);
    builtin_member("getTime", as_date_gettime);
    builtin_member("getYear", as_date_getyear);
}

void as_global_date_ctor(const fn_call& call) {
    const smart_ptr<as_date> date = new as_date(call.get_player());
    if (call.arg_count > 0) log_error("Additional parameters are not supported yet\n");
    call.result->set_as_object(date.get_ptr());
}

}  // namespace qbswf
