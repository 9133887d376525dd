// Lights, cameras and images from their records.

#include "kelvor/collada/CImage.h"
#include "kelvor/collada/node/CCameraSceneNode.h"
#include "kelvor/collada/node/CLightSceneNode.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/texture/ITexture.h"

#include <cmath>
#include <numbers>

namespace kelvor::collada {

const char* CImage::getId() const {
    return m_record ? m_record->id.c_str() : "";
}
video::ITexture* CImage::getTexture() const {
    return m_record ? m_record->texture.get() : nullptr;
}

// Lights

CLightSceneNode::CLightSceneNode(const CColladaDatabase& database, SLight* record)
    : m_database(database), m_record(record) {
    // A null record leaves the light as its base made it: no colour or type is set and
    // doLightRecalc is not run.
    if (!record) return;
    video::CLight& light = *getLight();
    // Dividing by 255 here folds the step from byte channels to floats into the intensity. A
    // channel of 255 at intensity 1 becomes 1.0 and at intensity 2 becomes 2.0, as nothing is
    // clamped. Alpha is scaled along with the colour.
    const float scale = record->intensity / 255.0f;
    const video::SColor& stored = record->color;
    const video::SColorf color(stored.r * scale, stored.g * scale, stored.b * scale, stored.a * scale);
    // Set before the switch because the point, spot and directional cases share it; the ambient
    // case has to black it out again.
    light.setSpecularColor(color);
    const SLight::SParameters* parameters = record->parameters.get();
    using Type = SLight::Type;
    switch (record->type) {
    case Type::Ambient:
        light.setType(video::E_LIGHT_TYPE::Ambient);
        light.setAmbientColor(color);
        light.setDiffuseColor({0, 0, 0, 0});
        light.setSpecularColor({0, 0, 0, 0});
        break;
    case Type::Point:
        light.setType(video::E_LIGHT_TYPE::Point);
        light.setDiffuseColor(color);
        // The parameters are optional. Without them the light keeps the attenuation it already
        // had.
        if (parameters) light.setAttenuation(parameters->attenuation);
        break;
    case Type::Spot:
        light.setType(video::E_LIGHT_TYPE::Spot);
        light.setDiffuseColor(color);
        if (parameters) {
            light.setAttenuation(parameters->attenuation);
            light.setOuterConeAngle(parameters->outerConeAngle);
            light.setFalloff(parameters->falloff);
        }
        break;
    case Type::Directional:
        light.setType(video::E_LIGHT_TYPE::Directional);
        light.setDiffuseColor(color);
        break;
    }
    doLightRecalc();
}

const char* CLightSceneNode::getUID() const {
    return m_record ? m_record->id.c_str() : "";
}

// Cameras

CCameraSceneNode::CCameraSceneNode(const CColladaDatabase& database, SCamera* record)
    : scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false), m_database(database), m_record(record) {
    // Comes before the null check, so a camera without a record still gets the scene's up axis.
    switch (database.getRoot().upAxis) {
    case SCollada::UpAxis::X: setUpVector({1, 0, 0}); break;
    case SCollada::UpAxis::Y: setUpVector({0, 1, 0}); break;
    case SCollada::UpAxis::Z: setUpVector({0, 0, 1}); break;
    }
    if (!record) return;
    if (record->orthographic) {
        m_orthogonal = true;
        setAspectRatio(record->aspectRatio);
        // Width over aspect ratio gives the height of the view: an extent of 8 at a ratio of 2
        // yields 4.
        setMAG(record->horizontalExtent / record->aspectRatio);
    } else {
        const float horizontal = record->horizontalExtent * std::numbers::pi_v<float> / 180.0f;
        // The record holds the horizontal angle in degrees, while this sets the vertical one in
        // radians. The ratio applies to the tangents of the half angles, not to the angles: 90
        // degrees at a ratio of 2 gives 2 * atan(1 / 2), about 0.927 or 53 degrees, not 45.
        setFOV(2.0f * std::atan(std::tan(horizontal / 2.0f) / record->aspectRatio));
    }
    setNearValue(record->nearPlane);
    setFarValue(record->farPlane);
}

const char* CCameraSceneNode::getUID() const {
    return m_record ? m_record->id.c_str() : "";
}

// Without a record, a target URL or a root, this returns early and any target found before stays.
void CCameraSceneNode::attach(CRootSceneNode* root) {
    if (!m_record || m_record->targetUrl.empty() || !root) return;
    // The root's own tree, whether or not it has joined a scene manager yet.
    m_target = root->getSceneNodeFromUID(m_record->targetUrl.urlId());
}

bool CCameraSceneNode::onRegisterSceneNode() {
    if (m_target) {
        setTarget(m_target->getAbsolutePosition());
        // The node's own absolute position must be current before it is subtracted from the
        // target's below.
        updateAbsolutePosition(false);
        setRotation(core::quaternion().set(m_target->getAbsolutePosition() - getAbsolutePosition()));
    } else {
        // With no target the camera looks down its own negative Z axis. Unrotated and unscaled at
        // (5, 0, 0), it aims at (5, 0, -100).
        setTarget(getAbsoluteTransformation().transformPoint({0, 0, -100}));
    }
    return scene::CCameraSceneNode::onRegisterSceneNode();
}

}  // namespace kelvor::collada
