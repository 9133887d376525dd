#include "tools/sample/Models.h"

#include "game/characters/AnimationNames.h"

#include "tools/scenefile/Animations.h"
#include "tools/scenefile/Particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>

namespace sample::models {

namespace {

using kelvor::core::quaternion;
using kelvor::core::vector3df;
using kelvor::video::SColor;
using scenefile::Animation;
using Type = kelvor::collada::SChannel::Type;

constexpr const char* kEffectFile = "DefaultEffects.zozi";
constexpr const char* kOpaque = "Unlit Non Textured";
constexpr const char* kBlended = "Unlit Non Textured Blend";
constexpr const char* kSprite = "Unlit Non Textured Blend Material Color";
constexpr int kClipMs = 1000;
/// Keys of a clip, each 125 ms apart (a clip of two cycles keeps its swings), the last before the next clip begins.
constexpr int kKeyTimes[] = {0, 125, 250, 375, 500, 625, 750, 875, 999};

const vector3df kLight = vector3df(0.35f, -0.6f, 0.72f).normalize();

/// A face's colour under the one light, with some light from everywhere.
SColor shade(SColor colour, const vector3df& normal) {
    const float lit = 0.38f + 0.62f * std::max(0.0f, normal.dotProduct(kLight));
    const auto channel = [&](std::uint8_t c) { return static_cast<std::uint8_t>(std::min(255.0f, c * lit)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

/// Geometry made of boxes, each face shaded.
struct Mesh {
    scenefile::Geometry geometry;

    void box(const vector3df& centre, const vector3df& size, SColor colour) {
        const vector3df h = size * 0.5f;
        struct Face {
            vector3df normal, u, v;
        };
        const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
        for (const Face& f : faces) {
            const vector3df c = centre + f.normal * h;
            const vector3df u = f.u * h, v = f.v * h;
            const auto base = static_cast<std::uint32_t>(geometry.positions.size());
            for (const vector3df& corner : {c - u - v, c + u - v, c + u + v, c - u + v}) {
                geometry.positions.push_back(corner);
                geometry.normals.push_back(f.normal);
                geometry.colors.push_back(shade(colour, f.normal));
            }
            if (geometry.groups.empty()) geometry.groups.push_back({});
            // Clockwise seen from outside, the engine's front faces.
            for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) geometry.groups.front().indices.push_back(base + i);
        }
    }
    /// A flat disc of `sides` on the ground.
    void disc(float radius, int sides, SColor colour) {
        const auto base = static_cast<std::uint32_t>(geometry.positions.size());
        geometry.positions.push_back({0, 0, 0});
        geometry.normals.push_back({0, 0, 1});
        geometry.colors.push_back(colour);
        for (int i = 0; i < sides; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(sides);
            geometry.positions.push_back({radius * std::cos(a), radius * std::sin(a), 0});
            geometry.normals.push_back({0, 0, 1});
            SColor edge = colour;
            edge.a = 0;
            geometry.colors.push_back(edge);
        }
        if (geometry.groups.empty()) geometry.groups.push_back({});
        for (int i = 0; i < sides; ++i) {
            const std::uint32_t a = base + 1 + static_cast<std::uint32_t>(i);
            const std::uint32_t b = base + 1 + static_cast<std::uint32_t>((i + 1) % sides);
            for (std::uint32_t index : {base, b, a}) geometry.groups.front().indices.push_back(index);
        }
    }
};

/// A scene being built: nodes by name, one mesh each, and their keys.
class Builder {
public:
    explicit Builder(scenefile::Scene& scene, const std::string& name) : m_scene(scene) {
        scene.name = name;
        scene.upAxis = kelvor::collada::SCollada::UpAxis::Z;
        scene.materials = {{.id = "opaque", .effect = kOpaque, .effectFile = kEffectFile},
                           {.id = "blended", .effect = kBlended, .effectFile = kEffectFile}};
    }

    /// A node under a parent (none: the root) at a place, holding a mesh when the mesh has geometry.
    scenefile::Node& node(const std::string& name, const std::string& parent, const vector3df& position,
                          const Mesh& mesh = {}, bool blended = false) {
        scenefile::Node created{.id = name, .position = position};
        if (!mesh.geometry.positions.empty()) {
            scenefile::Geometry geometry = mesh.geometry;
            geometry.id = name + "_mesh";
            m_scene.geometries.push_back(std::move(geometry));
            created.children.push_back(
                {.id = name + "_part",
                 .instances = {scenefile::placeGeometry(name + "_mesh", {blended ? "blended" : "opaque"})}});
        }
        scenefile::Node* holder = parent.empty() ? nullptr : find(parent);
        std::vector<scenefile::Node>& list = holder ? holder->children : m_scene.nodes;
        list.push_back(std::move(created));
        return list.back();
    }

    /// The rotation of a node at each key of every clip, from a function of (clip, phase 0..1).
    void rotate(const std::string& target, const std::vector<std::string>& clips,
                const std::function<quaternion(const std::string&, float)>& at) {
        Animation animation{.target = target, .type = Type::Rotation, .components = 4};
        for (std::size_t c = 0; c < clips.size(); ++c) {
            for (int t : kKeyTimes) {
                const quaternion q = at(clips[c], static_cast<float>(t) / kClipMs);
                animation.times.push_back(static_cast<std::int32_t>(c) * kClipMs + t);
                for (float v : {q.x, q.y, q.z, q.w}) animation.values.push_back(v);
            }
        }
        m_animations.animations.push_back(std::move(animation));
    }
    void move(const std::string& target, const std::vector<std::string>& clips,
              const std::function<vector3df(const std::string&, float)>& at) {
        Animation animation{.target = target, .type = Type::Position, .components = 3};
        for (std::size_t c = 0; c < clips.size(); ++c) {
            for (int t : kKeyTimes) {
                const vector3df p = at(clips[c], static_cast<float>(t) / kClipMs);
                animation.times.push_back(static_cast<std::int32_t>(c) * kClipMs + t);
                for (float v : {p.x, p.y, p.z}) animation.values.push_back(v);
            }
        }
        m_animations.animations.push_back(std::move(animation));
    }
    void clips(const std::vector<std::string>& names) {
        for (std::size_t c = 0; c < names.size(); ++c) {
            const auto start = static_cast<std::int32_t>(c) * kClipMs;
            m_animations.clips.push_back({names[c], start, start + kClipMs});
        }
        m_animations.end = static_cast<std::int32_t>(names.size()) * kClipMs;
    }
    void add(Animation animation) { m_animations.animations.push_back(std::move(animation)); }
    void event(std::int32_t time, const std::string& name) { m_animations.events.push_back({time, {name}}); }
    void finish() {
        std::sort(m_animations.events.begin(), m_animations.events.end(),
                  [](const auto& a, const auto& b) { return a.time < b.time; });
        m_scene.extensions.push_back(scenefile::writeAnimations(m_animations));
    }

    scenefile::Scene& scene() { return m_scene; }

    /// Where a node stands in the scene before it moves: its place and those of its parents, none turned or scaled.
    vector3df bindPosition(const std::string& name) {
        std::function<bool(const std::vector<scenefile::Node>&, vector3df&)> search =
            [&](const std::vector<scenefile::Node>& list, vector3df& at) {
                for (const scenefile::Node& n : list) {
                    vector3df below = at + n.position;
                    if (n.id == name || search(n.children, below)) {
                        at = below;
                        return true;
                    }
                }
                return false;
            };
        vector3df at(0, 0, 0);
        search(m_scene.nodes, at);
        return at;
    }

private:
    scenefile::Node* find(const std::string& name) {
        std::function<scenefile::Node*(std::vector<scenefile::Node>&)> search =
            [&](std::vector<scenefile::Node>& list) -> scenefile::Node* {
            for (scenefile::Node& n : list) {
                if (n.id == name) return &n;
                if (scenefile::Node* found = search(n.children)) return found;
            }
            return nullptr;
        };
        return search(m_scene.nodes);
    }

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
    void box(const std::string& bone, const vector3df& centre, const vector3df& size, SColor colour) {
        const auto first = m_mesh.geometry.positions.size();
        m_mesh.box(centre, size, colour);
        for (auto v = first; v < m_mesh.geometry.positions.size(); ++v) m_influences.push_back({{bone, 1}});
    }

    /// A tube of square rings from the first to the last, closed at both ends, its segments in their colours.
    void tube(const std::vector<Ring>& rings, const std::vector<SColor>& colours) {
        const auto corners = [](const Ring& r) {
            const vector3df h = r.size * 0.5f;
            return std::array<vector3df, 4>{r.centre + vector3df(-h.x, -h.y, 0), r.centre + vector3df(h.x, -h.y, 0),
                                            r.centre + vector3df(h.x, h.y, 0), r.centre + vector3df(-h.x, h.y, 0)};
        };
        for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
            const auto a = corners(rings[i]), b = corners(rings[i + 1]);
            for (int k = 0; k < 4; ++k) {
                const int n = (k + 1) % 4;
                quad({a[k], a[n], b[n], b[k]}, {&rings[i], &rings[i], &rings[i + 1], &rings[i + 1]}, colours[i]);
            }
        }
        const auto top = corners(rings.front()), bottom = corners(rings.back());
        const Ring* f = &rings.front();
        const Ring* l = &rings.back();
        quad({top[0], top[3], top[2], top[1]}, {f, f, f, f}, colours.front());
        quad({bottom[0], bottom[1], bottom[2], bottom[3]}, {l, l, l, l}, colours.back());
    }

    /// Puts the mesh, its skin and the node that draws it in the scene.
    void finish(const std::string& name) {
        scenefile::Scene& scene = m_builder.scene();
        scenefile::Geometry geometry = m_mesh.geometry;
        geometry.id = name + "_mesh";
        scenefile::Skin skin{.id = name + "_skin", .source = geometry.id};
        std::map<std::string, std::uint8_t> index;
        for (const Influences& list : m_influences) {
            for (const auto& [bone, weight] : list) {
                if (index.contains(bone)) continue;
                index[bone] = static_cast<std::uint8_t>(skin.joints.size());
                kelvor::core::matrix4 inverseBind;
                inverseBind.setTranslation(-m_builder.bindPosition(bone));
                skin.joints.push_back({bone, inverseBind});
                skin.jointBoxes.emplace_back(vector3df(0, 0, 0));
            }
        }
        for (std::size_t v = 0; v < m_influences.size(); ++v) {
            std::vector<scenefile::Influence>& out = skin.influences.emplace_back();
            for (const auto& [bone, weight] : m_influences[v]) {
                const std::uint8_t j = index[bone];
                out.push_back({j, weight});
                skin.jointBoxes[j].addInternalPoint(geometry.positions[v] - m_builder.bindPosition(bone));
            }
        }
        scene.geometries.push_back(std::move(geometry));
        scene.skins.push_back(std::move(skin));
        scene.nodes.push_back(
            {.id = name + "_body", .instances = {scenefile::placeController(name + "_skin", {"opaque"})}});
    }

private:
    /// Two triangles, flat: the face's normal from its corners, clockwise seen from outside.
    void quad(const std::array<vector3df, 4>& p, const std::array<const Ring*, 4>& rings, SColor colour) {
        const vector3df normal = (p[2] - p[0]).crossProduct(p[1] - p[0]).normalize();
        scenefile::Geometry& g = m_mesh.geometry;
        const auto base = static_cast<std::uint32_t>(g.positions.size());
        for (int k = 0; k < 4; ++k) {
            g.positions.push_back(p[k]);
            g.normals.push_back(normal);
            g.colors.push_back(shade(colour, normal));
            m_influences.push_back(rings[k]->influences);
        }
        if (g.groups.empty()) g.groups.push_back({});
        for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) g.groups.front().indices.push_back(base + i);
    }

    Builder& m_builder;
    Mesh m_mesh;
    std::vector<Influences> m_influences;
};

const vector3df X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

quaternion about(float degrees, const vector3df& axis) {
    return scenefile::turn(degrees, axis);
}

SColor colourOf(const Description& d, const std::string& key, SColor fallback) {
    const auto found = d.colours.find(key);
    return found == d.colours.end() ? fallback : found->second;
}

float wave(float phase, float cycles = 1) {
    return std::sin(phase * cycles * 2 * 3.14159265f);
}

/// How much a clip swings the legs and arms, bobs and leans, and lifts the weapon arm.
struct Motion {
    float legs = 0, arms = 0, cycles = 1, lean = 0, breathe = 3, strike = 0, fall = 0, turn = 0;
};

Motion motionOf(const std::string& clip) {
    if (clip == "move" || clip == "walk") return {.legs = 30, .arms = 25, .cycles = 1, .lean = 5};
    if (clip == "run" || clip == "dash") return {.legs = 50, .arms = 45, .cycles = 2, .lean = 15};
    if (clip == "backdash" || clip == "bstep") return {.legs = 25, .arms = 10, .cycles = 1, .lean = -8};
    if (clip == "fstep" || clip == "lstep" || clip == "rstep") return {.legs = 20, .arms = 10, .cycles = 1};
    if (clip == "attack" || clip == "skill01" || clip == "skill02") return {.lean = 10, .strike = 110};
    if (clip == "battle_idle" || clip == "attack_ready_idle") return {.legs = 8, .arms = 15, .lean = 8, .breathe = 5};
    if (clip == "hurt") return {.lean = -20, .breathe = 0};
    if (clip == "die") return {.fall = 85};
    if (clip == "defence" || clip == "battle_dobal") return {.arms = 60, .breathe = 2};
    if (clip == "evade") return {.lean = -10, .turn = 30};
    if (clip == "talk") return {.arms = 20, .cycles = 2, .breathe = 4};
    return {};  // normal_idle: breathing only
}

bool buildFigure(const Description& d, scenefile::Scene& scene) {
    Builder b(scene, d.name);
    const float s = d.scale, w = d.bulk;
    const SColor skin = colourOf(d, "skin", {230, 190, 160, 255});
    const SColor body = colourOf(d, "body", {60, 90, 200, 255});
    const SColor legs = colourOf(d, "legs", {50, 50, 60, 255});
    const SColor hair = colourOf(d, "hair", {40, 30, 20, 255});
    const SColor metal = colourOf(d, "weapon", {200, 200, 210, 255});
    // The bones, in the bind pose: unturned, each at its place under its parent.
    b.node("Bip01", "", vector3df(0, 0, 95) * s);
    b.node("Bip01_Spine1", "Bip01", vector3df(0, 0, 10) * s);
    b.node("Bip01_Neck", "Bip01_Spine1", vector3df(0, 0, 48) * s);
    b.node("Bip01_Head", "Bip01_Neck", vector3df(0, 0, 4) * s);
    for (const auto& [side, x] : {std::pair{"R", -1.0f}, std::pair{"L", 1.0f}}) {
        const std::string p = std::string("Bip01_") + side;
        b.node(p + "_UpperArm", "Bip01_Spine1", vector3df(x * 26 * w, 0, 42) * s);
        b.node(p + "_Forearm", p + "_UpperArm", vector3df(0, 0, -28) * s);
        b.node(p + "_Hand", p + "_Forearm", vector3df(0, 0, -26) * s);
        b.node(p + "_Thigh", "Bip01", vector3df(x * 10 * w, 0, -6) * s);
        b.node(p + "_Calf", p + "_Thigh", vector3df(0, 0, -44) * s);
    }
    // The staff, the shield bone and the ground for the weapon to be laid down.
    b.node("Bone05", "Bip01_L_Hand", vector3df(0, 0, -10) * s);
    b.node("ground", "", {0, 0, 0});

    // One mesh over them: the trunk and each limb a tube whose rings at the joints belong half to either bone, so
    // that they bend there; the head, hands, feet and what they hold go with their bone alone.
    SkinnedMesh mesh(b);
    const auto bone = [&](const std::string& name) { return Influences{{name, 1}}; };
    const auto joint = [&](const std::string& upper, const std::string& lower) {
        return Influences{{upper, 0.5f}, {lower, 0.5f}};
    };
    mesh.tube({{vector3df(0, 0, 86) * s, vector3df(36 * w, 20 * w, 0) * s, bone("Bip01")},
               {vector3df(0, 0, 104) * s, vector3df(38 * w, 21 * w, 0) * s, joint("Bip01", "Bip01_Spine1")},
               {vector3df(0, 0, 152) * s, vector3df(40 * w, 22 * w, 0) * s, bone("Bip01_Spine1")}},
              {legs, body});
    mesh.box("Bip01_Neck", vector3df(0, 0, 153) * s, vector3df(12, 12, 6) * s, skin);
    const std::string head = "Bip01_Head";
    mesh.box(head, vector3df(0, 0, 170) * s, vector3df(24, 24, 26) * s, skin);
    if (d.head != "none") mesh.box(head, vector3df(0, 2, 182) * s, vector3df(26, 26, 6) * s, hair);  // behind, above
    mesh.box(head, vector3df(0, -13, 170) * s, vector3df(5, 4, 6) * s, {200, 120, 100, 255});  // the nose faces -y
    if (d.head == "horned") {
        mesh.box(head, vector3df(-10, 0, 187) * s, vector3df(4, 4, 14) * s, {240, 230, 200, 255});
        mesh.box(head, vector3df(10, 0, 187) * s, vector3df(4, 4, 14) * s, {240, 230, 200, 255});
    }
    for (const auto& [side, x] : {std::pair{"R", -1.0f}, std::pair{"L", 1.0f}}) {
        const std::string p = std::string("Bip01_") + side;
        const float ax = x * 26 * w * s, lx = x * 10 * w * s;
        mesh.tube(
            {{vector3df(ax, 0, 149 * s), vector3df(10 * w, 10 * w, 0) * s, joint("Bip01_Spine1", p + "_UpperArm")},
             {vector3df(ax, 0, 119 * s), vector3df(9.5f * w, 9.5f * w, 0) * s, joint(p + "_UpperArm", p + "_Forearm")},
             {vector3df(ax, 0, 94 * s), vector3df(9 * w, 9 * w, 0) * s, joint(p + "_Forearm", p + "_Hand")}},
            {body, skin});
        const std::string hand = p + "_Hand";
        mesh.box(hand, vector3df(ax, 0, 88 * s), vector3df(8, 9, 10) * s, skin);
        if (std::string(side) == "R" && d.weapon == "sword")
            mesh.box(hand, vector3df(ax, -30 * s, 87 * s), vector3df(4, 56, 7) * s, metal);
        if (std::string(side) == "R" && d.weapon == "staff")
            mesh.box(hand, vector3df(ax, 0, 87 * s), vector3df(5, 5, 110) * s, metal);
        if (d.weapon == "claws") mesh.box(hand, vector3df(ax, -8 * s, 81 * s), vector3df(8, 10, 4) * s, metal);
        mesh.tube({{vector3df(lx, 0, 92 * s), vector3df(14 * w, 14 * w, 0) * s, joint("Bip01", p + "_Thigh")},
                   {vector3df(lx, 0, 45 * s), vector3df(13 * w, 13 * w, 0) * s, joint(p + "_Thigh", p + "_Calf")},
                   {vector3df(lx, 0, 6 * s), vector3df(12 * w, 12 * w, 0) * s, bone(p + "_Calf")}},
                  {legs, legs});
        mesh.box(p + "_Calf", vector3df(lx, -6 * s, 3 * s), vector3df(12, 24, 7) * s, {70, 50, 40, 255});
    }
    mesh.finish(d.name);

    const std::vector<std::string>& clips = FigureClips();
    b.clips(clips);
    b.move("Bip01", clips, [&](const std::string& c, float t) {
        const Motion m = motionOf(c);
        const float bob = m.legs > 0 ? 3 * std::fabs(wave(t, m.cycles)) : 0;
        return vector3df(0, 0, (95 - m.fall * t * 0.8f + bob) * s);
    });
    b.rotate("Bip01", clips, [&](const std::string& c, float t) {
        const Motion m = motionOf(c);
        return about(-m.fall * t, X) * about(m.turn * wave(t), Z);
    });
    b.rotate("Bip01_Spine1", clips, [&](const std::string& c, float t) {
        const Motion m = motionOf(c);
        return about(m.lean + m.breathe * wave(t), X);
    });
    for (const auto& limb : {std::pair{"R", 1.0f}, std::pair{"L", -1.0f}}) {
        // Plain copies: lambdas may not capture structured bindings everywhere.
        const std::string side = limb.first;
        const float sign = limb.second;
        const std::string p = "Bip01_" + side;
        const bool weaponArm = side == "R";
        b.rotate(p + "_Thigh", clips, [&, sign](const std::string& c, float t) {
            const Motion m = motionOf(c);
            return about(sign * m.legs * wave(t, m.cycles), X);
        });
        b.rotate(p + "_Calf", clips, [&, sign](const std::string& c, float t) {
            const Motion m = motionOf(c);
            return about(-std::max(0.0f, sign * m.legs * wave(t, m.cycles)), X);
        });
        b.rotate(p + "_UpperArm", clips, [&, sign, weaponArm](const std::string& c, float t) {
            const Motion m = motionOf(c);
            const float strike = weaponArm ? m.strike * std::sin(t * 3.14159265f) : 0;
            return about(-sign * m.arms * wave(t, m.cycles) + strike, X) * about(sign * 6, Y);
        });
        b.rotate(p + "_Forearm", clips, [&](const std::string& c, float t) {
            const Motion m = motionOf(c);
            return about(15 + m.arms * 0.3f * (1 + wave(t, m.cycles)), X);
        });
    }
    // Footfalls and the strike.
    for (std::size_t c = 0; c < clips.size(); ++c) {
        const auto start = static_cast<std::int32_t>(c) * kClipMs;
        if (motionOf(clips[c]).legs > 15) {
            b.event(start + 250, clips[c] == "run" || clips[c] == "dash" ? "sn_run" : "sn_walk");
            b.event(start + 750, clips[c] == "run" || clips[c] == "dash" ? "sn_run" : "sn_walk");
        }
        if (motionOf(clips[c]).strike > 0) b.event(start + 500, "hit");
    }
    b.finish();
    return true;
}

bool buildMount(const Description& d, scenefile::Scene& scene) {
    Builder b(scene, d.name);
    const float s = d.scale;
    const SColor hide = colourOf(d, "body", {220, 180, 60, 255});
    const SColor mane = colourOf(d, "hair", {120, 60, 30, 255});
    Mesh torso;
    torso.box({0, 0, 0}, vector3df(50, 130, 50) * s, hide);
    torso.box(vector3df(0, 10, 32) * s, vector3df(40, 40, 14) * s, {90, 60, 40, 255});  // the saddle
    b.node("Bip01", "", vector3df(0, 0, 110) * s, torso);
    Mesh neck;
    neck.box(vector3df(0, -10, 25) * s, vector3df(26, 30, 60) * s, hide);
    neck.box(vector3df(0, 0, 30) * s, vector3df(8, 30, 60) * s, mane);
    b.node("Bip01_Neck", "Bip01", vector3df(0, -60, 20) * s, neck);
    Mesh head;
    head.box(vector3df(0, -20, 0) * s, vector3df(24, 50, 24) * s, hide);
    head.box(vector3df(0, -46, -4) * s, vector3df(20, 6, 16) * s, {60, 40, 30, 255});
    b.node("Bip01_Head", "Bip01_Neck", vector3df(0, -20, 58) * s, head);
    const std::pair<const char*, vector3df> legs[] = {
        {"leg_fl", {-18, -50, -20}}, {"leg_fr", {18, -50, -20}}, {"leg_bl", {-18, 50, -20}}, {"leg_br", {18, 50, -20}}};
    Mesh leg;
    leg.box(vector3df(0, 0, -35) * s, vector3df(14, 14, 72) * s, hide);
    leg.box(vector3df(0, 0, -72) * s, vector3df(16, 18, 6) * s, {60, 40, 30, 255});
    for (const auto& [name, at] : legs) b.node(name, "Bip01", at * s, leg);
    b.node("Bip01_Spine1", "Bip01", vector3df(0, 10, 40) * s);  // where the rider sits
    const std::vector<std::string> clips = {"normal_idle", "move", "run", "dash", "battle_idle"};
    b.clips(clips);
    int i = 0;
    for (const auto& [name, at] : legs) {
        const float phase = (i == 0 || i == 3) ? 1.0f : -1.0f;
        ++i;
        b.rotate(name, clips, [&, phase](const std::string& c, float t) {
            const Motion m = motionOf(c);
            return about(phase * m.legs * 0.8f * wave(t, m.cycles), X);
        });
    }
    b.rotate("Bip01_Neck", clips,
             [&](const std::string& c, float t) { return about(10 + 6 * wave(t, motionOf(c).cycles), X); });
    b.event(1250, "sn_piyag_run_step");
    b.event(2250, "sn_piyag_run_step");
    b.finish();
    return true;
}

bool buildProp(const Description& d, scenefile::Scene& scene) {
    Builder b(scene, d.name);
    const float s = d.scale;
    const SColor main = colourOf(d, "body", {150, 100, 50, 255});
    const SColor trim = colourOf(d, "trim", {220, 190, 60, 255});
    std::vector<std::string> clips;
    if (d.kind == "treasure_box") {
        Mesh chest;
        chest.box(vector3df(0, 0, 20) * s, vector3df(100, 60, 40) * s, main);
        chest.box(vector3df(0, -31, 30) * s, vector3df(12, 3, 12) * s, trim);
        b.node("box", "", {0, 0, 0}, chest);
        Mesh lid;
        lid.box(vector3df(0, -30, 8) * s, vector3df(104, 62, 16) * s, main);
        lid.box(vector3df(0, -30, 16) * s, vector3df(104, 10, 3) * s, trim);
        b.node("lid", "box", vector3df(0, 30, 40) * s, lid);
        clips = {"idle", "open"};
        b.clips(clips);
        b.rotate("lid", clips, [](const std::string& c, float t) { return about(c == "open" ? -100 * t : 0, X); });
    } else if (d.kind == "switch") {
        Mesh base;
        base.box(vector3df(0, 0, 10) * s, vector3df(60, 40, 20) * s, main);
        b.node("base", "", {0, 0, 0}, base);
        Mesh lever;
        lever.box(vector3df(0, 0, 30) * s, vector3df(8, 8, 60) * s, {120, 120, 130, 255});
        lever.box(vector3df(0, 0, 62) * s, vector3df(16, 16, 16) * s, trim);
        b.node("lever", "base", vector3df(0, 0, 20) * s, lever);
        clips = {"idle", "on", "off"};
        b.clips(clips);
        b.rotate("lever", clips, [](const std::string& c, float t) {
            const float on = c == "on" ? t : c == "off" ? 1 - t : 0;
            return about(-35 + 70 * on, X);
        });
    } else if (d.kind == "save_point") {
        Mesh pedestal;
        pedestal.box(vector3df(0, 0, 10) * s, vector3df(80, 80, 20) * s, main);
        b.node("pedestal", "", {0, 0, 0}, pedestal);
        Mesh crystal;
        crystal.box({0, 0, 0}, vector3df(30, 30, 60) * s, trim);
        crystal.box({0, 0, 0}, vector3df(42, 12, 20) * s, trim);
        b.node("crystal", "pedestal", vector3df(0, 0, 80) * s, crystal);
        clips = {"idle"};
        b.clips(clips);
        b.rotate("crystal", clips, [](const std::string&, float t) { return about(360 * t * 0.999f, Z); });
        b.move("crystal", clips, [&](const std::string&, float t) { return vector3df(0, 0, (80 + 8 * wave(t)) * s); });
    } else if (d.kind == "arrow") {
        // Points along +x, as the field turns it.
        Mesh arrow;
        arrow.box(vector3df(-20, 0, 0) * s, vector3df(50, 14, 6) * s, main);
        arrow.box(vector3df(14, 0, 0) * s, vector3df(18, 34, 6) * s, main);
        arrow.box(vector3df(28, 0, 0) * s, vector3df(10, 16, 6) * s, trim);
        b.node("arrow", "", {0, 0, 0}, arrow);
        clips = {"idle"};
        b.clips(clips);
        b.move("arrow", clips, [&](const std::string&, float t) { return vector3df(6 * wave(t), 0, 10 * s); });
    } else if (d.kind == "shadow") {
        Mesh disc;
        disc.disc(60 * s, 16, colourOf(d, "body", {0, 0, 0, 140}));
        b.node("shadow", "", {0, 0, 1}, disc, true);
        clips = {"idle"};
        b.clips(clips);
        b.move("shadow", clips, [](const std::string&, float) { return vector3df(0, 0, 1); });
    } else if (d.kind == "mark") {
        Mesh mark;
        mark.box(vector3df(0, 0, 18) * s, vector3df(10, 10, 30) * s, main);
        mark.box(vector3df(0, 0, -6) * s, vector3df(10, 10, 10) * s, main);
        b.node("mark", "", {0, 0, 0}, mark);
        clips = {"idle"};
        b.clips(clips);
        b.rotate("mark", clips, [](const std::string&, float t) { return about(360 * t * 0.999f, Z); });
        b.move("mark", clips, [&](const std::string&, float t) { return vector3df(0, 0, (10 + 5 * wave(t)) * s); });
    } else if (d.kind == "flag") {
        // A race flag: a pole and its cloth, which swings in the wind.
        Mesh pole;
        pole.box(vector3df(0, 0, 120) * s, vector3df(8, 8, 240) * s, {210, 210, 215, 255});
        b.node("pole", "", {0, 0, 0}, pole);
        Mesh cloth;
        cloth.box(vector3df(40, 0, 0) * s, vector3df(80, 4, 50) * s, main);
        cloth.box(vector3df(40, 0, -20) * s, vector3df(80, 5, 8) * s, trim);
        b.node("cloth", "pole", vector3df(0, 0, 210) * s, cloth);
        clips = {"idle"};
        b.clips(clips);
        b.rotate("cloth", clips, [](const std::string&, float t) { return about(25 * wave(t), Z); });
    } else if (d.kind == "gate") {
        // The start or the goal of a race: two posts and a banner between them.
        Mesh frame;
        frame.box(vector3df(-250, 0, 150) * s, vector3df(30, 30, 300) * s, main);
        frame.box(vector3df(250, 0, 150) * s, vector3df(30, 30, 300) * s, main);
        frame.box(vector3df(0, 0, 300) * s, vector3df(530, 20, 60) * s, trim);
        b.node("gate", "", {0, 0, 0}, frame);
        clips = {"idle"};
        b.clips(clips);
    } else if (d.kind == "burst") {
        // Sparks of the two colours, flung out of the centre in every direction, falling back and fading: two
        // particle systems of billboards in the colours' materials, under one gravity.
        scenefile::Scene& scene = b.scene();
        scenefile::Particles sparks;
        sparks.forces = {{.id = "fall", .kind = scenefile::Force::Gravity, .strength = 0.12f * s}};
        b.node("burst", "", {0, 0, 0});
        // The gravity's node turns its z axis to point down.
        b.node("pull", "", {0, 0, 0}).rotation = scenefile::turn(180, X);
        for (const auto& [part, colour] : {std::pair{"body", main}, std::pair{"trim", trim}}) {
            const std::string id = std::string("sparks_") + part;
            scene.materials.push_back({.id = id,
                                       .effect = kSprite,
                                       .effectFile = kEffectFile,
                                       .values = {{"DiffuseColor", kelvor::video::SColorf(colour)}}});
            // Every system draws the same random numbers, so the two differ in their rates to scatter apart: the
            // trim's sparks are fewer, smaller, faster and last longer.
            const bool body = std::string(part) == "body";
            sparks.emitters.push_back({.id = id,
                                       .radiusLength = 4 * s,
                                       .maxParticles = 24,
                                       .birthRate = body ? 40.0f : 27.0f,
                                       .life = body ? 0.6f : 0.8f,
                                       .lifeVariation = 0.3f,
                                       .targetSize = (body ? 7 : 5) * s,
                                       .sizeVariation = 0.4f,
                                       .sizeFadeTime = 0.3f,
                                       .speed = (body ? 80 : 110) * s,
                                       .speedVariation = 0.5f});
            b.node(id, "burst", vector3df(0, 0, 10) * s).instances = {
                scenefile::placeEmitter(id, {scenefile::Binding(id)}, {"pull"})};
        }
        scene.extensions.push_back(scenefile::writeParticles(std::move(sparks)));
        clips = {"idle"};
        b.clips(clips);
        b.rotate("burst", clips, [](const std::string&, float t) { return about(360 * t * 0.999f, Z); });
    } else {
        return false;
    }
    b.finish();
    return true;
}

/// The battle's animated camera: a rig node that the battle puts on the acting combatant, and under it the camera
/// node, which looks along its -z axis with its y axis up. Each clip is one shot around the rig's origin.
bool buildCamera(const Description& d, scenefile::Scene& scene) {
    Builder b(scene, d.name);
    b.node("Root_Camera", "", {0, 0, 0});
    b.node("PlayerCamera_Default", "Root_Camera", {0, -600, 200});
    const std::vector<std::string> clips = BattleCameraClips();
    const float s = d.scale;
    const vector3df target = vector3df(0, 0, 110) * s;
    // Where the eye stands in a shot: an angle about the rig (degrees from -y), a distance and a height.
    const auto eye = [s](const std::string& clip, float t) {
        float angle = 0, distance = 600, height = 200;
        if (clip == "cam_skill01") {
            angle = -60 + 120 * t;
            distance = 450;
            height = 180;
        } else if (clip == "cam_vuvodud_skill02") {
            distance = 700 - 400 * t;
            height = 150;
        } else {
            angle = 90 * t;
            height = 40 + 460 * t;
        }
        const float a = angle * 3.14159265f / 180;
        return vector3df(distance * std::sin(a), -distance * std::cos(a), height) * s;
    };
    b.move("PlayerCamera_Default", clips, eye);
    b.rotate("PlayerCamera_Default", clips, [&](const std::string& clip, float t) {
        const vector3df p = eye(clip, t);
        const vector3df to = target - p;
        const float horizontal = std::sqrt(to.x * to.x + to.y * to.y);
        const float pitch = std::atan2(-to.z, horizontal) * 180 / 3.14159265f;
        const float yaw = std::atan2(-to.x, to.y) * 180 / 3.14159265f;
        // Turned up from looking down to looking along +y, lowered by the pitch, then turned about z.
        return about(yaw, Z) * about(90 - pitch, X);
    });
    b.clips(clips);
    b.event(static_cast<std::int32_t>(clips.size()) * kClipMs - 1, "AnimEnd");
    b.finish();
    return true;
}

SColor parseColour(std::istringstream& in, bool& ok) {
    int r = -1, g = -1, bl = -1, a = 255;
    in >> r >> g >> bl;
    if (!(in >> a)) a = 255;
    ok = r >= 0 && r <= 255 && g >= 0 && g <= 255 && bl >= 0 && bl <= 255 && a >= 0 && a <= 255;
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(bl),
            static_cast<std::uint8_t>(a)};
}

}  // namespace

const std::vector<std::string>& BattleCameraClips() {
    static const std::vector<std::string> clips = {"cam_skill01", "cam_vuvodud_skill02", "cam_limitbreak"};
    return clips;
}

const std::vector<std::string>& FigureClips() {
    // The clips that the game plays by number, then a plain walk.
    static const std::vector<std::string> clips = [] {
        std::vector<std::string> names(CharacterDefine::Animation_NumToName.begin(),
                                       CharacterDefine::Animation_NumToName.end());
        names.emplace_back("walk");
        return names;
    }();
    return clips;
}

std::vector<Description> parse(const std::string& text, std::vector<std::string>& errors) {
    std::vector<Description> found;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    Description* current = nullptr;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) continue;
        if (key == "model") {
            Description d;
            d.line = number;
            if (!(in >> d.kind >> d.name)) {
                errors.push_back(std::to_string(number) + ": a model needs a kind and a name");
                current = nullptr;
                continue;
            }
            found.push_back(std::move(d));
            current = &found.back();
            continue;
        }
        if (!current) {
            errors.push_back(std::to_string(number) + ": \"" + key + "\" before any model");
            continue;
        }
        if (key == "colour") {
            std::string part;
            in >> part;
            bool ok = false;
            const SColor colour = parseColour(in, ok);
            if (!ok) errors.push_back(std::to_string(number) + ": a colour is three or four numbers from 0 to 255");
            current->colours[part] = colour;
        } else if (key == "scale" || key == "bulk") {
            float value = 0;
            if (!(in >> value) || value <= 0 || value > 10) {
                errors.push_back(std::to_string(number) + ": " + key + " is a number above 0, at most 10");
            }
            (key == "scale" ? current->scale : current->bulk) = value;
        } else if (key == "weapon") {
            in >> current->weapon;
        } else if (key == "head") {
            in >> current->head;
        } else {
            errors.push_back(std::to_string(number) + ": unknown key \"" + key + "\"");
        }
    }
    return found;
}

bool build(const Description& description, scenefile::Scene& scene, std::string& error) {
    bool built = false;
    if (description.kind == "figure") {
        built = buildFigure(description, scene);
    } else if (description.kind == "mount") {
        built = buildMount(description, scene);
    } else if (description.kind == "camera") {
        built = buildCamera(description, scene);
    } else {
        built = buildProp(description, scene);
    }
    if (!built) error = "unknown kind \"" + description.kind + "\"";
    return built;
}

}  // namespace sample::models
