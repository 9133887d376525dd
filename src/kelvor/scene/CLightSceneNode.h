#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/material/CLight.h"

namespace kelvor::scene {

/// Carries a light through the scene. A light that outlives its node keeps the node's last transformation.
class CLightSceneNode : public ISceneNode {
public:
    /// A default point light at the origin, whatever the argument.
    explicit CLightSceneNode(bool = true);
    CLightSceneNode(std::int32_t id, const core::vector3df& position, const video::SColorf& color, float radius);
    ~CLightSceneNode() override;

    /// A change of type is noticed; after changing the radius call doLightRecalc.
    const boost::intrusive_ptr<video::CLight>& getLight() const { return m_light; }
    /// Fits the box and the culling mode to the light.
    void doLightRecalc();

    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::Light; }
    const core::aabbox3df& getBoundingBox() const override;
    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    boost::intrusive_ptr<ISceneNode> clone() const override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    /// Takes a copy of the original, or a default light when there is none.
    CLightSceneNode(std::int32_t id, const core::vector3df& position, const video::CLight* original);

    video::STransformationSource* m_transformationSource = nullptr;  ///< Lives inside the light.
    boost::intrusive_ptr<video::CLight> m_light;
    video::E_LIGHT_TYPE m_boxLightType;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

}  // namespace kelvor::scene
