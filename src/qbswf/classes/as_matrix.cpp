#include "qbswf/classes/as_matrix.h"

#include "qbswf/classes/as_geom.h"
#include "qbswf/classes/as_point.h"
#include "qbswf/script/as_environment.h"

namespace qbswf {
namespace {

as_matrix* this_matrix(const fn_call& call) {
    return cast_to<as_matrix>(call.this_object);
}

/// The change applies after what the matrix already does.
void apply_after(as_matrix* self, const matrix& change) {
    matrix result = change;
    result.concatenate(self->m_matrix);
    self->m_matrix = result;
}

void as_matrix_translate(const fn_call& call) {
    as_matrix* self = this_matrix(call);
    if (!self || call.arg_count < 2) return;
    matrix shift;
    shift.set_translation(number_argument(call, 0), number_argument(call, 1));
    apply_after(self, shift);
}

void as_matrix_rotate(const fn_call& call) {
    as_matrix* self = this_matrix(call);
    if (!self || call.arg_count < 1) return;
    matrix turn;
    turn.set_scale_rotation(1, 1, number_argument(call, 0));
    apply_after(self, turn);
}

void as_matrix_scale(const fn_call& call) {
    as_matrix* self = this_matrix(call);
    if (!self || call.arg_count < 2) return;
    matrix scale;
    scale.set_scale_rotation(number_argument(call, 0), number_argument(call, 1), 0);
    apply_after(self, scale);
}

void as_matrix_concat(const fn_call& call) {
    as_matrix* self = this_matrix(call);
    auto* other = cast_to<as_matrix>(call.arg(0).to_object());
    if (self && other && call.arg_count >= 1) apply_after(self, other->m_matrix);
}

void as_matrix_invert(const fn_call& call) {
    if (as_matrix* self = this_matrix(call)) {
        const matrix original = self->m_matrix;
        self->m_matrix.set_inverse(original);
    }
}

void as_matrix_clone(const fn_call& call) {
    if (as_matrix* self = this_matrix(call))
        call.result->set_as_object(new as_matrix(call.get_player(), self->m_matrix));
}

void as_matrix_transformPoint(const fn_call& call) {
    as_matrix* self = this_matrix(call);
    auto* p = cast_to<as_point>(call.arg(0).to_object());
    if (!self || !p || call.arg_count < 1) return;
    const point moved = self->m_matrix.transform(point{p->x, p->y});
    call.result->set_as_object(new as_point(call.get_player(), moved.x, moved.y));
}

}  // namespace

as_matrix::as_matrix(player* owner, const matrix& m) : as_object(owner), m_matrix(m) {
    builtin_member("translate", as_matrix_translate);
    builtin_member("rotate", as_matrix_rotate);
    builtin_member("scale", as_matrix_scale);
    builtin_member("concat", as_matrix_concat);
    builtin_member("clone", as_matrix_clone);
    builtin_member("invert", as_matrix_invert);
    builtin_member("transformPoint", as_matrix_transformPoint);
}

void as_global_matrix_ctor(const fn_call& call) {
    const smart_ptr<as_matrix> result = new as_matrix(call.get_player());
    float matrix::*const TERMS[] = {&matrix::m00, &matrix::m01, &matrix::m10, &matrix::m11, &matrix::m02, &matrix::m12};
    for (int i = 0; i < call.arg_count && i < 6; ++i) result->m_matrix.*TERMS[i] = number_argument(call, i);
    call.result->set_as_object(result.get_ptr());
}

}  // namespace qbswf
