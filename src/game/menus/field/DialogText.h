#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The conversation box's text work, apart from its movie: breaking a text into the lines of pages, typing a line
/// out, and turning the colour markup into the HTML that the box shows.
namespace dialog {

/// Lines are broken before they grow wider than this, in movie units.
inline constexpr int kMaxLineWidth = 410;

struct Line {
    std::string text;
    bool endsPage = false;  ///< It came before a "|": the next line starts a new page.
};

/// Movie units of a text.
using WidthOf = std::function<int(std::string_view)>;

/// Breaks at "\n" and "|", and before a line grows wider than kMaxLineWidth: after the last word divider when there
/// is one, otherwise before the character that made it too wide; the spaces right after the break end the line, so
/// that no line that a width break starts begins with a space. A character that is wider than a line on its own
/// gets a line of its own. No character is lost. With `everyCharacterDivides` (Japanese) any character may end a
/// line.
[[nodiscard]] std::vector<Line> splitLines(std::string_view text, const WidthOf& widthOf, bool everyCharacterDivides);

/// Two lines to a page; a line that ends its page leaves the page's second line empty.
struct Page {
    std::string first;
    std::string second;
};
[[nodiscard]] std::vector<Page> paginate(const std::vector<Line>& lines);

/// The next length in bytes that shows whole characters: one character more than `typed`, never past the end.
[[nodiscard]] std::size_t nextTypedLength(std::string_view line, std::size_t typed);

/// The markers "::", ";;", "~~" and "``" open and close coloured spans; a span left open is closed at the end.
[[nodiscard]] std::string convertHtmlText2(std::string_view text);

}  // namespace dialog
