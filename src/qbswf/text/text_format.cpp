// TextField's setTextFormat and getTextFormat, and the layout's side of them.

#include "platform/Numbers.h"
#include "qbswf/classes/as_textformat.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/font.h"
#include "qbswf/timeline/player.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace qbswf {
namespace {

struct alignment_name {
    std::string_view name;
    int alignment;
};

// Read in both directions: reset_format looks up the value by name, make_text_format looks up the
// name by value.
constexpr alignment_name ALIGNMENTS[] = {
    {"left", edit_text_character_def::ALIGN_LEFT},
    {"center", edit_text_character_def::ALIGN_CENTER},
    {"right", edit_text_character_def::ALIGN_RIGHT},
    {"justify", edit_text_character_def::ALIGN_JUSTIFY},
};

bool read_member(as_object* format, const char* name, as_value* out) {
    return format->get_member(get_static_string(name), out);
}

// When get_member reports no such member the field keeps its value, so a format that names only
// some members changes only those.
void read_number(as_object* format, const char* name, float* field) {
    as_value value;
    if (read_member(format, name, &value)) *field = static_cast<float>(value.to_number());
}

}  // namespace

// Lays the members the format has over the field's present state, then lays the text out again.
// Works on the whole field, not on a range of characters.
void edit_text_character::reset_format(as_object* format) {
    read_number(format, "leftMargin", &m_left_margin);
    read_number(format, "indent", &m_indent);
    read_number(format, "rightMargin", &m_right_margin);
    read_number(format, "leading", &m_leading);
    read_number(format, "letterSpacing", &m_letter_spacing);
    as_value value;
    if (read_member(format, "color", &value)) {
        const double number = value.to_number();
        // NaN and infinities become 0, which is black. Going through a signed 64-bit integer keeps
        // the low bits of negative numbers: -1 gives 0xFFFFFFFF, so white.
        const auto bits = static_cast<std::uint32_t>(std::isfinite(number) ? platform::toInt<std::int64_t>(number) : 0);
        // The top byte is dropped and alpha is always 255: 0xFF8000 gives red 255, green 128, blue
        // 0.
        m_text_color = {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                        static_cast<std::uint8_t>(bits), 255};
    }
    read_number(format, "size", &m_text_size);
    if (read_member(format, "align", &value)) {
        qb_string scratch;
        const qb_stringi requested(value.to_string(scratch));
        // A name that is not in the table leaves m_alignment as it was.
        for (const auto& [name, alignment] : ALIGNMENTS) {
            if (requested == qb_stringi(qb_string(name))) m_alignment = alignment;
        }
    }

    // The wanted font starts as the current one, and the format overrides it part by part. With
    // only "bold" given, the name and the italic flag carry over.
    qb_string name = m_font ? m_font->get_name() : qb_string();
    bool bold = m_font && m_font->is_bold();
    bool italic = m_font && m_font->is_italic();
    if (read_member(format, "font", &value)) name = qb_string(value.to_string());
    if (read_member(format, "bold", &value)) bold = value.to_bool();
    if (read_member(format, "italic", &value)) italic = value.to_bool();
    // A field without a font counts as unchanged when no name and neither flag is asked for, so it
    // stays without one.
    const bool same = m_font ? name == m_font->get_name() && bold == m_font->is_bold() && italic == m_font->is_italic()
                             : name.empty() && !bold && !italic;
    if (!same) {
        smart_ptr<font> chosen = cast_to<font>(find_exported_resource(name));
        // Reached when nothing is exported under that name or the resource is not a font; the new
        // font then gets just the flags and the name set below.
        if (!chosen) chosen = new font(get_player());
        chosen->set_bold(bold);
        chosen->set_italic(italic);
        chosen->set_name(name);
        m_font = chosen;
    }
    // Must come last, so that the layout sees all the new values together.
    format_text(false);
}

smart_ptr<as_object> edit_text_character::make_text_format() {
    player* owner = get_player();
    const smart_ptr<as_textformat> format = new as_textformat(owner);
    format->set_member("leftMargin", as_value(m_left_margin));
    format->set_member("indent", as_value(m_indent));
    format->set_member("rightMargin", as_value(m_right_margin));
    format->set_member("leading", as_value(m_leading));
    format->set_member("letterSpacing", as_value(m_letter_spacing));
    // Alpha goes in the top byte, so an opaque colour comes out negative as a signed 32-bit
    // number: opaque red is 0xFFFF0000, or -65536. Given back to reset_format, its low 24 bits
    // restore the same colour.
    const std::uint32_t packed = std::uint32_t{m_text_color.a} << 24 | std::uint32_t{m_text_color.r} << 16 |
                                 std::uint32_t{m_text_color.g} << 8 | m_text_color.b;
    format->set_member("color", as_value(static_cast<std::int32_t>(packed)));
    format->set_member("size", as_value(m_text_size));
    for (const auto& [name, alignment] : ALIGNMENTS) {
        if (alignment != m_alignment) continue;
        const qb_string text(name);
        format->set_member("align", as_value(owner ? owner->intern(text) : get_static_string(text)));
    }
    // Without a font these three members are not written here.
    if (m_font) {
        format->set_member("font", as_value(m_font->get_name()));
        format->set_member("bold", as_value(m_font->is_bold()));
        format->set_member("italic", as_value(m_font->is_italic()));
    }
    return format.get_ptr();
}

void set_textformat(const fn_call& call) {
    // Any count but one is ignored, as is an argument that is not an as_textformat.
    if (call.arg_count != 1) return;
    auto* field = cast_to<edit_text_character>(call.this_object);
    auto* format = cast_to<as_textformat>(call.arg(0).to_object());
    if (field && format) field->reset_format(format);
}

void get_textformat(const fn_call& call) {
    auto* field = cast_to<edit_text_character>(call.this_object);
    if (!field) return;
    // The smart pointer keeps the new object alive until the call's result has been set.
    const smart_ptr<as_object> format = field->make_text_format();
    call.result->set_as_object(format.get_ptr());
}

}  // namespace qbswf
