/*
 * Draws lines, boxes and quads from plain arrays, without a mesh. The streams are laid out once,
 * in a geometry object created by the first such draw and shared by the later ones; a draw then
 * lends its arrays to the system-only buffers behind those streams and takes them back before it
 * returns. Two other tasks live here: a one-point draw that makes a texture take effect, and the
 * clipping of a rectangle together with its texture coordinates and corner colors.
 */
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/texture/ITexture.h"

#include <cstddef>

namespace kelvor::video {
namespace {

struct SColoredVertex {
    SColor color;
    core::vector3df position;
};

struct STexturedVertex {
    float u;
    float v;
    SColor color;
    core::vector3df position;
};

// The order of the four colors that drawQuads and clip take. drawFullScreenQuad has an order of
// its own.
enum Corner { UpperLeft, LowerLeft, LowerRight, UpperRight };

core::vector3df onPlane(std::int32_t x, std::int32_t y) {
    return {static_cast<float>(x), static_cast<float>(y), 0};
}

// The attribute must be among those the streams were allocated with, since the result of getStream
// is dereferenced unchecked. Offset and stride are in bytes.
void describe(CVertexStreams& streams, E_VERTEX_ATTRIBUTE attribute, const boost::intrusive_ptr<IBuffer>& buffer,
              std::size_t offset, std::size_t stride) {
    const SVertexAttributeFormat format = getDefaultFormat(attribute);
    streams.setStream(*streams.getStream(attribute), {buffer, static_cast<std::int32_t>(offset), format.valueType,
                                                      format.componentCount, static_cast<std::uint16_t>(stride)});
}

/// Lends the caller's memory to a system-only buffer for one draw, which only reads it.
class CLoan {
public:
    CLoan(IBuffer& buffer, const void* data, std::size_t size) : m_buffer(buffer) {
        buffer.reset(static_cast<std::uint32_t>(size), const_cast<void*>(data), false);
    }
    // Detaches the memory before the caller's array dies; the shared buffer would otherwise keep a
    // dangling pointer until the next loan.
    ~CLoan() { m_buffer.reset(0, nullptr, true); }
    CLoan(const CLoan&) = delete;
    CLoan& operator=(const CLoan&) = delete;

private:
    IBuffer& m_buffer;
};

/// One edge of a rectangle that is being clipped, and what moves with it.
struct SEdge {
    // Member pointers let one loop in clip handle all four edges, whichever axis and side they are
    // on.
    std::int32_t core::recti::*position;
    std::int32_t core::recti::*opposite;
    float core::rectf::*source;
    float core::rectf::*oppositeSource;
    // The sign of the direction that leads out of the rectangle: 1 for the right and bottom edges,
    // -1 for the left and top ones.
    int outward;
    // The two ends of this edge. The entry with the same index in oppositeCorners lies at the
    // other end of the adjoining side, so colors are blended along that side.
    Corner corners[2];
    Corner oppositeCorners[2];
};

using core::rectf;
using core::recti;
constexpr SEdge Edges[] = {
    {&recti::x1, &recti::x0, &rectf::x1, &rectf::x0, 1, {UpperRight, LowerRight}, {UpperLeft, LowerLeft}},
    {&recti::y1, &recti::y0, &rectf::y1, &rectf::y0, 1, {LowerLeft, LowerRight}, {UpperLeft, UpperRight}},
    {&recti::x0, &recti::x1, &rectf::x0, &rectf::x1, -1, {UpperLeft, LowerLeft}, {UpperRight, LowerRight}},
    {&recti::y0, &recti::y1, &rectf::y0, &rectf::y1, -1, {UpperLeft, UpperRight}, {LowerLeft, LowerRight}},
};

}  // namespace

/// The buffers and streams of draws that bring no mesh.
struct IVideoDriver::SHelperGeometry {
    explicit SHelperGeometry(IVideoDriver& driver);

    boost::intrusive_ptr<IBuffer> vertices;
    boost::intrusive_ptr<IBuffer> colors;
    boost::intrusive_ptr<IBuffer> indices;
    boost::intrusive_ptr<CVertexStreams> colored = CVertexStreams::allocate(VertexMask::Color0);
    // Positions and colors lie in two buffers here, because draw3DLines receives them as separate
    // arrays; the other two layouts are interleaved.
    boost::intrusive_ptr<CVertexStreams> lines = CVertexStreams::allocate(VertexMask::Color0);
    boost::intrusive_ptr<CVertexStreams> textured = CVertexStreams::allocate(1, VertexMask::Color0);

    // Stays null unless the driver has the ForceCommit feature, which is how forceCommitTexture
    // knows whether it has work.
    boost::intrusive_ptr<CVertexStreams> onePoint;
    boost::intrusive_ptr<CVertexAttributeMap> onePointMap;
};

IVideoDriver::SHelperGeometry::SHelperGeometry(IVideoDriver& driver)
    : vertices(driver.createBuffer(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly)),
      colors(driver.createBuffer(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly)),
      indices(driver.createBuffer(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::SystemOnly)) {
    using enum E_VERTEX_ATTRIBUTE;
    describe(*colored, Position, vertices, offsetof(SColoredVertex, position), sizeof(SColoredVertex));
    describe(*colored, Color0, vertices, offsetof(SColoredVertex, color), sizeof(SColoredVertex));
    describe(*lines, Position, vertices, 0, sizeof(core::vector3df));
    describe(*lines, Color0, colors, 0, sizeof(SColor));
    describe(*textured, Position, vertices, offsetof(STexturedVertex, position), sizeof(STexturedVertex));
    describe(*textured, TexCoord0, vertices, offsetof(STexturedVertex, u), sizeof(STexturedVertex));
    describe(*textured, Color0, vertices, offsetof(STexturedVertex, color), sizeof(STexturedVertex));
    if (!driver.hasFeature(DriverFeature::ForceCommit)) return;

    const auto origin =
        driver.createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, sizeof(core::vector3df), nullptr);
    origin->bind(true);
    onePoint = CVertexStreams::allocate(VertexMask::Position);
    onePoint->setupStreams(origin);
    onePoint->setVertexCount(1);
    // The single point has a position and nothing else, so the map feeds that same stream to the
    // texture coordinate as well.
    onePointMap = new CVertexAttributeMap(onePoint.get());
    (*onePointMap)[TexCoord0] = (*onePointMap)[Position];
}

// The delete has to stand where SHelperGeometry is a complete type, so that its destructor runs
// and releases the buffers and streams.
void IVideoDriver::SHelperGeometryDeleter::operator()(SHelperGeometry* geometry) const {
    delete geometry;
}

IVideoDriver::SHelperGeometry& IVideoDriver::getHelperGeometry() {
    if (!m_helpers) m_helpers.reset(new SHelperGeometry(*this));
    return *m_helpers;
}

// Lends memory to the buffer of stream 0 alone and sizes it by that stream's stride, so it suits
// interleaved layouts in which all streams share one buffer. The separate color buffer of the
// lines layout would stay empty.
void IVideoDriver::drawBorrowedVertices(CVertexStreams& streams, const void* vertices, std::uint32_t count,
                                        E_PRIMITIVE_TYPE type) {
    const CLoan loan(*streams[0].buffer, vertices, std::size_t{count} * streams[0].stride);
    streams.setVertexCount(count);
    draw(streams, CPrimitiveStream::unindexed(type, 0, count));
}

void IVideoDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color) {
    const SColoredVertex vertices[] = {{color, start}, {color, end}};
    drawBorrowedVertices(*getHelperGeometry().colored, vertices, 2, E_PRIMITIVE_TYPE::Lines);
}

void IVideoDriver::draw3DLines(const core::vector3df* positions, const std::uint16_t* indexPairs, const SColor* colors,
                               std::uint32_t vertexCount, std::uint32_t lineCount) {
    SHelperGeometry& geometry = getHelperGeometry();
    const CLoan positionLoan(*geometry.vertices, positions, vertexCount * sizeof *positions);
    const CLoan colorLoan(*geometry.colors, colors, vertexCount * sizeof *colors);
    // Two indices make a line, so the 12 lines of a box lend 24 of them. Each index must be below
    // vertexCount.
    const CLoan indexLoan(*geometry.indices, indexPairs, lineCount * 2 * sizeof *indexPairs);
    geometry.lines->setVertexCount(vertexCount);
    draw(*geometry.lines,
         CPrimitiveStream::indexed(E_PRIMITIVE_TYPE::Lines, geometry.indices, lineCount * 2, vertexCount));
}

void IVideoDriver::draw3DTriangle(const core::triangle3df& triangle, SColor color) {
    static constexpr std::uint16_t Sides[] = {0, 1, 1, 2, 2, 0};
    const core::vector3df corners[] = {triangle.pointA, triangle.pointB, triangle.pointC};
    const SColor colors[] = {color, color, color};
    draw3DLines(corners, Sides, colors, 3, 3);
}

void IVideoDriver::draw3DBox(const core::aabbox3df& box, SColor color) {
    // Corner numbers of neighbors differ in one bit. The first four pairs go round the odd
    // corners, the next four round the even ones, and the last four join the two loops.
    static constexpr std::uint16_t Sides[] = {5, 1, 1, 3, 3, 7, 7, 5, 0, 2, 2, 6, 6, 4, 4, 0, 1, 0, 3, 2, 7, 6, 5, 4};
    const auto corners = box.getEdges();
    std::array<SColor, 8> colors;
    colors.fill(color);
    draw3DLines(corners.data(), Sides, colors.data(), 8, 12);
}

void IVideoDriver::draw2DLine(const core::position2di& start, const core::position2di& end, SColor color) {
    // The qualified name calls this class's version even if a derived driver overrides draw3DLine.
    IVideoDriver::draw3DLine(onPlane(start.x, start.y), onPlane(end.x, end.y), color);
}

void IVideoDriver::draw2DLines(const core::position2di* positions, const std::uint16_t* indexPairs,
                               const SColor* colors, std::uint32_t vertexCount, std::uint32_t lineCount) {
    // The converted points are merely lent to the draw, so this scratch array has to live until
    // draw3DLines returns.
    const core::SScopedProcessArray<core::vector3df> points(vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i) points[i] = onPlane(positions[i].x, positions[i].y);
    IVideoDriver::draw3DLines(points.data(), indexPairs, colors, vertexCount, lineCount);
}

void IVideoDriver::drawQuads(const core::recti& destination, const core::rectf& texCoords, const SColor* colors) {
    // Strip order: the right edge from bottom to top, then the left edge likewise. The two
    // triangles share the diagonal from upper right to lower left.
    const STexturedVertex vertices[] = {
        {texCoords.x1, texCoords.y1, colors[LowerRight], onPlane(destination.x1, destination.y1)},
        {texCoords.x1, texCoords.y0, colors[UpperRight], onPlane(destination.x1, destination.y0)},
        {texCoords.x0, texCoords.y1, colors[LowerLeft], onPlane(destination.x0, destination.y1)},
        {texCoords.x0, texCoords.y0, colors[UpperLeft], onPlane(destination.x0, destination.y0)},
    };
    drawBorrowedVertices(*getHelperGeometry().textured, vertices, 4, E_PRIMITIVE_TYPE::TriangleStrip);
}

void IVideoDriver::drawFullScreenQuad(const SColor* colors) {
    using enum E_TRANSFORMATION_STATE;
    // With all three matrices at identity, the corners at -1 and 1 below are already clip
    // coordinates and span the whole viewport. The old matrices are kept by value, because the
    // loop overwrites the driver's own.
    std::pair<E_TRANSFORMATION_STATE, core::matrix4> saved[] = {{World, {}}, {View, {}}, {Projection, {}}};
    for (auto& [state, matrix] : saved) {
        matrix = getTransform(state);
        setTransform(state, core::IdentityMatrix);
    }
    // The colors go to lower left, upper left, lower right and upper right in clip space, where y
    // points up.
    const SColoredVertex vertices[] = {
        {colors[0], {-1, -1, 0}}, {colors[1], {-1, 1, 0}}, {colors[2], {1, -1, 0}}, {colors[3], {1, 1, 0}}};
    drawBorrowedVertices(*getHelperGeometry().colored, vertices, 4, E_PRIMITIVE_TYPE::TriangleStrip);
    for (const auto& [state, matrix] : saved) setTransform(state, matrix);
}

void IVideoDriver::forceCommitTexture(ITexture* texture) {
    if (!texture || !hasOption(DriverOption::ForceCommitTextures) || !m_helpers || !m_helpers->onePoint) return;
    // The point must be drawn while the sampler still holds the texture, so it may not wait in a
    // batch. The option returns to its former value on every way out of this scope.
    const CScopedDriverOption unbatched(*this, DriverOption::Batching, false);
    const boost::intrusive_ptr<CMaterial> material = m_rendererManager->getMaterialInstance(
        m_rendererManager->createMaterialRenderer(E_MATERIAL_TYPE::ForceCommitTexture), true);

    // The effect has one technique and one sampler for each kind of texture.
    const auto kind = static_cast<std::uint8_t>(texture->getType());
    // The kind serves both as technique number and as parameter number; a kind for which the
    // effect has no technique is skipped.
    if (!material || kind >= material->getMaterialRenderer()->getTechniqueCount()) return;
    if (!material->setParameter(kind, 0, boost::intrusive_ptr<ITexture>(texture))) return;

    const SMaterialSelection saved = m_current;
    setMaterialInternal(material.get(), kind, &m_helpers->onePointMap);
    draw(*m_helpers->onePoint, CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::Points, 0, 1));
    // Empties the sampler, so that the material does not hold on to the texture after the draw.
    material->setParameter(kind, 0, boost::intrusive_ptr<ITexture>());
    setMaterialInternal(saved.material, saved.technique, saved.maps);
}

// Cuts the destination to the area and moves source and colors in proportion. Without overlap it
// gives false and changes nothing. Rectangles that merely touch count as overlapping and leave an
// empty destination. The colors may be null.
bool IVideoDriver::clip(core::recti& destination, core::rectf& source, const core::recti& area, SColor* colors) {
    if (area.x1 < destination.x0 || area.y1 < destination.y0 || destination.x1 < area.x0 || destination.y1 < area.y0)
        return false;

    for (const SEdge& edge : Edges) {
        const std::int32_t excess = destination.*edge.position - area.*edge.position;
        // Excess and extent have the same sign on an edge that sticks out, so their quotient is
        // positive on either side. With x from 0 to 100 and an area ending at 75, the right edge
        // has 25 / 100 = 0.25, and a source from 0 to 1 now ends at 0.75.
        const std::int32_t extent = destination.*edge.position - destination.*edge.opposite;
        if (excess * edge.outward <= 0) continue;
        const float share = extent != 0 ? static_cast<float>(excess) / static_cast<float>(extent) : 0;
        source.*edge.source += share * (source.*edge.oppositeSource - source.*edge.source);
        for (int i = 0; colors && i < 2; ++i)
            colors[edge.corners[i]] = colors[edge.oppositeCorners[i]].getInterpolated(colors[edge.corners[i]], share);
        // Destination and source shrink together, so the opposite edge is later measured against
        // what is left. Continuing the example, an area starting at 25 gives 25 / 75, a third of
        // the remaining 0.75, and the source starts at 0.25.
        destination.*edge.position = area.*edge.position;
    }
    return true;
}

}  // namespace kelvor::video
