#pragma once

#include "kelvor/video/buffer/IBuffer.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kelvor::video {

/// Keeps a buffer mapped for as long as it lives: for reading when T is const, else for writing. It holds no
/// reference on the buffer. A missing or empty buffer gives a null mapping.
template <typename T>
class CBufferMapping {
    static constexpr bool Reads = std::is_const_v<T>;

public:
    using Access = std::conditional_t<Reads, E_BUFFER_READ_MAP_ACCESS, E_BUFFER_MAP_ACCESS>;
    using Buffer = std::conditional_t<Reads, const IBuffer, IBuffer>;
    using Byte = std::conditional_t<Reads, const std::byte, std::byte>;

    /// Through the system copy when there is one.
    static constexpr Access DefaultAccess = [] {
        if constexpr (Reads)
            return E_BUFFER_READ_MAP_ACCESS::Read;
        else
            return E_BUFFER_MAP_ACCESS::Write;
    }();

    CBufferMapping() = default;
    explicit CBufferMapping(Buffer* buffer, Access access = DefaultAccess, std::ptrdiff_t offset = 0) {
        reset(buffer, access, offset);
    }
    CBufferMapping(const CBufferMapping&) = delete;
    CBufferMapping& operator=(const CBufferMapping&) = delete;
    ~CBufferMapping() { reset(); }

    void reset() {
        if (m_start) m_buffer->unmap();
        m_start = nullptr;
    }

    void reset(Buffer* buffer, Access access = DefaultAccess, std::ptrdiff_t offset = 0) {
        reset();
        m_buffer = buffer;
        m_offset = offset;
        if (buffer) m_start = static_cast<Byte*>(buffer->map(access));
    }

    explicit operator bool() const { return m_start != nullptr; }

    /// The address that lies so many bytes after the mapping's offset.
    Byte* bytes(std::ptrdiff_t distance = 0) const { return m_start ? m_start + (m_offset + distance) : nullptr; }
    T* get() const { return reinterpret_cast<T*>(bytes()); }

private:
    Buffer* m_buffer = nullptr;
    Byte* m_start = nullptr;
    std::ptrdiff_t m_offset = 0;
};

}  // namespace kelvor::video
