#include "qbswf/classes/as_geom.h"

#include "platform/Numbers.h"
#include "qbswf/base/permanent_string.h"
#include "qbswf/base/string_hash.h"
#include "qbswf/classes/as_textformat.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/timeline/character.h"

#include <cmath>
#include <cstdint>

namespace qbswf {
namespace {

float number_argument(const fn_call& call, int n) {
    return finite_or_zero(static_cast<float>(call.arg(n).to_number()));
}

// Point

bool is_named(const qb_string& name, const char* wanted) {
    return qb_string::stricmp(name.c_str(), wanted) == 0;
}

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
    const float scale = length / std::sqrt(self->x * self->x + self->y * self->y);
    self->x *= scale;
    self->y *= scale;
}

// Matrix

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

// ColorTransform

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

/// The low eight bits of ceil(multiplier × 255).
std::uint32_t channel_byte(float multiplier) {
    return platform::toInt<std::uint32_t>(std::ceil(multiplier * 255.0f)) & 0xFF;
}

// Color

as_color* this_color(const fn_call& call, character** target) {
    auto* self = cast_to<as_color>(call.this_object);
    *target = self ? self->get_target() : nullptr;
    return *target ? self : nullptr;
}

void as_color_setRGB(const fn_call& call) {
    character* target = nullptr;
    if (!this_color(call, &target) || call.arg_count < 1) return;
    const std::int32_t c = platform::toInt(call.arg(0).to_number());
    cxform t = target->get_cxform();
    t.r_mult = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    t.g_mult = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    t.b_mult = static_cast<float>(c & 0xFF) / 255.0f;
    target->set_cxform(t);
}

void as_color_getRGB(const fn_call& call) {
    character* target = nullptr;
    if (!this_color(call, &target)) return;
    const cxform& t = target->get_cxform();
    call.result->set_double(channel_byte(t.r_mult) * 65536.0 + channel_byte(t.g_mult) * 256.0 + channel_byte(t.b_mult));
}

void as_color_gettransform(const fn_call& call) {
    character* target = nullptr;
    if (!this_color(call, &target)) return;
    const cxform& t = target->get_cxform();
    const smart_ptr<as_object> result = new as_object(call.get_player());
    const std::pair<const char*, float> channels[] = {
        {"r", t.r_mult}, {"g", t.g_mult}, {"b", t.b_mult}, {"a", t.a_mult}};
    for (const auto& [letter, multiplier] : channels) {
        const std::uint32_t v = channel_byte(multiplier);
        result->set_member(qb_string(letter) + "a",
                           as_value(static_cast<double>(static_cast<float>(v) / 255.0f * 100.0f)));
        result->set_member(qb_string(letter) + "b", as_value(static_cast<double>(v)));
    }
    call.result->set_as_object(result.get_ptr());
}

void as_color_settransform(const fn_call& call) {
    character* target = nullptr;
    as_color* self = this_color(call, &target);
    as_object* given = call.arg(0).to_object();
    if (!self || !given) return;
    cxform t = self->m_saved;
    const std::pair<const char*, float cxform::*> channels[] = {
        {"r", &cxform::r_mult}, {"g", &cxform::g_mult}, {"b", &cxform::b_mult}, {"a", &cxform::a_mult}};
    for (const auto& [letter, term] : channels) {
        as_value value;
        if (given->get_member(qb_string(letter) + "a", &value))
            t.*term = finite_or_zero(static_cast<float>(value.to_number() / 100.0 * (t.*term)));
        else if (given->get_member(qb_string(letter) + "b", &value))
            t.*term = finite_or_zero(static_cast<float>(value.to_number() / 255.0));
    }
    target->set_cxform(t);
}

character* character_argument(const fn_call& call) {
    if (call.arg_count != 1) return nullptr;
    return cast_to<character>(call.arg(0).to_object());
}

as_value native(player* owner, as_c_function_ptr function) {
    return as_value(static_cast<as_object*>(new as_c_function(owner, function)));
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

as_matrix::as_matrix(player* owner, const matrix& m) : as_object(owner), m_matrix(m) {
    builtin_member("translate", as_matrix_translate);
    builtin_member("rotate", as_matrix_rotate);
    builtin_member("scale", as_matrix_scale);
    builtin_member("concat", as_matrix_concat);
    builtin_member("clone", as_matrix_clone);
    builtin_member("invert", as_matrix_invert);
    builtin_member("transformPoint", as_matrix_transformPoint);
}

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

as_transform::as_transform(player* owner, character* target) : as_object(owner), m_target(target) {
    init();
}

void as_transform::init() {
    character* target = m_target.get_ptr();
    if (!target) return;
    player* owner = get_player();
    // Stored past this class's own set_member, which refuses the two concatenated members.
    const auto store = [this](const char* name, as_object* object) {
        as_value value(object);
        value.set_flags(as_value::DONT_ENUM);
        as_object::set_member(get_static_string(name), value);
    };
    store("colorTransform", new as_color_transform(owner, target->get_cxform()));
    store("concatenatedColorTransform", new as_color_transform(owner, target->get_world_cxform()));
    store("matrix", new as_matrix(owner, target->get_matrix()));
    store("concatenatedMatrix", new as_matrix(owner, target->get_world_matrix()));
}

bool as_transform::get_member(const qb_string& name, as_value* out) {
    switch (get_standard_member(name)) {
    case M_CONCATENATED_COLOR_TRANSFORM: {
        as_value stored;
        as_object::get_member(name, &stored);
        auto* transform = cast_to<as_color_transform>(stored.to_object());
        if (character* target = m_target.get_ptr(); transform && target)
            transform->m_transform = target->get_world_cxform();
        *out = stored;
        return true;
    }
    case M_CONCATENATED_MATRIX: {
        as_value stored;
        as_object::get_member(name, &stored);
        *out = stored;
        return true;
    }
    default: return as_object::get_member(name, out);
    }
}

bool as_transform::set_member(const qb_string& name, const as_value& value) {
    character* target = m_target.get_ptr();
    switch (get_standard_member(name)) {
    case M_MATRIX:
        if (auto* m = cast_to<as_matrix>(value.to_object())) {
            as_object::set_member(name, value);
            if (target) target->set_matrix(m->m_matrix);
        }
        return true;
    case M_COLOR_TRANSFORM:
        if (auto* cx = cast_to<as_color_transform>(value.to_object())) {
            as_object::set_member(name, value);
            if (target) target->set_cxform(cx->m_transform);
        }
        return true;
    case M_CONCATENATED_MATRIX:
    case M_CONCATENATED_COLOR_TRANSFORM: return true;
    default: as_object::set_member(name, value); return true;
    }
}

as_color::as_color(player* owner, character* target)
    : as_object(owner), m_saved(target ? target->get_cxform() : cxform::identity), m_target(target) {
    builtin_member("getRGB", as_color_getRGB);
    builtin_member("setRGB", as_color_setRGB);
    builtin_member("getTransform", as_color_gettransform);
    builtin_member("setTransform", as_color_settransform);
    set_ctor(native(owner, as_global_color_ctor));
}

character* as_color::get_target() {
    character* target = m_target.get_ptr();
    if (!target) m_target = nullptr;
    return target;
}

void as_global_point_ctor(const fn_call& call) {
    const bool given = call.arg_count == 2;
    call.result->set_as_object(new as_point(call.get_player(), given ? static_cast<float>(call.arg(0).to_number()) : 0,
                                            given ? static_cast<float>(call.arg(1).to_number()) : 0));
}

void as_global_matrix_ctor(const fn_call& call) {
    const smart_ptr<as_matrix> result = new as_matrix(call.get_player());
    float matrix::*const TERMS[] = {&matrix::m00, &matrix::m01, &matrix::m10, &matrix::m11, &matrix::m02, &matrix::m12};
    for (int i = 0; i < call.arg_count && i < 6; ++i) result->m_matrix.*TERMS[i] = number_argument(call, i);
    call.result->set_as_object(result.get_ptr());
}

void as_global_color_transform_ctor(const fn_call& call) {
    const smart_ptr<as_color_transform> result = new as_color_transform(call.get_player());
    if (call.arg_count >= 1 && call.arg_count <= 8) {
        for (int i = 0; i < call.arg_count; ++i) result->m_transform.*COLOR_TERMS[i] = number_argument(call, i);
    }
    call.result->set_as_object(result.get_ptr());
}

void as_global_transform_ctor(const fn_call& call) {
    character* target = character_argument(call);
    call.result->set_as_object(target ? new as_transform(call.get_player(), target) : nullptr);
}

void as_global_color_ctor(const fn_call& call) {
    if (character* target = character_argument(call))
        call.result->set_as_object(new as_color(call.get_player(), target));
}

as_object* geom_init(player* owner) {
    auto* geom = new as_object(owner);
    geom->builtin_member("Point", as_global_point_ctor);
    geom->builtin_member("Matrix", as_global_matrix_ctor);
    geom->builtin_member("Transform", as_global_transform_ctor);
    geom->builtin_member("ColorTransform", as_global_color_transform_ctor);
    return geom;
}

as_object* flash_init(player* owner) {
    auto* flash = new as_object(owner);
    flash->builtin_member("geom", as_value(geom_init(owner)));
    flash->builtin_member("Events", as_value(event_init(owner)));
    return flash;
}

}  // namespace qbswf
