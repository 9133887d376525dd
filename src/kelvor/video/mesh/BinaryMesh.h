#pragma once

#include "kelvor/video/mesh/CMeshBuffer.h"

#include <optional>

// Vertex streams, primitive streams and mesh buffers as compact binary blocks; docs/data-formats.md has the layout.
// With `swap`, numbers are big-endian. A block that is cut short or makes no sense is logged and gives nothing.

namespace kelvor::io {

class IReadFile;
class IWriteFile;

/// The header of a primitive-stream block.
struct SPrimitiveStreamDesc {
    std::uint32_t PrimitiveType = 0;
    std::uint32_t IndexType = 0;
    std::uint32_t IndexCount = 0;
    std::uint32_t PrimitiveCount = 0;
    std::uint32_t VertexStart = 0;
    std::uint32_t VertexEnd = 0;
};

/// The size of one stored vertex: the streams that have a buffer, each aligned to its value type.
std::uint32_t getVertexStreamsStride(const video::CVertexStreams& streams);

// Each returns the size of the block's last header, which its data follow, or 0 when it could not be written.
std::uint32_t save(const video::CVertexStreams& streams, IWriteFile* file, bool swap);
std::uint32_t save(const video::CPrimitiveStream& primitives, IWriteFile* file, bool swap);
/// Also reports how many bytes precede the vertex data, and how many lie between those and the indices.
std::uint32_t save(const scene::CMeshBuffer& buffer, IWriteFile* file, bool swap,
                   std::uint32_t* vertexHeaderSize = nullptr, std::uint32_t* indexHeaderSize = nullptr);

// The data go into new system-only buffers.
boost::intrusive_ptr<video::CVertexStreams> loadVS(IReadFile* file, bool swap, video::IVideoDriver* driver);
std::optional<video::CPrimitiveStream> loadPS(IReadFile* file, bool swap, video::IVideoDriver* driver);
/// Also makes sure that the primitives refer only to vertices that are there.
boost::intrusive_ptr<scene::CMeshBuffer> loadMB(IReadFile* file, bool swap, video::IVideoDriver* driver);

/// Passes over a mesh-buffer block and returns its streams, without buffers.
boost::intrusive_ptr<video::CVertexStreams> loadHeadersAndSkipData(IReadFile* file, SPrimitiveStreamDesc& primitives,
                                                                   bool swap);

}  // namespace kelvor::io
