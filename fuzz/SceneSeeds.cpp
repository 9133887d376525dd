#include "SceneSeeds.h"

#include "kelvor/collada/records/SCollada.h"
#include "tools/effects/Parser.h"
#include "tools/scenefile/Animations.h"
#include "tools/scenefile/Particles.h"
#include "tools/scenefile/Scene.h"

#include <stdexcept>

namespace {

using namespace scenefile;
using kelvor::collada::SChannel;
using kelvor::collada::SLight;

constexpr const char* kEffects = R"(
shaders Unlit.vert Unlit.frag
effect "Tinted"
    define MATERIAL_COLOR
    parameter DiffuseColor colorf = 1 0 0 1
    parameter Shine float = 0.5
    parameter Offset float3
    parameter Sampler0 sampler2D
    technique clear
    technique fogged
        define MATERIAL_COLOR FOG
effect "Sprites"
    define VERTEX_COLOR
)";

std::vector<effects::Effect> sceneEffects() {
    effects::Parsed parsed = effects::parse(kEffects, "seeds.effects");
    if (!parsed) throw std::runtime_error(parsed.error);
    return parsed.effects;
}

/// A quad with every attribute, drawn with `material`.
Geometry quad(std::string id, Geometry::Layout layout, float z = 0) {
    return {.id = std::move(id),
            .positions = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}},
            .normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
            .texCoords = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
            .colors = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}},
            .secondColors = layout == Geometry::Layout::Quantized
                                ? std::vector<SColor>{}
                                : std::vector<SColor>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}},
            .tangents = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
            .binormals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
            .groups = {{{0, 1, 2, 0, 2, 3}}, {{0, 1, 2, 3}, kelvor::video::E_PRIMITIVE_TYPE::TriangleStrip}},
            .layout = layout};
}

/// Lights of each type, cameras of each kind, a billboard of each mode, a hidden node and one with a property.
Scene lightsCamerasAndBillboards() {
    Scene scene;
    scene.name = "rig";
    scene.lights = {{.id = "lamp", .type = SLight::Type::Point, .color = {255, 128, 0, 255}, .intensity = 2},
                    {.id = "sky", .type = SLight::Type::Ambient},
                    {.id = "spot", .type = SLight::Type::Spot, .parameters = {{1, 0.1f, 0.01f}, 30, 4}},
                    {.id = "sun", .type = SLight::Type::Directional, .color = {255, 255, 200, 255}}};
    scene.cameras = {{.id = "wide", .horizontalExtent = 90, .aspectRatio = 1},
                     {.id = "aimed", .target = "goal"},
                     {.id = "plan", .horizontalExtent = 4, .orthographic = true}};
    scene.nodes = {{.id = "goal", .position = {0, 0, -5}},
                   {.id = "rig",
                    .rotation = turn(30, {0, 1, 0}),
                    .scale = {2, 2, 2},
                    .instances = {placeLight("lamp"), placeLight("sky"), placeLight("spot"), placeLight("sun"),
                                  placeCamera("wide"), placeCamera("aimed"), placeCamera("plan")}},
                   {.id = "sign", .billboard = kelvor::collada::SBillboard{0, 0, {0, 0, 1}, {0, 1, 0}}},
                   {.id = "post",
                    .billboard = kelvor::collada::SBillboard{kelvor::collada::SBillboard::AboutAxis,
                                                             kelvor::collada::SBillboard::AgainstView,
                                                             {0, 0, 1},
                                                             {0, 1, 0}}},
                   {.id = "hidden", .visible = false, .userProperty = "kind=secret", .children = {{.id = "inner"}}}};
    Animations animations{.end = 1000, .clips = {{"blink", 0, 500}, {"glow", 500, 1000}}};
    animations.animations = {{.target = "lamp",
                              .type = SChannel::Type::LightColor,
                              .components = 3,
                              .times = {0, 1000},
                              .values = {1, 0, 0, 0, 0, 1},
                              .storage = KeyStorage::Bytes},
                             {.target = "hidden",
                              .type = SChannel::Type::Visibility,
                              .components = 1,
                              .times = {0, 500},
                              .values = {0, 1},
                              .interpolate = false}};
    animations.events = {{250, {"flash"}}, {750, {"dim", "hum"}}};
    scene.extensions.push_back(writeAnimations(std::move(animations)));
    return scene;
}

/// Materials with values of each kind, meshes in each layout, a skin, a morph, a skin of a morph and a modular skin,
/// with tracks of each kind in named clips.
Scene meshesAndAnimations() {
    Scene scene;
    scene.name = "figure";
    scene.images = {{.id = "picture", .path = "picture.png"}};
    scene.effects = sceneEffects();
    scene.materials = {{.id = "tinted",
                        .effect = "Tinted",
                        .values = {{"DiffuseColor", SColorf(0, 1, 0, 1)},
                                   {"Shine", 0.25f},
                                   {"Offset", vector3df(1, 2, 3)},
                                   {"Sampler0", Texture{"picture"}}}},
                       {.id = "fogged", .effect = "Tinted", .values = {{"look", Technique{"fogged"}}}},
                       {.id = "sprite", .effect = "Sprites"},
                       // Through the library of effect files: the scene fuzzer loads every input as this file.
                       {.id = "borrowed", .effect = "Sprites", .effectFile = "fuzz.zozi"}};
    scene.geometries = {
        quad("plain", Geometry::Layout::Interleaved),     quad("packed", Geometry::Layout::Quantized),
        quad("apart", Geometry::Layout::Separate),        quad("smile", Geometry::Layout::Interleaved, 1),
        quad("frown", Geometry::Layout::Interleaved, -1), quad("base", Geometry::Layout::Interleaved)};
    scene.morphs = {{.id = "mood", .source = "base", .targets = {{"smile", 0.5f}, {"frown", 0}}},
                    {.id = "relative",
                     .source = "apart",
                     .targets = {{"smile", 0.25f}},
                     .method = kelvor::collada::SMorph::Method::Relative}};
    const std::vector<std::vector<Influence>> influences = {{{0, 1}}, {{1, 0.5f}, {0, 0.5f}}, {{1, 1}}, {{0, 1}}};
    scene.skins = {{.id = "skin", .source = "plain", .joints = {{"left"}, {"right"}}, .influences = influences},
                   {.id = "moody",
                    .source = "mood",
                    .joints = {{"left"}, {"right"}},
                    .influences = influences,
                    .jointBoxes = {{{-1, -1, -1}, {1, 1, 1}}, {{0, 0, 0}, {2, 2, 2}}}}};
    Instance modular = placeController("skin", {"tinted", "fogged"});
    modular.type = kelvor::collada::SInstance::Type::ModularSkin;
    // Modules are skins; the boots' second module is a geometry, which no slot can wear.
    modular.categories = {
        {.name = "hat",
         .defaultModule = "skin",
         .modules = {placeController("skin", {"tinted", "tinted"}), placeController("moody", {"fogged", "fogged"})}},
        {.name = "boots",
         .defaultModule = "moody",
         .modules = {placeController("moody", {"tinted", "sprite"}), placeGeometry("packed", {"fogged", "fogged"})}}};
    scene.nodes = {{.id = "body", .instances = {placeController("skin", {"tinted", "fogged"})}},
                   {.id = "face", .position = {2, 0, 0}, .instances = {placeController("mood", {"tinted", "tinted"})}},
                   {.id = "mask", .instances = {placeController("moody", {"fogged", "fogged"})}},
                   {.id = "outfit", .instances = {modular}},
                   {.id = "box", .instances = {placeGeometry("packed", {"tinted", "sprite"})}},
                   {.id = "lent", .instances = {placeGeometry("apart", {"borrowed", "borrowed"})}},
                   {.id = "left", .children = {{.id = "hand", .position = {0, 0.5f, 0}}}},
                   {.id = "right", .position = {1, 0, 0}}};
    Animations animations{.end = 2000, .clips = {{"walk", 0, 1000}, {"wave", 1000, 2000}}};
    animations.animations = {{.target = "left",
                              .type = SChannel::Type::Position,
                              .times = {0, 1000, 2000},
                              .values = {0, 0, 0, 1, 0, 0, 0, 1, 0}},
                             {.target = "left",
                              .type = SChannel::Type::Rotation,
                              .components = 4,
                              .times = {0, 2000},
                              .values = {0, 0, 0, 1, 0, 0.7071f, 0, 0.7071f},
                              .storage = KeyStorage::Int16},
                             {.target = "right",
                              .type = SChannel::Type::Scale,
                              .times = {0, 2000},
                              .values = {1, 1, 1, 2, 2, 2},
                              .storage = KeyStorage::Int8},
                             {.target = "right",
                              .type = SChannel::Type::PositionY,
                              .components = 1,
                              .times = {0, 1000},
                              .values = {0, 3},
                              .storage = KeyStorage::Bytes},
                             {.target = "mood",
                              .type = SChannel::Type::MorphWeight,
                              .morphTarget = 1,
                              .components = 1,
                              .times = {0, 1000},
                              .values = {0, 1}},
                             {.target = "tinted",
                              .type = SChannel::Type::MaterialParameter,
                              .parameter = "Shine",
                              .components = 1,
                              .times = {0, 2000},
                              .values = {0, 1},
                              .defaultValue = {0.5f},
                              .defaultMask = 1}};
    animations.segmentStarts = {1000};
    animations.events = {{500, {"step"}}};
    scene.extensions.push_back(writeAnimations(std::move(animations)));
    return scene;
}

/// Both generations of particle systems, with built-in and node shapes, each kind of force, and coronas.
Scene particlesAndForces() {
    Scene scene;
    scene.name = "sparks";
    scene.effects = sceneEffects();
    scene.materials = {{.id = "sprite", .effect = "Sprites"}};
    scene.geometries = {quad("flake", Geometry::Layout::Interleaved)};
    Particles particles;
    particles.emitters = {{.id = "sparks",
                           .emission = EmissionShape::Sphere,
                           .maxParticles = 20,
                           .birthRate = 100,
                           .life = 10,
                           .targetSize = 0.5f,
                           .speed = 2,
                           .animKeyMappingType = 1,
                           .spinTime = 1,
                           .spinAxisType = 1},
                          {.id = "boxed",
                           .emission = EmissionShape::Box,
                           .radiusLength = 2,
                           .maxParticles = 5,
                           .birthRate = 40,
                           .life = 2,
                           .direction = Emitter::Direction::AlongX,
                           .directionVariation = 0.2f,
                           .shape = BuiltInParticleShape{.shape = 4, .orientationFlags = 2, .orientationMode = 1}},
                          {.id = "flakes",
                           .emission = EmissionShape::Cylinder,
                           .maxParticles = 3,
                           .birthRate = 30,
                           .life = 1,
                           .spinAxisType = 2,
                           .shape = NodeParticleShape{"flakeNode"}}};
    particles.knpsEmitters = {{.id = "smoke",
                               .birthRate = 50,
                               .maxParticles = 4,
                               .life = 10,
                               .sizeScaleOverLife = true,
                               .speedScaleOverLife = true,
                               .direction = {0, 1, 0},
                               .spinTime = 90,
                               .spinScaleOverLife = true,
                               .motionRandom = 0.5f,
                               .motionRandomScaleOverLife = true,
                               .textureCells = 2,
                               .textureRandomPick = true},
                              {.id = "shards",
                               .emission = EmissionShape::Box,
                               .radiusLength = 1,
                               .birthRate = 20,
                               .maxParticles = 3,
                               .life = 2,
                               .render = KNPSEmitter::RenderKind::Billboard}};
    particles.forces = {{.id = "fall", .kind = Force::Gravity, .strength = 0.0098f, .decay = 0.1f},
                        {.id = "draught",
                         .kind = Force::Wind,
                         .strength = 0.001f,
                         .spherical = true,
                         .turbulence = 0.5f,
                         .frequency = 2,
                         .scale = 1},
                        {.id = "floor",
                         .kind = Force::Deflector,
                         .bounce = 0.5f,
                         .variation = 0.1f,
                         .chaos = 0.2f,
                         .friction = 0.25f,
                         .inheritVelocity = 0.5f,
                         .width = 8}};
    scene.nodes = {{.id = "pull", .rotation = turn(180, {1, 0, 0}), .instances = {placeForce("fall")}},
                   {.id = "burst", .position = {5, 0, 0}, .instances = {placeEmitter("sparks", {"sprite"}, {"pull"})}},
                   {.id = "crate", .instances = {placeEmitter("boxed", {"sprite"}, {"pull", "screen"})}},
                   {.id = "flakeNode", .instances = {placeGeometry("flake", {"sprite", "sprite"})}},
                   {.id = "snow", .instances = {placeEmitter("flakes", {"sprite"})}},
                   {.id = "screen", .instances = {placeForce("draught"), placeForce("floor")}},
                   {.id = "chimney", .instances = {placeKNPSEmitter("smoke", {"sprite"}, {"screen"})}},
                   {.id = "break", .instances = {placeKNPSEmitter("shards", {"sprite"}, {"pull"})}},
                   // Coronas turning at their rate; the second bound twice, so that the last material found wins.
                   {.id = "halo",
                    .position = {0, 2, 0},
                    .instances = {{kelvor::collada::SInstance::Type::Coronas, "glow", {"sprite"}},
                                  {kelvor::collada::SInstance::Type::Coronas, "flare", {"sprite", "sprite"}}}}};
    scene.extensions.push_back(writeParticles(std::move(particles)));
    scene.extensions.push_back([](ImageWriter& image, kelvor::collada::SCollada& root) {
        const auto coronas = image.createArray(root.coronas, 2);
        const auto write = [&](kelvor::collada::SCoronas& record, const char* id, float width, float rate) {
            image.setString(record.id, id);
            image.setString(record.name, id);
            record.width = width;
            record.height = width / 2;
            record.rotationRate = rate;
            record.rotationOffset = 0.25f;
        };
        write(coronas[0], "glow", 1.5f, 0.5f);
        write(coronas[1], "flare", 0.5f, -2);
    });
    Animations animations{.end = 1000};
    animations.animations = {{.id = "smoke_particle_size_scale",
                              .target = "smoke",
                              .type = SChannel::Type::ParticleParameterFirst,
                              .components = 1,
                              .times = {0, 1000},
                              .values = {1, 3}},
                             {.target = "sparks",
                              .type = static_cast<SChannel::Type>(30),
                              .components = 1,
                              .times = {0, 1000},
                              .values = {10, 100}}};
    scene.extensions.push_back(writeAnimations(std::move(animations)));
    return scene;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::byte>>> handBuiltScenes() {
    std::vector<std::pair<std::string, std::vector<std::byte>>> scenes;
    const auto add = [&](const char* name, const Scene& scene, bool resident) {
        Scene placed = scene;
        placed.bulkData = resident ? ImageWriter::Place::Body : ImageWriter::Place::Section;
        std::string error;
        std::vector<std::byte> bytes = write(placed, &error);
        if (bytes.empty()) throw std::runtime_error(std::string(name) + ": " + error);
        scenes.emplace_back(name, std::move(bytes));
    };
    add("byhand-lights-cameras-billboards.zozi", lightsCamerasAndBillboards(), true);
    add("byhand-meshes-and-animations.zozi", meshesAndAnimations(), true);
    add("byhand-meshes-and-animations-sections.zozi", meshesAndAnimations(), false);
    add("byhand-particles-and-forces.zozi", particlesAndForces(), true);
    return scenes;
}
