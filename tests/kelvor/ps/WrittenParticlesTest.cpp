/*
 * Writes scene files that hold particle emitters, forces and colour tracks, loads them through the
 * engine on a null device, and checks that the loaded nodes carry what was written. The tests
 * start from one shared scene, alter or replace its particle extension, write it to a temporary
 * folder and construct it under a root node. Some then attach the root to the scene manager and
 * advance the time to look at live particles, while others inspect parameters and buffers straight
 * after loading. Roots attached to the scene manager are taken out again before the loaded files
 * are dropped.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/particles/CForceSceneNode.h"
#include "kelvor/collada/particles/CParticleSystemSceneNode.h"
#include "kelvor/ps/PForce.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/effects/Parser.h"
#include "tools/scenefile/Animations.h"
#include "tools/scenefile/Particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace kelvor;
using collada::CKelvorNewParticleSystemSceneNode;
using collada::CParticleSystemSceneNode;

/// Sparks flung out of a node at (5, 0, 0) under a gravity placed elsewhere and turned to pull down z, and a newer
/// system of smoke beside them under a wind and a deflector.
scenefile::Scene sparksAndSmoke() {
    scenefile::Scene scene;
    scene.effects = effects::parse(R"(
shaders Unlit.vert Unlit.frag
effect "Sprites"
    define VERTEX_COLOR
)",
                                   "sprites.effects")
                        .effects;
    scene.materials = {{.id = "sprite", .effect = "Sprites"}};
    scenefile::Particles particles;
    // At 100 births a second the limit of 20 is reached after 0.2 seconds, and with a life of 10
    // none of them dies within the times that the tests run.
    particles.emitters = {{.id = "sparks",
                           .emission = scenefile::EmissionShape::Sphere,
                           .maxParticles = 20,
                           .birthRate = 100,
                           .life = 10,
                           .targetSize = 0.5f,
                           .speed = 2}};
    particles.knpsEmitters = {{.id = "smoke", .birthRate = 50, .maxParticles = 4, .life = 10}};
    // Strengths are written in thousandths: 0.0098 acts as 9.8 once the force model has scaled it,
    // which is the figure the falling sparks are checked against.
    particles.forces = {
        {.id = "fall", .kind = scenefile::Force::Gravity, .strength = 0.0098f},
        {.id = "draught", .kind = scenefile::Force::Wind, .strength = 0.001f, .spherical = true, .turbulence = 0.5f},
        {.id = "floor",
         .kind = scenefile::Force::Deflector,
         .bounce = 0.5f,
         .friction = 0.25f,
         .width = 8,
         .length = 6}};
    // An emitter names the nodes whose forces act on it, not the forces themselves. "screen" holds
    // two forces, so naming that one node gives the smoke both.
    scene.nodes = {
        {.id = "pull", .rotation = scenefile::turn(180, {1, 0, 0}), .instances = {scenefile::placeForce("fall")}},
        {.id = "burst", .position = {5, 0, 0}, .instances = {scenefile::placeEmitter("sparks", {"sprite"}, {"pull"})}},
        {.id = "screen", .instances = {scenefile::placeForce("draught"), scenefile::placeForce("floor")}},
        {.id = "chimney", .instances = {scenefile::placeKNPSEmitter("smoke", {"sprite"}, {"screen"})}}};
    // This is the sole extension of the scene, so tests can replace the particles by assigning to
    // extensions.back(), as long as they do so before adding another.
    scene.extensions.push_back(scenefile::writeParticles(std::move(particles)));
    return scene;
}

TEST(WrittenParticles, LoadThroughTheCheckBindTheirForcesAndAreBornWhereTheirNodeIs) {
    support::TempDataFolder data;
    support::NullDevice device;
    std::string error;
    // write reports problems through the error string, so the string has to be checked before the
    // file is loaded.
    data.write("sparks.zozi", scenefile::write(sparksAndSmoke(), &error));
    ASSERT_TRUE(error.empty()) << error;
    {
        const auto root = collada::CColladaDatabase::constructScene(&device.driver(), "sparks.zozi", nullptr);
        ASSERT_TRUE(root);
        // The two emitters become nodes of different classes, so each cast also checks the kind: a
        // node of the other class would give null and stop at the assertions below.
        auto* sparks = dynamic_cast<CParticleSystemSceneNode*>(root->getParticleSystem("sparks"));
        auto* smoke = dynamic_cast<CKelvorNewParticleSystemSceneNode*>(root->getParticleSystem("smoke"));
        ASSERT_TRUE(sparks && sparks->getParticleSystem());
        ASSERT_TRUE(smoke && smoke->getParticleSystem());
        ASSERT_EQ(sparks->getMaterialCount(), 1u);
        // The parameter comes back as an untyped address of the model's own field, so the cast has
        // to name the field's exact type: a 32-bit integer here, floats for the speed and the
        // birth rate.
        EXPECT_EQ(*static_cast<std::int32_t*>(sparks->getParticleSystemParameter("MaxParticles")), 20);
        EXPECT_EQ(*static_cast<float*>(sparks->getParticleSystemParameter("Speed")), 2.0f);
        EXPECT_EQ(*static_cast<float*>(smoke->getParticleSystemParameter("BirthRate")), 50.0f);
        // Each force is a node under the node that places it, with the values written.
        kelvor::scene::ISceneNode* screen = root->getSceneNodeFromName("screen");
        ASSERT_TRUE(screen);
        const collada::particle_system::CWindForceSceneNode* wind = nullptr;
        const collada::particle_system::CDeflectorForceSceneNode* deflector = nullptr;
        // Forces appear as child nodes in no order that the test relies on. The first child of
        // each kind is kept, and the assertion after the loop catches one that is missing.
        for (kelvor::scene::ISceneNode* child : screen->getChildren()) {
            if (!wind) wind = dynamic_cast<const collada::particle_system::CWindForceSceneNode*>(child);
            if (!deflector) deflector = dynamic_cast<const collada::particle_system::CDeflectorForceSceneNode*>(child);
        }
        ASSERT_TRUE(wind && deflector);
        // The shape is stored as a number, and 1 is what the written spherical flag turns into.
        EXPECT_EQ(wind->getParameters().shape, 1u);
        EXPECT_EQ(wind->getParameters().strength, 0.001f);
        EXPECT_EQ(wind->getParameters().turbulence, 0.5f);
        EXPECT_EQ(deflector->getParameters().bounce, 0.5f);
        EXPECT_EQ(deflector->getParameters().friction, 0.25f);
        EXPECT_EQ(deflector->getParameters().width, 8.0f);
        EXPECT_EQ(deflector->getParameters().length, 6.0f);
        // The gravity is bound to the sparks, which name its node, and the wind and the deflector to the smoke.
        auto& sparkContext = sparks->getParticleSystem()->getContext();
        // The force model is one of the bases of the context, hence the cast. It is a template
        // over the particle type, so the sparks need SParticle and the smoke KNPSParticle.
        const auto* forces = dynamic_cast<ps::PForcesModel<ps::SParticle>*>(&sparkContext);
        ASSERT_TRUE(forces);
        EXPECT_EQ(forces->getForceCount(), 1u);
        EXPECT_EQ(dynamic_cast<ps::PForcesModel<ps::KNPSParticle>*>(&smoke->getParticleSystem()->getContext())
                      ->getForceCount(),
                  2u);

        scene::CSceneManager& scenes = device.sceneManager();
        // Until the root hangs under the scene manager's own root, updating the manager does not
        // reach these emitters.
        scenes.getRootSceneNode()->addChild(root.get());
        // 100 a second: 10 in the first tenth, 20 by the second, and no more than the maximum after.
        const std::pair<std::uint32_t, std::uint32_t> steps[] = {{100, 10}, {200, 20}, {400, 20}};
        for (const auto& [time, count] : steps) {
            scenes.update(time, false);
            EXPECT_EQ(sparks->getParticleCount(), count) << time;
        }
        // At 50 a second, 0.4 seconds would give 20 puffs, so the 4 seen here are the emitter's
        // maximum.
        EXPECT_EQ(smoke->getParticleCount(), 4u);
        // Each spark left (5, 0, 0) at speed 2 and has fallen under 9.8 ever since.
        for (const ps::SParticle& p : sparkContext.getParticles()) {
            // Gravity has taken 9.8 * age off the z velocity, and adding it back recovers the
            // velocity at birth. For an age of 0.2 that is 1.96, and what remains must have length
            // 2 whatever the direction of launch.
            const core::vector3df fallen = p.velocity + core::vector3df(0, 0, 9.8f * p.age);
            EXPECT_NEAR(fallen.getLength(), 2.0f, 1e-3f) << p.age;
            // An upper bound, not the exact path: the speed never exceeds 2 + 9.8 * age, so the
            // distance is at most that times the age. At an age of 0.3 this allows 0.3 * 4.94,
            // about 1.48 units.
            const float reach = p.age * (2 + 9.8f * p.age);
            EXPECT_LE(p.position.getDistanceFrom({5, 0, 0}), reach + 1e-3f);
            // Strictly above zero, because newborns are aged in the same update that creates them.
            EXPECT_GT(p.age, 0.0f);
        }
        // The root goes first, so the scene manager no longer holds the nodes. The buffers shared
        // by all nodes of a class are then deleted through the driver, with one call for each of
        // the two classes.
        root->remove();
        CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
        CKelvorNewParticleSystemSceneNode::deleteSharedBuffer(device.driver());
    }
    device.resFiles().unloadAll();
}

TEST(WrittenParticles, TakeTheColourOfTheirMaterialsTrackOverTheirAge) {
    support::TempDataFolder data;
    support::NullDevice device;
    // The sprite's colour runs from red to blue over a second. Its renderer has no diffuse colour, so both nodes
    // fall back on the track of the material's own colour name.
    scenefile::Scene scene = sparksAndSmoke();
    scenefile::Animations animations{.start = 0, .end = 1000};
    // Two key times with four components make eight values, one red, green, blue and alpha group
    // after the other: opaque red at 0 and opaque blue at 1000 milliseconds.
    animations.animations = {{.target = "sprite",
                              .type = collada::SChannel::Type::MaterialParameter,
                              .parameter = "__kelvor_Diffuse_color",
                              .components = 4,
                              .times = {0, 1000},
                              .values = {255, 0, 0, 255, 0, 0, 255, 255},
                              .storage = scenefile::KeyStorage::Bytes}};
    // Added behind the particle extension, which stays as it was, so the emitters and the track on
    // their material are loaded together.
    scene.extensions.push_back(scenefile::writeAnimations(std::move(animations)));
    std::string error;
    data.write("tinted.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;
    {
        const auto root = collada::CColladaDatabase::constructScene(&device.driver(), "tinted.zozi", nullptr);
        ASSERT_TRUE(root);
        auto* sparks = dynamic_cast<CParticleSystemSceneNode*>(root->getParticleSystem("sparks"));
        ASSERT_TRUE(sparks && sparks->getParticleSystem());
        auto& context = sparks->getParticleSystem()->getContext();
        EXPECT_TRUE(context.hasColorAnimationTrack());
        scene::CSceneManager& scenes = device.sceneManager();
        scenes.getRootSceneNode()->addChild(root.get());
        // Two updates give the sparks different ages: ten are born in the first, and the rest in
        // the second. The oldest can be no more than 0.6 seconds old.
        scenes.update(100, false);
        scenes.update(600, false);
        ASSERT_EQ(context.getParticles().size(), 20u);
        for (const ps::SParticle& p : context.getParticles()) {
            // The track ends after one second, and the straight line used below holds up to that
            // age and not beyond.
            ASSERT_LE(p.age, 1.0f);
            // Both channels follow the age in seconds. At 0.5 they should be near 127.5, and the
            // tolerance of 2 leaves room for rounding to whole colour steps.
            EXPECT_NEAR(p.color.r, 255 * (1 - p.age), 2) << p.age;
            EXPECT_NEAR(p.color.b, 255 * p.age, 2) << p.age;
            EXPECT_EQ(p.color.g, 0);
        }
        // The newer system maps the whole track onto each particle's life, here half of it.
        scenes.update(5600, false);
        auto* smoke = dynamic_cast<CKelvorNewParticleSystemSceneNode*>(root->getParticleSystem("smoke"));
        ASSERT_TRUE(smoke && smoke->getParticleSystem());
        const auto& smokeParticles = smoke->getParticleSystem()->getContext().getParticles();
        ASSERT_EQ(smokeParticles.size(), 4u);
        for (const ps::KNPSParticle& p : smokeParticles) {
            const float f = p.age / p.lifetime;
            EXPECT_GT(f, 0.4f);
            // Taken by seconds, the track would long have ended in plain blue. Mapped onto the
            // life, a fraction of 0.55 gives a red of about 115 and a blue of about 140.
            EXPECT_NEAR(p.color.r, 255 * (1 - f), 2) << f;
            EXPECT_NEAR(p.color.b, 255 * f, 2) << f;
        }
        root->remove();
        CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
        CKelvorNewParticleSystemSceneNode::deleteSharedBuffer(device.driver());
    }
    device.resFiles().unloadAll();
}

TEST(WrittenParticles, AFileWithAStreamedTailGivesItsParticlesNoColourOrTextureTrack) {
    // The same scene is loaded with and without the streamed flag. The plain run is the control:
    // it shows that the tracks are found at all, so that their absence in the other run means
    // something.
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed);
        support::TempDataFolder data;
        support::NullDevice device;
        scenefile::Scene scene = sparksAndSmoke();
        scenefile::Animations animations{.start = 0, .end = 1000, .streamed = streamed};
        animations.animations = {{.target = "sprite",
                                  .type = collada::SChannel::Type::MaterialParameter,
                                  .parameter = "__kelvor_Diffuse_color",
                                  .components = 4,
                                  .times = {0, 1000},
                                  .values = {255, 0, 0, 255, 0, 0, 255, 255},
                                  .storage = scenefile::KeyStorage::Bytes},
                                 {.target = "sprite",
                                  .type = collada::SChannel::Type(87),
                                  .components = 1,
                                  .times = {0, 1000},
                                  .values = {0, 1}}};
        scene.extensions.push_back(scenefile::writeAnimations(std::move(animations)));
        std::string error;
        data.write("tinted.zozi", scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;
        {
            const auto root = collada::CColladaDatabase::constructScene(&device.driver(), "tinted.zozi", nullptr);
            ASSERT_TRUE(root);
            for (const char* id : {"sparks", "smoke"}) {
                collada::IParticleSystemSceneNode* node = root->getParticleSystem(id);
                ASSERT_NE(node, nullptr) << id;
                // The parameter is the address of a field that is itself a pointer, so there are
                // two levels to check. A null outer pointer means the parameter is unknown, a null
                // inner one that no track was bound.
                const void* const* colour =
                    static_cast<const void* const*>(node->getParticleSystemParameter("DiffuseColorTrack"));
                const void* const* texture =
                    static_cast<const void* const*>(node->getParticleSystemParameter("TextureTransformTrack"));
                ASSERT_TRUE(colour && texture) << id;
                // The expected answer flips with the flag: a track in the plain file, none in the
                // streamed one.
                EXPECT_EQ(*colour != nullptr, !streamed) << id;
                EXPECT_EQ(*texture != nullptr, !streamed) << id;
            }
            // This root was never attached to the scene manager, so there is nothing to remove
            // before the shared buffers go.
            CParticleSystemSceneNode::deleteSharedBuffer(device.driver());
            CKelvorNewParticleSystemSceneNode::deleteSharedBuffer(device.driver());
        }
        device.resFiles().unloadAll();
    }
}

TEST(WrittenParticles, MeshParticlesTakeTheirShapeAndRepeatItsIndicesForEverySlot) {
    support::TempDataFolder data;
    support::NullDevice device;
    using Shape = std::variant<scenefile::BuiltInParticleShape, scenefile::NodeParticleShape>;
    // One row for each way to give particles a shape, with what can be measured on the resulting
    // mesh.
    struct Case {
        const char* name;
        Shape shape;
        float extent;  ///< The largest distance of a vertex from the origin, along an axis (box) or in all (ball).
        bool ball;
        std::uint32_t vertices;  ///< 0: not fixed here.
    };
    const Case cases[] = {
        {"cube", scenefile::BuiltInParticleShape{.shape = 1}, 0.5f, false, 0},
        {"crossed squares", scenefile::BuiltInParticleShape{.shape = 2}, 0.5f, false, 24},
        {"sphere", scenefile::BuiltInParticleShape{.shape = 7}, 1.0f, true, 0},
        {"a node's geometry", scenefile::NodeParticleShape{.node = "rock"}, 3.0f, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same file name, so what was loaded for the previous one is dropped
        // first. Otherwise the loader could answer with the earlier shape.
        device.resFiles().unloadAll();
        scenefile::Scene scene = sparksAndSmoke();
        // A triangle with its corners at the origin and 3 along x and y, which gives the extent of
        // 3 and the 3 vertices in the last row of the table.
        scene.geometries = {{.id = "pebble", .positions = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, .groups = {{{0, 1, 2}}}}};
        scene.nodes.push_back({.id = "rock", .instances = {scenefile::placeGeometry("pebble")}});
        scenefile::Particles particles;
        particles.emitters = {{.id = "stones", .maxParticles = 5, .birthRate = 100, .life = 10, .shape = c.shape}};
        // Replaces the sparks, the smoke and their forces with the single emitter under test.
        scene.extensions.back() = scenefile::writeParticles(std::move(particles));
        // The old nodes refer to emitters and forces that the scene no longer has, so just the
        // rock, pushed last, is kept. The list on the right copies it before the assignment
        // discards the old nodes.
        scene.nodes = {scene.nodes.back(),
                       {.id = "quarry", .instances = {scenefile::placeEmitter("stones", {"sprite"})}}};
        std::string error;
        data.write("stones.zozi", scenefile::write(scene, &error));
        ASSERT_TRUE(error.empty()) << error;

        const auto root = collada::CColladaDatabase::constructScene(&device.driver(), "stones.zozi", nullptr);
        ASSERT_TRUE(root);
        auto* stones = dynamic_cast<CParticleSystemSceneNode*>(root->getParticleSystem("stones"));
        ASSERT_TRUE(stones && stones->getParticleSystem());
        const auto& mesh = stones->getParticleMesh();
        ASSERT_TRUE(mesh);
        const video::CVertexStreams& streams = *mesh->getVertexStreams();
        if (c.vertices) {
            EXPECT_EQ(streams.getVertexCount(), c.vertices);
        }
        {
            // The mapping lives as long as this object, so the block around it ends the read
            // before the index buffers are looked at.
            const video::SVertexStream::SMapBuffer<const void> positions(
                *streams.getStream(video::E_VERTEX_ATTRIBUTE::Position));
            float far = 0;
            for (std::uint32_t v = 0; v < streams.getVertexCount(); ++v) {
                const core::vector3df p = positions.read<core::vector3df>(v);
                // A ball is measured by distance and the other shapes by their largest coordinate.
                // The corner of a unit cube lies about 0.87 from its centre, so its length would
                // not match the 0.5 in the table.
                far = std::max(far, c.ball ? p.getLength() : std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}));
            }
            EXPECT_NEAR(far, c.extent, 1e-4f);
        }
        // One copy of the shape's indices for each of the five slots, moved past the copies before it.
        auto* out = static_cast<boost::intrusive_ptr<video::IBuffer>*>(
            stones->getParticleSystem()->getContext().getParameter("OutIndexBuffer"));
        ASSERT_TRUE(out && *out);
        const video::CPrimitiveStream& shape = mesh->getPrimitiveStream();
        const std::uint32_t count = shape.elementCount;
        // Counted in bytes, two for each 16-bit index and five copies. The buffer may be larger,
        // so this is a lower bound.
        ASSERT_GE((*out)->getSize(), 5 * count * 2);
        // The shape's own indices are copied out first, which lets their mapping end before the
        // repeated buffer is mapped.
        std::vector<std::uint16_t> own(count);
        {
            const video::CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(shape);
            for (std::uint32_t j = 0; j < count; ++j) own[j] = indices[j];
        }
        const auto* repeated = static_cast<const std::uint16_t*>((*out)->map(video::E_BUFFER_READ_MAP_ACCESS::Read));
        ASSERT_TRUE(repeated);
        for (std::uint32_t i = 0; i < 5; ++i)
            for (std::uint32_t j = 0; j < count; ++j)
                ASSERT_EQ(repeated[i * count + j], i * streams.getVertexCount() + own[j]) << i << ", " << j;
        (*out)->unmap();
    }
    device.resFiles().unloadAll();
}

// A file's slot count sizes the copies of the shape's indices; only as many as 16-bit indices reach are made, and
// every index stays within them, however large the count.
TEST(WrittenParticles, MeshParticlesMakeNoMoreCopiesThanSixteenBitIndicesReach) {
    support::TempDataFolder data;
    support::NullDevice device;
    scenefile::Scene scene = sparksAndSmoke();
    scenefile::Particles particles;
    // Two billion slots of 24 vertices come to 48 billion, more than a 32-bit number holds, so
    // sizing the buffer by the written count could not work.
    particles.emitters = {{.id = "stones",
                           .maxParticles = 2'000'000'000,
                           .birthRate = 100,
                           .life = 10,
                           .shape = scenefile::BuiltInParticleShape{.shape = 2}}};
    scene.extensions.back() = scenefile::writeParticles(std::move(particles));
    scene.nodes = {{.id = "quarry", .instances = {scenefile::placeEmitter("stones", {"sprite"})}}};
    std::string error;
    data.write("stones.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;

    const auto root = collada::CColladaDatabase::constructScene(&device.driver(), "stones.zozi", nullptr);
    ASSERT_TRUE(root);
    auto* stones = dynamic_cast<CParticleSystemSceneNode*>(root->getParticleSystem("stones"));
    ASSERT_TRUE(stones && stones->getParticleSystem());
    const video::CPrimitiveStream& shape = stones->getParticleMesh()->getPrimitiveStream();
    const std::uint32_t vertices = shape.getVertexCount();  // 24 for the crossed squares
    ASSERT_EQ(vertices, 24u);
    auto* out = static_cast<boost::intrusive_ptr<video::IBuffer>*>(
        stones->getParticleSystem()->getContext().getParameter("OutIndexBuffer"));
    ASSERT_TRUE(out && *out);
    // The division rounds down, so no partial copy is counted. One more copy would cover indices
    // 65520 to 65543 and pass 65535, the highest that 16 bits can hold.
    const std::uint32_t copies = 65536 / vertices;  // 2730: the last one ends at index 65519
    // Exact here, unlike the lower bound in the test above: a larger buffer would mean that the
    // slot count had got past the limit. The product is formed in size_t.
    EXPECT_EQ((*out)->getSize(), std::size_t{copies} * shape.elementCount * 2);
    const auto* repeated = static_cast<const std::uint16_t*>((*out)->map(video::E_BUFFER_READ_MAP_ACCESS::Read));
    ASSERT_TRUE(repeated);
    // The very last index written, which belongs to the last copy and would be the first place for
    // a wrapped value to show.
    const std::uint16_t last = repeated[std::size_t{copies} * shape.elementCount - 1];
    (*out)->unmap();
    // The last copy owns the indices from 2729 * 24 = 65496 up to 65519. An index that had wrapped
    // round would be a small number and fail the lower bound.
    EXPECT_GE(last, (copies - 1) * vertices);
    EXPECT_LT(last, copies * vertices);
    device.resFiles().unloadAll();
}

}  // namespace
