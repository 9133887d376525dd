#pragma once

#include "tools/swf/Records.h"

#include <initializer_list>
#include <span>
#include <string_view>

namespace swf {

/// Builds the body of a tag. Bit fields go most significant bit first; everything else starts on a new byte.
class BitWriter {
public:
    /// The narrowest signed field that holds every value; 0 when they are all zero.
    static int signedWidth(std::span<const int> values);
    static int signedWidth(std::initializer_list<int> values) { return signedWidth({values.begin(), values.end()}); }

    /// The low `width` bits of the value, signed or not.
    BitWriter& bits(int width, int64_t value);
    BitWriter& flag(bool set) { return bits(1, set); }
    BitWriter& align();

    BitWriter& u8(int64_t value) { return littleEndian(1, value); }
    BitWriter& u16(int64_t value) { return littleEndian(2, value); }
    BitWriter& u32(int64_t value) { return littleEndian(4, value); }
    /// 16.16 fixed point.
    BitWriter& fixed(double value);
    /// With its terminator.
    BitWriter& string(std::string_view text);
    BitWriter& append(std::span<const uint8_t> bytes);

    BitWriter& rgb(Color color) { return u8(color.r).u8(color.g).u8(color.b); }
    BitWriter& rgba(Color color) { return rgb(color).u8(color.a); }
    BitWriter& rect(const Rect& box);
    BitWriter& matrix(const Matrix& m);
    BitWriter& colorTransform(const ColorTransform& transform, bool withAlpha = true);

    const Bytes& bytes() const { return m_bytes; }
    int size() const { return static_cast<int>(m_bytes.size()); }

private:
    BitWriter& littleEndian(int byteCount, int64_t value);
    /// Signed fields of one width, after that width.
    void sizedFields(std::initializer_list<int> values);

    Bytes m_bytes;
    int m_freeBits = 0;  ///< In the last byte.
};

/// As one zlib stream.
Bytes deflate(std::span<const uint8_t> bytes);

}  // namespace swf
