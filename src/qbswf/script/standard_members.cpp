/*
 * Ties together three ways to name a built-in member: the enum value that code switches on, the
 * spelling in a script and the property number in byte code. One table of spellings, in enum
 * order, feeds both a map from name to enum value and a second table from property number to name.
 * The map is a shared global that the first name lookup fills. Numbered access turns the number
 * into a name, then asks the object by that name.
 */
#include "qbswf/script/standard_members.h"

#include "qbswf/base/log.h"
#include "qbswf/base/permanent_string.h"
#include "qbswf/script/as_object.h"

#include <iterator>

namespace qbswf {
namespace {

// Row n spells enum value n, so a new member needs its row at the same place as in
// `as_standard_member`: `M_XMOUSE` is 19 and row 19 is "_xmouse".
constexpr const char* STANDARD_MEMBER_NAMES[] = {"_x",
                                                 "_y",
                                                 "_xscale",
                                                 "_yscale",
                                                 "_currentframe",
                                                 "_totalframes",
                                                 "_alpha",
                                                 "_visible",
                                                 "_width",
                                                 "_height",
                                                 "_rotation",
                                                 "_target",
                                                 "_framesloaded",
                                                 "_name",
                                                 "_droptarget",
                                                 "_url",
                                                 "_highquality",
                                                 "_focusrect",
                                                 "_soundbuftime",
                                                 "_xmouse",
                                                 "_ymouse",
                                                 "_parent",
                                                 "text",
                                                 "htmlText",
                                                 "textWidth",
                                                 "textHeight",
                                                 "textColor",
                                                 "border",
                                                 "multiline",
                                                 "wordWrap",
                                                 "type",
                                                 "backgroundColor",
                                                 "_this",
                                                 "this",
                                                 "_root",
                                                 ".",
                                                 "..",
                                                 "_level0",
                                                 "_global",
                                                 "Stage",
                                                 "enabled",
                                                 "transform",
                                                 "matrix",
                                                 "concatenatedMatrix",
                                                 "colorTransform",
                                                 "concatenatedColorTransform"};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(STANDARD_MEMBER_NAMES) == STANDARD_MEMBER_COUNT);

/// The numbered properties are the first standard members, with one that nothing answers before the mouse position.
const qb_string s_property_names[] = {STANDARD_MEMBER_NAMES[M_X],
                                      STANDARD_MEMBER_NAMES[M_Y],
                                      STANDARD_MEMBER_NAMES[M_XSCALE],
                                      STANDARD_MEMBER_NAMES[M_YSCALE],
                                      STANDARD_MEMBER_NAMES[M_CURRENTFRAME],
                                      STANDARD_MEMBER_NAMES[M_TOTALFRAMES],
                                      STANDARD_MEMBER_NAMES[M_ALPHA],
                                      STANDARD_MEMBER_NAMES[M_VISIBLE],
                                      STANDARD_MEMBER_NAMES[M_WIDTH],
                                      STANDARD_MEMBER_NAMES[M_HEIGHT],
                                      STANDARD_MEMBER_NAMES[M_ROTATION],
                                      STANDARD_MEMBER_NAMES[M_TARGET],
                                      STANDARD_MEMBER_NAMES[M_FRAMESLOADED],
                                      STANDARD_MEMBER_NAMES[M_NAME],
                                      STANDARD_MEMBER_NAMES[M_DROPTARGET],
                                      STANDARD_MEMBER_NAMES[M_URL],
                                      STANDARD_MEMBER_NAMES[M_HIGHQUALITY],
                                      STANDARD_MEMBER_NAMES[M_FOCUSRECT],
                                      STANDARD_MEMBER_NAMES[M_SOUNDBUFTIME],
                                      "@@ mystery",
                                      STANDARD_MEMBER_NAMES[M_XMOUSE],
                                      STANDARD_MEMBER_NAMES[M_YMOUSE]};
// The filler at 19 shifts the two names behind it: property number 20 is `M_XMOUSE`, whose enum
// value is 19. So a property number can't simply be cast to the enum.
static_assert(std::size(s_property_names) == 22);

// Null for a number outside the table, otherwise a pointer into the table, which the caller
// doesn't own.
const qb_string* property_name(int number) {
    if (number < 0 || number >= static_cast<int>(std::size(s_property_names))) return nullptr;
    return &s_property_names[number];
}

// The keys go in as addresses of strings, so those strings have to outlive their entries. Being
// empty is the one sign that the map needs filling.
stringi_pointer_hash<as_standard_member> s_standard_property_map;

}  // namespace

// Indexes without a check, so `member` has to be one of the 46 real members: `M_INVALID_MEMBER`
// and `STANDARD_MEMBER_COUNT` have no row.
const char* standard_member_name(as_standard_member member) {
    return STANDARD_MEMBER_NAMES[member];
}

// Gives `M_INVALID_MEMBER` for a name that isn't in the map. That is -1, while `M_X` is 0, so
// callers can't test the result for zero.
as_standard_member get_standard_member(const qb_string& name) {
    if (s_standard_property_map.empty()) {
        // Asks for half as much room again as there are entries: 46 * 3 / 2 = 69.
        s_standard_property_map.set_raw_capacity(STANDARD_MEMBER_COUNT * 3 / 2);
        for (int id = 0; id < STANDARD_MEMBER_COUNT; ++id) {
            s_standard_property_map.add(&get_static_string(STANDARD_MEMBER_NAMES[id]), as_standard_member{id});
        }
    }
    const as_standard_member* id = s_standard_property_map.lookup(&name);
    return id ? *id : M_INVALID_MEMBER;
}

// An entry added from outside while the map is empty would keep `get_standard_member` from filling
// in the rest.
stringi_pointer_hash<as_standard_member>& get_standard_property_map() {
    return s_standard_property_map;
}

void clear_standard_property_map() {
    s_standard_property_map.clear();
}

// No success flag is checked: if the object leaves `value` alone, the caller gets it as
// default-constructed. `object` must not be null when the number is in range.
as_value get_property(as_object* object, int number) {
    as_value value;
    if (const qb_string* name = property_name(number))
        object->get_member(*name, &value);
    else
        log_error("error: invalid property query, property number %d\n", number);
    value.resolve();
    return value;
}

// A number out of range leaves the object untouched. Number 19 is in range, so it does reach
// `set_member`, under the filler name.
void set_property(as_object* object, int number, const as_value& value) {
    if (const qb_string* name = property_name(number))
        object->set_member(*name, value);
    else
        log_error("error: invalid set_property, property number %d\n", number);
}

}  // namespace qbswf
