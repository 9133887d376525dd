#pragma once

#include "qbswf/base/memory.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qbswf {

/// The player's string: zero-terminated UTF-8 that needs no allocation up to 14 bytes and remembers its case-blind
/// hash. Lengths and positions are in bytes unless a name says utf8.
///
/// No string grows past MAX_SIZE bytes. An operation that would make one longer is refused: an append, an insert or a
/// wide text leaves the string as it was, a copy or a resize stops at the bound. The refusal is counted, and so are
/// the bytes that strings copy, so that the scripts' budget can weigh both (refusals(), bytes_copied()).
class qb_string : public swf_allocated {
public:
    /// Far above any text of a menu, and low enough that a script's copies of it stay affordable.
    static constexpr int MAX_SIZE = 16 * 1024 * 1024;

    qb_string() = default;
    /// Null gives the empty string.
    qb_string(const char* text);
    qb_string(const char* bytes, int length);
    explicit qb_string(std::string_view text) : qb_string(text.data(), static_cast<int>(text.size())) {}
    qb_string(const qb_string& other);
    qb_string(qb_string&& other) noexcept;
    ~qb_string() {
        // A text that shrank into its own bytes may still have marks from when it was long.
        forget_place();
        if (on_heap()) free_internal(m_heap.text);
    }

    qb_string& operator=(const qb_string& other);
    qb_string& operator=(qb_string&& other) noexcept;
    /// Null leaves the string unchanged.
    qb_string& operator=(const char* text);

    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* c_str() const { return on_heap() ? m_heap.text : m_local; }
    std::string_view view() const { return {c_str(), static_cast<std::size_t>(m_size)}; }
    char operator[](int index) const { return c_str()[index]; }
    /// The bytes, for writing.
    char* data() {
        m_hash = NO_HASH;
        forget_place();
        if (!on_heap()) return m_local;
        m_heap.characters = UNCOUNTED;
        return m_heap.text;
    }

    /// Bytes beyond the old length are left for the caller to fill. A length past MAX_SIZE gives MAX_SIZE.
    void resize(int length);
    /// Room for `length` bytes, so that appends up to it do not move the text.
    void reserve(int length);
    /// False, with the string unchanged, when the result would pass MAX_SIZE.
    bool append(const char* bytes, int length);
    qb_string& operator+=(const char* text);
    qb_string& operator+=(const qb_string& other);
    /// A zero byte is ignored.
    qb_string& operator+=(char byte);
    void append_wide_char(std::uint32_t code);
    void insert(int position, char byte);
    void erase(int position, int count);

    bool operator==(const qb_string& other) const { return this == &other || view() == other.view(); }
    bool operator==(const char* text) const { return std::strcmp(c_str(), text) == 0; }
    bool equals_ignoring_case(const qb_string& other) const {
        return this == &other || (m_size == other.m_size && stricmp(c_str(), other.c_str()) == 0);
    }
    /// Orders two texts ignoring the case of ASCII letters, whatever the locale.
    static int stricmp(const char* a, const char* b);

    /// The case-blind hash: 24 bits, sign-extended.
    std::uint32_t get_hashi() const {
        if (m_hash == NO_HASH) compute_hashi();
        return (m_hash ^ HASH_SIGN) - HASH_SIGN;
    }

    /// How many operations every string of the process has refused for passing MAX_SIZE, and how many bytes they have
    /// copied; both only grow, so a caller compares what it read before with what it reads after.
    static std::int64_t refusals() { return s_refusals; }
    static std::int64_t bytes_copied() { return s_bytes_copied; }
    /// Refuses an operation whose result would have `length` bytes; true when it may go on.
    static bool admits(std::int64_t length) {
        if (length <= MAX_SIZE) return true;
        ++s_refusals;
        return false;
    }

    /// True for a string of a permanent_string_cache: holders may keep a pointer to it in place of a copy.
    bool is_permanent() const { return m_permanent; }

    /// The number of characters that start within the first `length` bytes.
    static int utf8_char_count(const char* bytes, int length);
    /// A long text keeps its count once it has been counted, until it changes.
    int utf8_length() const;
    /// The byte at which character `index` starts: the end of the text past its last. And the other way, the number
    /// of characters that start before byte `offset`. A text of one byte a character answers both at once; a long
    /// text of others from marks of its characters' places, without walking from its start.
    int utf8_offset(int index) const;
    int utf8_index(int offset) const;
    /// 0 past the end.
    std::uint32_t utf8_char_at(int index) const;
    /// The characters from `start` up to but not including `end`.
    qb_string utf8_substring(int start, int end) const;
    /// Only ASCII letters change case.
    qb_string utf8_to_lower() const;
    qb_string utf8_to_upper() const;

    /// One code point per unit of a zero-terminated wide text.
    static void encode_utf8_from_wchar(qb_string* out, const std::uint16_t* text);
    static void encode_utf8_from_wchar(qb_string* out, const std::uint32_t* text);
    static void encode_utf8_from_wchar(qb_string* out, const wchar_t* text);

private:
    friend class permanent_string;
    friend struct text_marks_table;

    static constexpr int MAX_LOCAL_SIZE = 14;
    static constexpr std::uint32_t NO_HASH = 0xFFFFFF;
    static constexpr std::uint32_t HASH_SIGN = 0x800000;
    static constexpr int UNCOUNTED = -1;

    /// Long texts of characters of more than one byte keep, while they stay the same, the byte of every
    /// CHARS_PER_MARK-th character (text_marks, in qb_string.cpp): a character is found from the mark before it.
    /// A text that changes or goes lets its marks go.
    void forget_place() const {
        if (m_marked) forget_marks();
    }
    void forget_marks() const;
    /// The marks of this text, made when first asked for.
    const int* marks() const;
    /// A copy of a long text takes the marks of its source along, which cost a small part of the copy of the text;
    /// a copy of a text without marks remembers what it copies, so that both are marked when the copy needs marks.
    void follow_marks(const qb_string& from) const;
    /// Whether each character of the text is one byte, so that an index is an offset.
    bool has_one_byte_characters() const { return utf8_length() == m_size; }
    /// From a place where a character starts, the place `count` characters on, or where the text ends.
    static const char* walk_characters(const char* from, int count);

    bool on_heap() const { return m_size > MAX_LOCAL_SIZE; }
    void compute_hashi() const;
    void take(qb_string& other);
    /// Moves the text to a block of `capacity` bytes, keeping the first `kept`.
    void move_to_heap(int capacity, int kept);
    static void count_copy(std::size_t bytes) { s_bytes_copied += static_cast<std::int64_t>(bytes); }

    static inline std::int64_t s_refusals = 0;
    static inline std::int64_t s_bytes_copied = 0;

    struct heap_block {
        char* text;
        int capacity;  ///< In bytes, the terminator's included.
        /// The characters of the text, or UNCOUNTED.
        mutable int characters;
    };
    union {
        char m_local[MAX_LOCAL_SIZE + 1] = {};
        heap_block m_heap;
    };
    int m_size = 0;
    mutable std::uint32_t m_hash : 24 = NO_HASH;
    std::uint32_t m_permanent : 1 = 0;
    /// The text has marks of its characters' places.
    mutable std::uint32_t m_marked : 1 = 0;
};

/// A name: `==` ignores the case of ASCII letters whenever either side is one.
class qb_stringi : public qb_string {
public:
    using qb_string::qb_string;
    qb_stringi() = default;
    qb_stringi(const qb_string& text) : qb_string(text) {}

    bool operator==(const qb_stringi& other) const { return equals_ignoring_case(other); }
    bool operator==(const qb_string& other) const { return equals_ignoring_case(other); }
    bool operator==(const char* text) const { return stricmp(c_str(), text) == 0; }
};

qb_string operator+(qb_string left, const qb_string& right);

/// At most 499 bytes; longer output is cut.
[[gnu::format(printf, 1, 2)]] qb_string string_printf(const char* format, ...);

}  // namespace qbswf
