/*
 * Works out the quads of billboard particles in two stages. billboardAxes gives the normal and the
 * right and up axes that a whole system shares; billboardCorners then adapts them to one particle,
 * first to its motion and then to its spin, and combines them into corners.
 */
#include "kelvor/ps/BillboardGeometry.h"

namespace kelvor::ps {

SBillboardAxes billboardAxes(const core::matrix4& v, const core::matrix4* world, const SBillboardSettings& settings) {
    SBillboardAxes axes;
    // An identity view gives the normal (0, 0, -1) and the view's up (0, 1, 0).
    axes.normal = vector3df(-v[2], -v[6], -v[10]);
    const vector3df viewUp(v[1], v[5], v[9]);
    axes.right = settings.axisA;
    axes.up = settings.axisB;
    if (settings.axesFollowWorld && world) {
        axes.right = world->transformDirection(axes.right);
        axes.up = world->transformDirection(axes.up);
    }
    // With both axes locked they keep the length they were given; the cases below normalize to one
    // half, so that the quad has sides of 1.
    if (settings.axisAFixed && settings.axisBFixed) return axes;
    axes.right = viewUp.crossProduct(axes.normal).normalize() * 0.5f;
    axes.up = vector3df(viewUp).normalize() * 0.5f;
    // Both locked cases derive the free axis so that up x right still points along n, which keeps
    // the quad's winding.
    const vector3df n = axes.up.crossProduct(axes.right);
    if (settings.axisAFixed) {
        axes.right = vector3df(settings.axisA).normalize() * 0.5f;
        axes.up = axes.right.crossProduct(n).normalize() * 0.5f;
    } else if (settings.axisBFixed) {
        axes.up = vector3df(settings.axisB).normalize() * 0.5f;
        axes.right = n.crossProduct(axes.up).normalize() * 0.5f;
    }
    return axes;
}

SBillboardCorners billboardCorners(const SBillboardAxes& axes, bool alignToMotion, const vector3df& velocity,
                                   float spinAngle, const vector3df& spinAxis, const vector3df* pivot) {
    vector3df right = axes.right;
    vector3df up = axes.up;
    if (alignToMotion) {
        up = vector3df(velocity).normalize() * 0.5f;
        right = up.crossProduct(axes.normal).normalize() * 0.5f;
    }
    SBillboardCorners out;
    // The factor 2 undoes the half-length axes: a pivot of (0.5, 0) gives an offset equal to
    // `right`. It is taken before the spin and then turned along with the axes.
    if (pivot) out.pivotOffset = (right * pivot->x + up * pivot->y) * 2.0f;
    if (spinAngle != 0) {
        vector3df axis = up.crossProduct(right).normalize();
        // Only the sign of spinAxis.x counts, and it picks the direction of the turn.
        if (spinAxis.x > 0) axis = -axis;
        core::quaternion q;
        q.fromAngleAxis(spinAngle, axis);
        if (pivot) out.pivotOffset = q * out.pivotOffset;
        right = q * right;
        up = q * up;
    }
    // With right (0.5, 0, 0) and up (0, 0.5, 0) the corners run (-0.5, 0.5), (-0.5, -0.5), (0.5,
    // -0.5), (0.5, 0.5), round the quad.
    out.corners[0] = up - right;
    out.corners[1] = -right - up;
    out.corners[2] = right - up;
    out.corners[3] = right + up;
    return out;
}

}  // namespace kelvor::ps
