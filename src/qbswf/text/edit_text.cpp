#include "qbswf/text/edit_text.h"

#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/base/utf8.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/event_id.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/swf/bitmap_character_def.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qbswf {
namespace {

/// Lines break this far before the right edge.
constexpr float LINE_LIMIT_SLACK = 80;
constexpr float CURSOR_WIDTH = 40;
constexpr int MAX_MISSING_GLYPH_LOGS = 10;
int s_log_count = 0;

float provider_scale(const player* owner) {
    const player_context* context = owner ? owner->get_context() : nullptr;
    return context && context->freetype ? context->freetype->get_scale() : 1.0f;
}

rgba color_of(double value) {
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(finite_or_zero(static_cast<float>(value))));
    return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits), 255};
}

double number_of(rgba c) {
    return c.r * 65536.0 + c.g * 256.0 + c.b;
}

}  // namespace

edit_text_character_def::edit_text_character_def(player* owner, movie_definition_sub* movie_def)
    : character_def(owner), movie(movie_def) {}

edit_text_character_def::edit_text_character_def(player* owner, int width, int height) : character_def(owner) {
    bounds = {0, static_cast<float>(width) * TWIPS_PER_PIXEL, 0, static_cast<float>(height) * TWIPS_PER_PIXEL};
    font_ref = new font(owner);
}

void edit_text_character_def::read(stream* in, int /*tag_type*/) {
    bounds.read(in);
    in->align();
    const bool has_text = in->read_bool();
    word_wrap = in->read_bool();
    multiline = in->read_bool();
    password = in->read_bool();
    read_only = in->read_bool();
    const bool has_color = in->read_bool();
    const bool has_max_length = in->read_bool();
    const bool has_font = in->read_bool();
    in->read_bool();  // has font class
    auto_size = in->read_bool();
    const bool has_layout = in->read_bool();
    no_select = in->read_bool();
    border = in->read_bool();
    in->read_bool();  // was static
    html = in->read_bool();
    use_outlines = in->read_bool();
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
    in->read_string(&variable_name);
    if (has_text) {
        in->read_string(&initial_text);
        removeHTML(&initial_text);
    }
}

void edit_text_character_def::csm_textsetting(stream* in, int /*tag_type*/) {
    flash_type = in->read_uint(2) != 0;
    grid_fit = static_cast<int>(in->read_uint(3));
    in->read_uint(3);
    thickness = in->read_fixed();
    sharpness = in->read_fixed();
    in->read_u8();
}

character* edit_text_character_def::create_character_instance(character* parent, int id) {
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
    m_text = qb_string();
    set_text(m_definition->initial_text, false);
    set_text_value(qb_string(to_string()), false);
    if (m_definition->variable_name.size() > 0) notify_need_advance();
}

void edit_text_character::recycle(character* parent, int id) {
    character::recycle(parent, id);
    init();
}

void edit_text_character::set_text(const qb_string& text, bool html) {
    if (text.view() == m_text.view()) return;
    m_text = text;
    if (m_definition->max_length > 0 && m_text.size() > m_definition->max_length) {
        m_text = qb_string(m_text.view().substr(0, static_cast<std::size_t>(m_definition->max_length)));
    }
    format_text(html);
}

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
    if (as_object* target = variable_target(&variable)) target->set_member(variable, as_value(m_text));
}

const char* edit_text_character::to_string() {
    qb_string variable;
    if (as_object* target = variable_target(&variable)) {
        as_value value;
        if (target->get_member(variable, &value) && value.to_object() != this) {
            const qb_string current(value.to_string());
            if (current.view() != m_text.view()) set_text(current, false);
        }
    }
    return m_text.c_str();
}

void edit_text_character::advance(float seconds) {
    to_string();
    character::advance(seconds);
    if (m_definition->variable_name.size() > 0) notify_need_advance();
}

void edit_text_character::update_world_matrix() {
    character::update_world_matrix();
    invalidate_cache();
}

void edit_text_character::update_world_cxform() {
    character::update_world_cxform();
    invalidate_cache();
}

character* edit_text_character::get_topmost_mouse_entity(float x, float y) {
    if (!get_visible()) return nullptr;
    const point local = get_matrix().transform_by_inverse(point{x, y});
    return m_definition->bounds.point_test(local.x, local.y) ? this : nullptr;
}

bool edit_text_character::get_member(const qb_string& name, as_value* out) {
    switch (get_standard_member(name)) {
    case M_TEXT:
    case M_HTMLTEXT: *out = as_value(qb_string(to_string())); break;
    case M_TEXTWIDTH: *out = as_value((m_text_bounds.x_max - m_text_bounds.x_min) / TWIPS_PER_PIXEL); break;
    case M_TEXTHEIGHT: *out = as_value((m_text_bounds.y_max - m_text_bounds.y_min) / TWIPS_PER_PIXEL); break;
    case M_TEXTCOLOR: *out = as_value(number_of(m_text_color)); break;
    case M_BORDER: *out = as_value(m_definition->border); break;
    case M_MULTILINE: *out = as_value(m_definition->multiline); break;
    case M_WORDWRAP: *out = as_value(m_definition->word_wrap); break;
    case M_TYPE: *out = as_value(m_definition->read_only ? "dynamic" : "input"); break;
    case M_BACKGROUNDCOLOR: *out = as_value(number_of(m_background_color)); break;
    default: return character::get_member(name, out) || get_builtin(METHODS_TEXTFIELD, name, out);
    }
    as_value stored;
    if (character::get_member(name, &stored)) *out = stored;
    return true;
}

bool edit_text_character::set_member(const qb_string& name, const as_value& value) {
    switch (get_standard_member(name)) {
    case M_TEXT: set_text_value(qb_string(value.to_string()), false); break;
    case M_HTMLTEXT: set_text_value(qb_string(value.to_string()), true); break;
    case M_TEXTCOLOR:
        m_text_color = color_of(value.to_number());
        format_text(false);
        break;
    case M_BORDER:
        m_definition->border = value.to_bool();
        format_text(false);
        break;
    case M_MULTILINE:
        m_definition->multiline = value.to_bool();
        format_text(false);
        break;
    case M_WORDWRAP:
        m_definition->word_wrap = value.to_bool();
        format_text(false);
        break;
    case M_TYPE: {
        const qb_stringi type(value.to_string());
        if (type == "input") m_definition->read_only = false;
        if (type == "dynamic") m_definition->read_only = true;
        break;
    }
    case M_BACKGROUNDCOLOR:
        m_background_color = color_of(value.to_number());
        format_text(false);
        break;
    default: break;
    }
    return character::set_member(name, value);
}

void edit_text_character::set_focus(bool on) {
    if (m_definition->read_only || on == m_has_focus) return;
    m_has_focus = on;
    if (on) m_cursor = m_text.size();
    format_text(false);
}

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
        if (movie_root) movie_root->set_active_entity(this);
        if (m_has_focus) return true;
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
    m_cursor = std::clamp(m_cursor, 0, length);
    switch (code) {
    case 8:
        if (m_cursor > 0) {
            copy.erase(static_cast<std::size_t>(--m_cursor), 1);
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
        copy.insert(static_cast<std::size_t>(m_cursor++), 1, static_cast<char>(code));
        set_text_value(qb_string(copy), false);
        break;
    }
    return false;
}

void edit_text_character::show_cursor() {
    render_handler* handler = s_render_handler;
    handler->set_matrix(get_world_matrix());
    handler->line_style_color({255, 0, 0, 255});
    handler->line_style_width(CURSOR_WIDTH);
    const float line[] = {m_cursor_x, m_cursor_y, m_cursor_x, m_cursor_y + m_text_size};
    handler->draw_line_strip(line, 2);
}

void edit_text_character::display() {
    render_handler* handler = s_render_handler;
    if (!handler) return;
    player* owner = get_player();
    root* movie_root = owner ? owner->get_root() : nullptr;
    if (movie_root && movie_root->get_text_buffering() && !movie_root->is_flushing_text()) {
        movie_root->add_buffered_text(this);
        return;
    }
    const rect& b = m_definition->bounds;
    if (m_definition->border) {
        handler->set_matrix(get_world_matrix());
        handler->fill_style_color(0, m_background_color);
        const float box[] = {b.x_min, b.y_min, b.x_max, b.y_min, b.x_min, b.y_max, b.x_max, b.y_max};
        handler->draw_mesh_strip(box, 4);
        handler->line_style_color({0, 0, 0, 255});
        handler->line_style_width(0);
        const float outline[] = {b.x_min, b.y_min, b.x_max, b.y_min, b.x_max,
                                 b.y_max, b.x_min, b.y_max, b.x_min, b.y_min};
        handler->draw_line_strip(outline, 5);
    }
    handler->snap_to_pixels = m_definition->grid_fit != 0 && provider_scale(owner) == 1.0f;

    // With caching, the quads of the last display are replayed while the atlases keep their glyphs.
    const bool caching = owner && owner->get_render_caching();
    if (caching) {
        const player_context* context = owner->get_context();
        std::optional<std::uint64_t> glyphs, bitmap_glyphs;
        if (context && context->glyph_texture_cache) glyphs = context->glyph_texture_cache->get_generation();
        if (context && context->bitmap_glyph_texture_cache) {
            bitmap_glyphs = context->bitmap_glyph_texture_cache->get_generation();
        }
        if (m_render_cache.is_valid(glyphs, bitmap_glyphs)) {
            handler->draw(&m_render_cache);
            if (m_has_focus) show_cursor();
            return;
        }
        m_render_cache.restart();
        handler->set_render_cache(&m_render_cache);
    }

    // Filters come from the nearest character up the tree that has any.
    const array<filter>* filters = nullptr;
    for (character* c = this; c && !filters; c = c->get_parent()) {
        if (!c->get_effect().filters.empty()) filters = &c->get_effect().filters;
    }
    bool plain = true;
    movie_definition_sub* movie = m_definition->movie;
    for (int i = filters ? filters->size() - 1 : -1; i >= 0; --i) {
        const filter& f = (*filters)[i];
        const rgba filter_color{static_cast<std::uint8_t>(f.color >> 16), static_cast<std::uint8_t>(f.color >> 8),
                                static_cast<std::uint8_t>(f.color), static_cast<std::uint8_t>(f.color >> 24)};
        matrix m;
        if (f.type == filter::GLOW) {
            rgba c = filter_color;
            const int alpha = static_cast<int>(c.a * (f.passes / 10.0f));
            c.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
            if (c.a == 0) continue;
            const int g = static_cast<int>(std::max(f.blur_x, f.blur_y));
            m.set_translation(-static_cast<int>(f.blur_x) * TWIPS_PER_PIXEL,
                              -static_cast<int>(f.blur_y) * TWIPS_PER_PIXEL);
            display_glyph_records(&m, this, m_records, movie, &c, g, 0, 0);
        } else if (f.type == filter::DROP_SHADOW) {
            const float dx = -static_cast<int>(f.blur_x) + f.distance * std::cos(f.angle);
            const float dy = -static_cast<int>(f.blur_y) + f.distance * std::sin(f.angle);
            m.set_translation(dx * TWIPS_PER_PIXEL, dy * TWIPS_PER_PIXEL);
            display_glyph_records(&m, this, m_records, movie, &filter_color, 0, static_cast<int>(f.blur_x),
                                  static_cast<int>(f.blur_y));
        } else if (f.type == filter::BLUR) {
            const int bx = static_cast<std::uint8_t>(static_cast<int>(f.blur_x));
            const int by = static_cast<std::uint8_t>(static_cast<int>(f.blur_y));
            if (bx == 0 && by == 0) continue;
            m.set_translation(-bx * TWIPS_PER_PIXEL, -by * TWIPS_PER_PIXEL);
            display_glyph_records(&m, this, m_records, movie, nullptr, 0, bx, by);
            plain = false;
        }
    }
    if (plain && !m_records.empty()) display_glyph_records(nullptr, this, m_records, movie, nullptr, 0, 0, 0);
    if (caching) handler->set_render_cache(nullptr);
    if (m_has_focus) show_cursor();
}

void edit_text_character::format_text(bool html) {
    invalidate_cache();
    m_records.clear();
    m_pen_x = m_pen_y = 0;
    m_line_start = m_last_space_record = 0;
    m_last_space_glyph = -1;
    m_text_bounds = {0, 0, 0, 0};
    if (m_font == nullptr) return;

    const text_attributes attributes{m_font, static_cast<int>(m_text_size), m_text_color, false};
    if (html) {
        html_reader reader;
        reader.parse(this);
    } else {
        append_text(m_text.c_str(), attributes, false);
    }
    align_line(m_alignment, m_line_start, m_pen_x);

    if (!m_definition->multiline && m_records.size() > 1) {
        float largest = 0;
        for (const text_glyph_record& r : m_records) {
            if (r.has_y_offset) largest = std::max(largest, r.y_offset);
        }
        const float d = m_records[0].y_offset - 0.5f * m_records[0].text_height - 0.5f * largest;
        for (text_glyph_record& r : m_records) {
            if (r.has_y_offset) r.y_offset += d;
        }
    }
    player* owner = get_player();
    root* movie_root = owner ? owner->get_root() : nullptr;
    if (movie_root && movie_root->get_auto_load_glyphs()) preload_glyphs();
}

void edit_text_character::preload_glyphs() {
    for (const filter& f : get_effect().filters) preload_glyphs(&f);
    preload_glyphs(nullptr);
}

void edit_text_character::preload_glyphs(const filter* f) {
    player* owner = get_player();
    if (!owner) return;
    glyph_texture_cache::filter_info info;
    if (f && f->type == filter::GLOW) {
        info.glow = static_cast<std::uint8_t>(std::max(f->blur_x, f->blur_y));
    } else if (f && (f->type == filter::DROP_SHADOW || f->type == filter::BLUR)) {
        info.blur_x = static_cast<std::uint8_t>(f->blur_x);
        info.blur_y = static_cast<std::uint8_t>(f->blur_y);
    }
    array<std::uint16_t> codes;
    for (const text_glyph_record& r : m_records) {
        if (r.glyphs.empty()) continue;
        codes.truncate(0);
        for (const glyph& g : r.glyphs) codes.push_back(g.code);
        preload_glyph_codes(owner->get_context(), codes.data(), codes.size(), r.font_ref.get_ptr(),
                            static_cast<int>(r.text_height / TWIPS_PER_PIXEL), info);
    }
}

text_glyph_record edit_text_character::fresh_record(const text_attributes& attributes, float x, float y) const {
    text_glyph_record r;
    r.font_ref = attributes.font_ref;
    r.color = attributes.color;
    r.underline = attributes.underline;
    r.text_height = static_cast<float>(attributes.size);
    r.x_offset = x;
    r.y_offset = y;
    r.has_x_offset = r.has_y_offset = r.needs_font = true;
    return r;
}

void edit_text_character::lower_line_to(float baseline, text_glyph_record* record) {
    if (m_records.empty()) {
        record->y_offset = baseline;
        return;
    }
    const float last = m_records.back().y_offset;
    if (baseline > last) {
        for (int i = m_records.size() - 1; i >= 0 && m_records[i].y_offset == last; --i)
            m_records[i].y_offset = baseline;
        record->y_offset = baseline;
    } else {
        record->y_offset = last;
    }
}

void edit_text_character::append_text(const char* text, const text_attributes& attributes, bool html) {
    const font* f = attributes.font_ref.get_ptr();
    if (!f) return;
    const float size = static_cast<float>(attributes.size);
    float k = size / (1024.0f * provider_scale(get_player()));
    if (f->has_zone_records()) k /= 20.0f;
    const float units = f->get_units_per_em();
    float h = units != 0 ? size * f->get_height() / units : 0;
    if (h == 0) h = size;

    const float baseline = size + m_pen_y + (f->get_leading() - f->get_descent()) * k;
    text_glyph_record record;
    if (!m_records.empty()) {
        static_cast<text_style&>(record) = m_records.back();
    }
    lower_line_to(baseline, &record);
    const float start_margin = std::max(m_left_margin + m_indent, 0.0f);
    record.x_offset = start_margin + m_pen_x;
    record.font_ref = attributes.font_ref;
    record.color = attributes.color;
    record.underline = attributes.underline;
    record.text_height = size;
    record.has_x_offset = record.has_y_offset = record.needs_font = true;

    float x = record.x_offset, y = record.y_offset;
    const float x0 = x, y0 = y;
    const float spacing = k * f->get_leading() + m_leading;
    m_cursor_x = x;
    m_cursor_y = y;
    int previous = -1;
    int n = 0;
    const float limit = m_definition->bounds.width() - m_right_margin - LINE_LIMIT_SLACK;
    const int glyph_size = static_cast<int>(size / 20.0f);

    const char* cursor = text;
    for (;;) {
        std::uint32_t c = decode_next_unicode_character(&cursor);
        if (c == 0) break;
        x += f->get_kerning_adjustment(previous, static_cast<int>(c)) * k;
        if (c == 13 || c == 10) {
            if (c == 10 && previous == 13) {
                previous = 10;
                continue;
            }
            m_records.push_back(record);
            align_line(m_alignment, m_line_start, x);
            x = start_margin;
            y += h + spacing;
            record = fresh_record(attributes, x, y);
            m_last_space_glyph = -1;
            m_last_space_record = m_line_start = m_records.size();
            previous = static_cast<int>(c);
            continue;
        }
        if (c == 8) {
            if (!record.glyphs.empty()) {
                x -= record.glyphs.back().advance;
                record.glyphs.back().advance = 0;
            }
            previous = 8;
            continue;
        }
        float width_factor = 1;
        std::uint32_t code = c;
        bool breakable = false;
        if (c == 17) {
            width_factor = 0;
            code = 32;
            breakable = true;
        } else if (c == 32) {
            breakable = true;
        } else if (c == 160) {
            code = 32;
        } else if (c == '&' && html && std::string_view(cursor).substr(0, 5) == "nbsp;") {
            cursor += 5;
            code = 32;
        }
        if (breakable) {
            m_last_space_glyph = record.glyphs.size();
            m_last_space_record = m_records.size();
        }

        glyph g;
        if (!f->get_glyph(&g, static_cast<std::uint16_t>(code), glyph_size) && s_log_count < MAX_MISSING_GLYPH_LOGS) {
            ++s_log_count;
            log_error(
                "edit_text_character::display() -- missing glyph for char %d -- make sure character shapes for "
                "font %s are being exported into your SWF file!\n",
                static_cast<int>(code), f->get_name().c_str());
        }
        g.advance = (g.advance + m_letter_spacing) * width_factor * k;
        g.size = static_cast<std::uint16_t>(std::max(glyph_size, 0));
        g.code = static_cast<std::uint16_t>(code);
        record.glyphs.push_back(g);
        x += g.advance;

        if (x >= limit) {
            m_records.push_back(record);
            y += h + spacing;
            record = fresh_record(attributes, m_left_margin, y);
            float next_x = m_left_margin;
            text_glyph_record& pushed = m_records.back();
            if (m_last_space_glyph == -1) {
                if (!pushed.glyphs.empty()) {
                    const glyph moved = pushed.glyphs.back();
                    pushed.glyphs.pop_back();
                    record.glyphs.push_back(moved);
                    next_x += moved.advance;
                    x -= moved.advance;
                }
            } else {
                text_glyph_record& holder = m_records[m_last_space_record];
                const bool in_pushed = m_last_space_record == m_records.size() - 1;
                if (m_last_space_glyph < holder.glyphs.size()) x -= holder.glyphs[m_last_space_glyph].advance;
                const int first = in_pushed ? m_last_space_glyph + 1 : 0;
                for (int i = first; i < pushed.glyphs.size(); ++i) {
                    record.glyphs.push_back(pushed.glyphs[i]);
                    next_x += pushed.glyphs[i].advance;
                    x -= pushed.glyphs[i].advance;
                }
                pushed.glyphs.truncate(in_pushed ? std::min(m_last_space_glyph, pushed.glyphs.size()) : 0);
            }
            align_line(m_alignment, m_line_start, x);
            m_last_space_glyph = -1;
            m_last_space_record = m_line_start = m_records.size();
            x = next_x;
        }
        if (n < m_cursor) {
            m_cursor_x = x;
            m_cursor_y = y;
        }
        ++n;
        const float bottom = k * f->get_descent() + y;
        m_text_bounds.x_min = std::min(m_text_bounds.x_min, x);
        m_text_bounds.x_max = std::max(m_text_bounds.x_max, x);
        m_text_bounds.y_min = std::min(m_text_bounds.y_min, bottom);
        m_text_bounds.y_max = std::max(m_text_bounds.y_max, bottom);
        previous = static_cast<int>(code);
    }
    m_cursor_x += k * f->get_leading();
    m_cursor_y -= size + (f->get_leading() - f->get_descent()) * k;
    m_records.push_back(record);
    m_pen_x += x - x0;
    m_pen_y += y - y0;
}

void edit_text_character::align_line(int alignment, int first, float width) {
    if (alignment == edit_text_character_def::ALIGN_LEFT) return;
    float d = m_definition->bounds.width() - m_right_margin - width - LINE_LIMIT_SLACK;
    if (alignment == edit_text_character_def::ALIGN_CENTER) d *= 0.5f;
    if (alignment == edit_text_character_def::ALIGN_JUSTIFY) d = 0;
    for (int i = std::max(first, 0); i < m_records.size(); ++i) {
        if (m_records[i].has_x_offset) m_records[i].x_offset += d;
    }
    m_cursor_x += d;
}

void edit_text_character::append_image(const qb_string& source, int width, int height) {
    smart_ptr<bitmap_info> bitmap;
    if (character_def* exported = find_exported_resource(source); exported && exported->is(AS_BITMAP_CHARACTER)) {
        bitmap = static_cast<bitmap_character_def*>(exported)->get_bitmap_info();
    } else if (texture_loader_callback loader = get_texture_loader_callback()) {
        kelvor::video::ITexture* texture = loader(source.c_str(), width, height);
        if (!texture || !s_render_handler) return;
        bitmap = s_render_handler->create_bitmap_info_texture(texture);
    }
    if (bitmap == nullptr) return;
    if (width < 1) width = bitmap->get_width();
    if (height < 1) height = bitmap->get_height();
    glyph g;
    g.advance = static_cast<float>(width) * TWIPS_PER_PIXEL;
    g.image = bitmap;
    g.index = -1;
    g.kind = glyph::INLINE_IMAGE;
    g.size = 1024;
    g.code = 0xFFFF;
    g.bounds = {0, static_cast<float>(width) * TWIPS_PER_PIXEL, 0, static_cast<float>(height) * TWIPS_PER_PIXEL};

    text_glyph_record record;
    if (!m_records.empty()) static_cast<text_style&>(record) = m_records.back();
    lower_line_to(static_cast<float>(height) * TWIPS_PER_PIXEL + m_pen_y, &record);
    record.x_offset = m_pen_x + std::max(m_left_margin + m_indent, 0.0f);
    record.font_ref = nullptr;
    record.color = {255, 255, 255, 255};
    record.text_height = 1024;
    record.underline = false;
    record.has_x_offset = record.has_y_offset = true;
    record.needs_font = false;
    record.glyphs.push_back(g);
    m_records.push_back(record);
    m_pen_x += static_cast<float>(width) * TWIPS_PER_PIXEL;
}

}  // namespace qbswf
