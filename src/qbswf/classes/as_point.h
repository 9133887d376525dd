/*
 * Declares a script point that answers for its coordinates itself and leaves other members to
 * as_object.
 */
#pragma once

#include "qbswf/script/as_object.h"

/// Point, for scripts.
namespace qbswf {

struct fn_call;

class as_point : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_POINT;
    as_point(player* owner, float x, float y);
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }
    using as_object::get_member;
    using as_object::set_member;
    /// x, y and length, ignoring case.
    bool get_member(const qb_string& name, as_value* out) override;
    bool set_member(const qb_string& name, const as_value& value) override;

    // Single precision, so a script's double may be rounded when stored.
    float x, y;
};

void as_global_point_ctor(const fn_call& call);

}  // namespace qbswf
