// A text field's definition as DefineEditText gives it, and the field as scripts see it: its text and the variable it
// follows, its members, the focus and the keys. How it draws and lays out its text is in edit_text_display.cpp and
// edit_text_layout.cpp.

#include "qbswf/text/edit_text.h"

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/event_id.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <utility>

namespace qbswf {
namespace {

// Takes a script's 0xRRGGBB number: 16744448 is 0xFF8000 and gives red 255, green 128, blue 0.
// Values that aren't finite count as 0, and alpha is always opaque. Passing through float loses
// nothing here, as it holds every whole number up to 16777216 exactly.
rgba color_of(double value) {
    const auto bits =
        static_cast<std::uint32_t>(platform::toInt<std::int64_t>(finite_or_zero(static_cast<float>(value))));
    return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits), 255};
}

// The reverse of color_of; alpha is left out.
double number_of(rgba c) {
    return c.r * 65536.0 + c.g * 256.0 + c.b;
}

}  // namespace

// Falls back to 1 when there is no player, context or FreeType provider to ask.
float edit_text_character::provider_scale(const player* owner) {
    const player_context* context = owner ? owner->get_context() : nullptr;
    return context && context->freetype ? context->freetype->get_scale() : 1.0f;
}

edit_text_character_def::edit_text_character_def(player* owner, movie_definition_sub* movie_def)
    : character_def(owner), movie(movie_def) {}

// For fields that scripts create. There is no movie to look a font id up in, so the definition
// gets a font of its own at once. Sizes come in pixels and are kept in twips: 100 x 20 becomes
// 2000 x 400.
edit_text_character_def::edit_text_character_def(player* owner, int width, int height) : character_def(owner) {
    bounds = {0, static_cast<float>(width) * TWIPS_PER_PIXEL, 0, static_cast<float>(height) * TWIPS_PER_PIXEL};
    font_ref = new font(owner);
}

void edit_text_character_def::read(stream* in, int /*tag_type*/) {
    bounds.read(in);
    // The rectangle is packed in bits, so the flags start at the next whole byte.
    in->align();
    const bool has_text = in->read_bool();
    word_wrap = in->read_bool();
    multiline = in->read_bool();
    password = in->read_bool();
    read_only = in->read_bool();
    const bool has_color = in->read_bool();
    const bool has_max_length = in->read_bool();
    const bool has_font = in->read_bool();
    // Read only to move past its bit; dropping the call would shift all the flags after it.
    in->read_bool();  // has font class
    auto_size = in->read_bool();
    const bool has_layout = in->read_bool();
    no_select = in->read_bool();
    border = in->read_bool();
    in->read_bool();  // was static
    html = in->read_bool();
    use_outlines = in->read_bool();
    // The optional fields follow in this fixed order, each there only if its flag was set, so none
    // of these blocks can be moved.
    if (has_font) {
        font_id = in->read_u16();
        text_height = in->read_u16();
    }
    if (has_color) color.read_rgba(in);
    if (has_max_length) max_length = in->read_u16();
    if (has_layout) {
        align = in->read_u8();
        left_margin = in->read_u16();
        right_margin = in->read_u16();
        indent = in->read_s16();
        leading = in->read_s16();
    }
    // The variable name is not optional: a field without one has an empty string here, which the
    // rest of the class takes as "follows no variable".
    in->read_string(&variable_name);
    if (has_text) {
        in->read_string(&initial_text);
        removeHTML(&initial_text);
    }
}

void edit_text_character_def::csm_textsetting(stream* in, int /*tag_type*/) {
    // The 2, 3 and 3 bits fill one byte, so the values after them start on a byte boundary. The
    // last three bits are dropped.
    flash_type = in->read_uint(2) != 0;
    grid_fit = static_cast<int>(in->read_uint(3));
    in->read_uint(3);
    thickness = in->read_fixed();
    sharpness = in->read_fixed();
    in->read_u8();
}

character* edit_text_character_def::create_character_instance(character* parent, int id) {
    // The font is looked up when the first instance is made, not while the tag is read, so it may
    // be defined later in the movie than the field. Once found it stays in font_ref; a failed
    // lookup is logged and tried again for the next instance.
    if (font_ref == nullptr && movie) {
        font_ref = movie->get_font(font_id);
        if (font_ref == nullptr) log_error("error: text style with undefined font; font_id = %d\n", font_id);
    }
    player* owner = get_player();
    return owner ? owner->create_edit_text_character(this, parent, id) : nullptr;
}

void define_edit_text_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    const smart_ptr<edit_text_character_def> field = new edit_text_character_def(movie->get_player(), movie);
    field->read(in, tag_type);
    movie->add_character(id, field);
}

void as_global_textfield_ctor(const fn_call& call) {
    player* owner = call.get_player();
    if (!owner) return;
    const smart_ptr<edit_text_character_def> definition = new edit_text_character_def(owner, 0, 0);
    *call.result = as_value(static_cast<as_object*>(new edit_text_character(owner, nullptr, definition.get_ptr(), 0)));
}

// Keeps what lies between the first closing tag and the nearest '>' before it: "<p><b>Hi</b></p>"
// becomes "Hi". Text without a closing tag, or with no '>' ahead of it, is left as it is.
void removeHTML(qb_string* text) {
    const std::string_view view = text->view();
    const std::size_t close = view.find("</");
    if (close == std::string_view::npos) return;
    const std::size_t open_end = view.substr(0, close).rfind('>');
    if (open_end == std::string_view::npos) return;
    *text = qb_string(view.substr(open_end + 1, close - open_end - 1));
}

edit_text_character::edit_text_character(player* owner, character* parent, edit_text_character_def* definition, int id)
    : character(owner, parent, id, AS_EDIT_TEXT), m_definition(definition) {
    invalidate_cache();
    init();
}

// Puts the field in its starting state, for the constructor and for recycle alike, so a field that
// is used again keeps nothing of its last use. The style has to be copied before the text is set,
// because set_text formats with it.
void edit_text_character::init() {
    m_has_focus = false;
    m_cursor = 0;
    m_cursor_x = m_cursor_y = m_pen_x = m_pen_y = 0;
    m_line_start = m_last_space_record = 0;
    m_last_space_glyph = -1;
    m_text_color = m_definition->color;
    m_text_size = m_definition->text_height;
    m_font = m_definition->font_ref;
    m_alignment = m_definition->align;
    m_left_margin = m_definition->left_margin;
    m_right_margin = m_definition->right_margin;
    m_indent = m_definition->indent;
    m_leading = m_definition->leading;
    m_letter_spacing = 0;
    m_background_color = {255, 255, 255, 255};
    // Emptied first, or set_text would find a reused field's old text equal to the initial one and
    // return without formatting.
    m_text = qb_string();
    set_text(m_definition->initial_text, false);
    // to_string takes over the variable's value if it has one, and set_text_value then writes the
    // text back, so a variable that doesn't exist yet starts out with the initial text.
    set_text_value(qb_string(to_string()), false);
    if (m_definition->variable_name.size() > 0) notify_need_advance();
}

void edit_text_character::recycle(character* parent, int id) {
    character::recycle(parent, id);
    init();
}

// Changes the text and lays it out, without touching the variable. Equal text returns early, which
// makes it cheap to call on every advance. A max_length of 0 means no limit; with 5, "abcdefg" is
// cut to "abcde".
void edit_text_character::set_text(const qb_string& text, bool html) {
    if (text.view() == m_text.view()) return;
    m_text = text;
    if (m_definition->max_length > 0 && m_text.size() > m_definition->max_length) {
        m_text = qb_string(m_text.view().substr(0, static_cast<std::size_t>(m_definition->max_length)));
    }
    format_text(html);
}

// Finds the object that holds the variable and puts the bare variable name in `variable`. A name
// without a path belongs to the parent. Null means there is no variable, no parent or nothing at
// the path, and the callers then work with m_text alone.
as_object* edit_text_character::variable_target(qb_string* variable) {
    const qb_string& name = m_definition->variable_name;
    if (name.size() == 0) return nullptr;
    qb_string path;
    if (!as_environment::parse_path(name, &path, variable)) *variable = name;
    character* parent = get_parent();
    if (!parent) return nullptr;
    if (path.size() == 0) return parent;
    as_environment* environment = parent->get_environment();
    return environment ? environment->find_target(path.c_str()) : nullptr;
}

void edit_text_character::set_text_value(const qb_string& text, bool html) {
    set_text(text, html);
    qb_string variable;
    // Writes m_text, not the argument, so the variable gets the text as cut to max_length.
    if (as_object* target = variable_target(&variable)) target->set_member(variable, as_value(m_text));
}

// Brings the text up to date with the variable before returning it. The pointer is into m_text, so
// copy it before anything that may change the text.
const char* edit_text_character::to_string() {
    qb_string variable;
    if (as_object* target = variable_target(&variable)) {
        as_value value;
        // A variable that holds this very field is passed over, since turning it into a string
        // would lead back here.
        if (target->get_member(variable, &value) && value.to_object() != this) {
            const qb_string current(value.to_string());
            // Uses set_text because the value came from the variable and needn't be written back.
            if (current.view() != m_text.view()) set_text(current, false);
        }
    }
    return m_text.c_str();
}

void edit_text_character::advance(float seconds) {
    // Called for its side effect: this is how a change a script makes to the variable reaches the
    // screen.
    to_string();
    character::advance(seconds);
    // Asked for anew on each advance, because the variable can change without the field being
    // told.
    if (m_definition->variable_name.size() > 0) notify_need_advance();
}

void edit_text_character::update_world_matrix() {
    character::update_world_matrix();
    // What is cached for drawing depends on the transform, and likewise on the colors below.
    invalidate_cache();
}

void edit_text_character::update_world_cxform() {
    character::update_world_cxform();
    invalidate_cache();
}

character* edit_text_character::get_topmost_mouse_entity(float x, float y) {
    if (!get_visible()) return nullptr;
    // The bounds are in the field's own space, so the point is brought there first. The whole box
    // takes the mouse, not just the letters.
    const point local = get_matrix().transform_by_inverse(point{x, y});
    return m_definition->bounds.point_test(local.x, local.y) ? this : nullptr;
}

bool edit_text_character::get_member(const qb_string& name, as_value* out) {
    switch (get_standard_member(name)) {
    case M_TEXT:
    case M_HTMLTEXT: *out = as_value(qb_string(to_string())); break;
    case M_TEXTWIDTH:
        // The bounds are only current once pending layout is done, so this has to come before they
        // are read.
        settle_layout();
        *out = as_value((m_text_bounds.x_max - m_text_bounds.x_min) / TWIPS_PER_PIXEL);
        break;
    case M_TEXTHEIGHT:
        settle_layout();
        *out = as_value((m_text_bounds.y_max - m_text_bounds.y_min) / TWIPS_PER_PIXEL);
        break;
    case M_TEXTCOLOR: *out = as_value(number_of(m_text_color)); break;
    case M_BORDER: *out = as_value(m_definition->border); break;
    case M_MULTILINE: *out = as_value(m_definition->multiline); break;
    case M_WORDWRAP: *out = as_value(m_definition->word_wrap); break;
    case M_TYPE: *out = as_value(m_definition->read_only ? "dynamic" : "input"); break;
    case M_BACKGROUNDCOLOR: *out = as_value(number_of(m_background_color)); break;
    default: return character::get_member(name, out) || get_builtin(METHODS_TEXTFIELD, name, out);
    }
    as_value stored;
    // A value that the base class has under this name takes the place of the one worked out above.
    if (character::get_member(name, &stored)) *out = stored;
    return true;
}

bool edit_text_character::set_member(const qb_string& name, const as_value& value) {
    switch (get_standard_member(name)) {
    case M_TEXT: set_text_value(qb_string(value.to_string()), false); break;
    case M_HTMLTEXT: set_text_value(qb_string(value.to_string()), true); break;
    case M_TEXTCOLOR: {
        const rgba color = color_of(value.to_number());
        // std::exchange stores the new color and returns the old one, so formatting is redone only
        // when they differ. The cases below use the same pattern.
        reformat_after(std::exchange(m_text_color, color) != color);
        break;
    }
    // Border, multiline, word wrap and type are kept in the definition, so other fields made from
    // the same definition see the change too. The colors belong to this field alone.
    case M_BORDER: reformat_after(std::exchange(m_definition->border, value.to_bool()) != value.to_bool()); break;
    case M_MULTILINE: reformat_after(std::exchange(m_definition->multiline, value.to_bool()) != value.to_bool()); break;
    case M_WORDWRAP: reformat_after(std::exchange(m_definition->word_wrap, value.to_bool()) != value.to_bool()); break;
    case M_TYPE: {
        // Compared without regard to case; any other string leaves the type as it was.
        const qb_stringi type(value.to_string());
        if (type == "input") m_definition->read_only = false;
        if (type == "dynamic") m_definition->read_only = true;
        break;
    }
    case M_BACKGROUNDCOLOR: {
        const rgba color = color_of(value.to_number());
        reformat_after(std::exchange(m_background_color, color) != color);
        break;
    }
    default: break;
    }
    // Handled names go on to the base class as well, which is where get_member looks at its end.
    return character::set_member(name, value);
}

void edit_text_character::reformat_after(bool changed) {
    // Text last laid out as HTML is formatted again as plain text even if the value didn't change.
    if (changed || m_laid_out_as_html) format_text(false);
}

// Changes only the field's own state. Unlike the focus events in on_event, it calls no script
// handler and leaves the key listeners alone.
void edit_text_character::set_focus(bool on) {
    if (m_definition->read_only || on == m_has_focus) return;
    m_has_focus = on;
    if (on) m_cursor = m_text.size();
    format_text(false);
}

// Runs a script handler if one is set, with the field both as `this` and as the only argument.
void edit_text_character::call_handler(const char* name) {
    as_value handler;
    player* owner = get_player();
    if (!owner || !get_member(qb_string(name), &handler) || handler.is_undefined()) return;
    as_environment environment(owner);
    const as_value self(static_cast<as_object*>(this));
    call_with_arguments(handler, &environment, self, std::span<const as_value>(&self, 1), name);
}

bool edit_text_character::on_event(const event_id& event) {
    if (m_definition->read_only) return false;
    player* owner = get_player();
    root* movie_root = owner ? owner->get_root() : nullptr;
    switch (event.id) {
    case event_id::SET_FOCUS:
        // Done before the test below, so a field that already has the focus still becomes the
        // active entity again.
        if (movie_root) movie_root->set_active_entity(this);
        if (m_has_focus) return true;
        // Both focus handlers run before the state changes: onSetFocus while the field is still
        // without focus, onKillFocus while it still has it.
        call_handler("onSetFocus");
        if (movie_root) movie_root->get_key_listeners().add(this);
        m_has_focus = true;
        m_cursor = m_text.size();
        format_text(false);
        return true;
    case event_id::KILL_FOCUS:
        if (!m_has_focus) return true;
        call_handler("onKillFocus");
        m_has_focus = false;
        if (movie_root) movie_root->get_key_listeners().remove(this);
        format_text(false);
        return true;
    case event_id::KEY_PRESS: return on_key(event.key_code);
    default: return false;
    }
}

bool edit_text_character::on_key(int code) {
    if (m_definition->read_only) return false;
    std::string copy(m_text.view());
    const int length = static_cast<int>(copy.size());
    // The text can get shorter without the cursor moving, through the variable or the max_length
    // cut, and the edits below need a position inside it.
    m_cursor = std::clamp(m_cursor, 0, length);
    switch (code) {
    case 8:
        if (m_cursor > 0) {
            // The cursor moves before the text is set, so that formatting already sees its new
            // place. In "abc" with the cursor at 2, this removes "b" and leaves the cursor at 1.
            copy.erase(static_cast<std::size_t>(--m_cursor), 1);
            // Edits go through set_text_value so that the variable follows; otherwise the next
            // to_string would put its old value back over what was typed.
            set_text_value(qb_string(copy), false);
        }
        break;
    case 46:
        if (m_cursor < length) {
            copy.erase(static_cast<std::size_t>(m_cursor), 1);
            set_text_value(qb_string(copy), false);
        }
        break;
    case 33:
    case 35:
    case 40:
        m_cursor = length;
        format_text(false);
        break;
    case 34:
    case 36:
    case 38:
        m_cursor = 0;
        format_text(false);
        break;
    case 37:
        m_cursor = std::max(m_cursor - 1, 0);
        format_text(false);
        break;
    case 39:
        m_cursor = std::min(m_cursor + 1, length);
        format_text(false);
        break;
    default:
        // Any other code is inserted as a single byte at the cursor, which then stands after it.
        copy.insert(static_cast<std::size_t>(m_cursor++), 1, static_cast<char>(code));
        set_text_value(qb_string(copy), false);
        break;
    }
    return false;
}

}  // namespace qbswf
