/*
 * Exercises the billboard helpers directly, with no particle system around them. billboardAxes
 * turns a view matrix and the settings into right, up and normal vectors, billboardCorners spreads
 * those into the four corners of a quad, and boundAndSort puts particles into drawing order while
 * it fills their box. The cases use small inputs whose results can be worked out by hand.
 */
#include "kelvor/ps/BillboardGeometry.h"

#include <gmock/gmock.h>

namespace {

using namespace kelvor;
using namespace kelvor::ps;

/// A camera at `eye` looking at the origin, with y up.
core::matrix4 viewFrom(const vector3df& eye) {
    return core::buildCameraLookAtMatrix(eye, {0, 0, 0}, {0, 1, 0});
}

TEST(BillboardGeometry, QuadsFaceTheCamera) {
    const vector3df eyes[] = {{0, 0, -10}, {10, 2, 3}, {-4, 8, 1}};
    for (const vector3df& eye : eyes) {
        const core::matrix4 view = viewFrom(eye);
        const SBillboardAxes axes = billboardAxes(view, nullptr, {});
        // The normal points back at the camera, and the quad lies across it.
        EXPECT_GT(axes.normal.dotProduct(eye.getNormalized()), 0.999f) << eye.x;
        const SBillboardCorners quad = billboardCorners(axes, false, {}, 0, {}, nullptr);
        for (const vector3df& corner : quad.corners) {
            EXPECT_NEAR(corner.dotProduct(axes.normal), 0, 1e-5f);
            // Right and up are perpendicular and half a unit long, so a corner, which is one plus
            // or minus the other, lies √(0.25 + 0.25) from the centre.
            EXPECT_NEAR(corner.getLength(), std::sqrt(0.5f), 1e-5f) << "half a unit along each axis";
        }
        // Counter-clockwise seen from the camera, so the quad's front faces it.
        const vector3df turn = (quad.corners[1] - quad.corners[0]).crossProduct(quad.corners[2] - quad.corners[1]);
        EXPECT_GT(turn.dotProduct(axes.normal), 0) << eye.x;
    }
}

TEST(BillboardGeometry, LockedAxesStayWhateverTheCamera) {
    SBillboardSettings settings;
    settings.axisAFixed = settings.axisBFixed = true;
    settings.axisA = {0, 0, 0.5f};
    settings.axisB = {0, 0.5f, 0};
    const SBillboardAxes axes = billboardAxes(viewFrom({3, 4, 5}), nullptr, settings);
    EXPECT_EQ(axes.right, vector3df(0, 0, 0.5f));
    EXPECT_EQ(axes.up, vector3df(0, 0.5f, 0));
}

TEST(BillboardGeometry, APivotWithoutSpinMovesByTheRightHalfAxis) {
    const SBillboardAxes axes = billboardAxes(viewFrom({0, 0, -10}), nullptr, {});
    const vector3df pivot(0.5f, 0, 0);
    // The pivot is measured in whole quad widths: 0.5 of a width equals the half axis, hence an
    // offset of exactly `right`.
    const SBillboardCorners quad = billboardCorners(axes, false, {}, 0, {}, &pivot);
    EXPECT_EQ(quad.pivotOffset, axes.right);
}

TEST(BillboardGeometry, ParticlesAreBoundedAndSortedFarthestFirst) {
    std::vector<SParticle> particles(3);
    particles[0].position = {1, 0, 0};
    particles[1].position = {5, 0, 0};
    particles[2].position = {-3, 2, 0};
    core::matrix4 view;
    view.setTranslation({0, 0, 0});
    core::aabbox3df box;
    boundAndSort(particles, view, box);
    // The three lie at z = 0, so view depth could not tell them apart. Their distances from the
    // view's origin, 5, √13 ≈ 3.6 and 1, give this order.
    EXPECT_EQ(particles[0].position.x, 5);
    EXPECT_EQ(particles[2].position.x, 1);
    EXPECT_EQ(box.minEdge, vector3df(-3, 0, 0));
    EXPECT_EQ(box.maxEdge, vector3df(5, 2, 0));
    std::vector<SParticle> none;
    boundAndSort(none, view, box);
    EXPECT_GT(box.minEdge.x, box.maxEdge.x) << "an empty system's box is inverted";
}

}  // namespace
