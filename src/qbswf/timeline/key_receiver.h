#pragma once

#include "qbswf/script/as_object.h"
#include "qbswf/script/event_id.h"

namespace qbswf {

/// What the player needs of the global `Key` object, which derives from this.
class key_receiver : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_KEY;
    bool is(int class_id) const override { return class_id == CLASS_ID || as_object::is(class_id); }

    using as_object::as_object;

    virtual void set_key_down(key::code code) = 0;
    virtual void set_key_up(key::code code) = 0;
};

}  // namespace qbswf
