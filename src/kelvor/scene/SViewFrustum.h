#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/plane3d.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/scene/SceneTypes.h"
#include "kelvor/video/driver/DriverTypes.h"

#include <array>

namespace kelvor::scene {

/// The volume a camera sees, with the camera's matrices. The planes' normals point outwards.
struct SViewFrustum {
    enum Plane { FarPlane, NearPlane, LeftPlane, RightPlane, BottomPlane, TopPlane, PlaneCount };
    /// The first three slots are the driver's transformation states.
    enum Matrix { View, World, Projection, ProjectionView, InverseView, ProjectionViewWorld, MatrixCount };

    SViewFrustum();

    /// Takes the planes from a projection × view matrix whose depth runs from 0 to 1. Set cameraPosition first: the
    /// bounding box is rebuilt too.
    void setFrom(const core::matrix4& projectionView);
    void recalculateBoundingBox();
    /// Refreshes the products that depend on a slot just written. A new projection waits for the next view.
    void setTransformState(video::E_TRANSFORMATION_STATE state);
    /// Where the far plane meets two side planes; the origin when they have no single common point.
    core::vector3df getFarCorner(Plane topOrBottom, Plane leftOrRight) const;

    /// False for a projection that reaches to infinity.
    bool hasFarPlane() const;

    /// Conservative: false only for a box that is certainly invisible.
    bool intersects(const core::aabbox3df& box) const;
    /// Cheaper and more lenient: leaves out the near, top and bottom planes.
    bool intersects3(const core::aabbox3df& box) const;
    bool intersectsWithoutBoxTest3(const core::aabbox3df& box) const;
    /// Whether a culling mode rejects the box.
    bool culls(const core::aabbox3df& box, E_CULLING_TYPE mode) const;

    core::vector3df cameraPosition{0, 0, 0};
    std::array<core::plane3df, PlaneCount> planes;
    core::aabbox3df boundingBox{{-1, -1, -1}, {1, 1, 1}};
    std::array<core::matrix4, MatrixCount> matrices;
};

}  // namespace kelvor::scene
