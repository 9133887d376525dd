#pragma once

#include <cstdint>
#include <limits>

namespace kelvor::scene {

/// Packs a four-character code so that it reads in order in little-endian memory.
constexpr std::uint32_t packTypeCode(const char (&code)[5]) {
    std::uint32_t packed = 0;
    for (int i = 3; i >= 0; --i) packed = packed << 8 | static_cast<std::uint8_t>(code[i]);
    return packed;
}

/// The kind of a node. The set is open: other layers make their own codes with makeNodeType.
enum class E_SCENE_NODE_TYPE : std::uint32_t {
    Unknown = packTypeCode("unkn"),
    Any = packTypeCode("any_"),  ///< Matches every node in a search.
    Root = packTypeCode("smgr"),
    Empty = packTypeCode("emty"),
    Camera = packTypeCode("cam_"),
    Light = packTypeCode("lght"),
    Cube = packTypeCode("cube"),
    Sphere = packTypeCode("sphr"),
    Text = packTypeCode("text"),
    Terrain = packTypeCode("terr"),
    SkyBox = packTypeCode("sky_"),
    ShadowVolume = packTypeCode("shdw"),
    Mesh = packTypeCode("mesh"),
    DummyTransformation = packTypeCode("dmmy"),
    Billboard = packTypeCode("bill"),
    AnimatedMesh = packTypeCode("amsh"),
    ParticleSystem = packTypeCode("ptcl"),
    CameraMaya = packTypeCode("camM"),
    CameraFPS = packTypeCode("camF"),
};

constexpr E_SCENE_NODE_TYPE makeNodeType(const char (&code)[5]) {
    return static_cast<E_SCENE_NODE_TYPE>(packTypeCode(code));
}

/// How a node's world box is tested against the active camera.
enum class E_CULLING_TYPE : std::int32_t {
    Unknown = -1,  ///< Read from an attribute that names no mode; never culls.
    Off = 0,
    Box = 1,            ///< Against the box around the frustum.
    FrustumBox = 2,     ///< Against that box and all six planes.
    FrustumSphere = 4,  ///< Never culls.
    FrustumBox3 = 8,    ///< Against that box and the left, right and far planes.
};

/// The attribute names of the culling modes from Off on, ended by null.
inline constexpr const char* AutomaticCullingNames[] = {"false",          "box",           "frustum_box",
                                                        "frustum_sphere", "frustum_box_3", nullptr};
/// The modes in the order of their names.
inline constexpr E_CULLING_TYPE AutomaticCullingModes[] = {E_CULLING_TYPE::Off, E_CULLING_TYPE::Box,
                                                           E_CULLING_TYPE::FrustumBox, E_CULLING_TYPE::FrustumSphere,
                                                           E_CULLING_TYPE::FrustumBox3};

/// The position of a mode among the names; -1 for one that has no name.
constexpr std::int32_t cullingNamePosition(E_CULLING_TYPE mode) {
    for (std::int32_t i = 0; i < 5; ++i)
        if (AutomaticCullingModes[i] == mode) return i;
    return -1;
}
/// The mode at a position among the names; Unknown outside them.
constexpr E_CULLING_TYPE cullingModeAt(std::int32_t position) {
    return position >= 0 && position < 5 ? AutomaticCullingModes[position] : E_CULLING_TYPE::Unknown;
}

enum class E_SCENE_NODE_RENDER_PASS : std::int32_t {
    Camera = 0,
    Light = 1,
    Early = 2,      ///< Unsorted, straight after the lights: sky boxes.
    Automatic = 3,  ///< Registers as Solid or Transparent, as the material blends or not.
    Solid = 4,
    ShadowVolume = 5,
    ByRenderData = 6,
    ShadowCaster = 7,  ///< Drawn into the shadow receiver targets only.
    Transparent = 8,
    None = 9,  ///< The current pass outside drawing.
};

/// What a node registers with a render entry and gets back in render(): a small number or an address.
using RenderData = std::uintptr_t;

/// As the sort key of a render entry: use the node's rendering layer.
inline constexpr std::int32_t UseRenderingLayer = std::numeric_limits<std::int32_t>::max();

}  // namespace kelvor::scene
