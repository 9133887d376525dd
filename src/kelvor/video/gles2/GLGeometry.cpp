/*
 * Turns the engine's vertex and primitive streams into OpenGL ES calls. setupArrays connects each
 * shader input to a stream or to a constant, and drawPrimitives then issues the draw, so it has to
 * run second. Both get their buffers through prepareBuffer, which yields either a buffer object or
 * an address in client memory. Quads and the point and line polygon modes, which OpenGL ES 2.0
 * lacks, are made up from the primitives it has.
 */
#include "kelvor/video/gles2/GLGeometry.h"

#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/gles2/CGLContext.h"
#include "kelvor/video/material/shader/IShader.h"

#include <limits>
#include <optional>

namespace kelvor::video::detail {
namespace {

using enum E_PRIMITIVE_TYPE;

/// Zero where OpenGL ES has no such type.
constexpr GLenum VertexAttributeTypeMap[VertexValueTypeCount] = {
    GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT, 0, 0, GL_FLOAT};
// Indexed by the stream's index type. Core OpenGL ES 2.0 draws with the first two only; 32-bit
// indices need GL_OES_element_index_uint.
constexpr GLenum IndexTypeMap[] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT};

struct SPrimitiveKind {
    GLenum mode;
    /// The corners of one polygon, or 0 for points and lines, and the distance from one polygon to the next.
    std::uint32_t corners = 0;
    // Triangles in a list start 3 elements apart, those in a strip only 1, as neighbours share two
    // corners.
    std::uint32_t step = 0;
};

/// By E_PRIMITIVE_TYPE. A single quad is a fan.
constexpr SPrimitiveKind PrimitiveTypeMap[] = {
    {GL_POINTS},          {GL_LINE_STRIP},           {GL_LINE_LOOP},
    {GL_LINES},           {GL_TRIANGLE_STRIP, 3, 1}, {GL_TRIANGLE_FAN, 3, 1},
    {GL_TRIANGLES, 3, 3}, {GL_TRIANGLE_STRIP, 4, 2}, {GL_TRIANGLE_FAN, 4, 4},
};

using Vector4 = std::array<float, 4>;

// The order of the tests matters: colours and everything that is no direction have left before the
// comparison with Binormal0, which relies on the enum's order to tell the x axis from the y axis.
constexpr Vector4 getDefaultAttributeValue(E_VERTEX_ATTRIBUTE attribute) {
    if (isColor(attribute)) return {1, 1, 1, 1};
    if (!isDirection(attribute)) return {0, 0, 0, 1};
    if (attribute == E_VERTEX_ATTRIBUTE::Normal) return {0, 0, 1, 1};
    if (attribute < E_VERTEX_ATTRIBUTE::Binormal0) return {1, 0, 0, 1};
    return {0, 1, 0, 1};
}

/// What a shader input reads when no stream feeds it, by E_VERTEX_ATTRIBUTE: white for colours, the axes of a
/// surface that faces the viewer for directions, and the origin for everything else.
constexpr auto DefaultAttributeValue = [] {
    std::array<Vector4, VertexAttributeCount> values{};
    for (unsigned attribute = 0; attribute < VertexAttributeCount; ++attribute)
        values[attribute] = getDefaultAttributeValue(static_cast<E_VERTEX_ATTRIBUTE>(attribute));
    return values;
}();

/// Where OpenGL finds a buffer's bytes: in a buffer object, or with object 0 at an address.
struct SBufferBase {
    GLuint object;
    // Zero for a buffer object, so that adding a byte offset gives the right pointer argument in
    // both cases.
    std::uintptr_t address;
};

/// Brings a buffer's object up to date for drawing, without binding it. Null for a buffer with nothing to draw.
IBuffer* updateBinding(IBuffer* buffer) {
    if (!buffer || buffer->getSize() == 0) return nullptr;
    if (!buffer->isSystemOnly()) buffer->bind(false);
    return buffer;
}

// The object is updated before its name is read, since that update may be what creates it. Without
// a usable object the system copy is drawn from client memory, and with neither the result is
// empty.
std::optional<SBufferBase> prepareBuffer(IBuffer* buffer) {
    const bool systemOnly = buffer && buffer->isSystemOnly();
    if (!updateBinding(buffer)) return std::nullopt;
    if (const std::int32_t object = buffer->getGLName(); !systemOnly && object > 0)
        return SBufferBase{static_cast<GLuint>(object), 0};
    if (!buffer->getSystemCopy()) return std::nullopt;
    return SBufferBase{0, reinterpret_cast<std::uintptr_t>(buffer->getSystemCopy())};
}

// Returns 0 for what cannot be drawn: an unknown value type, one that OpenGL ES lacks, or a
// component count outside 1 to 4.
GLenum toGL(const SVertexStream& stream) {
    const auto type = static_cast<std::size_t>(stream.valueType);
    const bool drawable = type < VertexValueTypeCount && stream.componentCount >= 1 && stream.componentCount <= 4;
    return drawable ? VertexAttributeTypeMap[type] : 0;
}

/// Draws runs of a stream's elements, whether those are indices or vertices.
struct SElements {
    void draw(GLenum mode, std::uint32_t first, std::uint32_t count) const {
        if (!primitives.isIndexed())
            return glDrawArrays(mode, static_cast<GLint>(primitives.vertexStart + first), static_cast<GLsizei>(count));
        // `first` counts indices while the offset counts bytes: with 16-bit indices, an offset of
        // 12 and first = 8, the draw starts 12 + 8 * 2 = 28 bytes into the buffer.
        const std::uintptr_t address = indices + primitives.offset + first * getIndexTypeSize(primitives.indexType);
        glDrawElements(mode, static_cast<GLsizei>(count), IndexTypeMap[static_cast<std::size_t>(primitives.indexType)],
                       reinterpret_cast<const void*>(address));
    }

    void drawEachPolygon(GLenum mode, const SPrimitiveKind& kind) const {
        // Elements left over at the end that do not fill a polygon are not drawn: a triangle list
        // of 7 elements gives polygons at 0 and 3, and the last element is ignored.
        for (std::uint32_t first = 0; first + kind.corners <= primitives.elementCount; first += kind.step)
            draw(mode, first, kind.corners);
    }

    const CPrimitiveStream& primitives;
    std::uintptr_t indices = 0;
};

// Draws all the quads with one call, through a temporary list of six indices per quad, instead of
// one fan for each.
void drawUnindexedSoftQuads(CGLContext& context, const CPrimitiveStream& primitives) {
    // Both triangles keep the quad's winding and meet along corners 1 and 3. With vertexStart 8,
    // the second quad starts at vertex 12 and becomes 12, 13, 15 and 15, 13, 14.
    constexpr std::uint32_t TwoTriangles[] = {0, 1, 3, 3, 1, 2};
    const core::SScopedProcessArray<std::uint16_t> indices(primitives.getPrimitiveCount() * std::size(TwoTriangles));
    std::uint16_t* next = indices.data();
    for (std::uint32_t quad = 0; quad < primitives.getPrimitiveCount(); ++quad)
        for (const std::uint32_t corner : TwoTriangles)
            *next++ = static_cast<std::uint16_t>(primitives.vertexStart + quad * 4 + corner);
    // With no index buffer bound, glDrawElements takes its last argument as an address. It has
    // read the indices by the time it returns, so the temporary array may end with this function.
    context.bindBuffer(E_BUFFER_TYPE::Index, 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
}

}  // namespace

void setupArrays(CGLContext& context, const IShader& program, const CVertexStreams& streams,
                 const VertexAttributeTable& attributes) {
    std::uint32_t arrays = 0;
    for (const SShaderVertexAttributeDef& input : program.getVertexAttributeDefs()) {
        // Index becomes a shift count and a slot of the context's table below, so inputs beyond
        // the limit are left out.
        if (input.Index >= CGLContext::MaxVertexArrays || attributeBit(input.Type) == 0) continue;
        const std::uint8_t index = attributes[static_cast<std::size_t>(input.Type)];
        // An index at or beyond the stream count means that no stream feeds this input.
        const SVertexStream* stream = index < streams.getStreamCount() ? &streams[index] : nullptr;
        const GLenum type = stream ? toGL(*stream) : 0;
        const auto base = type != 0 ? prepareBuffer(stream->buffer.get()) : std::nullopt;
        if (!base) {
            // The input gets no bit in `arrays`, so the shader reads this constant for every
            // vertex.
            context.setVertexConstant(input.Index, DefaultAttributeValue[static_cast<std::size_t>(input.Type)]);
            continue;
        }
        // Normalized integers reach the shader as fractions: an unsigned byte of 255 in a colour
        // reads as 1.0. Positions and skin indices keep their plain value, so a skin index of 3
        // reads as 3.0.
        const bool normalized = type != GL_FLOAT && input.Type != E_VERTEX_ATTRIBUTE::Position &&
                                input.Type != E_VERTEX_ATTRIBUTE::SkinIndices;
        // A negative offset wraps around to an address before the buffer, from which no vertex is read.
        const std::uintptr_t address = base->address + static_cast<std::uintptr_t>(stream->offset);
        context.setVertexArray(input.Index, {base->object, address, type, stream->stride,
                                             static_cast<std::uint8_t>(stream->componentCount), normalized});
        arrays |= 1u << input.Index;
    }
    // The mask is handed over once, after all inputs are settled: arrays on inputs 0 and 2 give
    // binary 101.
    context.enableVertexArrays(arrays);
}

bool drawPrimitives(CGLContext& context, const CPrimitiveStream& primitives, E_POLYGON_MODE mode) {
    // This also keeps the lookup in PrimitiveTypeMap below within the table, whose last entry is
    // Quads.
    if (primitives.primitiveType > Quads) return false;
    SElements elements{primitives};
    if (primitives.isIndexed()) {
        const auto base = prepareBuffer(primitives.indexBuffer.get());
        // A size of 0 marks an index type that cannot be drawn, and has to be caught before
        // IndexTypeMap is read.
        if (!base || getIndexTypeSize(primitives.indexType) == 0) return false;
        context.bindBuffer(E_BUFFER_TYPE::Index, base->object);
        elements.indices = base->address;
    }

    const SPrimitiveKind& kind = PrimitiveTypeMap[static_cast<std::size_t>(primitives.primitiveType)];
    // The generated indices have 16 bits. A start of 65000 with 532 elements fits, as the sum is
    // 65532; with 536 it is 65536, and the quads are drawn as separate fans.
    const bool fitsShortIndices =
        primitives.vertexStart + primitives.elementCount <= std::numeric_limits<std::uint16_t>::max();
    // Point mode applies to every primitive, but line mode only to those with corners; points and
    // lines go on to be drawn as they are. Quads come last: unindexed ones within the 16-bit range
    // share one call, and the others take one fan each, so 8 indices cost two calls.
    if (mode == E_POLYGON_MODE::Point)
        elements.draw(GL_POINTS, 0, primitives.elementCount);
    else if (mode == E_POLYGON_MODE::Line && kind.corners != 0)
        elements.drawEachPolygon(GL_LINE_LOOP, kind);
    else if (primitives.primitiveType != Quads)
        elements.draw(kind.mode, 0, primitives.elementCount);
    else if (!primitives.isIndexed() && fitsShortIndices)
        drawUnindexedSoftQuads(context, primitives);
    else
        elements.drawEachPolygon(kind.mode, kind);
    return true;
}

}  // namespace kelvor::video::detail
