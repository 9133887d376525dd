/*
 * Packs numbers into a growing byte vector, either bit by bit or as whole little-endian bytes.
 * Both ways share the count of free bits in the last byte, and byte-wise writes leave it at 0, so
 * the next bit field opens a new byte. Rectangles, matrices and colour transforms find one width
 * that fits a set of terms, then write the width and the terms.
 */
#include "tools/swf/BitWriter.h"

#include <zlib.h>
#include <algorithm>
#include <bit>
#include <cmath>

namespace swf {
namespace {

constexpr int kWidthFieldBits = 5;
constexpr int kColorWidthFieldBits = 4;

int scaled(double value, int one) {
    return static_cast<int>(std::lround(value * one));
}

int toFixed(double value) {
    return scaled(value, 1 << 16);
}

}  // namespace

int BitWriter::signedWidth(std::span<const int> values) {
    int width = 0;
    for (const int value : values) {
        const auto magnitude = static_cast<unsigned>(value < 0 ? ~value : value);
        // One more bit holds the sign: 100 takes 8 bits, -2 takes 2 and -1 only 1. A zero adds
        // nothing, so for all zeros bits() gets a width of 0 and writes nothing.
        if (value != 0) width = std::max(width, static_cast<int>(std::bit_width(magnitude)) + 1);
    }
    return width;
}

BitWriter& BitWriter::bits(int width, int64_t value) {
    for (int bit = width - 1; bit >= 0; --bit) {
        if (m_freeBits == 0) {
            m_bytes.push_back(0);
            m_freeBits = 8;
        }
        m_bytes.back() |= static_cast<uint8_t>((value >> bit & 1) << --m_freeBits);
    }
    return *this;
}

BitWriter& BitWriter::align() {
    // Adds no byte: the skipped bits are already 0, because bits() starts each byte as 0.
    m_freeBits = 0;
    return *this;
}

BitWriter& BitWriter::littleEndian(int byteCount, int64_t value) {
    for (int byte = 0; byte < byteCount; ++byte) m_bytes.push_back(static_cast<uint8_t>(value >> (8 * byte)));
    return align();
}

BitWriter& BitWriter::fixed(double value) {
    return u32(toFixed(value));
}

BitWriter& BitWriter::string(std::string_view text) {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return u8(0);
}

BitWriter& BitWriter::append(std::span<const uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return align();
}

void BitWriter::sizedFields(std::initializer_list<int> values) {
    const int width = signedWidth(values);
    bits(kWidthFieldBits, width);
    for (const int value : values) bits(width, value);
}

BitWriter& BitWriter::rect(const Rect& box) {
    align();
    sizedFields({box.xMin, box.xMax, box.yMin, box.yMax});
    return align();
}

BitWriter& BitWriter::matrix(const Matrix& m) {
    const bool scales = m.scaleX != 1 || m.scaleY != 1;
    const bool skews = m.skewX != 0 || m.skewY != 0;
    align();
    flag(scales);
    if (scales) sizedFields({toFixed(m.scaleX), toFixed(m.scaleY)});
    flag(skews);
    if (skews) sizedFields({toFixed(m.skewY), toFixed(m.skewX)});
    // The translation has no flag, but when zero it costs only its width field: the identity takes
    // 7 bits, a single 0 byte.
    sizedFields({m.x, m.y});
    return align();
}

BitWriter& BitWriter::colorTransform(const ColorTransform& transform, bool withAlpha) {
    const size_t channels = withAlpha ? 4 : 3;
    const bool multiplies = transform.multiply != ColorTransform().multiply;
    const bool adds = transform.add != ColorTransform().add;
    std::vector<int> terms;
    for (size_t i = 0; multiplies && i < channels; ++i) terms.push_back(scaled(transform.multiply[i], 256));
    for (size_t i = 0; adds && i < channels; ++i) terms.push_back(transform.add[i]);

    // One width serves both sets of terms. Multipliers go first, although the flag for the
    // additions precedes theirs. A multiplier of 0.5 becomes 128 and needs 9 bits.
    const int width = signedWidth(terms);
    align().flag(adds).flag(multiplies).bits(kColorWidthFieldBits, width);
    for (const int term : terms) bits(width, term);
    return align();
}

Bytes deflate(std::span<const uint8_t> bytes) {
    uLongf size = compressBound(bytes.size());
    Bytes packed(size);
    // Takes the capacity in size and puts the length it used there, for the resize below.
    compress(packed.data(), &size, bytes.data(), bytes.size());
    packed.resize(size);
    return packed;
}

}  // namespace swf
