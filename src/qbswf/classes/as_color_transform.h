#pragma once

#include "qbswf/script/as_object.h"
#include "qbswf/swf/color.h"

/// ColorTransform, for scripts.
namespace qbswf {

struct fn_call;

class as_color_transform : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_COLOR_TRANSFORM;
    explicit as_color_transform(player* owner, const cxform& cx = cxform::identity);
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }
    using as_object::get_member;
    using as_object::set_member;
    /// The eight terms by name; "rgb" can only be written, and sets the offsets to a solid colour.
    bool get_member(const qb_string& name, as_value* out) override;
    bool set_member(const qb_string& name, const as_value& value) override;

    cxform m_transform;
};

void as_global_color_transform_ctor(const fn_call& call);

}  // namespace qbswf
