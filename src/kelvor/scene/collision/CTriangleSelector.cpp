/*
 * Copies the triangle lists of a mesh into one flat array and hands them out filtered by nothing,
 * by a box or by a segment. Construction does the reading: each buffer is decoded, its corners
 * reversed, and the result optionally moved once by the node. The public queries differ only in
 * the small query object that they pass to the shared selection loop. That loop takes the query
 * into the triangles' own space where it can, tests each stored triangle there, and transforms
 * only the accepted ones for output. A followed node is read again at every query, so its movement
 * needs no rebuild.
 */
#include "kelvor/scene/collision/CTriangleSelector.h"

#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/mesh/GeometryUtil.h"

namespace kelvor::scene {
namespace {

using core::triangle3df;

// The identity flag spares three point transforms, which matters because this runs for each
// triangle that is output.
triangle3df transformed(const triangle3df& triangle, const core::matrix4& matrix) {
    if (matrix.getDefinitelyIdentityMatrix()) return triangle;
    return {matrix.transformPoint(triangle.pointA), matrix.transformPoint(triangle.pointB),
            matrix.transformPoint(triangle.pointC)};
}

/// Positions are taken as they are stored, without decoding.
template <class Component>
void createTriangles(const video::SVertexStream& stream, const video::CPrimitiveStream& primitives,
                     std::vector<triangle3df>& triangles) {
    const video::SVertexStream::SMapBuffer<const void> positions(stream);
    const video::CPrimitiveStream::SMapBuffer<const void> indices(primitives);
    // A buffer that cannot be mapped adds no triangles. Unindexed primitives legitimately have no
    // index map, so a missing one counts as failure only when the stream says it is indexed.
    if (!positions || (primitives.isIndexed() && !indices)) return;

    // Turns an element number into a position. With indices the element is looked up; without, it
    // counts on from vertexStart, so element 2 with a vertexStart of 10 reads vertex 12.
    const auto corner = [&](std::uint32_t element) {
        const std::uint32_t vertex =
            indices ? core::readIndex(indices.get(), primitives.indexType, element) : primitives.vertexStart + element;
        const auto component = [values = positions.at(vertex)](std::size_t axis) {
            return static_cast<float>(core::readElement<Component>(values, axis));
        };
        // Two-component positions lie in the plane z = 0, and a fourth component is ignored.
        return core::vector3df(component(0), component(1), stream.componentCount > 2 ? component(2) : 0);
    };
    // Comparing i + 2 drops an incomplete last triangle and cannot underflow on a tiny count: 7
    // elements give triangles at 0 and 3 and leave element 6 unused. Corners are emitted last to
    // first, which flips the winding and so the side that the plane normal faces.
    for (std::uint32_t i = 0; i + 2 < primitives.elementCount; i += 3)
        triangles.emplace_back(corner(i + 2), corner(i + 1), corner(i));
}

void addTriangles(const CMeshBuffer& buffer, std::vector<triangle3df>& triangles) {
    const video::CPrimitiveStream& primitives = buffer.getPrimitiveStream();
    const video::SVertexStream* stream = buffer.getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position);
    if (primitives.primitiveType != video::E_PRIMITIVE_TYPE::Triangles) return;
    // The corner reader always reads components 0 and 1, so a stream with fewer than two must not
    // get past here.
    if (!stream || stream->componentCount < 2 || stream->componentCount > 4) return;
    // The lambda's argument serves only to carry the component type, which selects the matching
    // instance of createTriangles.
    core::visitValueType(stream->valueType, [&]<class Component>(Component) {
        createTriangles<Component>(*stream, primitives, triangles);
    });
}

// A query can be moved into the triangles' own space, so that only those that it accepts need transforming.

struct EveryTriangle {
    void transform(const core::matrix4&) {}
    bool accepts(const triangle3df&) const { return true; }
};

// Compares bounding boxes only, so a triangle that passes near a corner of the box without
// touching it can still be accepted.
struct BoxQuery {
    core::aabbox3df box;

    void transform(const core::matrix4& matrix) { matrix.transformBoxEx(box); }
    bool accepts(const triangle3df& triangle) const { return box.intersectsWithBox(triangle.getBoundingBox()); }
};

// Keeps the squared length, direction and bounds beside the segment, so that they are worked out
// once per query and not once per triangle.
struct SegmentQuery {
    explicit SegmentQuery(const core::line3df& line)
        : segment(line), lengthSQ(line.getLengthSQ()), direction(line.getVector().getNormalized()), box(line.start) {
        box.addInternalPoint(line.end);
    }

    // Everything is rebuilt from the moved end points, because a scaling matrix changes the length
    // and direction as well as the position.
    void transform(const core::matrix4& matrix) {
        *this = SegmentQuery({matrix.transformPoint(segment.start), matrix.transformPoint(segment.end)});
    }
    bool accepts(const triangle3df& triangle) const {
        // The intersection test has to write its crossing somewhere; the selector needs only the
        // yes or no.
        core::vector3df crossing;
        return triangle.getIntersectionWithLineSegment(segment, lengthSQ, direction, box, crossing);
    }

    core::line3df segment;
    float lengthSQ;
    core::vector3df direction;
    core::aabbox3df box;
};

}  // namespace

// A baked selector drops the node here, so later queries treat its triangles as already being in
// world space.
CTriangleSelector::CTriangleSelector(const ISceneNode* node, bool baked) : m_followedNode(baked ? nullptr : node) {}

CTriangleSelector::CTriangleSelector(const core::aabbox3df&, const ISceneNode* node, bool baked)
    : CTriangleSelector(node, baked) {}

CTriangleSelector::CTriangleSelector(const boost::intrusive_ptr<const IMesh>& mesh, const ISceneNode* node, bool baked)
    : CTriangleSelector(node, baked) {
    if (!mesh) return;
    // An upper bound for the reservation: buffers that are skipped still count, and leftovers are
    // pooled. Buffers of 5 and 4 elements reserve 3 triangles but yield 2.
    std::size_t elementCount = 0;
    for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
        if (const auto buffer = mesh->getMeshBuffer(i)) elementCount += buffer->getPrimitiveStream().elementCount;
    m_triangles.reserve(elementCount / 3);

    for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i)
        if (const auto buffer = mesh->getMeshBuffer(i)) addTriangles(*buffer, m_triangles);
    // Must come after all the buffers are read, since it rewrites the whole array in place.
    // Without a node the triangles stay in mesh space.
    if (node && baked)
        for (triangle3df& triangle : m_triangles) triangle = transformed(triangle, node->getAbsoluteTransformation());
}

template <class Query>
std::int32_t CTriangleSelector::select(triangle3df* out, std::int32_t capacity, const core::matrix4* transform,
                                       Query query) const {
    const core::matrix4& toWorld = m_followedNode ? m_followedNode->getAbsoluteTransformation() : core::IdentityMatrix;
    // The node's matrix applies first and the caller's second, so the caller's transform acts on
    // world coordinates.
    const core::matrix4 toOutput = transform ? *transform * toWorld : toWorld;

    // A flattened or very small node has no inverse: its triangles go to the query instead.
    core::matrix4 toLocal;
    const bool queryIsLocal = toWorld.getInverse(toLocal);
    // Moving the one query is cheaper than moving every triangle to world space just to reject
    // most of them.
    if (queryIsLocal && !toLocal.getDefinitelyIdentityMatrix()) query.transform(toLocal);

    std::int32_t count = 0;
    for (const triangle3df& triangle : m_triangles) {
        // Checked before the write, so a capacity of zero or less writes nothing. When the array
        // fills up, the triangles kept are the first in storage order, not the nearest.
        if (count >= capacity) break;
        if (queryIsLocal ? query.accepts(triangle) : query.accepts(transformed(triangle, toWorld)))
            out[count++] = transformed(triangle, toOutput);
    }
    return count;
}

void CTriangleSelector::getTriangles(triangle3df* out, std::int32_t capacity, std::int32_t& count,
                                     const core::matrix4* transform) const {
    count = select(out, capacity, transform, EveryTriangle{});
}

void CTriangleSelector::getTriangles(triangle3df* out, std::int32_t capacity, std::int32_t& count,
                                     const core::aabbox3df& box, const core::matrix4* transform) const {
    count = select(out, capacity, transform, BoxQuery{box});
}

void CTriangleSelector::getTriangles(triangle3df* out, std::int32_t capacity, std::int32_t& count,
                                     const core::line3df& segment, const core::matrix4* transform) const {
    count = select(out, capacity, transform, SegmentQuery(segment));
}

}  // namespace kelvor::scene
