#pragma once

#include "qbswf/script/as_object.h"

namespace qbswf {

/// `Stage`: the size of the player's movie in pixels, 0 without a movie. It shows no other member.
class as_stage : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_STAGE;

    explicit as_stage(player* owner);

    bool is(int class_id) const override { return class_id == AS_STAGE || as_object::is(class_id); }
    using as_object::get_member;
    bool get_member(const qb_string& name, as_value* out) override;
};

}  // namespace qbswf
