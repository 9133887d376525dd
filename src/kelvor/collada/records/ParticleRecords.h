#pragma once

#include "kelvor/core/math/vector3d.h"
#include "kelvor/res/Ptr.h"

#include <array>
#include <cstdint>

namespace kelvor::collada {

struct SInstanceGeometry;

struct SBuiltInParticleShape {
    std::int32_t shape;
    std::int32_t orientationFlags;
    std::int32_t orientationMode;
    core::vector3df axisA;
    core::vector3df axisB;
};

/// Particles shaped like the geometry of a node.
struct SNodeParticleShape {
    res::String nodeUrl;
    res::RuntimePtr<SInstanceGeometry> geometry;  ///< Null unless the node's first instance is a geometry.
};

struct SEmitter {
    enum class ShapeKind : std::int32_t { BuiltIn = 0, Node = 2 };

    res::String id;
    std::array<std::uint32_t, 19> parameters4;
    ShapeKind shapeKind;
    res::Ptr<void> shape;
    std::array<std::uint32_t, 14> parameters88;
};
static_assert(sizeof(SEmitter) == 144 && offsetof(SEmitter, shapeKind) == 80);

struct SParticleOrientation {
    std::uint8_t enabled;
    std::uint8_t mode;
    std::uint8_t axesFollowWorld;
    std::uint8_t lockAxisA;
    std::uint8_t lockAxisB;
    std::array<std::uint8_t, 3> unused5;
    core::vector3df axisA;
    core::vector3df axisB;
};
static_assert(sizeof(SParticleOrientation) == 32);

struct SKNPSEmitter {
    enum class RenderKind : std::uint8_t { Billboard, Mesh };

    res::String id;
    std::array<std::uint32_t, 9> parameters4;
    RenderKind renderKind;
    std::array<std::uint8_t, 3> unused41;
    res::Ptr<SParticleOrientation> orientation;
    std::array<std::uint32_t, 46> parameters48;
};
static_assert(sizeof(SKNPSEmitter) == 232 && offsetof(SKNPSEmitter, orientation) == 44);

struct SForce {
    enum class Kind : std::int32_t { Gravity, Wind, Deflector };

    res::String id;
    std::uint32_t unused4;
    Kind kind;
    res::Ptr<void> parameters;

    /// The floats that `parameters` leads to: 3 for gravity, 6 for wind, 7 for a deflector, none otherwise.
    std::uint32_t getValueCount() const {
        return kind == Kind::Gravity ? 3 : kind == Kind::Wind ? 6 : kind == Kind::Deflector ? 7 : 0;
    }
};
static_assert(sizeof(SForce) == 16);

struct SCoronas {
    res::String id;
    res::String name;
    float width;
    float height;
    float rotationRate;
    float rotationOffset;
    std::array<std::uint32_t, 3> unused24;
};
static_assert(sizeof(SCoronas) == 36);

}  // namespace kelvor::collada
