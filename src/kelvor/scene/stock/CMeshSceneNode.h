#pragma once

#include "kelvor/scene/IMeshSceneNode.h"

namespace kelvor::scene {

/// Draws a static mesh: its solid buffers in the solid pass, its blending ones in the transparent pass.
class CMeshSceneNode : public IMeshSceneNode {
public:
    /// The mesh may be null: such a node draws nothing until it gets one.
    explicit CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, std::int32_t id = -1,
                            const core::vector3df& position = {0, 0, 0},
                            const core::quaternion& rotation = {0, 0, 0, 1}, const core::vector3df& scale = {1, 1, 1});

    void setMesh(const boost::intrusive_ptr<IMesh>& mesh) override { m_mesh = mesh; }
    boost::intrusive_ptr<IMesh> getMesh() const override { return m_mesh; }

    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    /// Without a mesh, an empty box at the origin.
    const core::aabbox3df& getBoundingBox() const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::Mesh; }
    /// The copy has a copy of the mesh.
    boost::intrusive_ptr<ISceneNode> clone() const override;

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    boost::intrusive_ptr<IMesh> m_mesh;
};

/// What a node that draws a mesh tells of it: without a mesh, an empty box at the origin and no materials.
const core::aabbox3df& meshBoundingBox(const IMesh* mesh);
boost::intrusive_ptr<video::CMaterial> meshMaterial(const IMesh* mesh, std::uint32_t index);
std::uint32_t meshMaterialCount(const IMesh* mesh);

/// Which passes a list of materials needs: solid, transparent or both.
struct SMaterialPasses {
    bool solid = false;
    bool transparent = false;
};

/// Registers a node in the passes its materials need, and among the shadow receivers when it casts shadows.
void registerByMaterials(ISceneNode& node, const SMaterialPasses& passes, bool castsShadows);

/// Whether a buffer of that material is drawn in the pass being drawn now.
bool isDrawnInCurrentPass(const CSceneManager& manager, const video::CMaterial* material);

}  // namespace kelvor::scene
