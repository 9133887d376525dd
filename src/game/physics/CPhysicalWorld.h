#pragma once

#include "game/physics/CDynamicAxisCollision.h"
#include "game/physics/COctree.h"
#include "game/physics/CPhysicsObject.h"
#include "game/physics/EllipsoidSweep.h"

namespace kelvor::video {
class IVideoDriver;
}

/// The level's collision geometry and the bodies that move through it. Its queries share buffers, so none may be made
/// from within another.
class CPhysicalWorld {
public:
    using vector3df = kelvor::core::vector3df;

    /// World ids: each is a layer of geometry.
    static constexpr int AllLayers = -1;
    static constexpr int LevelLayer = 0;
    static constexpr int ObstacleLayer = 1;

    /// A moving body looks at no more triangles than this.
    static constexpr size_t MaxFaces = 50;

    CPhysicalWorld() = default;
    ~CPhysicalWorld();

    /// Each adds geometry to a layer. A node's "group" property becomes the tag of its triangles.
    void CreatePhysicsWorld(int id, const std::vector<kelvor::scene::ISceneNode*>& nodes);
    void CreatePhysicsWorld(int id, kelvor::video::IVideoDriver* driver, const char* file);
    void CreatePhysicsWorld(int id, std::span<const COctree::_Triangle> triangles);
    /// Some layer holds geometry.
    bool HasGeometry() const { return !m_octrees.empty(); }
    /// The level layer's extent; false when it has no geometry.
    bool GetLevelExtent(vector3df& min, vector3df& max) const {
        const auto level = m_octrees.find(LevelLayer);
        if (level == m_octrees.end()) return false;
        min = level->second.GetExtent().min;
        max = level->second.GetExtent().max;
        return true;
    }
    /// Deletes one layer or all of them, and in either case lets go of every body.
    void DestoryWorld(int id);

    /// Takes a reference, once. A body that nobody else holds is deleted at the next step.
    void AddPhysicsObj(CPhysicsObject* body);
    void RemovePhysicsObj(CPhysicsObject* body);
    /// In creation order.
    std::span<const boost::intrusive_ptr<CPhysicsObject>> GetBodies() const { return m_bodies; }

    /// The obstacle keeps its triangles alive until it is removed.
    void AddDynamicObstacle(uint32_t obstacleID, const std::vector<COctree::_Triangle*>& triangles);
    void RemoveDynamicObstacle(uint32_t obstacleID);

    void UpdateWorld(unsigned milliseconds);

    /// Slides an ellipsoid through the geometry and returns the number of contacts. With no geometry near, only the
    /// position is written. The sweep keeps the clearance of this world's last body step.
    int GetCollisionResultPosition(const vector3df& position, const vector3df& velocity, const vector3df& radii,
                                   vector3df* outPosition = nullptr, vector3df* outNormal = nullptr,
                                   uint8_t* outTag = nullptr);

    /// Writes into `out` the level's triangles (every layer, in ascending id) of the octree leaves that meet the box
    /// from `min` to `max`, as far as they fit, and returns how many it wrote.
    int GetTrianglesNear(const vector3df& min, const vector3df& max, std::span<COctree::_Triangle> out);

    /// Casts a ray along a unit direction: 1 for a hit, else 0 with the ray's end in `outPoint` and a tag of 0.
    /// Collision triangles have no texture coordinates, so `outTexcoord` is never written.
    int GetRayCollisionResult(const vector3df& start, const vector3df& direction, vector3df& outPoint, float length,
                              vector3df* outNormal = nullptr, kelvor::core::triangle3df* outTriangle = nullptr,
                              kelvor::core::vector2df* outTexcoord = nullptr, int* outTag = nullptr);

    /// Just above the ground under `position`: a little over the first surface that a ray meets from a little above
    /// it; `position` itself where there is none.
    vector3df SafeZPos(const vector3df& position);

    /// The weights of the corners at a point of the triangle's plane; true when the point lies inside.
    static bool CalculateTexcoord(const kelvor::core::triangle3df& triangle, const vector3df& point, float& w0,
                                  float& w1, float& w2);

private:
    void ReleaseAbandonedBodies();
    void StepBody(CPhysicsObject& body, float frameFactor);

    std::vector<boost::intrusive_ptr<CPhysicsObject>> m_bodies;
    CDynamicAxisCollision m_broadPhase;
    std::map<int, COctree> m_octrees;
    std::array<COctree::_Triangle, MaxFaces> m_nearTriangles;
    std::array<collision::_COLLIDE_FACE, MaxFaces> m_faces;
    /// The clearance that sweeps keep, in ellipsoid space: each body's step sets it from its frame factor.
    float m_epsilon = collision::DefaultEpsilon;
};
