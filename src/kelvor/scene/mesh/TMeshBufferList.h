#pragma once

#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <vector>

namespace kelvor::scene {

/// A mesh over `Base` (an IMesh) that keeps its buffers in a list and answers the buffer and material queries from
/// it. An index out of range reads null and changes nothing.
template <class Base>
class TMeshBufferList : public Base {
public:
    /// What the mesh keeps of each of its buffers.
    struct SBuffer {
        boost::intrusive_ptr<CMeshBuffer> buffer;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> attributeMap;
    };

    using Base::Base;

    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_buffers.size()); }
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t index) const override {
        return index < m_buffers.size() ? m_buffers[index].buffer : nullptr;
    }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override {
        return index < m_buffers.size() ? m_buffers[index].material : nullptr;
    }
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t index) const override {
        return index < m_buffers.size() ? m_buffers[index].attributeMap : nullptr;
    }
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override {
        if (index >= m_buffers.size()) return;
        m_buffers[index].material = material;
        m_buffers[index].attributeMap = attributeMap;
    }

protected:
    std::vector<SBuffer> m_buffers;
};

}  // namespace kelvor::scene
