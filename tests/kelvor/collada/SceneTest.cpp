/*
 * Describes small scenes in code, writes them as scene files, loads them through the collada
 * database and checks the pixels drawn as well as the meshes, buffers, handles and textures behind
 * them. One textured quad is the base; it is turned into a skin on two joints, and that skin into
 * the modules of a modular mesh, so that the pictures of different routes can be compared. A test
 * stores its images and shaders first, then writes the scene, constructs it and draws it through
 * the fixture, which attaches the root for one frame and takes it out again. A constructed scene
 * keeps its file loaded, so a file name is reused only after the earlier scene is gone or its file
 * was unloaded.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/mesh/CModularSkinnedMesh.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/res/HandleTable.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/TextureBudget.h"
#include "support/GlDevice.h"
#include "support/Png.h"
#include "tools/effects/Parser.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace kelvor;
using collada::CColladaDatabase;
using collada::CResFileManager;
using support::Pixel;

constexpr Pixel Green{0, 255, 0}, Blue{0, 0, 255}, Black{0, 0, 0};

/// A picture whose left half is green and right half blue.
support::Picture halves() {
    support::Picture picture{8, 8, {}};
    // Rows follow one another, eight pixels each, with x from 0 to 3 green and from 4 to 7 blue.
    // All rows are alike, so a picture turned upside down would go unnoticed.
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
    // The parts find each other by name: the material names the effect, its parameter Sampler0 and
    // the image's id, and the node names the geometry and the material. Renaming one of them means
    // renaming it in the derived scenes too.
    scene.materials = {{.id = "picture", .effect = "Textured", .values = {{"Sampler0", scenefile::Texture{"halves"}}}}};
    // The four corners run anticlockwise from the bottom left as the camera sees them, and both
    // triangles, 0 1 2 and 0 2 3, keep that direction. The first texture coordinate grows from
    // left to right, which puts green on the left.
    scene.geometries = {{.id = "quad",
                         .positions = {{-1, -0.75f, 0}, {1, -0.75f, 0}, {1, 0.75f, 0}, {-1, 0.75f, 0}},
                         .texCoords = {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}},
                         .layout = layout}};
    // At two units away, 90 degrees show 2 * tan(45) = 2 units to either side, so 64 pixels cover
    // 4 units, or 16 pixels a unit. An aspect of 64 / 48 gives 1.5 units up and down, at the same
    // scale. The quad's distance of 2 lies between the two planes.
    scene.cameras = {{.id = "eye", .horizontalExtent = 90, .aspectRatio = aspect, .nearPlane = 0.5f, .farPlane = 10}};
    // The order matters to the scenes derived from this one, which replace the instances of
    // nodes[0].
    scene.nodes = {{.id = "picture", .instances = {scenefile::placeGeometry("quad", {"picture"})}},
                   {.id = "viewer", .position = {0, 0, 2}, .instances = {scenefile::placeCamera("eye")}}};
    return scene;
}

class Scenes : public ::testing::Test {
protected:
    support::GlDevice device;

    // A scene that cannot be written fails the test with the writer's message and stores nothing.
    // The assertion leaves this helper only, so the calling test runs on to its own check of the
    // root.
    void write(const char* name, const scenefile::Scene& scene) {
        std::string error;
        const std::vector<std::byte> bytes = scenefile::write(scene, &error);
        ASSERT_TRUE(error.empty()) << error;
        device.data.write(name, bytes);
    }

    // Draws one frame of the scene and returns its pixels. The scene must hold a camera with the
    // id "eye". The caller keeps its reference to the root, so the same scene can be changed and
    // drawn again, as the module tests do.
    support::Picture draw(const boost::intrusive_ptr<collada::CRootSceneNode>& root, const char* name) {
        scene::CSceneManager& scenes = device.sceneManager();
        scenes.getRootSceneNode()->addChild(root.get());
        // The camera is looked up through the scene manager, so the root has to be attached by
        // now.
        scenes.setActiveCamera(static_cast<scene::ICameraSceneNode*>(scenes.getSceneNodeFromUID("eye")));
        scenes.update(0, false);
        device.beginFrame();
        scenes.drawAll();
        support::Picture picture = device.endFrame(name);
        root->remove();
        // The camera belongs to the scene just taken out, so the manager must not go on using it.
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
        // Each layout is written under the same name, so the file of the previous layout has to be
        // gone by now.
        write("quad.zozi", texturedQuad(layout, 64.0f / 48.0f));
        const auto root = CColladaDatabase::constructScene(&device.driver(), "quad.zozi", nullptr);
        ASSERT_TRUE(root);
        const support::Picture picture = draw(root, "textured-quad");
        // The quad spans x from 16 to 48, and y from 12 to 36 of the 64 by 48 screen.
        EXPECT_TRUE(picture.at(20, 24).isNear(Green, 8)) << picture.at(20, 24);
        // Both samples keep clear of x = 32, where the colours meet and filtering could mix them:
        // (20.5 - 16) / 32 is about 0.14 of the picture's width, and (44.5 - 16) / 32 about 0.89.
        EXPECT_TRUE(picture.at(44, 24).isNear(Blue, 8)) << picture.at(44, 24);
        EXPECT_TRUE(picture.at(8, 24).isNear(Black)) << picture.at(8, 24);
        EXPECT_TRUE(picture.at(32, 4).isNear(Black)) << picture.at(32, 4);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
        // The root still holds the file at this point, so the file goes when the root leaves scope
        // at the end of this pass.
        device.resFiles().unloadAll();
    }
}

TEST_F(Scenes, BuildingAndDroppingAScenesLeavesNoHandleBehind) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    write("quad.zozi", texturedQuad(scenefile::Geometry::Layout::Interleaved, 1));
    // Taken after writing and before loading, so that the count covers the file as well as both
    // scenes.
    const std::size_t before = res::HandleTable::getLiveCount();
    {
        const auto first = CColladaDatabase::constructScene(&device.driver(), "quad.zozi", nullptr);
        const auto second = CColladaDatabase::constructScene(&device.driver(), "quad.zozi", nullptr);
        ASSERT_TRUE(first && second);
        // Two constructions of one file give two separate roots, though they share the loaded
        // file.
        EXPECT_NE(first, second);
        device.resFiles().unloadAll();
        // With false, get only looks up what is loaded. With true it would read the file from the
        // data folder again, and the check after the block could not fail as it should.
        EXPECT_NE(device.resFiles().get("quad.zozi", false), nullptr) << "the scenes hold their file";
    }
    EXPECT_EQ(device.resFiles().get("quad.zozi", false), nullptr) << "the last scene unloaded it";
    EXPECT_EQ(res::HandleTable::getLiveCount(), before);
}

TEST_F(Scenes, ABufferWithoutAMaterialOrWithSurplusBindingsDrawsSafely) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    scenefile::Scene scene = texturedQuad(scenefile::Geometry::Layout::Interleaved, 64.0f / 48.0f);
    // The quad has a single group, so the first instance brings two bindings too many and the
    // second brings none. Both lie in the same place.
    scene.nodes[0].instances = {scenefile::placeGeometry("quad", {"picture", "picture", "picture"}),
                                scenefile::placeGeometry("quad")};
    write("quad.zozi", scene);
    const auto root = CColladaDatabase::constructScene(&device.driver(), "quad.zozi", nullptr);
    ASSERT_TRUE(root);
    const support::Picture picture = draw(root, "surplus-bindings");
    // The sample must still be green: the buffer without a material must not cover the textured
    // one.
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

/// Skins in the vertex shader from the dual quaternions of two joints.
constexpr const char* QuaternionShader = R"(precision highp float;
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 BoneQuat0[2];
uniform vec4 BoneQuat1[2];
uniform vec4 WeightMask;
attribute vec4 Position;
attribute vec2 TexCoord0;
attribute vec4 SkinIndices;
attribute vec4 SkinWeights;
varying vec2 vTexCoord0;
void main() {
    vec4 w = SkinWeights * WeightMask;
    vec4 r0 = BoneQuat0[int(SkinIndices.x)], d0 = BoneQuat1[int(SkinIndices.x)];
    vec4 r1 = BoneQuat0[int(SkinIndices.y)], d1 = BoneQuat1[int(SkinIndices.y)];
    if (dot(r0, r1) < 0.0) { r1 = -r1; d1 = -d1; }
    vec4 r = r0 * w.x + r1 * w.y, d = d0 * w.x + d1 * w.y;
    float len = length(r);
    r /= len;
    d /= len;
    // The engine's rotations are the conjugates of the textbook's; the translation is 2 d r* as it stands.
    vec3 turn = -r.xyz;
    vec3 p = Position.xyz;
    p += 2.0 * cross(turn, cross(turn, p) + r.w * p);
    p += 2.0 * (r.w * d.xyz - d.w * r.xyz + cross(r.xyz, d.xyz));
    gl_Position = WorldViewProjectionMatrix * vec4(p, 1.0);
    vTexCoord0 = TexCoord0;
}
)";

/// Skins in the vertex shader from a texture of joint matrices, a row in each texel.
constexpr const char* TextureShader = R"(precision highp float;
uniform mat4 WorldViewProjectionMatrix;
uniform sampler2D BoneTexture;
uniform float BoneTextureParams;
uniform vec4 WeightMask;
attribute vec4 Position;
attribute vec2 TexCoord0;
attribute vec4 SkinIndices;
attribute vec4 SkinWeights;
varying vec2 vTexCoord0;
vec4 texel(float index) {
    return texture2DLod(BoneTexture, vec2((index + 0.5) * BoneTextureParams, 0.5), 0.0);
}
vec3 skinned(float joint, vec4 p) {
    float first = joint * 4.0;
    return vec3(dot(texel(first), p), dot(texel(first + 1.0), p), dot(texel(first + 2.0), p));
}
void main() {
    vec4 w = SkinWeights * WeightMask;
    vec3 p = skinned(SkinIndices.x, Position) * w.x + skinned(SkinIndices.y, Position) * w.y;
    gl_Position = WorldViewProjectionMatrix * vec4(p, 1.0);
    vTexCoord0 = TexCoord0;
}
)";

/// The textured quad as a skin: its left edge follows one joint, its right edge another.
scenefile::Scene skinnedQuad(const char* effect) {
    scenefile::Scene scene = texturedQuad(scenefile::Geometry::Layout::Interleaved, 64.0f / 48.0f);
    // These effects differ in how the joints reach the shader: as matrices, as pairs of quaternion
    // vectors, or in a texture. "Textured", from the base scene, has no parameter for joints,
    // which leaves the skinning to the processor. The counts of 2 match the array sizes in the
    // shaders and the two joints of the skin.
    effects::Parsed parsed = effects::parse(R"(
effect "Skinned"
    shaders Skinned.vert Unlit.frag
    define TEXTURE
    parameter Sampler0 sampler2D
    parameter BoneMatrices float4x4 count 2
    parameter WeightMask float4
effect "SkinnedQuat"
    shaders SkinnedQuat.vert Unlit.frag
    define TEXTURE
    parameter Sampler0 sampler2D
    parameter BoneQuat0 float4 count 2
    parameter BoneQuat1 float4 count 2
    parameter WeightMask float4
effect "SkinnedTexture"
    shaders SkinnedTexture.vert Unlit.frag
    define TEXTURE
    parameter Sampler0 sampler2D
    parameter BoneTexture sampler2D
    parameter BoneTextureParams float
    parameter WeightMask float4
)",
                                            "skinned.effects");
    // All the effects go into the scene whichever one the material uses, and at() throws if the
    // parser returned fewer than three.
    scene.effects.push_back(parsed.effects.at(0));
    scene.effects.push_back(parsed.effects.at(1));
    scene.effects.push_back(parsed.effects.at(2));
    // Has to be the name of one of the four effects now in the scene.
    scene.materials[0].effect = effect;
    // An influence is a joint's index and its weight, and those of a vertex add up to 1. The
    // bottom right corner is shared half and half, so with the right joint lifted by 0.5 it rises
    // by 0.25, from -0.75 to -0.5, while the top right corner rises the full 0.5, from 0.75 to
    // 1.25. At 16 pixels a unit the right edge then runs from y = 4 to y = 32.
    scene.skins = {{.id = "skin",
                    .source = "quad",
                    .joints = {{"left"}, {"right"}},
                    .influences = {{{0, 1}}, {{1, 0.5f}, {0, 0.5f}}, {{1, 1}}, {{0, 1}}}}};
    scene.nodes[0].instances = {scenefile::placeController("skin", {"picture"})};
    // The joints are ordinary nodes, found by their ids. They are appended, so the drawn node
    // stays nodes[0] and the right joint is nodes.back(), which a later test relies on to turn it.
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
        // The second pass writes other content under the same name, so the first file is unloaded
        // beforehand; its root went out of scope with the first pass.
        device.resFiles().unloadAll();
        write("skin.zozi", skinnedQuad(effects[i]));
        const auto root = CColladaDatabase::constructScene(&device.driver(), "skin.zozi", nullptr);
        ASSERT_TRUE(root);
        pictures[i] = draw(root, i ? "skin-in-the-shader" : "skin-on-the-processor");
        // The root's first child is the node "picture", and the mesh node made for its instance
        // hangs below that. An absent mesh node gives null and fails the assertion that follows.
        const auto* node =
            static_cast<scene::IMeshSceneNode*>((*root->getChildren().begin())->getChildren().empty()
                                                    ? nullptr
                                                    : *(*root->getChildren().begin())->getChildren().begin());
        ASSERT_NE(node, nullptr);
        const auto* mesh = static_cast<const collada::CSkinnedMesh*>(node->getMesh().get());
        // Read after drawing. An output buffer is where the processor puts skinned vertices, so
        // "Textured" needs one and "Skinned" does not.
        EXPECT_EQ(mesh->needOutputBuffer(), i == 0) << "the processor skins only where the shader cannot";
        EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
    }
    // The lifted right edge: the top right corner is picture, the bottom right background.
    EXPECT_TRUE(pictures[0].at(44, 8).isNear(Blue, 8)) << pictures[0].at(44, 8);
    // The sample before this one, at y = 8, lies above the unskinned quad, whose top is at y = 12,
    // so it is blue only if the right joint was applied. This one shows that the left side stayed
    // where it was.
    EXPECT_TRUE(pictures[0].at(20, 24).isNear(Green, 8)) << pictures[0].at(20, 24);
    // The two routes round differently, so colours may be off by 8 and a few pixels along the
    // edges may differ altogether: at most 8 of the 64 * 48 = 3072.
    int differing = 0;
    for (std::size_t p = 0; p < pictures[0].pixels.size(); ++p)
        differing += !pictures[0].pixels[p].isNear(pictures[1].pixels[p], 8);
    EXPECT_LE(differing, 8) << "of " << pictures[0].pixels.size() << " pixels";
}

TEST_F(Scenes, ABufferGivenAMaterialThatCannotSkinIsSkinnedOnTheProcessor) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    device.data.write("Skinned.vert", SkinningShader);
    write("skin.zozi", skinnedQuad("Skinned"));
    const auto root = CColladaDatabase::constructScene(&device.driver(), "skin.zozi", nullptr);
    ASSERT_TRUE(root);
    const auto* node = static_cast<scene::IMeshSceneNode*>(*(*root->getChildren().begin())->getChildren().begin());
    auto* mesh = static_cast<collada::CSkinnedMesh*>(node->getMesh().get());
    EXPECT_FALSE(mesh->needOutputBuffer());
    // Built from the scene's own database, which has "Textured" because skinnedQuad keeps the base
    // scene's effect beside its own.
    const auto renderer = root->getDatabase().constructEffect(&device.driver(), "Textured", nullptr);
    mesh->setMaterial(0, video::CMaterial::allocate(renderer), nullptr);
    // The picture is not looked at, as the new material was given no texture here. The draw is
    // there to show that the switched buffer goes through without an error.
    draw(root, "switched-technique");
    // The same mesh reported false before the switch, so the choice follows the current material
    // and is not fixed when the scene is constructed.
    EXPECT_TRUE(mesh->needOutputBuffer());
    EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
}

TEST_F(Scenes, EachSkinningTechniqueDrawsTheSamePicture) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    device.data.write("Skinned.vert", SkinningShader);
    device.data.write("SkinnedQuat.vert", QuaternionShader);
    device.data.write("SkinnedTexture.vert", TextureShader);
    const char* effects[] = {"Textured", "Skinned", "SkinnedQuat", "SkinnedTexture"};
    support::Picture pictures[4];
    // Pass 0 is skinned on the processor and serves as the reference for the other three.
    for (int i = 0; i < 4; ++i) {
        device.resFiles().unloadAll();
        scenefile::Scene scene = skinnedQuad(effects[i]);
        // One joint for each vertex, so that blending linearly and blending dual quaternions agree.
        scene.skins[0].influences = {{{0, 1}}, {{1, 1}}, {{1, 1}}, {{0, 1}}};
        // Turns the right joint as well as lifting it. With a translation alone, a rotation
        // applied the wrong way round in a shader would not show.
        scene.nodes.back().rotation = scenefile::turn(15, {0, 0, 1});
        write("skin.zozi", scene);
        const auto root = CColladaDatabase::constructScene(&device.driver(), "skin.zozi", nullptr);
        ASSERT_TRUE(root);
        pictures[i] = draw(root, effects[i]);
        EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
        const auto* node = static_cast<scene::IMeshSceneNode*>(*(*root->getChildren().begin())->getChildren().begin());
        EXPECT_EQ(static_cast<const collada::CSkinnedMesh*>(node->getMesh().get())->needOutputBuffer(), i == 0);
    }
    // Comparing with the reference alone is enough, and a failure names the technique that strays.
    for (int i = 1; i < 4; ++i) {
        int differing = 0;
        for (std::size_t p = 0; p < pictures[0].pixels.size(); ++p)
            differing += !pictures[0].pixels[p].isNear(pictures[i].pixels[p], 8);
        EXPECT_LE(differing, 8) << effects[i];
    }
}

/// skinnedQuad(effect) whose skin is the one module of each named category, on a node moved off the origin: the
/// skinned vertices are in world space already, so the move must show nothing.
scenefile::Scene modularQuad(const char* effect, std::initializer_list<const char*> categories) {
    scenefile::Scene scene = skinnedQuad(effect);
    scenefile::Instance modular{.type = collada::SInstance::Type::ModularSkin};
    // The module's name "#skin" is what the node later reports and accepts, while the controller
    // inside it refers to the skin by its plain id.
    for (const char* category : categories)
        modular.categories.push_back({category, "#skin", {scenefile::placeController("skin", {"picture"})}});
    scene.nodes[0].instances = {modular};
    // If the node's move were applied a second time to the skinned vertices, the picture would
    // shift by 0.5 * 16 = 8 pixels across and 0.25 * 16 = 4 pixels up, which the comparisons with
    // the plain skin would catch.
    scene.nodes[0].position = {0.5f, 0.25f, 0};
    return scene;
}

/// The node below the scene's first node, or null.
scene::ISceneNode* firstGrandchild(collada::CRootSceneNode& root) {
    // Null covers both a scene without nodes and a first node without children. The pointer is not
    // counted, so it is good only while the caller holds the root.
    if (root.getChildren().empty()) return nullptr;
    const auto& children = (*root.getChildren().begin())->getChildren();
    return children.empty() ? nullptr : *children.begin();
}

TEST_F(Scenes, APassReadsItsVertexInputsAsCountedPairsOfShaderAndStreamAttributes) {
    // The quad's streams are Position (stream 0) and TexCoord0 (stream 1). The pass feeds the shader's TexCoord0
    // from the positions and its Position from the texture coordinates; a third pair names a stream the mesh lacks.
    scenefile::Scene scene = texturedQuad(scenefile::Geometry::Layout::Interleaved, 64.0f / 48.0f);
    scenefile::Binding binding("picture");
    // In each pair the shader's attribute comes first and the stream's second: {1, 0} feeds
    // attribute 1, TexCoord0, from stream 0, the positions.
    binding.vertexInputs = {{"default", {{{1, 0}, {0, 1}, {17, 17}}}}};
    scene.nodes[0].instances = {scenefile::placeGeometry("quad", {binding})};
    write("swapped.zozi", scene);
    const auto root = CColladaDatabase::constructScene(&device.driver(), "swapped.zozi", nullptr);
    ASSERT_TRUE(root);
    // The cast gives null for a missing node as well as for one of another type, so a single
    // assertion covers both.
    auto* node = dynamic_cast<scene::IMeshSceneNode*>(firstGrandchild(*root));
    ASSERT_TRUE(node && node->getMesh());
    const auto maps = node->getMesh()->getMaterialVertexAttributeMap(0);
    ASSERT_TRUE(maps);
    const auto& pass = maps->get(0, 0);
    ASSERT_TRUE(pass);
    const video::VertexAttributeTable& table = pass->getTable();
    // The table is indexed by the shader's attribute and holds the stream's, so the pair {1, 0}
    // shows up as table[1] == 0.
    EXPECT_EQ(table[1], 0) << "TexCoord0 from the positions";
    EXPECT_EQ(table[0], 1) << "Position from the texture coordinates";
    // 255 marks an attribute that no stream feeds. The surplus pair is resolved to that and does
    // not make the load fail.
    EXPECT_EQ(table[17], 255) << "no normal stream to feed the normal";
}

TEST_F(Scenes, ModulesOfOneMaterialDrawInOneMergedBufferAsTheirSkinDoesAndSwitch) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    write("skin.zozi", skinnedQuad("Textured"));
    const auto plain = CColladaDatabase::constructScene(&device.driver(), "skin.zozi", nullptr);
    ASSERT_TRUE(plain);
    // The reference for the rest of the test: the skin drawn by itself, on a node at the origin.
    const support::Picture alone = draw(plain, "modules-one-skin");
    device.resFiles().unloadAll();

    // The same skin in two categories, so that both modules share the material and merge.
    write("modules.zozi", modularQuad("Textured", {"body", "copy"}));
    const auto root = CColladaDatabase::constructScene(&device.driver(), "modules.zozi", nullptr);
    ASSERT_TRUE(root);
    auto* node = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(firstGrandchild(*root));
    ASSERT_TRUE(node);
    // Belongs to the node, and so to root, which stays in scope to the end. The reference
    // therefore sees every later change of modules.
    collada::CModularSkinnedMesh& mesh = *node->getModularMesh();
    ASSERT_EQ(mesh.getMeshBufferCount(), 1u);
    ASSERT_TRUE(mesh.isMerged(0));
    // The slots are the categories whose modules went into the buffer, here both of them.
    EXPECT_EQ(mesh.getBufferSlots(0), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(node->getCurrentModuleName(1), std::string("#skin"));

    // The second module's indices are the first one's moved past its vertices.
    const auto merged = mesh.getMeshBuffer(0);
    // Both modules are the same skin, so each contributes one half. With the quad's 6 indices and
    // 4 vertices, index 6 has to be index 0 plus 4, and so on to index 11.
    const std::uint32_t half = merged->getPrimitiveStream().elementCount / 2;
    const std::uint32_t vertices = merged->getPrimitiveStream().getVertexCount() / 2;
    {
        // The inner block ends the mapping before the scene is drawn, since a buffer should not
        // stay mapped while the driver reads from it.
        const video::CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(merged->getPrimitiveStream());
        for (std::uint32_t k = 0; k < half; ++k) EXPECT_EQ(indices[k + half], indices[k] + vertices) << k;
    }
    // The comparison is exact, without a tolerance. The second copy lies precisely on the first
    // and has the same colours, so drawing the skin twice must change no pixel.
    EXPECT_EQ(draw(root, "modules-merged"), alone);

    // The categories are enumerations of their modules; "not used (-1)" empties one.
    const auto attributes = device->getFileSystem()->createEmptyAttributes();
    node->serializeAttributes(attributes.get());
    EXPECT_STREQ(attributes->getEnum("body"), "#skin");
    // Only this category is altered in the attributes. "body" goes back with the value it was
    // serialized with, and so has to keep module 0.
    attributes->setAttribute("copy", "not used (-1)");
    node->deserializeAttributes(attributes.get());
    EXPECT_EQ(node->getCurrentModuleId(0), 0);
    EXPECT_EQ(node->getCurrentModuleId(1), -1);
    // With one category left empty the other still draws the skin; with both, nothing is drawn.
    EXPECT_EQ(draw(root, "modules-one"), alone);
    node->setCategoryModule(0, -1);
    // With nothing selected the merged buffer is dropped altogether, not kept with no indices.
    EXPECT_EQ(mesh.getMeshBufferCount(), 0u);
    const support::Picture none = draw(root, "modules-none");
    EXPECT_TRUE(none.at(20, 24).isNear(Black)) << none.at(20, 24);
    // The module can be chosen by names as well as by numbers. Filling the category again has to
    // rebuild the buffer that was dropped, which the next draw shows.
    node->setCategoryModule("body", "#skin");
    EXPECT_EQ(draw(root, "modules-back"), alone);
    EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
}

TEST_F(Scenes, AModuleSkinnedByTheShaderKeepsItsOwnBufferAndDrawsAsItsSkinDoes) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    device.data.write("Skinned.vert", SkinningShader);
    write("skin.zozi", skinnedQuad("Skinned"));
    const auto plain = CColladaDatabase::constructScene(&device.driver(), "skin.zozi", nullptr);
    ASSERT_TRUE(plain);
    const support::Picture alone = draw(plain, "module-shader-one-skin");
    device.resFiles().unloadAll();

    write("module.zozi", modularQuad("Skinned", {"body"}));
    const auto root = CColladaDatabase::constructScene(&device.driver(), "module.zozi", nullptr);
    ASSERT_TRUE(root);
    auto* node = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(firstGrandchild(*root));
    ASSERT_TRUE(node);
    const collada::CModularSkinnedMesh& mesh = *node->getModularMesh();
    ASSERT_EQ(mesh.getMeshBufferCount(), 1u);
    // Merging goes with skinning on the processor. Here the shader skins, so the mesh passes the
    // module's buffer on unchanged.
    EXPECT_FALSE(mesh.isMerged(0));
    EXPECT_FALSE(mesh.needOutputBuffer());
    EXPECT_EQ(mesh.getMeshBuffer(0), mesh.getModule(0)->getMeshBuffer(0)) << "the module's own proxy is drawn";
    // Both pictures come from the same shader, so they can be compared exactly. The node's move
    // must not show here either.
    EXPECT_EQ(draw(root, "module-shader"), alone);
    EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
}

TEST_F(Scenes, ModulesTooLargeToShareSixteenBitIndicesMergeIntoSeparateBuffers) {
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    // A skin whose triangles span 40,000 vertices: two of them cannot share 16-bit indices.
    scenefile::Scene scene = skinnedQuad("Textured");
    // One module's indices end at 39999 and fit into 16 bits. Two modules together would need
    // indices up to 79999, past the limit of 65535.
    constexpr std::uint32_t Count = 40000;
    // The single triangle uses the first and the last vertex, so its indices span the whole range.
    // All points coincide, so it covers no pixel, and the draw below checks for errors, not for a
    // picture.
    scenefile::Geometry big{.id = "big",
                            .positions = std::vector<core::vector3df>(Count, {0, 0, 0}),
                            .texCoords = {std::vector<core::vector2df>(Count, {0, 0})},
                            .groups = {{{0, 1, Count - 1}}}};
    scene.geometries.push_back(big);
    // Copied from the small skin to keep its joints; the id, the source and the influences are
    // then replaced, with one influence list for each of the 40,000 vertices.
    scene.skins.push_back(scene.skins[0]);
    scene.skins.back().id = "bigSkin";
    scene.skins.back().source = "big";
    scene.skins.back().influences.assign(Count, {{0, 1}});
    const scenefile::Instance module = scenefile::placeController("bigSkin", {"picture"});
    scene.nodes[0].instances = {{.type = collada::SInstance::Type::ModularSkin,
                                 .categories = {{"one", "#bigSkin", {module}}, {"two", "#bigSkin", {module}}}}};
    write("big.zozi", scene);
    const auto root = CColladaDatabase::constructScene(&device.driver(), "big.zozi", nullptr);
    ASSERT_TRUE(root);
    auto* node = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(firstGrandchild(*root));
    ASSERT_TRUE(node);
    const collada::CModularSkinnedMesh& mesh = *node->getModularMesh();
    ASSERT_EQ(mesh.getMeshBufferCount(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        // True although each buffer holds one module only: merged means that the mesh built the
        // buffer itself, not that modules share it.
        EXPECT_TRUE(mesh.isMerged(i));
        EXPECT_EQ(mesh.getMeshBuffer(i)->getPrimitiveStream().getVertexCount(), Count);
    }
    draw(root, "modules-big");
    EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
}

/// One colour over the largest picture that one image file may hold.
support::Picture largest(Pixel colour) {
    constexpr int Side = 4096;
    return {Side, Side, std::vector<Pixel>(std::size_t{Side} * Side, colour)};
}

TEST_F(Scenes, AScenesTexturesShareOneBudgetThatEachFileHasAfresh) {
    // Ties the sizes used below to the budget. If the budget changes, this stops the build, and
    // the images have to be chosen anew.
    static_assert(video::MaxSceneTextureBytes == 2 * 4096 * 4096 * video::CScopedTextureBudget::BytesAPixel);
    ASSERT_TRUE(support::writePng(device.data / "red.png", largest({255, 0, 0})));
    // Other files of the same bytes are other textures.
    std::filesystem::copy_file(device.data / "red.png", device.data / "green.png");
    std::filesystem::copy_file(device.data / "red.png", device.data / "blue.png");
    ASSERT_TRUE(support::writePng(device.data / "halves.png", halves()));
    // Two of the largest images fill the budget to its last byte; the same file named again costs nothing more; then
    // a small image and a third large one each pass it.
    scenefile::Scene scene = texturedQuad(scenefile::Geometry::Layout::Interleaved, 1);
    // The order decides the outcome, as the budget is spent from the first image on. Were "halves"
    // listed first, it would be loaded and the second large image would no longer fit.
    scene.images = {{"red", "red.png"},
                    {"green", "green.png"},
                    {"again", "red.png"},
                    {"halves", "halves.png"},
                    {"blue", "blue.png"}};
    write("many.zozi", scene);
    video::CTextureManager& textures = *device.driver().getTextureManager();
    const uint16_t before = textures.getTextureCount();
    // Loads the file without constructing a scene, which is enough to have its textures made. No
    // scene holds the file, so it stays until the files are unloaded at the end.
    collada::CResFile* const file = device.resFiles().get("many.zozi", true);
    ASSERT_TRUE(file);
    const auto& images = file->getRoot()->images;
    ASSERT_EQ(images.size(), 5u);
    const auto texture = [&](std::size_t index) { return images[index].texture.get(); };
    ASSERT_TRUE(texture(0) && texture(1));
    EXPECT_EQ(texture(0)->getWidth(), 4096u);
    EXPECT_EQ(texture(2), texture(0)) << "the same file named twice is one texture, charged once";
    EXPECT_FALSE(texture(3)) << "an image of 8 by 8 once the budget is spent";
    EXPECT_FALSE(texture(4)) << "a third large image";
    // Two, not three: "red" and "again" share a texture.
    EXPECT_EQ(textures.getTextureCount(), before + 2) << "nothing of the refused images stays";
    // Both are refused at their headers, before anything is decoded.
    EXPECT_TRUE(device.log.contains("halves.png: size 8x8x1 not supported"));
    EXPECT_TRUE(device.log.contains("blue.png: size 4096x4096x1 not supported"));

    // Another file has a budget of its own, and what the first holds is charged to it again.
    device.log.clear();
    // The first file is still loaded, so "red.png" already has a texture when this file asks for
    // it, while the other two have to be read.
    scene.images = {{"blue", "blue.png"}, {"halves", "halves.png"}, {"red", "red.png"}};
    write("other.zozi", scene);
    collada::CResFile* const other = device.resFiles().get("other.zozi", true);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->getRoot()->images[0].texture && other->getRoot()->images[1].texture);
    EXPECT_FALSE(other->getRoot()->images[2].texture) << "a large texture that the first file holds";
    // A large image takes 4096 * 4096 * 4 = 67108864 bytes and the budget is twice that,
    // 134217728. "blue" and then "halves", with 8 * 8 * 4 = 256, leave 134217728 - 67108864 - 256
    // = 67108608, which is 256 bytes short of what "red" needs.
    EXPECT_TRUE(
        device.log.contains("red.png: its 67108864 bytes pass the 67108608 that the scene's textures have left"));
    device.resFiles().unloadAll();
}

}  // namespace
