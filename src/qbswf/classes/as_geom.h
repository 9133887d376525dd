#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/script/as_object.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/geometry.h"

/// Points, matrices and colour transforms for scripts, and the objects that apply them to one character: Color (the
/// older tint of a clip, on its multipliers only) and Transform. The flash package makes them reachable.
namespace qbswf {

class character;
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

    float x, y;
};

/// Its six terms are reachable only through its methods and the characters that use it.
class as_matrix : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_MATRIX;
    explicit as_matrix(player* owner, const matrix& m = matrix::identity);
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }

    matrix m_matrix;
};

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

/// A character's tint through its colour multipliers, with the transform it had when the object was made.
class as_color : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_COLOR;
    as_color(player* owner, character* target);
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }
    /// Null once the character is gone.
    character* get_target();

    cxform m_saved;

private:
    weak_ptr<character> m_target;
};

void as_global_point_ctor(const fn_call& call);
void as_global_matrix_ctor(const fn_call& call);
void as_global_color_transform_ctor(const fn_call& call);
void as_global_transform_ctor(const fn_call& call);
void as_global_color_ctor(const fn_call& call);

/// The global "flash": its hidden members "geom" and "Events".
as_object* flash_init(player* owner);
/// Point, Matrix, Transform and ColorTransform.
as_object* geom_init(player* owner);

}  // namespace qbswf
