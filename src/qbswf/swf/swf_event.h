#pragma once

#include "qbswf/script/as_value.h"
#include "qbswf/script/event_id.h"

namespace qbswf {

/// A handler that a placement tag gives its clip.
struct swf_event {
    event_id event;
    as_value method;
};

}  // namespace qbswf
