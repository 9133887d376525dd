/*
 * Writes the triangles of a list, strip or fan into another stream's mapped buffer as a plain list
 * of 16-bit indices, shifted by a vertex offset. overridePrimitiveStream maps the buffers,
 * cornersOf turns a triangle number into three element positions, and writeTriangles sends each
 * position through a callback that yields the vertex: the position itself without indices, a
 * lookup in the source's indices with them.
 */
#include "kelvor/video/mesh/BatchUtils.h"

#include <array>
#include <cstring>

namespace kelvor::core {
namespace {

using video::E_PRIMITIVE_TYPE;
using Corners = std::array<std::uint32_t, 3>;

constexpr std::uint32_t TriangleBytes = 3 * sizeof(std::uint16_t);

/// Where in the sequence of elements a triangle's corners are.
Corners cornersOf(E_PRIMITIVE_TYPE type, std::uint32_t i, bool indexed) {
    if (type == E_PRIMITIVE_TYPE::Triangles) return {3 * i, 3 * i + 1, 3 * i + 2};
    if (type == E_PRIMITIVE_TYPE::TriangleFan) return {0, i + 1, i + 2};
    // Winding alternates along a strip, so odd triangles swap two corners. For i = 1 that gives 2,
    // 1, 3 when indexed and 1, 3, 2 otherwise: the same winding, begun at another corner.
    if (i % 2 == 0) return {i, i + 1, i + 2};
    return indexed ? Corners{i + 1, i, i + 2} : Corners{i, i + 2, i + 1};
}

template <class VertexOf>
void writeTriangles(std::byte* out, const video::CPrimitiveStream& source, std::uint32_t first, std::uint32_t end,
                    std::int32_t vertexOffset, VertexOf vertexOf) {
    for (std::uint32_t i = first; i < end; ++i) {
        for (const std::uint32_t corner : cornersOf(source.primitiveType, i, source.isIndexed())) {
            // A negative offset wraps as unsigned and comes out right in the sum: vertex 10 with
            // offset -4 gives 6. The result has to fit 16 bits.
            const auto index = static_cast<std::uint16_t>(vertexOf(corner) + static_cast<std::uint32_t>(vertexOffset));
            std::memcpy(out, &index, sizeof index);
            out += sizeof index;
        }
    }
}

}  // namespace

std::uint32_t overridePrimitiveStream(const video::CPrimitiveStream& source, std::uint32_t firstPrimitive,
                                      std::uint32_t endPrimitive, const video::CPrimitiveStream& destination,
                                      std::uint32_t destinationTriangle, std::int32_t vertexOffset) {
    const bool isList = source.primitiveType == E_PRIMITIVE_TYPE::Triangles;
    if (!isList && source.primitiveType != E_PRIMITIVE_TYPE::TriangleStrip &&
        source.primitiveType != E_PRIMITIVE_TYPE::TriangleFan)
        return 0;

    const video::CPrimitiveStream::SMapBuffer<void> target(destination, video::E_BUFFER_MAP_ACCESS::WriteDirect);
    if (!target) return 0;
    std::byte* const out = target.bytes(static_cast<std::ptrdiff_t>(destinationTriangle) * TriangleBytes);

    if (!source.isIndexed()) {
        const std::uint32_t vertices = source.getVertexCount();
        // The max keeps fewer than two vertices from wrapping below zero. Five strip vertices give
        // 3 triangles; seven list vertices give 2, with one left over.
        const std::uint32_t triangles = isList ? vertices / 3 : std::max(vertices, 2u) - 2;
        writeTriangles(out, source, 0, triangles, vertexOffset, [](std::uint32_t element) { return element; });
        return triangles * TriangleBytes;
    }

    const video::CPrimitiveStream::SMapBuffer<const void> indices(source, video::E_BUFFER_READ_MAP_ACCESS::ReadDirect);
    if (!indices) return 0;
    writeTriangles(out, source, firstPrimitive, endPrimitive, vertexOffset,
                   [data = indices.get(), type = source.indexType](std::uint32_t element) {
                       return readIndex(data, type, element);
                   });
    return 0;
}

}  // namespace kelvor::core
