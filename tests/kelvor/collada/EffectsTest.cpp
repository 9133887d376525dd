/*
 * Builds materials and their renderers on a GL device and checks where effects come from: the
 * default effects file, the scene's own file or another file that a material names. writeScene()
 * parses effect text, packs it with materials into a scene file and puts that into the device's
 * data folder. The tests then open the file as a database, construct materials through the driver
 * and read values back with colorOf(). Files that name each other are loaded along with the first
 * one, so they have to be written before it is opened.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/res/HandleTable.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "support/GlDevice.h"
#include "support/SampleEffects.h"
#include "tools/effects/Parser.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace kelvor;
using collada::CColladaDatabase;
using collada::CResFileManager;
using video::SColorf;

/// Effects over the sample's unlit shaders.
constexpr const char* TintedEffects = R"(
shaders Unlit.vert Unlit.frag
effect "Tinted"
    define MATERIAL_COLOR
    parameter DiffuseColor colorf = 1 0 0 1
    technique clear
    technique fogged
        define MATERIAL_COLOR FOG
)";

class Effects : public ::testing::Test {
protected:
    support::GlDevice device;
    // Taken from the device, so it has to be declared after it: members are initialised in the
    // order of declaration.
    video::CMaterialRendererManager& renderers = *device.driver().getMaterialRendererManager();

    // Passing "" for the effects gives a file without any, whose materials must then find theirs
    // elsewhere. A failed ASSERT leaves only this helper, and the test that called it goes on.
    void writeScene(const char* name, std::vector<scenefile::Material> materials, const char* effects = TintedEffects) {
        effects::Parsed parsed = effects::parse(effects, "test.effects");
        ASSERT_TRUE(parsed) << parsed.error;
        scenefile::Scene scene;
        scene.effects = parsed.effects;
        scene.materials = std::move(materials);
        std::string error;
        const std::vector<std::byte> bytes = scenefile::write(scene, &error);
        ASSERT_TRUE(error.empty()) << error;
        device.data.write(name, bytes);
    }

    SColorf colorOf(const boost::intrusive_ptr<video::CMaterial>& material) {
        SColorf color;
        const std::uint16_t id = material->getMaterialRenderer()->getParameterID("DiffuseColor");
        // Fails the test if the parameter cannot be read, and the colour returned then says
        // nothing about the material.
        EXPECT_TRUE(material->getParameterCvt(id, 0, color));
        return color;
    }
};

TEST_F(Effects, TheBuiltInRenderersComeFromTheDefaultEffectsFile) {
    for (std::size_t type = 0; type < video::MaterialTypeCount; ++type) {
        if (static_cast<video::E_MATERIAL_TYPE>(type) == video::E_MATERIAL_TYPE::Reserved) continue;
        EXPECT_NE(renderers.createMaterialRenderer(static_cast<video::E_MATERIAL_TYPE>(type)), video::InvalidRendererID)
            << type;
    }
    // An error in the log fails the test even when each type got a valid renderer.
    for (const std::string& line : device.log.errors()) ADD_FAILURE() << line;
}

// Every 2D draw asks for a built-in type, so a missing file must not be looked for at each one.
TEST_F(Effects, AMissingDefaultEffectsFileIsLookedForAgainOnlyAfterAMount) {
    std::filesystem::remove(device.data / "DefaultEffects.zozi");
    // Counts the error lines about the default effects file, which means failed lookups: one that
    // succeeds adds nothing.
    const auto lookups = [&] {
        const auto lines = device.log.errors();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find("default effects file") != line.npos; });
    };
    const auto type = video::E_MATERIAL_TYPE::UnlitTexturedBlend;
    for (int draw = 0; draw < 100; ++draw) EXPECT_EQ(renderers.createMaterialRenderer(type), video::InvalidRendererID);
    EXPECT_EQ(lookups(), 1);

    ASSERT_TRUE(support::installSampleEffects(device.data.path()));
    // The file is installed again, but nothing has been mounted since the failure, so the
    // remembered result still stands and the count stays at 1.
    EXPECT_EQ(renderers.createMaterialRenderer(type), video::InvalidRendererID);
    EXPECT_EQ(lookups(), 1);

    // Mounting an archive makes the manager forget the failure, so the next request looks again
    // and finds the file.
    ASSERT_TRUE(device.fileSystem().addFolderFileArchive("effects/"));
    EXPECT_NE(renderers.createMaterialRenderer(type), video::InvalidRendererID);
    EXPECT_EQ(lookups(), 1);
}

TEST_F(Effects, MaterialsTakeTheirValuesOverTheEffectsDefaults) {
    // "red" sets nothing and shows the effect's default of 1 0 0 1. "short" gives three floats for
    // a colour of four, so its value is refused and it stays red.
    writeScene("tinted.zozi",
               {{.id = "red", .effect = "Tinted"},
                {.id = "green", .effect = "Tinted", .values = {{"DiffuseColor", SColorf(0, 1, 0, 1)}}},
                {.id = "fogged", .effect = "Tinted", .values = {{"look", scenefile::Technique{"fogged"}}}},
                {.id = "short", .effect = "Tinted", .values = {{"DiffuseColor", core::vector3df(0, 0, 1)}}}});
    const CColladaDatabase database(&device.resFiles(), "tinted.zozi");
    ASSERT_TRUE(database);
    const auto red = database.constructMaterial(&device.driver(), "red", nullptr);
    const auto green = database.constructMaterial(&device.driver(), "green", nullptr);
    ASSERT_TRUE(red && green);
    EXPECT_EQ(colorOf(red).r, 1);
    EXPECT_EQ(colorOf(green).g, 1);
    EXPECT_EQ(colorOf(green).r, 0);
    // The colours differ but the renderer is the same one, so a value set by a material must be
    // kept in the material and not in the renderer.
    EXPECT_EQ(red->getMaterialRenderer(), green->getMaterialRenderer());

    // "fogged" is the second technique of the effect, hence index 1.
    EXPECT_EQ(database.constructMaterial(&device.driver(), "fogged", nullptr)->getTechnique(), 1);
    device.log.clear();
    EXPECT_EQ(colorOf(database.constructMaterial(&device.driver(), "short", nullptr)).r, 1) << "refused, the default";
    EXPECT_TRUE(device.log.contains("parameter type mismatch when setting \"short/DiffuseColor\": want float4, got "
                                    "float3") ||
                device.log.contains("parameter type mismatch when setting \"short/DiffuseColor\": want colorf, got "
                                    "float3"))
        << (device.log.lines().empty() ? "" : device.log.lines().back());
}

TEST_F(Effects, TwoFilesWithAnEffectOfOneIdShareItsRenderer) {
    writeScene("first.zozi", {{.id = "a", .effect = "Tinted"}});
    writeScene("second.zozi", {{.id = "b", .effect = "Tinted"}});
    // Each file carries its own record of the effect, so equal results show that the renderer does
    // not depend on the file it is asked for through.
    const CColladaDatabase first(&device.resFiles(), "first.zozi"), second(&device.resFiles(), "second.zozi");
    EXPECT_EQ(first.constructEffect(&device.driver(), "Tinted", nullptr),
              second.constructEffect(&device.driver(), "Tinted", nullptr));
}

TEST_F(Effects, AMaterialFindsItsEffectInAnotherFileAndKeepsItLoaded) {
    writeScene("effects.zozi", {});
    writeScene("user.zozi", {{.id = "far", .effect = "Tinted", .effectFile = "effects.zozi"}}, "");
    // Taken before any of the files is loaded, as the level to come back to.
    const std::size_t handles = res::HandleTable::getLiveCount();
    {
        const CColladaDatabase user(&device.resFiles(), "user.zozi");
        ASSERT_TRUE(user);
        // The material still refers to the effects file, so its effect has to resolve even after
        // this request to unload it.
        device.resFiles().unload("effects.zozi", true);
        ASSERT_NE(user.getMaterial("far")->effect.get(), nullptr);
        EXPECT_STREQ(user.getMaterial("far")->effect->id.c_str(), "Tinted");
        EXPECT_TRUE(user.constructMaterial(&device.driver(), "far", nullptr));
    }
    device.resFiles().unloadAll();
    EXPECT_EQ(device.resFiles().getFileCount(), 0u);
    // Fewer handles than before are fine too; more would mean that a file left some behind.
    EXPECT_LE(res::HandleTable::getLiveCount(), handles);
}

TEST_F(Effects, AMissingEffectIsDrawnAsPinkWireframe) {
    writeScene("lost.zozi", {{.id = "lost", .effect = "Gone", .effectFile = "nowhere.zozi"}}, "");
    const CColladaDatabase database(&device.resFiles(), "lost.zozi");
    EXPECT_TRUE(device.log.contains("File : [nowhere.zozi] not found"));
    const auto material = database.constructMaterial(&device.driver(), "lost", nullptr);
    ASSERT_TRUE(material);
    EXPECT_STREQ(material->getMaterialRenderer()->getName(), "Material PinkWireFrame");
}

TEST_F(Effects, AChainOfFilesEachTakingItsEffectsFromTheNextEndsAtItsBound) {
    // Each file's material takes its effect from the next file, which is loaded in turn while the first still loads;
    // past the bound the next file is not loaded, and the material deepest in the chain draws as a missing effect.
    constexpr int kFiles = CResFileManager::MaxFileChain + 8;
    for (int i = 0; i < kFiles; ++i) {
        const std::string next = "chain" + std::to_string(i + 1) + ".zozi";
        // Only chain0 and the last file hold the effect. The files between have nothing but a
        // link, so each needs the next one.
        writeScene(("chain" + std::to_string(i) + ".zozi").c_str(),
                   {{.id = "link", .effect = "Tinted", .effectFile = next}}, i == 0 ? TintedEffects : "");
    }
    writeScene(("chain" + std::to_string(kFiles) + ".zozi").c_str(), {});
    {
        const CColladaDatabase first(&device.resFiles(), "chain0.zozi");
        ASSERT_TRUE(first);
        // The text spells out the number, so it has to change together with MaxFileChain.
        EXPECT_TRUE(device.log.contains("scene files name each other more than 32 deep"));
        // Exactly as many files as the bound are cached, so the one that went past it left no
        // entry.
        EXPECT_EQ(device.resFiles().getFileCount(), std::size_t{CResFileManager::MaxFileChain});
    }
    device.resFiles().unloadAll();
    EXPECT_EQ(device.resFiles().getFileCount(), 0u);
}

}  // namespace
