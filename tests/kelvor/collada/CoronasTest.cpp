/*
 * Renders corona nodes in a scene without a real device and checks the quad they write into their
 * vertices: where it lies, how large it is, how it is turned and coloured. The fixture is itself
 * the scene, so tests add cameras and nodes directly. The vertices describe a view only after
 * render(), which is why the tests that check the quad's shape add a camera, make a node, render
 * it and then read. onScreen() uses the view and projection that the driver holds at the time of
 * the call.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/CCoronasSceneNode.h"
#include "kelvor/collada/records/ParticleRecords.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "support/NullScene.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace kelvor;
using collada::CCoronasSceneNode;
using core::vector3df;

struct Coronas : testing::Test, support::NullScene {
    CCoronasSceneNode* corona(float rate, float offset, const vector3df& at) {
        collada::SCoronas record{};
        record.width = 0.5f;
        record.height = 0.25f;
        record.rotationRate = rate;
        record.rotationOffset = offset;
        // The database is opened on no file: size, rate and offset all come from the record.
        const collada::CColladaDatabase none;
        CCoronasSceneNode* node = add<CCoronasSceneNode>(nullptr, none, driver, record, nullptr);
        node->setPosition(at);
        // No scene update runs between here and render(), so the absolute position is brought up
        // to date by hand.
        node->updateAbsolutePosition();
        return node;
    }

    /// Where a point lands on the screen, from -1 to 1.
    vector3df onScreen(const vector3df& point) const {
        // The view stands on the right of the product, so it applies to the point first.
        const core::matrix4 projectionView = driver->getTransform(video::E_TRANSFORMATION_STATE::Projection) *
                                             driver->getTransform(video::E_TRANSFORMATION_STATE::View);
        float v[4] = {point.x, point.y, point.z, 1};
        projectionView.multiplyWith1x4Matrix(v);
        // Dividing by w does the perspective, so a point with w = 0 has no place on the screen.
        return {v[0] / v[3], v[1] / v[3], 0};
    }
};

TEST_F(Coronas, TheQuadLiesWhereTheSourceProjectsAndFacesTheViewer) {
    addCamera({0, 0, 10}, {0, 0, 0});
    for (const vector3df at : {vector3df(0, 0, 0), vector3df(3, 2, -5), vector3df(-4, 1, 2)}) {
        CCoronasSceneNode* node = corona(0, 0, at);
        node->render(0);
        const auto& v = node->getVertices();
        // The mean of the four corners is the quad's centre however the quad is turned.
        const vector3df center = (v[0].position + v[1].position + v[2].position + v[3].position) / 4;
        EXPECT_TRUE(onScreen(center).equals(onScreen(at), 1e-4f)) << at.x << " " << at.y << " " << at.z;
        EXPECT_TRUE(v[0].normal.equals({0, 0, 1}));
        // Unturned, the quad spans twice its size along the screen's axes.
        EXPECT_NEAR((v[1].position - v[3].position).getLength(), 4 * 0.5f, 1e-4f);
        // Vertices 0 and 1 are apart along the height, here 4 * 0.25 = 1, while 1 and 3 are apart
        // along the width, 4 * 0.5 = 2.
        EXPECT_NEAR((v[1].position - v[0].position).getLength(), 4 * 0.25f, 1e-4f);
        EXPECT_FLOAT_EQ(v[0].texCoord.x, 1);
        EXPECT_FLOAT_EQ(v[3].texCoord.y, 0);
    }
}

TEST_F(Coronas, TheQuadTurnsWithTheDistanceToTheCamera) {
    addCamera({0, 0, 50}, {0, 0, 0});
    CCoronasSceneNode* node = corona(1, 0, {0, 0, 0});
    node->render(0);
    // At a distance of 50, a rate of 1 and no offset give half a turn. That leaves the quad's edge
    // along x but may flip its sign, so the check below takes the absolute value.
    EXPECT_NEAR(node->getAngle(), std::numbers::pi_v<float>, 1e-5f);
    const auto& v = node->getVertices();
    const vector3df half = (v[1].position - v[3].position) / 2;  // ax, turned by pi: still along x
    EXPECT_NEAR(std::abs(half.x), 1, 1e-4f);

    // A rate of 0 takes the distance out, which leaves the offset alone to turn the quad.
    CCoronasSceneNode* backwards = corona(0, -0.5f, {0, 0, 0});
    backwards->render(0);
    CCoronasSceneNode* forwards = corona(0, 0.5f, {0, 0, 0});
    forwards->render(0);
    EXPECT_TRUE(backwards->getVertices()[1].position.equals(forwards->getVertices()[1].position, 1e-4f))
        << "a negative angle turns about the reversed axis: the same turn";
}

TEST_F(Coronas, SizeAndColourAttributes) {
    CCoronasSceneNode* node = corona(0, 0, {0, 0, 0});
    node->setSize({0, 5});
    // A width of 0 reads back as 1.
    EXPECT_FLOAT_EQ(node->getSize().width, 1);
    EXPECT_FLOAT_EQ(node->getSize().height, 5);

    const auto attributes = makeRef<io::CAttributes>();
    attributes->addFloat("Width", 2);
    attributes->addFloat("Height", 0);
    attributes->addColor("VColor", video::SColor(10, 20, 30, 40));
    node->deserializeAttributes(attributes.get());
    EXPECT_FLOAT_EQ(node->getSize().width, 2);
    // The height was 5 before, so the 0 is replaced by 1 and not merely ignored.
    EXPECT_FLOAT_EQ(node->getSize().height, 1);
    EXPECT_EQ(node->getVertices()[0].color[1], 20);
    EXPECT_EQ(node->getVertices()[1].color[1], 255) << "only the first vertex";
    EXPECT_EQ(node->getType(), scene::makeNodeType("crns"));
}

}  // namespace
