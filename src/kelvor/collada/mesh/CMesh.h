#pragma once

#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/video/mesh/StoredMesh.h"

#include <vector>

namespace kelvor::collada {

/// The static mesh of a geometry record: one mesh buffer for each primitive group, drawn from the file's data.
class CMesh : public IMesh {
public:
    /// With `share`, meshes of one geometry draw the same buffers, which the record keeps.
    CMesh(const CColladaDatabase& database, video::IVideoDriver* driver, SGeometry* geometry,
          const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig, bool share);

    E_MESH_TYPE getType() const override { return E_MESH_TYPE::Static; }
    boost::intrusive_ptr<scene::IMesh> clone() const override;
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t index) const override;
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

private:
    struct SBuffer {
        boost::intrusive_ptr<scene::CMeshBuffer> meshBuffer;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> attributeMap;
    };

    explicit CMesh(const CMesh& other);

    std::vector<SBuffer> m_buffers;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

}  // namespace kelvor::collada
