#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

/// Little-endian fields, in the order the formats lay them out.
class Bytes {
public:
    Bytes& text(std::string_view text) {
        m_bytes.append(text);
        return *this;
    }
    Bytes& u8(uint32_t value) {
        m_bytes.push_back(static_cast<char>(value & 0xFF));
        return *this;
    }
    Bytes& u16(uint32_t value) { return u8(value).u8(value >> 8); }
    Bytes& u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    Bytes& i32(int32_t value) { return u32(static_cast<uint32_t>(value)); }
    Bytes& fill(size_t count, uint32_t value) {
        m_bytes.append(count, static_cast<char>(value));
        return *this;
    }
    /// Counting bytes, so that texels differ from one another.
    Bytes& ramp(size_t count, uint32_t start = 0, uint32_t step = 37) {
        for (size_t i = 0; i < count; ++i) u8(start + step * static_cast<uint32_t>(i));
        return *this;
    }
    Bytes& bytes(std::initializer_list<uint8_t> values) {
        for (uint8_t value : values) u8(value);
        return *this;
    }
    Bytes& append(const Bytes& more) {
        m_bytes += more.m_bytes;
        return *this;
    }
    size_t size() const { return m_bytes.size(); }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};
