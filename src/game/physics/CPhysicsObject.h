#pragma once

#include "game/physics/CAxisCollideObject.h"
#include "game/physics/IReferencePointer.h"

#include <memory>

namespace GameCommon {

/// The battle that begins when the party runs into a roaming monster.
class CNPCBattleInfo {
public:
    struct SBattleInfo {
        std::string name;
        std::vector<std::string> enemies;
    };

    virtual ~CNPCBattleInfo() = default;

    /// Null for whatever starts no battle.
    std::unique_ptr<SBattleInfo> m_battleInfo;
};

}  // namespace GameCommon

/// A body in the physical world: an ellipsoid against the level, a box against other bodies. Its owner and the world
/// both write its state. Velocities are displacements for one step, and +z is up.
class CPhysicsObject : public CAxisCollideObject, public IReferencePointer, public GameCommon::CNPCBattleInfo {
public:
    enum Flag : uint32_t {
        Stepped = 1,   ///< The world moves it through the level.
        Reserved = 2,  ///< Set by default and tested by nothing.
        Pushable = 4,
        Yields = 8,  ///< With Pushable: is pushed out of solid bodies.
        Solid = 16,
    };

    bool HasFlags(uint32_t flags) const { return (m_flags & flags) == flags; }
    /// Counts up with each body that the running application makes, from 0. The world steps bodies in this order.
    uint64_t GetCreationOrder() const { return m_creationOrder; }

    /// Steers a yielding body away from the solid ones that it overlaps.
    void OnAfterDynamciCollide() override;
    float GetRadius() const override { return m_radii.x; }
    /// Takes the outcome of the world's step.
    virtual void OnCollideUpdateResult(const kelvor::core::vector3df& position, int contacts,
                                       const kelvor::core::vector3df& normal);

    /// Derives the move direction and the horizontal speed from the velocity.
    void PreUpdateCollide();

    uint32_t m_flags = Stepped | Reserved | Pushable;
    kelvor::core::vector3df m_radii;
    kelvor::core::vector3df m_position;  ///< The ellipsoid's centre.
    kelvor::core::vector3df m_velocity;
    kelvor::core::vector3df m_impulse;  ///< Left by a wall, for the owner to add to its next velocity and clear.
    kelvor::core::vector3df m_cornerMin{-1, -1, -1};
    kelvor::core::vector3df m_cornerMax{1, 1, 1};
    kelvor::core::vector3df m_acceleration;
    float m_bodyFactor = 1;
    int32_t m_groundTag = 0;                  ///< Of the last tagged triangle touched.
    kelvor::core::vector3df m_moveDirection;  ///< Horizontal and of unit length, or zero.
    float m_horizontalSpeed = 0;
    kelvor::core::vector3df m_contactNormal;  ///< Zero when the last step touched nothing.
    bool m_resting = false;                   ///< The world skips it: clear this after moving it by hand.

private:
    /// The running application's count of bodies made, which this one increases.
    static uint64_t nextCreationOrder();

    uint64_t m_creationOrder = nextCreationOrder();
};
