/*
 * Searches a text forwards or backwards for one pattern and adds up the bytes examined. Patterns
 * of up to 16 bytes go to the library's search; longer ones use Knuth-Morris-Pratt, with a border
 * table that the first such search builds and later ones reuse. The backward search runs the same
 * algorithm on the reversed pattern, with a table of its own.
 */
#include "qbswf/base/text_search.h"

#include <algorithm>

namespace qbswf {
namespace {

/// The pattern's byte `i`, counted from its end when reversed.
char at(std::string_view pattern, std::size_t i, bool reversed) {
    return reversed ? pattern[pattern.size() - 1 - i] : pattern[i];
}

}  // namespace

// Only a view is kept, so the pattern's bytes must outlive the searcher.
text_search::text_search(std::string_view pattern) : m_pattern(pattern) {}

std::vector<std::uint32_t> text_search::borders(std::string_view pattern, bool reversed) {
    // Indexed by the number of bytes matched, hence one entry more than the pattern has. "abab"
    // gives 0, 0, 0, 1, 2: after all four bytes, the last two can serve as the first two of
    // another match.
    std::vector<std::uint32_t> border(pattern.size() + 1, 0);
    std::uint32_t k = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        while (k > 0 && at(pattern, i, reversed) != at(pattern, k, reversed)) k = border[k];
        if (at(pattern, i, reversed) == at(pattern, k, reversed)) ++k;
        border[i + 1] = k;
    }
    return border;
}

std::size_t text_search::find(std::string_view text, std::size_t from) {
    const std::size_t m = m_pattern.size();
    if (from > text.size()) return npos;
    if (m <= SHORT_PATTERN) {
        const std::size_t match = text.find(m_pattern, from);
        m_read += static_cast<std::int64_t>((match == npos ? text.size() : match + m) - from);
        return match;
    }
    if (m_forward.empty()) {
        m_forward = borders(m_pattern, false);
        m_read += static_cast<std::int64_t>(m);
    }
    std::uint32_t matched = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        while (matched > 0 && text[i] != m_pattern[matched]) matched = m_forward[matched];
        // Returning at the full length keeps `matched` below `m`, so the pattern is never indexed
        // past its end.
        if (text[i] == m_pattern[matched] && ++matched == m) {
            m_read += static_cast<std::int64_t>(i + 1 - from);
            return i + 1 - m;
        }
    }
    m_read += static_cast<std::int64_t>(text.size() - from);
    return npos;
}

std::size_t text_search::rfind(std::string_view text, std::size_t lowest) {
    const std::size_t m = m_pattern.size();
    // The order matters: the first test keeps the unsigned subtraction in the second from
    // wrapping.
    if (lowest > text.size() || m > text.size() - lowest) return npos;
    if (m <= SHORT_PATTERN) {
        const std::size_t match = text.rfind(m_pattern);
        const std::size_t stop = match == npos || match < lowest ? lowest : match;
        m_read += static_cast<std::int64_t>(text.size() - stop);
        return match != npos && match >= lowest ? match : npos;
    }
    if (m_backward.empty()) {
        m_backward = borders(m_pattern, true);
        m_read += static_cast<std::int64_t>(m);
    }
    // The reversed pattern, searched for in the text read from its end.
    std::uint32_t matched = 0;
    // The test comes before the decrement, so the loop also ends properly when `lowest` is 0.
    for (std::size_t i = text.size(); i-- > lowest;) {
        while (matched > 0 && text[i] != at(m_pattern, matched, true)) matched = m_backward[matched];
        if (text[i] == at(m_pattern, matched, true) && ++matched == m) {
            m_read += static_cast<std::int64_t>(text.size() - i);
            return i;
        }
    }
    m_read += static_cast<std::int64_t>(text.size() - lowest);
    return npos;
}

}  // namespace qbswf
