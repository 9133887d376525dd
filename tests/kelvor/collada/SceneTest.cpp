#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/res/HandleTable.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "support/GlDevice.h"
#include "support/Png.h"
#include "tools/effects/Parser.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace kelvor;
using collada::CColladaDatabase;
using collada::CResFileManager;
using support::Pixel;

constexpr Pixel Green{0, 255, 0}, Blue{0, 0, 255}, Black{0, 0, 0};

/// A picture whose left half is green and right half blue.
support::Picture halves() {
    support::Picture picture{8, 8, {}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) picture.pixels.push_back(x < 4 ? Green : Blue);
    }
    return picture;
}

/// A quad of two by one and a half units at the origin, textured with the halves, seen from two units away by a
/// camera whose horizontal field of view is 90 degrees: the quad fills the middle half of the screen's width.
scenefile::Scene texturedQuad(scenefile::Geometry::Layout layout, float aspect) {
    effects::Parsed parsed = effects::parse(R"(
shaders Unlit.vert Unlit.frag
effect "Textured"
    define TEXTURE
    parameter Sampler0 sampler2D
)",
                                            "textured.effects");
    scenefile::Scene scene;
    scene.effects = parsed.effects;
    scene.images = {{"halves", "halves.png"}};
    scene.materials = {{.id = "picture", .effect = "Textured", .values = {{"Sampler0", scenefile::Texture{"halves"}}}}};
    scene.geometries = {{.id = "quad",
                         .positions = {{-1, -0.75f, 0}, {1, -0.75f, 0}, {1, 0.75f, 0}, {-1, 0.75f, 0}},
                         .texCoords = {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}},
                         .layout = layout}};
    scene.cameras = {{.id = "eye", .horizontalExtent = 90, .aspectRatio = aspect, .nearPlane = 0.5f, .farPlane = 10}};
    scene.nodes = {{.id = "picture", .instances = {scenefile::placeGeometry("quad", {"picture"})}},
                   {.id = "viewer", .position = {0, 0, 2}, .instances = {scenefile::placeCamera("eye")}}};
    return scene;
}

class Scenes : public ::testing::Test {
protected:
    support::GlDevice device;

    void write(const char* name, const scenefile::Scene& scene) {
        std::string error;
        const std::vector<std::byte> bytes = scenefile::write(scene, &error);
        ASSERT_TRUE(error.empty()) << error;
        device.data.write(name, bytes);
    }

    support::Picture draw(const boost::intrusive_ptr<collada::CRootSceneNode>& root, const char* name) {
        scene::CSceneManager& scenes = device.sceneManager();
        scenes.getRootSceneNode()->addChild(root.get());
        scenes.setActiveCamera(static_cast<scene::ICameraSceneNode*>(scenes.getSceneNodeFromUID("eye")));
        scenes.update(0, false);
        device.beginFrame();
        scenes.drawAll();
        support::Picture picture = device.endFrame(name);
        root->remove();
        scenes.setActiveCamera(nullptr);
        return picture;
    }
};

TEST_F(Scenes, ATexturedQuadDrawsItsPictureInEachLayout) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    const scenefile::Geometry::Layout layouts[] = {scenefile::Geometry::Layout::Interleaved,
                                                   scenefile::Geometry::Layout::Quantized,
                                                   scenefile::Geometry::Layout::Separate};
    for (const auto layout : layouts) {
        write("quad.zozi", texturedQuad(layout, 64.0f / 48.0f));
        const auto root = CColladaDatabase::constructScene(&device.driver(), "quad.zozi", nullptr);
        ASSERT_TRUE(root);
        const support::Picture picture = draw(root, "textured-quad");
        // The quad spans x from 16 to 48, and y from 12 to 36 of the 64 by 48 screen.
        EXPECT_TRUE(picture.at(20, 24).isNear(Green, 8)) << picture.at(20, 24);
        EXPECT_TRUE(picture.at(44, 24).isNear(Blue, 8)) << picture.at(44, 24);
        EXPECT_TRUE(picture.at(8, 24).isNear(Black)) << picture.at(8, 24);
        EXPECT_TRUE(picture.at(32, 4).isNear(Black)) << picture.at(32, 4);
        EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
        CResFileManager::Inst->unloadAll();
    }
}

TEST_F(Scenes, BuildingAndDroppingAScenesLeavesNoHandleBehind) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    write("quad.zozi", texturedQuad(scenefile::Geometry::Layout::Interleaved, 1));
    const std::size_t before = res::HandleTable::getLiveCount();
    {
        const auto first = CColladaDatabase::constructScene(&device.driver(), "quad.zozi", nullptr);
        const auto second = CColladaDatabase::constructScene(&device.driver(), "quad.zozi", nullptr);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        CResFileManager::Inst->unloadAll();
        EXPECT_NE(CResFileManager::Inst->get("quad.zozi", false), nullptr) << "the scenes hold their file";
    }
    EXPECT_EQ(CResFileManager::Inst->get("quad.zozi", false), nullptr) << "the last scene unloaded it";
    EXPECT_EQ(res::HandleTable::getLiveCount(), before);
}

TEST_F(Scenes, ABufferWithoutAMaterialOrWithSurplusBindingsDrawsSafely) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    scenefile::Scene scene = texturedQuad(scenefile::Geometry::Layout::Interleaved, 64.0f / 48.0f);
    scene.nodes[0].instances = {scenefile::placeGeometry("quad", {"picture", "picture", "picture"}),
                                scenefile::placeGeometry("quad")};
    write("quad.zozi", scene);
    const auto root = CColladaDatabase::constructScene(&device.driver(), "quad.zozi", nullptr);
    ASSERT_TRUE(root);
    const support::Picture picture = draw(root, "surplus-bindings");
    EXPECT_TRUE(picture.at(20, 24).isNear(Green, 8)) << picture.at(20, 24);
}

/// Skins in the vertex shader from a palette of two joint matrices.
constexpr const char* SkinningShader = R"(precision highp float;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 BoneMatrices[2];
uniform vec4 WeightMask;
attribute vec4 Position;
attribute vec2 TexCoord0;
attribute vec4 SkinIndices;
attribute vec4 SkinWeights;
varying vec2 vTexCoord0;
void main() {
    vec4 w = SkinWeights * WeightMask;
    vec4 p = BoneMatrices[int(SkinIndices.x)] * Position * w.x + BoneMatrices[int(SkinIndices.y)] * Position * w.y;
    gl_Position = WorldViewProjectionMatrix * vec4(p.xyz, 1.0);
    vTexCoord0 = TexCoord0;
}
)";

/// The textured quad as a skin: its left edge follows one joint, its right edge another.
scenefile::Scene skinnedQuad(const char* effect) {
    scenefile::Scene scene = texturedQuad(scenefile::Geometry::Layout::Interleaved, 64.0f / 48.0f);
    effects::Parsed parsed = effects::parse(R"(
effect "Skinned"
    shaders Skinned.vert Unlit.frag
    define TEXTURE
    parameter Sampler0 sampler2D
    parameter BoneMatrices float4x4 count 2
    parameter WeightMask float4
)",
                                            "skinned.effects");
    scene.effects.push_back(parsed.effects.at(0));
    scene.materials[0].effect = effect;
    scene.skins = {{.id = "skin",
                    .source = "quad",
                    .joints = {{"left"}, {"right"}},
                    .influences = {{{0, 1}}, {{1, 0.5f}, {0, 0.5f}}, {{1, 1}}, {{0, 1}}}}};
    scene.nodes[0].instances = {scenefile::placeController("skin", {"picture"})};
    scene.nodes.push_back({.id = "left"});
    scene.nodes.push_back({.id = "right", .position = {0, 0.5f, 0}});
    return scene;
}

TEST_F(Scenes, ASkinDrawsTheSamePictureInTheShaderAndOnTheProcessor) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    device.data.write("Skinned.vert", SkinningShader);
    support::Picture pictures[2];
    const char* effects[2] = {"Textured", "Skinned"};
    for (int i = 0; i < 2; ++i) {
        CResFileManager::Inst->unloadAll();
        write("skin.zozi", skinnedQuad(effects[i]));
        const auto root = CColladaDatabase::constructScene(&device.driver(), "skin.zozi", nullptr);
        ASSERT_TRUE(root);
        pictures[i] = draw(root, i ? "skin-in-the-shader" : "skin-on-the-processor");
        const auto* node =
            static_cast<scene::IMeshSceneNode*>((*root->getChildren().begin())->getChildren().empty()
                                                    ? nullptr
                                                    : *(*root->getChildren().begin())->getChildren().begin());
        ASSERT_NE(node, nullptr);
        const auto* mesh = static_cast<const collada::CSkinnedMesh*>(node->getMesh().get());
        EXPECT_EQ(mesh->needOutputBuffer(), i == 0) << "the processor skins only where the shader cannot";
        EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
    }
    // The lifted right edge: the top right corner is picture, the bottom right background.
    EXPECT_TRUE(pictures[0].at(44, 8).isNear(Blue, 8)) << pictures[0].at(44, 8);
    EXPECT_TRUE(pictures[0].at(20, 24).isNear(Green, 8)) << pictures[0].at(20, 24);
    int differing = 0;
    for (std::size_t p = 0; p < pictures[0].pixels.size(); ++p)
        differing += !pictures[0].pixels[p].isNear(pictures[1].pixels[p], 8);
    EXPECT_LE(differing, 8) << "of " << pictures[0].pixels.size() << " pixels";
}

}  // namespace
