#pragma once

#include "kelvor/video/buffer/CBufferMapping.h"
#include "kelvor/video/buffer/VertexAttributes.h"

#include <cstring>

namespace kelvor::video {

/// Where the values of one attribute lie: those of vertex i start at offset + i * stride in the buffer.
struct SVertexStreamData {
    boost::intrusive_ptr<IBuffer> buffer;
    /// Negative when the buffer starts at a later vertex than 0.
    std::int32_t offset = 0;
    E_VERTEX_ATTRIBUTE_VALUE_TYPE valueType = E_VERTEX_ATTRIBUTE_VALUE_TYPE::None;
    std::uint16_t componentCount = 0;
    std::uint16_t stride = 0;

    /// Bytes of one vertex's values.
    std::uint32_t getElementSize() const { return getValueTypeSize(valueType) * componentCount; }
};

/// A stream description together with the attribute it feeds. An unused stream has no buffer.
struct SVertexStream : SVertexStreamData {
    /// Keeps a stream's buffer mapped: `SMapBuffer<const void>` to read, `SMapBuffer<void>` to write.
    template <typename T>
    class SMapBuffer : public CBufferMapping<T> {
        using Base = CBufferMapping<T>;

    public:
        SMapBuffer() = default;
        explicit SMapBuffer(const SVertexStreamData& stream, typename Base::Access access = Base::DefaultAccess) {
            reset(stream, access);
        }

        void reset() { Base::reset(); }
        void reset(const SVertexStreamData& stream, typename Base::Access access = Base::DefaultAccess) {
            Base::reset(stream.buffer.get(), access, stream.offset);
            m_stride = stream.stride;
        }

        typename Base::Byte* at(std::uint32_t vertex) const {
            return Base::bytes(static_cast<std::ptrdiff_t>(vertex) * m_stride);
        }

        /// Interleaved layouts are not padded, so values are copied instead of being addressed in place.
        template <typename Value>
        Value read(std::uint32_t vertex) const {
            Value value;
            std::memcpy(static_cast<void*>(&value), at(vertex), sizeof value);
            return value;
        }

        template <typename Value>
        void write(std::uint32_t vertex, const Value& value) const {
            std::memcpy(at(vertex), &value, sizeof value);
        }

    private:
        std::uint16_t m_stride = 0;
    };

    /// Copies the values of the source's vertices [first, end) to this stream's vertices from `to` on. Both streams
    /// must store the same type and number of components.
    void copyStream(const SVertexStream& source, std::uint32_t first, std::uint32_t end, std::uint32_t to) const;

    void append(const SVertexStream& source, std::uint32_t first, std::uint32_t end, std::uint32_t to) const {
        copyStream(source, first, end, to);
    }

    E_VERTEX_ATTRIBUTE attribute = E_VERTEX_ATTRIBUTE::Unknown;
};

}  // namespace kelvor::video
