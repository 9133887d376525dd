#pragma once

#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/scene/mesh/TMeshBufferList.h"
#include "kelvor/video/mesh/StoredMesh.h"

#include <vector>

namespace kelvor::collada {

/// The static mesh of a geometry record: one mesh buffer for each primitive group, drawn from the file's data.
class CMesh : public scene::TMeshBufferList<IMesh> {
public:
    /// With `share`, meshes of one geometry draw the same buffers, which the record keeps.
    CMesh(const CColladaDatabase& database, video::IVideoDriver* driver, SGeometry* geometry,
          const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig, bool share);

    E_MESH_TYPE getType() const override { return E_MESH_TYPE::Static; }
    boost::intrusive_ptr<scene::IMesh> clone() const override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

private:
    explicit CMesh(const CMesh& other);

    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

}  // namespace kelvor::collada
