/*
 * Moves an ellipsoid through a set of triangles, letting it slide along what it meets. GetPosition
 * divides everything by the radii, so the body becomes a unit sphere, and multiplies the result
 * back. CollideWithWorld2 takes one straight step, asks CheckCollision for the first contact, and
 * calls itself with the remaining motion bent into the contact plane. The packet carries the state
 * between them: the contact fields are renewed for each step, while the normal sums and the last
 * safe position last for the whole query.
 */
#include "game/physics/EllipsoidSweep.h"

namespace collision {

namespace {

/// One query slides at most this many times more than once.
constexpr int MaxDepth = 20;
/// How far an embedded body is pushed out, whatever the clearance.
constexpr float EmbeddedPush = 0.2f;
/// A contact normal with more z than this is a floor, on which a straight fall does not slide.
constexpr float FloorNormalZ = 0.5f;

vector3df withLength(vector3df v, float length) {
    SetLength(v, length);
    return v;
}

}  // namespace

vector3df GetPosition(TCollisionPacket& packet, const vector3df& position, const vector3df& velocity,
                      std::span<_COLLIDE_FACE> faces, int& depth) {
    // Without faces the full motion is taken, with no clearance held back, and the packet is left
    // as it was.
    if (faces.empty()) return position + velocity;
    // No radius may be zero. With radii (2, 2, 4) the position (4, 0, 8) becomes (2, 0, 2).
    const vector3df scale = vector3df(1, 1, 1) / packet.radii;
    packet.lastSafePosition = {};
    packet.collisionNormal = {};
    packet.collisionCount = 0;
    packet.embeddedNormal = {};
    packet.embeddedCount = 0;
    depth = 0;
    const vector3df reached = CollideWithWorld2(packet, position * scale, velocity * scale, faces, depth);
    if (packet.collisionCount != 0) {
        packet.collisionNormal = normalized(packet.collisionNormal / static_cast<float>(packet.collisionCount));
    }
    return reached * packet.radii;
}

vector3df CollideWithWorld2(TCollisionPacket& packet, const vector3df& position, const vector3df& velocity,
                            std::span<_COLLIDE_FACE> faces, int& depth) {
    const float epsilon = packet.epsilon;
    if (Length(velocity) < epsilon) return position;

    packet.velocity = velocity;
    packet.sourcePoint = position;
    packet.foundCollision = false;
    packet.embedded = false;
    packet.nearestDistance = -1;
    CheckCollision(packet, faces);

    // Being embedded outranks any contact. A slide that ends up inside a face goes back to where
    // the step before it began; on the first step there is no such place yet, so the body is
    // pushed out along the mean normal.
    if (packet.embedded) {
        if (!IsZero2(packet.lastSafePosition)) return packet.lastSafePosition;
        return position + normalized(packet.embeddedNormal / static_cast<float>(packet.embeddedCount)) * EmbeddedPush;
    }
    if (!packet.foundCollision) {
        packet.lastSafePosition = position;
        return position + withLength(velocity, Length(velocity) - epsilon);
    }

    // Stops short of the contact by the clearance: a contact at 0.5 with a clearance of 0.2 moves
    // the sphere 0.3. A contact nearer than the clearance leaves it in place.
    const vector3df newSource = packet.nearestDistance >= epsilon
                                    ? packet.sourcePoint + withLength(velocity, packet.nearestDistance - epsilon)
                                    : packet.sourcePoint;
    if (depth > MaxDepth) return packet.lastSafePosition;

    const vector3df destination = position + velocity;
    const vector3df planeOrigin = packet.nearestTrianglePoint;
    // The slide plane passes through the contact point and faces the sphere's centre. Its normal
    // needs no unit length, because t is measured in that same vector. With the contact at the
    // origin, a normal of (0, 0, 2) and a destination of (3, 0, -2), t is 1 and the slide is (3,
    // 0, 0).
    const vector3df planeNormal = newSource - planeOrigin;
    const float t = IntersectRayPlane(destination, planeNormal, planeOrigin, planeNormal);
    const vector3df newDestination = destination + planeNormal * t;
    vector3df slide = newDestination - planeOrigin;
    packet.lastSafePosition = position;
    // Each axis is held separately: one without motion gains none from a floor's slope, so a body
    // falling straight down does not creep downhill.
    if (std::fabs(velocity.x) < Tiny && planeNormal.z > FloorNormalZ) slide.x = 0;
    if (std::fabs(velocity.y) < Tiny && planeNormal.z > FloorNormalZ) slide.y = 0;
    ++depth;
    return CollideWithWorld2(packet, newSource, slide, faces, depth);
}

void CheckCollision(TCollisionPacket& packet, std::span<_COLLIDE_FACE> faces) {
    if (faces.empty()) return;
    const vector3df& source = packet.sourcePoint;
    const vector3df motion = normalized(packet.velocity);
    const float reach = Length(packet.velocity);
    const vector3df scale = vector3df(1, 1, 1) / packet.radii;

    for (size_t index = 0; index < faces.size(); ++index) {
        _COLLIDE_FACE& face = faces[index];
        if (face.skip) continue;
        const vector3df a = face.v0 * scale;
        const vector3df b = face.v1 * scale;
        const vector3df c = face.v2 * scale;
        // A triangle with two equal corners has no normal to normalize.
        if (IsZero2(b - a) || IsZero2(c - a) || IsZero2(c - b)) continue;
        const vector3df normal = normalized((c - a).crossProduct(b - a));
        if (Dot(normal, motion) > 0) {
            // The flag stays in the caller's array, so later slides of this query pass over the
            // face too.
            face.skip = true;
            continue;
        }

        // The point of the unit sphere nearest to the plane, if the centre is in front of it.
        vector3df spherePoint = source - normal;
        float t;
        vector3df planePoint;
        if (ClassifyPoint(spherePoint, a, normal) == Behind) {
            // The plane already cuts the sphere, so the point is carried back along the normal.
            // From a centre 0.5 above the plane it lies 0.5 below, and t is 0.5.
            t = IntersectRayPlane(spherePoint, normal, a, normal);
            planePoint = spherePoint + normal * t;
        } else {
            t = IntersectRayPlane(spherePoint, motion, a, normal);
            planePoint = spherePoint + motion * t;
        }

        vector3df trianglePoint = planePoint;
        bool hit;
        if (checkPointInTriangle(planePoint, a, b, c)) {
            hit = t > 0;
        } else {
            trianglePoint = ClosestPointOnTriangle(a, b, c, planePoint);
            // The plane is met outside the triangle, so an edge may be touched instead. Casting
            // from the edge point back against the motion gives the distance the sphere travels
            // before touching it.
            t = IntersectRaySphere(trianglePoint, -motion, source, 1.0f);
            hit = t > 0;
            if (hit) spherePoint = trianglePoint - motion * t;
        }

        if (CheckPointInSphere(trianglePoint, source, 1.0f)) {
            packet.embedded = true;
            packet.embeddedNormal += normal;
            ++packet.embeddedCount;
            packet.lastFaceIndex = static_cast<int32_t>(index);
        }
        if (hit && t <= reach && (!packet.foundCollision || t < packet.nearestDistance)) {
            packet.nearestDistance = t;
            packet.nearestSpherePoint = spherePoint;
            packet.nearestTrianglePoint = trianglePoint;
            packet.foundCollision = true;
            // Dividing by the radii turns a normal of ellipsoid space into a world space
            // direction. Each face that becomes the nearest adds its own, not just the final one.
            packet.collisionNormal += normal / packet.radii;
            ++packet.collisionCount;
            packet.lastFaceIndex = static_cast<int32_t>(index);
        }
    }
}

}  // namespace collision
