#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/scene/ISceneNode.h"

#include <array>

namespace kelvor::video {
class CVertexStreams;
}

namespace kelvor::scene {

class CMeshBuffer;
class ICameraSceneNode;

/// A flat thing of a size and a top and a bottom colour.
class IBillboard {
public:
    virtual ~IBillboard() = default;
    virtual void setSize(const core::dimension2d<float>& size) = 0;
    virtual const core::dimension2d<float>& getSize() const = 0;
    virtual void setColor(video::SColor colour) = 0;
    virtual void setColor(video::SColor top, video::SColor bottom) = 0;
    virtual void getColor(video::SColor& top, video::SColor& bottom) const = 0;
};

class IBillboardSceneNode : public IBillboard, public ISceneNode {
public:
    IBillboardSceneNode(std::int32_t id, const core::vector3df& position) : ISceneNode(id, position) {}
};

/// One textured quad that always faces the active camera, turned about its own centre by the node's rotation.
class CBillboardSceneNode final : public IBillboardSceneNode {
public:
    CBillboardSceneNode(video::IVideoDriver* driver, std::int32_t id = -1, const core::vector3df& position = {0, 0, 0},
                        const core::dimension2d<float>& size = {10, 10},
                        video::SColor top = video::SColor(255, 255, 255, 255),
                        video::SColor bottom = video::SColor(255, 255, 255, 255));
    ~CBillboardSceneNode() override;

    /// A width or height of 0 becomes 1; the box is sized from the size given.
    void setSize(const core::dimension2d<float>& size) override;
    const core::dimension2d<float>& getSize() const override { return m_size; }
    void setColor(video::SColor colour) override { setColor(colour, colour); }
    void setColor(video::SColor top, video::SColor bottom) override;
    void getColor(video::SColor& top, video::SColor& bottom) const override;
    void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { m_material = material; }

    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t) const override { return m_material; }
    std::uint32_t getMaterialCount() const override { return 1; }
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::Billboard; }
    /// The copy is white and shares the material.
    boost::intrusive_ptr<ISceneNode> clone() const override;

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    /// The corners where the last draw put them: bottom right, top right, bottom left, top left.
    const std::array<core::vector3df, 4>& getCorners() const { return m_corners; }

private:
    /// Finds the corners that face the camera.
    void placeCorners(const ICameraSceneNode& camera);
    void writeVertices() const;

    video::IVideoDriver* m_driver;
    core::dimension2d<float> m_size;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    boost::intrusive_ptr<video::CMaterial> m_material;
    std::array<core::vector3df, 4> m_corners{};
    core::vector3df m_normal;
    std::array<video::SColor, 4> m_colours;
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
    boost::intrusive_ptr<CMeshBuffer> m_quad;
};

}  // namespace kelvor::scene
