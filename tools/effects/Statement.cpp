/*
 * Splits a line into words and hands them out from the left, checked and converted. accept() and
 * word() move m_next forward, and the other readers build on them. Once fail() has kept an error,
 * atEnd() is true and no more words are taken, so callers can check for errors once, after
 * reading.
 */
#include "tools/effects/Statement.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace effects {
namespace {

constexpr std::string_view Blanks = " \t\r";

}  // namespace

Statement::Statement(std::string_view line) {
    // "#" starts a comment only at the beginning of a word: a#b stays one word.
    for (size_t begin = line.find_first_not_of(Blanks); begin < line.size() && line[begin] != '#';) {
        const bool quoted = line[begin] == '"';
        begin += quoted;
        const size_t end = std::min(line.find_first_of(quoted ? "\"" : Blanks, begin), line.size());
        if (quoted && end == line.size()) fail("the closing quote is missing");
        m_words.emplace_back(line.substr(begin, end - begin));
        begin = line.find_first_not_of(Blanks, end + quoted);
    }
}

bool Statement::accept(std::string_view word) {
    const bool matches = !atEnd() && m_words[m_next] == word;
    m_next += matches;
    return matches;
}

std::string Statement::word(std::string_view what) {
    // An empty pair of quotes counts as a missing word.
    if (!atEnd() && !m_words[m_next].empty()) return m_words[m_next++];
    fail("expected " + std::string(what));
    return {};
}

double Statement::number() {
    const std::string text = word("a number");
    const char* end = nullptr;
    const double value = platform::parseDouble(text.c_str(), &end);
    // The whole word must be consumed, so "12x" is refused.
    if (*end == '\0') return value;
    fail("'" + text + "' is no number");
    return 0;
}

unsigned Statement::integer(unsigned minimum, unsigned maximum) {
    const double value = number();
    // The range is tested before the cast, and NaN fails these comparisons too.
    if (value >= minimum && value <= maximum && value == std::floor(value)) return static_cast<unsigned>(value);
    fail(platform::format("expected a whole number from %u to %u", minimum, maximum));
    return minimum;
}

bool Statement::flag() {
    if (accept("on")) return true;
    if (!accept("off")) fail("expected 'on' or 'off'");
    return false;
}

// The position in the table becomes the enum value in choice().
unsigned Statement::indexIn(const char* const* names) {
    std::string choices;
    // No render state has room for "Separate", which ends some of the tables.
    for (unsigned i = 0; names[i] && names[i] != std::string_view("Separate"); ++i) {
        if (accept(names[i])) return i;
        choices += (i == 0 ? "" : ", ") + std::string(names[i]);
    }
    fail("expected one of: " + choices);
    return 0;
}

void Statement::fail(std::string message) {
    if (m_error.empty()) m_error = std::move(message);
}

}  // namespace effects
