#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/script/as_object.h"

/// Transform, which applies matrices and colour transforms to one character.
namespace qbswf {

struct fn_call;

class character;

/// The colour transforms and matrices of one character, which it holds weakly.
class as_transform : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_TRANSFORM;
    as_transform(player* owner, character* target);
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }
    /// Takes fresh snapshots of the character's transforms.
    void init();
    void set_target(character* target) { m_target = target; }
    character* get_target() const { return m_target.get_ptr(); }

    using as_object::get_member;
    using as_object::set_member;
    bool get_member(const qb_string& name, as_value* out) override;
    bool set_member(const qb_string& name, const as_value& value) override;

private:
    weak_ptr<character> m_target;
};

void as_global_transform_ctor(const fn_call& call);

}  // namespace qbswf
