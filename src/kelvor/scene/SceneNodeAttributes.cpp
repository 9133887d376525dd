/*
 * Copies a node's basic state into a named attribute set and reads it back under the same names,
 * so a name changed in one direction must change in the other. The camera offset and rendering
 * layer take part only when the options ask for the editor's set.
 */
#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>
#include <array>

namespace kelvor::scene {
namespace {

bool isForEditor(const io::SAttributeReadWriteOptions* options) {
    return options && options->flags == io::ATTRIBUTES_FOR_EDITOR;
}

core::quaternion readRotation(const io::IAttributes& in) {
    // Rotation is written as a quaternion, but a vector of angles in degrees is accepted too: 90
    // becomes about 1.5708 radians.
    if (in.getAttributeType("Rotation") != io::ATTRIBUTE_VECTOR3D) return in.getQuaternion("Rotation");
    constexpr float RadiansPerDegree = 0.017453294f;
    const core::vector3df angles = in.getVector3d("Rotation") * RadiansPerDegree;
    core::quaternion rotation;
    rotation.set(angles.x, angles.y, angles.z);
    return rotation;
}

}  // namespace

void ISceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    if (!out) return;
    out->addString("Name", m_name.c_str());
    out->addInt("Id", m_id);
    out->addVector3d("Position", getPosition());
    out->addQuaternion("Rotation", getRotation());
    out->addVector3d("Scale", getScale());
    out->addBool("Visible", isVisible());
    out->addEnum("AutomaticCulling", cullingNamePosition(m_culling), AutomaticCullingNames);
    out->addBool("IsDebugObject", isDebugObject());
    if (isForEditor(options)) {
        out->addFloat("Camera Offset", getCameraOffset());
        out->addInt("Rendering Layer", getRenderingLayer());
    }
}

void ISceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    if (!in) return;
    m_name = in->getString("Name");
    m_id = in->getInt("Id");
    setPosition(in->getVector3d("Position"));
    setRotation(readRotation(*in));
    setScale(in->getVector3d("Scale"));
    setVisible(in->getBool("Visible"));
    const std::int32_t culling = in->getEnum("AutomaticCulling", AutomaticCullingNames);
    // The attribute gives a position among the names, not the mode's value: "frustum_sphere" is at
    // position 3 and its mode is 4.
    m_culling = cullingModeAt(culling);
    setIsDebugObject(in->getBool("IsDebugObject"));
    if (isForEditor(options)) {
        setCameraOffset(in->getFloat("Camera Offset"));
        setRenderingLayer(in->getInt("Rendering Layer"));
    }
    // Comes last because it needs the new position, rotation and scale.
    updateAbsolutePosition(false);
}

}  // namespace kelvor::scene
