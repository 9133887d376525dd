/*
 * Checks the table of edges and adjoining faces that is built from a triangle mesh, with and
 * without merging corners at equal positions. The edge list must be created before the faces and
 * edges are read or saved. Results are compared with an independent count over the table's own
 * faces, and saved tables are damaged byte by byte to see which files load and which are refused.
 */
#include "SceneFixture.h"

#include "kelvor/io/CMemoryReadFile.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/shadow/CMeshConnectivity.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/RecordedLog.h"

#include <map>
#include <set>

namespace {

using Edge = CMeshConnectivity::SEdge;

struct Connectivity : SceneFixture {
    /// An indexed triangle list over the positions.
    boost::intrusive_ptr<CMeshBuffer> indexed(const std::vector<vector3df>& positions,
                                              const std::vector<std::uint16_t>& indices) {
        // The vertex count is set by hand to match the positions, and the primitive stream is
        // given the same count.
        const auto streams = video::CVertexStreams::allocate(video::VertexMask::Position);
        streams->setupStreams(makeBuffer(video::E_BUFFER_TYPE::Vertex, positions));
        streams->setVertexCount(static_cast<std::uint32_t>(positions.size()));
        return makeRef<CMeshBuffer>(
            streams, video::CPrimitiveStream::indexed(
                         video::E_PRIMITIVE_TYPE::Triangles, makeBuffer(video::E_BUFFER_TYPE::Index, indices),
                         static_cast<std::uint32_t>(indices.size()), static_cast<std::uint32_t>(positions.size())));
    }

    /// Every edge with its faces, found by comparing every face with every other.
    static std::map<std::pair<int, int>, std::vector<std::uint32_t>> bruteForce(
        const std::vector<std::uint16_t>& faces) {
        // Keyed with the smaller vertex first, so that both directions of an edge fall together.
        std::map<std::pair<int, int>, std::vector<std::uint32_t>> edges;
        for (std::uint32_t f = 0; f * 3 < faces.size(); ++f)
            for (int side = 0; side < 3; ++side) {
                const int a = faces[f * 3 + side], b = faces[f * 3 + (side + 1) % 3];
                auto& users = edges[{std::min(a, b), std::max(a, b)}];
                // Keeps the first two faces and drops later ones, as the edge table does.
                if (users.size() < 2) users.push_back(f);
            }
        return edges;
    }
};

TEST_F(Connectivity, AClosedCubeSharesEveryEdgeBetweenTwoFaces) {
    const auto cube = createCubeMesh(video::VertexMask::Position, driver, 2);
    ASSERT_TRUE(cube);
    CMeshConnectivity connectivity(cube->getMeshBuffer(0));
    connectivity.creatEdgeList(true);  // The cube's corners are copied for each side.
    EXPECT_EQ(connectivity.getFaceCount(), 12u);
    // Each of the 12 triangles has 3 sides and each side is shared by two: 12 * 3 / 2 = 18, the
    // cube's 12 edges and 6 diagonals.
    EXPECT_EQ(connectivity.getEdges().size(), 18u);
    for (const Edge& edge : connectivity.getEdges()) EXPECT_EQ(edge.faceCount, 2) << edge.first << " " << edge.second;
}

TEST_F(Connectivity, EdgesMatchBruteForceWithAndWithoutWelding) {
    // Two quads side by side; the second repeats the shared corners under other indices.
    const std::vector<vector3df> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                              {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
    const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 1};  // One index left over.
    for (const bool weld : {false, true}) {
        CMeshConnectivity connectivity(indexed(positions, indices));
        connectivity.creatEdgeList(weld);
        // 13 indices make 4 whole faces; the last index is ignored.
        EXPECT_EQ(connectivity.getFaceCount(), 4u);
        // The faces are taken after welding, so the expected edges use the merged vertex numbers
        // as well.
        const auto expected = bruteForce(connectivity.getFaces());
        std::map<std::pair<int, int>, std::vector<std::uint32_t>> found;
        for (const Edge& edge : connectivity.getEdges())
            found[{edge.first, edge.second}] = std::vector<std::uint32_t>(edge.faces, edge.faces + edge.faceCount);
        EXPECT_EQ(found, expected) << weld;
        std::size_t shared = 0;
        for (const auto& [pair, faces] : found) shared += faces.size() == 2;
        // Without welding just the diagonal of each quad is shared. Welding joins corners 1 and 4
        // and corners 2 and 7, which adds the side between the quads.
        EXPECT_EQ(shared, weld ? 3u : 2u) << weld;
    }
}

TEST_F(Connectivity, AThirdFaceOnAnEdgeIsDroppedWithAWarning) {
    // Must exist before the edge list is created, or the warning would be missed.
    support::RecordedLog log;
    CMeshConnectivity connectivity(
        indexed({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 1, 2, 1, 0, 3, 0, 1, 4, 2, 2, 0}));
    connectivity.creatEdgeList(false);
    const auto& first = connectivity.getEdges().front();
    EXPECT_EQ(first.faceCount, 2);
    EXPECT_TRUE(log.contains("An edge have more than 2 faces"));
    bool degenerate = false;
    for (const Edge& edge : connectivity.getEdges()) degenerate = degenerate || edge.first == edge.second;
    EXPECT_TRUE(degenerate);
}

TEST_F(Connectivity, TablesSurviveAFileAndBadFilesAreRefused) {
    const auto cube = createCubeMesh(video::VertexMask::Position, driver, 2);
    CMeshConnectivity built(cube->getMeshBuffer(0));
    built.creatEdgeList(true);
    io::CMemoryWriteFile out;
    const std::uint32_t written = built.save(&out);
    // For the cube this is 20 + 16 * 18 + 6 * 12 = 380 bytes; a face takes three 16-bit vertex
    // numbers.
    EXPECT_EQ(written, 20 + 16 * built.getEdges().size() + 6 * built.getFaceCount());
    std::vector<std::byte> bytes(out.getBuffer(), out.getBuffer() + out.getBufferSize());

    // Loads into a fresh table over the same cube, so nothing is left from an earlier read.
    const auto read = [&](const std::vector<std::byte>& data) {
        auto loaded = std::make_unique<CMeshConnectivity>(cube->getMeshBuffer(0));
        io::CMemoryReadFile in(data.data(), static_cast<std::int32_t>(data.size()), "connectivity", false);
        loaded->load(&in);
        return loaded;
    };
    const auto same = read(bytes);
    EXPECT_EQ(same->getFaces(), built.getFaces());
    ASSERT_EQ(same->getEdges().size(), built.getEdges().size());
    for (std::size_t i = 0; i < built.getEdges().size(); ++i) {
        EXPECT_EQ(same->getEdges()[i].first, built.getEdges()[i].first);
        EXPECT_EQ(same->getEdges()[i].faces[1], built.getEdges()[i].faces[1]);
    }

    support::RecordedLog log;
    std::vector<std::byte> huge = bytes;
    // At 16 bytes an edge this count needs exactly 2 to the power of 32 bytes, which wraps to 0 in
    // 32-bit arithmetic. A size check done that way would let it pass.
    const std::uint32_t edgeCount = 0x10000000;
    std::memcpy(&huge[8], &edgeCount, 4);
    EXPECT_TRUE(read(huge)->getEdges().empty());

    std::vector<std::byte> wrongVertex = bytes;
    const std::uint16_t far = 5000;
    // The edges start at byte 12, so this replaces a vertex number of the first edge by one that
    // the cube does not have.
    std::memcpy(&wrongVertex[12], &far, 2);
    EXPECT_TRUE(read(wrongVertex)->getEdges().empty());
    EXPECT_TRUE(log.contains("refused"));

    std::vector<std::byte> otherMesh = bytes;
    const std::uint32_t vertices = 99;
    // The file begins with the vertex count of its mesh. A difference there is logged, but the
    // tables are still loaded.
    std::memcpy(&otherMesh[0], &vertices, 4);
    EXPECT_EQ(read(otherMesh)->getEdges().size(), built.getEdges().size());
    EXPECT_TRUE(log.contains("does not match the current mesh"));
}

}  // namespace
