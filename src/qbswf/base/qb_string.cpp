#include "qbswf/base/qb_string.h"

#include "platform/Numbers.h"
#include "qbswf/base/string_hash.h"
#include "qbswf/base/utf8.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <functional>
#include <span>
#include <vector>

namespace qbswf {
namespace {

constexpr int HEAP_GRANULE = 16;
constexpr int PRINTF_BUFFER_SIZE = 500;
/// A heap text shrinks once it uses no more than this part of its block.
constexpr int SHRINK_RATIO = 4;

/// The smallest block for a text: its length and terminator, rounded up to the granule.
int capacity_for(int length) {
    return (length / HEAP_GRANULE + 1) * HEAP_GRANULE;
}

/// Growth doubles the block, so that a text built by appends is copied a bounded number of times over.
int grown_capacity(int length, int capacity) {
    return std::max(capacity_for(length), std::min(2 * capacity, capacity_for(qb_string::MAX_SIZE)));
}

constexpr auto ascii_lower = [](std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
constexpr auto ascii_upper = [](std::uint32_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };

template <class Fold>
std::uint32_t hash_text(std::string_view text, Fold fold) {
    std::uint32_t h = HASH_SEED;
    for (auto byte = text.rbegin(); byte != text.rend(); ++byte) h = (h * 33) ^ fold(static_cast<std::uint8_t>(*byte));
    return h;
}

/// Decoding and encoding again changes only what is not sound UTF-8, and ASCII without a zero byte always is: such a
/// text is mapped byte by byte.
template <class Map>
qb_string map_characters(const qb_string& text, Map map) {
    const std::string_view bytes = text.view();
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char byte) { return byte > 0 && static_cast<std::uint8_t>(byte) < 0x80; })) {
        qb_string result = text;
        char* const out = result.data();
        for (int i = 0; i < result.size(); ++i) out[i] = static_cast<char>(map(static_cast<std::uint8_t>(out[i])));
        return result;
    }
    const char* cursor = text.c_str();
    qb_string result;
    result.reserve(text.size());
    while (const std::uint32_t code = decode_next_unicode_character(&cursor)) result.append_wide_char(map(code));
    return result;
}

template <class Unit>
void encode_wide_text(qb_string* out, const Unit* text) {
    std::int64_t length = 0;
    for (const Unit* unit = text; *unit; ++unit) {
        char scratch[MAX_UTF8_BYTES];
        int bytes = 0;
        encode_unicode_character(scratch, &bytes, static_cast<std::uint32_t>(*unit));
        length += bytes;
    }
    if (!qb_string::admits(length)) return;
    out->resize(static_cast<int>(length));
    int position = 0;
    for (; *text; ++text) encode_unicode_character(out->data(), &position, static_cast<std::uint32_t>(*text));
}

/// A text at least this long is marked; a shorter one is walked from its start, which costs less than marking.
constexpr int MARKED_SIZE = 1024;
/// A mark every so many characters: a look-up walks at most this many.
constexpr int CHARS_PER_MARK = 64;
/// The texts marked at once; the one used longest ago makes way.
constexpr int MARKED_TEXTS = 4;

/// The marks of a few long texts: marks[k] is the byte at which character k × CHARS_PER_MARK starts. One table for
/// the whole player, which runs on one thread.
struct text_marks {
    const qb_string* text = nullptr;
    std::vector<int> marks;
    std::uint64_t used = 0;
};
/// Never destroyed: strings that outlive the others' destructors still look it up as they go.
std::span<text_marks, MARKED_TEXTS> marked_texts() {
    static auto* const table = new text_marks[MARKED_TEXTS];
    return std::span<text_marks, MARKED_TEXTS>(table, MARKED_TEXTS);
}
std::uint64_t s_marks_clock = 0;

/// The last copy made of a long text without marks, and the text that it copies (through copies of copies): a
/// script's method gets a fresh copy of a variable's text at each call, and when that copy is asked for a place, the
/// variable's text is marked too, so that its next copies take the marks along in place of walking again. Both texts
/// keep the record only while neither changes.
struct copy_record {
    const qb_string* copy = nullptr;
    const qb_string* source = nullptr;
};
copy_record s_copied;

}  // namespace

void qb_string::forget_marks() const {
    for (text_marks& entry : marked_texts()) {
        if (entry.text != this) continue;
        entry.text = nullptr;
        entry.marks.clear();
    }
    if (s_copied.copy == this || s_copied.source == this) s_copied = {};
    m_marked = 0;
}

/// Where a text finds its marks, and takes room for them.
struct text_marks_table {
    static text_marks* entry_of(const qb_string* text);
    static text_marks& free_entry(const qb_string* text, const text_marks* kept);
};

/// The entry of a text that has marks, or null.
text_marks* text_marks_table::entry_of(const qb_string* text) {
    for (text_marks& entry : marked_texts()) {
        if (entry.text == text) return &entry;
    }
    return nullptr;
}

/// The entry used longest ago but for `kept`'s, given to `text`; its last text loses its marks.
text_marks& text_marks_table::free_entry(const qb_string* text, const text_marks* kept) {
    text_marks* oldest = nullptr;
    for (text_marks& entry : marked_texts()) {
        if (&entry != kept && (!oldest || entry.used < oldest->used)) oldest = &entry;
    }
    if (oldest->text) oldest->text->forget_place();
    oldest->text = text;
    oldest->used = ++s_marks_clock;
    return *oldest;
}

const int* qb_string::marks() const {
    if (text_marks* entry = text_marks_table::entry_of(this)) {
        entry->used = ++s_marks_clock;
        return entry->marks.data();
    }
    if (s_copied.copy == this) {
        const qb_string* const source = s_copied.source;
        source->marks();
        follow_marks(*source);
        if (text_marks* entry = text_marks_table::entry_of(this)) return entry->marks.data();
    }
    std::vector<int>& marks = text_marks_table::free_entry(this, nullptr).marks;
    marks.clear();
    marks.reserve(static_cast<std::size_t>(utf8_length() / CHARS_PER_MARK + 1));
    const char* cursor = m_heap.text;
    for (int index = 0;; ++index) {
        if (index % CHARS_PER_MARK == 0) marks.push_back(static_cast<int>(cursor - m_heap.text));
        if (cursor - m_heap.text >= m_size || !decode_next_unicode_character(&cursor)) break;
    }
    m_marked = 1;
    return marks.data();
}

void qb_string::follow_marks(const qb_string& from) const {
    const text_marks* source = text_marks_table::entry_of(&from);
    if (source == text_marks_table::entry_of(this) && source) return;
    forget_place();
    if (source) {
        text_marks& entry = text_marks_table::free_entry(this, source);
        entry.marks = source->marks;
        m_marked = 1;
        return;
    }
    const qb_string* const origin = s_copied.copy == &from ? s_copied.source : &from;
    s_copied = {this, origin};
    m_marked = 1;
    origin->m_marked = 1;
}

qb_string::qb_string(const char* text) : qb_string(text, text ? static_cast<int>(std::strlen(text)) : 0) {}

qb_string::qb_string(const char* bytes, int length) {
    if (!bytes || length <= 0) return;
    resize(length);
    std::memcpy(data(), bytes, static_cast<std::size_t>(m_size));
    count_copy(static_cast<std::size_t>(m_size));
}

qb_string::qb_string(const qb_string& other) : qb_string(other.c_str(), other.m_size) {
    m_hash = other.m_hash;
    if (on_heap()) m_heap.characters = other.m_heap.characters;
    if (m_size >= MARKED_SIZE) follow_marks(other);
}

qb_string::qb_string(qb_string&& other) noexcept {
    take(other);
}

void qb_string::take(qb_string& other) {
    forget_place();
    other.forget_place();
    std::memcpy(static_cast<void*>(&m_heap), &other.m_heap, std::max(sizeof m_heap, sizeof m_local));
    m_size = other.m_size;
    m_hash = other.m_hash;
    other.m_size = 0;
    other.data()[0] = 0;
}

qb_string& qb_string::operator=(const qb_string& other) {
    if (this == &other) return *this;
    resize(other.m_size);
    std::memcpy(data(), other.c_str(), static_cast<std::size_t>(m_size));
    count_copy(static_cast<std::size_t>(m_size));
    m_hash = other.m_hash;
    if (on_heap()) m_heap.characters = other.m_heap.characters;
    if (m_size >= MARKED_SIZE) follow_marks(other);
    return *this;
}

qb_string& qb_string::operator=(qb_string&& other) noexcept {
    if (this == &other) return *this;
    if (on_heap()) free_internal(m_heap.text);
    take(other);
    return *this;
}

qb_string& qb_string::operator=(const char* text) {
    return text ? *this = qb_string(text) : *this;
}

void qb_string::resize(int length) {
    assert(length >= 0);
    if (!admits(length)) length = MAX_SIZE;
    if (length == m_size) return;
    const int kept = std::min(length, m_size);
    if (length <= MAX_LOCAL_SIZE) {
        if (on_heap()) {
            char* heap = m_heap.text;
            std::memcpy(m_local, heap, static_cast<std::size_t>(kept));
            free_internal(heap);
        }
    } else if (!on_heap() || length >= m_heap.capacity) {
        move_to_heap(grown_capacity(length, on_heap() ? m_heap.capacity : 0), kept);
    } else if (capacity_for(length) <= m_heap.capacity / SHRINK_RATIO) {
        move_to_heap(capacity_for(length), kept);
    }
    m_size = length;
    data()[length] = 0;
}

void qb_string::reserve(int length) {
    length = std::min(length, MAX_SIZE);
    if (on_heap() && length >= m_heap.capacity) move_to_heap(capacity_for(length), m_size);
}

void qb_string::move_to_heap(int capacity, int kept) {
    auto* block = static_cast<char*>(malloc_internal(static_cast<std::size_t>(capacity)));
    std::memcpy(block, c_str(), static_cast<std::size_t>(kept));
    count_copy(static_cast<std::size_t>(kept));
    if (on_heap()) free_internal(m_heap.text);
    forget_place();
    m_heap = {block, capacity, UNCOUNTED};
}

bool qb_string::append(const char* bytes, int length) {
    if (length <= 0) return true;
    if (!admits(std::int64_t{m_size} + length)) return false;
    const int old_size = m_size;
    // Part of this very string moves with it when it grows.
    const bool own_bytes = !std::less<>()(bytes, c_str()) && std::less<>()(bytes, c_str() + m_size);
    const std::ptrdiff_t offset = own_bytes ? bytes - c_str() : 0;
    resize(old_size + length);
    std::memcpy(data() + old_size, own_bytes ? c_str() + offset : bytes, static_cast<std::size_t>(length));
    count_copy(static_cast<std::size_t>(length));
    return true;
}

qb_string& qb_string::operator+=(const char* text) {
    if (text) append(text, static_cast<int>(std::strlen(text)));
    return *this;
}

qb_string& qb_string::operator+=(const qb_string& other) {
    append(other.c_str(), other.m_size);
    return *this;
}

qb_string& qb_string::operator+=(char byte) {
    if (byte != 0) append(&byte, 1);
    return *this;
}

void qb_string::append_wide_char(std::uint32_t code) {
    if (code == 0) return;
    char bytes[MAX_UTF8_BYTES];
    int length = 0;
    encode_unicode_character(bytes, &length, code);
    append(bytes, length);
}

void qb_string::insert(int position, char byte) {
    if (!admits(std::int64_t{m_size} + 1)) return;
    position = std::clamp(position, 0, m_size);
    const auto tail = static_cast<std::size_t>(m_size - position);
    resize(m_size + 1);
    char* at = data() + position;
    std::memmove(at + 1, at, tail);
    *at = byte;
}

void qb_string::erase(int position, int count) {
    position = std::clamp(position, 0, m_size);
    count = std::clamp(count, 0, m_size - position);
    char* at = data() + position;
    std::memmove(at, at + count, static_cast<std::size_t>(m_size - position - count));
    resize(m_size - count);
}

int qb_string::stricmp(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const auto left = static_cast<int>(ascii_lower(static_cast<std::uint8_t>(*a)));
        const auto right = static_cast<int>(ascii_lower(static_cast<std::uint8_t>(*b)));
        if (left != right || left == 0) return left - right;
    }
}

void qb_string::compute_hashi() const {
    m_hash = hash_text(view(), ascii_lower) & NO_HASH;
}

std::uint32_t string_hash_functor::operator()(const qb_string& key) const {
    return hash_text(key.view(), std::identity());
}

int qb_string::utf8_char_count(const char* bytes, int length) {
    // Texts are mostly ASCII, whose runs are counted eight bytes at a time: bytes that are neither zero nor have their
    // top bit set are characters of their own.
    constexpr std::uint64_t LOW_BITS = 0x0101010101010101;
    constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;
    int count = 0;
    const char* cursor = bytes;
    while (cursor - bytes < length) {
        for (std::uint64_t word; length - (cursor - bytes) >= 8; cursor += 8, count += 8) {
            std::memcpy(&word, cursor, sizeof word);
            if ((word & HIGH_BITS) != 0 || ((word - LOW_BITS) & ~word & HIGH_BITS) != 0) break;
        }
        if (cursor - bytes >= length || !decode_next_unicode_character(&cursor)) break;
        ++count;
    }
    return count;
}

int qb_string::utf8_length() const {
    if (!on_heap()) return utf8_char_count(m_local, m_size);
    if (m_heap.characters == UNCOUNTED) m_heap.characters = utf8_char_count(m_heap.text, m_size);
    return m_heap.characters;
}

const char* qb_string::walk_characters(const char* from, int count) {
    for (; count > 0 && decode_next_unicode_character(&from); --count) {
    }
    return from;
}

int qb_string::utf8_offset(int index) const {
    index = std::max(index, 0);
    if (!on_heap()) return static_cast<int>(walk_characters(m_local, index) - m_local);
    if (has_one_byte_characters()) return std::min(index, m_size);
    if (m_size < MARKED_SIZE) return static_cast<int>(walk_characters(m_heap.text, index) - m_heap.text);
    index = std::min(index, utf8_length());
    const int mark = marks()[index / CHARS_PER_MARK];
    return static_cast<int>(walk_characters(m_heap.text + mark, index % CHARS_PER_MARK) - m_heap.text);
}

int qb_string::utf8_index(int offset) const {
    offset = std::clamp(offset, 0, m_size);
    if (!on_heap()) return utf8_char_count(m_local, offset);
    if (has_one_byte_characters()) return offset;
    if (m_size < MARKED_SIZE) return utf8_char_count(m_heap.text, offset);
    // The last mark at or before the offset, then the characters that start between the two.
    const int* const first = marks();
    const int* const last = first + (utf8_length() / CHARS_PER_MARK + 1);
    const int* const mark = std::upper_bound(first, last, offset) - 1;
    const int before = static_cast<int>(mark - first) * CHARS_PER_MARK;
    return before + utf8_char_count(m_heap.text + *mark, offset - *mark);
}

std::uint32_t qb_string::utf8_char_at(int index) const {
    if (index < 0) return 0;
    const char* cursor = c_str() + utf8_offset(index);
    return decode_next_unicode_character(&cursor);
}

qb_string qb_string::utf8_substring(int start, int end) const {
    const int first = utf8_offset(start);
    const char* last = end > start ? walk_characters(c_str() + first, end - std::max(start, 0)) : c_str() + first;
    return {c_str() + first, static_cast<int>(last - (c_str() + first))};
}

qb_string qb_string::utf8_to_lower() const {
    return map_characters(*this, ascii_lower);
}

qb_string qb_string::utf8_to_upper() const {
    return map_characters(*this, ascii_upper);
}

void qb_string::encode_utf8_from_wchar(qb_string* out, const std::uint16_t* text) {
    encode_wide_text(out, text);
}

void qb_string::encode_utf8_from_wchar(qb_string* out, const std::uint32_t* text) {
    encode_wide_text(out, text);
}

void qb_string::encode_utf8_from_wchar(qb_string* out, const wchar_t* text) {
    encode_wide_text(out, text);
}

qb_string operator+(qb_string left, const qb_string& right) {
    left += right;
    return left;
}

qb_string string_printf(const char* format, ...) {
    char text[PRINTF_BUFFER_SIZE];
    std::va_list arguments;
    va_start(arguments, format);
    platform::vformatTo(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

}  // namespace qbswf
