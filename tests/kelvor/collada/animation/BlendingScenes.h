#pragma once

#include "kelvor/collada/records/AnimationRecords.h"
#include "tools/scenefile/Animations.h"
#include "tools/scenefile/Scene.h"

// The scenes of the blending tests: one node and one material with two animated parameters.

namespace blending_scenes {

using kelvor::collada::SChannel;
using Type = SChannel::Type;
using scenefile::Animations;

/// The shaders of the effect "Glow", files of the data folder.
inline constexpr const char* GlowVertexShader = "attribute vec4 Position; void main() { gl_Position = Position; }\n";
inline constexpr const char* GlowFragmentShader =
    "precision mediump float; uniform float uGlow; uniform vec4 uTint;\n"
    "void main() { gl_FragColor = uTint * uGlow; }\n";

/// A node "n" and a material "m" whose effect has a float "glow" and four floats "tint".
inline scenefile::Scene sceneWithMaterial() {
    scenefile::Scene scene;
    using enum kelvor::video::E_SHADER_PARAMETER_VALUE_TYPE;
    effects::Pass pass{
        .vertexShader = "Glow.vert", .fragmentShader = "Glow.frag", .bindings = {{"uGlow", "glow"}, {"uTint", "tint"}}};
    scene.effects = {{.name = "Glow",
                      .parameters = {{.name = "glow", .valueType = Float, .defaults = {0}},
                                     {.name = "tint", .valueType = Float4, .defaults = {0, 0, 0, 0}}},
                      .techniques = {{.name = "main", .passes = {pass}}}}};
    scene.materials = {{.id = "m", .effect = "Glow"}};
    scene.nodes = {{.id = "n"}};
    return scene;
}

/// One move: the node at x and both parameters at constant values over a second.
inline Animations move(float x, float glow, float tint) {
    Animations animations{.start = 0, .end = 1000};
    const std::vector<std::int32_t> times = {0, 1000};
    animations.animations = {
        {.target = "n", .components = 3, .times = times, .values = {x, 0, 0, x, 0, 0}},
        {.target = "m",
         .type = Type::MaterialParameter,
         .parameter = "tint",
         .components = 4,
         .times = times,
         .values = {tint, tint, tint, tint, tint, tint, tint, tint}},
        {.target = "m",
         .type = Type::MaterialParameter,
         .parameter = "glow",
         .components = 1,
         .times = times,
         .values = {glow, glow},
         .defaultValue = {0},
         .defaultMask = 1},
        {.target = "n",
         .type = Type::ScaleY,
         .components = 1,
         .times = times,
         .values = {2, 2},
         .defaultValue = {1, 1, 1}},
    };
    return animations;
}

}  // namespace blending_scenes
