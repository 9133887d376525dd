#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/// Field-by-field reading and writing of little-endian binary data.
namespace platform {

static_assert(std::endian::native == std::endian::little, "fields are copied in the machine's byte order");

inline std::span<const std::byte> asBytes(std::string_view text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

inline std::string_view asText(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// Reads borrowed bytes. A read past the end gives zeroes and fails the reader for good, so that a caller can
/// read a whole record and ask ok() once.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    size_t size() const { return m_bytes.size(); }
    size_t position() const { return m_position; }
    size_t remaining() const { return m_bytes.size() - m_position; }

    template <typename T>
    requires std::is_trivially_copyable_v<T> T read() {
        T value{};
        const std::span<const std::byte> source = readBytes(sizeof(T));
        if (!source.empty()) std::memcpy(static_cast<void*>(&value), source.data(), sizeof(T));
        return value;
    }

    /// Exactly `count` bytes, or none.
    std::span<const std::byte> readBytes(size_t count) {
        if (!m_ok || count > remaining()) {
            fail();
            return {};
        }
        return m_bytes.subspan(std::exchange(m_position, m_position + count), count);
    }

    /// A field of `width` bytes, up to its first zero byte.
    std::string_view readText(size_t width) {
        const std::string_view field = asText(readBytes(width));
        return field.substr(0, field.find('\0'));
    }

    void skip(size_t count) { readBytes(count); }

    void seek(size_t position) {
        if (!m_ok || position > size()) return fail();
        m_position = position;
    }

    /// For a caller that finds a field's value impossible.
    void fail() {
        m_ok = false;
        m_position = size();
    }

private:
    std::span<const std::byte> m_bytes;
    size_t m_position = 0;
    bool m_ok = true;
};

/// Appends fields to a buffer of its own.
class ByteWriter {
public:
    size_t size() const { return m_bytes.size(); }
    const std::vector<std::byte>& bytes() const { return m_bytes; }
    std::vector<std::byte> take() { return std::exchange(m_bytes, {}); }

    /// The type is always spelled out, since it is the field's width in the file.
    template <typename T>
    requires std::is_trivially_copyable_v<T>
    void write(const std::type_identity_t<T>& value) { writeBytes(std::as_bytes(std::span<const T, 1>(&value, 1))); }

    void writeBytes(std::span<const std::byte> bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void writeZeroes(size_t count) { m_bytes.resize(m_bytes.size() + count); }

    /// The characters alone, with no terminator.
    void writeText(std::string_view text) { writeBytes(asBytes(text)); }

    /// A field of `width` bytes: the text, cut where it is longer, and then zeroes.
    void writeText(std::string_view text, size_t width) {
        text = text.substr(0, width);
        writeText(text);
        writeZeroes(width - text.size());
    }

    void alignTo(size_t alignment) { writeZeroes((alignment - size() % alignment) % alignment); }

    /// Fills in a field that was written earlier, such as a length.
    template <typename T>
    requires std::is_trivially_copyable_v<T>
    void patch(size_t position, const std::type_identity_t<T>& value) {
        std::memcpy(m_bytes.data() + position, &value, sizeof(T));
    }

private:
    std::vector<std::byte> m_bytes;
};

}  // namespace platform
