/*
 * Checks a billboard's stored size, colours and box, and that its quad turns to face the camera.
 * The corners are worked out for the active camera, so each case adds a camera and runs a frame
 * before reading them.
 */
#include "SceneFixture.h"

#include "kelvor/scene/stock/CBillboardSceneNode.h"

namespace {

struct Billboards : SceneFixture {};

TEST_F(Billboards, SizesAndColoursAreKeptAsGiven) {
    // Created by type name, the node has a size of 1 by 1 and a box that setSize has yet to fill.
    auto* made = static_cast<CBillboardSceneNode*>(manager->addSceneNode("billBoard"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getSize().width, 1);
    EXPECT_EQ(made->getSize().height, 1);
    EXPECT_EQ(made->getBoundingBox().maxEdge, vector3df(0, 0, 0));

    made->setSize({4, 2});
    EXPECT_EQ(made->getBoundingBox().minEdge, vector3df(-1, -1, -1));
    EXPECT_EQ(made->getBoundingBox().maxEdge, vector3df(1, 1, 1));

    const video::SColor red(255, 0, 0), blue(0, 0, 255);
    made->setColor(red, blue);
    video::SColor top, bottom;
    made->getColor(top, bottom);
    EXPECT_EQ(top, red);
    EXPECT_EQ(bottom, blue);
}

TEST_F(Billboards, TheQuadFacesTheCameraFromAnyDirection) {
    auto* billboard = add<CBillboardSceneNode>(nullptr, driver, -1, vector3df(3, 1, 2), core::dimension2d<float>(4, 2));
    const vector3df eyes[] = {{3, 1, -20}, {30, 5, 2}, {3, 40, 2}};  // The last looks along the up vector.
    for (const vector3df& eye : eyes) {
        addCamera(eye, billboard->getPosition());
        runFrame();
        const vector3df view = (billboard->getPosition() - eye).getNormalized();
        const auto& corners = billboard->getCorners();
        for (const vector3df& corner : corners) {
            const vector3df offset = corner - billboard->getPosition();
            // A corner offset at right angles to the view direction means that the quad lies flat
            // towards the camera.
            EXPECT_NEAR(offset.dotProduct(view), 0, 1e-4) << eye.x;
            // Half of 4 by 2 is 2 and 1, so each corner is the root of 5 from the centre.
            EXPECT_NEAR(offset.getLength(), std::sqrt(5.0), 1e-4) << eye.x;
        }
        // Bottom right to top right is the height, bottom right to bottom left the width.
        EXPECT_NEAR(corners[0].getDistanceFrom(corners[1]), 2, 1e-4);
        EXPECT_NEAR(corners[0].getDistanceFrom(corners[2]), 4, 1e-4);
    }
}

}  // namespace
