/*
 * Changes a node's state over time: its rotation, the texture of its first material, or whether it
 * stays in the scene. The rotation is built up step by step from the previous update, so it
 * depends on m_lastTime being moved on each time. The texture is instead worked out afresh from
 * the time, and the deletion only compares the time with a limit. The texture list shares its
 * numbered entry names and editor flag with the spline's points.
 */
#include "kelvor/scene/animator/StateAnimators.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/animator/MotionAnimators.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::scene {

// Rotation

void CSceneNodeAnimatorRotation::animateNode(ISceneNode* node, std::uint32_t timeMs) {
    // A second call for the same time has nothing to add.
    if (!node || timeMs == m_lastTime) return;
    constexpr float MsPerStep = 10;
    // Fractions of a step count, so the speed doesn't depend on the frame rate: 25 ms add 2.5
    // times m_step.
    const float steps = static_cast<float>(timeMs - m_lastTime) / MsPerStep;
    // The sum is only near a rotation; left as it is, its length would grow every frame and scale the node with it.
    core::quaternion turned = node->getRotation() + m_step * steps;
    node->setRotation(turned.normalize());
    // Moved on only after a node was turned. Time that passes in calls without a node is made up
    // for in the next one with a node.
    m_lastTime = timeMs;
}

// The last update time serves as the clone's start time, so it carries on from the same moment.
boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorRotation::createClone() const {
    return makeRef<CSceneNodeAnimatorRotation>(m_lastTime, m_step);
}

void CSceneNodeAnimatorRotation::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    out->addQuaternion("Rotation", m_step);
}

// Only the step is replaced; the time of the last update stays.
void CSceneNodeAnimatorRotation::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    m_step = in->getQuaternion("Rotation");
}

// Texture

CSceneNodeAnimatorTexture::CSceneNodeAnimatorTexture(const TextureList& textures, std::uint32_t timePerFrame, bool loop,
                                                     std::uint32_t startTime)
    : m_textures(textures),
      m_timePerFrame(timePerFrame),
      m_startTime(startTime),
      m_endTime(startTime + timePerFrame * static_cast<std::uint32_t>(textures.size())),
      m_loop(loop) {}

CSceneNodeAnimatorTexture::~CSceneNodeAnimatorTexture() = default;

// An empty list makes animateNode do nothing, so the material keeps the texture it has.
void CSceneNodeAnimatorTexture::clearTextures() {
    m_textures.clear();
}

// The list must not be empty, as count - 1 and the remainder both rely on it; animateNode checks
// that first. With four textures of 100 ms each from time 1000, time 1250 gives frame 2. Time 1450
// gives frame 0 when looping and frame 3, the last, when not.
std::uint32_t CSceneNodeAnimatorTexture::frameAt(std::uint32_t timeMs) const {
    const auto count = static_cast<std::uint32_t>(m_textures.size());
    if (!m_loop && timeMs >= m_endTime) return count - 1;
    // Has to stand before the division by the time per frame.
    if (m_timePerFrame == 0) return m_loop ? 0 : count - 1;
    return ((timeMs - m_startTime) / m_timePerFrame) % count;
}

void CSceneNodeAnimatorTexture::animateNode(ISceneNode* node, std::uint32_t timeMs) {
    if (!node || m_textures.empty()) return;
    const boost::intrusive_ptr<video::CMaterial> material = node->getMaterial(0);
    if (!material || !material->getMaterialRenderer()) return;
    // Looked up on each call, so the parameter fits the renderer of the material the node has now.
    const std::uint16_t parameter =
        material->getMaterialRenderer()->getParameterID(video::E_SHADER_PARAMETER_TYPE::Texture);
    material->setParameter(parameter, 0, m_textures[frameAt(timeMs)]);
}

// The clone gets its own list, but the entries point to the same textures.
boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorTexture::createClone() const {
    return makeRef<CSceneNodeAnimatorTexture>(m_textures, m_timePerFrame, m_loop, m_startTime);
}

void CSceneNodeAnimatorTexture::serializeAttributes(io::IAttributes* out,
                                                    io::SAttributeReadWriteOptions* options) const {
    out->addInt("TimePerFrame", static_cast<std::int32_t>(m_timePerFrame));
    out->addBool("Loop", m_loop);
    // The additional editor entry is written as a null texture.
    const auto count = static_cast<std::uint32_t>(m_textures.size()) + (isEditorWrite(options) ? 1 : 0);
    for (std::uint32_t number = 1; number <= count && number <= MaxNumberedAttributes; ++number)
        out->addTexture(numberedAttributeName("Texture", number).c_str(),
                        number <= m_textures.size() ? m_textures[number - 1] : nullptr);
}

void CSceneNodeAnimatorTexture::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    m_timePerFrame = static_cast<std::uint32_t>(in->getInt("TimePerFrame"));
    m_loop = in->getBool("Loop");
    clearTextures();
    for (std::uint32_t number = 1; number <= MaxNumberedAttributes; ++number) {
        const std::string name = numberedAttributeName("Texture", number);
        if (!in->existsAttribute(name.c_str())) break;
        // Entries without a texture are dropped and later ones move up, so the editor's empty
        // entry disappears here without a look at the options.
        if (video::ITexture* texture = in->getTexture(name.c_str())) m_textures.emplace_back(texture);
    }
}

// Deletion

void CSceneNodeAnimatorDelete::animateNode(ISceneNode* node, std::uint32_t timeMs) {
    // The node still lives at exactly the deletion time and is queued from the next millisecond
    // on.
    if (timeMs <= m_deletionTime || !node || !m_manager) return;
    if (m_manager->getParameters()->getBool("KELVOR_Editor")) return;
    // Queued and not removed on the spot: the node holds this animator, which is still running.
    m_manager->addToDeletionQueue(node);
}

// The deletion time is a point in time, not a duration, so the clone's node is due at the same
// moment as this one.
boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorDelete::createClone() const {
    return makeRef<CSceneNodeAnimatorDelete>(m_manager, m_deletionTime);
}

}  // namespace kelvor::scene
