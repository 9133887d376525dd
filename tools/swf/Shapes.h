#pragma once

#include "tools/swf/Movie.h"

#include <optional>
#include <vector>

/// Shape tags. Points are absolute, in twips; the writer turns them into the file's deltas.
namespace swf {

struct GradientStop {
    int ratio = 0;  ///< 0 to 255.
    Color color = {};
};

struct FillStyle {
    enum Type { Solid = 0x00, Linear = 0x10, Radial = 0x12, RepeatingBitmap = 0x40, ClippedBitmap = 0x41 };

    int type = Solid;
    Color color = {};
    Matrix matrix = {};  ///< Gradients and bitmaps.
    std::vector<GradientStop> stops = {};
    int bitmapId = 0;
};

struct LineStyle {
    int width = 20;  ///< Twips.
    Color color = {};
};

/// One shape record. Styles are 1-based, 0 for none; what is left out stays as it was. After NewStyles, 1 is the
/// first of the new styles.
struct ShapeRecord {
    enum Kind { MoveTo, Styles, LineTo, CurveTo, NewStyles };

    Kind kind = LineTo;
    int x = 0, y = 0;                ///< MoveTo, LineTo and CurveTo's anchor.
    int controlX = 0, controlY = 0;  ///< CurveTo.
    std::optional<int> fill0 = {}, fill1 = {}, line = {};
    std::vector<FillStyle> newFills = {};  ///< NewStyles.
    std::vector<LineStyle> newLines = {};

    static ShapeRecord moveTo(int x, int y) { return {.kind = MoveTo, .x = x, .y = y}; }
    static ShapeRecord lineTo(int x, int y) { return {.kind = LineTo, .x = x, .y = y}; }
    static ShapeRecord curveTo(int cx, int cy, int x, int y) {
        return {.kind = CurveTo, .x = x, .y = y, .controlX = cx, .controlY = cy};
    }
    static ShapeRecord styles(std::optional<int> fill0, std::optional<int> fill1, std::optional<int> line = {}) {
        return {.kind = Styles, .fill0 = fill0, .fill1 = fill1, .line = line};
    }
};

struct Shape {
    int version = 3;  ///< DefineShape, 2, 3 or 4 (the last without its extra fields' meaning).
    Rect bound = {};
    std::vector<FillStyle> fills = {};
    std::vector<LineStyle> lines = {};
    std::vector<ShapeRecord> records = {};
};

Tag defineShape(int id, const Shape& shape);

struct MorphLine {
    int startWidth = 20, endWidth = 20;
    Color startColor = {}, endColor = {};
    bool filled = false;  ///< DefineMorphShape2 only: a fill in place of the colours.
};

/// Solid fills only. The end records repeat the start's edges with other points, and carry no styles.
struct MorphShape {
    bool version2 = false;
    Rect startBound = {}, endBound = {};
    std::vector<std::pair<Color, Color>> fills = {};
    std::vector<MorphLine> lines = {};
    std::vector<ShapeRecord> startRecords = {};
    std::vector<ShapeRecord> endRecords = {};
};

Tag defineMorphShape(int id, const MorphShape& morph);

/// A closed polygon filled from its right side with fill 1, and optionally stroked with line 1.
std::vector<ShapeRecord> polygon(const std::vector<std::pair<int, int>>& points, bool stroked = false);

}  // namespace swf
