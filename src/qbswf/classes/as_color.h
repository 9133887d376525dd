#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/script/as_object.h"
#include "qbswf/swf/color.h"

/// Color, the older tint of a clip, on its multipliers only.
namespace qbswf {

struct fn_call;

class character;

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

void as_global_color_ctor(const fn_call& call);

}  // namespace qbswf
