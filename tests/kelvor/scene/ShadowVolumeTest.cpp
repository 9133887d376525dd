/*
 * Compares shadow volumes with answers worked out independently: silhouettes with a search over
 * all pairs of faces, closed volumes with ray casting, index counts and saved bytes with sums done
 * by hand. Most tests put a light into the driver, hang a shadow node on a caster, call
 * updateShadowVolumes and read the result from getVolumes. The lights must be there before the
 * update, since the volumes are built from them. The silhouette test skips the nodes and drives
 * SSilhouette directly.
 */
#include "SceneFixture.h"
#include "SegmentHitsBox.h"

#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/shadow/CShadowVolumeSceneNode.h"
#include "kelvor/scene/stock/CMeshSceneNode.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include "kelvor/io/CMemoryWriteFile.h"

#include <cstring>
#include <set>

namespace {

using Light = boost::intrusive_ptr<video::CLight>;

struct ShadowVolumes : SceneFixture {
    // addLight registers its lights with the driver, so they are taken out of it here rather than
    // left behind when the test ends.
    ~ShadowVolumes() override { driver->deleteAllDynamicLights(); }

    Light addLight(video::E_LIGHT_TYPE type, const vector3df& position, float radius = 100) {
        Light light = video::CLight::allocate();
        light->setType(type);
        light->setRadius(radius);
        core::matrix4 placed;
        placed.setTranslation(position);
        light->setAbsoluteTransformation(placed);
        driver->addDynamicLight(light);
        return light;
    }

    // The caster's absolute position is brought up to date before the shadow is made, as no scene
    // update runs in these tests. The pointer returned is not an owning one: tests that call
    // remove() on it do so as their last use.
    CShadowVolumeSceneNode* addShadow(const boost::intrusive_ptr<IMesh>& mesh, std::uint32_t type) {
        auto* caster = add<CMeshSceneNode>(nullptr, mesh);
        caster->updateAbsolutePosition();
        auto* shadow = add<CShadowVolumeSceneNode>(caster, driver, mesh, -1, type, 1000.0f);
        return shadow;
    }

    /// The corners of every triangle of one buffer.
    static std::vector<vector3df> corners(const CMeshBuffer& buffer) {
        const video::SVertexStream::SMapBuffer<const void> positions(
            *buffer.getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position));
        const video::CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(buffer.getPrimitiveStream());
        std::vector<vector3df> out;
        // Resolves the indices into positions, three in a row for each triangle, so face f starts
        // at f * 3. The indices are read as 16 bits, which the buffer has to match.
        for (std::uint32_t i = 0; i < buffer.getPrimitiveStream().elementCount; ++i)
            out.push_back(positions.read<vector3df>(indices.get()[i]));
        return out;
    }
};

using PositionEdge = std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>;
// A tuple has the ordering that std::set needs. Exact comparison of floats is fine, because both
// sides of the test read the same stored positions.
std::tuple<float, float, float> key(const vector3df& v) {
    return {v.x, v.y, v.z};
}

// Edges are compared by position, not by index, so that vertices stored twice at one place still
// count as one. The pairs are directed: an edge found with its ends swapped fails the test, which
// guards the winding of the walls built from it.
TEST_F(ShadowVolumes, SilhouettesMatchBruteForce) {
    const auto sphere = createSphereMesh(video::VertexMask::Position, driver, 3, 9, 7);
    const auto buffer = sphere->getMeshBuffer(0);
    const std::vector<vector3df> faces = corners(*buffer);
    const std::size_t faceCount = faces.size() / 3;

    for (int round = 0; round < 20; ++round) {
        const vector3df light = randomPoint(1).getNormalized() * random(4, 30);
        const auto type = round % 2 ? video::E_LIGHT_TYPE::Directional : video::E_LIGHT_TYPE::Point;
        std::vector<bool> lit(faceCount);
        for (std::size_t f = 0; f < faceCount; ++f) {
            const vector3df& p0 = faces[f * 3];
            // For a directional light the vector itself points towards the light and is the same
            // for every face; for a point light it is taken from the face's first corner.
            const vector3df towards = type == video::E_LIGHT_TYPE::Directional ? light : light - p0;
            // The cross product is the face's normal, left unnormalised since only the sign
            // counts. A face seen exactly edge-on gives 0 and counts as lit.
            lit[f] = towards.dotProduct((faces[f * 3 + 1] - p0).crossProduct(faces[f * 3 + 2] - p0)) >= 0;
        }
        // Every edge of a lit face whose neighbours across it, if any, are all unlit.
        std::set<PositionEdge> expected;
        for (std::size_t f = 0; f < faceCount; ++f) {
            if (!lit[f]) continue;
            for (int side = 0; side < 3; ++side) {
                const vector3df a = faces[f * 3 + side], b = faces[f * 3 + (side + 1) % 3];
                // A side whose two ends coincide has no length and cannot be an outline; the same
                // sides are dropped from the found edges below.
                if (a == b) continue;
                bool sharedWithLit = false;
                for (std::size_t g = 0; g < faceCount && !sharedWithLit; ++g) {
                    if (g == f || !lit[g]) continue;
                    // Neighbours with the same winding run along their common edge in opposite
                    // directions: triangles 0, 1, 2 and 2, 1, 3 hold it as 1 to 2 and as 2 to 1.
                    // Hence b is looked for first and a after it.
                    for (int other = 0; other < 3; ++other)
                        sharedWithLit =
                            sharedWithLit || (faces[g * 3 + other] == b && faces[g * 3 + (other + 1) % 3] == a);
                }
                if (!sharedWithLit) expected.insert({key(a), key(b)});
            }
        }

        SSilhouette silhouette(buffer);
        // The edge list has to exist before createSilhouette, which picks its edges for the given
        // light.
        silhouette.connectivity.creatEdgeList(true);
        silhouette.createSilhouette(light, type, *buffer);
        const video::SVertexStream::SMapBuffer<const void> positions(
            *buffer->getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position));
        std::set<PositionEdge> found;
        // The edges are a flat list of vertex indices, two for each edge.
        for (std::size_t e = 0; e < silhouette.edges.size(); e += 2) {
            const vector3df a = positions.read<vector3df>(silhouette.edges[e]);
            const vector3df b = positions.read<vector3df>(silhouette.edges[e + 1]);
            if (a != b) found.insert({key(a), key(b)});
        }
        EXPECT_EQ(found, expected) << round;
        // Two empty sets would be equal too, so the comparison alone would not show that anything
        // was found.
        EXPECT_FALSE(found.empty());
    }
}

/// Whether a ray from a point crosses a triangle.
bool crosses(const vector3df& from, const vector3df& direction, const vector3df& a, const vector3df& b,
             const vector3df& c) {
    // The Möller-Trumbore test: u and v are the hit's coordinates along ab and ac, and the hit is
    // inside when neither is negative and their sum is at most 1. The sign of det is not looked
    // at, so triangles count from both sides, as counting by parity needs.
    const vector3df ab = b - a, ac = c - a;
    const vector3df p = direction.crossProduct(ac);
    const double det = ab.dotProduct(p);
    // The ray runs parallel to the triangle's plane, or the triangle has no area; dividing by det
    // would be meaningless.
    if (std::abs(det) < 1e-12) return false;
    const vector3df t = from - a;
    const double u = t.dotProduct(p) / det;
    if (u < 0 || u > 1) return false;
    const vector3df q = t.crossProduct(ab);
    const double v = direction.dotProduct(q) / det;
    if (v < 0 || u + v > 1) return false;
    // The distance along the ray: hits behind the starting point do not count.
    return ac.dotProduct(q) / det > 0;
}

using support::segmentHitsBox;

TEST_F(ShadowVolumes, AClosedVolumeHoldsExactlyThePointsThatTheCubeHidesFromTheLight) {
    const vector3df lightAt(1.5f, 9, -2);
    addLight(video::E_LIGHT_TYPE::Point, lightAt);
    const auto cube = createCubeMesh(video::VertexMask::Position, driver, 2);
    for (const std::uint32_t type : {ESVT_STATIC_ZFAIL_SILHOUETTE, ESVT_DYNAMIC_ZFAIL_TRIANGLES}) {
        CShadowVolumeSceneNode* shadow = addShadow(cube, type);
        // The caps' offset pushes the volume's start half a unit past the cube, on purpose; here it would blur the
        // edge.
        shadow->SetBiasFactor(0);
        shadow->updateShadowVolumes();
        ASSERT_EQ(shadow->getVolumes().size(), 1u);
        const auto& volume = shadow->getVolumes()[0];
        int checked = 0;
        for (int round = 0; round < 400; ++round) {
            // The points lie below the cube, whose underside is at -1, and the light is above it
            // at 9, so the sample holds both hidden and lit points.
            const vector3df point(random(-4, 4), random(-6, -1.2f), random(-4, 4));
            const bool hidden = segmentHitsBox(point, lightAt, 1);
            // Too near the edge of the shadow to call.
            if (segmentHitsBox(point, lightAt, 0.98f) != hidden || segmentHitsBox(point, lightAt, 1.02f) != hidden)
                continue;
            // A ray that grazes an edge shared by two triangles counts it twice or not at all: three rays vote.
            const vector3df rays[] = {vector3df(0.123f, 0.456f, 0.789f).getNormalized(),
                                      vector3df(-0.71f, 0.33f, 0.29f).getNormalized(),
                                      vector3df(0.41f, -0.52f, -0.61f).getNormalized()};
            int inside = 0;
            for (const vector3df& ray : rays) {
                int crossings = 0;
                for (std::uint32_t i = 0; i < volume.indexCount; i += 3)
                    crossings +=
                        crosses(point, ray, volume.vertices[volume.indices[i]], volume.vertices[volume.indices[i + 1]],
                                volume.vertices[volume.indices[i + 2]]);
                // A ray that starts inside a closed volume leaves it once more than it enters, so
                // an odd number of crossings means inside. With three votes one miscounted ray is
                // outvoted, as two are enough.
                inside += crossings % 2;
            }
            EXPECT_EQ(inside >= 2, hidden) << type << " at " << point.x << ", " << point.y << ", " << point.z;
            ++checked;
        }
        // Points near the shadow's edge are skipped above; this makes sure that enough of the 400
        // are left for the result to mean something.
        EXPECT_GT(checked, 300);
        shadow->remove();
    }
}

TEST_F(ShadowVolumes, IndexCountsFollowTheMethod) {
    // Two triangles that share an edge, both facing up.
    const auto pair = makeRef<CMesh>();
    const auto streams = video::CVertexStreams::allocate(video::VertexMask::Position);
    const std::vector<vector3df> positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    streams->setupStreams(makeBuffer(video::E_BUFFER_TYPE::Vertex, positions));
    streams->setVertexCount(4);
    const std::vector<std::uint16_t> indices = {0, 1, 2, 2, 1, 3};
    pair->addMeshBuffer(makeRef<CMeshBuffer>(
        streams, video::CPrimitiveStream::indexed(video::E_PRIMITIVE_TYPE::Triangles,
                                                  makeBuffer(video::E_BUFFER_TYPE::Index, indices), 6, 4)));
    addLight(video::E_LIGHT_TYPE::Point, {0.5f, 5, 0.5f});
    struct Case {
        std::uint32_t type;
        std::uint32_t indexCount;
    };
    // Every wall takes 6 indices. By triangles each of the 2 faces brings its 3 edges, 6 walls or
    // 36 indices; by silhouette the shared edge drops out, leaving 4 walls or 24. Z-fail adds a
    // cap at both ends, each with the pair's 6 indices: 48 and 36.
    const Case cases[] = {{ESVT_DYNAMIC_ZPASS_TRIANGLES, 6 * 6},
                          {ESVT_STATIC_ZPASS_SILHOUETTE, 4 * 6},
                          {ESVT_DYNAMIC_ZFAIL_TRIANGLES, 6 * 6 + 2 * 6},
                          {ESVT_DYNAMIC_ZFAIL_SILHOUETTE, 4 * 6 + 2 * 6}};
    for (const auto& [type, count] : cases) {
        CShadowVolumeSceneNode* shadow = addShadow(pair, type);
        shadow->updateShadowVolumes();
        ASSERT_EQ(shadow->getVolumes().size(), 1u) << type;
        EXPECT_EQ(shadow->getVolumes()[0].indexCount, count) << type;
        shadow->remove();
    }
}

TEST_F(ShadowVolumes, TheFileHoldsOneMeshInEitherByteOrder) {
    // One triangle facing the light, by facing triangles with caps: two caps and three walls.
    const auto triangle = makeRef<CMesh>();
    const auto streams = video::CVertexStreams::allocate(video::VertexMask::Position);
    const std::vector<vector3df> positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    streams->setupStreams(makeBuffer(video::E_BUFFER_TYPE::Vertex, positions));
    streams->setVertexCount(3);
    const std::vector<std::uint16_t> indices = {0, 1, 2};
    triangle->addMeshBuffer(makeRef<CMeshBuffer>(
        streams, video::CPrimitiveStream::indexed(video::E_PRIMITIVE_TYPE::Triangles,
                                                  makeBuffer(video::E_BUFFER_TYPE::Index, indices), 3, 3)));
    addLight(video::E_LIGHT_TYPE::Point, {0.3f, 5, 0.3f});
    CShadowVolumeSceneNode* shadow = addShadow(triangle, ESVT_DYNAMIC_ZFAIL_TRIANGLES);

    io::CMemoryWriteFile untouched;
    // With false as the second argument save writes nothing and reports 0 bytes.
    EXPECT_EQ(shadow->save(&untouched, false, {}, os::EE_BIG), 0u);
    EXPECT_EQ(untouched.getBufferSize(), 0);

    io::CMemoryWriteFile little, big;
    const std::uint32_t written = shadow->save(&little, true, {}, os::EE_LITTLE);
    ASSERT_EQ(shadow->save(&big, true, {}, os::EE_BIG), written);
    const auto field = [](const io::CMemoryWriteFile& file, std::size_t at, std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        std::memcpy(bytes.data(), file.getBuffer() + at, size);
        return bytes;
    };
    const auto reversed = [](std::vector<std::uint8_t> bytes) {
        std::reverse(bytes.begin(), bytes.end());
        return bytes;
    };
    std::uint32_t vertexCount = 0, indexCount = 0;
    // The vertex count stands at 31, after 7 bytes of header and 24 of box. Positions of 12 bytes
    // follow from 35, then the index count. Both are copied as they stand, which takes a
    // little-endian machine.
    std::memcpy(&vertexCount, little.getBuffer() + 31, 4);
    std::memcpy(&indexCount, little.getBuffer() + 35 + 12 * vertexCount, 4);
    // Three walls of 6 indices and two caps of 3.
    EXPECT_EQ(indexCount, 24u);
    // 39 bytes for the header, the box and the two counts, 4 more after the indices, and in
    // between 12 for a position and 2 for an index.
    EXPECT_EQ(written, 43 + 12 * vertexCount + 2 * indexCount);
    // The first four bytes and the single byte at 6 are the same in both files; the two bytes at 4
    // are the number 0x1234, high byte first in the big-endian one.
    EXPECT_EQ(field(big, 0, 4), field(little, 0, 4));
    EXPECT_EQ(field(big, 4, 2), (std::vector<std::uint8_t>{0x12, 0x34}));
    EXPECT_EQ(field(big, 6, 1), field(little, 6, 1));
    // Every field of more than one byte is turned round: the box, a position, an index and the closing count.
    for (const auto& [at, size] :
         {std::pair{7u, 4u}, {27u, 4u}, {31u, 4u}, {35u, 4u}, {39u + 12 * vertexCount, 2u}, {written - 2, 2u}})
        EXPECT_EQ(field(big, at, size), reversed(field(little, at, size))) << at;
}

TEST_F(ShadowVolumes, LightsOutOfReachOrAtTheOriginCastNothing) {
    const auto cube = createCubeMesh(video::VertexMask::Position, driver, 2);
    CShadowVolumeSceneNode* shadow = addShadow(cube, ESVT_DYNAMIC_ZPASS_TRIANGLES);
    const Light far = addLight(video::E_LIGHT_TYPE::Point, {0, 20, 0}, 10);  // Exactly twice its radius away.
    shadow->updateShadowVolumes();
    EXPECT_EQ(shadow->getVolumes().size(), 1u);
    // The reach is now 19.98, just short of the distance of 20. Together with the check before,
    // this pins the limit as inclusive.
    far->setRadius(9.99f);
    shadow->updateShadowVolumes();
    EXPECT_TRUE(shadow->getVolumes().empty());
    // Back to the radius that cast a volume before, so that switching the shadows off is the one
    // reason left for the empty result.
    far->setRadius(10);
    far->setCastShadows(false);
    shadow->updateShadowVolumes();
    EXPECT_TRUE(shadow->getVolumes().empty());
    // This light does cast shadows, but it stands at the caster's own origin. The first one is
    // still switched off, so a volume here could come from this light alone.
    addLight(video::E_LIGHT_TYPE::Point, {0, 0, 0});
    shadow->updateShadowVolumes();
    EXPECT_TRUE(shadow->getVolumes().empty());

    CShadowVolumeSceneNode* meshless = addShadow(nullptr, ESVT_STATIC_ZPASS_TRIANGLES);
    meshless->updateShadowVolumes();
    // Without a mesh nothing is built, and the node must go on asking for an update even though
    // its type is static.
    EXPECT_TRUE(meshless->needsUpdate());
}

}  // namespace

TEST_F(ShadowVolumes, AStaticCasterKeepsTheSameVolumeFrameAfterFrame) {
    // The caps' offset is applied to a fresh copy of the mesh each time: the hundredth update builds what the first
    // did.
    addLight(video::E_LIGHT_TYPE::Point, {1.5f, 9, -2});
    const auto cube = createCubeMesh(video::VertexMask::Position, driver, 2);
    for (const std::uint32_t type : {ESVT_STATIC_ZFAIL_TRIANGLES, ESVT_STATIC_ZFAIL_SILHOUETTE}) {
        CShadowVolumeSceneNode* shadow = addShadow(cube, type);
        shadow->updateShadowVolumes();
        ASSERT_EQ(shadow->getVolumes().size(), 1u) << type;
        // A copy, because the updates below build the volumes again; a reference would compare the
        // last volume with itself.
        const auto first = shadow->getVolumes()[0].vertices;
        // The cube's corners lie one unit from its centre on each axis; a corner is moved by the bias (0.5) once for
        // each facing triangle that it belongs to, at most six.
        float largest = 0;
        // The bound is checked on the even slots; the odd ones are left out of it, but are
        // compared with the rest at the end.
        for (std::size_t slot = 0; slot < first.size(); slot += 2)
            largest = std::max({largest, std::abs(first[slot].x), std::abs(first[slot].y), std::abs(first[slot].z)});
        EXPECT_LE(largest, 1 + 6 * 0.5f) << type;
        for (int frame = 2; frame <= 100; ++frame) shadow->updateShadowVolumes();
        const auto& last = shadow->getVolumes()[0].vertices;
        ASSERT_EQ(last.size(), first.size()) << type;
        for (std::size_t slot = 0; slot < first.size(); ++slot)
            EXPECT_EQ(last[slot], first[slot]) << type << " slot " << slot;
        shadow->remove();
    }
}
