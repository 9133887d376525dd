#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <cstdint>
#include <vector>

namespace kelvor::io {
class IReadFile;
class IWriteFile;
}  // namespace kelvor::io

namespace kelvor::scene {

class CMeshBuffer;

/// Which triangles of one mesh buffer share which edges, for finding silhouettes. Works on indexed triangle lists
/// with 16-bit indices and float positions; any other buffer gets no faces and no edges. Holds the buffer.
class CMeshConnectivity {
public:
    static constexpr std::uint16_t NoCorner = 0xFFFF;

    /// One edge, smaller vertex first, with the faces that use it in the order they came.
    struct SEdge {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        std::uint32_t faces[2] = {0, 0};
        std::uint16_t faceCount = 0;

        /// A third face is dropped with a warning: the mesh is not a manifold there.
        void addFace(std::uint32_t face);
    };

    explicit CMeshConnectivity(boost::intrusive_ptr<CMeshBuffer> buffer);
    ~CMeshConnectivity();

    /// Builds the faces and edges once, in time linear in the buffer's size. With welding, vertices at the very
    /// same position count as one.
    void creatEdgeList(bool weld);
    /// Adds the face to the edge of the same vertices, or appends the edge with that face.
    void addEdgeWithFace(SEdge& edge, std::uint32_t face);

    const std::vector<SEdge>& getEdges() const { return m_edges; }
    /// Three corners a face.
    const std::vector<std::uint16_t>& getFaces() const { return m_faces; }
    std::uint32_t getFaceCount() const { return m_faceCount; }
    const boost::intrusive_ptr<CMeshBuffer>& getMeshBuffer() const { return m_buffer; }

    /// The bytes written.
    std::uint32_t save(io::IWriteFile* file) const;
    /// The bytes read. Tables that do not fit the file or name vertices or faces that do not exist are refused with
    /// a log line, and leave the connectivity empty.
    std::uint32_t load(io::IReadFile* file);

private:
    boost::intrusive_ptr<CMeshBuffer> m_buffer;
    std::vector<SEdge> m_edges;
    std::vector<std::uint16_t> m_faces;
    std::uint32_t m_faceCount = 0;
};

}  // namespace kelvor::scene
