/*
 * Turns the markup in a field's text into calls that append formatted runs and images to that same
 * field. `html_reader::parse` walks the text once, handing each opening tag to `act_on_tag` and
 * appending the text between tags in the format on top of `m_stack`. `act_on_tag` has `parse_tag`
 * split the tag into name and value pairs, then pushes a changed copy of the top format or appends
 * to the field directly. `m_stack` and `m_paragraphs` carry state from tag to tag, so `parse` sets
 * both up before the first one.
 */
#include "platform/Numbers.h"
#include "qbswf/text/edit_text.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace qbswf {
namespace {

/// Tags longer than this are read no further, as the buffer that the movies were made for held.
constexpr std::size_t MAX_TAG = 511;

// The view points into `attributes` and holds only while that array is unchanged. A missing
// attribute and an empty one look the same to the caller.
std::string_view find_value(const array<std::pair<qb_string, qb_string>>& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes) {
        if (qb_stringi(key) == std::string(name).c_str()) return value.view();
    }
    return {};
}

// The copy gives the parser the terminating null that a view lacks.
int to_int(std::string_view text) {
    return platform::parseInt(std::string(text).c_str());
}

// "#FF8000" gives 255, 128, 0, and a plain decimal "16711680" gives 255, 0, 0. Alpha is 255 either
// way, and bits above the low 24 are dropped.
rgba parse_color(std::string_view text) {
    std::uint32_t bits = 0;
    if (!text.empty() && text[0] == '#') {
        // Digits count from the right; a character that is no digit keeps its place and adds nothing.
        int shift = 0;
        for (std::size_t i = text.size() - 1; i >= 1; --i, shift += 4) {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            // A 32-bit value must not be shifted by 32 or more, so digits past the eighth from the
            // right are ignored.
            if (digit >= 0 && shift < 32) bits |= static_cast<std::uint32_t>(digit) << shift;
        }
    } else {
        bits = static_cast<std::uint32_t>(to_int(text));
    }
    return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits), 255};
}

}  // namespace

// Stores the tag's own name under the key "name", then one pair per quoted attribute. On false,
// the pairs read so far stay in `attributes`; `act_on_tag` uses them regardless, so a tag cut at
// `MAX_TAG` keeps its complete attributes.
bool html_reader::parse_tag(array<std::pair<qb_string, qb_string>>* attributes, std::string_view tag) {
    if (!tag.empty() && tag[0] == '/') return false;
    std::size_t name_end = tag.find(' ');
    if (name_end == std::string_view::npos) name_end = tag.find('/');
    if (name_end == std::string_view::npos) name_end = tag.size();
    attributes->push_back({qb_string("name"), qb_string(tag.substr(0, name_end))});
    std::size_t equals = tag.find('=');
    while (equals != std::string_view::npos) {
        const std::size_t space = tag.substr(0, equals).rfind(' ');
        // A name with no space before it starts right after the tag's name.
        const std::size_t name_start = space == std::string_view::npos ? name_end : space + 1;
        // In `a='b c'` the first space lies inside the value, so `name_start` is past the equals
        // sign; the name is then empty rather than a length that wraps around.
        const std::string_view name =
            name_start <= equals ? tag.substr(name_start, equals - name_start) : std::string_view{};
        const std::size_t quote = tag.find_first_of("\"'", equals);
        if (quote == std::string_view::npos) return false;
        // Only the same kind of quote closes the value, so the other kind may stand inside it.
        const std::size_t close = tag.find(tag[quote], quote + 1);
        if (close == std::string_view::npos) return false;
        const qb_string key(name), value(tag.substr(quote + 1, close - quote - 1));
        bool replaced = false;
        for (auto& entry : *attributes) {
            if (qb_stringi(entry.first) == key.c_str()) {
                entry.second = value;
                replaced = true;
            }
        }
        if (!replaced) attributes->push_back({key, value});
        // Searching on from the closing quote keeps an equals sign inside a value, as in
        // `src="a?b=c"`, from starting another attribute.
        equals = tag.find('=', close);
    }
    return true;
}

void html_reader::act_on_tag(edit_text_character* field, std::string_view tag) {
    array<std::pair<qb_string, qb_string>> attributes;
    parse_tag(&attributes, tag);
    const std::string_view name = find_value(attributes, "name");
    edit_text_character::text_attributes a = m_stack.back();
    // A reference into `m_stack`, which a push may invalidate, so each branch pushes last.
    const edit_text_character::text_attributes& top = m_stack.back();
    // Enclosing formats share their font by pointer; changing a fresh copy leaves them as they
    // were.
    auto copy_font = [&] {
        smart_ptr<font> copy = new font(field->get_player());
        if (top.font_ref != nullptr) copy->copy_from(*top.font_ref);
        return copy;
    };
    if (name == "p") {
        // The break goes before each paragraph but the first, so none trails the last one.
        if (m_paragraphs > 0) field->append_text("\n", top, true);
        ++m_paragraphs;
    } else if (name == "font") {
        const std::string_view face = find_value(attributes, "face");
        if (!face.empty()) {
            a.font_ref = copy_font();
            a.font_ref->set_name(qb_string(face));
        }
        const std::string_view color = find_value(attributes, "color");
        if (!color.empty()) a.color = parse_color(color);
        // With an enclosing size of 240, "150%" gives 360, "+2" gives 280, "-2" gives 200 and "12"
        // gives 240. An absolute size of zero or less keeps the enclosing one.
        std::string size(find_value(attributes, "size"));
        // A size that a text names may lie beyond any that a field can hold: it is reckoned wide and saturates.
        if (size.find('%') != std::string::npos) {
            size.pop_back();
            a.size = platform::toInt(static_cast<double>(std::int64_t{to_int(size)} * top.size / 100));
        } else if (!size.empty() && size[0] == '+') {
            a.size = platform::toInt(top.size + std::trunc(to_int(size.substr(1)) * 20.0));
        } else if (!size.empty() && size[0] == '-') {
            a.size = platform::toInt(top.size - std::trunc(to_int(size.substr(1)) * 20.0));
        } else if (to_int(size) > 0) {
            a.size = platform::toInt(to_int(size) * 20.0);
        }
        m_stack.push_back(a);
    } else if (name == "b" || name == "i") {
        a.font_ref = copy_font();
        if (name == "b") a.font_ref->set_bold(true);
        if (name == "i") a.font_ref->set_italic(true);
        m_stack.push_back(a);
    } else if (name == "u") {
        a.underline = true;
        m_stack.push_back(a);
    } else if (name == "img") {
        field->append_image(qb_string(find_value(attributes, "src")), to_int(find_value(attributes, "width")),
                            to_int(find_value(attributes, "height")));
    }
}

void html_reader::parse(edit_text_character* field) {
    // A copy, so the tag views cut from it do not depend on the field's text while the field is
    // appended to.
    const std::string text(field->get_text().view());
    if (text.empty()) return;
    m_stack.clear();
    // The field's own format is the bottom entry; closing tags never pop it, so `m_stack.back()`
    // is valid throughout.
    m_stack.push_back({field->m_font, platform::toInt(field->m_text_size), field->m_text_color, false});
    m_paragraphs = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            // A tag that never closes ends the reading, and nothing from its bracket on is
            // appended.
            if (close == std::string::npos) return;
            if (i + 1 < text.size() && text[i + 1] == '/') {
                if (m_stack.size() > 1) m_stack.pop_back();
            } else {
                const std::string_view tag = std::string_view(text).substr(i + 1, std::min(close - i - 1, MAX_TAG));
                act_on_tag(field, tag);
            }
            i = close + 1;
        } else {
            const std::size_t next = text.find('<', i);
            const std::string run = text.substr(i, next == std::string::npos ? std::string::npos : next - i);
            field->append_text(run.c_str(), m_stack.back(), true);
            if (next == std::string::npos) return;
            i = next;
        }
    }
}

}  // namespace qbswf
