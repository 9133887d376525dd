/*
 * Turns a geometry record into a drawable static mesh, with one buffer entry per primitive group
 * in record order. The constructor describes the stored vertices and primitives, lends the
 * records' driver buffers to a new scene::CMeshBuffer, and then fills the record fields that were
 * empty, so a later group or mesh finds the buffers there. A clone copies the buffer list and the
 * box without reading the record again.
 */
#include "kelvor/collada/mesh/CMesh.h"

#include "kelvor/collada/mesh/StoredRecords.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

namespace kelvor::collada {

// The asset mesh interface's defaults

std::uint32_t IMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP, video::IVideoDriver*, std::uint32_t) {
    return resultCode(video::E_DRIVER_ALLOCATION_RESULT::Unavailable);
}

void IMesh::setTransform(video::IVideoDriver* driver, const core::matrix4& world) {
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, world);
}

// The static mesh

CMesh::CMesh(const CColladaDatabase& database, video::IVideoDriver* driver, SGeometry* geometry,
             const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig, bool share)
    : TMeshBufferList(database, geometry ? geometry->id.c_str() : "") {
    SMesh* mesh = geometry ? geometry->getMesh() : nullptr;
    // Without mesh data the buffer list stays empty and the box keeps its default of -1 to 1.
    if (!mesh) return;
    m_buffers.reserve(mesh->groups.size());
    // The sources live beside the records: each buffer keeps what the records' buffer fields hand it.
    std::vector<scene::SStoredSource> sources;
    for (SMeshBuffer& group : mesh->groups) {
        // With sharing, a group that already has a buffer skips the build, so the vertex and index
        // configurations passed for the first mesh stay in force for later ones.
        boost::intrusive_ptr<scene::CMeshBuffer> buffer(share ? group.sharedMeshBuffer.get() : nullptr);
        if (!buffer) {
            scene::SStoredVertices vertices = describeVertices(*mesh, sources);
            scene::SStoredPrimitives primitives = describePrimitives(group);
            // The driver's buffers of the file's data are the records' own, shared by every mesh of the file.
            SInterleavedLayout* layout = mesh->getLayout();
            if (layout) vertices.buffer = layout->buffer.get();
            const res::vector<SSource> stored = mesh->getSources();
            for (std::size_t i = 0; i < sources.size() && i < stored.size(); ++i)
                sources[i].buffer = stored[i].buffer.get();
            primitives.indexBuffer = group.indexBuffer.get();
            buffer = new scene::CMeshBuffer(driver, vertices, primitives, vertexConfig, indexConfig);
            // The lookups for the next group read these fields again, so they are filled before
            // the loop goes on. A field that already lent its buffer is left alone.
            if (layout && !layout->buffer) layout->buffer.reset(vertices.buffer);
            for (std::size_t i = 0; i < sources.size() && i < stored.size(); ++i) {
                if (!stored[i].buffer) stored[i].buffer.reset(sources[i].buffer);
            }
            if (!group.indexBuffer) group.indexBuffer.reset(primitives.indexBuffer);
            if (share) group.sharedMeshBuffer.reset(buffer);
        }
        m_buffers.push_back({buffer, nullptr, nullptr});
    }
    m_box = mesh->boundingBox;
}

CMesh::CMesh(const CMesh& other) : TMeshBufferList(other.getDatabase()), m_box(other.m_box) {
    m_buffers = other.m_buffers;
}

boost::intrusive_ptr<scene::IMesh> CMesh::clone() const {
    return adopt(new CMesh(*this));
}

}  // namespace kelvor::collada
