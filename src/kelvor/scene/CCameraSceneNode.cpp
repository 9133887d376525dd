/*
 * Turns a camera's position, target, up vector and lens values into a projection matrix, a view
 * matrix and the frustum derived from them. The projection is rebuilt when a lens value changes,
 * the view when the camera is registered for a frame. The active camera is also queued for the
 * camera pass, where render hands both matrices to the driver. A new target therefore shows only
 * after the next registration or call of recalculateMatrices.
 */
#include "kelvor/scene/CCameraSceneNode.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <cmath>

namespace kelvor::scene {
namespace {

core::quaternion fromEulerAngles(const core::vector3df& radians) {
    core::quaternion rotation;
    rotation.set(radians.x, radians.y, radians.z);
    return rotation;
}

/// The unit up vector, leant aside when the camera looks along it.
core::vector3df chooseUp(core::vector3df up, core::vector3df forward) {
    constexpr float ParallelTolerance = 1e-6f;
    constexpr float Lean = 0.5f;
    up.normalize();
    forward.normalize();
    // A dot product of 1 or -1 means that both directions are parallel, which leaves a look-at
    // matrix without a sideways axis.
    if (std::abs(std::abs(forward.dotProduct(up)) - 1) > ParallelTolerance) return up;
    // Up (0, 1, 0) with a camera looking straight down becomes (0.5, 1, 0). Up (1, 0, 0) has to
    // lean along y instead, to (1, 0.5, 0), as a change of x would leave it parallel.
    const bool alongX = up.y == 0 && up.z == 0;
    (alongX ? up.y : up.x) += Lean;
    return up;
}

}  // namespace

ICameraSceneNode::ICameraSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& rotation,
                                   const core::vector3df& scale)
    : ISceneNode(id, position, fromEulerAngles(rotation), scale) {}

CCameraSceneNode::CCameraSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& target,
                                   bool farToInfinity)
    : ICameraSceneNode(id, position, {0, 0, 0}, {1, 1, 1}), m_target(target), m_farToInfinity(farToInfinity) {
    CCameraSceneNode::recalculateProjectionMatrix();
}

// The given matrix lasts until the next rebuild, which a lens setter or joining a scene manager
// triggers; the flag then picks the kind of projection that is built.
void CCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool orthogonal) {
    m_orthogonal = orthogonal;
    m_frustum.matrices[SViewFrustum::Projection] = projection;
    m_frustum.setTransformState(video::E_TRANSFORMATION_STATE::Projection);
}

void CCameraSceneNode::recalculateProjectionMatrix() {
    core::matrix4& projection = m_frustum.matrices[SViewFrustum::Projection];
    if (m_orthogonal) {
        // The magnification is half the height of the view: 1 at an aspect ratio of 4:3 gives a
        // volume 2 high and about 2.67 wide.
        const float height = m_magnification * 2;
        projection = core::buildProjectionMatrixOrtho(height * m_aspectRatio, height, m_near, m_far);
    } else if (m_farToInfinity) {
        projection = core::buildProjectionMatrixPerspectiveFovInfinity(m_fieldOfView, m_aspectRatio, m_near);
    } else {
        projection = core::buildProjectionMatrixPerspectiveFov(m_fieldOfView, m_aspectRatio, m_near, m_far);
    }
}

core::matrix4 CCameraSceneNode::getViewMatrixAsPlaced() const {
    const core::vector3df position = getAbsolutePosition();
    return core::buildCameraLookAtMatrix(position, m_target, chooseUp(m_up, m_target - position));
}

void CCameraSceneNode::recalculateMatrices() {
    m_frustum.matrices[SViewFrustum::View] = getViewMatrixAsPlaced();
    // Has to come between storing the view matrix and recalculateViewArea, which reads
    // ProjectionView, a matrix that no code here writes directly.
    m_frustum.setTransformState(video::E_TRANSFORMATION_STATE::View);
    recalculateViewArea();
}

void CCameraSceneNode::recalculateViewArea() {
    m_frustum.cameraPosition = getAbsolutePosition();
    m_frustum.setFrom(m_frustum.matrices[SViewFrustum::ProjectionView]);
}

bool CCameraSceneNode::onEvent(const SEvent& event) {
    if (!m_inputReceiverEnabled) return false;
    // Goes by index, reads the size afresh and copies the entry, so that an animator that changes
    // the list while handling the event leaves no dead iterator behind.
    for (std::size_t i = 0; i < getAnimators().size(); ++i) {
        const auto animator = getAnimators()[i];
        if (animator->isEventReceiverEnabled() && animator->onEvent(event)) return true;
    }
    return false;
}

bool CCameraSceneNode::isActive() const {
    return getSceneManager() && getSceneManager()->getActiveCamera() == this;
}

bool CCameraSceneNode::onRegisterSceneNode() {
    // Done for inactive cameras too, so that their view and frustum follow the node as well.
    recalculateMatrices();
    if (isActive()) getSceneManager()->registerNodeForRendering(this, E_SCENE_NODE_RENDER_PASS::Camera);
    return true;
}

void CCameraSceneNode::render(RenderData) {
    video::IVideoDriver* driver = getCurrentDriver();
    if (!driver) return;
    driver->setTransform(video::E_TRANSFORMATION_STATE::Projection, getProjectionMatrix());
    driver->setTransform(video::E_TRANSFORMATION_STATE::View, getViewMatrix());
}

void CCameraSceneNode::remove() {
    const boost::intrusive_ptr<ISceneNode> keepAlive(this);  // The manager's may be the last reference.
    // Comes before the base call, while isActive can still ask the scene manager.
    if (isActive()) getSceneManager()->setActiveCamera(nullptr);
    ISceneNode::remove();
}

void CCameraSceneNode::onChangedSceneManager() {
    fitToRenderTarget();
}

void CCameraSceneNode::fitToRenderTarget() {
    // Stands when there is no driver, no render target or an empty one, which would otherwise mean
    // a division by zero. A target of 1280 by 720 gives about 1.78.
    m_aspectRatio = DefaultAspectRatio;
    const video::IVideoDriver* driver = getCurrentDriver();
    if (driver && driver->getCurrentRenderTarget()) {
        const auto size = driver->getCurrentRenderTarget()->getSize();
        if (size.width > 0 && size.height > 0)
            m_aspectRatio = static_cast<float>(size.width) / static_cast<float>(size.height);
    }
    recalculateProjectionMatrix();
    recalculateViewArea();
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    if (!out) return;
    ISceneNode::serializeAttributes(out, options);
    out->addVector3d("Target", m_target);
    out->addVector3d("UpVector", m_up);
    out->addFloat("Fovy", m_fieldOfView);
    out->addFloat("Aspect", m_aspectRatio);
    out->addFloat("ZNear", m_near);
    out->addFloat("ZFar", m_far);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    if (!in) return;
    ISceneNode::deserializeAttributes(in, options);
    // Assigned directly, since each lens setter would rebuild the projection; one rebuild at the
    // end serves them all.
    m_target = in->getVector3d("Target");
    m_up = in->getVector3d("UpVector");
    m_fieldOfView = in->getFloat("Fovy");
    m_near = in->getFloat("ZNear");
    m_far = in->getFloat("ZFar");
    fitToRenderTarget();  // "Aspect" describes the screen that the file was saved on.
}

}  // namespace kelvor::scene
