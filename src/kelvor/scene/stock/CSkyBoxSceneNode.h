#pragma once

#include "kelvor/scene/ISceneNode.h"

#include <array>

namespace kelvor::video {
class CMaterialVertexAttributeMap;
class CVertexStreams;
class ITexture;
}  // namespace kelvor::video

namespace kelvor::scene {

class CMeshBuffer;

/// Six textured squares that stay around the active camera: a distant background. An orthogonal camera shows the
/// one face it looks at, as a full-screen picture.
class CSkyBoxSceneNode : public ISceneNode {
public:
    /// The faces in material order, by the side of the box they lie on.
    enum Face : std::uint32_t { NegativeZ, PositiveX, PositiveZ, NegativeX, PositiveY, NegativeY, FaceCount };
    using TexturePtr = boost::intrusive_ptr<video::ITexture>;

    /// Top goes on +y, bottom on -y, left on +x, right on -x, front on -z and back on +z. A face without a
    /// texture is not drawn.
    CSkyBoxSceneNode(video::IVideoDriver* driver, const TexturePtr& top, const TexturePtr& bottom,
                     const TexturePtr& left, const TexturePtr& right, const TexturePtr& front, const TexturePtr& back,
                     std::int32_t id = -1);
    ~CSkyBoxSceneNode() override;

    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override { return FaceCount; }
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::SkyBox; }
    /// The copy shares the materials.
    boost::intrusive_ptr<ISceneNode> clone() const override;

    /// The face that an orthogonal camera looking along a direction shows.
    static Face faceSeenAlong(const core::vector3df& direction);

private:
    TexturePtr textureOf(Face face) const;

    core::aabbox3df m_box{{0, 0, 0}, {0, 0, 0}};
    video::IVideoDriver* m_driver;
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
    std::array<boost::intrusive_ptr<CMeshBuffer>, FaceCount> m_faces;
    std::array<boost::intrusive_ptr<video::CMaterial>, FaceCount> m_materials;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> m_attributeMap;
    std::uint16_t m_textureParameter = 0xFFFF;
};

}  // namespace kelvor::scene
