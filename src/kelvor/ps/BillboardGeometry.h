#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/ps/SParticle.h"

#include <algorithm>
#include <vector>

// What the render data of billboard systems computes on the processor: the bounds and the back-to-front order of the
// particles, and the corners of each particle's quad. The vertex streams that the corners are written into come with
// the render-data model.

namespace kelvor::ps {

/// Orders particles farthest first by their squared camera distance, for drawing blended particles back to front.
struct AlphaSort {
    template <class P>
    bool operator()(const P& a, const P& b) const {
        return a.cameraDistance > b.cameraDistance;
    }
};

/// Grows the box around every particle, and sorts the particles farthest first by their squared distance from the
/// view matrix's translation elements (V12, V13, V14).
template <class P>
void boundAndSort(std::vector<P>& particles, const core::matrix4& view, core::aabbox3df& box) {
    constexpr float Huge = 3.4028235e38f;
    box.minEdge = {Huge, Huge, Huge};
    box.maxEdge = {-Huge, -Huge, -Huge};
    const vector3df from(view[12], view[13], view[14]);
    for (P& p : particles) {
        box.addInternalPoint(p.position);
        p.cameraDistance = p.position.getDistanceFromSQ(from);
    }
    std::sort(particles.begin(), particles.end(), AlphaSort{});
}

/// The half-axes of a system's quads and the normal towards the camera.
struct SBillboardAxes {
    vector3df normal;
    vector3df right;
    vector3df up;
};

struct SBillboardSettings {
    vector3df axisA{0.5f, 0, 0};
    vector3df axisB{0, 0.5f, 0};
    bool axisAFixed = false;
    bool axisBFixed = false;
    bool alignToMotion = false;
    bool axesFollowWorld = false;
};

/// Facing the camera of `view`, unless the settings lock an axis or both.
SBillboardAxes billboardAxes(const core::matrix4& view, const core::matrix4* world, const SBillboardSettings& settings);

/// The four corners of one particle's quad, in vertex order, before they are scaled by its size; and the offset of its
/// pivot (zero for classic particles).
struct SBillboardCorners {
    vector3df corners[4];
    vector3df pivotOffset{0, 0, 0};
};
SBillboardCorners billboardCorners(const SBillboardAxes& axes, bool alignToMotion, const vector3df& velocity,
                                   float spinAngle, const vector3df& spinAxis, const vector3df* pivot);

}  // namespace kelvor::ps
