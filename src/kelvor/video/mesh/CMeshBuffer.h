#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"

namespace kelvor::video {
class CDriverBinding;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::collada {
struct SBufferConfig;
}

namespace kelvor::scene {

struct SStoredVertices;
struct SStoredPrimitives;

/// The unit of drawing: vertices and the primitives made of them. A new buffer has no references; hand it straight to
/// an intrusive_ptr.
class CMeshBuffer : public IReferenceCounted {
public:
    CMeshBuffer(boost::intrusive_ptr<video::CVertexStreams> vertices, video::CPrimitiveStream primitives,
                bool dynamic = false);
    /// Draws stored data in place, which findFault must have passed and which must outlive the buffer. The driver's
    /// buffers are taken from the descriptions, or made and left there for the next mesh buffer to share.
    CMeshBuffer(video::IVideoDriver* driver, SStoredVertices& vertices, SStoredPrimitives& primitives,
                const collada::SBufferConfig& vertexConfig, const collada::SBufferConfig& indexConfig);
    CMeshBuffer(const CMeshBuffer&) = delete;
    CMeshBuffer& operator=(const CMeshBuffer&) = delete;
    ~CMeshBuffer() override;

    /// A buffer with its own stream descriptions over the same vertex and index data.
    boost::intrusive_ptr<CMeshBuffer> clone() const;

    const boost::intrusive_ptr<video::CVertexStreams>& getVertexStreams() const { return m_vertices; }
    void setVertexStreams(boost::intrusive_ptr<video::CVertexStreams> vertices) { m_vertices = std::move(vertices); }
    video::CPrimitiveStream& getPrimitiveStream() { return m_primitives; }
    const video::CPrimitiveStream& getPrimitiveStream() const { return m_primitives; }

    /// Null until the driver fills the slot, at the first draw. The binding is deleted with the buffer.
    video::CDriverBinding* getDriverBinding() const { return m_binding; }
    video::CDriverBinding** getDriverBindingSlot() const { return &m_binding; }

    /// Whether the vertices are rewritten at run time: any flag set.
    bool isDynamic() const { return m_flags != 0; }
    void setDynamic(bool dynamic) { m_flags = dynamic ? 1 : 0; }
    /// The flag byte as a mesh-buffer file holds it, kept whole so that a file reads back as it was written.
    std::uint8_t getFlags() const { return m_flags; }
    void setFlags(std::uint8_t flags) { m_flags = flags; }

    /// The box of the decoded positions in the primitives' vertex range.
    core::aabbox3df computeBoundingBox() const;

protected:
    void onDelete() override;

private:
    boost::intrusive_ptr<video::CVertexStreams> m_vertices;
    video::CPrimitiveStream m_primitives;
    mutable video::CDriverBinding* m_binding = nullptr;
    std::uint8_t m_flags;
};

}  // namespace kelvor::scene
