#pragma once

#include "qbswf/script/as_object.h"
#include "qbswf/swf/geometry.h"

/// Matrix, for scripts.
namespace qbswf {

struct fn_call;

/// Its six terms are reachable only through its methods and the characters that use it.
class as_matrix : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_MATRIX;
    explicit as_matrix(player* owner, const matrix& m = matrix::identity);
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }

    matrix m_matrix;
};

void as_global_matrix_ctor(const fn_call& call);

}  // namespace qbswf
