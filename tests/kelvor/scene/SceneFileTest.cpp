/*
 * Writes scenes to memory and reads them back, checking what survives the trip and what the loader
 * passes over. The helpers carry documents as raw bytes in a string: saved() makes one from a
 * manager, wide() makes one from plain text, load() feeds either to a manager, and narrowed()
 * makes one legible for comparison. Round trips load into a second manager, so what is found there
 * can only have come from the document. Most checks then count nodes or look for a line in the
 * recorded log.
 */
#include "SceneFixture.h"

#include "kelvor/io/CMemoryReadFile.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/scene/ISceneUserDataSerializer.h"
#include "kelvor/scene/factory/CDefaultSceneNodeAnimatorFactory.h"
#include "support/RecordedLog.h"

#include <string>

namespace {

std::string saved(CSceneManager& manager, ISceneUserDataSerializer* userData = nullptr) {
    io::CMemoryWriteFile file;
    EXPECT_TRUE(manager.saveScene(&file, userData));
    // The size is passed along because each character of a wide document holds zero bytes, at
    // which a plain C string would end.
    return {reinterpret_cast<const char*>(file.getBuffer()), static_cast<std::size_t>(file.getBufferSize())};
}

bool load(CSceneManager& manager, const std::string& text, ISceneUserDataSerializer* userData = nullptr) {
    io::CMemoryReadFile file(text.data(), static_cast<std::int32_t>(text.size()), "scene.xml", false);
    return manager.loadScene(&file, userData);
}

/// The text of a wide document, for messages.
std::string narrowed(const std::string& bytes) {
    std::string text;
    // Starts at 4 to pass over the byte order mark, then keeps the lowest byte of each four: 12
    // bytes give the two characters at 4 and 8. Characters beyond one byte lose their upper part,
    // and an incomplete unit at the end is dropped.
    for (std::size_t i = 4; i + 3 < bytes.size(); i += 4) text += bytes[i];
    return text;
}

/// A wide XML document from plain text, as the scene writer makes them.
std::string wide(const std::string& text) {
    // FF FE 00 00 marks little-endian UTF-32. The two zeros are added by count, since a literal
    // assigned to a string ends at its first zero.
    std::string bytes = "\xFF\xFE";
    bytes += std::string(2, '\0');
    // The letter A becomes 41 00 00 00. This holds for ASCII text only.
    for (const char c : text) bytes += std::string{c, '\0', '\0', '\0'};
    return bytes;
}

// Counts the given node too, so a scene with nothing but its root gives 1.
std::size_t countNodes(const ISceneNode& node) {
    std::size_t count = 1;
    for (const ISceneNode* child : node.getChildren()) count += countNodes(*child);
    return count;
}

struct SceneFiles : SceneFixture {};

TEST_F(SceneFiles, ASceneSurvivesSaveLoadAndSaveButForItsDebugObjects) {
    manager->setAmbientLight({0.25f, 0.5f, 0.75f, 1});
    ISceneNode* group = manager->addSceneNode("empty");
    group->setName("group");
    group->setPosition({1, 2, 3});
    ISceneNode* lamp = manager->addSceneNode("light", group);
    lamp->setScale({2, 2, 2});
    ASSERT_TRUE(CDefaultSceneNodeAnimatorFactory(manager, nullptr).createSceneNodeAnimator("rotation", lamp));
    manager->addSceneNode("billBoard", group)->setName("sign");
    manager->addSceneNode("particleSystem");
    ISceneNode* debug = manager->addSceneNode("empty");
    // Only the parent is marked; the light below it must vanish from the file along with it.
    debug->setIsDebugObject(true);
    manager->addSceneNode("light", debug);

    const std::string first = saved(*manager);
    const auto other = manager->createNewSceneManager();
    ASSERT_TRUE(load(*other, first));
    // Saving what was loaded must give the same text again, so anything that loading drops or
    // alters shows as a difference. The debug objects don't disturb this, as the first text
    // already lacks them.
    EXPECT_EQ(narrowed(saved(*other)), narrowed(first));

    // The root, then the group, the lamp, the sign and the particle system.
    EXPECT_EQ(countNodes(*other->getRootSceneNode()), 1u + 4u);  // the debug object and its light are left out
    EXPECT_EQ(other->getAmbientLight().b, 0.75f);
    ISceneNode* read = other->getSceneNodeFromName("group");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getPosition(), vector3df(1, 2, 3));
    ASSERT_EQ(read->getChildren().size(), 2u);
    // Children keep their order through the file: the lamp was added before the sign, so it comes
    // first.
    const ISceneNode* readLamp = read->getChildren().front();
    EXPECT_EQ(readLamp->getScale(), vector3df(2, 2, 2));
    ASSERT_EQ(readLamp->getAnimators().size(), 1u);

    // A node with materials says so with an empty element, which loading reads and leaves be.
    EXPECT_NE(narrowed(first).find("<materials>\n\t\t</materials>"), std::string::npos);
    EXPECT_TRUE(other->getSceneNodeFromName("sign"));
    EXPECT_TRUE(other->getSceneNodeFromType(E_SCENE_NODE_TYPE::ParticleSystem));
}

TEST_F(SceneFiles, UnknownTypesAndElementsAreSkippedWithTheirContent) {
    support::RecordedLog log;
    const std::string text = wide(
        "<?xml version=\"1.0\"?><kelvor_scene>"
        "<node type=\"nothing\"><node type=\"empty\"/></node>"
        "<strange/>"
        "<node type=\"empty\"><node type=\"empty\"/></node>"
        "</kelvor_scene>");
    ASSERT_TRUE(load(*manager, text));
    // The root and the two nested nodes of the last branch. The empty node inside the unknown type
    // is not made, and the branch after the strange element shows that reading went on.
    EXPECT_EQ(countNodes(*root), 1u + 2u);
    EXPECT_TRUE(log.contains("Could not create scene node of unknown type: nothing"));
    EXPECT_TRUE(log.contains("Found unknown element in kelvor scene file: strange"));

    // Another outer element is no scene: nothing is made, and that is no failure.
    EXPECT_TRUE(load(*manager, wide("<?xml version=\"1.0\"?><world><node type=\"empty\"/></world>")));
    // Still the three nodes of the first load: a foreign document neither adds to the scene nor
    // empties it.
    EXPECT_EQ(countNodes(*root), 3u);
    // A file that can't be opened is a failure, unlike the foreign document above.
    EXPECT_FALSE(manager->loadScene("missing.xml"));
    EXPECT_TRUE(log.contains("Unable to open scene file: missing.xml"));
}

TEST_F(SceneFiles, NestingDeeperThanAnySceneIsCutOff) {
    support::RecordedLog log;
    std::string text = "<?xml version=\"1.0\"?><kelvor_scene>";
    for (int i = 0; i < 5000; ++i) text += "<node type=\"empty\">";
    for (int i = 0; i < 5000; ++i) text += "</node>";
    // This last node sits directly under the outer element. It is made only if the reader skips
    // the 4745 levels past the limit and then finds its way back to the right depth.
    text += "<node type=\"empty\"/></kelvor_scene>";
    ASSERT_TRUE(load(*manager, wide(text)));
    // Depths 1 to 255 are made, and the sibling after the cut-off tree too.
    EXPECT_EQ(countNodes(*root), 1u + (CSceneManager::MaxSceneFileNesting - 1) + 1u);
    EXPECT_TRUE(log.contains("Scene nodes nest too deep"));
}

/// Keeps a number with every node, and notes the nodes that were made.
struct Numbering final : ISceneUserDataSerializer {
    // Keeps a reference, so the file system must outlive the serializer.
    explicit Numbering(io::IFileSystem& files) : files(files) {}
    void onCreateNode(ISceneNode* node) override { made.push_back(node); }
    void onReadUserData(ISceneNode* node, io::IAttributes* data) override {
        read.emplace_back(node, data->getInt("Number"));
    }
    boost::intrusive_ptr<io::IAttributes> createUserData(ISceneNode* node) override {
        // Null means that the node gets no user data. The test below relies on it: of its two
        // nodes only the one with an ID set is read back with a number.
        if (node->getID() < 0) return nullptr;
        const auto data = files.createEmptyAttributes();
        // Ten times the ID, so that the number read back can't be mistaken for the ID itself: 4
        // gives 40.
        data->addInt("Number", node->getID() * 10);
        return data;
    }
    io::IFileSystem& files;
    // Plain pointers in the order of the calls, valid only while the loaded scene keeps its nodes.
    std::vector<ISceneNode*> made;
    std::vector<std::pair<ISceneNode*, int>> read;
};

TEST_F(SceneFiles, UserDataGoesThroughTheSerializer) {
    manager->addSceneNode("empty")->setID(4);
    manager->addSceneNode("empty");
    Numbering writing(*device->getFileSystem());
    const std::string text = saved(*manager, &writing);

    const auto other = manager->createNewSceneManager();
    // A second serializer, so that its lists hold nothing but the calls made while loading.
    Numbering reading(*device->getFileSystem());
    ASSERT_TRUE(load(*other, text, &reading));
    ASSERT_EQ(reading.read.size(), 1u);
    EXPECT_EQ(reading.read[0].second, 40);
    EXPECT_EQ(reading.read[0].first->getID(), 4);
    EXPECT_EQ(reading.made.size(), 3u);  // two nodes and the root, the root last
    EXPECT_EQ(reading.made.back(), other->getRootSceneNode());
}

}  // namespace
