/*
 * Stops a node from passing through a triangle world by correcting movement that has already
 * happened. animateNode treats the change since m_lastPosition as the wanted movement, has the
 * collision manager resolve it together with gravity, and writes the result back. Whatever moves
 * the node should therefore act before this animator in an update. setNode and setWorld restart
 * the clocks so that an earlier period does not count as one long step.
 */
#include "kelvor/scene/animator/CSceneNodeAnimatorCollisionResponse.h"

#include "kelvor/core/math/triangle3d.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"
#include "kelvor/scene/collision/ITriangleSelector.h"

namespace kelvor::scene {

namespace {
constexpr float SecondsPerMs = 0.001f;
constexpr float MsPerSecond = 1000;
}  // namespace

CSceneNodeAnimatorCollisionResponse::CSceneNodeAnimatorCollisionResponse(
    CSceneManager* manager, ITriangleSelector* world, ISceneNode* node, const core::vector3df& ellipsoidRadius,
    const core::vector3df& gravity, const core::vector3df& ellipsoidTranslation, float slidingSpeed)
    : m_radius(ellipsoidRadius),
      m_gravity(gravity * SecondsPerMs),
      m_translation(ellipsoidTranslation),
      m_world(world),
      m_manager(manager),
      m_slidingSpeed(slidingSpeed) {
    // Must follow the initializers, since setNode reads the clock through m_manager.
    setNode(node);
}

std::uint32_t CSceneNodeAnimatorCollisionResponse::clockTime() const {
    return m_manager ? m_manager->getTimer()->getTime() : 0;
}

void CSceneNodeAnimatorCollisionResponse::setNode(ISceneNode* node) {
    m_object = node;
    if (node) {
        m_lastPosition = node->getPosition();
        // Remembered here because animateNode relies on it before casting the node to a camera.
        m_isCamera = node->getType() == E_SCENE_NODE_TYPE::Camera;
    }
    m_lastTime = m_fallingStartTime = clockTime();
}

void CSceneNodeAnimatorCollisionResponse::setWorld(ITriangleSelector* world) {
    // A fall in the previous world must not carry its built-up speed into the new one.
    m_falling = false;
    m_lastTime = m_fallingStartTime = clockTime();
    m_world = world;
}

void CSceneNodeAnimatorCollisionResponse::animateNode(ISceneNode* node, std::uint32_t timeMs) {
    if (node != m_object) {
        // A new node is only adopted on this call; its movement is first checked on the next one.
        setNode(node);
        return;
    }
    if (!m_world || !m_manager) return;

    const std::uint32_t step = timeMs - m_lastTime;
    m_lastTime = timeMs;

    core::vector3df position = m_object->getPosition();
    const core::vector3df velocity = position - m_lastPosition;
    // Falling, gravity grows with the frame and with the time since the fall began.
    const float factor = m_falling ? static_cast<float>(step * (timeMs - m_fallingStartTime)) : 1.0f;
    const core::vector3df gravity = m_gravity * factor;

    if (velocity + gravity != core::vector3df(0, 0, 0)) {
        core::triangle3df hit;
        bool falling = false;
        // The sweep starts at the last accepted position, not the current one, which may already
        // be inside a wall. The translation is subtracted for the query and added back to get a
        // node position.
        position = m_manager->getSceneCollisionManager()->getCollisionResultPosition(
                       m_world.get(), m_lastPosition - m_translation, m_radius, velocity, hit, falling, m_slidingSpeed,
                       gravity) +
                   m_translation;
        if (falling) {
            // Stamped only when a fall begins, so the elapsed time keeps growing until landing.
            if (!m_falling) m_fallingStartTime = timeMs;
            m_falling = true;
        } else {
            m_falling = false;
        }
        m_object->setPosition(position);
    }

    // A camera pushed aside keeps looking the same way.
    if (m_animateCameraTarget && m_isCamera) {
        auto* camera = static_cast<ICameraSceneNode*>(m_object);
        // This is the actual movement minus the wanted one: a camera sent from x = 0 to 10 but
        // stopped at 6 gets -4. It presumes that the mover already shifted the target by the full
        // movement.
        const core::vector3df correction = m_object->getPosition() - m_lastPosition - velocity;
        camera->setTarget(camera->getTarget() + correction);
    }
    // Read after the correction, so the correction itself is not taken for movement next time.
    m_lastPosition = m_object->getPosition();
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorCollisionResponse::createClone() const {
    return makeRef<CSceneNodeAnimatorCollisionResponse>(m_manager, m_world.get(), m_object, m_radius,
                                                        m_gravity * MsPerSecond, m_translation, m_slidingSpeed);
}

void CSceneNodeAnimatorCollisionResponse::serializeAttributes(io::IAttributes* out,
                                                              io::SAttributeReadWriteOptions*) const {
    out->addVector3d("Radius", m_radius);
    // Written per millisecond, as stored; deserializeAttributes reads it back without scaling, so
    // both must keep the same unit and names.
    out->addVector3d("Gravity", m_gravity);
    out->addVector3d("Translation", m_translation);
    out->addBool("AnimateCameraTarget", m_animateCameraTarget);
}

void CSceneNodeAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    m_radius = in->getVector3d("Radius");
    m_gravity = in->getVector3d("Gravity");
    m_translation = in->getVector3d("Translation");
    m_animateCameraTarget = in->getBool("AnimateCameraTarget");
}

}  // namespace kelvor::scene
