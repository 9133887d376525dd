// How a text field lays its text out into glyph records: lines that break at the last space before the right edge,
// aligned once they are full, inline images, and the glyphs put into the atlas ahead of drawing.

#include "platform/Numbers.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/base/utf8.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/swf/bitmap_character_def.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

namespace qbswf {
namespace {

/// Lines break this far before the right edge.
constexpr float LINE_LIMIT_SLACK = 80;
/// The glyphs that a new line has room for beyond those of the line before it.
constexpr int LINE_GLYPHS_SPARE = 4;
constexpr int MAX_MISSING_GLYPH_LOGS = 10;
/// After this many lines of one run, the records are given room for the rest of the run at once.
constexpr int LINES_BEFORE_ESTIMATE = 256;
int s_log_count = 0;

/// The glyphs that one run of text has found so far, by code: each one's advance and its look among the field's. A
/// font gives the same glyph for a code and size every time it is asked, and asking costs a look-up of the face and
/// of the glyph in it, which a long text would pay for every character. Only what the font found is kept: a glyph it
/// lacks is asked for again, as it was, and only the place of its look is kept, to be compared with what the font
/// answers next time rather than searched for. A short run asks the font for each glyph and keeps nothing.
class glyph_memo {
public:
    struct found {
        float advance = 0;
        std::uint32_t look = 0;
    };
    /// What was found for the code before, or null.
    const found* find(std::uint16_t code) const {
        if (!m_entries) return nullptr;
        const entry& slot = (*m_entries)[code % SLOTS];
        return slot.filled && slot.code == code ? &slot.value : nullptr;
    }
    /// What the font found for the code, kept once the run has asked for enough glyphs.
    void keep(std::uint16_t code, float advance, std::uint32_t look) {
        if (!m_entries) {
            if (++m_asked < SHORT_RUN) return;
            m_entries = std::make_unique<std::array<entry, SLOTS>>();
        }
        entry& slot = (*m_entries)[code % SLOTS];
        slot.filled = true;
        slot.code = code;
        slot.value = {advance, look};
    }
    /// The look last given to a code that the font lacks, or null.
    const std::uint32_t* find_missing(std::uint16_t code) const {
        const missing_entry& slot = m_missing[code % MISSING_SLOTS];
        return slot.filled && slot.code == code ? &slot.look : nullptr;
    }
    void keep_missing(std::uint16_t code, std::uint32_t look) { m_missing[code % MISSING_SLOTS] = {true, code, look}; }

private:
    static constexpr int SLOTS = 256;
    static constexpr int SHORT_RUN = 32;
    struct entry {
        bool filled = false;
        std::uint16_t code = 0;
        found value;
    };
    static constexpr int MISSING_SLOTS = 16;
    struct missing_entry {
        bool filled = false;
        std::uint16_t code = 0;
        std::uint32_t look = 0;
    };
    std::unique_ptr<std::array<entry, SLOTS>> m_entries;
    std::array<missing_entry, MISSING_SLOTS> m_missing{};
    int m_asked = 0;
};

}  // namespace

void edit_text_character::format_text(bool html) {
    invalidate_cache();
    m_laid_out_as_html = html;
    m_layout_stale = true;
}

void edit_text_character::lay_out() {
    m_layout_stale = false;
    ++m_layout_count;
    const bool html = m_laid_out_as_html;
    m_records.clear();
    m_looks = new glyph_looks;
    m_pen_x = m_pen_y = 0;
    m_line_start = m_last_space_record = 0;
    m_last_space_glyph = -1;
    m_text_bounds = {0, 0, 0, 0};
    if (m_font == nullptr) return;

    const text_attributes attributes{m_font, platform::toInt(m_text_size), m_text_color, false};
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
    settle_layout();
    for (const filter& f : get_effect().filters) preload_glyphs(&f);
    preload_glyphs(nullptr);
}

void edit_text_character::preload_glyphs(const filter* f) {
    settle_layout();
    player* owner = get_player();
    if (!owner) return;
    glyph_texture_cache::filter_info info;
    if (f && f->type == filter::GLOW) {
        info.glow = platform::toInt<std::uint8_t>(std::max(f->blur_x, f->blur_y));
    } else if (f && (f->type == filter::DROP_SHADOW || f->type == filter::BLUR)) {
        info.blur_x = platform::toInt<std::uint8_t>(f->blur_x);
        info.blur_y = platform::toInt<std::uint8_t>(f->blur_y);
    }
    array<std::uint16_t> codes;
    for (const text_glyph_record& r : m_records) {
        if (r.glyphs.empty()) continue;
        codes.truncate(0);
        for (const placed_glyph& g : r.glyphs) codes.push_back(r.look_of(g).code);
        preload_glyph_codes(owner->get_context(), codes.data(), codes.size(), r.font_ref.get_ptr(),
                            platform::toInt(r.text_height / TWIPS_PER_PIXEL), info);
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
    r.looks = m_looks;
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
    if (f->has_zone_records()) k /= font::ZONE_SCALE;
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
    record.looks = m_looks;

    float x = record.x_offset, y = record.y_offset;
    const float x0 = x, y0 = y;
    const float spacing = k * f->get_leading() + m_leading;
    m_cursor_x = x;
    m_cursor_y = y;
    int previous = -1;
    int n = 0;
    const float limit = m_definition->bounds.width() - m_right_margin - LINE_LIMIT_SLACK;
    const int glyph_size = platform::toInt(size / 20.0f);

    glyph_memo found_glyphs;
    // The bounds grow in a local, which the stores of glyphs into the line cannot alias.
    rect bounds = m_text_bounds;
    const float descent = k * f->get_descent();
    const char* cursor = text;
    // A long run breaks into lines at about the rate of its first ones: room for the rest is given once, from what
    // is left of the text, where growing the records step by step would copy them each time into fresh memory. A
    // line ends at a character at most, so the room never passes one record for each byte that is left.
    const int first_record = m_records.size();
    bool estimated = false;
    // A long text is mostly ASCII and most fonts kern nothing: each character is read and adjusted without a call then.
    const bool kerns = f->has_kerning();
    for (;;) {
        const auto lead = static_cast<std::uint8_t>(*cursor);
        std::uint32_t c = lead;
        if (lead >= 0x80) {
            c = decode_next_unicode_character(&cursor);
        } else if (lead != 0) {
            ++cursor;
        }
        if (c == 0) break;
        x += (kerns ? f->get_kerning_adjustment(previous, static_cast<int>(c)) : 0.0f) * k;
        if (c == 13 || c == 10) {
            if (c == 10 && previous == 13) {
                previous = 10;
                continue;
            }
            m_records.push_back(std::move(record));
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

        // A glyph found before is placed from what the run kept of it; a glyph is 8 bytes in its line, its look kept
        // once among the field's.
        const auto code16 = static_cast<std::uint16_t>(code);
        float found_advance = 0;
        std::uint32_t look = 0;
        if (const glyph_memo::found* known = found_glyphs.find(code16)) {
            found_advance = known->advance;
            look = known->look;
        } else {
            glyph asked;
            const bool has = f->get_glyph(&asked, code16, glyph_size);
            if (!has && s_log_count < MAX_MISSING_GLYPH_LOGS) {
                ++s_log_count;
                log_error(
                    "edit_text_character::display() -- missing glyph for char %d -- make sure character shapes for "
                    "font %s are being exported into your SWF file!\n",
                    static_cast<int>(code), f->get_name().c_str());
            }
            asked.size = static_cast<std::uint16_t>(std::max(glyph_size, 0));
            asked.code = code16;
            found_advance = asked.advance;
            if (has) {
                look = m_looks->intern(asked);
                found_glyphs.keep(code16, found_advance, look);
            } else if (const std::uint32_t* before = found_glyphs.find_missing(code16);
                       before && m_looks->looks_like(*before, asked)) {
                look = *before;
            } else {
                look = m_looks->intern(asked);
                found_glyphs.keep_missing(code16, look);
            }
        }
        const placed_glyph& g =
            record.glyphs.emplace_back(placed_glyph{(found_advance + m_letter_spacing) * width_factor * k, look});
        x += g.advance;

        if (x >= limit) {
            m_records.push_back(std::move(record));
            y += h + spacing;
            record = fresh_record(attributes, m_left_margin, y);
            float next_x = m_left_margin;
            text_glyph_record& pushed = m_records.back();
            // The glyphs from `first` on go down to the next line; the first `stay` stay (a space between them is
            // dropped). Without a space the overflowing glyph goes down alone.
            const int n = pushed.glyphs.size();
            int first = std::max(n - 1, 0);
            int stay = first;
            if (m_last_space_glyph != -1) {
                const text_glyph_record& holder = m_records[m_last_space_record];
                const bool in_pushed = m_last_space_record == m_records.size() - 1;
                if (m_last_space_glyph < holder.glyphs.size()) x -= holder.glyphs[m_last_space_glyph].advance;
                first = in_pushed ? m_last_space_glyph + 1 : 0;
                stay = in_pushed ? std::min(m_last_space_glyph, n) : 0;
            }
            for (int i = first; i < n; ++i) {
                next_x += pushed.glyphs[i].advance;
                x -= pushed.glyphs[i].advance;
            }
            // The next line holds about as many glyphs as this one did when it overflowed, and a few to spare: a
            // quarter of what this one keeps, at most LINE_GLYPHS_SPARE. A line that keeps no more than half of its
            // room (a field too narrow for any glyph keeps one of two) is given room of its own for what it keeps,
            // and its room goes on to the next line: room that nothing uses is memory that the kernel must fault in.
            // A line that keeps most of its room keeps it all, since moving its glyphs would cost more.
            if (2 * stay <= pushed.glyphs.capacity()) {
                array<placed_glyph> room = std::move(pushed.glyphs);
                pushed.glyphs.reserve(stay);
                for (int i = 0; i < stay; ++i) pushed.glyphs.push_back(std::move(room[i]));
                if (first > 0) {
                    for (int i = first; i < n; ++i) room[i - first] = std::move(room[i]);
                }
                room.truncate(n - first);
                record.glyphs = std::move(room);
            } else {
                record.glyphs.reserve(n + std::min(stay / 4, LINE_GLYPHS_SPARE));
                for (int i = first; i < n; ++i) record.glyphs.push_back(std::move(pushed.glyphs[i]));
                pushed.glyphs.truncate(stay);
            }
            align_line(m_alignment, m_line_start, x);
            m_last_space_glyph = -1;
            m_last_space_record = m_line_start = m_records.size();
            x = next_x;
        }
        if (!estimated && m_records.size() - first_record >= LINES_BEFORE_ESTIMATE) {
            estimated = true;
            const double lines = m_records.size() - first_record;
            const double left = static_cast<double>(std::strlen(cursor));
            const double rate = lines / static_cast<double>(cursor - text);
            const double room = std::min(left, left * rate * 1.125 + 16.0);
            const double wanted = static_cast<double>(m_records.size()) + room + 1.0;
            if (wanted > m_records.capacity() && wanted < static_cast<double>(std::numeric_limits<int>::max())) {
                m_records.reserve(platform::toInt(wanted));
            }
        }
        if (n < m_cursor) {
            m_cursor_x = x;
            m_cursor_y = y;
        }
        ++n;
        const float bottom = descent + y;
        bounds.x_min = std::min(bounds.x_min, x);
        bounds.x_max = std::max(bounds.x_max, x);
        bounds.y_min = std::min(bounds.y_min, bottom);
        bounds.y_max = std::max(bounds.y_max, bottom);
        previous = static_cast<int>(code);
    }
    m_text_bounds = bounds;
    m_cursor_x += k * f->get_leading();
    m_cursor_y -= size + (f->get_leading() - f->get_descent()) * k;
    m_records.push_back(std::move(record));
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

rect edit_text_character::get_letter_bounds() const {
    settle_layout();
    rect box = rect::empty;
    const float scale = provider_scale(get_player());
    float pen_x = 0, pen_y = 0;
    for (const text_glyph_record& record : m_records) {
        if (record.has_x_offset) pen_x = record.x_offset;
        if (record.has_y_offset) pen_y = record.y_offset;
        float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
        float top = pen_y;
        for (const placed_glyph& g : record.glyphs) {
            const glyph& look = record.look_of(g);
            const float from = pen_x;
            pen_x += g.advance;
            if (look.kind == glyph::INLINE_IMAGE) {
                top = std::min(top, pen_y - look.bounds.y_max);
            } else if (look.code == ' ') {
                continue;
            }
            left = std::min({left, from, pen_x});
            right = std::max({right, from, pen_x});
        }
        if (left > right) continue;
        float bottom = pen_y;
        if (const font* f = record.font_ref.get_ptr()) {
            // The line's top and foot as the layout set its baseline between them.
            float k = record.text_height / (1024.0f * scale);
            if (f->has_zone_records()) k /= font::ZONE_SCALE;
            top = std::min(top, pen_y - record.text_height - (f->get_leading() - f->get_descent()) * k);
            bottom = pen_y + k * f->get_descent();
        }
        box.expand_to_rect({left, right, std::min(top, bottom), std::max(top, bottom)});
    }
    return box;
}

void edit_text_character::append_image(const qb_string& source, int width, int height) {
    smart_ptr<bitmap_info> bitmap;
    if (character_def* exported = find_exported_resource(source); exported && exported->is(AS_BITMAP_CHARACTER)) {
        bitmap = static_cast<bitmap_character_def*>(exported)->get_bitmap_info();
    } else if (texture_loader_callback loader = get_texture_loader_callback()) {
        kelvor::video::ITexture* texture = loader(source.c_str(), width, height);
        render_handler* handler = render_handler_of(get_player());
        if (!texture || !handler) return;
        bitmap = handler->create_bitmap_info_texture(texture);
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
    record.looks = m_looks;
    record.push_glyph(g);
    m_records.push_back(std::move(record));
    m_pen_x += static_cast<float>(width) * TWIPS_PER_PIXEL;
}

}  // namespace qbswf
