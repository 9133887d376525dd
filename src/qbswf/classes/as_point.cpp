/*
 * Gives scripts a point with two coordinates and a few methods. The coordinates are fields of the
 * object, not entries among its members, so get_member and set_member catch their names first and
 * pass other names on to as_object. The methods work on the fields directly.
 */
#include "qbswf/classes/as_point.h"

#include "qbswf/script/as_environment.h"

#include <cmath>

namespace qbswf {
namespace {

bool is_named(const qb_string& name, const char* wanted) {
    return qb_string::stricmp(name.c_str(), wanted) == 0;
}

// Adds the other point times `sign`, which is 1 or -1. The sum is a new point and both operands
// keep their values; an operand that is no point leaves the result unset.
void as_point_add_or_subtract(const fn_call& call, float sign) {
    auto* self = cast_to<as_point>(call.this_object);
    auto* other = cast_to<as_point>(call.arg(0).to_object());
    if (call.arg_count < 1 || !self || !other) return;
    call.result->set_as_object(new as_point(call.get_player(), self->x + sign * other->x, self->y + sign * other->y));
}

void as_point_add(const fn_call& call) {
    as_point_add_or_subtract(call, 1);
}

void as_point_subtract(const fn_call& call) {
    as_point_add_or_subtract(call, -1);
}

void as_point_normalize(const fn_call& call) {
    auto* self = cast_to<as_point>(call.this_object);
    if (call.arg_count < 1 || !self) return;
    const auto length = static_cast<float>(call.arg(0).to_number());
    if (length == 0) return;
    // Scales both coordinates by wanted length over present length: (3, 4) has length 5, so
    // normalizing to 10 doubles it to (6, 8).
    const float scale = length / std::sqrt(self->x * self->x + self->y * self->y);
    self->x *= scale;
    self->y *= scale;
}

}  // namespace

as_point::as_point(player* owner, float point_x, float point_y) : as_object(owner), x(point_x), y(point_y) {
    builtin_member("add", as_point_add);
    builtin_member("subtract", as_point_subtract);
    builtin_member("normalize", as_point_normalize);
}

bool as_point::get_member(const qb_string& name, as_value* out) {
    if (is_named(name, "x"))
        out->set_double(x);
    else if (is_named(name, "y"))
        out->set_double(y);
    else if (is_named(name, "length"))
        out->set_double(std::sqrt(x * x + y * y));
    else
        return as_object::get_member(name, out);
    return true;
}

bool as_point::set_member(const qb_string& name, const as_value& value) {
    if (is_named(name, "x"))
        x = static_cast<float>(value.to_number());
    else if (is_named(name, "y"))
        y = static_cast<float>(value.to_number());
    else
        return as_object::set_member(name, value);
    return true;
}

void as_global_point_ctor(const fn_call& call) {
    // Coordinates count only as a pair; otherwise the point starts at 0, 0.
    const bool given = call.arg_count == 2;
    call.result->set_as_object(new as_point(call.get_player(), given ? static_cast<float>(call.arg(0).to_number()) : 0,
                                            given ? static_cast<float>(call.arg(1).to_number()) : 0));
}

}  // namespace qbswf
