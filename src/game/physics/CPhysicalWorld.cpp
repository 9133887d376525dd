/*
 * Layers of triangles, kept in octrees by id, stand for the level, and bodies are moved through
 * them step by step. Geometry goes straight into its layer's tree. A step first drops bodies that
 * only the world still holds, then measures speeds, runs the broad phase and finally sweeps the
 * bodies one by one through the triangles near them. Box queries and rays go through the layers in
 * ascending id. The sweep works in the member buffers for triangles and faces and reads a
 * clearance that the latest body step left behind.
 */
#include "game/physics/CPhysicalWorld.h"

#include "game/data/ApplicationPorts.h"
#include "game/data/GameLog.h"
#include "game/data/Ports.h"
#include "game/data/UserProperties.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>

namespace {

using vector3df = kelvor::core::vector3df;

// Longer steps are cut to this, which holds the frame factor to at most 50 / 40 = 1.25.
constexpr unsigned MaxStepMilliseconds = 50;
/// A step of this many milliseconds has the frame factor 1.
constexpr float FactorMilliseconds = 40;
// Steps shorter than 20 ms, even one of 0 ms, use this factor, so fall and clearance do not shrink
// to nothing.
constexpr float MinFrameFactor = 0.5f;
constexpr float ClearancePerFactor = 0.05f;
/// A contact normal with less z than this is a wall, which deflects a body that walks into it.
constexpr float WallNormalZ = 0.6f;
// Added to the push away from a wall, so that a body walking along it (`into` = 0) is still turned
// slightly outwards.
constexpr float WallGlance = 0.1f;
/// Below this speed, per unit of frame factor, a body simply falls.
constexpr float SlowSpeed = 20;
constexpr float FallPerFactor = 45;
// The dot product of walking direction and ground normal must pass this, up or down, before the
// ground counts as sloping.
constexpr float SlopeTolerance = 0.1f;
/// How far beyond the ellipsoid the box query looks.
constexpr float QueryMargin = 2;

}  // namespace

CPhysicalWorld::~CPhysicalWorld() {
    DestoryWorld(AllLayers);
}

void CPhysicalWorld::CreatePhysicsWorld(int id, const std::vector<kelvor::scene::ISceneNode*>& nodes) {
    // The index operator makes the layer if it is new, so even a list of null nodes leaves a layer
    // behind and `HasGeometry` turns true.
    COctree& octree = m_octrees[id];
    for (kelvor::scene::ISceneNode* node : nodes) {
        if (!node) continue;
        const UserProperties properties(node->getUserPropertyStr());
        // The tag has eight bits, so a group of 257 becomes 1. `StepBody` takes a tag of 0 as no
        // tag.
        octree.PushTriangles(node, static_cast<uint8_t>(properties.GetInt("group")));
    }
    // Built once, after all nodes have added their triangles.
    octree.ConstructOctree();
}

void CPhysicalWorld::CreatePhysicsWorld(int id, kelvor::video::IVideoDriver* driver, const char* file) {
    const IEngine* app = &ports::get<IEngine>();
    const auto scene =
        kelvor::collada::CColladaDatabase::constructScene(driver, file, true, app ? app->getColladaFactory() : nullptr);
    // On failure the layer is neither created nor changed.
    if (!scene) {
        gameError("%s: the collision scene does not load", file ? file : "");
        return;
    }
    CreatePhysicsWorld(id, std::vector<kelvor::scene::ISceneNode*>{scene.get()});
}

void CPhysicalWorld::CreatePhysicsWorld(int id, std::span<const COctree::_Triangle> triangles) {
    m_octrees[id].Create(triangles);
}

// An id without a layer erases nothing, but the bodies are let go all the same. The broad phase is
// emptied first, because clearing `m_bodies` may delete the bodies registered there.
void CPhysicalWorld::DestoryWorld(int id) {
    if (id == AllLayers) {
        m_octrees.clear();
    } else {
        m_octrees.erase(id);
    }
    m_broadPhase.ReleaseAll();
    m_bodies.clear();
}

void CPhysicalWorld::AddPhysicsObj(CPhysicsObject* body) {
    if (!body) return;
    // The list stays sorted by creation order: with 3 and 7 held, 5 goes between them. As the
    // order differs from body to body, one that is already held is found at its own place and not
    // added twice.
    const auto place =
        std::lower_bound(m_bodies.begin(), m_bodies.end(), body->GetCreationOrder(),
                         [](const auto& held, uint64_t order) { return held->GetCreationOrder() < order; });
    if (place != m_bodies.end() && place->get() == body) return;
    m_bodies.insert(place, boost::intrusive_ptr<CPhysicsObject>(body));
    m_broadPhase.Register(body);
}

void CPhysicalWorld::RemovePhysicsObj(CPhysicsObject* body) {
    // The broad phase goes first, because erasing the reference below may delete the body.
    m_broadPhase.EraseObject(body);
    const auto found =
        std::find_if(m_bodies.begin(), m_bodies.end(), [body](const auto& held) { return held.get() == body; });
    if (found != m_bodies.end()) m_bodies.erase(found);
}

void CPhysicalWorld::AddDynamicObstacle(uint32_t obstacleID, const std::vector<COctree::_Triangle*>& triangles) {
    m_octrees[ObstacleLayer].PushOutTriangles(obstacleID, triangles);
}

void CPhysicalWorld::RemoveDynamicObstacle(uint32_t obstacleID) {
    // Looked up with `find`, since the index operator would create an empty obstacle layer.
    const auto found = m_octrees.find(ObstacleLayer);
    if (found != m_octrees.end()) found->second.EjectOutTriangles(obstacleID);
}

void CPhysicalWorld::ReleaseAbandonedBodies() {
    for (size_t index = 0; index < m_bodies.size();) {
        CPhysicsObject& body = *m_bodies[index];
        // The world's own reference is one, so a count below 2 means that nobody else holds the
        // body. The index stays put after the erase, as the next body has moved into its place.
        if (body.getReferenceCount() < 2) {
            m_broadPhase.EraseObject(&body);
            m_bodies.erase(m_bodies.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        // A resting body keeps the box it had. The others get theirs placed anew before the broad
        // phase looks at it.
        if (!body.m_resting) body.PlaceBox(body.m_position);
        ++index;
    }
}

void CPhysicalWorld::UpdateWorld(unsigned milliseconds) {
    milliseconds = std::min(milliseconds, MaxStepMilliseconds);
    ReleaseAbandonedBodies();
    // All speeds are taken before the broad phase runs. A velocity changed after this shows in
    // `StepBody`'s own measure, but not in `m_horizontalSpeed`.
    for (const auto& body : m_bodies) body->PreUpdateCollide();
    m_broadPhase.Update();
    const float frameFactor = static_cast<float>(milliseconds) / FactorMilliseconds;
    for (const auto& body : m_bodies) StepBody(*body, frameFactor);
}

void CPhysicalWorld::StepBody(CPhysicsObject& body, float frameFactor) {
    // Horizontal speed wakes a resting body; without it the body is skipped until its owner clears
    // the flag.
    if (body.m_horizontalSpeed != 0) {
        body.m_resting = false;
    } else if (body.m_resting) {
        return;
    }
    if (!body.HasFlags(CPhysicsObject::Stepped)) return;

    vector3df& velocity = body.m_velocity;
    float speed = 0;
    vector3df direction;
    // Run again after a wall has changed the velocity, because the fall below depends on the new
    // speed and direction.
    const auto measure = [&] {
        speed = collision::Length(vector3df(velocity.x, velocity.y, 0));
        direction = speed > 0 ? vector3df(velocity.x, velocity.y, 0) / speed : vector3df();
    };
    measure();

    // Walking into a wall turns the body along it.
    const vector3df normal = body.m_contactNormal;
    // The test for a z other than 0 keeps out the zero normal that a step without contact leaves.
    if (speed > 0 && normal.z < WallNormalZ && normal.z != 0) {
        vector3df wall(normal.x, normal.y, 0);
        // A normal that points straight down has no horizontal part, so there would be nothing to
        // normalize.
        if (!collision::IsZero2(wall)) {
            collision::Normalize(wall);
            const float into = collision::Dot(direction, wall);
            if (into <= 0) {
                // The more directly the body walks in, the stronger the push. With velocity (10,
                // 0, 0) and wall (-1, 0, 0), `into` is -1, the push is 1.1 * 10 = 11, and half the
                // sum leaves (-0.5, 0, 0). The velocity's z is halved too.
                velocity = (velocity + wall * ((WallGlance - into) * speed)) * 0.5f;
                body.m_impulse = wall;
                measure();
            }
        }
    }

    const float factor = std::max(frameFactor, MinFrameFactor);
    // Must be set before the sweep, which copies it into its packet.
    m_epsilon = ClearancePerFactor * factor;

    float fall;
    // At factor 1, a body at speed 20 or less drops by 45. A faster one drops in proportion to its
    // speed: at 30 that is 15 uphill (negative slope), 30 on level ground and, with a slope of
    // 0.6, 2.1 * 30 = 63 downhill, so that it keeps to ground that falls away. The velocity's own
    // z takes no part in the sweep.
    if (speed <= SlowSpeed * factor) {
        fall = -FallPerFactor * factor;
    } else {
        const float slope = collision::Dot(direction, normal);
        if (slope < -SlopeTolerance) {
            fall = -0.5f * speed;
        } else if (slope > SlopeTolerance) {
            fall = -(slope + 1.5f) * speed;
        } else {
            fall = -speed;
        }
    }

    const vector3df before = body.m_position;
    vector3df reached;
    vector3df contact;
    uint8_t tag = 0;
    const int contacts =
        GetCollisionResultPosition(before, {velocity.x, velocity.y, fall}, body.m_radii, &reached, &contact, &tag);
    if (contacts == 0) contact = {};
    if (tag != 0) body.m_groundTag = tag;
    body.OnCollideUpdateResult(reached, contacts, contact);
    // Tested after the result is handed over, since that call stores the new normal. A body
    // without contact never rests, even if it did not move.
    if (reached == before && body.m_horizontalSpeed == 0 && body.m_contactNormal != vector3df()) body.m_resting = true;
}

int CPhysicalWorld::GetCollisionResultPosition(const vector3df& position, const vector3df& velocity,
                                               const vector3df& radii, vector3df* outPosition, vector3df* outNormal,
                                               uint8_t* outTag) {
    const vector3df margin(QueryMargin, QueryMargin, QueryMargin);
    // The box spans both ends of the path. Along an axis with position 100, radius 5 and velocity
    // 8 it runs from 93 to 115.
    const vector3df min = position - radii - margin +
                          vector3df(std::min(velocity.x, 0.0f), std::min(velocity.y, 0.0f), std::min(velocity.z, 0.0f));
    const vector3df max = position + radii + margin +
                          vector3df(std::max(velocity.x, 0.0f), std::max(velocity.y, 0.0f), std::max(velocity.z, 0.0f));
    const int count = GetTrianglesNear(min, max, m_nearTriangles);
    if (count == 0) {
        if (outPosition) *outPosition = position + velocity;
        return 0;
    }
    for (int index = 0; index < count; ++index) {
        const COctree::_Triangle& triangle = m_nearTriangles[index];
        m_faces[index] = {triangle.v0, triangle.v1, triangle.v2, false, triangle.tag};
    }

    collision::TCollisionPacket packet;
    packet.radii = radii;
    packet.epsilon = m_epsilon;
    int depth = 0;
    const vector3df reached =
        collision::GetPosition(packet, position, velocity, std::span(m_faces).first(count), depth);
    if (outPosition) *outPosition = reached;
    // The index stays negative when no face was hit; the caller's tag is then left as it was.
    if (outTag && packet.lastFaceIndex >= 0) *outTag = m_faces[packet.lastFaceIndex].tag;
    if (outNormal) *outNormal = packet.collisionNormal;
    // Taking the larger count reports a contact even when only the embedded count is above zero.
    return std::max(packet.collisionCount, packet.embeddedCount);
}

int CPhysicalWorld::GetTrianglesNear(const vector3df& min, const vector3df& max, std::span<COctree::_Triangle> out) {
    COctree::_AABBbox box;
    box.min = min;
    box.max = max;
    int count = 0;
    // `count` carries over from layer to layer, so each appends behind the last. Lower ids come
    // first and, once `out` is full, later layers add nothing.
    for (auto& [id, octree] : m_octrees) octree.GetTriangles(box, out, count);
    return count;
}

vector3df CPhysicalWorld::SafeZPos(const vector3df& position) {
    // The ray starts this far above the point, so that a point sunk a little into the ground finds it, and reaches
    // this far down; what it finds is lifted a little, so that a body set there stands on it.
    constexpr float kRayHeight = 200;
    // Measured from the raised start, so the ray ends 4800 below the point.
    constexpr float kRayLength = 5000;
    constexpr float kAboveGround = 10;
    vector3df hit;
    if (GetRayCollisionResult(position + vector3df{0, 0, kRayHeight}, {0, 0, -1}, hit, kRayLength) == 0)
        return position;
    return hit + vector3df{0, 0, kAboveGround};
}

int CPhysicalWorld::GetRayCollisionResult(const vector3df& start, const vector3df& direction, vector3df& outPoint,
                                          float length, vector3df* outNormal, kelvor::core::triangle3df* outTriangle,
                                          kelvor::core::vector2df*, int* outTag) {
    const kelvor::core::line3df line(start, start + direction * length);
    float best = length;
    bool hit = false;
    vector3df point;
    COctree::_Triangle triangle{};
    for (auto& [id, octree] : m_octrees) {
        vector3df candidatePoint;
        COctree::_Triangle candidate{};
        // Passing the best distance so far makes a layer report only nearer hits. The strict
        // comparison lets the lower id win a tie.
        const float distance = octree.getCollisionPoint(line, candidatePoint, candidate, best);
        if (distance < best) {
            best = distance;
            point = candidatePoint;
            triangle = candidate;
            hit = true;
        }
    }
    // Written on a miss too, then with the corners of a default triangle, whereas `outNormal` is
    // left alone.
    if (outTriangle) *outTriangle = triangle.corners();
    if (!hit) {
        outPoint = line.end;
        if (outTag) *outTag = 0;
        return 0;
    }
    // The normal follows the order of the corners, not the side from which the ray came.
    if (outNormal) {
        *outNormal = (triangle.v2 - triangle.v0).crossProduct(triangle.v1 - triangle.v0);
        collision::Normalize(*outNormal);
    }
    outPoint = point;
    if (outTag) *outTag = triangle.tag;
    return 1;
}

// Solves point - A = w1 * e1 + w2 * e2 by dot products. The triangle needs an area, because `r`
// divides by the square of twice that area. For A (0, 0, 0), B (4, 0, 0), C (0, 4, 0) and the
// point (3, 2, 0), w1 is 0.75, w2 is 0.5 and w0 is -0.25, so the point lies outside.
bool CPhysicalWorld::CalculateTexcoord(const kelvor::core::triangle3df& triangle, const vector3df& point, float& w0,
                                       float& w1, float& w2) {
    const vector3df e1 = triangle.pointB - triangle.pointA;
    const vector3df e2 = triangle.pointC - triangle.pointA;
    const vector3df q = point - triangle.pointA;
    const float a = e1.dotProduct(e1);
    const float b = e1.dotProduct(e2);
    const float c = e2.dotProduct(e2);
    const float d = q.dotProduct(e1);
    const float e = q.dotProduct(e2);
    const float r = 1 / (a * c - b * b);
    w1 = r * (d * c - e * b);
    w2 = r * (a * e - b * d);
    w0 = 1 - w1 - w2;
    return w0 >= 0 && w1 >= 0 && w2 >= 0;
}
