#include "qbswf/classes/as_color_transform.h"

#include "platform/Numbers.h"
#include "qbswf/base/permanent_string.h"
#include "qbswf/base/string_hash.h"
#include "qbswf/classes/as_geom.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/swf/geometry.h"

#include <cstdint>

namespace qbswf {
namespace {

enum as_color_transform_member {
    CT_RED_MULTIPLIER = 1,
    CT_GREEN_MULTIPLIER,
    CT_BLUE_MULTIPLIER,
    CT_ALPHA_MULTIPLIER,
    CT_RED_OFFSET,
    CT_GREEN_OFFSET,
    CT_BLUE_OFFSET,
    CT_ALPHA_OFFSET,
    CT_RGB,
    CT_OTHER
};

constexpr float cxform::*COLOR_TERMS[] = {&cxform::r_mult, &cxform::g_mult, &cxform::b_mult, &cxform::a_mult,
                                          &cxform::r_add,  &cxform::g_add,  &cxform::b_add,  &cxform::a_add};

int get_color_transform_member(const qb_string& name) {
    static const auto* table = [] {
        auto* names = new stringi_hash<int>();
        names->set_raw_capacity(16);
        const char* const NAMES[] = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                     "alphaMultiplier", "redOffset",       "greenOffset",
                                     "blueOffset",      "alphaOffset",     "rgb"};
        int code = CT_RED_MULTIPLIER;
        for (const char* entry : NAMES) names->set(qb_stringi(qb_string(entry)), code++);
        return names;
    }();
    const int* code = table->lookup(qb_stringi(name));
    return code ? *code : CT_OTHER;
}

}  // namespace

as_color_transform::as_color_transform(player* owner, const cxform& cx) : as_object(owner), m_transform(cx) {}

bool as_color_transform::get_member(const qb_string& name, as_value* out) {
    const int code = get_color_transform_member(name);
    if (code == CT_OTHER) return as_object::get_member(name, out);
    if (code == CT_RGB)
        *out = as_value();
    else
        out->set_double(m_transform.*COLOR_TERMS[code - 1]);
    return true;
}

bool as_color_transform::set_member(const qb_string& name, const as_value& value) {
    const int code = get_color_transform_member(name);
    if (code == CT_OTHER) return as_object::set_member(name, value);
    if (code == CT_RGB) {
        const std::int32_t c = platform::toInt(value.to_number());
        m_transform.r_mult = m_transform.g_mult = m_transform.b_mult = m_transform.a_mult = 0;
        m_transform.r_add = static_cast<float>((c >> 16) & 0xFF);
        m_transform.g_add = static_cast<float>((c >> 8) & 0xFF);
        m_transform.b_add = static_cast<float>(c & 0xFF);
        m_transform.a_add = 255;
    } else {
        m_transform.*COLOR_TERMS[code - 1] = finite_or_zero(static_cast<float>(value.to_number()));
    }
    return true;
}

void as_global_color_transform_ctor(const fn_call& call) {
    const smart_ptr<as_color_transform> result = new as_color_transform(call.get_player());
    if (call.arg_count >= 1 && call.arg_count <= 8) {
        for (int i = 0; i < call.arg_count; ++i) result->m_transform.*COLOR_TERMS[i] = number_argument(call, i);
    }
    call.result->set_as_object(result.get_ptr());
}

}  // namespace qbswf
