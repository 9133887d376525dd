/*
 * Exposes one character's matrix and colour transform as script objects. The constructor stores
 * four snapshot objects as hidden members; reads go through get_member, and assigning a matrix or
 * a colour transform both replaces the stored object and applies its value to the character. The
 * character is held weakly, so each use checks that it still exists.
 */
#include "qbswf/classes/as_transform.h"

#include "qbswf/base/permanent_string.h"
#include "qbswf/classes/as_color_transform.h"
#include "qbswf/classes/as_geom.h"
#include "qbswf/classes/as_matrix.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/timeline/character.h"

namespace qbswf {

as_transform::as_transform(player* owner, character* target) : as_object(owner), m_target(target) {
    init();
}

void as_transform::init() {
    character* target = m_target.get_ptr();
    // Without a character no member is stored at all.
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
        // The stored object is updated in place, so a script that kept it from an earlier read
        // sees the new values as well. Once the character is gone, the last values remain.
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
        // A value of another type is dropped, yet still reported as handled. The matrix is copied
        // to the character at this assignment only, so later changes to the object need another
        // assignment to take effect.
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
    // Derived from the character's parents too, so assignments are swallowed without an error.
    case M_CONCATENATED_COLOR_TRANSFORM: return true;
    default: as_object::set_member(name, value); return true;
    }
}

void as_global_transform_ctor(const fn_call& call) {
    character* target = character_argument(call);
    // Without a character to act on, the script gets a null object.
    call.result->set_as_object(target ? new as_transform(call.get_player(), target) : nullptr);
}

}  // namespace qbswf
