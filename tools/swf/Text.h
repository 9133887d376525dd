#pragma once

#include "tools/swf/Movie.h"

#include <optional>
#include <string>
#include <vector>

/// Font and text tags.
namespace swf {

struct KerningRecord {
    int left = 0, right = 0, adjustment = 0;
};

/// DefineFont2 (or 3) without glyph shapes: every glyph is an empty shape, so the code table follows the offsets.
struct Font {
    int version = 2;  ///< 2 or 3
    std::string name = "Menu Sans";
    bool bold = false, italic = false, wideCodes = false;
    std::vector<int> codes = {};
    /// With a layout: ascent, descent, leading, one advance a glyph, and kerning.
    std::optional<std::vector<int>> advances = {};
    int ascent = 0, descent = 0, leading = 0;
    std::vector<KerningRecord> kerning = {};
};

Tag defineFont(int id, const Font& font);
Tag defineFontName(int id, std::string_view name, std::string_view copyright = "");
/// One zone record a glyph, with no zones.
Tag defineFontAlignZones(int id, int glyphCount);

struct TextRecord {
    std::optional<int> fontId = {};
    std::optional<Color> color = {};
    std::optional<int> x = {}, y = {};
    int height = 240;                              ///< Written with the font.
    std::vector<std::pair<int, int>> glyphs = {};  ///< Index and advance.
};

/// DefineText (`withAlpha` false) or DefineText2.
Tag defineText(int id, const Rect& bound, const std::vector<TextRecord>& records, bool withAlpha = true);

struct EditText {
    Rect bound = {};
    std::optional<std::string> text = {};
    std::string variable = {};
    bool multiline = false, readOnly = false, border = false, html = false;
    std::optional<int> fontId = {};
    int height = 240;
    std::optional<Color> color = {};
    std::optional<int> maxLength = {};
    std::optional<int> align = {};  ///< With margins, indent and leading of 0.
};

Tag defineEditText(int id, const EditText& field);

}  // namespace swf
