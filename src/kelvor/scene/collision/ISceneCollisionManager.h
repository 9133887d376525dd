#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/math/line3d.h"
#include "kelvor/core/math/position2d.h"
#include "kelvor/core/math/triangle3d.h"
#include "kelvor/core/math/vector3d.h"

#include <cstdint>

namespace kelvor::scene {

class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

/// Picking and collision in a scene. Screen positions are pixels of the current viewport, from its top left.
class ISceneCollisionManager : public IReferenceCounted {
public:
    /// Both coordinates of a screen position that could not be computed.
    static constexpr std::int32_t NoCamera = -1000;
    static constexpr std::int32_t BehindCamera = -10000;

    /// The nearest crossing strictly between the ends of the ray. False, with the outputs untouched, when there is
    /// none.
    virtual bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector, core::vector3df& outPoint,
                                   core::triangle3df& outTriangle) = 0;
    /// Where an ellipsoid ends up after moving by `velocity` and then by `gravity`, sliding along what it meets and
    /// keeping `slidingSpeed` radii away from it. The triangle is written only when the last of the moves hit one.
    virtual core::vector3df getCollisionResultPosition(ITriangleSelector* selector, const core::vector3df& position,
                                                       const core::vector3df& radius, const core::vector3df& velocity,
                                                       core::triangle3df& outTriangle, bool& outFalling,
                                                       float slidingSpeed = 0.0005f,
                                                       const core::vector3df& gravity = {0, 0, 0}) = 0;

    /// From the camera to its far plane. A null camera means the active one; without either both ends are the origin.
    virtual core::line3df getRayFromScreenCoordinates(core::position2di position,
                                                      const ICameraSceneNode* camera = nullptr) const = 0;
    virtual core::position2di getScreenCoordinatesFrom3DPosition(const core::vector3df& position,
                                                                 const ICameraSceneNode* camera = nullptr) const = 0;

    /// These pick by bounding box, among the visible nodes whose id shares a bit with the mask (all when it is 0).
    virtual ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2di position, std::int32_t idMask = 0,
                                                            bool noDebugObjects = false) const = 0;
    virtual ISceneNode* getSceneNodeFromRayBB(const core::line3df& ray, std::int32_t idMask = 0,
                                              bool noDebugObjects = false, ISceneNode* root = nullptr) const = 0;
    virtual ISceneNode* getSceneNodeFromCameraBB(const ICameraSceneNode* camera, std::int32_t idMask = 0,
                                                 bool noDebugObjects = false) const = 0;
};

}  // namespace kelvor::scene
