/*
 * Tests the scene manager as the place where nodes are made, meshes are loaded and cached, and
 * whole trees are copied. Many checks concern ownership: a parent holds its nodes, the cache holds
 * its meshes, and a counted pointer in a test keeps either alive after its holder lets go. Others
 * fix how names are matched, which differs between node types and mesh files.
 */
#include "SceneFixture.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/io/CMemoryReadFile.h"
#include "kelvor/scene/factory/CDefaultSceneNodeFactory.h"
#include "kelvor/scene/mesh/IMeshCache.h"
#include "kelvor/scene/mesh/IMeshLoader.h"
#include "kelvor/scene/mesh/SAnimatedMesh.h"
#include "support/RecordedLog.h"

namespace {

using SceneManager = SceneFixture;

TEST_F(SceneManager, MakesNodesByTypeName) {
    ISceneNode* camera = manager->addSceneNode("camera");
    // Adding a camera by name also makes it the active one.
    EXPECT_EQ(camera, manager->getActiveCamera());
    EXPECT_EQ(camera->getParent(), root);
    for (const char* name : {"light", "empty"}) {
        const ISceneNode* node = manager->addSceneNode(name, camera);
        EXPECT_STREQ(manager->getSceneNodeTypeName(node->getType()), name);
        EXPECT_EQ(node->getParent(), camera);
        // The one reference is the parent's; the plain pointer returned here doesn't count, so the
        // node lives only as long as its parent keeps it.
        EXPECT_EQ(node->getReferenceCount(), 1);
    }
    // Type names match by exact case. The next name is a known type, but no node is made for it
    // either.
    EXPECT_EQ(manager->addSceneNode("Camera"), nullptr);
    EXPECT_EQ(manager->addSceneNode("shadowVolume"), nullptr);
}

TEST_F(SceneManager, TheDefaultFactoryListsEveryStockTypeAndMakesWhatExists) {
    CDefaultSceneNodeFactory factory(manager, nullptr, nullptr);
    ASSERT_EQ(factory.getCreatableSceneNodeTypeCount(), 16u);
    // Valid indexes run from 0 to 15, so 16 is the first one past the end. It gives Unknown, or
    // null when a name is asked for.
    EXPECT_EQ(factory.getCreateableSceneNodeType(16), E_SCENE_NODE_TYPE::Unknown);
    EXPECT_EQ(factory.getCreateableSceneNodeTypeName(16u), nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(factory.getCreateableSceneNodeType(0)), 0x65627563u);
    EXPECT_STREQ(factory.getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE::ShadowVolume), "shadowVolume");
    EXPECT_EQ(factory.getTypeFromName("Cube"), E_SCENE_NODE_TYPE::Unknown);
    EXPECT_EQ(factory.getTypeFromName("billBoard"), E_SCENE_NODE_TYPE::Billboard);
    // Being listed doesn't mean that a type can be made: the name was found above, yet the result
    // is null.
    EXPECT_EQ(factory.addSceneNode(E_SCENE_NODE_TYPE::ShadowVolume, nullptr), nullptr);

    const auto loose = factory.addSceneNode("empty", nullptr);
    ASSERT_TRUE(loose);
    // Without a parent the returned pointer is the sole owner.
    EXPECT_EQ(loose->getReferenceCount(), 1);
    EXPECT_EQ(loose->getParent(), nullptr);

    const auto first = factory.addSceneNode("camera", nullptr);
    // The returned pointer is gone after this statement. The plain one stays good because the root
    // now holds the camera.
    const ISceneNode* second = factory.addSceneNode(E_SCENE_NODE_TYPE::Camera, root).get();
    EXPECT_NE(first.get(), second);
    EXPECT_EQ(manager->getActiveCamera(), second);
}

TEST_F(SceneManager, OffersFilesToTheNewestLoaderFirstAndCachesTheMesh) {
    struct Loader : IMeshLoader {
        Loader(std::vector<std::string>& out, bool loads) : journal(out), succeeds(loads) {}
        // Compares by exact case, yet Crate.BOX is accepted below: the manager passes the name in
        // lower case.
        bool isALoadableFileExtension(const char* name) const override {
            return std::string_view(name).ends_with(".box");
        }
        boost::intrusive_ptr<IAnimatedMesh> createMesh(io::IReadFile* file) override {
            // Reading a byte moves the file on. The journal shows x for both loaders, so the file
            // is rewound before the next one is asked; otherwise the second would read y.
            char first = 0;
            file->read(&first, 1);
            journal.push_back(first + std::string(succeeds ? " loaded" : " refused"));
            return succeeds ? makeRef<SAnimatedMesh>() : nullptr;
        }
        // Shared by the three loaders, so it records the order of calls across them.
        std::vector<std::string>& journal;
        bool succeeds;
    };
    std::vector<std::string> journal;
    // The refusing loader is added last and is therefore asked first. The second then succeeds,
    // and the oldest is not asked at all.
    for (const bool succeeds : {true, true, false})
        manager->addExternalMeshLoader(makeRef<Loader>(journal, succeeds).get());

    const support::RecordedLog log;
    const auto mesh = manager->getMesh(makeRef<io::CMemoryReadFile>("xy", 2, "Crate.BOX", false).get());
    ASSERT_NE(mesh, nullptr);
    // Found in the cache under another case. The journal in the next check has no third entry, so
    // no loader ran again.
    EXPECT_EQ(manager->getMesh("CRATE.box"), mesh);
    EXPECT_THAT(journal, ElementsAre("x refused", "x loaded"));

    EXPECT_EQ(manager->getMesh("missing.box"), nullptr);
    EXPECT_EQ(manager->getMesh(makeRef<io::CMemoryReadFile>("xy", 2, "a.txt", false).get()), nullptr);
    EXPECT_TRUE(log.contains("Could not load mesh, because file could not be opened."));
    EXPECT_TRUE(log.contains("Could not load mesh, file format seems to be unsupported"));
}

TEST_F(SceneManager, TheMeshCacheKeepsNamesInOrderAndDropsUnusedMeshes) {
    IMeshCache& cache = *manager->getMeshCache();
    const auto sphere = cache.addSphereMesh(0, "B", 2, 4, 4);
    // The name is taken, regardless of case, so the radius of 9 is ignored and the first sphere
    // comes back.
    EXPECT_EQ(cache.addSphereMesh(0, "b", 9, 4, 4), sphere);
    for (const char* name : {"c", "\xE9", "a"}) cache.addMesh(name, makeRef<SAnimatedMesh>());
    // The order is that of signed characters: the byte E9 counts as -23 and comes before a, which
    // is 97. The sphere, named B, then follows a at index 2.
    EXPECT_STREQ(cache.getMeshFilename(0u), "\xE9");
    EXPECT_EQ(cache.getMeshIndex(sphere->getMesh(0).get()), 2);

    EXPECT_TRUE(cache.setMeshFilename(sphere.get(), "z"));
    // Renaming sorts the entry anew: E9, a, c, z puts the sphere at 3.
    EXPECT_EQ(cache.getMeshByIndex(3), sphere);
    // The three other meshes are held by the cache alone and go; the sphere is still held by this
    // test.
    cache.clearUnusedMeshes();
    EXPECT_EQ(cache.getMeshCount(), 1u);
    cache.removeMesh(sphere.get());
    EXPECT_FALSE(cache.isMeshLoaded("z"));
    EXPECT_EQ(cache.getMeshFilename(sphere.get()), nullptr);
}

TEST_F(SceneManager, ACopyHasItsOwnTreeWhoseNodesMayOutliveIt) {
    add()->setName("crate");
    auto copy = manager->createNewSceneManager(true);
    // A counted pointer, because the node has to stay after its manager is gone.
    const boost::intrusive_ptr<ISceneNode> crate = copy->getSceneNodeFromName("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->getSceneManager(), copy.get());
    EXPECT_EQ(copy->getMeshCache(), manager->getMeshCache());
    // Drops the last reference to the copy. The node must then report no manager instead of
    // keeping a stale pointer.
    copy = nullptr;
    EXPECT_EQ(crate->getSceneManager(), nullptr);
}

TEST_F(SceneManager, TheRootsAttributesAreTheManagers) {
    manager->setAmbientLight({0.5f, 0, 0});
    io::CAttributes attributes;
    root->serializeAttributes(&attributes);
    // Sets another light, so that the old one can come back only through the root's attributes.
    // The position given to the root next must leave no trace.
    manager->setAmbientLight({0, 0, 0});
    root->setPosition(1, 2, 3);
    root->deserializeAttributes(&attributes);
    EXPECT_EQ(manager->getAmbientLight(), video::SColorf(0.5f, 0, 0));
    EXPECT_EQ(root->getAbsolutePosition(), vector3df(0, 0, 0));
}

}  // namespace
