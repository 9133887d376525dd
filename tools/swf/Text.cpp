/*
 * Builds the font and text tags byte by byte with a BitWriter and returns each as a tag code with
 * its bytes. The layout depends on flags written before the data: each optional value sets a flag
 * and is written later under the same condition, so flags and writes must change together. Widths
 * that serve a whole tag are likewise settled before the first value that uses them.
 */
#include "tools/swf/Text.h"

#include "tools/swf/BitWriter.h"

#include <algorithm>

namespace swf {

Tag defineFont(int id, const Font& font) {
    BitWriter out;
    out.u16(id);
    out.flag(font.advances.has_value()).flag(false).flag(false).flag(false).flag(false).flag(font.wideCodes);
    out.flag(font.italic).flag(font.bold).u8(0);
    out.u8(static_cast<int64_t>(font.name.size()));
    for (char c : font.name) out.u8(static_cast<uint8_t>(c));
    const auto count = static_cast<int>(font.codes.size());
    out.u16(count);
    // Offsets from the table: each glyph is an empty shape of two bytes (no style bits, an end record).
    const int tableBytes = 2 * count + 2;
    // For three codes the table takes 8 bytes, so the glyph offsets are 8, 10 and 12, and the code
    // table begins at 14. The last offset is 4 * count + 2, which fits 16 bits up to 16383 glyphs.
    for (int i = 0; i < count; ++i) out.u16(tableBytes + 2 * i);
    out.u16(tableBytes + 2 * count);
    for (int i = 0; i < count; ++i) out.u8(0).u8(0);
    for (int code : font.codes) font.wideCodes ? out.u16(code) : out.u8(code);
    // Ascent, descent, leading and kerning are written only when there are advances. No count
    // precedes the advances, so there must be exactly one for each code.
    if (font.advances) {
        out.u16(font.ascent).u16(font.descent).u16(font.leading);
        for (int advance : *font.advances) out.u16(advance);
        for (int i = 0; i < count; ++i) out.rect({});
        out.u16(static_cast<int64_t>(font.kerning.size()));
        for (const KerningRecord& k : font.kerning) {
            font.wideCodes ? out.u16(k.left).u16(k.right) : out.u8(k.left).u8(k.right);
            out.u16(k.adjustment);
        }
    }
    return {font.version == 3 ? 75 : 48, out.bytes()};
}

Tag defineFontName(int id, std::string_view name, std::string_view copyright) {
    return {88, BitWriter().u16(id).string(name).string(copyright).bytes()};
}

Tag defineFontAlignZones(int id, int glyphCount) {
    BitWriter out;
    out.u16(id).u8(0);
    for (int i = 0; i < glyphCount; ++i) out.u8(0).u8(0xC0);
    return {73, out.bytes()};
}

Tag defineText(int id, const Rect& bound, const std::vector<TextRecord>& records, bool withAlpha) {
    BitWriter out;
    out.u16(id).rect(bound).matrix({});
    // One pair of widths is written ahead of all the records, so the widest index and advance have
    // to be found in a pass of their own.
    int indexBits = 1, advanceBits = 2;
    for (const TextRecord& r : records) {
        for (const auto& [index, advance] : r.glyphs) {
            indexBits = std::max(indexBits, BitWriter::signedWidth({index}));
            advanceBits = std::max(advanceBits, BitWriter::signedWidth({advance}));
        }
    }
    out.u8(indexBits).u8(advanceBits);
    for (const TextRecord& r : records) {
        // A record with only a font and an x has the flags 0x89. The 0x80 bit is always set, which
        // tells a record from the zero byte that ends the list.
        const int flags = 0x80 | (r.fontId ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0);
        out.u8(flags);
        if (r.fontId) out.u16(*r.fontId);
        if (r.color) withAlpha ? out.rgba(*r.color) : out.rgb(*r.color);
        if (r.x) out.u16(*r.x);
        if (r.y) out.u16(*r.y);
        // The height belongs to the font's flag but comes after the position.
        if (r.fontId) out.u16(r.height);
        out.u8(static_cast<int64_t>(r.glyphs.size()));
        for (const auto& [index, advance] : r.glyphs) out.bits(indexBits, index).bits(advanceBits, advance);
        out.align();
    }
    out.u8(0);
    return {withAlpha ? 33 : 11, out.bytes()};
}

Tag defineEditText(int id, const EditText& field) {
    BitWriter out;
    out.u16(id).rect(field.bound);
    out.flag(field.text.has_value()).flag(false).flag(field.multiline).flag(false).flag(field.readOnly);
    out.flag(field.color.has_value()).flag(field.maxLength.has_value()).flag(field.fontId.has_value());
    out.flag(false).flag(false).flag(field.align.has_value()).flag(false).flag(field.border).flag(false);
    out.flag(field.html).flag(false);
    if (field.fontId) out.u16(*field.fontId).u16(field.height);
    if (field.color) out.rgba(*field.color);
    if (field.maxLength) out.u16(*field.maxLength);
    if (field.align) out.u8(*field.align).u16(0).u16(0).u16(0).u16(0);
    // The variable has no flag, so it is written even when empty.
    out.string(field.variable);
    if (field.text) out.string(*field.text);
    return {37, out.bytes()};
}

}  // namespace swf
