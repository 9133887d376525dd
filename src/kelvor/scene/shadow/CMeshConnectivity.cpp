/*
 * Builds a table that tells which triangles of a 16-bit indexed mesh meet at each edge, and moves
 * that table to and from a file. The corners are copied out of the mapped index buffer, optionally
 * welded by position, and walked face by face; a hash from vertex pair to list position turns each
 * side into a new edge or a further face on a known one. Loading fills the same tables, but tests
 * the counts before allocating and the vertex and face numbers before accepting, so it needs the
 * mesh buffer too.
 */
#include "kelvor/scene/shadow/CMeshConnectivity.h"

#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace kelvor::scene {

namespace {

constexpr std::uint32_t EndMarker = 0xC0FFE808;
constexpr std::uint32_t EdgeRecordSize = 16;
constexpr std::uint32_t FaceRecordSize = 6;

// The order of the vertices matters, so callers pass the smaller one first: 3 and 7 give 3 * 65536
// + 7 = 196615, while 7 and 3 would give another key.
std::uint64_t edgeKey(std::uint16_t first, std::uint16_t second) {
    return (std::uint64_t{first} << 16) | second;
}

/// Positions compare as floats do: 0 and -0 are one position, and a position with NaN matches none.
struct SPositionKey {
    // Read straight out of the vertex stream by creatEdgeList(), so it must stay exactly three
    // packed floats.
    float x, y, z;
    bool operator==(const SPositionKey& other) const { return x == other.x && y == other.y && z == other.z; }
};
struct SPositionHash {
    std::size_t operator()(const SPositionKey& key) const {
        const auto bits = [](float value) {
            std::uint32_t word;
            // 0 and -0 are equal keys with different bits; without one common form they could land
            // in different buckets and never be welded.
            const float canonical = value == 0 ? 0.0f : value;
            std::memcpy(&word, &canonical, sizeof word);
            return std::size_t{word};
        };
        return bits(key.x) * 73856093u ^ bits(key.y) * 19349663u ^ bits(key.z) * 83492791u;
    }
};

// Field by field, in the platform's byte order.
template <class Value>
std::uint32_t put(io::IWriteFile& file, Value value) {
    const std::int32_t written = file.write(&value, sizeof value);
    return written > 0 ? static_cast<std::uint32_t>(written) : 0;
}

template <class Value>
bool take(io::IReadFile& file, Value& value, std::uint32_t& total) {
    const std::int32_t read = file.read(&value, sizeof value);
    if (read > 0) total += static_cast<std::uint32_t>(read);
    return read == static_cast<std::int32_t>(sizeof value);
}

void logError(const char* text) {
    os::Printer::log(text, ELL_ERROR);
}

}  // namespace

void CMeshConnectivity::SEdge::addFace(std::uint32_t face) {
    if (faceCount == 2) {
        logError("Edge Warning : An edge have more than 2 faces, it might gives unexpected results.");
        return;
    }
    faces[faceCount++] = face;
}

CMeshConnectivity::CMeshConnectivity(boost::intrusive_ptr<CMeshBuffer> buffer) : m_buffer(std::move(buffer)) {}

CMeshConnectivity::~CMeshConnectivity() = default;

// Searches the list from the start on each call, where creatEdgeList() uses a hash. The pair is
// compared in the given order, so 7, 3 does not match a stored 3, 7. When nothing matches, the
// caller's own edge gets the face before it is copied into the list.
void CMeshConnectivity::addEdgeWithFace(SEdge& edge, std::uint32_t face) {
    for (SEdge& known : m_edges) {
        if (known.first == edge.first && known.second == edge.second) {
            known.addFace(face);
            return;
        }
    }
    edge.addFace(face);
    m_edges.push_back(edge);
}

void CMeshConnectivity::creatEdgeList(bool weld) {
    if (!m_buffer) return;
    const video::CPrimitiveStream& primitives = m_buffer->getPrimitiveStream();
    const video::SVertexStream* positions =
        m_buffer->getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position);
    // Wider indices would not fit the tables, and other primitives have no faces to share edges.
    if (primitives.primitiveType != video::E_PRIMITIVE_TYPE::Triangles ||
        primitives.indexType != video::E_INDEX_TYPE::U16 || !positions ||
        positions->valueType != video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float || positions->componentCount < 3)
        return;
    const video::CPrimitiveStream::SMapBuffer<const void> indexData(primitives);
    const video::SVertexStream::SMapBuffer<const void> positionData(*positions);
    if (!indexData || !positionData) return;

    const std::uint32_t indexCount = primitives.elementCount;
    std::vector<std::uint16_t> corners(indexCount);
    std::memcpy(corners.data(), indexData.get(), indexCount * sizeof(std::uint16_t));
    const std::uint32_t vertexCount = m_buffer->getVertexStreams()->getVertexCount();
    // All indices are checked before any table changes, so a bad one leaves faces and edges as
    // they were.
    for (const std::uint16_t corner : corners)
        if (corner >= vertexCount) return logError("Mesh Connectivity : an index names a vertex that does not exist");

    m_faceCount = indexCount / 3;
    m_faces.assign(std::size_t{m_faceCount} * 3, NoCorner);
    if (weld) {
        std::unordered_map<SPositionKey, std::uint16_t, SPositionHash> firstAt;
        firstAt.reserve(indexCount);
        // The first vertex met at a position stands for the later ones there. Corners 0 1 2 3 4 5,
        // with 3 placed on 2 and 4 on 1, become 0 1 2 2 1 5, and the two triangles now share edge
        // 1, 2.
        for (std::uint16_t& corner : corners) {
            const auto position = positionData.read<SPositionKey>(corner);
            corner = firstAt.try_emplace(position, corner).first->second;
        }
    }

    // The hash finds an edge at once; the list keeps the order of first appearance.
    std::unordered_map<std::uint64_t, std::uint32_t> edgeAt;
    // In a closed mesh each edge has two faces, so three sides a face make 3 / 2 edges: 18 for the
    // 12 triangles of a cube. Open meshes have more, and the containers grow.
    edgeAt.reserve(std::size_t{m_faceCount} * 3 / 2 + 1);
    m_edges.reserve(edgeAt.bucket_count());
    for (std::uint32_t face = 0; face < m_faceCount; ++face) {
        const std::uint16_t* c = &corners[std::size_t{face} * 3];
        std::copy_n(c, 3, &m_faces[std::size_t{face} * 3]);
        for (int side = 0; side < 3; ++side) {
            const std::uint16_t a = c[side], b = c[(side + 1) % 3];
            // Neighbouring triangles with the same winding run along their common edge in opposite
            // directions, so sorting the pair brings both to one key.
            SEdge edge{std::min(a, b), std::max(a, b)};
            // The size before the push is the place the new edge will get. A position stays valid
            // when the vector grows, which a pointer would not.
            const auto [at, added] =
                edgeAt.try_emplace(edgeKey(edge.first, edge.second), static_cast<std::uint32_t>(m_edges.size()));
            if (added) {
                edge.addFace(face);
                m_edges.push_back(edge);
            } else {
                m_edges[at->second].addFace(face);
            }
        }
    }
}

// For 8 vertices, 12 faces and 18 edges this comes to 12 + 18 * 16 + 4 + 12 * 6 + 4 = 380 bytes.
// Failed writes add nothing to the total and do not stop the rest.
std::uint32_t CMeshConnectivity::save(io::IWriteFile* file) const {
    if (!file || !m_buffer) return 0;
    std::uint32_t total = put(*file, m_buffer->getVertexStreams()->getVertexCount());
    total += put(*file, m_buffer->getPrimitiveStream().elementCount);
    total += put(*file, static_cast<std::uint32_t>(m_edges.size()));
    for (const SEdge& edge : m_edges) {
        total += put(*file, edge.first) + put(*file, edge.second) + put(*file, edge.faces[0]) +
                 put(*file, edge.faces[1]) + put(*file, edge.faceCount) + put(*file, std::uint16_t{0});
    }
    total += put(*file, m_faceCount);
    for (const std::uint16_t corner : m_faces) total += put(*file, corner);
    total += put(*file, EndMarker);
    return total;
}

std::uint32_t CMeshConnectivity::load(io::IReadFile* file) {
    if (!file || !m_buffer) return 0;
    std::uint32_t total = 0;
    const std::uint32_t vertexCount = m_buffer->getVertexStreams()->getVertexCount();
    std::uint32_t fileVertices = 0, fileIndices = 0, edgeCount = 0, faceCount = 0, marker = 0;
    const auto refuse = [&](const char* why) {
        os::Printer::log("Mesh Connectivity load : refused,", why, ELL_ERROR);
        m_edges.clear();
        m_faces.clear();
        m_faceCount = 0;
        return total;
    };
    const auto remaining = [&] {
        const std::int64_t left = std::int64_t{file->getSize()} - file->getPos();
        return left > 0 ? static_cast<std::uint64_t>(left) : 0;
    };

    if (!take(*file, fileVertices, total) || !take(*file, fileIndices, total)) return refuse("the file is too short");
    // A mismatch is only logged. The tables are still read, and the checks at the end measure them
    // against the current mesh, not against the counts in the file.
    if (fileVertices != vertexCount || fileIndices != m_buffer->getPrimitiveStream().elementCount)
        logError("Mesh Connectivity load : The vertex or index count in the file does not match the current mesh");

    // The product is taken in 64 bits: 0x10000000 edges times 16 would wrap to 0 in 32 bits and
    // pass, and the reserve below would ask for far more than the file holds.
    if (!take(*file, edgeCount, total) || std::uint64_t{edgeCount} * EdgeRecordSize > remaining())
        return refuse("the edge count is larger than the file");
    m_edges.clear();
    m_edges.reserve(edgeCount);
    for (std::uint32_t i = 0; i < edgeCount; ++i) {
        SEdge edge;
        std::uint16_t padding = 0;
        if (!take(*file, edge.first, total) || !take(*file, edge.second, total) || !take(*file, edge.faces[0], total) ||
            !take(*file, edge.faces[1], total) || !take(*file, edge.faceCount, total) || !take(*file, padding, total))
            return refuse("an edge record is cut short");
        m_edges.push_back(edge);
    }

    if (!take(*file, faceCount, total) || std::uint64_t{faceCount} * FaceRecordSize > remaining())
        return refuse("the face count is larger than the file");
    m_faceCount = faceCount;
    m_faces.assign(std::size_t{faceCount} * 3, NoCorner);
    for (std::uint16_t& corner : m_faces)
        if (!take(*file, corner, total)) return refuse("a face record is cut short");

    if (!take(*file, marker, total) || marker != EndMarker)
        logError("Mesh Connectivity load : error loading the file...");

    // What the tables name must exist, since the silhouette walk indexes with it unchecked.
    for (const SEdge& edge : m_edges) {
        // Only the entries that faceCount covers are checked, so the second one may hold anything
        // when the edge has one face.
        const bool facesExist = edge.faceCount >= 1 && edge.faceCount <= 2 && edge.faces[0] < faceCount &&
                                (edge.faceCount < 2 || edge.faces[1] < faceCount);
        if (edge.first >= vertexCount || edge.second >= vertexCount || !facesExist)
            return refuse("an edge names a vertex or face that does not exist");
    }
    for (const std::uint16_t corner : m_faces)
        if (corner != NoCorner && corner >= vertexCount) return refuse("a face names a vertex that does not exist");
    return total;
}

}  // namespace kelvor::scene
