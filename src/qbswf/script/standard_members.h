#pragma once

#include "qbswf/base/string_hash.h"
#include "qbswf/script/as_value.h"

namespace qbswf {

/// The names that characters, text fields and transforms answer themselves, as numbers to switch on.
enum as_standard_member : std::int32_t {
    M_INVALID_MEMBER = -1,
    M_X,
    M_Y,
    M_XSCALE,
    M_YSCALE,
    M_CURRENTFRAME,
    M_TOTALFRAMES,
    M_ALPHA,
    M_VISIBLE,
    M_WIDTH,
    M_HEIGHT,
    M_ROTATION,
    M_TARGET,
    M_FRAMESLOADED,
    M_NAME,
    M_DROPTARGET,
    M_URL,
    M_HIGHQUALITY,
    M_FOCUSRECT,
    M_SOUNDBUFTIME,
    M_XMOUSE,
    M_YMOUSE,
    M_PARENT,
    M_TEXT,
    M_HTMLTEXT,
    M_TEXTWIDTH,
    M_TEXTHEIGHT,
    M_TEXTCOLOR,
    M_BORDER,
    M_MULTILINE,
    M_WORDWRAP,
    M_TYPE,
    M_BACKGROUNDCOLOR,
    M_UNDERSCORE_THIS,  ///< "_this"
    M_THIS,             ///< "this"
    M_ROOT,
    M_DOT,
    M_DOT_DOT,
    M_LEVEL0,
    M_GLOBAL,
    M_STAGE,
    M_ENABLED,
    M_TRANSFORM,
    M_MATRIX,
    M_CONCATENATED_MATRIX,
    M_COLOR_TRANSFORM,
    M_CONCATENATED_COLOR_TRANSFORM,
    STANDARD_MEMBER_COUNT
};

/// The name that a script spells `member` with.
const char* standard_member_name(as_standard_member member);

/// Ignores case.
as_standard_member get_standard_member(const qb_string& name);
/// Empty until the first `get_standard_member`, which also refills it after a clearing.
stringi_pointer_hash<as_standard_member>& get_standard_property_map();
void clear_standard_property_map();

/// The properties that byte code addresses by number, 0 to 21. Any other number is logged and ignored.
as_value get_property(as_object* object, int number);
void set_property(as_object* object, int number, const as_value& value);

}  // namespace qbswf
