/*
 * Builds scene files in memory and returns them as named blocks of bytes. Each builder fills a
 * Scene with records that refer to one another by id and attaches animations, particles and
 * coronas as extensions, which write themselves into the file; handBuiltScenes() then chooses
 * where the bulk data goes, writes the scene and throws if that fails. everyTrack() starts from
 * meshesAndAnimations(), so a change to the smaller scene reaches the larger one too. Two more
 * files bypass the writer and are laid out as 32-bit words at fixed offsets.
 */
#include "SceneSeeds.h"

#include "kelvor/collada/records/SCollada.h"
#include "tools/effects/Parser.h"
#include "tools/scenefile/Animations.h"
#include "tools/scenefile/Particles.h"
#include "tools/scenefile/Scene.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace scenefile;
using kelvor::collada::SChannel;
using kelvor::collada::SLight;

// The materials below refer to these effects, parameters and techniques by name, so a name changed
// here has to be changed there. `DiffuseColor` and `Shine` have defaults, `Offset` and `Sampler0`
// have none, and `Sprites` takes no parameters at all.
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

// Parses the text anew on each call and returns the effects by value, so a scene can append to its
// list, as everyTrack() does, without changing another scene's.
std::vector<effects::Effect> sceneEffects() {
    effects::Parsed parsed = effects::parse(kEffects, "seeds.effects");
    // A mistake in the text stops the run with the parser's message; going on would leave
    // materials that name effects the scene does not have.
    if (!parsed) throw std::runtime_error(parsed.error);
    return parsed.effects;
}

/// A quad with every attribute, drawn with `material`.
Geometry quad(std::string id, Geometry::Layout layout, float z = 0) {
    // Each attribute has four entries, one for each position. The first group is the triangles
    // 0-1-2 and 0-2-3, the second a strip, and the placements below pass two materials, as many as
    // there are groups. The quantized layout gets no second colours, and the second texture
    // coordinates run to 2 instead of 1. `z` moves the whole quad, which is how the morph targets
    // come to differ from their base.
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
    // The node `rig` places these four by id, and `lamp` is also the target of the colour track,
    // so the ids have to stay in step.
    scene.lights = {{.id = "lamp", .type = SLight::Type::Point, .color = {255, 128, 0, 255}, .intensity = 2},
                    {.id = "sky", .type = SLight::Type::Ambient},
                    {.id = "spot", .type = SLight::Type::Spot, .parameters = {{1, 0.1f, 0.01f}, 30, 4}},
                    {.id = "sun", .type = SLight::Type::Directional, .color = {255, 255, 200, 255}}};
    // `aimed` names its target by id, and that is the node `goal`, the first in the list below.
    scene.cameras = {{.id = "wide", .horizontalExtent = 90, .aspectRatio = 1},
                     {.id = "aimed", .target = "goal"},
                     {.id = "plan", .horizontalExtent = 4, .orthographic = true}};
    // `rig` is turned and scaled, so its lights and cameras are placed through a transformation
    // other than the identity. `hidden` has a child, so its visibility concerns a node below it as
    // well; it starts invisible and is the target of the second track.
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
    // The two clips meet at 500 and together cover the animation from 0 to its end.
    Animations animations{.end = 1000, .clips = {{"blink", 0, 500}, {"glow", 500, 1000}}};
    // Values lie key after key, so a track needs as many as its keys times its components: two
    // keys of three components are the six numbers that take `lamp` from red to blue. The
    // visibility track does not interpolate, so it has no values between 0 and 1.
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
    // One event falls in each clip, and the second has two names at the same time.
    animations.events = {{250, {"flash"}}, {750, {"dim", "hum"}}};
    // The animations are moved into the extension, so whatever belongs to them has to be set
    // before this line.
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
    // `tinted` sets all four parameters of its effect, with a colour, a number, a vector and a
    // texture. `fogged` sets none of them and picks a technique instead, through an entry named
    // `look`.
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
    // The first three cover the three layouts. `smile` and `frown` are the quad of `base` moved by
    // 1 and by -1 along z, so a morph towards them changes the positions alone, and all of them
    // have the same number of vertices.
    scene.geometries = {
        quad("plain", Geometry::Layout::Interleaved),     quad("packed", Geometry::Layout::Quantized),
        quad("apart", Geometry::Layout::Separate),        quad("smile", Geometry::Layout::Interleaved, 1),
        quad("frown", Geometry::Layout::Interleaved, -1), quad("base", Geometry::Layout::Interleaved)};
    // The order of the targets matters: the weight track below drives target 1 of `mood`, which is
    // `frown` and starts at weight 0.
    scene.morphs = {{.id = "mood", .source = "base", .targets = {{"smile", 0.5f}, {"frown", 0}}},
                    {.id = "relative",
                     .source = "apart",
                     .targets = {{"smile", 0.25f}},
                     .method = kelvor::collada::SMorph::Method::Relative}};
    // One list for each of the quad's four vertices, each entry a joint's index and its weight.
    // The second vertex is shared half and half by joints 1 and 0, and the weights of each vertex
    // add up to 1.
    const std::vector<std::vector<Influence>> influences = {{{0, 1}}, {{1, 0.5f}, {0, 0.5f}}, {{1, 1}}, {{0, 1}}};
    // The joints are ids of nodes, `left` and `right`, which the tracks below move. The source of
    // `moody` is the morph `mood` and not a geometry, so both deformations apply to it; it also
    // has one box for each of its two joints.
    scene.skins = {{.id = "skin", .source = "plain", .joints = {{"left"}, {"right"}}, .influences = influences},
                   {.id = "moody",
                    .source = "mood",
                    .joints = {{"left"}, {"right"}},
                    .influences = influences,
                    .jointBoxes = {{{-1, -1, -1}, {1, 1, 1}}, {{0, 0, 0}, {2, 2, 2}}}}};
    // Begins as an ordinary placement of `skin` with a material for each group, and becomes a
    // modular skin through the type and the categories set next.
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
    // `left` and `right` carry no instances of their own. They are there as the skins' joints and
    // as targets of tracks, so removing or renaming them would leave those ids leading nowhere.
    scene.nodes = {{.id = "body", .instances = {placeController("skin", {"tinted", "fogged"})}},
                   {.id = "face", .position = {2, 0, 0}, .instances = {placeController("mood", {"tinted", "tinted"})}},
                   {.id = "mask", .instances = {placeController("moody", {"fogged", "fogged"})}},
                   {.id = "outfit", .instances = {modular}},
                   {.id = "box", .instances = {placeGeometry("packed", {"tinted", "sprite"})}},
                   {.id = "lent", .instances = {placeGeometry("apart", {"borrowed", "borrowed"})}},
                   {.id = "left", .children = {{.id = "hand", .position = {0, 0.5f, 0}}}},
                   {.id = "right", .position = {1, 0, 0}}};
    Animations animations{.end = 2000, .clips = {{"walk", 0, 1000}, {"wave", 1000, 2000}}};
    // Position and scale leave out the component count; their 9 values over three keys and 6 over
    // two show that the default is three. The rotation runs from the identity to (0, 0.7071, 0,
    // 0.7071), a turn of 90 degrees about y. The tracks use different key storages, so that one
    // scene holds them side by side.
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
    // The second segment starts where the clip `wave` does and on the middle key of the position
    // track. everyTrack() has the opposite case, with segments that start between keys.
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
    // The emitters differ in what a particle looks like: `sparks` keeps the default shape, `boxed`
    // sets a built-in one, and `flakes` names the node `flakeNode`, which has to exist below with
    // a geometry placed in it.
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
    // Emitters of the second generation have records and a placing function of their own. `smoke`
    // is also the target of the first track below.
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
    // The nodes `pull` and `screen` place these forces by id. Emitters then list the ids of those
    // nodes, not the ids of the forces.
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
    // Through the two nodes `crate` is tied to all three forces, since `pull` holds `fall` and
    // `screen` holds `draught` and `floor`. `burst` is tied to `fall` alone, and `snow` lists no
    // node.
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
    // This extension writes the coronas straight into the root record. It is stored here and runs
    // later, when the scene is written, so it captures nothing: a reference to a local of this
    // function would be dangling by then.
    scene.extensions.push_back([](ImageWriter& image, kelvor::collada::SCollada& root) {
        // The array is made at its full size, which has to match the records filled in below.
        const auto coronas = image.createArray(root.coronas, 2);
        // The height is half the width, so 1.5 gives 0.75. One text serves as both id and name.
        const auto write = [&](kelvor::collada::SCoronas& record, const char* id, float width, float rate) {
            image.setString(record.id, id);
            image.setString(record.name, id);
            record.width = width;
            record.height = width / 2;
            record.rotationRate = rate;
            record.rotationOffset = 0.25f;
        };
        // The ids have to be those that the node `halo` places. The two rates have opposite signs,
        // so one corona turns against the other.
        write(coronas[0], "glow", 1.5f, 0.5f);
        write(coronas[1], "flare", 0.5f, -2);
    });
    Animations animations{.end = 1000};
    // The first track has an id besides its target, the second only a target. The second gives its
    // kind by number; 30 is among the kinds 28 to 46 that everyTrack() aims at its own `sparks`.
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

/// An effect with a parameter of each value type that an effect can hold, arrays among them, bindings to globals and
/// to a symbol that its shaders lack, and two techniques.
constexpr const char* kEveryValueEffect = R"(
shaders Unlit.vert Unlit.frag
effect "Every Value"
    define MATERIAL_COLOR TEXTURE
    parameter DiffuseColor colorf = 1 1 1 1
    parameter Count int = 2
    parameter Pairs int2
    parameter Triple int3
    parameter Quad int4
    parameter Shine float = 0.5
    parameter Pair float2 = 1 2
    parameter Offset float3
    parameter Tint float4 = 0 0 0 1
    parameter Paint color
    parameter Turn float2x2
    parameter Frame float3x3
    parameter Placement float4x4
    parameter Placements float4x4 count 2
    parameter Sampler0 sampler2D
    parameter Volume sampler3D
    parameter Sky samplerCUBE
    parameter Lamps light count 2
    parameter Grid float4 count 4
    parameter WorldViewProjectionMatrix float4x4
    parameter Color float4 count 2
    global Ambient
    global PointSize
    bind Missing Tint
    technique plain
    technique lit
        define MATERIAL_COLOR FOG
)";

using kelvor::collada::SParam;
using Code = SParam::E_TYPE;

// Joins a type code and its components as they are given. Keeping the count right for the code,
// such as 16 numbers for each Float4x4, is up to the caller.
Numbers numbers(Code code, std::vector<double> components) {
    return {code, std::move(components)};
}

// Puts one matrix of 16 numbers after another. Of the indices 0 to 15, those divisible by 5 are 0,
// 5, 10 and 15, the diagonal. Two matrices give 32 numbers, and none gives an empty list.
std::vector<double> identity(int matrices) {
    std::vector<double> values;
    for (int m = 0; m < matrices; ++m) {
        for (int i = 0; i < 16; ++i) values.push_back(i % 5 == 0 ? 1 : 0);
    }
    return values;
}

/// One track for each kind of value that an animation can drive: node transformations in each key storage and each
/// kind of key time, morph weights, light colours, visibility, every particle parameter of both generations, material
/// parameters of each size, component and colour layout, texture transforms, and kinds that no track plays. Its
/// materials set a value of every type that a parameter takes, some refused for their type or their count.
Scene everyTrack(bool streamed) {
    // The nodes, meshes and materials of the smaller scene stay in place, and code below depends
    // on them: it uses `mood`, `plain`, `picture` and `sprite`, which are defined there.
    Scene scene = meshesAndAnimations();
    scene.name = "everything";
    // Drops the animations that came with the smaller scene. This function attaches a full set of
    // its own at its end, and without this line both sets would be written.
    scene.extensions.clear();
    effects::Parsed more = effects::parse(kEveryValueEffect, "every.effects");
    if (!more) throw std::runtime_error(more.error);
    // Appended, not assigned, because the materials taken over still name `Tinted` and `Sprites`.
    scene.effects.insert(scene.effects.end(), more.effects.begin(), more.effects.end());
    // The parameter `Lamps` refers to these as `#lamp` and `#sun`, while the placements in the
    // node `shown` and the colour track use the bare ids.
    scene.lights = {{.id = "lamp", .type = SLight::Type::Point}, {.id = "sun", .type = SLight::Type::Directional}};
    // Some values fit their parameter and some differ in type or size: `Count` is an int and gets
    // a float, and `Pair` holds two numbers and gets three. An array takes all its elements in one
    // list, so `Color`, two float4, gets eight numbers and `Placements`, two matrices, gets 32.
    scene.materials.push_back(
        {.id = "every",
         .effect = "Every Value",
         .values = {{"Count", numbers(Code::Float, {3})},
                    {"Pairs", numbers(Code::Int3, {1, 2, 3})},
                    {"Triple", numbers(Code::Int3, {1, 2, 3})},
                    {"Quad", numbers(Code::Int4, {1, 2, 3, 4})},
                    {"Shine", numbers(Code::Int, {1})},
                    {"Pair", vector3df(1, 2, 3)},
                    {"Offset", numbers(Code::Float4, {1, 2, 3, 4})},
                    {"Tint", SColorf(0, 0.5f, 1, 1)},
                    {"Paint", SColor{10, 20, 30, 40}},
                    {"Turn", numbers(Code::Float2x2, {1, 0, 0, 1})},
                    {"Frame", numbers(Code::Float3x3, {1, 0, 0, 0, 1, 0, 0, 0, 1})},
                    {"Placement", numbers(Code::Float4x4, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1})},
                    {"Placements", numbers(Code::Float4x4, identity(2))},
                    {"Sampler0", Texture{"picture"}},
                    {"Volume", Texture{"picture", Code::Sampler3D}},
                    {"Sky", Texture{"picture", Code::SamplerCube}},
                    {"Lamps", Lights{{"#lamp", "#sun"}}},
                    {"WorldViewProjectionMatrix", numbers(Code::Float4x4, identity(1))},
                    {"Color", numbers(Code::Float4, {1, 0, 0, 1, 0, 1, 0, 1})},
                    {"look", Technique{"lit"}}}});
    // Values of the wrong type or too few elements, a light list that ends early, and names the effect lacks.
    scene.materials.push_back({.id = "refused",
                               .effect = "Every Value",
                               .values = {{"Count", numbers(Code::Int2, {1, 2})},
                                          {"Pair", 0.5f},
                                          {"Tint", vector3df(1, 2, 3)},
                                          {"Paint", numbers(Code::Float2, {1, 2})},
                                          {"Placement", numbers(Code::Float3x3, {1, 0, 0, 0, 1, 0, 0, 0, 1})},
                                          {"Sampler0", Texture{"picture", Code::SamplerCube}},
                                          {"Lamps", Lights{{"#", "#lamp"}}},
                                          {"Grid", SColorf(1, 1, 1, 1)},
                                          {"Color", SColorf(1, 1, 1, 1)},
                                          {"WorldViewProjectionMatrix",
                                           numbers(Code::Float4x4, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1})},
                                          {"Nothing", 1.0f},
                                          {"look", Technique{"unknown"}}}});
    // Made as a variable because it carries vertex inputs besides the material's id; the quad's
    // other group gets `refused` by its id alone.
    Binding every("every");
    // The first entry is for a technique that the effect has, with one pass of three pairs, the
    // second for a name that it lacks. The material's own choice, `lit`, is neither of them.
    every.vertexInputs = {{.technique = "plain", .passes = {{{0, 0}, {1, 2}, {2, 1}}}},
                          {.technique = "unknown", .passes = {{{0, 0}}}}};
    scene.nodes.push_back(
        {.id = "shown",
         .instances = {placeGeometry("plain", {every, "refused"}), placeLight("lamp"), placeLight("sun")}});
    // A parent with two children: the tracks on `turner` move the other two along with it, on top
    // of the tracks that those have themselves.
    scene.nodes.push_back({.id = "turner", .children = {{.id = "spinner"}, {.id = "grower"}}});

    Particles particles;
    // One emitter of each generation, under the ids that the particle tracks 28 to 70 aim at. Both
    // are placed by nodes added further down.
    particles.emitters = {{.id = "sparks", .maxParticles = 4, .birthRate = 20, .life = 2}};
    particles.knpsEmitters = {{.id = "smoke", .birthRate = 20, .maxParticles = 4, .life = 2}};
    scene.nodes.push_back({.id = "burst", .instances = {placeEmitter("sparks", {"sprite"})}});
    scene.nodes.push_back({.id = "chimney", .instances = {placeKNPSEmitter("smoke", {"sprite"})}});
    scene.extensions.push_back(writeParticles(std::move(particles)));

    using Type = SChannel::Type;
    // Lets the loops go through the kinds by number. The cast checks nothing, so numbers without a
    // meaning pass through as well.
    const auto type = [](int code) { return static_cast<Type>(code); };
    Animations animations{.end = 2000, .clips = {{"first", 0, 1000}, {"second", 1000, 2000}}};
    // Refers to the list itself and not to an element, so it stays good while the list grows. It
    // must not be used once `animations` has been moved into its extension.
    std::vector<Animation>& tracks = animations.animations;
    // Node transformations: each kind over the three storages in turn, and the three kinds of key times.
    const KeyStorage storages[] = {KeyStorage::Float, KeyStorage::Int16, KeyStorage::Int8};
    const char* nodes[] = {"turner", "spinner", "grower"};
    // The one index code % 3 picks the node, the storage and the kind of key time together: code 4
    // gives `spinner`, Int16 and Frame8. Float keys therefore come with milliseconds in this loop,
    // and Int8 keys with Frame16.
    for (int code = 1; code <= 13; ++code) {
        // Rotations about an axis key their angle alone; the axis, like the untouched components, is the default's.
        const std::uint32_t components = code == 1 || code == 10 ? 3 : code == 5 ? 4 : 1;
        // Codes 1 and 10 have three components, code 5 has four, and the other ten have one.
        Animation track{
            .target = nodes[code % 3], .type = type(code), .components = components, .storage = storages[code % 3]};
        track.id = "node-" + std::to_string(code);
        const E_TIME_INTERNAL_TYPE times[] = {E_TIME_INTERNAL_TYPE::Milliseconds, E_TIME_INTERNAL_TYPE::Frame8,
                                              E_TIME_INTERNAL_TYPE::Frame16};
        track.timeType = times[code % 3];
        // The key times are in the track's own unit. The last keys, 2000 ms and frame 60, are the
        // same moment at 30 frames a second.
        track.times = track.timeType == E_TIME_INTERNAL_TYPE::Milliseconds ? std::vector<std::int32_t>{0, 700, 2000}
                                                                           : std::vector<std::int32_t>{0, 20, 60};
        for (int key = 0; key < 3; ++key) {
            for (std::uint32_t c = 0; c < components; ++c) {
                // Of four components the last goes 0.5, 1, 1.5 over the keys, while the others
                // follow a quarter of key + c. For code 5 the first key is thus 0, 0.25, 0.5, 0.5.
                track.values.push_back(components == 4 && c == 3 ? 0.5f * static_cast<float>(key) + 0.5f
                                                                 : 0.25f * static_cast<float>(key + c));
            }
        }
        // Codes 4, 8 and 12 hold each key's value until the next; the others blend between keys.
        track.interpolate = code % 4 != 0;
        // The keys of codes 6 to 9 hold an angle alone, so the axis has to come from here: the
        // first three numbers are the y axis, the fourth an angle of 0.
        if (code >= 6 && code <= 9) track.defaultValue = {0, 1, 0, 0};
        // This holds for codes 2, 4 and 12, which key one component and find the other two in the
        // default. Codes 3, 11 and 13 also key one component but get no default, so both cases
        // occur.
        if (code % 2 == 0 && ((code >= 2 && code <= 4) || code >= 11)) track.defaultValue = {1, 2, 3};
        tracks.push_back(std::move(track));
    }
    // Drives target 0 of `mood`, which is `smile`, from full weight to none.
    tracks.push_back({.id = "weight-0",
                      .target = "mood",
                      .type = Type::MorphWeight,
                      .morphTarget = 0,
                      .components = 1,
                      .times = {0, 2000},
                      .values = {1, 0}});
    tracks.push_back({.target = "lamp",
                      .type = Type::LightColor,
                      .components = 3,
                      .times = {0, 1000, 2000},
                      .values = {1, 0, 0, 0, 1, 0, 0, 0, 1},
                      .storage = KeyStorage::Bytes});
    // The middle value lies just below 1: cut to an integer it is 0, yet compared with zero it
    // still counts as set.
    tracks.push_back({.target = "spinner",
                      .type = Type::Visibility,
                      .components = 1,
                      .times = {0, 500, 1500},
                      .values = {1, 0.99f, 1},
                      .interpolate = false});
    // Kinds that no track plays: the root, a whole material, and numbers that mean nothing.
    for (const int code : {0, 15, 17, 26, 71}) {
        // All of them have an existing node as their target and well-formed keys, so the kind is
        // the one thing wrong. 71 is the first number after the particle parameters below.
        tracks.push_back({.id = "none-" + std::to_string(code),
                          .target = "turner",
                          .type = type(code),
                          .components = 1,
                          .times = {0, 1000},
                          .values = {0, 1}});
    }
    // Every particle parameter of both generations; the vectors are 33, 39, 57, 58 and 67.
    for (int code = 28; code <= 70; ++code) {
        const bool vector = code == 33 || code == 39 || code == 57 || code == 58 || code == 67;
        // Codes up to 46 go to the emitter of the first generation and those from 47 on to that of
        // the second. A track with the wrong target would name a parameter that its emitter does
        // not have.
        Animation track{.target = code <= 46 ? "sparks" : "smoke", .type = type(code), .components = vector ? 3u : 1u};
        track.id = "particle-" + std::to_string(code);
        track.times = {0, 1000, 2000};
        // Gives key + c + 1, so no value is 0: a single number goes 1, 2, 3, and a vector goes (1,
        // 2, 3), (2, 3, 4), (3, 4, 5).
        for (int key = 0; key < 3; ++key) {
            for (std::uint32_t c = 0; c < track.components; ++c)
                track.values.push_back(static_cast<float>(key + c + 1));
        }
        tracks.push_back(std::move(track));
    }
    // Material parameters: whole values of each size, one component of each, colours in bytes.
    const auto parameter = [&](std::string id, const char* name, KeyStorage storage, std::uint32_t components,
                               std::vector<float> defaults, std::uint32_t mask) {
        // Appends a track on the material `every`. `defaults` and `mask` go in as they are,
        // without being compared with the parameter's size, because some calls below pass ones
        // that do not fit.
        Animation track{.id = std::move(id),
                        .target = "every",
                        .type = Type::MaterialParameter,
                        .parameter = name,
                        .components = components,
                        .times = {0, 2000},
                        .storage = storage,
                        .defaultValue = std::move(defaults),
                        .defaultMask = mask};
        // The first key holds 0, 1, 2 and so on, the second 100, 101, 102, so a component that
        // ends up in the wrong place shows in the result. The largest is 103, which still fits a
        // byte.
        for (int key = 0; key < 2; ++key) {
            for (std::uint32_t c = 0; c < components; ++c) track.values.push_back(static_cast<float>(key * 100 + c));
        }
        tracks.push_back(std::move(track));
    };
    // With a mask of 0 and no default, the keys hold the whole value. `Paint` gets three, four and
    // two components in turn.
    parameter("paint-3", "Paint", KeyStorage::Bytes, 3, {}, 0);
    parameter("paint-4", "Paint", KeyStorage::Bytes, 4, {}, 0);
    parameter("paint-2", "Paint", KeyStorage::Bytes, 2, {}, 0);
    // Each bit of the mask stands for a component, so 1, 2, 4 and 8 pick one of the four. 15 and 3
    // pick several although the keys hold a single component.
    for (const std::uint32_t mask : {1u, 2u, 4u, 8u, 15u, 3u}) {
        parameter("paint-of-" + std::to_string(mask), "Paint", KeyStorage::Bytes, 1, {0, 0, 0, 255}, mask);
    }
    // The default holds one number here, where the loop above passes all four of the colour.
    parameter("paint-alone", "Paint", KeyStorage::Bytes, 1, {255}, 1);
    parameter("pair", "Pair", KeyStorage::Float, 2, {}, 0);
    parameter("offset", "Offset", KeyStorage::Float, 3, {}, 0);
    parameter("tint", "Tint", KeyStorage::Float, 4, {}, 0);
    parameter("shine", "Shine", KeyStorage::Float, 1, {0.5f}, 1);
    // `Shine` has one component, and this mask picks a second. The next track has neither mask nor
    // default.
    parameter("shine-2", "Shine", KeyStorage::Float, 1, {0.5f}, 2);
    parameter("shine-bare", "Shine", KeyStorage::Float, 1, {}, 0);
    // Mask 4 picks a third component, which `Pair` does not have.
    for (const std::uint32_t mask : {1u, 2u, 4u})
        parameter("pair-" + std::to_string(mask), "Pair", KeyStorage::Float, 1, {1, 2}, mask);
    // The same for three components: mask 8 picks a fourth, past the end of `Offset`.
    for (const std::uint32_t mask : {1u, 2u, 4u, 8u})
        parameter("offset-" + std::to_string(mask), "Offset", KeyStorage::Float, 1, {1, 2, 3}, mask);
    // Masks 1 to 8 pick one component each, 5 picks the first and the third at once, and 16 picks
    // a fifth of four.
    for (const std::uint32_t mask : {1u, 2u, 4u, 8u, 5u, 16u})
        parameter("tint-" + std::to_string(mask) + "-of-4", "Tint", KeyStorage::Float, 1, {0, 0, 0, 1}, mask);
    // Here the default is too long, with five numbers for a parameter of four.
    parameter("too-wide", "Tint", KeyStorage::Float, 1, {0, 0, 0, 1, 1}, 1);
    // Texture transforms: every element with a default value, and a rotation alone without one.
    Animation transform{.id = "transform",
                        .target = "every",
                        .type = type(87),
                        .parameter = "Placement",
                        .components = 1,
                        .times = {0, 1000, 2000},
                        .values = {0, 0.5f, 1},
                        .defaultValue = {0, 0, 0, 1, 1},
                        .defaultMask = 31};
    // The track itself is element 0, kind 87, and the other four hang from it as channels of the
    // kinds 88 to 91. That makes the five elements that the default's five numbers and the mask 31
    // = 1 + 2 + 4 + 8 + 16 speak of. The channels have two keys where the first element has three,
    // and those of elements 2 and 4 interpolate while 1 and 3 do not.
    for (int element = 1; element < 5; ++element) {
        transform.channels.push_back({.target = "every",
                                      .type = type(87 + element),
                                      .parameter = "Placement",
                                      .components = 1,
                                      .times = {0, 2000},
                                      .values = {static_cast<float>(element), static_cast<float>(element * 2)},
                                      .interpolate = element % 2 == 0});
    }
    // Has to come after the loop, since the channels are part of what is moved.
    tracks.push_back(std::move(transform));
    // Kind 89 is element 2 of the transform above, here as a track of its own with no channels, no
    // default and no mask. Its parameter is an array of two matrices.
    tracks.push_back({.id = "rotation-alone",
                      .target = "every",
                      .type = type(89),
                      .parameter = "Placements",
                      .components = 1,
                      .times = {0, 2000},
                      .values = {0, 90}});
    // Cuts the 2000 ms into three segments. No key given in milliseconds lies at 600 or 1300, and
    // a track with keys at 0 and 2000 has none at all within the middle segment, so its value
    // there comes from keys outside it.
    animations.segmentStarts = {600, 1300};
    // One argument switches both streaming and the shared key cache, so the two files made from
    // this scene differ in both.
    animations.streamed = streamed;
    animations.sharesKeyCache = streamed;
    // The event times below are frames, not milliseconds like the end and the segment starts.
    // Frame 59 at 30 frames a second is about 1967 ms, just before the end.
    animations.eventTimeType = E_TIME_INTERNAL_TYPE::Frame16;
    animations.events = {{3, {"start"}}, {30, {"middle", "again"}}, {59, {"end"}}};
    scene.extensions.push_back(writeAnimations(std::move(animations)));
    return scene;
}

/// A relocatable file laid out word by word, with no writer: a root that holds only its version, whose unread words
/// point at the start of the second section and into the header; a first section with a pointer into itself; an entry
/// that names a word of the section table, which is skipped; and its relocation table where a resident image keeps it
/// too, so that it loads both ways. Sections share one block unless `separate`.
std::vector<std::byte> laidWordByWord(bool separate) {
    // Sizes in bytes, from which the offsets below follow one after another. They are multiples of
    // 4, as the file is filled word by word.
    constexpr std::uint32_t Header = 60, Entries = 7, RootSize = 188, SectionCount = 2, SectionSize = 16;
    // 60 + 4 * 7 = 88: the relocation table follows the header directly and the root record
    // follows the table.
    constexpr std::uint32_t Body = Header + 4 * Entries;
    // 88 + 188 = 276.
    constexpr std::uint32_t Version = Body + RootSize;  // The length word, then the text.
    // 4 bytes of length and 12 of text, since nine characters and the terminator are rounded up to
    // whole words: 276 + 16 = 292.
    constexpr std::uint32_t ParentName = Version + 4 + 12;
    constexpr std::uint32_t BodyEnd = ParentName + 4;
    // The section table lies between the body and the sections, with two words for each section.
    // The body ends at 296, so the sections start at 312 and 328, and the file is 344 bytes long.
    constexpr std::uint32_t FirstSection = BodyEnd + 8 * SectionCount, SecondSection = FirstSection + SectionSize;
    constexpr std::uint32_t FileSize = SecondSection + SectionSize;
    // Starts as zeros, so a word that is not set below reads as 0.
    std::vector<std::uint32_t> words(FileSize / 4, 0);
    // Takes an offset in bytes. The division drops a remainder, so an offset that is not a
    // multiple of 4 would hit the word before it.
    const auto put = [&](std::uint32_t offset, std::uint32_t value) { words[offset / 4] = value; };
    std::memcpy(words.data(), "BRES", 4);
    // From here on the header's words are set at fixed offsets: where the relocation table starts,
    // the file's size, the number of entries, and where the root record and the parent's name lie.
    put(8, Header);
    put(12, FileSize);
    put(16, Entries);
    put(24, Header);
    put(32, Body);
    put(36, ParentName);
    // The bytes after the body, which are the section table and both sections: 344 - 296 = 48.
    put(44, static_cast<std::uint32_t>(FileSize - BodyEnd));
    put(48, SectionCount);
    put(52, separate ? 1 : 0);
    // Each entry is the offset of a word that holds an offset itself, not the place it points to.
    // Two lie in the header, three in the root record, one in the section table and one in the
    // first section. Entries has to change along with the list: a larger count would add entries
    // of 0.
    const std::uint32_t table[Entries] = {24, 32, Body, Body + 156, BodyEnd + 4, FirstSection, Body + 160};
    for (std::uint32_t i = 0; i < Entries; ++i) put(Header + 4 * i, table[i]);
    // Points past the length word, at the first character of the version.
    put(Body, Version + 4);
    // This word and the next are the root's unread ones: one points at the second section, the
    // other at offset 8 inside the header.
    put(Body + 156, SecondSection);
    put(Body + 160, 8);
    // The length leaves out the terminator, while the copy below takes ten bytes to include it.
    put(Version, 9);
    std::memcpy(&words[(Version + 4) / 4], "0,0,0,773", 10);
    put(ParentName, 1);  // A name of its terminator alone: no parent.
    // The section table holds a size and an offset for each section, in the order of the sections.
    put(BodyEnd, SectionSize);
    put(BodyEnd + 4, FirstSection);
    put(BodyEnd + 8, SectionSize);
    put(BodyEnd + 12, SecondSection);
    // The pointer into its own section: the word at 312 holds 320.
    put(FirstSection, FirstSection + 8);
    put(SecondSection, 0x5EC0);
    // The words are copied as they lie in memory, so the file has the byte order of the machine
    // that builds it.
    std::vector<std::byte> bytes(FileSize);
    std::memcpy(bytes.data(), words.data(), FileSize);
    return bytes;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::byte>>> handBuiltScenes() {
    std::vector<std::pair<std::string, std::vector<std::byte>>> scenes;
    // Works on a copy, so a caller's scene keeps its own placement of bulk data and can be passed
    // again or changed afterwards.
    const auto add = [&](const char* name, const Scene& scene, bool resident) {
        Scene placed = scene;
        // `resident` puts the bulk data into the body; otherwise it goes into sections after it.
        placed.bulkData = resident ? ImageWriter::Place::Body : ImageWriter::Place::Section;
        std::string error;
        std::vector<std::byte> bytes = write(placed, &error);
        // No bytes means that writing failed. Throwing with the scene's name keeps an empty seed
        // from slipping into the list.
        if (bytes.empty()) throw std::runtime_error(std::string(name) + ": " + error);
        scenes.emplace_back(name, std::move(bytes));
    };
    add("byhand-lights-cameras-billboards.zozi", lightsCamerasAndBillboards(), true);
    // The same scene is written twice, with its bulk data in the body and then in sections, so
    // both ways of loading see equal content.
    add("byhand-meshes-and-animations.zozi", meshesAndAnimations(), true);
    add("byhand-meshes-and-animations-sections.zozi", meshesAndAnimations(), false);
    add("byhand-particles-and-forces.zozi", particlesAndForces(), true);
    add("byhand-every-track.zozi", everyTrack(false), true);
    // Keys in the file's tail, read as they are played; vertices in removable sections, one block each.
    Scene streamed = everyTrack(true);
    streamed.options.separateSections = true;
    // The last argument has to be false, since with the bulk data in the body there would be no
    // sections to separate.
    add("byhand-every-track-streamed.zozi", streamed, false);
    // A file that names a parent, which is loaded before it, and takes effects from another file.
    Scene child = lightsCamerasAndBillboards();
    child.options.parentName = "DefaultEffects.zozi";
    child.geometries = {quad("plain", Geometry::Layout::Interleaved)};
    // `lent` names an effect in the parent's file, `missing` a file that is not there, and
    // `unknown` an effect name that is meant not to be found in a file that is.
    child.materials = {{.id = "lent", .effect = "Unlit Non Textured", .effectFile = "DefaultEffects.zozi"},
                       {.id = "missing", .effect = "Unlit Non Textured", .effectFile = "nowhere.zozi"},
                       {.id = "unknown", .effect = "No Such Effect", .effectFile = "DefaultEffects.zozi"}};
    // One quad wears both materials, so an effect that is found and one whose file is missing meet
    // in a single mesh.
    child.nodes.push_back({.id = "borrower", .instances = {placeGeometry("plain", {"lent", "missing"})}});
    child.nodes.push_back({.id = "stranger", .instances = {placeGeometry("plain", {"unknown", "unknown"})}});
    // Geometries that other files hold: this very file under its name, a file without that geometry, and none.
    Instance ownGeometry = placeGeometry("plain", {"lent", "lent"});
    // The placement is the same for all three instances; the file set afterwards is the one thing
    // that tells them apart.
    ownGeometry.file = "fuzz.zozi";
    Instance noGeometry = placeGeometry("plain", {"lent", "lent"});
    noGeometry.file = "DefaultEffects.zozi";
    Instance noFile = placeGeometry("plain", {"lent", "lent"});
    noFile.file = "nowhere.zozi";
    child.nodes.push_back({.id = "elsewhere", .instances = {ownGeometry, noGeometry, noFile}});
    add("byhand-child-of-a-parent.zozi", child, false);
    // A file that names itself as its parent, under the name that each input is loaded by.
    Scene itself = lightsCamerasAndBillboards();
    // Following parents from here leads back to the same file, so a loader has to notice that it
    // is already loading it.
    itself.options.parentName = "fuzz.zozi";
    add("byhand-its-own-parent.zozi", itself, false);
    // Another version, which loads all the same, and a mesh whose vertices are not numbers.
    Scene older = lightsCamerasAndBillboards();
    older.geometries = {quad("plain", Geometry::Layout::Interleaved)};
    // Vertex 2 is used by both groups, so the NaN reaches the triangles as well as the strip. A
    // comparison with NaN is false, which matters to code that works out bounds from the
    // positions.
    older.geometries[0].positions[2] = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    older.effects = sceneEffects();
    older.materials = {{.id = "sprite", .effect = "Sprites"}};
    older.nodes.push_back({.id = "broken", .instances = {placeGeometry("plain", {"sprite", "sprite"})}});
    add("byhand-another-version.zozi", older, true);
    // Refers into the last element of `scenes`, so the patch has to be finished before another
    // scene is added: that may move the elements and leave the reference dangling.
    std::vector<std::byte>& version = scenes.back().second;
    const std::string_view current = kelvor::collada::SceneFileVersion;
    // Finds the first place where the version's text occurs in the written bytes. The comparison
    // casts because std::byte and char do not compare directly.
    const auto text = std::search(version.begin(), version.end(), current.begin(), current.end(),
                                  [](std::byte a, char b) { return a == static_cast<std::byte>(b); });
    if (text == version.end()) throw std::runtime_error("no version in the scene of another version");
    // Overwriting one character keeps the length, so no offset in the file moves. The file counts
    // as another version as long as the current one does not itself end in 2.
    text[current.size() - 1] = std::byte{'2'};
    scenes.emplace_back("byhand-laid-word-by-word.zozi", laidWordByWord(false));
    // Differs from the file before it in a single word, the flag at offset 52 that tells whether
    // the sections have blocks of their own.
    scenes.emplace_back("byhand-laid-word-by-word-separate.zozi", laidWordByWord(true));
    return scenes;
}
