#pragma once

#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/IMeshSceneNode.h"

namespace kelvor::collada {

struct SNode;

/// Draws any mesh built from a scene file, buffer by buffer, letting the mesh prepare each buffer first.
class CMeshSceneNode : public scene::IMeshSceneNode {
public:
    CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, SNode* record, std::int32_t id,
                   const core::vector3df& position, const core::quaternion& rotation, const core::vector3df& scale);

    const char* getUID() const override;
    scene::E_SCENE_NODE_TYPE getType() const override { return NodeType::Mesh; }
    boost::intrusive_ptr<scene::IMesh> getMesh() const override { return m_mesh; }
    /// A node keeps the mesh that it was built with.
    void setMesh(const boost::intrusive_ptr<scene::IMesh>&) override {}
    const core::aabbox3df& getBoundingBox() const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    std::int32_t getRenderVertexCount(scene::RenderData data) const override;

    void onAnimate(std::uint32_t timeMs) override;
    bool onRegisterSceneNode() override;
    void render(scene::RenderData data) override;

protected:
    const boost::intrusive_ptr<IMesh>& getAssetMesh() const { return m_mesh; }

private:
    SNode* m_record;
    boost::intrusive_ptr<IMesh> m_mesh;
};

}  // namespace kelvor::collada
