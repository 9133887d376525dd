#pragma once

// Movies laid out tag by tag from the published file format, with nothing of the project's own writer, so that the
// reader and the drawing are checked against the format rather than against what our tools happen to write.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace byhand {

using Bytes = std::vector<std::uint8_t>;

/// Bit fields are packed from the most significant bit; whole-byte values are little-endian and byte-aligned.
class Bits {
public:
    void ub(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bit == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<std::uint8_t>(0x80 >> m_bit);
            m_bit = (m_bit + 1) % 8;
        }
    }
    void sb(std::int32_t value, int count) { ub(static_cast<std::uint32_t>(value) & mask(count), count); }
    void align() { m_bit = 0; }
    void u8(int value) {
        align();
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    void u16(int value) {
        u8(value & 0xFF);
        u8((value >> 8) & 0xFF);
    }
    void u32(std::uint32_t value) {
        u16(static_cast<int>(value & 0xFFFF));
        u16(static_cast<int>(value >> 16));
    }
    void append(const Bytes& more) {
        align();
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    void string(const std::string& text) {
        for (char c : text) u8(static_cast<std::uint8_t>(c));
        u8(0);
    }

    Bytes bytes;

private:
    static std::uint32_t mask(int count) { return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1; }
    int m_bit = 0;
};

/// The fewest bits that hold every value as a signed field.
inline int signedBits(std::initializer_list<std::int32_t> values) {
    int bits = 1;
    for (std::int32_t v : values) {
        int needed = 1;
        while (v < -(1 << (needed - 1)) || v > (1 << (needed - 1)) - 1) ++needed;
        bits = std::max(bits, needed);
    }
    return bits;
}

inline void rect(Bits& b, int xMin, int xMax, int yMin, int yMax) {
    const int n = signedBits({xMin, xMax, yMin, yMax});
    b.align();
    b.ub(static_cast<std::uint32_t>(n), 5);
    b.sb(xMin, n);
    b.sb(xMax, n);
    b.sb(yMin, n);
    b.sb(yMax, n);
    b.align();
}

/// Scale in 16.16 fixed point; translation in twips.
inline void matrix(Bits& b, double scaleX = 1, double scaleY = 1, int tx = 0, int ty = 0) {
    b.align();
    const bool scaled = scaleX != 1 || scaleY != 1;
    b.ub(scaled, 1);
    if (scaled) {
        const auto sx = static_cast<std::int32_t>(scaleX * 65536), sy = static_cast<std::int32_t>(scaleY * 65536);
        const int n = signedBits({sx, sy});
        b.ub(static_cast<std::uint32_t>(n), 5);
        b.sb(sx, n);
        b.sb(sy, n);
    }
    b.ub(0, 1);  // no rotation
    const int n = tx == 0 && ty == 0 ? 0 : signedBits({tx, ty});
    b.ub(static_cast<std::uint32_t>(n), 5);
    b.sb(tx, n);
    b.sb(ty, n);
    b.align();
}

struct Color {
    std::uint8_t r, g, b, a = 255;
};

inline void color(Bits& b, Color c, bool alpha) {
    b.u8(c.r);
    b.u8(c.g);
    b.u8(c.b);
    if (alpha) b.u8(c.a);
}

/// A tag in the short form when it fits, else the long one.
inline Bytes tag(int code, const Bytes& body, bool forceLong = false) {
    Bits b;
    if (body.size() < 63 && !forceLong) {
        b.u16((code << 6) | static_cast<int>(body.size()));
    } else {
        b.u16((code << 6) | 0x3F);
        b.u32(static_cast<std::uint32_t>(body.size()));
    }
    b.append(body);
    return b.bytes;
}

enum Code {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    DefineFont2 = 48,
    DefineShape4 = 83,
};

/// An uncompressed movie of the given size in pixels, at 30 frames a second.
inline Bytes movie(const std::vector<Bytes>& tags, int widthPixels, int heightPixels, int frames = 1) {
    Bits body;
    rect(body, 0, widthPixels * 20, 0, heightPixels * 20);
    body.u16(30 << 8);
    body.u16(frames);
    for (const Bytes& t : tags) body.append(t);
    body.append(tag(End, {}));
    Bits file;
    for (char c : std::string("FWS")) file.u8(c);
    file.u8(8);
    file.u32(static_cast<std::uint32_t>(8 + body.bytes.size()));
    file.append(body.bytes);
    return file.bytes;
}

/// A zlib stream of one stored block: the format's own framing, with no compression.
inline Bytes zlibStored(const Bytes& data) {
    Bits b;
    b.u8(0x78);
    b.u8(0x01);
    b.u8(0x01);  // final block, stored
    b.u16(static_cast<int>(data.size()));
    b.u16(static_cast<int>(~data.size() & 0xFFFF));
    b.append(data);
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t byte : data) {
        s1 = (s1 + byte) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    const std::uint32_t adler = (s2 << 16) | s1;
    for (int shift = 24; shift >= 0; shift -= 8) b.u8(static_cast<int>((adler >> shift) & 0xFF));
    return b.bytes;
}

/// An opaque bitmap, row by row.
inline Bytes defineBitsLossless2(int id, int width, int height, const std::vector<Color>& pixels) {
    Bits b;
    b.u16(id);
    b.u8(5);  // 32-bit ARGB
    b.u16(width);
    b.u16(height);
    Bytes argb;
    for (const Color& c : pixels) argb.insert(argb.end(), {c.a, c.r, c.g, c.b});
    b.append(zlibStored(argb));
    return tag(DefineBitsLossless2, b.bytes, true);
}

/// What a fill style record holds; `type` is the format's byte.
struct Fill {
    int type = 0x00;
    Color color{255, 255, 255};
    /// Gradients and bitmaps.
    double scaleX = 1, scaleY = 1;
    int tx = 0, ty = 0;
    std::vector<std::pair<int, Color>> stops;
    int bitmap = 0;
};

struct Line {
    int width = 20;
    Color color{255, 255, 255};
    /// DefineShape4 only.
    int joinStyle = 0;
};

/// Shape records over the pen's position, in twips.
class ShapeRecords {
public:
    ShapeRecords(int fillBits, int lineBits) : m_fillBits(fillBits), m_lineBits(lineBits) {
        bits.ub(static_cast<std::uint32_t>(fillBits), 4);
        bits.ub(static_cast<std::uint32_t>(lineBits), 4);
    }
    /// A style change; a negative style leaves that style as it is.
    ShapeRecords& change(int x, int y, int fill0, int fill1 = -1, int line = -1) {
        bits.ub(0, 1);
        bits.ub(0, 1);  // no new styles
        bits.ub(line >= 0, 1);
        bits.ub(fill1 >= 0, 1);
        bits.ub(fill0 >= 0, 1);
        bits.ub(1, 1);  // move to
        const int n = signedBits({x, y});
        bits.ub(static_cast<std::uint32_t>(n), 5);
        bits.sb(x, n);
        bits.sb(y, n);
        if (fill0 >= 0) bits.ub(static_cast<std::uint32_t>(fill0), m_fillBits);
        if (fill1 >= 0) bits.ub(static_cast<std::uint32_t>(fill1), m_fillBits);
        if (line >= 0) bits.ub(static_cast<std::uint32_t>(line), m_lineBits);
        m_x = x;
        m_y = y;
        return *this;
    }
    ShapeRecords& lineTo(int x, int y) {
        const int dx = x - m_x, dy = y - m_y;
        const int n = std::max(2, signedBits({dx, dy}));
        bits.ub(1, 1);
        bits.ub(1, 1);
        bits.ub(static_cast<std::uint32_t>(n - 2), 4);
        if (dx != 0 && dy != 0) {
            bits.ub(1, 1);
            bits.sb(dx, n);
            bits.sb(dy, n);
        } else {
            bits.ub(0, 1);
            bits.ub(dx == 0, 1);
            bits.sb(dx == 0 ? dy : dx, n);
        }
        m_x = x;
        m_y = y;
        return *this;
    }
    ShapeRecords& curveTo(int cx, int cy, int ax, int ay) {
        const int cdx = cx - m_x, cdy = cy - m_y, adx = ax - cx, ady = ay - cy;
        const int n = std::max(2, signedBits({cdx, cdy, adx, ady}));
        bits.ub(1, 1);
        bits.ub(0, 1);
        bits.ub(static_cast<std::uint32_t>(n - 2), 4);
        bits.sb(cdx, n);
        bits.sb(cdy, n);
        bits.sb(adx, n);
        bits.sb(ady, n);
        m_x = ax;
        m_y = ay;
        return *this;
    }
    /// A closed rectangle in pixels under fill 0 = `fill`.
    ShapeRecords& box(int x0, int y0, int x1, int y1, int fill, int line = -1) {
        change(x0 * 20, y0 * 20, fill, -1, line);
        return lineTo(x1 * 20, y0 * 20).lineTo(x1 * 20, y1 * 20).lineTo(x0 * 20, y1 * 20).lineTo(x0 * 20, y0 * 20);
    }
    Bytes end() {
        bits.ub(0, 6);
        bits.align();
        return bits.bytes;
    }

    Bits bits;

private:
    int m_fillBits, m_lineBits;
    int m_x = 0, m_y = 0;
};

inline void fillStyle(Bits& b, const Fill& f, int code) {
    const bool alpha = code >= DefineShape3;
    b.u8(f.type);
    if (f.type == 0x00) {
        color(b, f.color, alpha);
    } else if (f.type == 0x10 || f.type == 0x12 || f.type == 0x13) {
        matrix(b, f.scaleX, f.scaleY, f.tx, f.ty);
        b.u8(static_cast<int>(f.stops.size()));
        for (const auto& [ratio, c] : f.stops) {
            b.u8(ratio);
            color(b, c, alpha || f.type == 0x13);
        }
        if (f.type == 0x13) b.u16(0x0080);  // focal point 0.5
    } else if (f.type >= 0x40 && f.type <= 0x43) {
        b.u16(f.bitmap);
        matrix(b, f.scaleX, f.scaleY, f.tx, f.ty);
    }
}

inline void lineStyle(Bits& b, const Line& l, int code) {
    b.u16(l.width);
    if (code == DefineShape4) {
        b.ub(0, 2);  // round start cap
        b.ub(static_cast<std::uint32_t>(l.joinStyle), 2);
        b.ub(0, 1);  // no fill
        b.ub(0, 1);
        b.ub(0, 1);
        b.ub(0, 1);
        b.ub(0, 5);
        b.ub(0, 1);
        b.ub(0, 2);  // round end cap
        if (l.joinStyle == 2) b.u16(3 << 8);
        color(b, l.color, true);
    } else {
        color(b, l.color, code >= DefineShape3);
    }
}

/// A shape tag of any of the four versions; `records` was written with the bits that these styles need.
inline Bytes defineShape(int code, int id, const std::vector<Fill>& fills, const std::vector<Line>& lines,
                         const Bytes& records, int xMin = 0, int xMax = 1280, int yMin = 0, int yMax = 960) {
    Bits b;
    b.u16(id);
    rect(b, xMin, xMax, yMin, yMax);
    if (code == DefineShape4) {
        rect(b, xMin, xMax, yMin, yMax);
        b.u8(0x01);  // scaling strokes
    }
    b.u8(static_cast<int>(fills.size()));
    for (const Fill& f : fills) fillStyle(b, f, code);
    b.u8(static_cast<int>(lines.size()));
    for (const Line& l : lines) lineStyle(b, l, code);
    b.append(records);
    return tag(code, b.bytes, true);
}

struct Place {
    int depth;
    int id = 0;  // 0 moves what stands at the depth
    bool move = false;
    bool positioned = false;
    int tx = 0, ty = 0;
    int clipDepth = 0;
};

inline Bytes placeObject2(const Place& p) {
    Bits b;
    const int flags = (p.clipDepth ? 0x40 : 0) | (p.positioned ? 0x04 : 0) | (p.id ? 0x02 : 0) | (p.move ? 0x01 : 0);
    b.u8(flags);
    b.u16(p.depth);
    if (p.id) b.u16(p.id);
    if (p.positioned) matrix(b, 1, 1, p.tx, p.ty);
    if (p.clipDepth) b.u16(p.clipDepth);
    return tag(PlaceObject2, b.bytes);
}

inline Bytes removeObject2(int depth) {
    Bits b;
    b.u16(depth);
    return tag(RemoveObject2, b.bytes);
}

inline Bytes showFrame() {
    return tag(ShowFrame, {});
}

inline Bytes defineSprite(int id, int frames, const std::vector<Bytes>& tags) {
    Bits b;
    b.u16(id);
    b.u16(frames);
    for (const Bytes& t : tags) b.append(t);
    b.append(tag(End, {}));
    return tag(DefineSprite, b.bytes, true);
}

/// A font with a name and no glyphs: text in it comes from the device's fonts.
inline Bytes defineFont2(int id, const std::string& name) {
    Bits b;
    b.u16(id);
    b.u8(0);  // no layout, not wide, not bold or italic
    b.u8(1);  // language code
    b.u8(static_cast<int>(name.size()));
    for (char c : name) b.u8(static_cast<std::uint8_t>(c));
    b.u16(0);  // no glyphs
    b.u16(0);  // the offset of the (empty) code table
    return tag(DefineFont2, b.bytes, true);
}

struct EditText {
    int id;
    int font;
    int heightTwips;
    Color color;
    std::string text;
    bool border = true;
    int width = 40, height = 20;  // pixels
};

inline Bytes defineEditText(const EditText& e) {
    Bits b;
    b.u16(e.id);
    rect(b, 0, e.width * 20, 0, e.height * 20);
    // HasText, WordWrap, Multiline, Password, ReadOnly, HasTextColor, HasMaxLength, HasFont
    b.ub(1, 1);
    b.ub(0, 1);
    b.ub(0, 1);
    b.ub(0, 1);
    b.ub(1, 1);
    b.ub(1, 1);
    b.ub(0, 1);
    b.ub(1, 1);
    // HasFontClass, AutoSize, HasLayout, NoSelect, Border, WasStatic, HTML, UseOutlines
    b.ub(0, 1);
    b.ub(0, 1);
    b.ub(0, 1);
    b.ub(1, 1);
    b.ub(e.border, 1);
    b.ub(0, 1);
    b.ub(0, 1);
    b.ub(0, 1);
    b.u16(e.font);
    b.u16(e.heightTwips);
    color(b, e.color, true);
    b.string("");
    b.string(e.text);
    return tag(DefineEditText, b.bytes, true);
}

}  // namespace byhand
