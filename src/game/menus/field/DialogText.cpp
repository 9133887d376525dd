#include "game/menus/field/DialogText.h"

#include "game/menus/UTF8String.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dialog {
namespace {

constexpr std::array<std::string_view, 7> kDividers = {" ", "\xE3\x80\x82", "\xEF\xBC\x8C", "?", "!", ".", ","};

/// The colour markers and, at the same index, the colour that each opens.
constexpr std::array<std::string_view, 4> htmlCommand = {"::", ";;", "~~", "``"};
constexpr std::array<std::string_view, 4> htmlCommandColorVal = {"00ffff", "ff0000", "00ff00", "ffffff"};
constexpr std::size_t kNoMarker = htmlCommand.size();

/// The text's characters as byte ranges.
std::vector<std::pair<std::size_t, std::size_t>> charactersOf(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> characters;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size =
            std::min<std::size_t>(UTF8String::getCharSize(static_cast<unsigned char>(text[at])), text.size() - at);
        characters.emplace_back(at, size);
        at += size;
    }
    return characters;
}

}  // namespace

std::vector<Line> splitLines(std::string_view text, const WidthOf& widthOf, bool everyCharacterDivides) {
    const auto characters = charactersOf(text);
    const auto count = static_cast<std::ptrdiff_t>(characters.size());
    const auto character = [&](std::ptrdiff_t i) {
        return text.substr(characters[static_cast<std::size_t>(i)].first,
                           characters[static_cast<std::size_t>(i)].second);
    };
    // Characters first to last, inclusive.
    const auto span = [&](std::ptrdiff_t first, std::ptrdiff_t last) -> std::string {
        if (last < first) return {};
        const std::size_t begin = characters[static_cast<std::size_t>(first)].first;
        const auto& end = characters[static_cast<std::size_t>(last)];
        return std::string(text.substr(begin, end.first + end.second - begin));
    };
    const auto divides = [&](std::ptrdiff_t i) {
        if (everyCharacterDivides) return true;
        const std::string_view c = character(i);
        for (const std::string_view divider : kDividers)
            if (c == divider) return true;
        return false;
    };

    std::vector<Line> lines;
    std::ptrdiff_t start = 0;
    std::ptrdiff_t i = 0;
    while (i < count) {
        const std::string_view c = character(i);
        if (c == "\n" || c == "|") {
            lines.push_back({span(start, i - 1), c == "|"});
            start = ++i;
            continue;
        }
        if (widthOf(span(start, i)) <= kMaxLineWidth) {
            ++i;
            continue;
        }
        // Too wide with character i: break after the last divider, else before i, else after i alone.
        std::ptrdiff_t breakAfter = -1;
        for (std::ptrdiff_t j = i; j >= start; --j) {
            if (divides(j)) {
                breakAfter = j;
                break;
            }
        }
        if (breakAfter < 0) breakAfter = i > start ? i - 1 : i;
        // A mark that ends the line takes the spaces after it along, so that the next line starts with its word.
        while (breakAfter + 1 < count && character(breakAfter + 1) == " ") ++breakAfter;
        lines.push_back({span(start, breakAfter), false});
        start = i = breakAfter + 1;
    }
    if (start < count) lines.push_back({span(start, count - 1), false});
    return lines;
}

namespace {

/// Two lines to a page: a line fills the last page's free second line, or starts a page of its own, whose second
/// line stays free unless the line ends the page.
void addPageLine(std::vector<Page>& pages, bool& secondFree, const Line& line) {
    if (secondFree) {
        pages.back().second = line.text;
        secondFree = false;
    } else {
        pages.push_back({line.text, {}});
        secondFree = !line.endsPage;
    }
}

}  // namespace

std::vector<Page> paginate(const std::vector<Line>& lines) {
    std::vector<Page> pages;
    bool secondFree = false;
    for (const Line& line : lines) addPageLine(pages, secondFree, line);
    return pages;
}

std::size_t nextTypedLength(std::string_view line, std::size_t typed) {
    if (typed >= line.size()) return line.size();
    const std::size_t size = UTF8String::getCharSize(static_cast<unsigned char>(line[typed]));
    return std::min(line.size(), typed + size);
}

std::string convertHtmlText2(std::string_view text) {
    std::string out;
    const auto characters = charactersOf(text);
    const auto markerAt = [&](std::size_t index) -> std::size_t {
        if (index + 1 >= characters.size()) return kNoMarker;
        const std::size_t begin = characters[index].first;
        const std::string_view pair =
            text.substr(begin, characters[index + 1].first + characters[index + 1].second - begin);
        return static_cast<std::size_t>(std::find(htmlCommand.begin(), htmlCommand.end(), pair) - htmlCommand.begin());
    };
    bool open = false;
    for (std::size_t index = 0; index < characters.size();) {
        if (const std::size_t marker = markerAt(index); marker != kNoMarker) {
            if (open) {
                out += "</font>";
            } else {
                out += "<font color='#";
                out += htmlCommandColorVal[marker];
                out += "'>";
            }
            open = !open;
            index += 2;
            continue;
        }
        out += text.substr(characters[index].first, characters[index].second);
        ++index;
    }
    if (open) out += "</font>";
    return out;
}

}  // namespace dialog
