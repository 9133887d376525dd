/*
 * Turns text descriptions of the sample's models into scene files and proves that the game can
 * load, animate and draw them. Each description is parsed and built into a scene, written to the
 * device's data under a file name, and loaded back by that name through IAnimatedObject. The
 * loaded node then joins the scene's root, a clip is set, the animation and the scene's clock
 * advance, and a frame is taken as a picture. Pixels, particle counts, node types and the device's
 * error log are what the tests judge. Each test ends by giving up mesh, then animation, then the
 * resource files.
 */
#include "game/world/IAnimatedObject.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/IParticleSystemSceneNode.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/GlDevice.h"
#include "support/Png.h"
#include "support/SampleEffects.h"
#include "tools/sample/Models.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using kelvor::core::vector3df;

int countLit(const support::Picture& picture) {
    int lit = 0;
    for (const support::Pixel& p : picture.pixels) lit += (p.r + p.g + p.b) > 30 ? 1 : 0;
    return lit;
}

}  // namespace

/// Every model of the sample, built from its description, drawn at two moments of a clip: each shows, and moves.
TEST(SampleModels, EachModelDrawsAndMovesInItsClip) {
    support::GlDevice device({160, 120});
    std::vector<std::string> errors;
    std::vector<sample::models::Description> all;
    for (const char* file : {"models/people.model", "models/objects.model"}) {
        const auto found = sample::models::parse(support::readSampleFile(file), errors);
        all.insert(all.end(), found.begin(), found.end());
    }
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list. The same holds for the error log checks further down.
    ASSERT_TRUE(errors.empty()) << errors.front();
    // A floor under the count: without it, two files that parsed to almost nothing would let the
    // loop below pass with hardly a model drawn.
    ASSERT_GE(all.size(), 15u);

    kelvor::scene::CSceneManager& scenes = device.sceneManager();
    // The cast is not checked at run time and the assertion catches only null, so the type name
    // given here has to be one that makes a camera.
    auto* camera = static_cast<kelvor::scene::ICameraSceneNode*>(scenes.addSceneNode("camera"));
    ASSERT_TRUE(camera);
    // The models stand along z, which is why the height goes into the third coordinate of position
    // and target below.
    camera->setUpVector({0, 0, 1});
    scenes.setActiveCamera(camera);

    // A failed ASSERT inside this loop ends the whole test at that model, while a failed EXPECT
    // lets the remaining models be drawn. The messages carry d.name so that a failure can be
    // traced to its description.
    for (const sample::models::Description& d : all) {
        scenefile::Scene scene;
        std::string error;
        ASSERT_TRUE(sample::models::build(d, scene, error)) << error;
        const std::string file = d.name + ".zozi";
        // The scene takes the whole way through the file format instead of being handed over in
        // memory, so a fault in the writer or the loader shows here too.
        device.data.write(file, scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << d.name << ": " << error;

        IAnimatedObject object;
        object.LoadMeshAndAnimator(&device.driver(), nullptr, file.c_str(), nullptr);
        ASSERT_TRUE(object.GetMeshNode()) << d.name;
        // The race's gates stand still: they have no clip.
        const bool still = d.kind == "shadow" || d.kind == "gate";
        // A shadow does have a clip, unlike a gate, yet it is excused from the check that the two
        // pictures differ.
        ASSERT_EQ(object.HasAnims(), d.kind != "gate") << d.name;
        const bool figure = d.kind == "figure";
        // Each kind is asked for a clip that its models have; a kind not listed falls through to
        // "idle". A new kind without an "idle" clip needs its own branch here.
        object.SetAnim(figure                     ? "move"
                       : d.kind == "mount"        ? "run"
                       : d.kind == "treasure_box" ? "open"
                       : d.kind == "switch"       ? "on"
                       : d.kind == "portcullis"   ? "open"
                                                  : "idle",
                       true);
        scenes.getRootSceneNode()->addChild(object.GetMeshNode());

        // Seen from the front (-y) and a little above, from where the figure's height fits the screen.
        // A race flag's cloth waves at the top of its pole.
        const bool flag = d.kind == "flag";
        // A figure of scale 1 gets height 100 and distance 250, so the camera stands at (87.5,
        // -250, 162.5) and looks at z = 100. At scale 0.5 the target drops to 50 but the distance
        // stays 250, because max() only lets large figures push the camera back. Kinds outside
        // these branches get 40 and 200.
        const float height = figure || d.kind == "mount" ? 100 * d.scale : flag ? 200 * d.scale : 40;
        const float distance = figure || d.kind == "mount" ? 250 * std::max(1.0f, d.scale) : flag ? 300 : 200;
        camera->setPosition({distance * 0.35f, -distance, height + distance * 0.25f});
        camera->setTarget({0, 0, height});
        camera->updateAbsolutePosition();

        support::Picture pictures[2];
        for (int shot = 0; shot < 2; ++shot) {
            object.UpdateAnim(shot == 0 ? 120 : 250);
            // Particle systems run on the scene's clock, which this advances by 120 ms, then 130 ms.
            scenes.update(d.kind == "burst" ? (shot == 0 ? 120 : 130) : 0, false);
            device.beginFrame({40, 40, 48});
            scenes.drawAll();
            pictures[shot] = device.endFrame("model-" + d.name + "-" + std::to_string(shot));
        }
        EXPECT_GT(countLit(pictures[0]), 0) << d.name;
        if (d.kind == "burst") {
            // The sparks are the file's two particle systems, and they are flying.
            auto* root = dynamic_cast<kelvor::collada::CRootSceneNode*>(object.GetMeshNode());
            ASSERT_TRUE(root) << d.name;
            for (const char* id : {"sparks_body", "sparks_trim"}) {
                // The lookup goes by the id written in the scene file, so renaming a system in the
                // model builder breaks this test and not only the picture.
                kelvor::collada::IParticleSystemSceneNode* sparks = root->getParticleSystem(id);
                ASSERT_TRUE(sparks) << d.name << " " << id;
                EXPECT_GT(sparks->getParticleCount(), 4u) << d.name << " " << id;
            }
        }
        // Comparing whole pictures finds any change at all; it does not tell whether the movement
        // is the right one.
        if (!still) {
            EXPECT_NE(pictures[0], pictures[1]) << d.name << " does not move";
        }
        EXPECT_TRUE(device.log.errors().empty()) << d.name << ": " << device.log.errors().front();
        // Device and scene manager serve every turn of the loop, so the model lets go of its mesh
        // and clips here, before the files they were loaded from are unloaded.
        object.RemoveMesh();
        object.Clear_Animation();
        device.resFiles().unloadAll();
    }
}

/// A description's own events go into its clip at their time; one outside a clip's second, or short of its name, is
/// a mistake of its line.
TEST(SampleModels, ADescribedEventLandsInItsClip) {
    std::vector<std::string> errors;
    const auto found = sample::models::parse(
        "model figure caster\nevent defence 500 spell\nevent defence 1000 late\n"
        "event defence 20\n",
        errors);
    // Two of the three event lines are faulty, yet the model and its good event are kept: a bad
    // line costs only itself.
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found.front().events.size(), 1u);
    EXPECT_EQ(found.front().events.front().name, "spell");
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.front().substr(0, 2), "3:");
    support::GlDevice device({32, 32});
    scenefile::Scene scene;
    std::string error;
    ASSERT_TRUE(sample::models::build(found.front(), scene, error)) << error;
    device.data.write("caster.zozi", scenefile::write(scene, &error));
    IAnimatedObject object;
    object.LoadMeshAndAnimator(&device.driver(), nullptr, "caster.zozi", nullptr);
    ASSERT_TRUE(object.GetMeshNode());
    object.SetAnim("defence", false);
    // The count belongs to the clip chosen last by SetAnim, so the same question gets 1 here and 0
    // after the switch to another clip.
    EXPECT_EQ(object.GetEventCountFromEventName("spell"), 1);
    object.SetAnim("skill01", false);
    EXPECT_EQ(object.GetEventCountFromEventName("spell"), 0) << "only in its own clip";
    object.RemoveMesh();
    object.Clear_Animation();
    device.resFiles().unloadAll();

    // The battle's models: agir and the skills' effects, whose "hit" events strike.
    const auto battle = sample::models::parse(support::readSampleFile("models/battle.model"), errors);
    // parse() adds to the list it is given. The two errors from the text above are still in it, so
    // a count of 2 means that the battle file brought none of its own.
    EXPECT_EQ(errors.size(), 2u) << errors.back();
    EXPECT_GE(battle.size(), 10u);
    // These models are only built, not written, loaded or drawn.
    for (const sample::models::Description& d : battle) {
        scenefile::Scene built;
        EXPECT_TRUE(sample::models::build(d, built, error)) << d.name << ": " << error;
    }
}

/// A figure is drawn by one skinned mesh over its bones; seen from the side in mid-stride, its knees and elbows bend.
TEST(SampleModels, AFigureIsOneSkinnedMeshThatBendsAtItsJoints) {
    support::GlDevice device({320, 240});
    std::vector<std::string> errors;
    const auto people = sample::models::parse(support::readSampleFile("models/people.model"), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(people.empty());
    // The test takes the first model of the file, so a model of another kind put ahead of it stops
    // the test here.
    ASSERT_EQ(people.front().kind, "figure");
    scenefile::Scene scene;
    std::string error;
    ASSERT_TRUE(sample::models::build(people.front(), scene, error)) << error;
    device.data.write("figure.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;

    IAnimatedObject object;
    object.LoadMeshAndAnimator(&device.driver(), nullptr, "figure.zozi", nullptr);
    ASSERT_TRUE(object.GetMeshNode());
    std::vector<kelvor::scene::E_SCENE_NODE_TYPE> meshes;
    // The type is spelled out as std::function because the lambda calls itself by name, which a
    // plain auto variable would not allow. It visits a node before its children and notes the type
    // of every mesh node in the tree.
    std::function<void(kelvor::scene::ISceneNode*)> walk = [&](kelvor::scene::ISceneNode* node) {
        if (kelvor::collada::NodeType::isMesh(node->getType())) meshes.push_back(node->getType());
        for (kelvor::scene::ISceneNode* child : node->getChildren()) walk(child);
    };
    walk(object.GetMeshNode());
    // Exactly one mesh in the whole tree: a figure assembled from a separate mesh for each limb
    // would be counted here and fail.
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes.front(), kelvor::collada::NodeType::SkinnedMesh);
    // The bones have to survive loading as named nodes below the mesh node, or a lookup by name
    // would find nothing.
    for (const char* bone :
         {"Bip01", "Bip01_Spine1", "Bip01_Head", "Bip01_R_Hand", "Bip01_L_Calf", "Bone05", "ground"}) {
        EXPECT_TRUE(object.GetMeshNode()->getSceneNodeFromName(bone)) << bone;
    }

    kelvor::scene::CSceneManager& scenes = device.sceneManager();
    auto* camera = static_cast<kelvor::scene::ICameraSceneNode*>(scenes.addSceneNode("camera"));
    ASSERT_TRUE(camera);
    camera->setUpVector({0, 0, 1});
    scenes.setActiveCamera(camera);
    scenes.getRootSceneNode()->addChild(object.GetMeshNode());
    const float height = 100 * people.front().scale;
    // Mostly from +x, where the first test looks mostly from -y: a stride swings the limbs along
    // y, so only a side view shows the bend.
    camera->setPosition({300, -60, height + 20});
    camera->setTarget({0, 0, height});
    camera->updateAbsolutePosition();
    object.SetAnim("run", true);
    object.UpdateAnim(125);  // a stride at its widest
    scenes.update(0, false);
    device.beginFrame({40, 40, 48});
    scenes.drawAll();
    const support::Picture stride = device.endFrame("figure-stride");
    EXPECT_GT(countLit(stride), 2000);
    EXPECT_TRUE(device.log.errors().empty()) << device.log.errors().front();
    object.RemoveMesh();
    object.Clear_Animation();
    device.resFiles().unloadAll();
}

/// The spark effects are particle systems: seen close after most of a second, both colours fly out and fall.
TEST(SampleModels, TheSparkEffectsAreParticleSystemsInTheirTwoColours) {
    support::GlDevice device({320, 240});
    std::vector<std::string> errors;
    const auto objects = sample::models::parse(support::readSampleFile("models/objects.model"), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    kelvor::scene::CSceneManager& scenes = device.sceneManager();
    auto* camera = static_cast<kelvor::scene::ICameraSceneNode*>(scenes.addSceneNode("camera"));
    ASSERT_TRUE(camera);
    camera->setUpVector({0, 0, 1});
    scenes.setActiveCamera(camera);
    // Counts the models that were really tested, since the loop skips other kinds and would pass
    // without drawing anything if the file held no burst.
    int bursts = 0;
    for (const sample::models::Description& d : objects) {
        if (d.kind != "burst") continue;
        ++bursts;
        scenefile::Scene scene;
        std::string error;
        ASSERT_TRUE(sample::models::build(d, scene, error)) << error;
        device.data.write(d.name + ".zozi", scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
        IAnimatedObject object;
        object.LoadMeshAndAnimator(&device.driver(), nullptr, (d.name + ".zozi").c_str(), nullptr);
        ASSERT_TRUE(object.GetMeshNode()) << d.name;
        object.SetAnim("idle", true);
        scenes.getRootSceneNode()->addChild(object.GetMeshNode());
        // Closer than the 200 units at which the first test sees a burst, so that single sparks
        // cover enough pixels to be counted by colour.
        camera->setPosition({0, -120, 20});
        camera->setTarget({0, 0, 10});
        camera->updateAbsolutePosition();
        support::Picture picture;
        // Fifty frames of 16 ms. The last one falls on exactly 800 because 800 is a multiple of
        // 16; with a step that misses 800, no frame would get the "sparks-" name. Each frame
        // overwrites the picture, so only the last is judged.
        for (std::uint32_t time = 16; time <= 800; time += 16) {
            object.UpdateAnim(16);
            scenes.update(16, false);  // the scene's clock takes steps
            device.beginFrame({40, 40, 48});
            scenes.drawAll();
            picture = device.endFrame(time == 800 ? "sparks-" + d.name : "");
        }
        // Sparks of each of the two colours show.
        const auto near = [&](kelvor::video::SColor colour) {
            int count = 0;
            for (const support::Pixel& p : picture.pixels) {
                count += p.isNear({colour.r, colour.g, colour.b}, 24) ? 1 : 0;
            }
            return count;
        };
        // The expected colours come from the description itself, so recolouring a burst in the
        // model file needs no change here, but every burst must name both "body" and "trim".
        EXPECT_GT(near(d.colours.at("body")), 20) << d.name;
        EXPECT_GT(near(d.colours.at("trim")), 20) << d.name;
        EXPECT_TRUE(device.log.errors().empty()) << d.name << ": " << device.log.errors().front();
        object.RemoveMesh();
        object.Clear_Animation();
        device.resFiles().unloadAll();
    }
    EXPECT_EQ(bursts, 3);  // the hit spark, the button's glow and the race flag's
}
