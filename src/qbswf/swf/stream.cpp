/*
 * Turns the bytes of a SWF file into bit fields, numbers and strings while keeping within the open
 * tags. Whole-byte reads go through read_bytes, which drops leftover bits, stops at the end of the
 * innermost tag and fills the missing part with zeros. open_tag pushes the end of a tag and
 * close_tag pops it, so the two must be paired, and a nested tag cannot reach past the one around
 * it.
 */
#include "qbswf/swf/stream.h"

#include "qbswf/base/membuf.h"
#include "qbswf/base/qb_file.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace qbswf {

std::uint32_t stream::read_uint(int bit_count) {
    std::uint32_t value = 0;
    while (bit_count > 0) {
        if (m_unused_bits == 0) {
            m_current_byte = read_u8();
            m_unused_bits = 8;
        }
        const int taken = std::min(bit_count, m_unused_bits);
        m_unused_bits -= taken;
        bit_count -= taken;
        // Takes bits from the top of what is left: 3 bits of 0xB4 give 5, and the next 5 give 20.
        value = value << taken | ((m_current_byte >> m_unused_bits) & ((1u << taken) - 1));
    }
    return value;
}

std::int32_t stream::read_sint(int bit_count) {
    if (bit_count < 1) return 0;
    const int spare_bits = std::max(32 - bit_count, 0);
    // Moves the field's sign bit to bit 31, so that the shift back copies it down: the 5 bits
    // 11110 give -2.
    return static_cast<std::int32_t>(read_uint(bit_count) << spare_bits) >> spare_bits;
}

float stream::read_float16() {
    constexpr std::uint32_t BIAS_DIFFERENCE = 127 - 16;
    const std::uint32_t half = read_u16();
    const std::uint32_t sign = half >> 15;
    const std::uint32_t exponent = (half >> 10) & 0x1F;
    const std::uint32_t mantissa = half & 0x3FF;
    // 0x4000 has exponent 16, which becomes 127, and gives 1.0. Exponent 0 is not shifted, so that
    // zero stays zero.
    return std::bit_cast<float>(sign << 31 | (exponent ? exponent + BIAS_DIFFERENCE : 0) << 23 | mantissa << 13);
}

std::uint32_t stream::read_vu32() {
    std::uint32_t value = 0;
    // Five bytes at most. 0xAC 0x02 gives 44 + (2 << 7) = 300.
    for (int shift = 0; shift < 32; shift += 7) {
        const std::uint32_t byte = read_u8();
        value |= (byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    return value;
}

int stream::read_bytes(void* destination, int count) {
    align();
    if (count <= 0) return 0;
    const int allowed = std::min(count, get_bytes_left_in_tag());
    const int delivered = allowed > 0 ? std::max(m_input->read_bytes(destination, allowed), 0) : 0;
    // Asking past the tag is forgotten when the tag closes; input that runs short stays marked.
    if (allowed < count) m_overrun = true;
    if (delivered < allowed) m_input_ended = true;
    std::fill_n(static_cast<std::uint8_t*>(destination) + delivered, count - delivered, std::uint8_t{0});
    return delivered;
}

int stream::read_bytes_into(membuf* out, std::uint32_t count) {
    std::uint8_t block[4096];
    std::uint32_t appended = 0;
    while (appended < count) {
        const int wanted = static_cast<int>(std::min<std::uint32_t>(count - appended, sizeof block));
        const int got = read_bytes(block, wanted);
        out->append(block, got);
        appended += static_cast<std::uint32_t>(got);
        if (got < wanted) break;
    }
    return static_cast<int>(appended);
}

void stream::read_rest_of_tag(membuf* out) {
    std::uint8_t block[4096];
    while (const int count = read_bytes(block, std::min<int>(sizeof block, get_bytes_left_in_tag()))) {
        out->append(block, count);
    }
}

void stream::read_string(qb_string* out) {
    inline_array<char, 256> text;
    while (const std::uint8_t byte = read_u8()) text.push_back(static_cast<char>(byte));
    *out = qb_string(text.data(), text.size());
}

void stream::read_string_with_length(qb_string* out) {
    read_string_with_length(read_u8(), out);
}

void stream::read_string_with_length(int count, qb_string* out) {
    align();
    inline_array<char, 256> text;
    for (char byte = 0; text.size() < count && read_bytes(&byte, 1) == 1;) text.push_back(byte);
    text.push_back('\0');
    *out = text.data();
}

int stream::get_position() const {
    return m_input->get_position();
}

int stream::set_position(int position) {
    align();
    return m_input->set_position(std::min(position, get_tag_end_position()));
}

int stream::open_tag() {
    constexpr int LENGTH_BITS = 6;
    constexpr std::uint32_t LONG_HEADER = (1 << LENGTH_BITS) - 1;
    // 0x00BF is code 2 with the length in the next four bytes.
    const std::uint16_t header = read_u16();
    std::uint32_t length = header & LONG_HEADER;
    if (length == LONG_HEADER) length = read_u32();

    // Measured after the header and still against the enclosing tag. The unsigned comparison cuts
    // a huge length before it becomes an int.
    const auto room = static_cast<std::uint32_t>(get_bytes_left_in_tag());
    m_tag_ends.push_back(get_position() + static_cast<int>(std::min(length, room)));
    m_overrun = false;
    return header >> LENGTH_BITS;
}

void stream::close_tag() {
    const int end = m_tag_ends.back();
    m_tag_ends.pop_back();
    align();
    if (get_position() != end) m_input->set_position(end);
    // A position other than the end means that the input is cut off.
    if (get_position() != end) m_input_ended = true;
    m_overrun = false;
}

int stream::get_tag_end_position() const {
    return m_tag_ends.empty() ? std::numeric_limits<int>::max() : m_tag_ends.back();
}

int stream::get_bytes_left_in_tag() const {
    return std::max(get_tag_end_position() - std::max(get_position(), 0), 0);
}

}  // namespace qbswf
