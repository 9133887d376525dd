/*
 * Ties vertex streams, a primitive stream and the driver's binding into one drawable object, which
 * owns the binding but shares the vertex and index data.
 */
#include "kelvor/video/mesh/CMeshBuffer.h"

#include "kelvor/video/driver/CDriverBinding.h"

#include <utility>

namespace kelvor::scene {

CMeshBuffer::CMeshBuffer(boost::intrusive_ptr<video::CVertexStreams> vertices, video::CPrimitiveStream primitives,
                         bool dynamic)
    : IReferenceCounted(0),
      m_vertices(std::move(vertices)),
      m_primitives(std::move(primitives)),
      m_flags(dynamic ? 1 : 0) {}

CMeshBuffer::~CMeshBuffer() {
    delete m_binding;
}

void CMeshBuffer::onDelete() {
    if (m_binding) m_binding->onDelete();
}

boost::intrusive_ptr<CMeshBuffer> CMeshBuffer::clone() const {
    boost::intrusive_ptr<CMeshBuffer> copy = new CMeshBuffer(m_vertices->clone(), m_primitives);
    // The constructor reduces the flags to 0 or 1, so the whole byte is copied here. The binding
    // is not copied and starts out null.
    copy->setFlags(m_flags);
    return copy;
}

core::aabbox3df CMeshBuffer::computeBoundingBox() const {
    core::aabbox3df box{{0, 0, 0}, {0, 0, 0}};
    m_vertices->computeBoundingBox(m_primitives.vertexStart, m_primitives.vertexEnd, box);
    return box;
}

}  // namespace kelvor::scene
