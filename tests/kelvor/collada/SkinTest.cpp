/*
 * Loads small generated scenes through CColladaDatabase and checks the vertices that skinned and
 * morphing meshes compute from them. Each case describes a scene in memory, writes it to a
 * temporary folder, constructs it on a null device, and finds the mesh. A helper then prepares the
 * mesh's buffer for drawing, reads the resulting stream and releases the buffer, so poses and
 * weights have to be set before that call. The last case needs no scene and builds modular skins
 * straight from a record.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/mesh/CModularSkinnedMesh.h"
#include "kelvor/collada/mesh/CMorphingMesh.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/collada/records/NodeRecords.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace kelvor;
using collada::CColladaDatabase;
using collada::CSkinnedMesh;
using core::vector3df;

core::matrix4 translation(const vector3df& offset) {
    core::matrix4 m;
    m.setTranslation(offset);
    return m;
}

/// An arm along x, bound to an upper joint at the origin and a lower one at x = 1. Vertex 0 is drawn by no group,
/// so the group's vertices start above 0.
scenefile::Scene arm() {
    scenefile::Scene scene;
    // The unused vertex 0 lies far off at (9, 9, 9), so reading from the wrong start of the group
    // would show up at once as a wrong position.
    scene.geometries = {{.id = "arm",
                         .positions = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {2, 0, 0}},
                         .groups = {{{1, 2, 3, 2, 3, 4}}}}};
    // Influences are listed one per position, in the same order, as pairs of joint index and
    // weight. The matrix of "lower" undoes its bind place at x = 1: it takes vertex 4 from x = 2
    // to x = 1, its distance from the elbow.
    scene.skins = {{.id = "skin",
                    .source = "arm",
                    .joints = {{"upper"}, {"lower", translation({-1, 0, 0})}},
                    .influences = {{{0, 1}}, {{0, 1}}, {{0, 1}}, {{0, 0.5f}, {1, 0.5f}}, {{1, 1}}}}};
    // The joints form their own tree beside "body", which carries the skin. As "upper" sits at the
    // origin, the local position of "lower" is also its world position.
    scene.nodes = {{.id = "upper", .children = {{.id = "lower", .position = {1, 0, 0}}}},
                   {.id = "body", .instances = {scenefile::placeController("skin")}}};
    return scene;
}

// Every test starts with a fresh arm.zozi from SetUp. A test that needs a different arm writes the
// same name again before it constructs the scene.
class Skins : public ::testing::Test {
protected:
    support::TempDataFolder data;
    support::NullDevice device;

    void SetUp() override {
        std::string error;
        data.write("arm.zozi", scenefile::write(arm(), &error));
        ASSERT_TRUE(error.empty()) << error;
    }

    // Searches depth first and returns the first skin, or null when the tree has none. The node
    // type is checked before the casts because static_cast verifies nothing at run time. The
    // result is a plain pointer that owns nothing, so callers keep the root alive while they use
    // it.
    static CSkinnedMesh* findSkin(scene::ISceneNode* node) {
        if (node->getType() == collada::NodeType::SkinnedMesh) {
            return static_cast<CSkinnedMesh*>(static_cast<scene::IMeshSceneNode*>(node)->getMesh().get());
        }
        for (scene::ISceneNode* child : node->getChildren()) {
            if (CSkinnedMesh* found = findSkin(child)) return found;
        }
        return nullptr;
    }

    /// The skinned positions (or normals) of the group's vertices, as a draw would compute them.
    std::vector<vector3df> skinnedPositions(CSkinnedMesh& mesh,
                                            video::E_VERTEX_ATTRIBUTE attribute = video::E_VERTEX_ATTRIBUTE::Position) {
        using collada::E_PREPARE_BUFFER_STEP;
        // The drawing step has to run before the stream is read, since it is what puts the skinned
        // values for the current pose there.
        const std::uint32_t result =
            mesh.onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP::Drawing, &device.driver(), 0);
        // A fatal ASSERT can't be used here, as it needs a function that returns void.
        EXPECT_EQ(result, static_cast<std::uint32_t>(video::E_DRIVER_ALLOCATION_RESULT::Allocated));
        const auto proxy = mesh.getMeshBuffer(0);
        const video::SVertexStream& stream = *proxy->getVertexStreams()->getStream(attribute);
        const video::SVertexStream::SMapBuffer<const void> positions(stream);
        std::vector<vector3df> out;
        // Reads vertices 1 to 4, so the result is shifted by one: element 0 is vertex 1 and
        // element 3 is vertex 4. The values are copied out before the buffer is released.
        for (std::uint32_t v = 1; v <= 4; ++v) out.push_back(positions.read<vector3df>(v));
        mesh.releaseProcessBuffer(&device.driver(), 0);
        return out;
    }
};

// The tolerance absorbs float rounding, for example from a quarter turn whose cosine does not come
// out as exactly 0. The first check prints the whole vector, because one component rarely explains
// a wrong pose.
void expectNear(const vector3df& actual, const vector3df& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << actual.x << " " << actual.y << " " << actual.z;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(Skins, ATwoBoneBendMatchesClosedFormPositions) {
    const auto root = CColladaDatabase::constructScene(&device.driver(), "arm.zozi", nullptr);
    ASSERT_TRUE(root);
    CSkinnedMesh* mesh = findSkin(root.get());
    ASSERT_NE(mesh, nullptr);

    // In the bind pose every vertex stays where it is.
    const std::vector<vector3df> rest = skinnedPositions(*mesh);
    // These are vertex 1 on the upper joint, vertex 3 shared by both and vertex 4 on the lower
    // joint, so each kind of binding is covered.
    expectNear(rest[0], {0, 0, 0});
    expectNear(rest[2], {1.5f, 0, 0});
    expectNear(rest[3], {2, 0, 0});

    // A quarter turn counterclockwise about z at the elbow: the forearm points up.
    root->getSceneNodeFromScopeID("lower")->setRotation(scenefile::turn(90, {0, 0, 1}));
    // The new rotation is local to the joint. The absolute transforms are brought up to date
    // before the mesh animates and is skinned, so that the skin sees the bent arm.
    root->updateAbsolutePosition(true);
    mesh->onAnimate(0);
    const std::vector<vector3df> bent = skinnedPositions(*mesh);
    expectNear(bent[0], {0, 0, 0});
    expectNear(bent[1], {1, 0, 0});
    expectNear(bent[2], {0.5f * 1.5f + 0.5f * 1, 0.5f * 0.5f, 0});  // halfway between its two joints' places
    // Vertex 4 starts at (2, 0, 0). The bind matrix takes it to (1, 0, 0), the turn to (0, 1, 0),
    // and the joint's place at x = 1 to (1, 1, 0).
    expectNear(bent[3], {1, 1, 0});
}

TEST_F(Skins, ATwoBoneBendTurnsTheNormalsWithTheirJoints) {
    scenefile::Scene scene = arm();
    // There has to be one normal for each position, including the undrawn vertex 0. All point
    // along y, across the arm, so the turn about z changes them.
    scene.geometries[0].normals.assign(scene.geometries[0].positions.size(), {0, 1, 0});
    std::string error;
    data.write("arm.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;
    const auto root = CColladaDatabase::constructScene(&device.driver(), "arm.zozi", nullptr);
    ASSERT_TRUE(root);
    CSkinnedMesh* mesh = findSkin(root.get());
    ASSERT_NE(mesh, nullptr);

    root->getSceneNodeFromScopeID("lower")->setRotation(scenefile::turn(90, {0, 0, 1}));
    root->updateAbsolutePosition(true);
    mesh->onAnimate(0);
    const std::vector<vector3df> normals = skinnedPositions(*mesh, video::E_VERTEX_ATTRIBUTE::Normal);
    // Vertex 1 hangs on the upper joint alone, which is not turned, so its normal is unchanged.
    expectNear(normals[0], {0, 1, 0});
    expectNear(normals[2], {-0.5f, 0.5f, 0});  // the sum of the two joints' turns, not renormalised
    expectNear(normals[3], {-1, 0, 0});
    // The positions are skinned as without normals.
    expectNear(skinnedPositions(*mesh)[3], {1, 1, 0});
}

TEST_F(Skins, AJointThatTheSceneLacksStaysWhereItWasBound) {
    scenefile::Scene scene = arm();
    // The skin still lists "lower" as its second joint; only the node is gone. Vertex 4 depends on
    // that joint alone, so it would show any displacement in full.
    scene.nodes[0].children.clear();  // no "lower"
    data.write("arm.zozi", scenefile::write(scene));
    const auto root = CColladaDatabase::constructScene(&device.driver(), "arm.zozi", nullptr);
    CSkinnedMesh* mesh = findSkin(root.get());
    ASSERT_NE(mesh, nullptr);
    expectNear(skinnedPositions(*mesh)[3], {2, 0, 0});
}

TEST_F(Skins, WithoutSkinningTheBindPoseIsPlacedByTheNode) {
    const auto root = CColladaDatabase::constructScene(&device.driver(), "arm.zozi", nullptr);
    CSkinnedMesh* mesh = findSkin(root.get());
    ASSERT_NE(mesh, nullptr);
    // The offset along z is one that the flat arm cannot produce itself, so it can only come from
    // the matrix passed in.
    const core::matrix4 world = translation({0, 0, 5});
    EXPECT_TRUE(mesh->getTransform(world).isIdentity()) << "skinned vertices are in world space";
    mesh->setIsSkinningEnabled(false);
    EXPECT_EQ(mesh->getTransform(world).getTranslation(), vector3df(0, 0, 5));
    // With skinning off, the stream is read without a prepare step and holds the bind pose. The
    // index is the raw vertex number here, so 4 is the same vertex as element 3 of
    // skinnedPositions.
    const auto proxy = mesh->getMeshBuffer(0);
    const video::SVertexStream::SMapBuffer<const void> positions(
        *proxy->getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position));
    expectNear(positions.read<vector3df>(4), {2, 0, 0});
    // Switching back must give skinned positions again, which shows that the toggle leaves the
    // mesh usable.
    mesh->setIsSkinningEnabled(true);
    expectNear(skinnedPositions(*mesh)[3], {2, 0, 0});
}

TEST_F(Skins, AnInfluenceThatNamesNoJointFailsTheLoad) {
    scenefile::Scene scene = arm();
    // Puts the bulk data in sections of the file, which is what lets the patch below find the
    // influences through the section table.
    scene.bulkData = scenefile::ImageWriter::Place::Section;
    std::vector<std::byte> bytes = scenefile::write(scene);
    // The influences are the last section: its start is in the last entry of the section table.
    std::uint32_t words[15];
    // Copied with memcpy because a byte buffer may not be read through a pointer to another type.
    std::memcpy(words, bytes.data(), sizeof words);
    const std::uint32_t size = words[3], removable = words[11], sections = words[12], tail = words[14];
    // The table is found by counting back from the file size. With a size of 1000, 100 removable
    // bytes and a tail of 40, it starts at 860. Entries take 8 bytes, so with 5 sections the last
    // begins at 892 and its start offset is read at 896.
    const std::uint32_t table = size - removable - tail;
    std::uint32_t last;
    std::memcpy(&last, &bytes[table + 8 * (sections - 1) + 4], 4);
    constexpr std::uint32_t Stride = 4 + 2 * 4;  // four joint bytes and two weights
    // The skin has two joints, so only 0 and 1 are valid and 7 names none. Overwriting one byte in
    // place leaves all sizes and offsets as written.
    bytes[last + Stride] = std::byte{7};         // the first joint of vertex 1
    data.write("arm.zozi", bytes);
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "arm.zozi"));
    EXPECT_TRUE(device.log.contains("an influence names no joint"));
}

TEST_F(Skins, AreNotClonedAndBoxTheirJoints) {
    const auto root = CColladaDatabase::constructScene(&device.driver(), "arm.zozi", nullptr);
    CSkinnedMesh* mesh = findSkin(root.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->clone(), nullptr);
    // The box spans the joints and not the vertices: it ends at x = 1, where "lower" sits,
    // although vertex 4 reaches x = 2.
    const core::aabbox3df box = mesh->getBoundingBox();
    expectNear(box.minEdge, {0, 0, 0});
    expectNear(box.maxEdge, {1, 0, 0});
}

/// A triangle at z = 0, with targets that move it to z = 2 and z = -4.
scenefile::Scene face(collada::SMorph::Method method, float smile, float frown) {
    // The three shapes share corner order and triangle and differ only in z, so corners correspond
    // by index when they are blended.
    const auto triangle = [](const char* id, float z) {
        return scenefile::Geometry{.id = id, .positions = {{0, 0, z}, {1, 0, z}, {0, 1, z}}, .groups = {{{0, 1, 2}}}};
    };
    scenefile::Scene scene;
    scene.geometries = {triangle("face", 0), triangle("smile", 2), triangle("frown", -4)};
    scene.morphs = {
        {.id = "mood", .source = "face", .targets = {{"smile", smile}, {"frown", frown}}, .method = method}};
    scene.nodes = {{.id = "head", .instances = {scenefile::placeController("mood")}}};
    return scene;
}

class Morphs : public ::testing::Test {
protected:
    support::TempDataFolder data;
    support::NullDevice device;

    /// The blended corners of the triangle.
    std::vector<vector3df> blend(const scenefile::Scene& scene, collada::CMorphingMesh** found = nullptr) {
        root = nullptr;  // lets the cache drop the file that the last case wrote
        data.write("face.zozi", scenefile::write(scene));
        root = CColladaDatabase::constructScene(&device.driver(), "face.zozi", nullptr);
        collada::CMorphingMesh* mesh = root ? root->getMorphingMesh("mood") : nullptr;
        if (found) *found = mesh;
        // A failed load gives an empty vector, so callers check the size or the mesh before they
        // index the result.
        return mesh ? blend(*mesh) : std::vector<vector3df>{};
    }
    // Blends the mesh already loaded, so weights changed since the load are kept.
    std::vector<vector3df> blend(collada::CMorphingMesh& mesh) {
        using collada::E_PREPARE_BUFFER_STEP;
        mesh.onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP::Drawing, &device.driver(), 0);
        const auto buffer = mesh.getMeshBuffer(0);
        const video::SVertexStream::SMapBuffer<const void> positions(
            *buffer->getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position));
        std::vector<vector3df> out;
        for (std::uint32_t v = 0; v < 3; ++v) out.push_back(positions.read<vector3df>(v));
        mesh.releaseProcessBuffer(&device.driver(), 0);
        return out;
    }

    // Keeps the scene alive after blend returns, since the mesh handed out is a plain pointer.
    // Declared after the device, it is destroyed before it.
    boost::intrusive_ptr<collada::CRootSceneNode> root;
};

TEST_F(Morphs, WeightsBlendTheTargetsByTheMethod) {
    using Method = collada::SMorph::Method;
    struct Case {
        Method method;
        float smile, frown;
        vector3df corner;  ///< Where (1, 0, 0) of the base goes.
    };
    // With both weights at 0.25, Normalized gives x = 0.5 + 0.25 + 0.25 = 1, while Relative keeps
    // the whole base and gives 1 + 0.25 + 0.25 = 1.5. Both give z = 0.5 - 1 = -0.5.
    const Case cases[] = {
        {Method::Normalized, 0.25f, 0.25f, {1, 0, 0.25f * 2 + 0.25f * -4}},   // the base keeps 0.5
        {Method::Relative, 0.25f, 0.25f, {1.5f, 0, 0.25f * 2 + 0.25f * -4}},  // targets are offsets
        {Method::Normalized, 0, 0, {1, 0, 0}},
        {Method::Normalized, 1, 0, {1, 0, 2}},  // the base's weight is 0 and is skipped
    };
    for (const Case& c : cases) {
        const std::vector<vector3df> corners = blend(face(c.method, c.smile, c.frown));
        ASSERT_EQ(corners.size(), 3u);
        // Corner 1 tells the methods apart by its x of 1. Corner 0 would come out the same under
        // both.
        expectNear(corners[1], c.corner);
    }
}

TEST_F(Morphs, AnimatedWeightsChangeTheBlend) {
    collada::CMorphingMesh* mesh = nullptr;
    blend(face(collada::SMorph::Method::Normalized, 0, 0), &mesh);
    ASSERT_NE(mesh, nullptr);
    // Targets are counted from 0 without the base, so 1 is "frown" and 2 is already past the end.
    // The base keeps the other half, which leaves y at 1 and moves z to -2.
    mesh->setWeight(1, 0.5f);
    EXPECT_EQ(mesh->getWeight(1), 0.5f);
    EXPECT_EQ(mesh->getWeight(2), 0.0f) << "out of range";
    expectNear(blend(*mesh)[2], {0, 1, 0.5f * -4});
    EXPECT_EQ(mesh->clone(), nullptr);
}

TEST(ModularSkins, SlotsBeyondTheCategoriesAreEmptyAndANegativeExtraCountAddsNone) {
    // Zeroed, the record has no categories, so the extra slots alone decide the module count.
    collada::SInstanceModularSkin record{};
    record.extraSlotCount = -5;
    const collada::CModularSkinnedMesh none(CColladaDatabase(), &record, nullptr, -1, true, nullptr);
    EXPECT_EQ(none.getModuleCount(), 0u);
    EXPECT_EQ(none.getMeshBufferCount(), 0u);

    record.extraSlotCount = 3;
    collada::CModularSkinnedMesh extra(CColladaDatabase(), &record, nullptr, -1, true, nullptr);
    EXPECT_EQ(extra.getModuleCount(), 3u);
    extra.setCategoryModule(2, 0, true);  // a slot without a category has no module to take
    // -1 stands for no module, both for an empty slot and for a name that is not found.
    EXPECT_EQ(extra.getCurrentModuleId(2), -1);
    EXPECT_EQ(extra.getCategoryName(0), nullptr);
    EXPECT_EQ(extra.getModuleId("#anything"), -1);
}

}  // namespace
