#pragma once

#include "kelvor/core/math/vector3d.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

#include <cstdint>

namespace kelvor::scene {

class CSceneManager;
class ITriangleSelector;

/// Keeps a node out of a triangle world: slides an ellipsoid around it along its movement and gravity.
class ISceneNodeAnimatorCollisionResponse : public ISceneNodeAnimator {
public:
    virtual bool isFalling() const = 0;
    virtual void setEllipsoidRadius(const core::vector3df& radius) = 0;
    virtual core::vector3df getEllipsoidRadius() const = 0;
    /// Per millisecond.
    virtual void setGravity(const core::vector3df& gravity) = 0;
    virtual core::vector3df getGravity() const = 0;
    /// From the node's position to the ellipsoid's centre.
    virtual void setEllipsoidTranslation(const core::vector3df& translation) = 0;
    virtual core::vector3df getEllipsoidTranslation() const = 0;
    /// Held; null lets the node move freely.
    virtual void setWorld(ITriangleSelector* world) = 0;
    virtual ITriangleSelector* getWorld() const = 0;
    virtual void setSlidingSpeed(float speed) = 0;
    virtual float getSlidingSpeed() const = 0;
};

class CSceneNodeAnimatorCollisionResponse final : public ISceneNodeAnimatorCollisionResponse {
public:
    /// Gravity is per second here and is stored per millisecond. The manager and the node are not held.
    CSceneNodeAnimatorCollisionResponse(CSceneManager* manager, ITriangleSelector* world, ISceneNode* node,
                                        const core::vector3df& ellipsoidRadius, const core::vector3df& gravity,
                                        const core::vector3df& ellipsoidTranslation, float slidingSpeed);

    bool isFalling() const override { return m_falling; }
    void setEllipsoidRadius(const core::vector3df& radius) override { m_radius = radius; }
    core::vector3df getEllipsoidRadius() const override { return m_radius; }
    void setGravity(const core::vector3df& gravity) override { m_gravity = gravity; }
    core::vector3df getGravity() const override { return m_gravity; }
    void setEllipsoidTranslation(const core::vector3df& translation) override { m_translation = translation; }
    core::vector3df getEllipsoidTranslation() const override { return m_translation; }
    void setWorld(ITriangleSelector* world) override;
    ITriangleSelector* getWorld() const override { return m_world.get(); }
    void setSlidingSpeed(float speed) override { m_slidingSpeed = speed; }
    float getSlidingSpeed() const override { return m_slidingSpeed; }

    /// Takes the node's position as the last one; the next update measures its movement from there.
    void setNode(ISceneNode* node);

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::CollisionResponse; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    /// The time of the manager's clock, 0 without a manager.
    std::uint32_t clockTime() const;
    core::vector3df m_lastPosition;
    core::vector3df m_radius;
    core::vector3df m_gravity;
    core::vector3df m_translation;
    boost::intrusive_ptr<ITriangleSelector> m_world;
    ISceneNode* m_object = nullptr;
    CSceneManager* m_manager;
    std::uint32_t m_lastTime = 0;
    std::uint32_t m_fallingStartTime = 0;
    float m_slidingSpeed;
    bool m_falling = false;
    bool m_isCamera = false;
    bool m_animateCameraTarget = true;
};

}  // namespace kelvor::scene
