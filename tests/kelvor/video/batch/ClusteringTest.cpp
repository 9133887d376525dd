/*
 * Checks the ways of sorting triangles into clusters, and the splitting of a draw into pieces
 * built from them. An element is a triangle number with a box, and a cluster map leads from a key
 * to triangle numbers. The clustering tests share one rule, checked by `expectPartition`: a
 * triangle may be neither lost nor listed twice. The `Pieces` tests go on from there, cutting a
 * strip of quads by a byte budget and comparing the triangles of the new buffers with the old ones
 * by value.
 */
#include "kelvor/core/strings/Strings.h"
#include "kelvor/video/batch/Clustering.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "support/NullDevice.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

namespace kelvor::video {
namespace {

using core::aabbox3df;
using core::vector3df;
using ::testing::UnorderedElementsAreArray;

// The box is 0.2 wide with `center` in its middle, so tests can reason about the centre alone.
SClusterElement at(unsigned index, vector3df center) {
    return {index, aabbox3df(center - vector3df(0.1f), center + vector3df(0.1f))};
}

// The same seed gives the same elements again, which lets a caller ask twice and get matching
// lists. Braces evaluate their items from left to right, so x is drawn before y. All centres lie
// in the plane z = 0.
std::vector<SClusterElement> scattered(unsigned count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    std::vector<SClusterElement> elements;
    for (unsigned i = 0; i < count; ++i) elements.push_back(at(i, {coordinate(random), coordinate(random), 0}));
    return elements;
}

// Needs at least one element, as the box starts from the first one and not from an empty box.
aabbox3df boxOf(const std::vector<SClusterElement>& elements) {
    aabbox3df box(elements.front().second);
    for (const SClusterElement& element : elements) box.addInternalBox(element.second);
    return box;
}

/// Every triangle once, over all clusters.
void expectPartition(const ClusterMap& clusters, unsigned count) {
    // Joining all lists before comparing catches a triangle that two clusters share as well as one
    // that none holds.
    std::vector<unsigned> all;
    for (const auto& [key, triangles] : clusters) all.insert(all.end(), triangles.begin(), triangles.end());
    std::vector<unsigned> expected(count);
    for (unsigned i = 0; i < count; ++i) expected[i] = i;
    EXPECT_THAT(all, UnorderedElementsAreArray(expected));
}

TEST(KdTree, NearestNeighboursAndTheFarthestMatchBruteForce) {
    const std::vector<SClusterElement> elements = scattered(400, 1);
    // The same answers must come from trees of different depths, so depth may affect speed but not
    // results.
    for (const std::uint32_t depth : {0u, 3u, 7u}) {
        core::CKdTree<SClusterElement> tree(depth, boxOf(elements));
        for (const SClusterElement& element : elements) tree.addElem(element);
        ASSERT_EQ(tree.size(), 400u);

        for (const SClusterElement& query : scattered(20, 2)) {
            for (const std::uint32_t k : {1u, 5u, 33u}) {
                std::vector<SClusterElement> found;
                tree.findKNearest(k, query, found);
                std::vector<float> distances;
                // Distances are compared, not triangle numbers, so two elements equally far away
                // can't fail the test by changing places.
                for (const SClusterElement& element : elements) distances.push_back(distanceKdTree(element, query));
                std::sort(distances.begin(), distances.end());
                ASSERT_EQ(found.size(), k);
                // The brute-force list ascends and the result descends: for k = 5, `found[0]`
                // matches `distances[4]` and `found[4]` matches `distances[0]`.
                for (std::uint32_t i = 0; i < k; ++i)
                    EXPECT_FLOAT_EQ(distanceKdTree(found[i], query), distances[k - 1 - i]) << "farthest first";
            }
        }

        SClusterElement farthest;
        ASSERT_TRUE(tree.findFarthestElem(farthest));
        // Here "farthest" is measured from the region of the tree, not from a query element.
        const auto brute = std::max_element(elements.begin(), elements.end(), [&](const auto& a, const auto& b) {
            return distanceKdTree(a, tree.getRegion()) < distanceKdTree(b, tree.getRegion());
        });
        EXPECT_EQ(farthest.first, brute->first);
        // Removing the element found must take out exactly one entry, which the size below
        // confirms.
        EXPECT_EQ(tree.removeElem(farthest), 1u);
        EXPECT_EQ(tree.size(), 399u);
    }
}

TEST(KdTree, AskingForMoreNeighboursThanThereAreGivesThemAll) {
    const std::vector<SClusterElement> elements = scattered(4, 3);
    core::CKdTree<SClusterElement> tree(2, boxOf(elements));
    for (const SClusterElement& element : elements) tree.addElem(element);
    std::vector<SClusterElement> found;
    // Asking for 10 of 4 elements isn't an error. The query is itself in the tree at distance 0
    // and therefore ends the farthest-first list.
    tree.findKNearest(10, elements[0], found);
    EXPECT_EQ(found.size(), 4u);
    EXPECT_EQ(found.back().first, 0u) << "the nearest, itself, comes last";
}

TEST(Clustering, NearestNeighboursPairTrianglesForATargetOfThreeVertices) {
    const std::vector<SClusterElement> elements = scattered(101, 4);
    ClusterMap clusters;
    kdTreeClustering(clusters, elements, 3, boxOf(elements));
    expectPartition(clusters, 101);
    // A target of three vertices allows 3 / 3 = 1 neighbour beside the first triangle, so clusters
    // are pairs. 101 triangles make 50 pairs and one cluster with the single triangle left over.
    ASSERT_EQ(clusters.size(), 51u);
    for (const auto& [key, triangles] : clusters)
        EXPECT_EQ(triangles.size(), key + 1 == clusters.size() ? 1u : 2u) << key;
    // 51 different unsigned keys with a largest of 50 must be exactly 0 to 50.
    EXPECT_EQ(clusters.rbegin()->first, 50u) << "keys run from 0";

    for (const std::uint32_t target : {0u, 1u, 30u}) {  // below three still takes a neighbour
        ClusterMap sized;
        kdTreeClustering(sized, elements, target, boxOf(elements));
        expectPartition(sized, 101);
        // A cluster holds its first triangle and up to target / 3 neighbours, but at least one is
        // allowed: targets 0 and 1 permit 2 triangles, and 30 permits 11.
        for (const auto& [key, triangles] : sized) EXPECT_LE(triangles.size(), 1 + std::max(target / 3, 1u));
    }
}

TEST(Clustering, GridCellsTruncateTowardZeroAndShareKeysWhenTheirTextsCoincide) {
    const std::vector<SClusterElement> elements = {
        at(0, {-0.5f, 0.5f, 0}),     at(1, {0.9f, -0.9f, 0.2f}),  // cell (0, 0, 0), which is two cells wide
        at(2, {1.5f, 0, 0}),                                      // (1, 0, 0)
        at(3, {1.5f, 23.5f, 4.5f}),  at(4, {12.5f, 3.5f, 4.5f}),  // (1, 23, 4) and (12, 3, 4): "1234"
        at(5, {-1.5f, -2.5f, 3.5f}),                              // (-1, -2, 3)
    };
    ClusterMap clusters;
    spatialGridClustering(clusters, elements, {1, 1, 1});
    // This runs before the lookups below, because `clusters[...]` adds an empty list for a key
    // that isn't there.
    expectPartition(clusters, 6);
    EXPECT_THAT(clusters[core::hashString("000")], ::testing::ElementsAre(0, 1));
    EXPECT_THAT(clusters[core::hashString("100")], ::testing::ElementsAre(2));
    // The key is hashed from the cell numbers written one after another without a separator. 1,
    // 23, 4 and 12, 3, 4 both read "1234", so two distant cells end up in one cluster.
    EXPECT_THAT(clusters[core::hashString("1234")], ::testing::ElementsAre(3, 4));
    EXPECT_THAT(clusters[core::hashString("-1-23")], ::testing::ElementsAre(5));
    EXPECT_EQ(clusters.size(), 4u);

    ClusterMap flat;
    spatialGridClustering(flat, elements, {1, 0, 1});
    // With no size on y, cell (1, 23, 4) becomes (1, 0, 4), whose text is "104".
    EXPECT_THAT(flat[core::hashString("104")], ::testing::ElementsAre(3)) << "an axis without a size is one cell";
}

TEST(Clustering, KMeansSeparatesDistantGroups) {
    // Seeds the C library's `drand48` sequence, whose state is shared by the whole process, so
    // that random draws from it repeat on each run.
    srand48(7);
    std::vector<SClusterElement> elements;
    // Triangles 0 to 19 lie at x from -100 to -96 and the rest from 100 to 104, so the gap between
    // the groups is far wider than either.
    for (unsigned i = 0; i < 40; ++i)
        elements.push_back(at(i, {(i < 20 ? -100.0f : 100.0f) + static_cast<float>(i % 5), 0, 0}));
    ClusterMap clusters;
    kMeansClustering(clusters, elements, 2, boxOf(elements));
    expectPartition(clusters, 40);
    ASSERT_EQ(clusters.size(), 2u);
    for (const auto& [key, triangles] : clusters) {
        EXPECT_LT(key, 2u);
        // Which group gets which key is left open; a cluster is judged by its first triangle and
        // must not mix the two.
        const bool left = triangles.front() < 20;
        for (const unsigned t : triangles) EXPECT_EQ(t < 20, left);
    }

    ClusterMap few;
    kMeansClustering(few, scattered(3, 5), 5, boxOf(scattered(3, 5)));
    expectPartition(few, 3);
    // Five clusters are asked for here, yet keys up to 7 are accepted, so code that uses the keys
    // must not take the number asked for as their limit.
    for (const auto& [key, triangles] : few) EXPECT_LT(key, 8u);
}

TEST(Clustering, MeansSpreadOverTheBisection) {
    srand48(1);
    std::vector<vector3df> means;
    std::uint32_t count = 100;
    distributeMeans(2, aabbox3df({0, 0, 0}, {4, 4, 4}), means, 0, count);
    // Two halvings give four boxes with one mean each. `count` is a budget that the call lowers by
    // each mean placed, from 100 to 96.
    ASSERT_EQ(means.size(), 4u);
    EXPECT_EQ(count, 96u);
    // The first halving is on x and the second on y: means 0 and 1 come from the left half, 2 and
    // 3 from the right, each pair ordered by y.
    EXPECT_LT(means[0].x, 2);
    EXPECT_LT(means[0].y, 2);
    EXPECT_GE(means[1].y, 2);
    EXPECT_GE(means[2].x, 2);
    EXPECT_GE(means[3].y, 2);
    std::uint32_t two = 2;
    distributeMeans(3, aabbox3df({0, 0, 0}, {4, 4, 4}), means, 0, two);
    // New means are appended to the four already there. A depth of 3 would place eight, but the
    // budget of 2 ends it early, so 4 + 2 = 6.
    EXPECT_EQ(means.size(), 6u);
}

/// A strip of quads along x, each of two triangles over four vertices of which the quads share two.
class Pieces : public testing::TestWithParam<bool> {
protected:
    static constexpr unsigned Quads = 64;

    void SetUp() override {
        std::vector<std::array<float, 8>> interleaved;
        for (unsigned i = 0; i <= Quads; ++i) {
            // Each column has a lower and an upper vertex, so 64 quads need 65 * 2 = 130 vertices.
            // The last three floats are the normal, which carries the column number so that a
            // normal copied from the wrong column shows up.
            for (const float y : {0.0f, 1.0f})
                interleaved.push_back({float(i), y, 0, float(i) / Quads, y, 0, 0, float(i)});
        }
        const auto count = static_cast<std::uint32_t>(interleaved.size());
        // The parameter picks the layout: one buffer with 32 bytes per vertex, or separate buffers
        // of 12 bytes per vertex for positions and normals.
        if (GetParam()) {
            streams = CVertexStreams::allocate(1, VertexMask::Normal);
            streams->setupStreams(
                driver.createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, count * 32, interleaved.data()));
        } else {
            streams = CVertexStreams::allocate(VertexMask::Normal);
            std::vector<float> positions, normals;
            for (const auto& v : interleaved) {
                positions.insert(positions.end(), {v[0], v[1], v[2]});
                normals.insert(normals.end(), {v[5], v[6], v[7]});
            }
            // Binds a tightly packed buffer of three floats per vertex, beginning at offset 0, to
            // one attribute.
            const auto put = [&](E_VERTEX_ATTRIBUTE attribute, const std::vector<float>& values) {
                const auto buffer =
                    driver.createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, count * 12, values.data());
                streams->setStream(*streams->getStream(attribute),
                                   {buffer, 0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3, 12});
            };
            put(E_VERTEX_ATTRIBUTE::Position, positions);
            put(E_VERTEX_ATTRIBUTE::Normal, normals);
        }
        streams->setVertexCount(count);
        std::vector<std::uint16_t> indices;
        for (std::uint16_t i = 0; i < Quads; ++i) {
            // a and b are the lower and upper vertex on the left of the quad, c and d those on the
            // right. Quad i yields triangles 2i and 2i + 1, the numbers the clusters refer to.
            const std::uint16_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
            indices.insert(indices.end(), {a, c, d, a, d, b});
        }
        const auto indexBuffer =
            driver.createBufferCopy(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::Static,
                                    static_cast<std::uint32_t>(indices.size() * 2), indices.data());
        primitives = CPrimitiveStream::indexed(E_PRIMITIVE_TYPE::Triangles, indexBuffer,
                                               static_cast<std::uint32_t>(indices.size()), count);
    }

    using Triangle = std::array<std::array<float, 6>, 3>;  // position and normal of each corner

    // Reads the triangles by value through their indices, so two draws compare equal even if their
    // vertices are numbered differently. A multiset keeps duplicates, and the order of corners
    // within a triangle still counts.
    std::multiset<Triangle> triangles(const CVertexStreams& set, const CPrimitiveStream& draw) {
        std::multiset<Triangle> result;
        const CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(draw);
        const SVertexStream::SMapBuffer<const void> positions(*set.getStream(E_VERTEX_ATTRIBUTE::Position));
        const SVertexStream::SMapBuffer<const void> normals(*set.getStream(E_VERTEX_ATTRIBUTE::Normal));
        for (std::uint32_t t = 0; t < draw.getPrimitiveCount(); ++t) {
            Triangle triangle;
            for (unsigned c = 0; c < 3; ++c) {
                const std::uint16_t index = indices[3 * t + c];
                EXPECT_LT(index, draw.vertexEnd);
                const auto p = positions.read<vector3df>(index);
                const auto n = normals.read<vector3df>(index);
                triangle[c] = {p.x, p.y, p.z, n.x, n.y, n.z};
            }
            result.insert(triangle);
        }
        return result;
    }

    // The device must stay first: the driver reference is taken from it, and members are destroyed
    // in reverse order, so the buffers go before the device does.
    support::NullDevice device;
    IVideoDriver& driver = device.driver();
    boost::intrusive_ptr<CVertexStreams> streams;
    CPrimitiveStream primitives;
};

TEST_P(Pieces, SplittingKeepsTheTrianglesAndCopiesSharedVerticesOnce) {
    // Starts at a value that can't be an offset, so the 0 checked below must have been written by
    // the call, in both layouts.
    std::int32_t smallest = -1;
    EXPECT_EQ(isVertexStreamHomolaced(*streams, smallest), GetParam());
    EXPECT_EQ(smallest, 0);

    ClusterMap clusters;
    // The budget covers all 130 vertices at the position stream's stride: 130 * 32 = 4160 bytes
    // interleaved, or 130 * 12 = 1560 separate. A budget of exactly that size needs no split.
    const std::uint32_t bytes = (2 * Quads + 2) * streams->getStream(E_VERTEX_ATTRIBUTE::Position)->stride;
    EXPECT_FALSE(clusterByBudget(*streams, primitives, bytes, clusters)) << "a draw within its budget stays whole";
    ASSERT_TRUE(clusterByBudget(*streams, primitives, bytes / 8, clusters));
    EXPECT_GE(clusters.size(), 8u);

    std::multiset<Triangle> split;
    for (const auto& [key, list] : clusters) {
        const SClusterPiece piece = buildClusterPiece(driver, *streams, primitives, list);
        EXPECT_EQ(piece.primitives.elementCount, 3 * list.size());
        EXPECT_EQ(piece.primitives.vertexEnd, piece.streams->getVertexCount());
        // Without sharing, a piece would need three vertices per triangle, so a smaller count
        // shows that common corners are stored once.
        EXPECT_LT(piece.streams->getVertexCount(), 3 * list.size()) << "neighbours share corners";
        for (const Triangle& triangle : triangles(*piece.streams, piece.primitives)) split.insert(triangle);
    }
    // The pieces together must give back the original triangles, positions and normals included,
    // none added and none lost.
    EXPECT_EQ(split, triangles(*streams, primitives));
}

TEST_P(Pieces, APieceNumbersItsVerticesInTheOrderOfFirstUse) {
    // The list is given out of order on purpose to the test: numbering follows the list, not the
    // triangle numbers.
    const SClusterPiece piece = buildClusterPiece(driver, *streams, primitives, {5, 4});
    const CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(piece.primitives);
    std::vector<std::uint16_t> read(indices.get(), indices.get() + 6);
    // Triangle 5 is (4, 7, 5) of quad 2, triangle 4 is (4, 6, 7).
    EXPECT_THAT(read, ::testing::ElementsAre(0, 1, 2, 0, 3, 1));
    EXPECT_EQ(piece.streams->getVertexCount(), 4u);
    const SVertexStream::SMapBuffer<const void> positions(*piece.streams->getStream(E_VERTEX_ATTRIBUTE::Position));
    // New vertex 0 is old vertex 4, the lower one of column 2. New vertices 2 and 3 are old 5 and
    // 6, the upper one of column 2 and the lower one of column 3.
    EXPECT_EQ(positions.read<vector3df>(0), vector3df(2, 0, 0));
    EXPECT_EQ(positions.read<vector3df>(2), vector3df(2, 1, 0));
    EXPECT_EQ(positions.read<vector3df>(3), vector3df(3, 0, 0));
}

// Runs each `Pieces` test once per layout, and the names keep the two runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Layouts, Pieces, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Interleaved" : "Separate"; });

}  // namespace
}  // namespace kelvor::video
