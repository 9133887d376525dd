/*
 * Checks the generated shapes, the sharing of buffers between meshes, and mesh buffers made over
 * stored vertex data. Surface measures a shape through a triangle selector, giving its volume and
 * its number of open edges, which are compared with formulas. StoredTriangle is a small valid mesh
 * that the later tests use as it is or damage in one place. Stored data goes through findFault
 * first, and mesh buffers are made from it after that finds nothing.
 */
#include "SceneFixture.h"
#include "kelvor/scene/collision/CTriangleSelector.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/video/mesh/StoredMesh.h"

#include <functional>
#include <limits>
#include <map>
#include <numbers>

namespace {

using video::E_VERTEX_ATTRIBUTE;
constexpr video::SColor Red(255, 0, 0);
constexpr std::uint32_t Mask = 0x60003;

// Walks the triangles once and gathers both measures. The volume has a meaning for closed shapes;
// openEdges also serves for open ones.
struct Surface {
    explicit Surface(const boost::intrusive_ptr<CMesh>& mesh) {
        const CTriangleSelector selector(mesh, nullptr, false);
        std::vector<core::triangle3df> triangles(static_cast<std::size_t>(selector.getTriangleCount()));
        std::int32_t count = 0;
        selector.getTriangles(triangles.data(), selector.getTriangleCount(), count);

        using Welded = std::array<long, 3>;
        // Rounds to steps of 0.0001 so that corners copied for separate faces, or differing by
        // rounding, compare as equal.
        const auto weld = [](const vector3df& p) {
            return Welded{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
        };
        std::map<std::pair<Welded, Welded>, int> balance;
        for (const auto& [a, b, c] : triangles) {
            // Adds the signed volume of the tetrahedron between the triangle and the origin. Over
            // a closed surface the parts outside the shape cancel, and the order c, b, a makes the
            // sum positive for faces that point outwards.
            volume += c.dotProduct(b.crossProduct(a)) / 6.0;
            for (const auto& [from, to] : {std::pair(a, b), std::pair(b, c), std::pair(c, a)}) {
                // An edge adds one to its own direction and takes one from the opposite, so two
                // faces that meet properly cancel out. A collapsed edge cancels itself. A single
                // triangle would leave three edges at +1.
                ++balance[{weld(from), weld(to)}];
                --balance[{weld(to), weld(from)}];
            }
        }
        // The reverse of an open edge stands at a negative count, and counting positive ones alone
        // avoids counting it twice.
        for (const auto& [edge, surplus] : balance) openEdges += std::max(surplus, 0);
    }

    double volume = 0;
    int openEdges = 0;  ///< Edges that no face runs along in the other direction.
};

using Shapes = SceneFixture;

TEST_F(Shapes, AreClosedAndHaveTheirVolume) {
    constexpr double Pi = std::numbers::pi;
    // Area of a regular polygon from its triangles around the centre: radius 2 with 12 sides gives
    // 12 * 4 * 0.5 / 2 = 12. The cylinder of height 5 then holds 60 and the cone 20.
    const auto polygonArea = [](double radius, int sides) {
        return sides * radius * radius * std::sin(2 * Pi / sides) / 2;
    };
    double sphereVolume = 0;  // A stack of frustums.
    for (int band = 0; band < 8; ++band) {
        const double upper = polygonArea(2 * std::sin(Pi * band / 8), 12);
        const double lower = polygonArea(2 * std::sin(Pi * (band + 1) / 8), 12);
        // Height times (A + B + sqrt(A * B)) / 3 for a frustum with end areas A and B. At the
        // poles one area is practically zero and the band becomes a pyramid.
        sphereVolume += 2 * (std::cos(Pi * band / 8) - std::cos(Pi * (band + 1) / 8)) *
                        (upper + lower + std::sqrt(upper * lower)) / 3;
    }
    const std::pair<boost::intrusive_ptr<CMesh>, double> cases[] = {
        {createCubeMesh(Mask, driver, 3), 27},
        {createSphereMesh(Mask, driver, 2, 12, 8), sphereVolume},
        {createCylinderMesh(Mask, driver, 2, 5, 6, Red, true, 1), polygonArea(2, 12) * 5},
        {createConeMesh(0, driver, 2, 5, 6, Red, Red, 1), polygonArea(2, 12) * 5 / 3},
    };
    for (const auto& [mesh, volume] : cases) {
        const Surface surface(mesh);
        EXPECT_EQ(surface.openEdges, 0) << volume;
        EXPECT_NEAR(surface.volume, volume, 1e-3);
    }
    // Left open at one end, the cylinder has one ring of twelve edges without a neighbour.
    EXPECT_EQ(Surface(createCylinderMesh(Mask, driver, 2, 5, 6, Red, false, 0)).openEdges, 12);
    EXPECT_EQ(Surface(createPlaneMesh(Mask, driver, 2, Red)).openEdges, 4);
    EXPECT_FLOAT_EQ(createArrowMesh(Mask, driver, 4, 4, 7, 5, 1, 2, Red, Red)->getBoundingBox().maxEdge.y, 7);
}

TEST_F(Shapes, StayWithinSixteenBitIndices) {
    // Spheres that ask for too much are made coarser instead of refused. The last three cases end
    // at 32602, 32726 and 32768 vertices, and a request of 1 by 1 still gives a solid.
    const struct {
        std::uint32_t around, down, vertices;
    } cases[] = {{1, 1, 8}, {300, 200, 163 * 200 + 2}, {100, 400, 101 * 324 + 2}, {40000, 40000, 16383 * 2 + 2}};
    for (const auto& [around, down, vertices] : cases)
        EXPECT_EQ(createSphereMesh(0, driver, 1, around, down)->getMeshBuffer(0)->getVertexStreams()->getVertexCount(),
                  vertices);
    // These shapes return null instead of being made coarser. The hill plane, for one, would need
    // 301 * 301 = 90601 vertices, more than 16 bits can number.
    EXPECT_EQ(createConeMesh(0, driver, 1, 1, 0, Red, Red, 0), nullptr);
    EXPECT_EQ(createCylinderMesh(0, driver, 1, 1, 20000, Red, true, 0), nullptr);
    EXPECT_EQ(createHillPlaneMesh(0, driver, {1, 1}, {300, 300}, nullptr, nullptr, 0, {1, 1}, {1, 1}), nullptr);
}

TEST_F(Shapes, AHillPlaneFacesUpAndReachesItsHeight) {
    const auto mesh = createHillPlaneMesh(Mask, driver, {1, 2}, {8, 4}, nullptr, nullptr, 3, {0, 0}, {1, 1});
    // 8 tiles of width 1 and 4 of depth 2 both span 8 units around the origin, hence 4 on either
    // axis.
    EXPECT_THAT(mesh->getBoundingBox().maxEdge, IsNear(vector3df(4, 3, 4), 1e-5f));
    const video::CVertexStreams& streams = *mesh->getMeshBuffer(0)->getVertexStreams();
    const video::SVertexStream::SMapBuffer<const void> normals(*streams.getStream(E_VERTEX_ATTRIBUTE::Normal));
    // One more line of vertices than tiles each way: 9 * 5 = 45.
    ASSERT_EQ(streams.getVertexCount(), 45u);
    for (std::uint32_t i = 0; i < 45; ++i) EXPECT_GT(normals.read<vector3df>(i).y, 0);
}

TEST_F(Shapes, AMeshSharesItsBuffersWithItsCloneAndIgnoresBadIndices) {
    const auto mesh = createCubeMesh(Mask, driver, 4);
    const auto copy = mesh->clone();
    // The cube has one buffer, so index 1 is out of range and the call must do nothing.
    mesh->setMaterial(1, makeMaterial("unused"), nullptr);
    EXPECT_EQ(copy->getMeshBuffer(0), mesh->getMeshBuffer(0));
    EXPECT_EQ(mesh->getMeshBuffer(1), nullptr);
    mesh->clear();
    mesh->recalculateBoundingBox();
    // An empty mesh gets a box of zeros, while the clone keeps both its buffer and its box.
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(copy->getBoundingBox(), core::aabbox3df(-2, -2, -2, 2, 2, 2));
}

/// Three interleaved vertices of a quantized position and a texture coordinate.
struct StoredTriangle {
    static constexpr std::uint32_t Short = 2;

    StoredTriangle() {
        sources[0].valueType = sources[1].valueType = Short;
        sources[0].componentCount = 3;
        sources[0].decode = &decode;
        sources[1].componentCount = 2;
        // The texture coordinate follows three shorts of position, at byte 6 of a stride of 10.
        sources[1].offset = 6;
        vertices = {sources, true, 3, 10, values, nullptr};
        // -1 marks an unused slot. Two slots name the same source here.
        group.sources.texCoords = {1, -1, 1, -1};
        group.lastVertex = 2;
        group.indexCount = 3;
        group.indices = indices;
    }
    // Describes the same values as two separate arrays: 3 vertices of 3 values and 3 vertices of 2
    // values. Each source then carries its own data pointer and length.
    void separateSources() {
        vertices.interleaved = false;
        sources[0].data = sources[1].data = values;
        sources[0].valueCount = 9;
        sources[1].valueCount = 6;
    }

    std::int16_t values[15] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    std::uint16_t indices[3] = {0, 1, 2};
    // Scale first, then offset: the stored x of 1 becomes 1 * 2 + 10 = 12.
    video::SDecodeRecord decode{{2, 2, 2}, {10, 0, 0}};
    SStoredSource sources[2];
    SStoredVertices vertices;
    SStoredPrimitives group;
};

using StoredMesh = SceneFixture;

TEST_F(StoredMesh, IsDrawnInPlaceThroughSharedBuffers) {
    StoredTriangle stored;
    ASSERT_EQ(findFault(stored.vertices, stored.group), nullptr);
    const collada::SBufferConfig inPlace;
    const auto first = makeRef<CMeshBuffer>(driver, stored.vertices, stored.group, inPlace, inPlace);
    const video::CVertexStreams& streams = *first->getVertexStreams();
    // Two bits, for the position and one texture coordinate; the slot that repeats the source adds
    // no attribute.
    EXPECT_EQ(streams.getAttributeMask(), 3u);
    // The buffer uses the stored array itself, without a copy, so stored must outlive it.
    EXPECT_EQ(streams[1].buffer->getSystemCopy(), stored.values);
    EXPECT_EQ(streams[1].offset, 6);
    EXPECT_EQ(first->computeBoundingBox(), core::aabbox3df(10, 0, 0, 12, 4, 0));

    const collada::SBufferConfig uploaded{video::E_BUFFER_USAGE::Static};
    const auto second = makeRef<CMeshBuffer>(driver, stored.vertices, stored.group, inPlace, uploaded);
    // The index buffer is remembered in the group and reused. Asking for an upload the second time
    // changes the usage of that shared buffer.
    EXPECT_EQ(second->getPrimitiveStream().indexBuffer, first->getPrimitiveStream().indexBuffer);
    EXPECT_EQ(stored.group.indexBuffer->getUsage(), video::E_BUFFER_USAGE::Static);

    stored.separateSources();
    ASSERT_EQ(findFault(stored.vertices, stored.group), nullptr);
    const auto separate = makeRef<CMeshBuffer>(driver, stored.vertices, stored.group, inPlace, inPlace);
    // Packed alone, two shorts take 4 bytes a vertex, and three vertices take 12.
    EXPECT_EQ((*separate->getVertexStreams())[1].stride, 4);
    EXPECT_EQ(stored.sources[1].buffer->getSize(), 12u);
}

TEST_F(StoredMesh, WhatWouldReadOutsideItsDataIsAFault) {
    // Each entry breaks one rule of the valid triangle. For example, a normal source of 2 lies
    // past the two sources, an offset of 7 plus 4 bytes runs past the stride of 10, and 5 values
    // are too few for three vertices of 2.
    const std::function<void(StoredTriangle&)> damages[] = {
        [](auto& m) { m.group.kind = 5; },
        [](auto& m) { m.group.sources.position = -1; },
        [](auto& m) { m.group.sources.normal = 2; },
        [](auto& m) { m.group.lastVertex = 3; },
        [](auto& m) { m.group.firstVertex = 1; },
        [](auto& m) { m.indices[1] = 3; },
        [](auto& m) { m.group.indices = nullptr; },
        [](auto& m) { m.sources[1].valueType = 7; },
        [](auto& m) { m.sources[1].componentCount = 0; },
        [](auto& m) { m.sources[1].offset = 7; },
        [](auto& m) { m.separateSources(), m.sources[1].valueCount = 5; },
    };
    for (const auto& damage : damages) {
        StoredTriangle stored;
        damage(stored);
        // The distance from the start of the array is the number of the failing case.
        EXPECT_NE(findFault(stored.vertices, stored.group), nullptr) << "case " << &damage - damages;
    }
}

/// Every index of a long list is checked, in either width, wherever it stands and whichever bound it passes.
template <class Index>
void checkEveryIndexOfALongList(std::uint32_t first, std::uint32_t last) {
    SCOPED_TRACE(sizeof(Index));
    StoredTriangle stored;
    // With separate sources the length of each source sets the limit, so the position array can be
    // swapped for one that reaches last.
    stored.separateSources();
    std::vector<std::int16_t> positions(std::size_t{last + 1} * 3);
    stored.sources[0].data = positions.data();
    stored.sources[0].valueCount = static_cast<std::uint32_t>(positions.size());
    stored.group.sources.texCoords = {-1, -1, -1, -1};
    stored.group.firstVertex = first;
    stored.group.lastVertex = last;
    // The index width follows from the vertex range: 99 fits 16 bits and 70000 does not.
    ASSERT_EQ(stored.group.getIndexType(), sizeof(Index) == 2 ? video::E_INDEX_TYPE::U16 : video::E_INDEX_TYPE::U32);

    // Both bounds and the values between, in a list that is not a whole number of any block.
    std::vector<Index> indices(101);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<Index>(i % 3 == 0 ? first : i % 3 == 1 ? last : first + (last - first) / 2);
    stored.group.indices = indices.data();
    stored.group.indexCount = static_cast<std::uint32_t>(indices.size());
    ASSERT_EQ(findFault(stored.vertices, stored.group), nullptr);

    // Just below, just above, and the two extremes of the type. For the range 10 to 99 these are
    // 9, 100, 0 and 65535.
    const Index outside[] = {static_cast<Index>(first - 1), static_cast<Index>(last + 1), 0,
                             std::numeric_limits<Index>::max()};
    for (std::size_t at = 0; at < indices.size(); ++at) {
        for (const Index bad : outside) {
            const Index kept = indices[at];
            indices[at] = bad;
            EXPECT_STREQ(findFault(stored.vertices, stored.group), "vertex index out of range")
                << "index " << at << " set to " << bad;
            // Restored at once, so that a single bad index is present at a time and a fault can
            // come from no other place.
            indices[at] = kept;
        }
    }
    // The count bounds the walk: an index past it is not read.
    stored.group.indexCount = 100;
    indices[100] = static_cast<Index>(last + 1);
    EXPECT_EQ(findFault(stored.vertices, stored.group), nullptr);
}

TEST_F(StoredMesh, EveryIndexOfALongListIsChecked) {
    checkEveryIndexOfALongList<std::uint16_t>(10, 99);
    checkEveryIndexOfALongList<std::uint32_t>(10, 70'000);
}

}  // namespace
