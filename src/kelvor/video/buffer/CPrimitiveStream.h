#pragma once

#include "kelvor/video/buffer/CBufferMapping.h"

#include <utility>

namespace kelvor::io {
class IAttributes;
struct SAttributeReadWriteOptions;
}  // namespace kelvor::io

namespace kelvor::video {

enum class E_INDEX_TYPE : std::uint16_t { U8, U16, U32, None = 255 };

enum class E_PRIMITIVE_TYPE : std::uint16_t {
    Points,
    LineStrip,
    LineLoop,
    Lines,
    TriangleStrip,
    TriangleFan,
    Triangles,
    QuadStrip,
    Quads,
};

/// Bytes of one index; 0 for None and for values that name no type.
constexpr std::uint32_t getIndexTypeSize(E_INDEX_TYPE type) {
    return type <= E_INDEX_TYPE::U32 ? 1u << static_cast<unsigned>(type) : 0;
}

/// Null-terminated name tables; the argument only selects the overload.
const char* const* getStringsInternal(E_INDEX_TYPE*);
const char* const* getStringsInternal(E_PRIMITIVE_TYPE*);

/// How vertices are assembled into points, lines or triangles. A plain value that shares its index buffer.
struct CPrimitiveStream {
    /// Keeps the index buffer mapped from the stream's first index on: `SMapBuffer<const std::uint16_t>` to read.
    template <typename T>
    class SMapBuffer : public CBufferMapping<T> {
        using Base = CBufferMapping<T>;

    public:
        SMapBuffer() = default;
        explicit SMapBuffer(const CPrimitiveStream& stream, typename Base::Access access = Base::DefaultAccess) {
            reset(stream, access);
        }

        void reset() { Base::reset(); }
        void reset(const CPrimitiveStream& stream, typename Base::Access access = Base::DefaultAccess) {
            Base::reset(stream.indexBuffer.get(), access, stream.offset);
        }

        auto& operator[](std::size_t index) const { return Base::get()[index]; }
    };

    /// The vertices [first, end) in their stored order.
    static CPrimitiveStream unindexed(E_PRIMITIVE_TYPE type, std::uint32_t first, std::uint32_t end) {
        return {nullptr, 0, end - first, first, end, E_INDEX_TYPE::None, type};
    }

    /// 16-bit indices from the start of the buffer, into the vertices [0, vertexCount).
    static CPrimitiveStream indexed(E_PRIMITIVE_TYPE type, boost::intrusive_ptr<IBuffer> indices,
                                    std::uint32_t indexCount, std::uint32_t vertexCount) {
        return {std::move(indices), 0, indexCount, 0, vertexCount, E_INDEX_TYPE::U16, type};
    }

    bool isIndexed() const { return indexBuffer != nullptr; }
    std::uint32_t getVertexCount() const { return vertexEnd - vertexStart; }
    std::uint32_t getPrimitiveCount() const;

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

    boost::intrusive_ptr<IBuffer> indexBuffer;  ///< Null: the vertices are used in order.
    std::uint32_t offset = 0;                   ///< Of the first index, in bytes.
    std::uint32_t elementCount = 0;             ///< Indices to draw, or vertices when there are none.
    std::uint32_t vertexStart = 0;
    std::uint32_t vertexEnd = 0;  ///< One past the last vertex referred to.
    E_INDEX_TYPE indexType = E_INDEX_TYPE::None;
    E_PRIMITIVE_TYPE primitiveType = E_PRIMITIVE_TYPE::Triangles;
};

}  // namespace kelvor::video
