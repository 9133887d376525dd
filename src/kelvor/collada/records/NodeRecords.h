#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/res/Ptr.h"

#include <array>
#include <cstdint>

namespace kelvor::collada {

struct SInstanceMaterial;

struct SCamera {
    res::String id;
    std::int32_t orthographic;
    float horizontalExtent;  ///< The field of view in degrees, or the magnification when orthographic.
    float aspectRatio;
    float nearPlane;
    float farPlane;
    res::String targetUrl;
};
static_assert(sizeof(SCamera) == 28);

struct SLight {
    enum class Type : std::int32_t { Ambient, Point, Spot, Directional };

    /// Point lights have only the attenuation; ambient and directional lights need no parameters.
    struct SParameters {
        core::vector3df attenuation;
        float outerConeAngle;
        float falloff;
    };

    res::String id;
    std::uint32_t unused4;
    Type type;
    video::SColor color;
    float intensity;
    res::Ptr<SParameters> parameters;
};
static_assert(sizeof(SLight) == 24);

/// An instance that only names what it places.
struct SInstanceUrl {
    std::uint32_t unused0;
    res::String url;
};
struct SInstanceCamera : SInstanceUrl {};
struct SInstanceLight : SInstanceUrl {};
struct SInstanceForce : SInstanceUrl {};
struct SInstanceVisualScene : SInstanceUrl {};

/// An instance that is drawn with materials.
struct SInstanceWithMaterials {
    res::String file;  ///< Read for geometries only: the scene file that has it, or null for this one.
    res::String url;
    std::uint32_t unused8;
    res::vector<SInstanceMaterial> bindings;
};
struct SInstanceCoronas : SInstanceWithMaterials {};

struct SInstanceInLayer : SInstanceWithMaterials {
    std::int32_t renderingLayer;
};
struct SInstanceGeometry : SInstanceInLayer {};
struct SInstanceController : SInstanceInLayer {};

struct SInstanceParticles : SInstanceInLayer {
    res::vector<res::String> forceNodeUrls;
};
struct SInstanceEmitter : SInstanceParticles {};
struct SInstanceKNPSEmitter : SInstanceParticles {};
static_assert(sizeof(SInstanceGeometry) == 24 && sizeof(SInstanceEmitter) == 32);

struct SInstanceModularSkin {
    struct SModule {
        std::uint32_t unused0;
        res::Ptr<SInstanceController> instance;
    };
    struct SCategory {
        res::String name;
        res::String defaultModule;
        res::vector<SModule> modules;
    };

    res::vector<SCategory> categories;
    std::int32_t extraSlotCount;
};

/// Something that a node or the scene places. Types without a name here build nothing.
struct SInstance {
    enum class Type : std::int32_t {
        Camera = 1,
        Controller = 2,
        Geometry = 3,
        Light = 4,
        VisualScene = 6,  ///< In the root's scene only.
        Emitter = 9,
        KNPSEmitter = 10,
        Coronas = 11,
        Force = 12,
        ModularSkin = 13,
    };

    Type type;
    res::Ptr<void> record;

    template <class T>
    T* get() const {
        return record.as<T>().get();
    }
};

struct SBillboard {
    static constexpr std::int32_t AboutAxis = 2;    ///< As the mode; any other turns freely.
    static constexpr std::int32_t AgainstView = 2;  ///< As the sub-mode; any other faces the camera's position.

    std::int32_t mode;
    std::int32_t subMode;
    core::vector3df front;
    core::vector3df axis;
};
static_assert(sizeof(SBillboard) == 32);

struct SUserProperty {
    res::String text;
};

struct SNode {
    res::String id;  ///< The uid.
    res::String name;
    res::String scopeId;
    core::vector3df position;
    core::quaternion rotation;
    core::vector3df scale;
    std::uint32_t visible;
    res::vector<SNode> children;
    res::vector<SInstance> instances;
    res::Ptr<SUserProperty> userProperty;
    res::Ptr<SBillboard> billboard;
};
static_assert(sizeof(SNode) == 80);

struct SVisualScene {
    res::String id;
    res::String name;
    res::vector<SNode> nodes;
};
static_assert(sizeof(SVisualScene) == 16);

}  // namespace kelvor::collada
