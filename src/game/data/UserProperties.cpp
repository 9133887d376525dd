/*
 * Splits a node's text into lines and each line at its first '=', then stores the trimmed key and
 * its value in the map that the getters read. Parsing runs once, in the constructor, and stores
 * through AddProperty, so a later line or call with the same key replaces the value. Lookups are
 * case-sensitive and add nothing to the map.
 */
#include "game/data/UserProperties.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view QuoteMarker = "%22";

// Static, so the reference GetProperty returns for an absent key does not dangle.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

UserProperties::UserProperties(const char* text) {
    if (text) _ParseProperties(text);
}

const std::string& UserProperties::GetProperty(std::string_view key) const {
    const auto found = m_properties.find(key);
    return found == m_properties.end() ? emptyText() : found->second;
}

int32_t UserProperties::GetInt(std::string_view key) const {
    const std::string& value = GetProperty(key);
    size_t index = 0;
    while (index < value.size() && std::isspace(static_cast<unsigned char>(value[index]))) ++index;
    bool negative = false;
    if (index < value.size() && (value[index] == '-' || value[index] == '+')) negative = value[index++] == '-';
    int64_t number = 0;
    for (; index < value.size() && value[index] >= '0' && value[index] <= '9'; ++index) {
        // Capped one above INT32_MAX: long digit runs cannot overflow, "-2147483648" stays exact,
        // and the same digits unsigned clamp to 2147483647.
        number = std::min<int64_t>(number * 10 + (value[index] - '0'), int64_t{INT32_MAX} + 1);
    }
    if (negative) number = -number;
    return static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
}

void UserProperties::AddProperty(std::string_view key, std::string_view value) {
    m_properties.insert_or_assign(std::string(key), std::string(value));
}

void UserProperties::_ParseProperties(std::string_view text) {
    for (;;) {
        const size_t end = text.find('\n');
        _ParseLine(text.substr(0, end));
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

void UserProperties::_ParseLine(std::string_view line) {
    const size_t equals = line.find('=');
    // A line without '=' still defines its key, with an empty value.
    if (equals == std::string_view::npos) return _ParseKeyValue(line, {});
    _ParseKeyValue(line.substr(0, equals), line.substr(equals + 1));
}

void UserProperties::_ParseKeyValue(std::string_view keyText, std::string_view valueText) {
    size_t start = 0;
    while (start < keyText.size() && !std::isalnum(static_cast<unsigned char>(keyText[start]))) ++start;
    if (start == keyText.size()) return;
    // The key ends at its first whitespace: "  *speed max" yields "speed".
    size_t end = start;
    while (end < keyText.size() && !std::isspace(static_cast<unsigned char>(keyText[end]))) ++end;

    std::string_view value = valueText;
    // "%22a b%22 x" gives "a b", and without a closing marker the rest is taken. Unquoted, spaces
    // after '=' stay in the value.
    if (const size_t open = valueText.find(QuoteMarker); open != std::string_view::npos) {
        value = valueText.substr(open + QuoteMarker.size());
        value = value.substr(0, value.find(QuoteMarker));
    }
    AddProperty(keyText.substr(start, end - start), value);
}
