/*
 * Writes a scene file that holds a single billboard node, loads it back through the collada
 * database and checks how the node's absolute transformation turns with the active camera. The
 * fixture's place() covers the path from record to attached node, and turned() refreshes the
 * transformation before it maps a direction through it. A camera counts only if it is added before
 * turned() is called, and one added later takes over from the one before.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/node/CBillboardSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/scene/CSceneManager.h"
#include "support/NullScene.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kelvor;
using collada::CColladaDatabase;
using collada::SBillboard;
using core::vector3df;

void expectNear(const vector3df& actual, const vector3df& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class Billboards : public ::testing::Test {
protected:
    support::TempDataFolder data;
    support::NullScene scene;

    scene::ISceneNode* place(SBillboard billboard) {
        scenefile::Scene file;
        file.nodes = {{.id = "sign", .billboard = billboard}};
        data.write("sign.zozi", scenefile::write(file));
        const CColladaDatabase database(collada::CResFileManager::of(scene.driver), "sign.zozi");
        const auto node = database.constructNode(scene.driver, database.getNode("sign"), nullptr);
        scene.root->addChild(node.get());
        // The local pointer goes on return, so the raw pointer relies on the root keeping the
        // node. The database goes too, so the node has to work without it.
        return node.get();
    }
    vector3df turned(scene::ISceneNode* node, const vector3df& direction) {
        node->updateAbsolutePosition(false);
        return node->getAbsoluteTransformation().transformDirection(direction);
    }
};

TEST_F(Billboards, AboutTheirAxisTheyTurnTheirFrontToTheCamera) {
    scene::ISceneNode* sign =
        place({.mode = SBillboard::AboutAxis, .subMode = 0, .front = {0, 0, 1}, .axis = {0, 1, 0}});
    scene.addCamera({10, 3, 0}, {0, 0, 0});
    // The camera's height plays no part in a turn about y: (10, 3, 0) flattens to (10, 0, 0),
    // which gives the front (1, 0, 0).
    expectNear(turned(sign, {0, 0, 1}), {1, 0, 0});
    expectNear(turned(sign, {0, 1, 0}), {0, 1, 0});
    scene.addCamera({0, -5, -10}, {0, 0, 0});
    expectNear(turned(sign, {0, 0, 1}), {0, 0, -1});
    expectNear(sign->getRotation() * vector3df(0, 0, 1), {0, 0, 1});  // its own rotation is untouched
}

TEST_F(Billboards, TheirBoxIsSymmetricAcrossTheirAxis) {
    auto* sign = static_cast<collada::CBillboardSceneNode*>(
        place({.mode = SBillboard::AboutAxis, .front = {0, 0, 1}, .axis = {0, 1, 0}}));
    sign->computeBoundingBox();
    const float r = std::sqrt(3.0f);
    // The extents on x and z are equal, so a quarter turn about y leaves the box as it is.
    expectNear(sign->getBoundingBox().minEdge, {-r, -1, -r});
    expectNear(sign->getBoundingBox().maxEdge, {r, 1, r});
}

TEST_F(Billboards, ADegenerateFrameTurnsIntoNothingAndNoCameraLeavesThemAsNodes) {
    // Front and axis are parallel, so their cross product is zero and gives no sideways direction
    // to build a frame from.
    scene::ISceneNode* sign = place({.mode = 0, .front = {0, 1, 0}, .axis = {0, 1, 0}});
    sign->setPosition({1, 2, 3});
    expectNear(turned(sign, {0, 0, 1}), {0, 0, 1});  // no active camera yet
    expectNear(sign->getAbsolutePosition(), {1, 2, 3});
    scene.addCamera({10, 0, 0}, {0, 0, 0});
    expectNear(turned(sign, {0, 0, 1}), {0, 0, 0});
}

}  // namespace
