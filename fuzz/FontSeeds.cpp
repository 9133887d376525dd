#include "FontSeeds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// Big-endian fields, as TrueType lays them out.
class Be {
public:
    Be& u8(uint32_t value) {
        m_bytes.push_back(static_cast<char>(value & 0xFF));
        return *this;
    }
    Be& u16(uint32_t value) { return u8(value >> 8).u8(value); }
    Be& i16(int value) { return u16(static_cast<uint32_t>(value) & 0xFFFF); }
    Be& u32(uint32_t value) { return u16(value >> 16).u16(value); }
    Be& tag(std::string_view tag) { return raw(tag.substr(0, 4)); }
    Be& raw(std::string_view bytes) {
        m_bytes.append(bytes);
        return *this;
    }
    Be& zeros(size_t count) {
        m_bytes.append(count, '\0');
        return *this;
    }
    /// A fixed-point 2.14 number, as composites scale by.
    Be& f2dot14(double value) { return i16(static_cast<int>(value * 16384)); }
    size_t size() const { return m_bytes.size(); }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};

uint32_t checksumOf(std::string_view table) {
    uint32_t sum = 0;
    for (size_t at = 0; at < table.size(); at += 4) {
        uint32_t word = 0;
        for (size_t byte = 0; byte < 4; ++byte)
            word = word << 8 | (at + byte < table.size() ? static_cast<uint8_t>(table[at + byte]) : 0);
        sum += word;
    }
    return sum;
}

using Tables = std::map<std::string, std::string>;

/// The search fields of a directory of `count` entries of `unit` bytes: the largest power of two not above the count,
/// times the unit, its logarithm, and the rest.
void searchFields(Be& out, uint32_t count, uint32_t unit) {
    uint32_t power = 1, log = 0;
    while (power * 2 <= count) power *= 2, ++log;
    out.u16(power * unit).u16(log).u16(count * unit - power * unit);
}

/// The font file: the offset table, the directory in the order of the tags (the map's), each table padded to four
/// bytes with the checksum of its bytes, and the head table's adjustment that makes the whole file add up to the
/// format's constant.
std::string sfnt(const Tables& tables, uint32_t version = 0x00010000) {
    Be out;
    out.u32(version).u16(static_cast<uint32_t>(tables.size()));
    searchFields(out, static_cast<uint32_t>(tables.size()), 16);
    size_t offset = 12 + 16 * tables.size();
    for (const auto& [tag, bytes] : tables) {
        out.tag(tag).u32(checksumOf(bytes)).u32(static_cast<uint32_t>(offset)).u32(static_cast<uint32_t>(bytes.size()));
        offset += (bytes.size() + 3) / 4 * 4;
    }
    size_t head = 0;
    for (const auto& [tag, bytes] : tables) {
        if (tag == "head") head = out.size();
        out.raw(bytes).zeros((4 - bytes.size() % 4) % 4);
    }
    std::string file = out.str();
    if (tables.contains("head") && tables.at("head").size() >= 12) {
        const uint32_t adjustment = 0xB1B0AFBA - checksumOf(file);
        for (int byte = 0; byte < 4; ++byte)
            file[head + 8 + static_cast<size_t>(byte)] = static_cast<char>(adjustment >> (24 - 8 * byte));
    }
    return file;
}

// Glyphs.

struct Point {
    int x, y;
    bool on = true;
};
using Contour = std::vector<Point>;

struct Box {
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

Box boxOf(const std::vector<Contour>& contours) {
    Box box{32767, 32767, -32768, -32768};
    for (const Contour& contour : contours)
        for (const Point& point : contour) {
            box.xMin = std::min(box.xMin, point.x), box.yMin = std::min(box.yMin, point.y);
            box.xMax = std::max(box.xMax, point.x), box.yMax = std::max(box.yMax, point.y);
        }
    return box;
}

/// A simple glyph. Each coordinate is written the shortest way: unchanged, a byte with its sign in the flags, or a
/// word; equal flags in a row are written once with a count.
std::string simpleGlyph(const std::vector<Contour>& contours, std::string_view instructions = {}) {
    constexpr uint8_t kOn = 0x01, kXShort = 0x02, kYShort = 0x04, kRepeat = 0x08, kXSame = 0x10, kYSame = 0x20;
    const Box box = boxOf(contours);
    Be out;
    out.i16(static_cast<int>(contours.size())).i16(box.xMin).i16(box.yMin).i16(box.xMax).i16(box.yMax);
    int end = -1;
    for (const Contour& contour : contours) out.u16(static_cast<uint32_t>(end += static_cast<int>(contour.size())));
    out.u16(static_cast<uint32_t>(instructions.size())).raw(instructions);
    std::vector<uint8_t> flags;
    Be xs, ys;
    int x = 0, y = 0;
    for (const Contour& contour : contours)
        for (const Point& point : contour) {
            uint8_t flag = point.on ? kOn : 0;
            const auto code = [&flag](int delta, uint8_t shortBit, uint8_t sameBit, Be& into) {
                if (delta == 0) {
                    flag |= sameBit;
                } else if (std::abs(delta) < 256) {
                    flag |= shortBit | (delta > 0 ? sameBit : 0);
                    into.u8(static_cast<uint32_t>(std::abs(delta)));
                } else {
                    into.i16(delta);
                }
            };
            code(point.x - x, kXShort, kXSame, xs);
            code(point.y - y, kYShort, kYSame, ys);
            x = point.x, y = point.y;
            flags.push_back(flag);
        }
    for (size_t at = 0; at < flags.size();) {
        size_t run = 1;
        while (at + run < flags.size() && flags[at + run] == flags[at] && run < 256) ++run;
        if (run > 2) {
            out.u8(flags[at] | kRepeat).u8(static_cast<uint32_t>(run - 1));
        } else {
            for (size_t i = 0; i < run; ++i) out.u8(flags[at]);
        }
        at += run;
    }
    out.raw(xs.str()).raw(ys.str());
    return out.str();
}

/// A part of a composite glyph: another glyph, moved by an offset or so that one of its points meets one of those
/// placed before, and scaled by nothing, one factor, one a direction or a matrix.
struct Component {
    uint16_t glyph;
    int first = 0, second = 0;  ///< The offset, or the two points that meet.
    bool byPoints = false;
    std::vector<double> scale = {};  ///< None, one, two or four values.
    uint16_t moreFlags = 0;          ///< Rounding, the metrics of this part, overlap, the offset scaled or not.
};

std::string compositeGlyph(const std::vector<Component>& parts, Box box, std::string_view instructions = {}) {
    constexpr uint16_t kWords = 0x0001, kXY = 0x0002, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040,
                       kMatrix = 0x0080, kInstructions = 0x0100;
    Be out;
    out.i16(-1).i16(box.xMin).i16(box.yMin).i16(box.xMax).i16(box.yMax);
    for (size_t i = 0; i < parts.size(); ++i) {
        const Component& part = parts[i];
        const bool words = part.byPoints
                               ? part.first > 255 || part.second > 255
                               : part.first < -128 || part.first > 127 || part.second < -128 || part.second > 127;
        uint16_t flags = part.moreFlags | (words ? kWords : 0) | (part.byPoints ? 0 : kXY);
        if (part.scale.size() == 1) flags |= kScale;
        if (part.scale.size() == 2) flags |= kXYScale;
        if (part.scale.size() == 4) flags |= kMatrix;
        if (i + 1 < parts.size()) flags |= kMore;
        if (i + 1 == parts.size() && !instructions.empty()) flags |= kInstructions;
        out.u16(flags).u16(part.glyph);
        if (words) {
            out.i16(part.first).i16(part.second);
        } else {
            out.u8(static_cast<uint32_t>(part.first) & 0xFF).u8(static_cast<uint32_t>(part.second) & 0xFF);
        }
        for (const double value : part.scale) out.f2dot14(value);
    }
    if (!instructions.empty()) out.u16(static_cast<uint32_t>(instructions.size())).raw(instructions);
    return out.str();
}

// Character maps: from a character to its glyph.

using CharMap = std::map<uint32_t, uint16_t>;

/// Format 4, segments of the 16-bit plane: each run of characters whose glyphs follow each other is a segment with
/// a delta; with `array`, the glyphs are listed for each character of one segment instead.
std::string cmapFormat4(const CharMap& map, bool array = false) {
    struct Segment {
        uint32_t start, end;
        int delta;
        std::vector<uint16_t> glyphs;
    };
    std::vector<Segment> segments;
    for (const auto& [code, glyph] : map) {
        if (code > 0xFFFE) continue;
        if (array && !segments.empty()) {
            Segment& last = segments.back();
            for (uint32_t skipped = last.end + 1; skipped < code; ++skipped) last.glyphs.push_back(0);
            last.end = code, last.glyphs.push_back(glyph);
            continue;
        }
        const int delta = static_cast<int>(glyph) - static_cast<int>(code);
        if (!array && !segments.empty() && segments.back().end + 1 == code && segments.back().delta == delta) {
            segments.back().end = code;
        } else {
            segments.push_back({code, code, delta, {glyph}});
        }
    }
    segments.push_back({0xFFFF, 0xFFFF, 1, {}});
    const uint32_t count = static_cast<uint32_t>(segments.size());
    Be body;
    for (const Segment& segment : segments) body.u16(segment.end);
    body.u16(0);
    for (const Segment& segment : segments) body.u16(segment.start);
    for (const Segment& segment : segments) body.i16(array && segment.start != 0xFFFF ? 0 : segment.delta);
    // The glyphs of a listed segment follow the offsets: each offset counts from its own place.
    size_t listed = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const bool list = array && segments[i].start != 0xFFFF;
        body.u16(list ? static_cast<uint32_t>((segments.size() - i + listed) * 2) : 0);
        if (list) listed += segments[i].glyphs.size();
    }
    for (const Segment& segment : segments)
        if (array && segment.start != 0xFFFF)
            for (const uint16_t glyph : segment.glyphs) body.u16(glyph);
    Be out;
    out.u16(4).u16(static_cast<uint32_t>(14 + body.size())).u16(0).u16(count * 2);
    searchFields(out, count, 2);
    out.raw(body.str());
    return out.str();
}

/// Formats 12 and 13: groups of characters over the whole range of Unicode, each to glyphs that follow each other
/// (12) or all to one glyph (13).
std::string cmapGroups(uint32_t format, const std::vector<std::array<uint32_t, 3>>& groups) {
    Be out;
    out.u16(format).u16(0).u32(static_cast<uint32_t>(16 + 12 * groups.size())).u32(0);
    out.u32(static_cast<uint32_t>(groups.size()));
    for (const auto& [start, end, glyph] : groups) out.u32(start).u32(end).u32(glyph);
    return out.str();
}

/// Format 0, a glyph of each of 256 bytes; format 6, the glyphs of a run of characters.
std::string cmapFormat0(const CharMap& map) {
    Be out;
    out.u16(0).u16(262).u16(0);
    for (uint32_t code = 0; code < 256; ++code) out.u8(map.contains(code) ? map.at(code) : 0);
    return out.str();
}

std::string cmapFormat6(uint32_t first, const std::vector<uint16_t>& glyphs) {
    Be out;
    out.u16(6).u16(static_cast<uint32_t>(10 + 2 * glyphs.size())).u16(0).u16(first);
    out.u16(static_cast<uint32_t>(glyphs.size()));
    for (const uint16_t glyph : glyphs) out.u16(glyph);
    return out.str();
}

/// Format 14: variation sequences of one selector, some meaning the character's own glyph, some another.
std::string cmapFormat14(uint32_t selector, uint32_t defaultStart, uint32_t defaultMore,
                         const std::vector<std::pair<uint32_t, uint16_t>>& others) {
    const uint32_t records = 10 + 11, defaults = records, nonDefaults = defaults + 4 + 4;
    Be out;
    out.u16(14).u32(static_cast<uint32_t>(nonDefaults + 4 + 5 * others.size())).u32(1);
    out.u8(selector >> 16).u16(selector).u32(defaults).u32(nonDefaults);
    out.u32(1).u8(defaultStart >> 16).u16(defaultStart).u8(defaultMore);
    out.u32(static_cast<uint32_t>(others.size()));
    for (const auto& [code, glyph] : others) out.u8(code >> 16).u16(code).u16(glyph);
    return out.str();
}

struct Encoding {
    uint16_t platform, encoding;
    std::string subtable;
};

std::string cmapOf(const std::vector<Encoding>& encodings) {
    Be out;
    out.u16(0).u16(static_cast<uint32_t>(encodings.size()));
    size_t offset = 4 + 8 * encodings.size();
    for (const Encoding& encoding : encodings) {
        out.u16(encoding.platform).u16(encoding.encoding).u32(static_cast<uint32_t>(offset));
        offset += encoding.subtable.size();
    }
    for (const Encoding& encoding : encodings) out.raw(encoding.subtable);
    return out.str();
}

// The tables that every face needs.

struct Font {
    std::vector<std::string> glyphs;                         ///< glyf entries; an empty one has no outline.
    std::vector<std::pair<uint16_t, int16_t>> metrics = {};  ///< Advance and left side bearing; the last repeats.
    std::string cmap;
    uint32_t unitsPerEm = 1024;
    bool longLocations = false;
    uint16_t macStyle = 0;
    uint16_t maxComponentDepth = 1;
    uint16_t maxStack = 64, maxFunctions = 4, maxStorage = 4, maxTwilight = 4, maxInstructions = 64;
    Tables more = {};
};

std::string headOf(const Font& font) {
    Be out;
    out.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0x000B).u16(font.unitsPerEm);
    out.zeros(16);  // Created and modified.
    out.i16(-64).i16(-256).i16(static_cast<int>(font.unitsPerEm)).i16(static_cast<int>(font.unitsPerEm));
    out.u16(font.macStyle).u16(8).i16(2).i16(font.longLocations ? 1 : 0).i16(0);
    return out.str();
}

std::string hheaOf(const Font& font, size_t metrics) {
    const int em = static_cast<int>(font.unitsPerEm);
    Be out;
    out.u32(0x00010000).i16(em * 4 / 5).i16(-em / 5).i16(em / 10).u16(font.unitsPerEm);
    out.i16(0).i16(0).i16(em).i16(1).i16(0).i16(0).zeros(8).i16(0).u16(static_cast<uint32_t>(metrics));
    return out.str();
}

std::string maxpOf(const Font& font) {
    Be out;
    out.u32(0x00010000).u16(static_cast<uint32_t>(font.glyphs.size())).u16(1024).u16(64).u16(1024).u16(64);
    out.u16(2).u16(font.maxTwilight).u16(font.maxStorage).u16(font.maxFunctions).u16(0).u16(font.maxStack);
    out.u16(font.maxInstructions).u16(8).u16(font.maxComponentDepth);
    return out.str();
}

Tables tablesOf(const Font& font) {
    Tables tables = font.more;
    Be glyf, loca;
    for (const std::string& glyph : font.glyphs) {
        if (font.longLocations) {
            loca.u32(static_cast<uint32_t>(glyf.size()));
        } else {
            loca.u16(static_cast<uint32_t>(glyf.size() / 2));
        }
        // Short locations count words: each glyph starts on an even byte.
        glyf.raw(glyph).zeros(glyph.size() % 2);
    }
    if (font.longLocations) {
        loca.u32(static_cast<uint32_t>(glyf.size()));
    } else {
        loca.u16(static_cast<uint32_t>(glyf.size() / 2));
    }
    std::vector<std::pair<uint16_t, int16_t>> metrics = font.metrics;
    if (metrics.empty())
        for (size_t i = 0; i < font.glyphs.size(); ++i)
            metrics.emplace_back(static_cast<uint16_t>(font.unitsPerEm / 2 + 37 * i % 300), 10);
    Be hmtx;
    for (const auto& [advance, bearing] : metrics) hmtx.u16(advance).i16(bearing);
    // Glyphs beyond the metrics have the last advance and bearings of their own.
    for (size_t i = metrics.size(); i < font.glyphs.size(); ++i) hmtx.i16(5);
    tables.try_emplace("head", headOf(font));
    tables.try_emplace("hhea", hheaOf(font, metrics.size()));
    tables.try_emplace("maxp", maxpOf(font));
    tables.try_emplace("hmtx", hmtx.str());
    tables.try_emplace("loca", loca.str());
    tables.try_emplace("glyf", glyf.str());
    tables.try_emplace("cmap", font.cmap);
    return tables;
}

// Outlines.

Contour square(int x0, int y0, int x1, int y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

/// A ring of quadratic curves, off-curve points between on-curve ones, and one of off-curve points alone, whose
/// on-curve points lie halfway between them.
Contour ring(int cx, int cy, int r, bool allOff) {
    static constexpr int kAround[8][2] = {{10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}, {0, -10}, {7, -7}};
    Contour contour;
    for (int i = 0; i < 8; ++i)
        contour.push_back({cx + kAround[i][0] * r / 10, cy + kAround[i][1] * r / 10, !allOff && i % 2 == 0});
    return contour;
}

/// The glyphs of most fonts here: .notdef, a space, a block, a ring with a hole, a letter of curves only, a glyph of
/// one point, one of two contours that cross, and one far out at the ends of the coordinates' range.
std::vector<std::string> everydayGlyphs(int em) {
    return {
        simpleGlyph({square(50, 0, em / 2, em * 3 / 4), square(100, 50, em / 2 - 50, em * 3 / 4 - 50)}),
        "",
        simpleGlyph({square(0, 0, em / 2, em / 2)}),
        simpleGlyph({ring(em / 2, em / 3, em / 3, false), ring(em / 2, em / 3, em / 6, false)}),
        simpleGlyph({ring(em / 3, em / 3, em / 4, true), ring(em / 3, -em / 4, em / 5, true)}),
        simpleGlyph({{{em / 4, em / 4}}}),
        simpleGlyph({square(0, 0, em, em / 3), {{0, 0}, {em / 2, em}, {em, 0}}}),
        // Each step between points is a 16-bit difference, so the edges go to the ends of the range in three.
        simpleGlyph({{{-32768, -32768},
                      {-10000, -32768, false},
                      {10000, -32768},
                      {32767, -32768},
                      {32767, -10000},
                      {32767, 10000, false},
                      {32767, 32767},
                      {10000, 32767},
                      {-10000, 32767},
                      {-32768, 32767},
                      {-32768, 10000},
                      {-32768, -10000, false}},
                     {{0, 0, false}, {1, 1, false}}}),
    };
}

/// Latin letters, an accent, the euro, kana, hangul and ideographs, to the glyphs above.
CharMap everydayMap() {
    return {{' ', 1},    {'A', 2},    {'B', 2},    {'O', 3},    {'g', 4},    {'.', 5},
            {'W', 6},    {'?', 7},    {'0', 3},    {0xE9, 4},   {0x20AC, 6}, {0x3042, 3},
            {0x30AB, 2}, {0xAC00, 6}, {0xD55C, 3}, {0x4E2D, 4}, {0xFFFD, 7}};
}

std::string everydayCmap() {
    return cmapOf({{3, 1, cmapFormat4(everydayMap())}});
}

// Hinting programs.

namespace tt {
constexpr uint8_t SVTCA_Y = 0x00, SVTCA_X = 0x01, SRP0 = 0x10, RTG = 0x18, SCVTCI = 0x1D, JMPR = 0x1C, DUP = 0x20,
                  POP = 0x21, LOOPCALL = 0x2A, CALL = 0x2B, FDEF = 0x2C, ENDF = 0x2D, MDAP_R = 0x2F, IUP_Y = 0x30,
                  IUP_X = 0x31, SHPIX = 0x38, IP = 0x39, MIAP_R = 0x3F, NPUSHB = 0x40, WS = 0x42, RS = 0x43,
                  WCVTP = 0x44, MPPEM = 0x4B, LT = 0x50, IF = 0x58, EIF = 0x59, DELTAP1 = 0x5D, SROUND = 0x76,
                  SCANCTRL = 0x85, GETINFO = 0x88, SCANTYPE = 0x8D, PUSHB_1 = 0xB0, PUSHB_2 = 0xB1, PUSHB_3 = 0xB2,
                  PUSHW_1 = 0xB8, MDRP = 0xC0, MIRP = 0xE0;
}  // namespace tt

std::string program(std::initializer_list<uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

/// Two functions: one rounds a point to the grid, one writes a control value by the size in pixels.
std::string fontProgram() {
    using namespace tt;
    return program({PUSHB_1, 0, FDEF, MDAP_R, ENDF,                                                          //
                    PUSHB_1, 1, FDEF, MPPEM,  PUSHB_1, 20,      LT, IF, PUSHB_2, 0,   64, WCVTP, EIF, ENDF,  //
                    PUSHB_1, 2, FDEF, DUP,    RS,      PUSHB_1, 1,  WS, POP,     ENDF});
}

/// The control value program: drop-out control, a control value written, storage written and read, rounding.
std::string controlValueProgram() {
    using namespace tt;
    return program({PUSHW_1, 0x01,    0xFF, SCANCTRL, PUSHB_1, 4,       SCANTYPE, PUSHB_1, 0x44, SCVTCI,
                    PUSHB_1, 1,       CALL, PUSHB_2,  1,       7,       WS,       PUSHB_1, 1,    RS,
                    POP,     PUSHB_1, 0x48, SROUND,   RTG,     PUSHB_1, 1,        GETINFO, POP});
}

/// A glyph's program: points rounded and moved by control values, interpolated, shifted by a delta at 12 pixels,
/// and the untouched points moved with them.
std::string glyphProgram() {
    using namespace tt;
    return program({SVTCA_Y,
                    PUSHB_2,
                    0,
                    0,
                    CALL,
                    PUSHB_3,
                    2,
                    0,
                    0,
                    MIAP_R,
                    PUSHB_1,
                    1,
                    SRP0,
                    PUSHB_2,
                    3,
                    1,
                    static_cast<uint8_t>(MIRP | 0x1D),
                    PUSHB_3,
                    1,
                    3,
                    2,
                    SRP0,
                    IP,
                    PUSHB_3,
                    0x30,
                    1,
                    1,
                    DELTAP1,
                    SVTCA_X,
                    PUSHB_2,
                    1,
                    0,
                    CALL,
                    PUSHB_2,
                    2,
                    1,
                    static_cast<uint8_t>(MDRP | 0x04),
                    PUSHB_2,
                    0,
                    32,
                    SHPIX,
                    IUP_Y,
                    IUP_X});
}

std::string cvtTable() {
    Be out;
    for (const int value : {0, 64, 700, -200, 32767}) out.i16(value);
    return out.str();
}

std::string gaspTable() {
    return Be().u16(1).u16(2).u16(8).u16(0x000A).u16(0xFFFF).u16(0x000F).str();
}

// The optional tables.

std::string os2Table(uint16_t weight, uint16_t selection) {
    Be out;
    out.u16(4).i16(500).u16(weight).u16(5).u16(0);
    for (int i = 0; i < 10; ++i) out.i16(100 + i);  // Sub- and superscripts, strikeout.
    out.i16(0).zeros(10).u32(0x00000003).u32(0x10000000).u32(0x00000010).u32(0).tag("SLRD");
    out.u16(selection).u16(0x20).u16(0xFFFD).i16(800).i16(-200).i16(100).u16(900).u16(250);
    out.u32(0x00000001).u32(0).i16(500).i16(700).u16(0).u16(0x20).u16(2);
    return out.str();
}

std::string postTable(bool names, size_t glyphs) {
    Be out;
    out.u32(names ? 0x00020000 : 0x00030000).u32(0xFFF40000).i16(-100).i16(50).u32(0).zeros(16);
    if (!names) return out.str();
    out.u16(static_cast<uint32_t>(glyphs));
    // Standard Macintosh names first, then names of our own, one index beyond them all.
    for (size_t i = 0; i < glyphs; ++i) out.u16(i < 3 ? static_cast<uint32_t>(i) : static_cast<uint32_t>(255 + i));
    for (size_t i = 3; i < glyphs; ++i) out.u8(5).raw("glyph").zeros(0);
    out.u8(0);
    return out.str();
}

std::string nameTable() {
    struct Record {
        uint16_t platform, encoding, language, name;
        std::string text;
    };
    const auto wide = [](std::string_view text) {
        std::string out;
        for (const char c : text) out += '\0', out += c;
        return out;
    };
    const std::vector<Record> records = {
        {1, 0, 0, 1, "Seed Sans"},          {3, 1, 0x409, 1, wide("Seed Sans")},
        {3, 1, 0x409, 2, wide("Regular")},  {3, 1, 0x409, 4, wide("Seed Sans")},
        {3, 1, 0x409, 6, wide("SeedSans")}, {3, 1, 0x412, 1, std::string("\xAC\x00", 2)}};
    Be out, strings;
    out.u16(0).u16(static_cast<uint32_t>(records.size())).u16(static_cast<uint32_t>(6 + 12 * records.size()));
    for (const Record& record : records) {
        out.u16(record.platform).u16(record.encoding).u16(record.language).u16(record.name);
        out.u16(static_cast<uint32_t>(record.text.size())).u16(static_cast<uint32_t>(strings.size()));
        strings.raw(record.text);
    }
    return out.raw(strings.str()).str();
}

std::string kernTable(const std::vector<std::array<int, 3>>& pairs) {
    Be out;
    out.u16(0).u16(1).u16(0).u16(static_cast<uint32_t>(14 + 6 * pairs.size())).u16(0x0001);
    out.u16(static_cast<uint32_t>(pairs.size()));
    searchFields(out, static_cast<uint32_t>(pairs.size()), 6);
    for (const auto& [left, right, value] : pairs)
        out.u16(static_cast<uint32_t>(left)).u16(static_cast<uint32_t>(right)).i16(value);
    return out.str();
}

// Embedded bitmaps.

/// An EBLC and EBDT pair with one strike of `ppem` pixels for glyphs 1 to 3, `depth` bits a pixel, in image format 1
/// (small metrics and rows of whole bytes) located by 32-bit offsets, and a second strike of glyph 2 alone located by
/// 16-bit offsets (index format 3) in image format 2 (rows of bits).
std::pair<std::string, std::string> bitmapTables(uint8_t ppem, uint8_t depth) {
    constexpr uint8_t kWidth = 8, kHeight = 8;
    const size_t row = (kWidth * depth + 7) / 8;
    Be data;
    data.u32(0x00020000);
    std::vector<uint32_t> offsets;
    for (int glyph = 1; glyph <= 3; ++glyph) {
        offsets.push_back(static_cast<uint32_t>(data.size()));
        data.u8(kHeight).u8(kWidth).u8(0).u8(kHeight).u8(kWidth + 1);
        for (size_t y = 0; y < kHeight; ++y)
            for (size_t x = 0; x < row; ++x) data.u8(static_cast<uint32_t>((x * 7 + y * 13 + glyph * 29) * 37));
    }
    offsets.push_back(static_cast<uint32_t>(data.size()));
    const uint32_t bitImage = static_cast<uint32_t>(data.size());
    data.u8(kHeight).u8(kWidth).u8(1).u8(kHeight - 1).u8(kWidth);
    for (size_t bits = 0; bits < (size_t{kWidth} * kHeight * depth + 7) / 8; ++bits) data.u8(0xA5 ^ bits);

    const auto lineMetrics = [](Be& out) {
        out.u8(7).u8(0xFF).u8(9).u8(1).u8(0).u8(0).u8(0).u8(0).u8(7).u8(0xFF).u8(0).u8(0);
    };
    Be location;
    location.u32(0x00020000).u32(2);
    const uint32_t arrays = 8 + 2 * 48;
    // The first strike: one subtable of format 1; the second: one of format 3.
    const uint32_t firstArray = arrays, firstSubtable = 8, firstSize = 8 + 4 * 4;
    const uint32_t secondArray = firstArray + firstSubtable + firstSize, secondSubtable = 8, secondSize = 8 + 2 * 2;
    for (const auto& [array, size, first, last, strike] :
         {std::array<uint32_t, 5>{firstArray, firstSubtable + firstSize, 1, 3, ppem},
          std::array<uint32_t, 5>{secondArray, secondSubtable + secondSize, 2, 2, static_cast<uint32_t>(ppem * 2)}}) {
        location.u32(array).u32(size).u32(1).u32(0);
        lineMetrics(location);
        lineMetrics(location);
        location.u16(first).u16(last).u8(strike).u8(strike).u8(depth).u8(0x01);
    }
    location.u16(1).u16(3).u32(firstSubtable);
    location.u16(1).u16(1).u32(offsets[0]);
    for (const uint32_t offset : offsets) location.u32(offset - offsets[0]);
    location.u16(2).u16(2).u32(secondSubtable);
    location.u16(3).u16(2).u32(bitImage);
    location.u16(0).u16(5 + static_cast<uint32_t>((size_t{kWidth} * kHeight * depth + 7) / 8));
    return {location.str(), data.str()};
}

}  // namespace

std::vector<std::pair<std::string, std::string>> handLaidFonts() {
    std::vector<std::pair<std::string, std::string>> fonts;
    const auto add = [&fonts](std::string name, const std::string& file) {
        fonts.emplace_back("byhand-" + std::move(name) + ".ttf", file);
    };

    // The tables that open a face, with short and with long locations, and with every optional table.
    Font plain{everydayGlyphs(1024)};
    plain.cmap = everydayCmap();
    add("plain", sfnt(tablesOf(plain)));
    Font longLocations = plain;
    longLocations.longLocations = true;
    add("long-locations", sfnt(tablesOf(longLocations)));
    Font complete = plain;
    complete.more = {{"OS/2", os2Table(400, 0x40)},
                     {"post", postTable(true, plain.glyphs.size())},
                     {"name", nameTable()},
                     {"kern", kernTable({{2, 3, -40}, {2, 6, 30}, {6, 2, -32768}})},
                     {"gasp", gaspTable()}};
    add("every-optional-table", sfnt(tablesOf(complete)));
    // Bold and italic by the header's style and the OS/2 selection, and the other version tag that the format takes.
    Font styled = complete;
    styled.macStyle = 0x0003;
    styled.more["OS/2"] = os2Table(700, 0x21);
    styled.more["post"] = postTable(false, 0);
    add("bold-italic", sfnt(tablesOf(styled), 0x74727565));

    // Every character map format the library reads, one encoding beside another.
    const CharMap map = everydayMap();
    Font maps = plain;
    // Listed glyphs over the Latin range alone: a listed segment holds every character between its ends.
    CharMap latin;
    for (const auto& [code, glyph] : map)
        if (code < 0x100) latin.emplace(code, glyph);
    maps.cmap = cmapOf({{0, 3, cmapFormat4(latin, true)},
                        {0, 4, cmapGroups(12, {{0x20, 0x7E, 1}, {0xAC00, 0xD7A3, 2}, {0x10000, 0x10FFFF, 3}})},
                        {0, 5, cmapFormat14(0xFE00, 'A', 2, {{'O', 4}, {0x4E2D, 6}})},
                        {1, 0, cmapFormat0(map)},
                        {3, 0, cmapFormat6(0x3040, {0, 3, 2, 3, 4, 5, 6, 7})},
                        {3, 10, cmapGroups(13, {{0x3000, 0x9FFF, 6}, {0xE000, 0xF8FF, 5}})}});
    add("every-character-map", sfnt(tablesOf(maps)));
    // Each format alone, so that the characters are looked up in it: the library picks a full Unicode map first.
    const std::pair<const char*, std::vector<Encoding>> alone[] = {
        {"0", {{1, 0, cmapFormat0(map)}}},
        {"4-listed", {{3, 1, cmapFormat4(latin, true)}}},
        {"6", {{3, 1, cmapFormat6(0x41, {2, 2, 3, 4, 5, 6, 7})}}},
        {"12", {{3, 10, cmapGroups(12, {{0x41, 0x47, 1}, {0xAC00, 0xAC06, 1}, {0x10000, 0x10006, 1}})}}},
        {"13", {{0, 6, cmapGroups(13, {{0x20, 0x7F, 2}, {0x3000, 0x9FFF, 6}, {0xAC00, 0xD7A3, 3}})}}},
        {"14", {{0, 5, cmapFormat14(0xFE0F, 0x20, 0xFF, {{'g', 6}, {0xAC00, 2}})}, {3, 1, cmapFormat4(map)}}},
    };
    for (const auto& [format, encodings] : alone) {
        Font one = plain;
        one.cmap = cmapOf(encodings);
        add(std::string("character-map-format-") + format, sfnt(tablesOf(one)));
    }
    // Maps of no subtable, of nothing but the end of the plane, and groups that reach past the glyphs there are.
    Font noMap = plain;
    noMap.cmap = cmapOf({});
    add("character-map-of-nothing", sfnt(tablesOf(noMap)));
    Font endOnly = plain;
    endOnly.cmap = cmapOf({{3, 1, cmapFormat4({})}});
    add("character-map-of-the-end-alone", sfnt(tablesOf(endOnly)));
    Font beyond = plain;
    beyond.cmap = cmapOf({{3, 10, cmapGroups(12, {{0x20, 0xFFFF, 65000}, {0xFFFF, 0x20, 1}})}});
    add("character-groups-beyond-the-glyphs", sfnt(tablesOf(beyond)));

    // Composites: by offsets in bytes and in words, by points that meet, scaled every way, with instructions; a
    // composite of composites to the depth that the maximum profile allows; one that holds itself, and one of a
    // glyph that is not there.
    Font composites = plain;
    composites.maxComponentDepth = 3;
    composites.glyphs.push_back(compositeGlyph({{2, 10, -10}, {3, 300, 2000, false, {0.5}}}, {0, 0, 1000, 1000}));
    composites.glyphs.push_back(compositeGlyph({{3, -20, 30, false, {1.5, 0.75}, 0x0004 | 0x0200},
                                                {6, 0, 0, false, {0.7, 0.7, -0.7, 0.7}, 0x0800},
                                                {4, 2, 5, true, {}, 0x1000}},
                                               {-100, -100, 1100, 1100}, glyphProgram()));
    composites.glyphs.push_back(compositeGlyph({{8, 0, 0}, {9, 100, 0, false, {-2.0}, 0x0400}}, {0, 0, 2000, 2000}));
    composites.glyphs.push_back(compositeGlyph({{10, 0, 0}, {11, 5, 5}}, {0, 0, 10, 10}));
    composites.glyphs.push_back(compositeGlyph({{12, 0, 0}}, {0, 0, 10, 10}));
    composites.glyphs.push_back(compositeGlyph({{60000, 0, 0}, {2, 0, 0}}, {0, 0, 10, 10}));
    composites.cmap = cmapOf({{3, 1,
                               cmapFormat4({{'A', 8},
                                            {'B', 9},
                                            {'C', 10},
                                            {'D', 11},
                                            {'E', 12},
                                            {'F', 13},
                                            {0xAC00, 10},
                                            {0x3042, 9},
                                            {0x4E2D, 13},
                                            {'g', 4}})}});
    add("composites", sfnt(tablesOf(composites)));

    // Hinting: a font program, a control value program and table, glyphs with programs of their own; then a glyph
    // program that jumps back on itself for ever, and one that pushes past the stack's end.
    Font hinted = plain;
    hinted.glyphs[2] = simpleGlyph({square(0, 0, 512, 512)}, glyphProgram());
    hinted.glyphs[3] = simpleGlyph({ring(512, 341, 341, false), ring(512, 341, 170, false)}, glyphProgram());
    hinted.more = {
        {"fpgm", fontProgram()}, {"prep", controlValueProgram()}, {"cvt ", cvtTable()}, {"gasp", gaspTable()}};
    add("hinted", sfnt(tablesOf(hinted)));
    Font looping = hinted;
    looping.glyphs[2] = simpleGlyph({square(0, 0, 512, 512)}, program({tt::PUSHW_1, 0xFF, 0xFD, tt::JMPR}));
    std::string overflow = {static_cast<char>(tt::NPUSHB), static_cast<char>(255)};
    overflow.append(255, '\1');
    looping.glyphs[3] = simpleGlyph({square(0, 0, 100, 100)}, overflow + program({tt::LOOPCALL}));
    looping.maxStack = 8;
    add("hinting-that-loops-and-overflows", sfnt(tablesOf(looping)));

    // Embedded bitmaps beside the outlines: one bit a pixel at 12 and 24 pixels, eight bits at 24 and 48.
    for (const auto& [ppem, depth] : {std::pair<uint8_t, uint8_t>{12, 1}, {24, 8}}) {
        Font bitmaps = plain;
        const auto [location, data] = bitmapTables(ppem, depth);
        bitmaps.more = {{"EBLC", location}, {"EBDT", data}};
        add("bitmaps-of-" + std::to_string(depth) + "-bits", sfnt(tablesOf(bitmaps)));
    }

    // At the limits: the fewest and the most units to the em; a glyph of a thousand points in one contour and one
    // of 200 contours; one advance for every glyph; advances and bearings at the ends of their ranges.
    for (const uint32_t em : {16u, 16384u}) {
        Font scaled{everydayGlyphs(static_cast<int>(em))};
        scaled.unitsPerEm = em;
        scaled.cmap = everydayCmap();
        add("units-to-the-em-" + std::to_string(em), sfnt(tablesOf(scaled)));
    }
    Font large = plain;
    Contour many;
    for (int i = 0; i < 1000; ++i) many.push_back({(i * 97) % 1024, (i * 61) % 1024, i % 3 != 0});
    std::vector<Contour> contours;
    for (int i = 0; i < 200; ++i) contours.push_back({{i * 5, 0}, {i * 5 + 3, 900, false}, {i * 5 + 4, 10}});
    large.glyphs[2] = simpleGlyph({many});
    large.glyphs[3] = simpleGlyph(contours);
    large.metrics = {{0, -32768}, {65535, 32767}};
    add("many-points-and-extreme-metrics", sfnt(tablesOf(large)));

    // A collection of two fonts, of which the face that the menus open is the first.
    {
        const std::string first = sfnt(tablesOf(complete)), second = sfnt(tablesOf(hinted));
        Be collection;
        collection.tag("ttcf").u32(0x00010000).u32(2).u32(20).u32(static_cast<uint32_t>(20 + first.size()));
        // The offsets in each font's directory count from the start of the collection.
        const auto moved = [](std::string font, uint32_t by) {
            const size_t tables = static_cast<uint8_t>(font[4]) << 8 | static_cast<uint8_t>(font[5]);
            for (size_t i = 0; i < tables; ++i) {
                const size_t at = 12 + 16 * i + 8;
                uint32_t offset = 0;
                for (size_t byte = 0; byte < 4; ++byte) offset = offset << 8 | static_cast<uint8_t>(font[at + byte]);
                offset += by;
                for (size_t byte = 0; byte < 4; ++byte) font[at + byte] = static_cast<char>(offset >> (24 - 8 * byte));
            }
            return font;
        };
        collection.raw(moved(first, 20)).raw(moved(second, static_cast<uint32_t>(20 + first.size())));
        add("collection", collection.str());
    }

    // Missing, empty and cut: no glyf or loca table (a font of bitmaps alone without bitmaps); every glyph of no
    // outline, in an empty glyf table; one glyph alone; no hhea; a loca table shorter than the glyph count needs; no
    // table at all; and the plain font cut inside its directory and inside its glyphs.
    Tables outlinesMissing = tablesOf(plain);
    outlinesMissing.erase("glyf");
    outlinesMissing.erase("loca");
    add("no-outlines", sfnt(outlinesMissing));
    Font empty = plain;
    empty.glyphs.assign(8, "");
    add("every-glyph-empty", sfnt(tablesOf(empty)));
    Font single{{simpleGlyph({square(0, 0, 10, 10)})}};
    single.cmap = cmapOf({{3, 1, cmapFormat4({{'A', 0}})}});
    add("one-glyph", sfnt(tablesOf(single)));
    Tables headless = tablesOf(plain);
    headless.erase("hhea");
    add("no-horizontal-header", sfnt(headless));
    Tables shortLocations = tablesOf(plain);
    shortLocations["loca"].resize(6);
    add("locations-cut-short", sfnt(shortLocations));
    add("no-tables", sfnt({}));
    const std::string whole = sfnt(tablesOf(plain));
    add("cut-in-the-directory", whole.substr(0, 40));
    add("cut-in-the-last-tables", whole.substr(0, whole.size() - 60));
    return fonts;
}
