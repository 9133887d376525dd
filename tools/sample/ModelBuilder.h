#pragma once

// What the files of the sample's models share: meshes of boxes shaded by the one light, the scene being built with its
// clips, the mesh skinned to a figure's bones, turns and waves, and the builder of each kind. Not part of Models.h.

#include "tools/sample/Models.h"
#include "tools/scenefile/Animations.h"
#include "tools/scenefile/Scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sample::models {

using kelvor::core::quaternion;
using kelvor::core::vector3df;
using kelvor::video::SColor;

inline constexpr const char* kEffectFile = "DefaultEffects.zozi";
inline constexpr const char* kOpaque = "Unlit Non Textured";
inline constexpr const char* kBlended = "Unlit Non Textured Blend";
inline constexpr const char* kSprite = "Unlit Non Textured Blend Material Color";
/// The skinned figures, which the level's ambient colour lights.
inline constexpr const char* kFigureEffectFile = "FigureEffects.zozi";
inline constexpr const char* kFigure = "Figure";
inline constexpr int kClipMs = 1000;

/// A face's colour under the one light, with some light from everywhere.
SColor shade(SColor colour, const vector3df& normal);

/// Geometry made of boxes, each face shaded.
struct Mesh {
    scenefile::Geometry geometry;

    void box(const vector3df& centre, const vector3df& size, SColor colour);
    /// A flat disc of `sides` on the ground.
    void disc(float radius, int sides, SColor colour);
};

/// A scene being built: nodes by name, one mesh each, and their keys.
class Builder {
public:
    explicit Builder(scenefile::Scene& scene, const std::string& name);

    /// A node under a parent (none: the root) at a place, holding a mesh when the mesh has geometry.
    scenefile::Node& node(const std::string& name, const std::string& parent, const vector3df& position,
                          const Mesh& mesh = {}, bool blended = false);

    /// The rotation of a node at each key of every clip, from a function of (clip, phase 0..1).
    void rotate(const std::string& target, const std::vector<std::string>& clips,
                const std::function<quaternion(const std::string&, float)>& at);
    void move(const std::string& target, const std::vector<std::string>& clips,
              const std::function<vector3df(const std::string&, float)>& at);
    void clips(const std::vector<std::string>& names);
    void add(scenefile::Animation animation) { m_animations.animations.push_back(std::move(animation)); }
    void event(std::int32_t time, const std::string& name) { m_animations.events.push_back({time, {name}}); }
    void finish();

    scenefile::Scene& scene() { return m_scene; }

    /// Where a node stands in the scene before it moves: its place and those of its parents, none turned or scaled.
    vector3df bindPosition(const std::string& name);

private:
    scenefile::Node* find(const std::string& name);

    scenefile::Scene& m_scene;
    scenefile::Animations m_animations;
};

/// A bone's share of a vertex.
using Influences = std::vector<std::pair<std::string, float>>;

/// One mesh bound to the bones of a builder's scene, made in the bind pose, where the bones are unturned.
class SkinnedMesh {
public:
    struct Ring {
        vector3df centre;
        vector3df size;  ///< Across x and y.
        Influences influences;
    };

    explicit SkinnedMesh(Builder& builder) : m_builder(builder) {}

    /// A box that moves with one bone.
    void box(const std::string& bone, const vector3df& centre, const vector3df& size, SColor colour);

    /// A tube of square rings from the first to the last, closed at both ends, its segments in their colours.
    void tube(const std::vector<Ring>& rings, const std::vector<SColor>& colours);

    /// Puts the mesh, its skin and the node that draws it in the scene.
    void finish(const std::string& name);

private:
    /// Two triangles, flat: the face's normal from its corners, clockwise seen from outside.
    void quad(const std::array<vector3df, 4>& p, const std::array<const Ring*, 4>& rings, SColor colour);

    Builder& m_builder;
    Mesh m_mesh;
    std::vector<Influences> m_influences;
};

inline const vector3df X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

quaternion about(float degrees, const vector3df& axis);

SColor colourOf(const Description& d, const std::string& key, SColor fallback);

float wave(float phase, float cycles = 1);

/// The description's own events, each in its clip; an event of a clip the model lacks is left out.
void addEvents(Builder& b, const Description& d, const std::vector<std::string>& clips);

// The builders of each kind, false for a kind they do not know.
bool buildFigure(const Description& d, scenefile::Scene& scene);  // ModelFigures.cpp
bool buildMount(const Description& d, scenefile::Scene& scene);   // ModelFigures.cpp
bool buildProp(const Description& d, scenefile::Scene& scene);    // ModelProps.cpp
bool buildCamera(const Description& d, scenefile::Scene& scene);  // ModelCamera.cpp

}  // namespace sample::models
