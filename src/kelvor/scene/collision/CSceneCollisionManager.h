/*
 * Declares the collision manager, which answers screen, picking and triangle queries for one
 * scene. The screen and picking queries are const and leave the object as it is. The triangle
 * queries are not, because they fill a shared buffer, so two of them must not overlap on the same
 * object. The ellipsoid methods pass their working state along in SCollisionData.
 */
#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"

#include <span>
#include <vector>

namespace kelvor::video {
// Naming the type is enough for the smart pointer member here; code that releases the driver needs
// the full definition.
class IVideoDriver;
}

namespace kelvor::scene {

class CSceneManager;

class CSceneCollisionManager final : public ISceneCollisionManager {
public:
    /// The scene manager is not held: it owns this object. Either may be null, which leaves only the triangle queries.
    CSceneCollisionManager(CSceneManager* sceneManager, video::IVideoDriver* driver);
    // Defined in the source file, where the driver's full type is known, since destroying m_driver
    // may release the driver.
    ~CSceneCollisionManager() override;

    // The out parameters are set only when the result is true.
    bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector, core::vector3df& outPoint,
                           core::triangle3df& outTriangle) override;
    core::vector3df getCollisionResultPosition(ITriangleSelector* selector, const core::vector3df& position,
                                               const core::vector3df& radius, const core::vector3df& velocity,
                                               core::triangle3df& outTriangle, bool& outFalling, float slidingSpeed,
                                               const core::vector3df& gravity) override;
    // A null camera means the active one. When no camera can be used, start and end are both the
    // origin.
    core::line3df getRayFromScreenCoordinates(core::position2di position,
                                              const ICameraSceneNode* camera) const override;
    // Gives NoCamera in both coordinates when no camera can be used, and BehindCamera for a point
    // behind it. Check for these before using the result as a pixel.
    core::position2di getScreenCoordinatesFrom3DPosition(const core::vector3df& position,
                                                         const ICameraSceneNode* camera) const override;
    ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2di position, std::int32_t idMask,
                                                    bool noDebugObjects) const override;
    // A null root searches the whole scene; null comes back when no box is hit.
    ISceneNode* getSceneNodeFromRayBB(const core::line3df& ray, std::int32_t idMask, bool noDebugObjects,
                                      ISceneNode* root) const override;
    // Needs a camera: null gives null, not a pick with the active one.
    ISceneNode* getSceneNodeFromCameraBB(const ICameraSceneNode* camera, std::int32_t idMask,
                                         bool noDebugObjects) const override;

private:
    // Only declared here; the methods below take it by reference, so its layout can change without
    // touching this header.
    struct SCollisionData;

    /// The camera to convert screen positions with; null when something that takes is missing.
    const ICameraSceneNode* chooseCamera(const ICameraSceneNode* camera) const;
    /// Valid until the next call.
    std::span<const core::triangle3df> gatherTriangles(const ITriangleSelector& selector, const core::aabbox3df& box,
                                                       const core::matrix4* transform);
    // The best distance and node are both input and output. The first caller has to start them at
    // the largest float and null, and the recursion then only improves them.
    static void getPickedNodeBB(const ISceneNode& root, const core::line3df& ray, std::int32_t idMask,
                                bool noDebugObjects, float& bestDistance, ISceneNode*& bestNode);

    core::vector3df collideEllipsoidWithWorld(ITriangleSelector& selector, const core::vector3df& position,
                                              const core::vector3df& radius, const core::vector3df& velocity,
                                              float slidingSpeed, const core::vector3df& gravity,
                                              core::triangle3df& outTriangle, bool& outFalling);
    core::vector3df collideWithWorld(std::int32_t depth, SCollisionData& data, const core::vector3df& position,
                                     const core::vector3df& velocity);
    static bool testTriangleIntersection(SCollisionData& data, const core::triangle3df& triangle);

    CSceneManager* m_sceneManager;
    // Counted, so the driver lives at least as long as this object.
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    // Working space of gatherTriangles, kept between calls for its memory and not for its
    // contents. Its size says nothing about how many triangles the last call found.
    std::vector<core::triangle3df> m_triangles;
};

}  // namespace kelvor::scene
