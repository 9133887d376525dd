/*
 * Plays an animated mesh by turning clock time into a frame number and drawing the mesh of that
 * frame. The shared state is the frame range, the speed and m_beginTime, the moment playback would
 * have left the start frame to reach the current one by now. setCurrentFrame sets that moment and
 * buildFrameNr measures from it. onAnimate stores the resulting frame, onRegisterSceneNode picks
 * the passes and resets the draw count, and render then draws. An optional shadow volume is both a
 * child of the node and a member, and render keeps it up to date.
 */
#include "kelvor/scene/stock/CAnimatedMeshSceneNode.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/mesh/IMeshCache.h"
#include "kelvor/scene/shadow/CShadowVolumeSceneNode.h"
#include "kelvor/scene/stock/CMeshSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace kelvor::scene {

namespace {
constexpr float MsPerSecond = 1000;
}  // namespace

CAnimatedMeshSceneNode::CAnimatedMeshSceneNode(const boost::intrusive_ptr<IAnimatedMesh>& mesh, std::int32_t id,
                                               const core::vector3df& position, const core::quaternion& rotation,
                                               const core::vector3df& scale)
    : IAnimatedMeshSceneNode(id, position, rotation, scale) {
    animateEveryFrame();  // The mesh's frame follows the time.
    setMesh(mesh);
}

// Begin times are taken from this clock and buildFrameNr subtracts them from the time given to
// onAnimate, so both times must come from the same clock.
std::uint32_t CAnimatedMeshSceneNode::clockTime() const {
    const CSceneManager* manager = getSceneManager();
    return manager ? manager->getTimer()->getTime() : 0;
}

void CAnimatedMeshSceneNode::onChangedSceneManager() {
    IAnimatedMeshSceneNode::onChangedSceneManager();
    // The frame itself does not change here. Setting it again derives the begin time from the real
    // clock and clears m_beginPending, so a later move to another scene does not restart the
    // count. On leaving a scene the manager is null and nothing happens.
    if (m_beginPending && getSceneManager()) setCurrentFrame(m_currentFrame);
}

void CAnimatedMeshSceneNode::setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) {
    if (!mesh) return;
    m_mesh = mesh;
    // The frame count is one past the last frame and setFrameLoop clamps it, so a mesh of 10
    // frames plays 0 to 9. A new mesh therefore loses any narrower range and starts again at frame
    // 0.
    setFrameLoop(0, static_cast<std::int32_t>(mesh->getFrameCount()));
}

bool CAnimatedMeshSceneNode::setFrameLoop(std::int32_t begin, std::int32_t end) {
    // A mesh without frames still plays its frame 0, rather than a range that ends before it starts.
    const std::int32_t last = m_mesh ? std::max(static_cast<std::int32_t>(m_mesh->getFrameCount()) - 1, 0) : 0;
    m_startFrame = std::clamp(std::min(begin, end), 0, last);
    // The lower bound is the start just computed, which keeps start <= end for the clamp in
    // setCurrentFrame. With 10 frames, a call with (8, 3) gives 3 to 8, and (20, 30) gives 9 to 9.
    m_endFrame = std::clamp(std::max(begin, end), m_startFrame, last);
    setCurrentFrame(static_cast<float>(m_startFrame));
    return true;
}

void CAnimatedMeshSceneNode::setCurrentFrame(float frame) {
    m_currentFrame = std::clamp(frame, static_cast<float>(m_startFrame), static_cast<float>(m_endFrame));
    // At speed 0 the frame stands still, and no begin time leads to it.
    const float offsetMs = m_framesPerMs != 0 ? (m_currentFrame - static_cast<float>(m_startFrame)) / m_framesPerMs : 0;
    // The begin time is moved back by the time the frame takes to reach. With start 0, speed 0.025
    // and frame 5 the offset is 200 ms, so at clock 1000 it becomes 800, and buildFrameNr(1000)
    // finds frame 5 again. Near clock 0 the unsigned subtraction wraps, and the one in
    // buildFrameNr wraps it back.
    m_beginTime = clockTime() - static_cast<std::uint32_t>(platform::toInt(offsetMs));
    m_beginPending = !getSceneManager();
}

void CAnimatedMeshSceneNode::setAnimationSpeed(float framesPerSecond) {
    // 25 frames per second become 0.025 frames per millisecond. m_beginTime is left alone, so the
    // next frame is computed as if the new speed had applied since then.
    m_framesPerMs = framesPerSecond / MsPerSecond;
}

IShadowVolumeSceneNode* CAnimatedMeshSceneNode::addShadowVolumeSceneNode(const boost::intrusive_ptr<IMesh>& shadowMesh,
                                                                         std::int32_t id, bool zfailMethod,
                                                                         float infinity) {
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
    if (!driver || !driver->hasFeature(video::DriverFeature::StencilBuffer)) return nullptr;
    if (m_shadow) {
        os::Printer::log("This node already has a shadow.", ELL_WARNING);
        return nullptr;
    }
    const boost::intrusive_ptr<IMesh> mesh = shadowMesh ? shadowMesh : boost::intrusive_ptr<IMesh>(m_mesh);
    // The member reference marks that a shadow exists and lets render reach it without searching
    // the children. The caller gets a plain pointer and owns nothing through it.
    m_shadow = makeRef<CShadowVolumeSceneNode>(
        driver, mesh, id, zfailMethod ? ESVT_DYNAMIC_ZFAIL_TRIANGLES : ESVT_DYNAMIC_ZPASS_TRIANGLES, infinity);
    addChild(m_shadow.get());
    return m_shadow.get();
}

bool CAnimatedMeshSceneNode::removeChild(ISceneNode* child) {
    if (child && child == m_shadow.get()) {
        // Moving the reference into a local empties m_shadow, so a new shadow can be added later,
        // and keeps the node alive while the base class detaches it through the raw pointer.
        const boost::intrusive_ptr<IShadowVolumeSceneNode> shadow = std::move(m_shadow);
        IAnimatedMeshSceneNode::removeChild(child);
        return true;
    }
    return IAnimatedMeshSceneNode::removeChild(child);
}

float CAnimatedMeshSceneNode::buildFrameNr(std::uint32_t timeMs) {
    const auto start = static_cast<float>(m_startFrame);
    const auto end = static_cast<float>(m_endFrame);
    // A range of one frame has nothing to play, and a speed of 0 must not reach the division
    // below. The end callback is not told in either case.
    if (m_startFrame == m_endFrame || m_framesPerMs == 0) return start;
    const std::uint32_t elapsed = timeMs - m_beginTime;
    if (m_loop) {
        // The length of one round in milliseconds, negative when playing backwards. Frames 0 to 9
        // at 0.025 take 360 ms, so 400 ms after the begin the remainder is 40 and the frame is 1.
        const auto length = platform::toInt((end - start) / m_framesPerMs);
        const std::uint32_t span = static_cast<std::uint32_t>(length < 0 ? -length : length);
        // A range played in under a millisecond can give a span of 0, which must not be used as a
        // divisor. At negative speed the offset is negative too, so it is counted down from the
        // end frame.
        const float offset = span ? m_framesPerMs * static_cast<float>(elapsed % span) : 0;
        return (m_framesPerMs > 0 ? start : end) + offset;
    }
    const float frame = m_framesPerMs > 0 ? start + m_framesPerMs * static_cast<float>(elapsed)
                                          : end - static_cast<float>(elapsed) * -m_framesPerMs;
    // Landing exactly on the last frame is not yet the end. With frames 0 to 9 at 0.025, 360 ms
    // gives 9 and is returned as it is, while 400 ms gives 10, which calls the callback and
    // returns 9.
    const bool over = m_framesPerMs > 0 ? frame > end : frame < start;
    if (!over) return frame;
    // The callback runs before onAnimate stores the result, so getFrameNr still gives the previous
    // step's frame. If the callback sets a new frame, the value returned below replaces it for
    // this step, but the new begin time counts from the next one.
    if (m_endCallback) m_endCallback->onAnimationEnd(this);
    return m_framesPerMs > 0 ? end : start;
}

void CAnimatedMeshSceneNode::onAnimate(std::uint32_t timeMs) {
    m_currentFrame = buildFrameNr(timeMs);
    IAnimatedMeshSceneNode::onAnimate(timeMs);
}

bool CAnimatedMeshSceneNode::onRegisterSceneNode() {
    // A mesh with solid and transparent materials can be rendered in more than one pass, so render
    // counts its draws from here and updates the shadow on the first only.
    m_drawsThisFrame = 0;
    if (!m_mesh) return true;
    SMaterialPasses passes;
    // The search stops once both kinds are found. A buffer without a material counts as solid.
    for (std::uint32_t i = 0; i < m_mesh->getMeshBufferCount() && !(passes.solid && passes.transparent); ++i) {
        const auto material = m_mesh->getMaterial(i);
        (material && material->isTransparent() ? passes.transparent : passes.solid) = true;
    }
    registerByMaterials(*this, passes, isShadowCaster());
    return true;
}

void CAnimatedMeshSceneNode::render(RenderData) {
    video::IVideoDriver* driver = getCurrentDriver();
    if (!m_mesh || !driver) return;
    ++m_drawsThisFrame;
    const auto frame =
        m_mesh->getMesh(platform::toInt(m_currentFrame), IAnimatedMesh::FullDetail, m_startFrame, m_endFrame);
    if (!frame) return;
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, getAbsoluteTransformation());
    // Once a frame, on the first draw after registration.
    if (m_shadow && m_drawsThisFrame == 1) m_shadow->updateShadowVolumes();
    for (std::uint32_t i = 0; i < frame->getMeshBufferCount(); ++i) {
        const auto buffer = frame->getMeshBuffer(i);
        // Materials come from the animated mesh and not from the frame's mesh, so both must list
        // their buffers in the same order.
        const auto material = m_mesh->getMaterial(i);
        if (!buffer || !isDrawnInCurrentPass(*getSceneManager(), material.get())) continue;
        // With an identity transform the vertex positions are taken as world positions, and the
        // node's own transform set above has no effect on the buffer.
        if (m_renderFromIdentity) driver->setTransform(video::E_TRANSFORMATION_STATE::World, core::matrix4());
        driver->setMaterial(material, m_mesh->getMaterialVertexAttributeMap(i));
        driver->drawMeshBuffer(buffer);
    }
}

const core::aabbox3df& CAnimatedMeshSceneNode::getBoundingBox() const {
    return meshBoundingBox(m_mesh.get());
}

boost::intrusive_ptr<video::CMaterial> CAnimatedMeshSceneNode::getMaterial(std::uint32_t index) const {
    return meshMaterial(m_mesh.get(), index);
}

std::uint32_t CAnimatedMeshSceneNode::getMaterialCount() const {
    return meshMaterialCount(m_mesh.get());
}

boost::intrusive_ptr<ISceneNode> CAnimatedMeshSceneNode::clone() const {
    auto copy = makeRef<CAnimatedMeshSceneNode>(m_mesh, getID(), getPosition(), getRotation(), getScale());
    // The constructor has already run setMesh, which set the full range and the first frame, so
    // the playback state must be copied after it. With the same begin time and speed the copy
    // plays in step with this node.
    copy->cloneMembers(*this);
    copy->m_beginTime = m_beginTime;
    copy->m_beginPending = m_beginPending;
    copy->m_startFrame = m_startFrame;
    copy->m_endFrame = m_endFrame;
    copy->m_framesPerMs = m_framesPerMs;
    copy->m_currentFrame = m_currentFrame;
    copy->m_loop = m_loop;
    copy->m_endCallback = m_endCallback;
    copy->m_renderFromIdentity = m_renderFromIdentity;
    // Shared, as the end callback is.
    copy->m_shadow = m_shadow;
    return copy;
}

namespace {
std::string cachedName(const CSceneManager* manager, const IAnimatedMesh* mesh) {
    // A null name is replaced below, because a std::string must not be built from a null pointer.
    const char* name = manager && mesh ? manager->getMeshCache()->getMeshFilename(mesh) : nullptr;
    return name ? name : "";
}
}  // namespace

void CAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IAnimatedMeshSceneNode::serializeAttributes(out, options);
    out->addString("Mesh", cachedName(getSceneManager(), m_mesh.get()).c_str());
    out->addBool("Looping", m_loop);
    // The speed is written without conversion, 0.025 for 25 frames a second, and is read back the
    // same way. The frame range is not written.
    out->addFloat("FramesPerSecond", m_framesPerMs);
}

void CAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IAnimatedMeshSceneNode::deserializeAttributes(in, options);
    const std::string name = in->getString("Mesh");
    m_loop = in->getBool("Looping");
    m_framesPerMs = in->getFloat("FramesPerSecond");
    // A mesh that already carries the name is not set again, which would reset its range and
    // frame. If loading fails, the current mesh stays.
    if (!name.empty() && getSceneManager() && name != cachedName(getSceneManager(), m_mesh.get()))
        if (const auto loaded = getSceneManager()->getMesh(name.c_str())) setMesh(loaded);
}

}  // namespace kelvor::scene
