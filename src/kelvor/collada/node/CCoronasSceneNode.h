#pragma once

#include "kelvor/collada/records/RecordsFwd.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/core/math/line3d.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/buffer/CVertexStreams.h"

#include <array>

namespace kelvor::video {
class CMaterial;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::collada {

class CColladaDatabase;
class CRootSceneNode;

/// A glow sprite over a light source: a quad placed where the source is seen, facing the viewer, turning as the camera
/// comes nearer or goes away, and drawn over the scene without a depth test.
class CCoronasSceneNode : public scene::ISceneNode {
public:
    static constexpr auto Type = scene::makeNodeType("crns");

    /// Whether the corona is hidden along the line from the node to the camera.
    using OcclusionHook = bool (*)(const core::line3df& sight);

    struct SVertex {
        core::vector3df position;
        core::vector2df texCoord;
        core::vector3df normal;
        std::uint8_t color[4];
    };
    static_assert(sizeof(SVertex) == 36);

    CCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver, const SCoronas& record,
                      CRootSceneNode* root);
    CCoronasSceneNode(video::IVideoDriver* driver, std::int32_t id, const core::vector3df& position,
                      boost::intrusive_ptr<video::CMaterial> material, const core::dimension2df& size,
                      video::SColor color);
    ~CCoronasSceneNode() override;

    /// The root's material for the record, when it has one.
    void setMaterial(SMaterial* record, video::IVideoDriver* driver);
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override { return 1; }
    /// A width or height of 0 becomes 1.
    void setSize(const core::dimension2df& size);
    core::dimension2df getSize() const { return m_size; }
    void setOcclusionHook(OcclusionHook hook) { m_hook = hook; }

    bool onRegisterSceneNode() override;
    /// Places the quad; draws it only for non-null data.
    void render(scene::RenderData data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    scene::E_SCENE_NODE_TYPE getType() const override { return Type; }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    const std::array<SVertex, 4>& getVertices() const { return m_vertices; }
    /// The angle of the last placement.
    float getAngle() const { return m_angle; }

private:
    void initVertices(video::IVideoDriver* driver, video::SColor color);

    OcclusionHook m_hook = nullptr;
    float m_rotationRate = 0;
    float m_rotationOffset = 0;
    core::dimension2df m_size{1, 1};
    core::aabbox3df m_box{core::vector3df(-1), core::vector3df(1)};
    boost::intrusive_ptr<video::CMaterial> m_material;
    std::array<SVertex, 4> m_vertices{};
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
    CRootSceneNode* m_root = nullptr;
    float m_angle = 0;
};

}  // namespace kelvor::collada
