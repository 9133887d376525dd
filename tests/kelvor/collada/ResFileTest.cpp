#include "HandBuiltFiles.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/check/CheckRecords.h"
#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/res/File.h"
#include "kelvor/res/HandleTable.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/material/IEffectLibrary.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/NullDevice.h"
#include "support/Shell.h"
#include "support/TempFolder.h"
#include "tools/scenefile/ImageWriter.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace kelvor::collada;
using collada_test::Bytes;
using collada_test::HandBuiltChild;
using collada_test::HandBuiltParent;
using kelvor::res::HandleTable;

class ResFiles : public ::testing::Test {
protected:
    support::TempDataFolder data;
    support::NullDevice device;
    CResFileManager* manager = &device.resFiles();
    const std::size_t handlesBefore = HandleTable::getLiveCount();

    void write(const char* name, const Bytes& file) { data.write(name, file.data); }

    ~ResFiles() override {
        manager->unloadAll();
        EXPECT_EQ(manager->getFileCount(), 0u);
        EXPECT_EQ(HandleTable::getLiveCount(), handlesBefore);
    }
};

void expectTriangle(const CColladaDatabase& database) {
    ASSERT_TRUE(database);
    EXPECT_STREQ(database.getVersion(), "0,0,0,773");
    const SGeometry* geometry = database.getGeometry("tri");
    ASSERT_NE(geometry, nullptr);
    const SMesh* mesh = geometry->getMesh();
    ASSERT_NE(mesh, nullptr);
    const SSource& positions = mesh->getSources()[0];
    const auto* corners = reinterpret_cast<const float*>(positions.data.get());
    ASSERT_NE(corners, nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(corners[i], HandBuiltChild::Corners[i]) << i;
    const auto* indices = reinterpret_cast<const std::uint16_t*>(mesh->groups[0].indices.get());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(indices[i], HandBuiltChild::Triangle[i]) << i;
    EXPECT_EQ(database.getFile()->getImage().getTailSize(), 8u);
    // The streamed tail is reopened through the path that the load keeps.
    EXPECT_NE(database.getRoot().streamPath.get(), nullptr);
}

TEST_F(ResFiles, AHandBuiltFileResolvesIntoItsParentAndItsSectionsInEitherMode) {
    write("parent.zozi", HandBuiltParent::make());
    for (const bool separate : {false, true}) {
        write("child.zozi", HandBuiltChild::make(separate));
        {
            const CColladaDatabase database(&device.resFiles(), "child.zozi");
            expectTriangle(database);
            // The parent stays while the child points into it, even when the cache lets go of it.
            EXPECT_EQ(manager->unload("parent.zozi", true), CResFileManager::StillUsed);
            expectTriangle(database);
        }
        EXPECT_EQ(manager->getFileCount(), 0u) << "the last handle unloads the file";
    }
}

TEST_F(ResFiles, AHandBuiltFileLoadsFromAZipArchive) {
    write("parent.zozi", HandBuiltParent::make());
    write("little_endian_not_quantized.zozi", HandBuiltChild::make(false));
    ASSERT_TRUE(support::shell(data.path(), "zip -q child.zip little_endian_not_quantized.zozi"));
    const CColladaDatabase database(&device.resFiles(), "child.zip");
    expectTriangle(database);
}

// The default effects always load first, and are plain: a zipped scene file after a plain one is still read.
TEST_F(ResFiles, AZippedFileLoadsAfterAPlainOneUnlessZipIsCheckedOnce) {
    write("parent.zozi", HandBuiltParent::make());
    write("little_endian_not_quantized.zozi", HandBuiltChild::make(false));
    ASSERT_TRUE(support::shell(data.path(), "zip -q child.zip little_endian_not_quantized.zozi"));
    ASSERT_NE(manager->get("parent.zozi", true), nullptr);
    {
        const CColladaDatabase database(&device.resFiles(), "child.zip");
        expectTriangle(database);
    }
    manager->unloadAll();

    // Asked for, the rule holds: the first plain file turns the check off, and the archive is refused as a plain file.
    manager->setCheckZip(true, true);
    ASSERT_NE(manager->get("parent.zozi", true), nullptr);
    EXPECT_EQ(manager->get("child.zip", true), nullptr);
    manager->setCheckZip(true, false);
}

// A second device may come and go while the first lives; the first goes on loading scene files and effects.
TEST_F(ResFiles, AnotherDeviceThatEndsLeavesTheFirstOneItsCache) {
    write("parent.zozi", HandBuiltParent::make());
    write("child.zozi", HandBuiltChild::make(false));
    kelvor::video::IEffectLibrary* effects = kelvor::video::EffectLibrary;
    ASSERT_NE(effects, nullptr);
    {
        const support::NullDevice second;
        EXPECT_NE(&second.resFiles(), manager);
    }
    EXPECT_EQ(CResFileManager::of(&device.driver()), manager);
    EXPECT_EQ(kelvor::video::EffectLibrary, effects);
    const CColladaDatabase database(manager, "child.zozi");
    expectTriangle(database);
    EXPECT_TRUE(effects->open(&device.driver(), "parent.zozi", nullptr));
}

// Two devices at once: each loads through its own cache, from its own file system, and each driver's effects come
// from the files loaded for it. Neither the one made last nor any other device's cache answers for the other.
TEST_F(ResFiles, TwoDevicesAtOnceEachLoadThroughTheirOwnCacheAndFileSystem) {
    write("parent.zozi", HandBuiltParent::make());
    write("child.zozi", HandBuiltChild::make(false));
    data.write("second/only.zozi", HandBuiltChild::make(false).data);
    kelvor::video::IEffectLibrary& effects = *kelvor::video::EffectLibrary;
    const support::NullDevice second;
    CResFileManager& theirs = second.resFiles();
    ASSERT_NE(&theirs, manager);
    ASSERT_TRUE(second.fileSystem().addFolderFileArchive((data / "second").string().c_str()));
    {
        // Built through the first device's driver: its cache holds the file, the second's does not.
        const auto mine = effects.open(&device.driver(), "child.zozi", nullptr);
        ASSERT_TRUE(mine);
        EXPECT_TRUE(manager->get("child.zozi", false));
        EXPECT_FALSE(theirs.get("child.zozi", false));

        // The file that only the second device's file system has loads through its driver alone.
        EXPECT_FALSE(effects.open(&device.driver(), "only.zozi", nullptr));
        const auto only = effects.open(&second.driver(), "only.zozi", nullptr);
        ASSERT_TRUE(only);
        ASSERT_EQ(theirs.getFileCount(), 2u) << "the file and its parent";
        EXPECT_FALSE(manager->get("only.zozi", false));
        for (CResFile* file : theirs.getFiles()) EXPECT_EQ(file->getManager(), &theirs) << file->getName();
        for (CResFile* file : manager->getFiles()) EXPECT_EQ(file->getManager(), manager) << file->getName();

        // A database's file knows its cache, and a file named beside it is found through that cache.
        const CColladaDatabase database(&theirs, "only.zozi");
        expectTriangle(database);
        EXPECT_EQ(database.getResFileManager(), &theirs);
    }
    theirs.unloadAll();
    EXPECT_EQ(theirs.getFileCount(), 0u);
}

TEST_F(ResFiles, TheSameNameGivesTheSameFile) {
    write("parent.zozi", HandBuiltParent::make());
    CResFile* first = manager->get("parent.zozi", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->get("parent.zozi", true), first);
    EXPECT_EQ(manager->get("missing.zozi", false), nullptr);
    EXPECT_EQ(manager->unload("missing.zozi", false), CResFileManager::NotHeld);
    {
        const CColladaDatabase holder(first);
        EXPECT_EQ(manager->unloadAll(), 0) << "a held file stays";
        EXPECT_EQ(manager->unload("parent.zozi", false), CResFileManager::Kept);
    }
}

TEST_F(ResFiles, AFileWithoutItsParentFails) {
    write("child.zozi", HandBuiltChild::make(false));
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "child.zozi"));
    EXPECT_TRUE(device.log.contains("parent.zozi"));
}

TEST_F(ResFiles, FilesThatNameEachOtherAsParentsFail) {
    Bytes child = HandBuiltChild::make(false);
    write("parent.zozi", child);  // names itself
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "parent.zozi"));
    EXPECT_TRUE(device.log.contains("parents"));
}

TEST_F(ResFiles, TheRelocatedBitOnDiskDoesNotSkipRelocation) {
    write("parent.zozi", HandBuiltParent::make());
    Bytes child = HandBuiltChild::make(false);
    child.word(4, 0x80000000);  // the flags in the high half
    write("child.zozi", child);
    expectTriangle(CColladaDatabase(&device.resFiles(), "child.zozi"));
}

TEST_F(ResFiles, FaultsInTheLayoutFailTheLoad) {
    write("parent.zozi", HandBuiltParent::make());
    using Change = void (*)(Bytes&);
    const std::pair<const char*, Change> cases[] = {
        {"magic", [](Bytes& f) { f.data[0] = std::byte{'X'}; }},
        {"size", [](Bytes& f) { f.word(12, HandBuiltChild::Size + 4); }},
        {"entry count", [](Bytes& f) { f.word(16, 1u << 30); }},
        {"removable size", [](Bytes& f) { f.word(44, 0x7FFFFFF0); }},
        {"entry outside", [](Bytes& f) { f.word(60 + 8, HandBuiltChild::Size - 2); }},
        {"misaligned entry", [](Bytes& f) { f.word(60 + 12, HandBuiltChild::Root + 105); }},
        {"twice", [](Bytes& f) { f.word(60 + 12, HandBuiltChild::Root); }},
        {"value outside", [](Bytes& f) { f.word(HandBuiltChild::Geometry + 12, HandBuiltChild::Size + 100); }},
        {"not a section start", [](Bytes& f) { f.word(HandBuiltChild::Source + 12, HandBuiltChild::Positions + 4); }},
        {"index past the sources", [](Bytes& f) { f.half(HandBuiltChild::Indices + 2, 3); }},
        {"array past its block", [](Bytes& f) { f.word(HandBuiltChild::Root + 100, 100); }},
        {"a text without its end",
         [](Bytes& f) {
             std::memset(&f.data[HandBuiltChild::Indices], 'A', 8);
             f.word(HandBuiltChild::Geometry, HandBuiltChild::Indices);
         }},
        {"long parent name", [](Bytes& f) { f.word(HandBuiltChild::ParentName, 300); }},
        // An empty text, which would be gone once the sections are released.
        {"a text in a removable section", [](Bytes& f) { f.word(HandBuiltChild::Geometry, HandBuiltChild::Indices); }},
    };
    for (const auto& [name, change] : cases) {
        Bytes child = HandBuiltChild::make(false);
        change(child);
        write("child.zozi", child);
        device.log.clear();
        EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "child.zozi")) << name;
        EXPECT_TRUE(device.log.contains("child.zozi")) << name;
    }
}

TEST_F(ResFiles, AnEntryAtTheEndOfTheBodyThroughTheFilesOwnSlotFails) {
    // A base above the file's positions: a stored position below it wraps, and is read as one of the file's own slot.
    constexpr std::uint32_t Shift = 0x10000;
    Bytes file = HandBuiltParent::make();
    for (const std::uint32_t at : {20u, 32u, 60u, 64u, 68u, HandBuiltParent::Body}) {
        file.word(at, file.wordAt(at) + Shift);
    }
    write("shifted.zozi", file);
    EXPECT_STREQ(CColladaDatabase(&device.resFiles(), "shifted.zozi").getVersion(), "0,0,0,773");
    manager->unloadAll();

    file.word(68, collada_test::ParentBase + HandBuiltParent::Size);  // the end of the body, where no word lies
    write("shifted.zozi", file);
    device.log.clear();
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "shifted.zozi"));
    EXPECT_TRUE(device.log.contains("names no word"));
}

TEST_F(ResFiles, RemovableSectionsGoOnceTheirBuffersHoldCopies) {
    write("parent.zozi", HandBuiltParent::make());
    write("child.zozi", HandBuiltChild::make(true));
    const CColladaDatabase database(&device.resFiles(), "child.zozi");
    const auto mesh = database.constructGeometry(&device.driver(), "tri");
    ASSERT_TRUE(mesh);
    database.getFile()->releaseRemovableBuffer(1);
    EXPECT_FALSE(database.getFile()->getImage().hasSections());
    EXPECT_EQ(database.getGeometry("tri")->getMesh()->getSources()[0].data.get(), nullptr);
    const auto& streams = *mesh->getMeshBuffer(0)->getVertexStreams();
    const auto* copy = static_cast<const float*>(streams[0].buffer->getSystemCopy());
    ASSERT_NE(copy, nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(copy[i], HandBuiltChild::Corners[i]) << i;
}

TEST_F(ResFiles, AResidentImageIsRelocatedFromTheTableInsideIt) {
    // Header, a table of three entries at offset 60, the root, and its version text; positions are plain offsets.
    constexpr std::uint32_t Table = 60, Root = Table + 12, Text = Root + 188 + 4, Size = Text + 12;
    Bytes image(Size);
    collada_test::HandBuiltParent::header(image, Size, 3, 0, 0, 0, 0, 0);
    image.word(24, Table);
    image.word(Table + 4, 32);
    image.word(Table + 8, Root);
    image.word(32, Root);
    image.word(Root, Text);
    image.word(Text - 4, 9);
    image.text(Text, "0,0,0,773");
    const auto file = device.fileSystem().createMemoryReadFile(image.data.data(), Size, "resident.zozi");
    ASSERT_TRUE(file && file->isAllInMemory());
    CResFile* loaded = manager->get(file.get(), true, true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(CColladaDatabase(loaded).getVersion(), "0,0,0,773");

    image.word(Root, Size + 8);  // a pointer out of the image
    const auto bad = device.fileSystem().createMemoryReadFile(image.data.data(), Size, "bad.zozi");
    EXPECT_EQ(manager->get(bad.get(), true, true), nullptr);
}

TEST_F(ResFiles, ARootLaidOverTheHeaderIsRefused) {
    // A resident image whose root lies inside the header, so that one of its runtime words is the header's own root
    // field; the relocation table follows the record. Cleared before the walk (its "processed" word) or after it (its
    // stream path), that word would leave the root leading nowhere.
    for (const std::uint32_t root : {16u, 28u}) {
        constexpr std::uint32_t Table = 216, Size = Table + 8;
        Bytes image(Size);
        collada_test::HandBuiltParent::header(image, Size, 2, 0, 0, 0, 0, 0);
        image.word(24, Table);
        image.word(Table + 4, 32);
        image.word(32, root);
        kelvor::res::File file;
        ASSERT_FALSE(file.Init(image.data.data(), Size)) << root;
        const char* error = nullptr;
        EXPECT_EQ(checkRecords(file, error), nullptr) << root;
        EXPECT_NE(error, nullptr) << root;
        EXPECT_NE(file.getRoot(), nullptr) << root;
    }
}

TEST_F(ResFiles, ALoadHoldsOneHandleForEachFieldThatItRewrote) {
    // A resident image whose table lists thousands of fields, more than a load takes handles for at once; in the
    // damaged one an entry past the first few thousand names a field again.
    constexpr std::uint32_t Entries = 3000, Table = 60, Fields = Table + 4 * Entries;
    constexpr std::uint32_t Size = Fields + 4 * (Entries - 1);
    Bytes image(Size);
    collada_test::HandBuiltParent::header(image, Size, Entries, 0, 0, 0, 0, 0);
    image.word(24, Table);
    for (std::uint32_t i = 1; i < Entries; ++i) {
        image.word(Table + 4 * i, Fields + 4 * (i - 1));
        image.word(Fields + 4 * (i - 1), Fields);
    }
    const std::size_t before = HandleTable::getLiveCount();
    {
        kelvor::res::File file;
        ASSERT_FALSE(file.Init(image.data.data(), Size));
        EXPECT_EQ(HandleTable::getLiveCount(), before + (Entries - 1));
        const auto* at = reinterpret_cast<const std::byte*>(&file.getHeader());
        EXPECT_TRUE(file.isRelocatedField(at + Fields));
        EXPECT_TRUE(file.isRelocatedField(at + Fields + 4 * (Entries - 2)));
        EXPECT_FALSE(file.isRelocatedField(at + Table + 4));
    }
    EXPECT_EQ(HandleTable::getLiveCount(), before);

    constexpr std::uint32_t Again = 2600;
    image.word(Table + 4 * Again, Fields);
    {
        kelvor::res::File file;
        EXPECT_TRUE(file.Init(image.data.data(), Size));
        EXPECT_STREQ(file.getError(), "a word is listed twice");
        // The fields before the fault keep theirs until the file goes; none is taken for a field not reached.
        EXPECT_EQ(HandleTable::getLiveCount(), before + (Again - 1));
    }
    EXPECT_EQ(HandleTable::getLiveCount(), before);
}

TEST_F(ResFiles, NodesAndControllersThatContainThemselvesFailTheLoad) {
    using scenefile::ImageWriter;
    {
        ImageWriter image;
        SCollada& root = image.createRoot<SCollada>();
        SVisualScene& scene = image.createArray(root.visualScenes, 1)[0];
        SNode& node = image.createArray(scene.nodes, 1)[0];
        image.setString(node.id, "self");
        node.children.count = 1;
        image.point(node.children.elements.handle, &node);
        write("nodes.zozi", Bytes{image.finish()});
    }
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "nodes.zozi"));
    EXPECT_TRUE(device.log.contains("a node contains itself"));
    {
        ImageWriter image;
        SCollada& root = image.createRoot<SCollada>();
        SController& controller = image.createArray(root.controllers, 1)[0];
        image.setString(controller.id, "loop");
        SSkin& skin = image.createAs<SSkin>(controller.data);
        image.setUrl(skin.sourceUrl, "loop");
        skin.influenceCount = 1;
        write("loop.zozi", Bytes{image.finish()});
    }
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "loop.zozi"));
    EXPECT_TRUE(device.log.contains("a controller deforms itself"));
}

TEST_F(ResFiles, AnAnimationWithoutItsSamplersFailsTheLoad) {
    // Every channel reads the sampler beside it: an animation that drives a node from no sampler is damaged.
    using scenefile::ImageWriter;
    ImageWriter image;
    SCollada& root = image.createRoot<SCollada>();
    SAnimation& animation = image.createArray(root.animations, 1)[0];
    image.setString(animation.id, "moves");
    SChannel& channel = image.createArray(animation.channels, 1)[0];
    channel.type = SChannel::Type::Position;
    image.setString(channel.target, "node");
    write("unsampled.zozi", Bytes{image.finish()});
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "unsampled.zozi"));
    EXPECT_TRUE(device.log.contains("an animation without its samplers"));
}

TEST_F(ResFiles, ANodeArrayThatAnotherParentCountsFurtherIsCheckedToItsEnd) {
    using scenefile::ImageWriter;
    ImageWriter image;
    SCollada& root = image.createRoot<SCollada>();
    SVisualScene& scene = image.createArray(root.visualScenes, 1)[0];
    const std::span<SNode> parents = image.createArray(scene.nodes, 2);
    SNode* shared = image.createArray(parents[0].children, 2).data();
    parents[0].children.count = 1;
    // The second parent counts both nodes of the array; only it reaches the second, whose camera has no record.
    parents[1].children.count = 2;
    image.point(parents[1].children.elements.handle, shared);
    image.createArray(shared[1].instances, 1)[0].type = SInstance::Type::Camera;
    write("shared.zozi", Bytes{image.finish()});
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "shared.zozi"));
    EXPECT_TRUE(device.log.contains("an instance without its record"));
}

TEST_F(ResFiles, RecordsThatOverlapOneAnotherFailTheLoad) {
    using scenefile::ImageWriter;
    ImageWriter image;
    SCollada& root = image.createRoot<SCollada>();
    SVisualScene& scene = image.createArray(root.visualScenes, 1)[0];
    SNode& node = image.createArray(scene.nodes, 1)[0];
    image.setString(node.id, "n");
    // The node's instance lies over the root's runtime list of bindings, which the load fills in: its type would
    // change under it.
    node.instances.count = 1;
    image.point(node.instances.elements.handle, reinterpret_cast<std::byte*>(&root) + 8);
    write("overlap.zozi", Bytes{image.finish()});
    EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "overlap.zozi"));
    EXPECT_TRUE(device.log.contains("records that overlap one another"));
}

// What the load writes once the check is over (runtime fields cleared, indices turned into pointers, a segment's
// offsets fixed up at its first use) must not lie over a word that the check read for something else: the release and
// the engine would walk what the check never proved.
TEST_F(ResFiles, WordsThatTheLoadWritesOverWhatTheCheckReadFailTheLoad) {
    using scenefile::ImageWriter;
    struct Case {
        const char* name;
        void (*lay)(ImageWriter&, SCollada&);
        const char* line;
    };
    const Case cases[] = {
        {"a record of another type that starts where an image does, its texture field among its words",
         [](ImageWriter& image, SCollada& root) {
             SImage& picture = image.createArray(root.images, 1)[0];
             SVisualScene& scene = image.createArray(root.visualScenes, 1)[0];
             SNode& node = image.createArray(scene.nodes, 1)[0];
             node.instances.count = 1;
             image.point(node.instances.elements.handle, &picture);
         },
         "records that overlap one another"},
        {"a parameter's element count that is a material's effect index, which becomes a pointer",
         [](ImageWriter& image, SCollada& root) {
             image.setString(image.createArray(root.effects, 1)[0].id, "fx");
             SMaterial& material = image.createArray(root.materials, 1)[0];
             material.effect.handle = 0;
             SSetParam& param = image.createArray(material.parameters, 1)[0];
             param.type = SParam::E_TYPE::Float;
             image.point(param.elementCount.handle, &material.effect);
             image.createArrayAs<float>(param.value, 1)[0] = 1;
         },
         "a field that the load fills in lies over data that the check read"},
        {"a parameter's element count that is a segment's size, which the streaming writes as it loads the data",
         [](ImageWriter& image, SCollada& root) {
             SAnimationSegment& segment = image.createArray(image.create(root.segments), 1)[0];
             segment.size = 1;
             SMaterial& material = image.createArray(root.materials, 1)[0];
             material.effect.handle = static_cast<std::uint32_t>(-1);
             SSetParam& param = image.createArray(material.parameters, 1)[0];
             param.type = SParam::E_TYPE::Float;
             image.point(param.elementCount.handle, &segment.size);
             image.createArrayAs<float>(param.value, 1)[0] = 1;
         },
         "a field that the load fills in lies over data that the check read"},
        {"two segments' tables of sources, the second's count the first's offset that its fix-up turns into a pointer",
         [](ImageWriter& image, SCollada& root) {
             const std::span<SAnimationSegment> segments = image.createArray(image.create(root.segments), 2);
             segments[0].state = segments[1].state = 1;
             const std::span<std::uint32_t> table = image.createArrayAs<std::uint32_t>(segments[0].data, 5);
             table[0] = 2;
             image.point(segments[1].data.handle, &table[2]);
         },
         "records that overlap one another"},
        {"a segment's table of sources laid over an image, its one offset over the image's kind",
         [](ImageWriter& image, SCollada& root) {
             SImage& picture = image.createArray(root.images, 1)[0];
             picture.unused4 = 1;
             auto& segments = image.create(root.segments);
             SAnimationSegment& segment = image.createArray(segments, 1)[0];
             segment.state = 1;
             image.point(segment.data.handle, &picture.unused4);
         },
         "records that overlap one another"},
    };
    for (const Case& each : cases) {
        ImageWriter image;
        each.lay(image, image.createRoot<SCollada>());
        write("laid-over.zozi", Bytes{image.finish()});
        device.log.clear();
        EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "laid-over.zozi")) << each.name;
        EXPECT_TRUE(device.log.contains(each.line)) << each.name;
        manager->unloadAll();
    }
}

// The writer packs positions into 16 bits around their middle. Every finite range fits, from two neighbouring floats
// far from the origin to the widest there is, and decodes to within half a step (plus the float rounding of the
// decoding) of each position; one that is not finite fails the write.
TEST_F(ResFiles, QuantizedPositionsOfAnyFiniteRangeDecodeWithinAStep) {
    constexpr float Largest = std::numeric_limits<float>::max();
    const struct {
        const char* what;
        std::vector<float> xs;
    } cases[] = {
        {"two neighbours far out", {1e7f, 1e7f + 1}},
        {"many steps far out", {1e7f, 1e7f + 1, 1e7f + 2, 1e7f + 65'536}},
        {"the widest range", {-Largest, Largest, 0}},
        {"all one value", {3, 3, 3}},
        {"the smallest floats",
         {0, std::numeric_limits<float>::denorm_min(), 2 * std::numeric_limits<float>::denorm_min()}},
        {"small and large", {-1e-30f, 5e30f, 1}},
    };
    for (const auto& [what, xs] : cases) {
        SCOPED_TRACE(what);
        scenefile::Geometry geometry{.id = "far", .layout = scenefile::Geometry::Layout::Quantized};
        for (const float x : xs) geometry.positions.push_back({x, -x, 0});
        std::vector<std::uint32_t> indices;
        for (std::uint32_t i = 0; i + 2 < xs.size() + 2; ++i)
            indices.push_back(i % static_cast<std::uint32_t>(xs.size()));
        geometry.groups = {{.indices = indices}};
        scenefile::Scene scene;
        scene.geometries = {geometry};
        std::string error;
        data.write("far.zozi", scenefile::write(scene, &error));
        ASSERT_EQ(error, "");
        {
            const CColladaDatabase database(&device.resFiles(), "far.zozi");
            ASSERT_TRUE(database);
            const SMesh* mesh = database.getGeometry("far")->getMesh();
            ASSERT_TRUE(mesh && mesh->getLayout());
            const SInterleavedLayout& layout = *mesh->getLayout();
            const kelvor::video::SDecodeRecord& decode = *layout.decodeRecords[0].get();
            for (std::size_t v = 0; v < xs.size(); ++v) {
                std::int16_t stored[3];
                std::memcpy(stored, layout.data.get() + v * layout.stride + layout.offsets[0], sizeof stored);
                for (int c = 0; c < 2; ++c) {
                    const double scale = (&decode.scale.x)[c], offset = (&decode.offset.x)[c];
                    const double expected = c == 0 ? xs[v] : -static_cast<double>(xs[v]);
                    const double decoded = static_cast<double>(
                        static_cast<float>(stored[c] * (&decode.scale.x)[c] + (&decode.offset.x)[c]));
                    // Half a step, and the rounding of the float product and sum.
                    const double slack = scale / 2 + 2 * std::abs(decoded) * std::numeric_limits<float>::epsilon();
                    EXPECT_LE(std::abs(decoded - expected), slack + 1e-45) << v << " " << c << " " << offset;
                }
            }
        }
        manager->unloadAll();
    }
    scenefile::Geometry bad{.id = "bad", .layout = scenefile::Geometry::Layout::Quantized};
    bad.positions = {{0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0}, {1, 1, 1}};
    bad.groups = {{.indices = {0, 1, 2}}};
    scenefile::Scene scene;
    scene.geometries = {bad};
    std::string error;
    scenefile::write(scene, &error);
    EXPECT_NE(error.find("not finite"), std::string::npos) << error;
}

// Damage that leaves the records sound but changes the vertices into values that the writer never makes: a block of
// the vertex data inverted, a position moved out of the box, a normal made long, a NaN. The file still loads, and the
// log names it once; the whole one says nothing.
// Files of megabytes, loaded in turn and at sizes that fit in one another's memory, each read as itself: bodies from
// whatever block an earlier file left, none reaching another's records.
TEST_F(ResFiles, LargeFilesLoadedInTurnEachFindTheirOwnRecords) {
    const auto large = [](const std::string& prefix, int geometries) {
        scenefile::Scene scene;
        for (int g = 0; g < geometries; ++g) {
            scenefile::Geometry geometry{.id = prefix + std::to_string(g)};
            for (int v = 0; v < 300; ++v) geometry.positions.push_back({float(v), 0, float(g)});
            scenefile::Group group;
            for (std::uint32_t i = 0; i + 2 < 300; ++i) group.indices.insert(group.indices.end(), {i, i + 1, i + 2});
            geometry.groups = {group};
            scene.geometries.push_back(std::move(geometry));
        }
        std::string error;
        std::vector<std::byte> bytes = scenefile::write(scene, &error);
        EXPECT_EQ(error, "");
        return bytes;
    };
    struct Case {
        const char* name;
        const char* prefix;
        int geometries;
    };
    // About 2 MB, a little smaller, under a megabyte, twice as large, and the first again.
    const Case cases[] = {
        {"a.zozi", "a", 400}, {"b.zozi", "b", 360}, {"c.zozi", "c", 150}, {"d.zozi", "d", 700}, {"a.zozi", "a", 400}};
    for (const Case& c : cases) data.write(c.name, large(c.prefix, c.geometries));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CColladaDatabase database(manager, c.name);
        ASSERT_TRUE(database);
        for (const Case& other : cases) {
            const std::string last = std::string(other.prefix) + std::to_string(other.geometries - 1);
            EXPECT_EQ(database.getGeometry(last.c_str()) != nullptr, other.prefix == c.prefix) << last;
        }
        const SGeometry* geometry = database.getGeometry((std::string(c.prefix) + "0").c_str());
        ASSERT_NE(geometry, nullptr);
        ASSERT_NE(geometry->getMesh(), nullptr);
        EXPECT_EQ(geometry->getMesh()->groups.size(), 1u);
    }
}

TEST_F(ResFiles, DoubtfulVerticesAreNamedWithTheirFile) {
    using Layout = scenefile::Geometry::Layout;
    scenefile::Geometry quad{.id = "quad",
                             .positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                             .normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
                             .texCoords = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
                             .groups = {{.indices = {0, 1, 2, 0, 2, 3}}}};
    const auto bytesOf = [](const scenefile::Geometry& geometry) {
        scenefile::Scene scene;
        scene.geometries = {geometry};
        std::string error;
        const std::vector<std::byte> bytes = scenefile::write(scene, &error);
        EXPECT_EQ(error, "");
        return bytes;
    };
    const std::vector<std::byte> whole = bytesOf(quad);
    // The first vertex's position; the bounding box's lower corner, which holds the same, comes before the vertices.
    const float first[3] = {-1, 0, -1};
    const auto find = [&](auto from) {
        return std::search(from, whole.end(), reinterpret_cast<const std::byte*>(first),
                           reinterpret_cast<const std::byte*>(first) + sizeof first);
    };
    const auto corner = find(whole.begin());
    ASSERT_NE(corner, whole.end());
    const auto at = find(corner + 1);
    ASSERT_NE(at, whole.end());
    std::vector<std::byte> inverted = whole;
    for (auto byte = inverted.begin() + (at - whole.begin()); byte != inverted.begin() + (at - whole.begin()) + 64;)
        *byte++ = ~*byte;

    const auto changed = [&](auto change) {
        scenefile::Geometry geometry = quad;
        change(geometry);
        return bytesOf(geometry);
    };
    const struct {
        const char* what;
        std::vector<std::byte> file;
        const char* doubt;
    } cases[] = {
        {"whole", whole, nullptr},
        {"inverted in a block of its vertices", inverted, "in quad"},
        // The format does not ask normals to be of unit length.
        {"normals of length 2 and 3", changed([](scenefile::Geometry& g) {
             g.normals = {{0, 2, 0}, {0, 3, 0}, {2, 0, 0}, {0, 0, -2}};
         }),
         nullptr},
        {"an infinite normal",
         changed([](scenefile::Geometry& g) { g.normals[3].z = -std::numeric_limits<float>::infinity(); }),
         "a normal that is not a number"},
        {"a NaN in a texture coordinate",
         changed([](scenefile::Geometry& g) { g.texCoords[0][1].x = std::numeric_limits<float>::quiet_NaN(); }),
         "a value that is not a number"},
        {"a NaN in a texture coordinate of the last vertex",
         changed([](scenefile::Geometry& g) { g.texCoords[0][3].y = std::numeric_limits<float>::quiet_NaN(); }),
         "a value that is not a number"},
        {"values whose sum passes the largest float", changed([](scenefile::Geometry& g) {
             for (auto& normal : g.normals) normal = {0, 3e38f, 0};
         }),
         nullptr},
        {"sources apart, whole", changed([](scenefile::Geometry& g) { g.layout = Layout::Separate; }), nullptr},
        {"sources apart, an infinite tangent", changed([](scenefile::Geometry& g) {
             g.layout = Layout::Separate;
             g.tangents = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, std::numeric_limits<float>::infinity()}};
         }),
         "a value that is not a number"},
        {"sources apart, a NaN in the last position", changed([](scenefile::Geometry& g) {
             g.layout = Layout::Separate;
             g.positions[3].x = std::numeric_limits<float>::quiet_NaN();
         }),
         "a position that is not a number"},
        {"with colours between the floats", changed([](scenefile::Geometry& g) {
             g.colors = std::vector<kelvor::video::SColor>(4, kelvor::video::SColor(255, 255, 255, 255));
         }),
         nullptr},
        {"with colours, a NaN normal", changed([](scenefile::Geometry& g) {
             g.colors = std::vector<kelvor::video::SColor>(4, kelvor::video::SColor(255, 255, 255, 255));
             g.normals[0].x = std::numeric_limits<float>::quiet_NaN();
         }),
         "a normal that is not a number"},
    };
    for (const auto& [what, file, doubt] : cases) {
        SCOPED_TRACE(what);
        data.write("quad.zozi", file);
        device.log.clear();
        {
            const CColladaDatabase database(&device.resFiles(), "quad.zozi");
            EXPECT_TRUE(database);
        }
        manager->unloadAll();
        if (!doubt) {
            EXPECT_FALSE(device.log.contains("damaged vertices"));
            continue;
        }
        EXPECT_TRUE(device.log.contains("quad.zozi"));
        EXPECT_TRUE(device.log.contains(doubt));
        EXPECT_TRUE(device.log.contains("damaged vertices"));
    }

    // A position outside the box that the writer made from the positions.
    std::vector<std::byte> outside = whole;
    const float far[3] = {5, 0, -1};
    std::memcpy(&outside[static_cast<std::size_t>(at - whole.begin())], far, sizeof far);
    data.write("quad.zozi", outside);
    device.log.clear();
    EXPECT_TRUE(CColladaDatabase(&device.resFiles(), "quad.zozi"));
    EXPECT_TRUE(device.log.contains("a position outside the mesh's bounding box"));
}

TEST_F(ResFiles, CutAndMutatedFilesFailOrLoadCleanly) {
    write("parent.zozi", HandBuiltParent::make());
    const Bytes child = HandBuiltChild::make(true);
    for (std::size_t size = 0; size < child.data.size(); ++size) {
        Bytes cut(size);
        std::copy_n(child.data.begin(), size, cut.data.begin());
        write("child.zozi", cut);
        EXPECT_FALSE(CColladaDatabase(&device.resFiles(), "child.zozi")) << size;
    }
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        Bytes mutated = child;
        for (int flips = 0; flips < 3; ++flips) {
            mutated.data[random() % mutated.data.size()] ^= std::byte(1u << (random() % 8));
        }
        write("child.zozi", mutated);
        const CColladaDatabase database(&device.resFiles(), "child.zozi");
        // Whatever loads is walked as a user would walk it.
        if (const SGeometry* geometry = database ? database.getGeometry(0) : nullptr) {
            if (const SMesh* mesh = geometry->getMesh()) {
                for (const SSource& source : mesh->getSources()) (void)source.data.get();
            }
        }
    }
}

}  // namespace
