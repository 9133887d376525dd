/*
 * Derives six clipping planes and an enclosing box from a projection × view matrix and tests boxes
 * against them. setFrom reads the planes from the matrix rows and then intersects them to find the
 * corners of the box, so the planes have to be complete first. intersects and intersects3 ask the
 * enclosing box before any plane. setTransformState updates matrices only; the planes stay as they
 * were until setFrom is called again.
 */
#include "kelvor/scene/SViewFrustum.h"

#include <limits>

namespace kelvor::scene {
namespace {

/// One row of a matrix as a plane, times a sign.
core::plane3df rowOf(const core::matrix4& m, int row, float sign = 1) {
    return core::plane3df(core::vector3df(m[row], m[4 + row], m[8 + row]) * sign, m[12 + row] * sign);
}

core::plane3df operator+(const core::plane3df& a, const core::plane3df& b) {
    return core::plane3df(a.normal + b.normal, a.d + b.d);
}

/// Turns a plane whose positive side is inside into one with a unit normal pointing out.
core::plane3df facingOut(const core::plane3df& plane) {
    const float length = plane.normal.getLength();
    // A zero normal cannot be scaled to unit length, so it stays zero and only d changes sign.
    // hasFarPlane relies on finding that zero.
    const float factor = length != 0 ? -1 / length : -1;
    return core::plane3df(plane.normal * factor, plane.d * factor);
}

// Tests just the corner that lies furthest in against the normal: if even that one is out, the
// whole box is. With normal (1, 0, 0) and d = -10, a box from x = 12 to 15 gives 2 and is outside;
// one from 8 to 15 gives -2 and is kept.
bool isOutside(const core::aabbox3df& box, const core::plane3df& plane) {
    const core::vector3df& normal = plane.normal;
    const core::vector3df innermost(normal.x >= 0 ? box.minEdge.x : box.maxEdge.x,
                                    normal.y >= 0 ? box.minEdge.y : box.maxEdge.y,
                                    normal.z >= 0 ? box.minEdge.z : box.maxEdge.z);
    return normal.dotProduct(innermost) + plane.d > 0;
}

core::vector3df commonPoint(const core::plane3df& a, const core::plane3df& b, const core::plane3df& c) {
    core::vector3df point(0, 0, 0);
    a.getIntersectionWithPlanes(b, c, point);
    return point;
}

void addCorners(SViewFrustum& frustum, SViewFrustum::Plane nearOrFar) {
    const auto& planes = frustum.planes;
    for (const auto vertical : {SViewFrustum::TopPlane, SViewFrustum::BottomPlane})
        for (const auto horizontal : {SViewFrustum::LeftPlane, SViewFrustum::RightPlane})
            frustum.boundingBox.addInternalPoint(commonPoint(planes[nearOrFar], planes[vertical], planes[horizontal]));
}

}  // namespace

SViewFrustum::SViewFrustum() {
    planes.fill(core::plane3df(core::vector3df(0, 1, 0), -0.0f));
    matrices.fill(core::IdentityMatrix);
}

void SViewFrustum::setFrom(const core::matrix4& projectionView) {
    const core::matrix4& m = projectionView;
    // A point is inside when -w <= x <= w, -w <= y <= w and 0 <= z <= w. Each plane is one of
    // these inequalities written as a sum of rows that is not negative; the near plane needs row 2
    // alone because depth starts at 0.
    planes[FarPlane] = facingOut(rowOf(m, 3) + rowOf(m, 2, -1));
    planes[NearPlane] = facingOut(rowOf(m, 2));
    planes[LeftPlane] = facingOut(rowOf(m, 3) + rowOf(m, 0));
    planes[RightPlane] = facingOut(rowOf(m, 3) + rowOf(m, 0, -1));
    planes[BottomPlane] = facingOut(rowOf(m, 3) + rowOf(m, 1));
    planes[TopPlane] = facingOut(rowOf(m, 3) + rowOf(m, 1, -1));
    recalculateBoundingBox();

    // An orthogonal view does not narrow towards the camera, so its near corners stick out of that box.
    const bool orthogonal = m[3] == 0 && m[7] == 0 && m[11] == 0;
    if (orthogonal) addCorners(*this, NearPlane);
}

bool SViewFrustum::hasFarPlane() const {
    return planes[FarPlane].normal.getLengthSQ() != 0;
}

void SViewFrustum::recalculateBoundingBox() {
    if (!hasFarPlane()) {
        constexpr float Max = std::numeric_limits<float>::max();
        // Without a far plane there are no far corners to enclose, so the box takes in the whole
        // float range and the box test rejects nothing finite.
        boundingBox = {{-Max, -Max, -Max}, {Max, Max, Max}};
        return;
    }
    // Starts as a single point at the camera and grows by the four far corners, so a stale
    // cameraPosition gives a wrong box.
    boundingBox = {cameraPosition, cameraPosition};
    addCorners(*this, FarPlane);
}

core::vector3df SViewFrustum::getFarCorner(Plane topOrBottom, Plane leftOrRight) const {
    return commonPoint(planes[FarPlane], planes[topOrBottom], planes[leftOrRight]);
}

void SViewFrustum::setTransformState(video::E_TRANSFORMATION_STATE state) {
    if (state == video::E_TRANSFORMATION_STATE::View) {
        matrices[ProjectionView].setbyproduct_nocheck(matrices[Projection], matrices[View]);
        matrices[InverseView] = matrices[View];
        matrices[InverseView].makeInverse();
    } else if (state == video::E_TRANSFORMATION_STATE::World) {
        // Uses the stored ProjectionView, so the view has to be set before the world matrix for
        // this product to be current.
        matrices[ProjectionViewWorld] = matrices[ProjectionView] * matrices[World];
    }
}

bool SViewFrustum::intersects(const core::aabbox3df& box) const {
    if (!boundingBox.intersectsWithBox(box)) return false;
    for (const core::plane3df& plane : planes)
        if (isOutside(box, plane)) return false;
    return true;
}

bool SViewFrustum::intersects3(const core::aabbox3df& box) const {
    return boundingBox.intersectsWithBox(box) && intersectsWithoutBoxTest3(box);
}

bool SViewFrustum::intersectsWithoutBoxTest3(const core::aabbox3df& box) const {
    return !isOutside(box, planes[LeftPlane]) && !isOutside(box, planes[RightPlane]) &&
           !isOutside(box, planes[FarPlane]);
}

bool SViewFrustum::culls(const core::aabbox3df& box, E_CULLING_TYPE mode) const {
    switch (mode) {
    case E_CULLING_TYPE::Box: return !boundingBox.intersectsWithBox(box);
    case E_CULLING_TYPE::FrustumBox: return !intersects(box);
    case E_CULLING_TYPE::FrustumBox3: return !intersects3(box);
    default: return false;
    }
}

}  // namespace kelvor::scene
