#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qbswf {

/// Finds one pattern in texts in time linear in the bytes that it reads, however the pattern repeats itself: a long
/// pattern walks the text once with a table of how far each partial match can fall back, instead of trying it again
/// at every byte. A short pattern is compared directly, which costs at most its length for each byte read.
///
/// The searcher counts what it read, so that a caller can charge a script for it.
class text_search {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    explicit text_search(std::string_view pattern);

    /// The first match that begins at or after byte `from`, or npos. An empty pattern matches at `from`.
    std::size_t find(std::string_view text, std::size_t from);
    /// The last match that begins at or after byte `lowest`, or npos. An empty pattern matches at the end.
    std::size_t rfind(std::string_view text, std::size_t lowest);
    /// The bytes of texts and of the pattern that the searches so far have looked at.
    std::int64_t bytes_read() const { return m_read; }

private:
    /// Up to this length, a direct comparison at each byte costs no more than a constant for each.
    static constexpr std::size_t SHORT_PATTERN = 16;
    /// For each length of a partial match, the length of its longest proper border: where the match falls back to.
    static std::vector<std::uint32_t> borders(std::string_view pattern, bool reversed);

    std::string_view m_pattern;
    std::vector<std::uint32_t> m_forward;
    std::vector<std::uint32_t> m_backward;
    std::int64_t m_read = 0;
};

}  // namespace qbswf
