#include "qbswf/classes/as_color.h"

#include "platform/Numbers.h"
#include "qbswf/classes/as_geom.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/as_function.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/timeline/character.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace qbswf {
namespace {

/// The low eight bits of ceil(multiplier × 255).
std::uint32_t channel_byte(float multiplier) {
    return platform::toInt<std::uint32_t>(std::ceil(multiplier * 255.0f)) & 0xFF;
}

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

as_value native(player* owner, as_c_function_ptr function) {
    return as_value(static_cast<as_object*>(new as_c_function(owner, function)));
}

}  // namespace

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

void as_global_color_ctor(const fn_call& call) {
    if (character* target = character_argument(call))
        call.result->set_as_object(new as_color(call.get_player(), target));
}

}  // namespace qbswf
