/*
 * Ties a light to a scene node: the light reads its transformation from the node through a source
 * attached at construction, and render passes it to the driver in the light pass. The node's box
 * and culling mode are derived from the light by doLightRecalc, which has to run again after the
 * light's properties change. Cloning a node clones its light too, so the two can then be changed
 * independently.
 */
#include "kelvor/scene/CLightSceneNode.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <limits>

namespace kelvor::scene {

// The light's initializer also fills in m_transformationSource. That member must stay declared
// before m_light, or its own default of nullptr would be applied afterwards and wipe the pointer
// out.
CLightSceneNode::CLightSceneNode(std::int32_t id, const core::vector3df& position, const video::CLight* original)
    : ISceneNode(id, position),
      m_light(original ? original->clone(&m_transformationSource) : video::CLight::allocate(&m_transformationSource)),
      m_boxLightType(m_light->getType()) {
    m_transformationSource->attach(&ISceneNode::getAbsoluteTransformation());
}

CLightSceneNode::CLightSceneNode(bool) : CLightSceneNode(-1, {0, 0, 0}, nullptr) {
    doLightRecalc();
}

CLightSceneNode::CLightSceneNode(std::int32_t id, const core::vector3df& position, const video::SColorf& color,
                                 float radius)
    : CLightSceneNode(id, position, nullptr) {
    // Maps 0 to 0.3 and 1 to 1, so a channel of 0.5 becomes 0.65: highlights keep the light's hue
    // but are paler.
    const auto whiten = [](float channel) { return channel * 0.7f + 0.3f; };
    m_light->setRadius(radius);
    m_light->setDiffuseColor(color);
    m_light->setSpecularColor({whiten(color.r), whiten(color.g), whiten(color.b), whiten(color.a)});
    doLightRecalc();
}

CLightSceneNode::~CLightSceneNode() {
    // With a count of 1 the node is the sole owner, and the light goes with it when the members
    // are destroyed. Otherwise the source must let go of the node's matrix before that matrix
    // disappears.
    if (m_light->getReferenceCount() > 1) m_transformationSource->detach();
}

boost::intrusive_ptr<ISceneNode> CLightSceneNode::clone() const {
    const auto copy = adopt(new CLightSceneNode(-1, {0, 0, 0}, m_light.get()));
    copy->m_box = m_box;
    copy->cloneMembers(*this);
    return copy;
}

void CLightSceneNode::doLightRecalc() {
    using video::E_LIGHT_TYPE;
    m_boxLightType = m_light->getType();
    if (m_boxLightType == E_LIGHT_TYPE::Directional) {
        m_box = {{0, 0, 0}, {0, 0, 0}};
        setAutomaticCulling(E_CULLING_TYPE::Off);
    } else if (m_boxLightType == E_LIGHT_TYPE::Point || m_boxLightType == E_LIGHT_TYPE::Spot) {
        const float radius = m_light->getRadius();
        // The largest float stands for a light without limit. It gets no new box, and culling is
        // switched off so that the old one cannot hide it.
        const bool bounded = radius != std::numeric_limits<float>::max();
        if (bounded) {
            const float reach = radius * radius * 0.5f;
            m_box = {{-reach, -reach, -reach}, {reach, reach, reach}};
        }
        setAutomaticCulling(bounded ? E_CULLING_TYPE::Box : E_CULLING_TYPE::Off);
    }
    // The world-space box is cached apart from m_box and would otherwise still show the old
    // extent.
    invalidateTransformedBoundingBox();
}

const core::aabbox3df& CLightSceneNode::getBoundingBox() const {
    // The box and the culling mode are caches of the light, which anyone may have changed.
    if (m_light->getType() != m_boxLightType) const_cast<CLightSceneNode*>(this)->doLightRecalc();
    return m_box;
}

bool CLightSceneNode::onRegisterSceneNode() {
    if (getSceneManager()) getSceneManager()->registerNodeForRendering(this, E_SCENE_NODE_RENDER_PASS::Light);
    return true;
}

void CLightSceneNode::render(RenderData) {
    if (video::IVideoDriver* driver = getCurrentDriver()) driver->addDynamicLight(m_light);
}

void CLightSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    if (!out) return;
    ISceneNode::serializeAttributes(out, options);
    out->push("Light");
    m_light->serializeAttributes(out, options);
    out->pop();
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    if (!in) return;
    in->push("Light");
    m_light->deserializeAttributes(in, options);
    in->pop();
    // The type and radius have just been read, so the box has to be fitted to them.
    doLightRecalc();
    ISceneNode::deserializeAttributes(in, options);  // Last, so that the stored culling mode stands.
}

}  // namespace kelvor::scene
