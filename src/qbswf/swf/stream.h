#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/qb_string.h"

#include <cstdint>

namespace qbswf {

class membuf;
class qb_file;

/// Reads the bit fields, numbers, strings and tags of a SWF file.
///
/// No read leaves the innermost open tag: past its end, or past the end of the input, every field reads as zero and
/// `overrun()` turns true. A loop over counts from the file should stop on that.
class stream {
public:
    /// `input` is borrowed. `compressed` says that its positions leave out the file's 8-byte header.
    explicit stream(qb_file* input, bool compressed = false) : m_input(input), m_compressed(compressed) {}

    /// Up to 32 bits, most significant first. No bits give 0.
    std::uint32_t read_uint(int bit_count);
    std::int32_t read_sint(int bit_count);
    bool read_bool() { return read_uint(1) != 0; }
    /// Drops the rest of the current byte. Every read below starts with it.
    void align() { m_unused_bits = 0; }

    std::uint8_t read_u8() { return read_number<std::uint8_t>(); }
    std::int8_t read_s8() { return read_number<std::int8_t>(); }
    std::uint16_t read_u16() { return read_number<std::uint16_t>(); }
    std::int16_t read_s16() { return read_number<std::int16_t>(); }
    std::uint32_t read_u32() { return read_number<std::uint32_t>(); }
    std::int32_t read_s32() { return read_number<std::int32_t>(); }
    /// 16.16 fixed point.
    float read_fixed() { return static_cast<float>(read_s32()) / 65536.0f; }
    float read_float() { return read_number<float>(); }
    double read_double() { return read_number<double>(); }
    /// The format's own half float, whose exponent bias is 16.
    float read_float16();
    /// Seven bits a byte, low group first.
    std::uint32_t read_vu32();

    /// Returns how many bytes were there; the others are set to zero.
    int read_bytes(void* destination, int count);
    /// Appends what is left of the tag. Memory is taken as the bytes arrive, never on the word of a length field.
    /// Appends up to `count` bytes of the tag, a block at a time, so that a length that the file cannot hold costs no
    /// memory up front. Returns the bytes appended; fewer than asked sets `overrun()` as read_bytes does.
    int read_bytes_into(membuf* out, std::uint32_t count);
    void read_rest_of_tag(membuf* out);

    /// Up to and including a zero byte.
    void read_string(qb_string* out);
    /// A byte that counts the characters, then the characters.
    void read_string_with_length(qb_string* out);
    /// The text ends at its first zero byte.
    void read_string_with_length(int count, qb_string* out);

    int get_position() const;
    /// Goes no further than the end of the open tag.
    int set_position(int position);

    /// Reads a tag's header and returns its code. A tag that claims to be longer than the one around it is cut.
    int open_tag();
    /// Moves to the end of the innermost tag, however much of it was read.
    void close_tag();
    int get_tag_end_position() const;
    int get_bytes_left_in_tag() const;

    /// True once a read in the current tag has asked for more than there was.
    bool overrun() const { return m_overrun || m_input_ended; }
    /// True once the input has delivered less than the tags promised.
    bool input_ended() const { return m_input_ended; }

    bool is_compressed() const { return m_compressed; }
    /// For bodies that another decoder reads; it must keep within get_bytes_left_in_tag().
    qb_file* get_underlying_stream() const { return m_input; }

private:
    template <class Number>
    Number read_number() {
        Number value{};
        read_bytes(&value, sizeof value);
        return value;
    }

    qb_file* m_input;
    bool m_compressed;
    bool m_overrun = false;
    bool m_input_ended = false;
    std::uint8_t m_current_byte = 0;
    int m_unused_bits = 0;
    array<int> m_tag_ends;
};

}  // namespace qbswf
