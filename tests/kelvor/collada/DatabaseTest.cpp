/*
 * Opens scene files written on the spot and checks what the database finds in them, which files it
 * refuses, and how long a file stays cached. SetUp() writes the common scene.zozi, and several
 * tests write further files whose extension callbacks fill the raw records directly. A database
 * object holds its file in the cache, so its scope matters: tests close it in an inner block
 * before they look at the cache or write the same name again. The log is cleared before a load
 * when a message has to belong to that load.
 */
#include "kelvor/collada/CColladaBinaryFileLoader.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CImage.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/mesh/IMeshCache.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace kelvor::collada;
using scenefile::ImageWriter;

/// Animations and segments, which the scene writer leaves to extensions.
void addAnimations(ImageWriter& image, SCollada& root) {
    const auto animations = image.createArray(root.animations, 2);
    const auto write = [&](SAnimation& animation, const char* id, SChannel::Type type, const char* target) {
        image.setString(animation.id, id);
        // The references into the image are written through after more strings and arrays are
        // added, so this code counts on the image not moving what it has handed out.
        SChannel& channel = image.createArray(animation.channels, 1)[0];
        channel.type = type;
        image.setString(channel.target, target);
        // One float a key, timed in milliseconds.
        SAnimationSampler& sampler = image.createArray(animation.samplers, 1)[0];
        sampler.keyTimeType = 4;
        sampler.outputType = 6;
        sampler.componentCount = 1;
    };
    // The id "x" is also that of the fixture's material. The search test needs this clash to show
    // which kind is found first.
    write(animations[0], "x", SChannel::Type::PositionY, "hero");
    write(animations[1], "turn", SChannel::Type::RotationLast, "hero");
    auto& segments = image.create(root.segments);
    const auto list = image.createArray(segments, 2);
    list[0] = {.start = 0, .end = 100};
    // Starts where the first segment ends, so there is no gap between them.
    list[1] = {.start = 100, .end = 200};
}

class Database : public ::testing::Test {
protected:
    support::TempDataFolder data;
    support::NullDevice device;

    void SetUp() override {
        scenefile::Scene scene;
        // No test writes elsewhere.zozi, so each load of this scene logs the missing file and
        // still succeeds.
        scene.materials = {{.id = "x", .effect = "Far", .effectFile = "elsewhere.zozi"}};
        scene.lights = {{.id = "lamp"}};
        scene.nodes = {{.id = "hero", .position = {1, 2, 3}, .scale = {4, 5, 6}, .children = {{.id = "hand"}}}};
        scene.extensions = {addAnimations};
        std::string error;
        const auto bytes = scenefile::write(scene, &error);
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a scene
        // that could not be written.
        ASSERT_TRUE(error.empty()) << error;
        data.write("scene.zozi", bytes);
    }
};

TEST_F(Database, FindSearchesTheKindsInOrderAndNarrowsTheMask) {
    const CColladaDatabase database(&device.resFiles(), "scene.zozi");
    ASSERT_TRUE(database);
    std::uint32_t kinds = CColladaDatabase::MaterialKind | CColladaDatabase::AnimationKind;
    EXPECT_EQ(database.find("x", kinds), database.getAnimation("x"));
    // The mask is passed by reference and comes back holding just the kind that was found. Both
    // kinds know "x", and the animation wins over the material.
    EXPECT_EQ(kinds, CColladaDatabase::AnimationKind);
    kinds = CColladaDatabase::MaterialKind;
    EXPECT_EQ(database.find("x", kinds), database.getMaterial("x"));
    kinds = 0;
    EXPECT_EQ(database.find("x", kinds), nullptr);
    // The scene has one material, at index 0, so 1 is the first index out of range.
    EXPECT_EQ(database.getMaterial(1), nullptr) << "an index out of range finds nothing";
}

TEST_F(Database, NodesAnimationsAndRestValues) {
    const CColladaDatabase database(&device.resFiles(), "scene.zozi");
    SNode* hero = database.getNode("hero");
    ASSERT_NE(hero, nullptr);
    // Equal addresses show that the lookup returns the record inside the loaded file and not a
    // copy.
    EXPECT_EQ(database.getNode("hand"), &hero->children[0]);
    EXPECT_EQ(database.getNode("nobody"), nullptr);

    // The channels are of the types PositionY and RotationLast, yet they are found by Position and
    // Rotation: the lookup goes by the group a type belongs to.
    EXPECT_EQ(database.getAnimation("hero", SChannel::Type::Position, 0), database.getAnimation("x"));
    EXPECT_EQ(database.getAnimation("hero", SChannel::Type::Rotation, 0), database.getAnimation("turn"));
    EXPECT_EQ(database.getAnimation("hero", SChannel::Type::Scale, 0), nullptr);

    void* value = nullptr;
    EXPECT_TRUE(database.getDefaultValue("hero", SChannel::Type::ScaleY, &value, nullptr));
    // The two types resolve differently: ScaleY gives the address of the y component, while
    // PositionY below gives the start of the whole position.
    EXPECT_EQ(value, &hero->scale.y);
    EXPECT_TRUE(database.getDefaultValue("hero", SChannel::Type::PositionY, &value, nullptr));
    EXPECT_EQ(value, &hero->position);
    EXPECT_TRUE(database.getDefaultValue("lamp", SChannel::Type::LightColor, &value, nullptr));
    EXPECT_EQ(value, &database.getLight("lamp")->color);
    EXPECT_FALSE(database.getDefaultValue("hero", SChannel::Type::None, &value, nullptr));
    // A failed lookup clears the pointer, which until then held the address of the light's colour.
    EXPECT_EQ(value, nullptr);

    // 150 lies between 100 and 200, the second segment.
    EXPECT_EQ(database.getAnimationSegment(150)->start, 100);
    EXPECT_EQ(database.getAnimationSegment(5000)->start, 100) << "after every segment, the last";
}

TEST_F(Database, AMaterialWhoseEffectFileIsMissingHasNoEffect) {
    const CColladaDatabase database(&device.resFiles(), "scene.zozi");
    EXPECT_EQ(database.getMaterial("x")->effect.get(), nullptr);
    EXPECT_TRUE(device.log.contains("File : [elsewhere.zozi] not found"));
}

TEST_F(Database, AParameterValueOfNoBytesIsStillAPointerThatTheFileLists) {
    // Setting the parameter resolves its value field even when no byte of it is read: a word that relocation did not
    // turn into a handle would index past the handle table. Small words are the handles of what is loaded already.
    struct Case {
        const char* what;
        SParam::E_TYPE type;
        std::uint32_t elements;
        bool listed;  ///< A value in the file, or the bare word below.
        // Written as it is into the value field when listed is false. A 0 there means that there
        // is no value, which is accepted.
        std::uint32_t word;
        bool refused;
    };
    const Case cases[] = {
        {"an empty array of colours over an unlisted word", SParam::E_TYPE::Colorf, 0, false, 1084, true},
        {"the same over the word of a handle that another file holds", SParam::E_TYPE::Colorf, 0, false, 1, true},
        {"a surface over an unlisted word", SParam::E_TYPE::Surface, 1, false, 1084, true},
        {"an empty array of colours with no value", SParam::E_TYPE::Colorf, 0, false, 0, false},
        {"an empty array of colours with a value", SParam::E_TYPE::Colorf, 0, true, 0, false},
        {"a surface with a value", SParam::E_TYPE::Surface, 1, true, 0, false},
    };
    const CColladaDatabase loaded(&device.resFiles(), "scene.zozi");  // holds handles of its own
    for (const Case& c : cases) {
        scenefile::Scene scene;
        scene.extensions = {[&](ImageWriter& image, SCollada& root) {
            SMaterial& material = image.createArray(root.materials, 1)[0];
            image.setString(material.id, "lit");
            // No effect goes with the material, so the file is taken or refused on account of its
            // parameter alone.
            image.setIndex(material.effect, -1);
            SSetParam& param = image.createArray(material.parameters, 1)[0];
            image.setString(param.name, "Tint");
            param.type = c.type;
            // The count is a value of its own in the image that the parameter points to, so it has
            // to be created before it can be set.
            image.create(param.elementCount) = c.elements;
            if (c.listed)
                image.setData(param.value, std::vector<float>{1, 0, 0, 1});
            else
                param.value.handle = c.word;
        }};
        std::string error;
        data.write("material.zozi", scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
        // Every case writes the same file name, so a message left from an earlier case would pass
        // for this one's.
        device.log.clear();
        {
            // Closed at the end of this block, so the cache lets the file go and the next case
            // reads its own bytes under the same name.
            const CColladaDatabase database(&device.resFiles(), "material.zozi");
            EXPECT_EQ(static_cast<bool>(database), !c.refused) << c.what;
            if (c.refused) {
                EXPECT_TRUE(device.log.contains("material.zozi")) << c.what;
            }
        }
    }
}

TEST_F(Database, ABindingIsToAStageOfTheShader) {
    // The stage indexes the shader's stages when the material's renderer is made, long after the file was taken.
    for (const std::uint8_t stage : {0, 1, 2, 128, 255}) {
        scenefile::Scene scene;
        scene.extensions = {[&](ImageWriter& image, SCollada& root) {
            SEffect& effect = image.createArray(root.effects, 1)[0];
            image.setString(effect.id, "lit");
            STechnique<SRenderStatesProgrammable>& technique = image.createArray(effect.programmable.techniques, 1)[0];
            image.setString(technique.name, "clear");
            SPass<SRenderStatesProgrammable>& pass = image.createArray(technique.passes, 1)[0];
            // A vertex and a fragment shader make two stages, which leaves 0 and 1 as the valid
            // indices.
            image.setString(pass.states.vertexShader, "Unlit.vert");
            image.setString(pass.states.fragmentShader, "Unlit.frag");
            SBinding& binding = image.createArray(pass.bindings, 1)[0];
            image.setString(binding.symbol, "WorldViewProjection");
            binding.kind = SBinding::GlobalKind;
            // 2 is the first value out of range. Read as signed bytes, 128 and 255 would be -128
            // and -1 and would pass a check that only asks for less than 2.
            binding.stage = stage;
            image.setString(binding.source, "WorldViewProjection");
        }};
        std::string error;
        data.write("effect.zozi", scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
        device.log.clear();
        // Lives for one pass of the loop, so the next stage's effect.zozi is not answered from the
        // cache.
        const CColladaDatabase database(&device.resFiles(), "effect.zozi");
        EXPECT_EQ(static_cast<bool>(database), stage < 2) << int{stage};
        if (stage >= 2) {
            EXPECT_TRUE(device.log.contains("effect.zozi")) << int{stage};
        }
    }
}

TEST_F(Database, WhatTheDatabaseMakesHasOneOwnerAndLetsItsFileGo) {
    // An image holds its file loaded, and a copied mesh holds the buffers it shares: each must go with its pointer.
    scenefile::Scene scene;
    scene.images = {{.id = "picture", .path = "picture.png"}};
    scene.geometries = {{.id = "tri", .positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, .groups = {{{0, 1, 2}}}}};
    std::string error;
    data.write("made.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;
    {
        const CColladaDatabase database(&device.resFiles(), "made.zozi");
        ASSERT_TRUE(database);
        const auto image = database.constructImage(0, nullptr);
        ASSERT_TRUE(image);
        // The returned pointer is the only owner. A count of 2 here would mean a reference that
        // nobody gives back, and the file would stay loaded.
        EXPECT_EQ(image->getReferenceCount(), 1);
        const auto mesh = database.constructGeometry(&device.driver(), 0);
        ASSERT_TRUE(mesh);
        const auto copy = mesh->clone();
        ASSERT_TRUE(copy);
        // The copy starts with a count of its own and does not take over that of the mesh it came
        // from.
        EXPECT_EQ(copy->getReferenceCount(), 1);
    }
    // The file is still on disk, so a false second argument asks for what is cached and loads
    // nothing. The objects above were destroyed in reverse order, the database last.
    EXPECT_FALSE(device.resFiles().get("made.zozi", false)) << "nothing that the file made holds it";
}

TEST_F(Database, AHandleKeepsItsFileUntilTheLastCopyGoes) {
    CResFileManager& cache = device.resFiles();
    {
        const CColladaDatabase first(&device.resFiles(), "scene.zozi");
        {
            const CColladaDatabase copy = first;  // NOLINT: the copy is the point
            EXPECT_EQ(copy.getFile(), first.getFile());
        }
        // The copy is gone, but the first handle still holds the file.
        EXPECT_TRUE(cache.get("scene.zozi", false));
    }
    EXPECT_FALSE(cache.get("scene.zozi", false));

    cache.setAutoUnload(false);
    { const CColladaDatabase kept(&device.resFiles(), "scene.zozi"); }
    EXPECT_TRUE(cache.get("scene.zozi", false)) << "auto-unload off leaves it cached";
    cache.setAutoUnload(true);
    // Switching auto-unload back on does not drop a file that is already unused, so one is left
    // here to unload.
    EXPECT_EQ(cache.unloadAll(), 1);
}

TEST_F(Database, TheSceneManagerPutsASceneFileUnderItsRootAndReportsNoMesh) {
    kelvor::scene::CSceneManager& scenes = device.sceneManager();
    const CColladaBinaryFileLoader loader(&scenes, &device.fileSystem());
    // The extension is accepted in the middle of a name too, not just at its end.
    EXPECT_TRUE(loader.isALoadableFileExtension("media/scene.zozi.bak"));
    EXPECT_FALSE(loader.isALoadableFileExtension("media/scene.zoz"));

    const std::size_t before = scenes.getRootSceneNode()->getChildren().size();
    // A scene file yields no mesh, so the result is null even though the load worked. What it made
    // shows up as one new child of the root.
    EXPECT_EQ(scenes.getMesh("scene.zozi"), nullptr);
    ASSERT_EQ(scenes.getRootSceneNode()->getChildren().size(), before + 1);
    kelvor::scene::ISceneNode* hero = scenes.getSceneNodeFromUID("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->getPosition().y, 2);
    // The new node is the last child, since it was added after those counted in before.
    EXPECT_FALSE(scenes.getRootSceneNode()->getChildren().back()->getAnimators().empty()) << "the file's animator";
    EXPECT_EQ(scenes.getMeshCache()->getMeshCount(), 0u);
    // This message is logged although the scene was loaded, so it does not by itself mean a
    // failure.
    EXPECT_TRUE(device.log.contains("Could not load mesh, file format seems to be unsupported"));
}

}  // namespace
