#pragma once

#include "qbswf/script/as_object.h"

/// TextFormat, the record of text attributes that text fields read and write.
namespace qbswf {

struct fn_call;

/// A plain object: its attributes are ordinary members, absent until set.
class as_textformat : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_TEXTFORMAT;
    explicit as_textformat(player* owner) : as_object(owner) {}
    bool is(int class_id) const override { return class_id == CLASS_ID || as_object::is(class_id); }
};

/// The attribute names in the order of the constructor's arguments.
inline constexpr const char* TEXTFORMAT_MEMBERS[] = {"font",        "size",   "color",  "bold",  "italic",
                                                     "underline",   "url",    "target", "align", "leftMargin",
                                                     "rightMargin", "indent", "leading"};

/// TextFormat(font, size, color, bold, italic, underline, url, target, align, leftMargin, rightMargin, indent,
/// leading): each argument given sets its member; those after the thirteenth are ignored.
void as_global_textformat_ctor(const fn_call& call);

}  // namespace qbswf
