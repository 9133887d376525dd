/*
 * Turns lists of fills, lines and shape records into the bodies of shape and morph tags. Styles go
 * first, then the bit widths of style indices, then the records, which are packed without padding
 * between edges. The record writer needs the same widths that were just written, or a reader would
 * lose its place in the bits. A morph runs its start and end records through that writer
 * separately, and each list ends with six zero bits and padding.
 */
#include "tools/swf/Shapes.h"

#include "tools/swf/BitWriter.h"

#include <algorithm>
#include <bit>

namespace swf {
namespace {

constexpr int kCodes[] = {0, 2, 22, 32, 83};

// Enough bits for the indices 0 to value, where 0 means no style: 3 styles take 2 bits, 4 take 3.
int unsignedWidth(int value) {
    return value <= 0 ? 0 : std::bit_width(static_cast<unsigned>(value));
}

void writeColor(BitWriter& out, Color color, int version) {
    if (version >= 3) {
        out.rgba(color);
    } else {
        out.rgb(color);
    }
}

void writeCount(BitWriter& out, size_t count) {
    if (count < 255) {
        out.u8(static_cast<int64_t>(count));
    } else {
        // 255 marks the longer form, so a count of exactly 255 needs it too and takes three bytes.
        out.u8(255).u16(static_cast<int64_t>(count));
    }
}

void writeFill(BitWriter& out, const FillStyle& fill, int version) {
    out.u8(fill.type);
    if (fill.type == FillStyle::Solid) {
        writeColor(out, fill.color, version);
    } else if (fill.type == FillStyle::Linear || fill.type == FillStyle::Radial) {
        out.matrix(fill.matrix).u8(static_cast<int64_t>(fill.stops.size()));
        for (const GradientStop& stop : fill.stops) {
            out.u8(stop.ratio);
            writeColor(out, stop.color, version);
        }
    } else {
        out.u16(fill.bitmapId).matrix(fill.matrix);
    }
}

void writeStyles(BitWriter& out, const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
                 int version) {
    writeCount(out, fills.size());
    for (const FillStyle& fill : fills) writeFill(out, fill, version);
    writeCount(out, lines.size());
    for (const LineStyle& line : lines) {
        out.u16(line.width);
        // These are 16 zero bits, exactly two bytes, ahead of the colour.
        if (version == 4)
            out.bits(2, 0).bits(2, 0).flag(false).flag(false).flag(false).flag(false).bits(5, 0).flag(false).bits(2, 0);
        writeColor(out, line.color, version == 4 ? 4 : version);
    }
}

// The pen follows each move and edge, since edges are stored as differences. The widths are
// copies, so new styles change them for the rest of this list only.
void writeRecords(BitWriter& out, const std::vector<ShapeRecord>& records, int fillBits, int lineBits, int version) {
    int penX = 0, penY = 0;
    for (const ShapeRecord& record : records) {
        switch (record.kind) {
        case ShapeRecord::MoveTo: {
            // A move is measured from the shape's origin, not from the pen. One bit for each
            // coordinate is kept even for (0, 0).
            const int width = std::max(1, BitWriter::signedWidth({record.x, record.y}));
            out.flag(false).bits(5, 0x01).bits(5, width).bits(width, record.x).bits(width, record.y);
            penX = record.x;
            penY = record.y;
            break;
        }
        case ShapeRecord::Styles: {
            // Only the styles that are set get a flag and an index. At least one has to be set,
            // because six zero bits end the list.
            const int flags = (record.fill0 ? 0x02 : 0) | (record.fill1 ? 0x04 : 0) | (record.line ? 0x08 : 0);
            out.flag(false).bits(5, flags);
            if (record.fill0) out.bits(fillBits, *record.fill0);
            if (record.fill1) out.bits(fillBits, *record.fill1);
            if (record.line) out.bits(lineBits, *record.line);
            break;
        }
        case ShapeRecord::NewStyles: {
            out.flag(false).bits(5, 0x10);
            writeStyles(out, record.newFills, record.newLines, version);
            // Later indices refer to the new lists, so their widths replace the old ones.
            fillBits = unsignedWidth(static_cast<int>(record.newFills.size()));
            lineBits = unsignedWidth(static_cast<int>(record.newLines.size()));
            out.bits(4, fillBits).bits(4, lineBits);
            break;
        }
        case ShapeRecord::LineTo: {
            const int dx = record.x - penX, dy = record.y - penY;
            // The field stores the width less 2, hence the minimum of 2. A step of 100 twips needs
            // 8 bits, stored as 6. The field's highest value, 15, stands for 17 bits.
            const int width = std::max(2, BitWriter::signedWidth({dx, dy}));
            out.flag(true).flag(true).bits(4, width - 2).flag(true).bits(width, dx).bits(width, dy);
            penX = record.x;
            penY = record.y;
            break;
        }
        case ShapeRecord::CurveTo: {
            const int cdx = record.controlX - penX, cdy = record.controlY - penY;
            // The anchor counts from the control point, not from the pen: from (0, 0) by (50, 0)
            // to (50, 50) the four values are 50, 0, 0, 50.
            const int adx = record.x - record.controlX, ady = record.y - record.controlY;
            const int width = std::max(2, BitWriter::signedWidth({cdx, cdy, adx, ady}));
            out.flag(true).flag(false).bits(4, width - 2);
            for (const int value : {cdx, cdy, adx, ady}) out.bits(width, value);
            penX = record.x;
            penY = record.y;
            break;
        }
        }
    }
}

}  // namespace

Tag defineShape(int id, const Shape& shape) {
    BitWriter out;
    out.u16(id).rect(shape.bound);
    if (shape.version == 4) out.rect(shape.bound).u8(0);
    writeStyles(out, shape.fills, shape.lines, shape.version);

    int fillBits = unsignedWidth(static_cast<int>(shape.fills.size()));
    int lineBits = unsignedWidth(static_cast<int>(shape.lines.size()));
    out.bits(4, fillBits).bits(4, lineBits);

    writeRecords(out, shape.records, fillBits, lineBits, shape.version);
    out.flag(false).bits(5, 0).align();
    return {kCodes[std::clamp(shape.version, 1, 4)], out.bytes()};
}

Tag defineMorphShape(int id, const MorphShape& morph) {
    BitWriter out;
    out.u16(id).rect(morph.startBound).rect(morph.endBound);
    if (morph.version2) out.rect(morph.startBound).rect(morph.endBound).u8(0);
    // Edges and styles get writers of their own, because their combined size goes ahead of them
    // and leads a reader to the end records.
    BitWriter edges;
    const int fillBits = unsignedWidth(static_cast<int>(morph.fills.size()));
    const int lineBits = unsignedWidth(static_cast<int>(morph.lines.size()));
    edges.bits(4, fillBits).bits(4, lineBits);
    writeRecords(edges, morph.startRecords, fillBits, lineBits, 3);
    edges.flag(false).bits(5, 0).align();

    BitWriter styles;
    writeCount(styles, morph.fills.size());
    for (const auto& [from, to] : morph.fills) styles.u8(0).rgba(from).rgba(to);
    writeCount(styles, morph.lines.size());
    for (const MorphLine& line : morph.lines) {
        styles.u16(line.startWidth).u16(line.endWidth);
        if (morph.version2) {
            styles.bits(2, 0).bits(2, 0).flag(line.filled).bits(11, 0);
            // A filled line carries a solid fill, type 0 and two colours, and so skips the plain
            // colours below.
            if (line.filled) {
                styles.u8(0).rgba(line.startColor).rgba(line.endColor);
                continue;
            }
        }
        styles.rgba(line.startColor).rgba(line.endColor);
    }
    out.u32(styles.size() + edges.size()).append(styles.bytes()).append(edges.bytes());
    BitWriter end;
    end.bits(4, fillBits).bits(4, lineBits);
    writeRecords(end, morph.endRecords, fillBits, lineBits, 3);
    end.flag(false).bits(5, 0).align();
    out.append(end.bytes());
    return {morph.version2 ? 84 : 46, out.bytes()};
}

std::vector<ShapeRecord> polygon(const std::vector<std::pair<int, int>>& points, bool stroked) {
    std::vector<ShapeRecord> records;
    if (points.empty()) return records;
    records.push_back(ShapeRecord::moveTo(points[0].first, points[0].second));
    // Without a stroke the line style is left out, not set to 0, so one chosen by earlier records
    // stays in force.
    records.push_back(ShapeRecord::styles(0, 1, stroked ? std::optional<int>(1) : std::nullopt));
    for (size_t i = 1; i < points.size(); ++i)
        records.push_back(ShapeRecord::lineTo(points[i].first, points[i].second));
    records.push_back(ShapeRecord::lineTo(points[0].first, points[0].second));
    return records;
}

}  // namespace swf
