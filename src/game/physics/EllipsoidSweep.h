#pragma once

#include "game/physics/Collision.h"

#include <cstdint>
#include <span>

/// Collide-and-slide for an ellipsoid, with +z up. In ellipsoid space, where the work is done, it is the unit sphere.
namespace collision {

/// The clearance that a sweep keeps from surfaces when its caller sets none, in ellipsoid space.
constexpr float DefaultEpsilon = 0.2f;

struct _COLLIDE_FACE {
    vector3df v0, v1, v2;
    bool skip = false;  ///< Set by the sweep once the face turns away from the motion.
    uint8_t tag = 0;
};

/// The state of one sweep. The caller sets the radii and the clearance; the vectors are in ellipsoid space.
struct TCollisionPacket {
    /// The clearance kept from surfaces, in ellipsoid space: a motion shorter than it moves nothing.
    float epsilon = DefaultEpsilon;
    vector3df velocity;
    vector3df sourcePoint;
    vector3df radii;
    vector3df lastSafePosition;
    bool embedded = false;
    bool foundCollision = false;
    float nearestDistance = 0;
    vector3df nearestSpherePoint;
    vector3df nearestTrianglePoint;
    vector3df collisionNormal;  ///< A sum during the sweep; afterwards a unit vector in world space, or zero.
    int32_t collisionCount = 0;
    vector3df embeddedNormal;
    int32_t embeddedCount = 0;
    int32_t lastFaceIndex = -1;
};

/// Where the ellipsoid ends up, in world space. `depth` receives the number of slides.
vector3df GetPosition(TCollisionPacket& packet, const vector3df& position, const vector3df& velocity,
                      std::span<_COLLIDE_FACE> faces, int& depth);

/// The same in ellipsoid space: moves up to the first contact, then slides on with what is left.
vector3df CollideWithWorld2(TCollisionPacket& packet, const vector3df& position, const vector3df& velocity,
                            std::span<_COLLIDE_FACE> faces, int& depth);

/// Records in the packet the first contact of its motion, and the faces that it starts inside of.
void CheckCollision(TCollisionPacket& packet, std::span<_COLLIDE_FACE> faces);

}  // namespace collision
