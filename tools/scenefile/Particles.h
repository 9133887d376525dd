#pragma once

#include "kelvor/collada/records/ParticleRecords.h"
#include "tools/scenefile/Scene.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

/// Particle systems and the forces that act on them, written as an extension of the scene:
///
///     Particles sparks;
///     sparks.emitters = {{.id = "sparks", .maxParticles = 40, .birthRate = 60, .life = 0.8f, .speed = 90}};
///     sparks.forces = {{.id = "fall", .kind = Force::Gravity, .strength = 0.09f}};
///     scene.nodes = {{.id = "pull", .instances = {placeForce("fall")}},
///                    {.id = "burst", .instances = {placeEmitter("sparks", {"spark"}, {"pull"})}}};
///     scene.extensions.push_back(writeParticles(sparks));
///
/// A system moves with the node that places it and is acted on by the forces placed on the nodes it names.
namespace scenefile {

/// One of the shapes that every particle takes: 1 a cube, 2 three crossed squares, 3 and 4 billboards, 7 a sphere.
struct BuiltInParticleShape {
    std::int32_t shape = 3;
    /// Billboards: 0 face the camera; else mode 1 keeps the axes flagged (2: A, 4: B), 2 keeps axis B, 3 follows the
    /// motion.
    std::int32_t orientationFlags = 0;
    std::int32_t orientationMode = 0;
    vector3df axisA{1, 0, 0};
    vector3df axisB{0, 1, 0};
};

/// Particles shaped like the geometry that a node places first.
struct NodeParticleShape {
    std::string node;
};

/// Where particles are born, around the placing node's origin.
enum class EmissionShape : std::int32_t { Box = 0, Sphere = 1, Cylinder = 2 };

/// A system of the first generation. Times are in seconds, variations fractions of their value unless said otherwise.
struct Emitter {
    enum class Direction : std::int32_t {
        Random = 0,  ///< Each particle flies off in a direction of its own.
        AlongX = 1,  ///< Along (directionX, 0, 0) turned by the node, spread by directionVariation × 180°.
    };

    std::string id;
    EmissionShape emission = EmissionShape::Sphere;
    float radiusLength = 0;         ///< The radius, or the box's extent along z.
    float width = 2;                ///< The box's extent along x.
    float height = 2;               ///< The box's extent along y, or the cylinder's height.
    std::int32_t maxParticles = 1;  ///< 0: no limit.
    float birthRate = 1;            ///< Particles a second.
    float life = 1;
    float lifeVariation = 0;  ///< In seconds.
    float targetSize = 1;
    float sizeVariation = 0;
    float sizeGrowthTime = 0;
    float sizeFadeTime = 0;
    float speed = 0;
    float speedVariation = 0;
    Direction direction = Direction::Random;
    float directionX = 1;
    float directionVariation = 0;
    std::int32_t animKeyMappingType = 0;  ///< 1: the colour track spans each particle's life.
    float animOffset = 0;
    float animOffsetVariation = 0;
    float animLength = 0;
    float animLengthVariation = 0;
    float animScaleMultiplier = 0;
    float animScaleMultiplierVariation = 0;
    float spinTime = 0;  ///< Seconds a turn; 0 does not spin.
    float spinVariation = 0;
    float spinPhase = 0;  ///< Radians.
    float spinPhaseVariation = 0;
    std::int32_t spinAxisType = 0;  ///< 0 a random axis, 1 (spinAxisX, 0, 0), 2 the velocity.
    float spinAxisX = 0;
    std::variant<BuiltInParticleShape, NodeParticleShape> shape = BuiltInParticleShape{};
};

/// A system of the newer generation. Variations are absolute: a value v varied by w lies in [v - w, v + w].
struct KNPSEmitter {
    using RenderKind = collada::SKNPSEmitter::RenderKind;

    std::string id;
    EmissionShape emission = EmissionShape::Sphere;
    float radiusLength = 0;  ///< A box's other extents are the birth rate and its variation, which share their words.
    float birthRate = 1;
    float birthRateVariation = 0;
    std::int32_t maxParticles = 1;
    std::int32_t maxParticlesVariation = 0;
    float life = 1;
    float lifeVariation = 0;
    float targetSize = 1;
    float sizeVariation = 0;
    float sizeScale = 1;  ///< Or, with sizeScaleOverLife, the animation "<id>_particle_size_scale" over each life.
    bool sizeScaleOverLife = false;
    float speed = 0;
    float speedVariation = 0;
    float speedScale = 1;  ///< Or "<id>_particle_speed_scale".
    bool speedScaleOverLife = false;
    vector3df direction{0, 0, 0};  ///< Zero: a random direction.
    vector3df directionVariation{0, 0, 0};
    std::uint8_t startAngleType = 0;
    bool spinKeepAlignedToMotion = false;
    float spinPhase = 0;
    float spinPhaseVariation = 0;
    float spinTime = 0;  ///< Degrees a second.
    float spinVariation = 0;
    float spinScale = 1;  ///< Or "<id>_spin_scale".
    bool spinScaleOverLife = false;
    std::uint8_t spinAxisType = 0;
    vector3df spinAxis{0, 0, 1};
    vector3df spinAxisVariation{0, 0, 0};
    vector3df spinPivot{0, 0, 0};
    float motionRandom = 0;
    float motionRandomVariation = 0;
    float motionRandomScale = 1;  ///< Or "<id>_motion_random_scale".
    bool motionRandomScaleOverLife = false;
    std::uint8_t textureCells = 1;  ///< Across and down the texture.
    bool textureRandomPick = false;
    RenderKind render = RenderKind::Billboard;
    collada::SParticleOrientation orientation{};  ///< Of billboards; not enabled: they face the camera.
};

/// A force at its node, acting along the node's z axis, or towards the node when spherical. Each kind reads the
/// fields under its name.
struct Force {
    using Kind = collada::SForce::Kind;
    static constexpr Kind Gravity = Kind::Gravity;
    static constexpr Kind Wind = Kind::Wind;
    static constexpr Kind Deflector = Kind::Deflector;

    std::string id;
    Kind kind = Kind::Gravity;
    // Gravity and wind.
    float strength = 0;  ///< A thousandth of the speed it adds each second.
    float decay = 0;     ///< Of the strength with the distance.
    bool spherical = false;
    // Wind.
    float turbulence = 0;
    float frequency = 0;
    float scale = 0;
    // A deflector: a rectangle in the node's xy plane.
    float bounce = 1;
    float variation = 0;
    float chaos = 0;
    float friction = 0;
    float inheritVelocity = 0;
    float width = 1;
    float length = 1;
};

struct Particles {
    std::vector<Emitter> emitters = {};
    std::vector<KNPSEmitter> knpsEmitters = {};
    std::vector<Force> forces = {};
};

/// A system drawn with the materials of the instance (the first), acted on by the forces placed on `forceNodes`.
inline Instance placeEmitter(std::string id, std::vector<Binding> materials, std::vector<std::string> forceNodes = {}) {
    Instance instance{collada::SInstance::Type::Emitter, std::move(id), std::move(materials)};
    instance.forceNodes = std::move(forceNodes);
    return instance;
}
inline Instance placeKNPSEmitter(std::string id, std::vector<Binding> materials,
                                 std::vector<std::string> forceNodes = {}) {
    Instance instance = placeEmitter(std::move(id), std::move(materials), std::move(forceNodes));
    instance.type = collada::SInstance::Type::KNPSEmitter;
    return instance;
}
inline Instance placeForce(std::string id) {
    return {collada::SInstance::Type::Force, std::move(id)};
}

/// Writes the emitter and force records.
Scene::Extension writeParticles(Particles particles);

}  // namespace scenefile
