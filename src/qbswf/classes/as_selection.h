#pragma once

#include "qbswf/script/as_object.h"

/// Selection, which hands a character the focus.
namespace qbswf {

class as_selection : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_SELECTION;
    explicit as_selection(player* owner);
    bool is(int class_id) const override { return class_id == CLASS_ID || as_object::is(class_id); }
};

as_object* selection_init(player* owner);

}  // namespace qbswf
