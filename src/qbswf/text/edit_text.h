#pragma once

#include "qbswf/base/qb_string.h"
#include "qbswf/render/render_cache.h"
#include "qbswf/swf/character_def.h"
#include "qbswf/text/text.h"
#include "qbswf/timeline/character.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace qbswf {

class render_handler;

/// A text field's definition: DefineEditText, or a field that a script makes.
class edit_text_character_def : public character_def {
public:
    enum alignment { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2, ALIGN_JUSTIFY = 3 };

    edit_text_character_def(player* owner, movie_definition_sub* movie);
    /// A script's field of that size in pixels, with a default font of its own.
    edit_text_character_def(player* owner, int width, int height);

    void read(stream* in, int tag_type);
    void get_bound(rect* bound) override { *bound = bounds; }
    void csm_textsetting(stream* in, int tag_type) override;
    character* create_character_instance(character* parent, int id) override;

    movie_definition_sub* movie = nullptr;
    rect bounds;
    qb_string variable_name;
    bool word_wrap = false;
    bool multiline = false;
    bool password = false;
    bool read_only = false;
    bool auto_size = false;
    bool no_select = false;
    bool border = false;
    bool html = false;
    bool use_outlines = false;
    int font_id = -1;
    smart_ptr<font> font_ref;
    float text_height = 240;
    rgba color{0, 0, 0, 255};
    int max_length = 0;
    int align = ALIGN_LEFT;
    float left_margin = 0;
    float right_margin = 0;
    float indent = 0;
    float leading = 0;
    qb_string initial_text;
    bool flash_type = false;
    int grid_fit = 0;
    float thickness = 0;
    float sharpness = 0;
};

/// A text field: a string laid out into glyph records, which can follow a script variable and take keys.
class edit_text_character : public character {
public:
    static constexpr as_class_id CLASS_ID = AS_EDIT_TEXT;
    bool is(int class_id) const override { return class_id == CLASS_ID || character::is(class_id); }

    struct text_attributes {
        smart_ptr<font> font_ref;
        /// Twips.
        int size = 0;
        rgba color;
        bool underline = false;
    };

    edit_text_character(player* owner, character* parent, edit_text_character_def* definition, int id);

    void init();
    void recycle(character* parent, int id) override;

    /// Lays the text out again unless it is the same.
    void set_text(const qb_string& text, bool html);
    /// Also writes the bound variable.
    void set_text_value(const qb_string& text, bool html);
    /// Follows the bound variable first.
    const char* to_string() override;
    /// Marks the layout stale, as plain text or as HTML: it is laid out once, when it is next drawn or measured,
    /// however many settings change before then.
    void format_text(bool html);
    /// Lays the text out now when a change left it stale.
    void settle_layout() const {
        if (m_layout_stale) const_cast<edit_text_character*>(this)->lay_out();
    }
    /// Whether a change waits to be laid out.
    bool is_layout_stale() const { return m_layout_stale; }
    /// How many times the text was laid out since the field was made: one for any number of changes between two
    /// drawings.
    std::int64_t get_layout_count() const { return m_layout_count; }
    /// format_text(false) for a member that was set, unless the member kept its value and the text is laid out
    /// plainly already: a script that sets a member every frame to what it was does not lay a long text out again.
    void reformat_after(bool changed);

    void advance(float seconds) override;
    void display() override;
    character_def* get_character_def() override { return m_definition.get_ptr(); }
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
    bool can_handle_mouse_event() override { return !m_definition->read_only; }
    void update_world_matrix() override;
    void update_world_cxform() override;

    using character::get_member;
    using character::set_member;
    bool get_member(const qb_string& name, as_value* out) override;
    bool set_member(const qb_string& name, const as_value& value) override;

    /// Focus and keys; a read-only field answers false to everything.
    bool on_event(const event_id& event) override;
    /// Keys arrive as their codes.
    bool on_key(int code);
    void set_focus(bool on);

    /// Puts the field's glyphs into the atlas ahead of drawing: once for each filter of its effect, once plainly.
    void preload_glyphs();
    void preload_glyphs(const filter* f);

    const array<text_glyph_record>& get_records() const {
        settle_layout();
        return m_records;
    }
    /// The box that textWidth and textHeight measure: the pen's places as the lines were laid, before a line's
    /// alignment moved it, and the field's corner. It gives a text's size, not where its letters stand.
    const rect& get_text_bounds() const {
        settle_layout();
        return m_text_bounds;
    }
    /// Where the letters stand in the field's space (twips), as they are drawn: each line from its first glyph that
    /// draws to the end of its last, where the line's alignment moved it, and from the top of the line to its baseline
    /// and the font's descent (an inline image from its top to its foot), after a field of one line centred what it
    /// wraps. Blanks draw nothing and count for nothing; `rect::empty` when nothing draws.
    rect get_letter_bounds() const;
    const qb_string& get_text() const { return m_text; }
    const qb_string& get_var_name() const { return m_definition->variable_name; }
    edit_text_character_def* get_definition() const { return m_definition.get_ptr(); }
    /// Before a retired field is recycled.
    void set_definition(edit_text_character_def* definition) { m_definition = definition; }
    int get_cursor() const { return m_cursor; }
    float get_text_size() const { return m_text_size; }
    void set_alignment(int alignment) { m_alignment = alignment; }

    /// Takes the members that a TextFormat object has, then lays the text out again.
    void reset_format(as_object* format);
    /// A TextFormat object of the field's current attributes.
    smart_ptr<as_object> make_text_format();

    // The layout.
    void append_text(const char* text, const text_attributes& attributes, bool html);
    void append_image(const qb_string& source, int width, int height);
    void align_line(int alignment, int first, float width);

private:
    friend class html_reader;

    /// The scale of the player's glyph provider; 1 without one.
    static float provider_scale(const player* owner);
    /// The layout itself: the records, the text bounds and the cursor's place, from the text and the attributes.
    void lay_out();
    text_glyph_record fresh_record(const text_attributes& attributes, float x, float y) const;
    void lower_line_to(float baseline, text_glyph_record* record);
    as_object* variable_target(qb_string* variable);
    void show_cursor(render_handler* handler);
    void call_handler(const char* name);
    void invalidate_cache() {
        m_render_cache.glyph_atlas_generation = m_render_cache.bitmap_glyph_atlas_generation = ~0ull;
    }

    smart_ptr<edit_text_character_def> m_definition;
    array<text_glyph_record> m_records;
    /// The looks of the records' glyphs, made afresh by each layout.
    smart_ptr<glyph_looks> m_looks;
    render_cache m_render_cache;
    rect m_text_bounds;
    qb_string m_text;
    bool m_has_focus = false;
    /// Whether the records were last laid out from HTML: a change of a member lays the text out plainly again.
    bool m_laid_out_as_html = false;
    /// A change was made that the records do not show yet.
    bool m_layout_stale = false;
    std::int64_t m_layout_count = 0;
    int m_cursor = 0;
    float m_cursor_x = 0, m_cursor_y = 0;
    float m_pen_x = 0, m_pen_y = 0;
    int m_line_start = 0;
    int m_last_space_record = 0;
    int m_last_space_glyph = -1;
    rgba m_text_color;
    float m_text_size = 240;
    smart_ptr<font> m_font;
    int m_alignment = 0;
    float m_left_margin = 0, m_right_margin = 0, m_indent = 0, m_leading = 0;
    float m_letter_spacing = 0;
    rgba m_background_color;
};

/// Reads the HTML subset of text fields: p, font (face, color, size), b, i, u and img.
class html_reader {
public:
    void parse(edit_text_character* field);
    /// Fills `attributes` with the tag's name under "name" and its quoted attributes; false for a closing tag or a
    /// value without its quotes.
    static bool parse_tag(array<std::pair<qb_string, qb_string>>* attributes, std::string_view tag);

private:
    void act_on_tag(edit_text_character* field, std::string_view tag);

    array<edit_text_character::text_attributes> m_stack;
    int m_paragraphs = 0;
};

/// The text between the innermost tags of a definition's initial text.
void removeHTML(qb_string* text);

void define_edit_text_loader(stream* in, int tag_type, movie_definition_sub* movie);

struct fn_call;
/// The global TextField: a field without parent, of no size, in a default font.
void as_global_textfield_ctor(const fn_call& call);
/// TextField.setTextFormat(format): only with one argument, on a field, given a TextFormat.
void set_textformat(const fn_call& call);
/// TextField.getTextFormat(): the field's attributes; the colour carries its alpha in the top byte.
void get_textformat(const fn_call& call);

}  // namespace qbswf
