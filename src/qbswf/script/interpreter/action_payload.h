#pragma once

#include <cstdint>
#include <cstring>

namespace qbswf {

inline std::uint16_t u16_at(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t u32_at(const std::uint8_t* bytes) {
    return u16_at(bytes) | std::uint32_t{u16_at(bytes + 2)} << 16;
}

/// Reads the fields of one long action record. Past its end, numbers read as 0 and texts as empty.
class action_payload {
public:
    action_payload(const std::uint8_t* bytes, int length) : m_next(bytes), m_end(bytes + length) {}

    std::uint8_t read_u8() {
        if (m_next < m_end) return *m_next++;
        m_exhausted = true;
        return 0;
    }

    std::uint16_t read_u16() {
        const std::uint8_t low = read_u8();
        return static_cast<std::uint16_t>(low | read_u8() << 8);
    }

    /// Points into the record.
    const char* read_text() {
        const void* terminator = std::memchr(m_next, 0, static_cast<std::size_t>(m_end - m_next));
        if (!terminator) {
            m_next = m_end;
            m_exhausted = true;
            return "";
        }
        const auto* text = reinterpret_cast<const char*>(m_next);
        m_next = static_cast<const std::uint8_t*>(terminator) + 1;
        return text;
    }

    /// Whether any read went past the end.
    bool is_exhausted() const { return m_exhausted; }
    /// The bytes not read yet.
    int remaining() const { return static_cast<int>(m_end - m_next); }

private:
    const std::uint8_t* m_next;
    const std::uint8_t* m_end;
    bool m_exhausted = false;
};

}  // namespace qbswf
