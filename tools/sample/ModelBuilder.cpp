// The pieces that the sample's models are made of: faces shaded by the one light, boxes and discs, the scene with its
// nodes and clips, and the mesh skinned to a figure's bones.

#include "tools/sample/ModelBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace sample::models {

namespace {

using scenefile::Animation;
using Type = kelvor::collada::SChannel::Type;

/// Keys of a clip, each 125 ms apart (a clip of two cycles keeps its swings), the last before the next clip begins.
constexpr int kKeyTimes[] = {0, 125, 250, 375, 500, 625, 750, 875, 999};

// Points from the scene towards the light, so a positive dot product means a lit face. Its unit
// length keeps that product within 1.
const vector3df kLight = vector3df(0.35f, -0.6f, 0.72f).normalize();

}  // namespace

// Expects a unit normal. A face turned away keeps 0.38 of its colour and one facing the light
// keeps it all; an upward face gets about 0.38 + 0.62 * 0.72 = 0.83, so a channel of 200 becomes
// 165. Alpha passes through unchanged.
SColor shade(SColor colour, const vector3df& normal) {
    const float lit = 0.38f + 0.62f * std::max(0.0f, normal.dotProduct(kLight));
    // The cap catches a product that rounding lifts above 255, which the cast could not represent.
    const auto channel = [&](std::uint8_t c) { return static_cast<std::uint8_t>(std::min(255.0f, c * lit)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

// Each face has four vertices of its own, 24 for a box, because neighbouring faces differ in
// normal and colour at a shared corner. The box is appended, so one mesh can hold several.
void Mesh::box(const vector3df& centre, const vector3df& size, SColor colour) {
    const vector3df h = size * 0.5f;
    struct Face {
        vector3df normal, u, v;
    };
    // In every row u cross v gives the normal. A row that broke this would have its triangles
    // wound the other way and face inwards.
    const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (const Face& f : faces) {
        // The products go component by component, so each keeps only the half extent along its own
        // axis. For size (2, 4, 6) the +x face has its middle 1 from the centre, with u = (0, 2,
        // 0) and v = (0, 0, 3).
        const vector3df c = centre + f.normal * h;
        const vector3df u = f.u * h, v = f.v * h;
        // Taken before the corners are added, since indices count from the start of the whole
        // mesh.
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

// The disc lies around the local origin at z = 0 and its colour is not shaded. The middle keeps
// the given alpha and the rim has none, so it fades outwards when its node is made with `blended`.
void Mesh::disc(float radius, int sides, SColor colour) {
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
        // The remainder closes the fan: with 8 sides the last triangle joins rim vertex 7 to rim
        // vertex 0.
        const std::uint32_t b = base + 1 + static_cast<std::uint32_t>((i + 1) % sides);
        for (std::uint32_t index : {base, b, a}) geometry.groups.front().indices.push_back(index);
    }
}

// Keeps a reference to the scene, which must outlive the builder. The material ids are the strings
// that `node` and `SkinnedMesh::finish` refer to, so a renamed one has to change there too.
Builder::Builder(scenefile::Scene& scene, const std::string& name) : m_scene(scene) {
    scene.name = name;
    scene.upAxis = kelvor::collada::SCollada::UpAxis::Z;
    scene.materials = {{.id = "opaque", .effect = kOpaque, .effectFile = kEffectFile},
                       {.id = "blended", .effect = kBlended, .effectFile = kEffectFile},
                       {.id = "figure", .effect = kFigure, .effectFile = kFigureEffectFile}};
}

// Parents have to be added before their children: a parent that is not found, like an empty one,
// leaves the node at the root. The returned reference points into a vector, so use it before
// adding another node, which may move the list.
scenefile::Node& Builder::node(const std::string& name, const std::string& parent, const vector3df& position,
                               const Mesh& mesh, bool blended) {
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

// Clips are laid end to end on one timeline, so `clips` must have the same order here as in
// `move`, `addEvents` and `Builder::clips`. The key at 250 of the third clip is stored at 2250 and
// asks `at` for phase 0.25.
void Builder::rotate(const std::string& target, const std::vector<std::string>& clips,
                     const std::function<quaternion(const std::string&, float)>& at) {
    Animation animation{.target = target, .type = Type::Rotation, .components = 4};
    for (std::size_t c = 0; c < clips.size(); ++c) {
        for (int t : kKeyTimes) {
            const quaternion q = at(clips[c], static_cast<float>(t) / kClipMs);
            animation.times.push_back(static_cast<std::int32_t>(c) * kClipMs + t);
            // Four values for each time, in this order, to match `components`.
            for (float v : {q.x, q.y, q.z, q.w}) animation.values.push_back(v);
        }
    }
    m_animations.animations.push_back(std::move(animation));
}

// Lays out its keys as `rotate` does, with three values for each time.
void Builder::move(const std::string& target, const std::vector<std::string>& clips,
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

// Three names give the ranges 0 to 1000, 1000 to 2000 and 2000 to 3000, and an end of 3000.
void Builder::clips(const std::vector<std::string>& names) {
    for (std::size_t c = 0; c < names.size(); ++c) {
        const auto start = static_cast<std::int32_t>(c) * kClipMs;
        m_animations.clips.push_back({names[c], start, start + kClipMs});
    }
    m_animations.end = static_cast<std::int32_t>(names.size()) * kClipMs;
}

// Call it once, after all keys, clips and events are in: the extension is written from what is
// held now. Events arrive in the order of their description, so they are sorted by time first.
void Builder::finish() {
    std::sort(m_animations.events.begin(), m_animations.events.end(),
              [](const auto& a, const auto& b) { return a.time < b.time; });
    m_scene.extensions.push_back(scenefile::writeAnimations(m_animations));
}

vector3df Builder::bindPosition(const std::string& name) {
    std::function<bool(const std::vector<scenefile::Node>&, vector3df&)> search =
        [&](const std::vector<scenefile::Node>& list, vector3df& at) {
            for (const scenefile::Node& n : list) {
                // A fresh sum for each node, so a branch without the name leaves `at` as it was.
                // On a match the sum is handed back up through every level: a bone at (0, 0, 0.5)
                // under one at (0, 0, 1) gives (0, 0, 1.5). An unknown name gives the origin.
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

// Searches depth first and returns the first match, or null. The pointer holds only until the list
// around it, or one above it, changes.
scenefile::Node* Builder::find(const std::string& name) {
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

// `m_influences` runs parallel to the mesh's positions, so every vertex the box adds gets an
// entry, here with the bone's full weight.
void SkinnedMesh::box(const std::string& bone, const vector3df& centre, const vector3df& size, SColor colour) {
    const auto first = m_mesh.geometry.positions.size();
    m_mesh.box(centre, size, colour);
    for (auto v = first; v < m_mesh.geometry.positions.size(); ++v) m_influences.push_back({{bone, 1}});
}

// Needs at least one ring, and a colour for each segment between two rings; the ends reuse the
// first and last colours, so there must be one even for a single ring. Three rings take two
// colours and make 8 sides and 2 ends, 40 vertices in all.
void SkinnedMesh::tube(const std::vector<Ring>& rings, const std::vector<SColor>& colours) {
    const auto corners = [](const Ring& r) {
        const vector3df h = r.size * 0.5f;
        return std::array<vector3df, 4>{r.centre + vector3df(-h.x, -h.y, 0), r.centre + vector3df(h.x, -h.y, 0),
                                        r.centre + vector3df(h.x, h.y, 0), r.centre + vector3df(-h.x, h.y, 0)};
    };
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto a = corners(rings[i]), b = corners(rings[i + 1]);
        for (int k = 0; k < 4; ++k) {
            const int n = (k + 1) % 4;
            // Two corners follow the bones of one ring and two those of the next, so the segment
            // stretches between them when the bones move.
            quad({a[k], a[n], b[n], b[k]}, {&rings[i], &rings[i], &rings[i + 1], &rings[i + 1]}, colours[i]);
        }
    }
    const auto top = corners(rings.front()), bottom = corners(rings.back());
    const Ring* f = &rings.front();
    const Ring* l = &rings.back();
    quad({top[0], top[3], top[2], top[1]}, {f, f, f, f}, colours.front());
    quad({bottom[0], bottom[1], bottom[2], bottom[3]}, {l, l, l, l}, colours.back());
}

// The bones must already be nodes of the builder, at their final places, as their bind positions
// are read here. The first pass numbers the bones in order of first use, and the second writes
// each vertex's influences by those numbers.
void SkinnedMesh::finish(const std::string& name) {
    scenefile::Scene& scene = m_builder.scene();
    scenefile::Geometry geometry = m_mesh.geometry;
    geometry.id = name + "_mesh";
    scenefile::Skin skin{.id = name + "_skin", .source = geometry.id};
    std::map<std::string, std::uint8_t> index;
    for (const Influences& list : m_influences) {
        for (const auto& [bone, weight] : list) {
            if (index.contains(bone)) continue;
            // The number is a byte, which limits a skin to 256 bones.
            index[bone] = static_cast<std::uint8_t>(skin.joints.size());
            kelvor::core::matrix4 inverseBind;
            // Bones are unturned in the bind pose, so undoing one is a plain shift back by its
            // position.
            inverseBind.setTranslation(-m_builder.bindPosition(bone));
            skin.joints.push_back({bone, inverseBind});
            // Each box starts as the bone's own origin and grows with the vertices below, so it
            // always contains the joint.
            skin.jointBoxes.emplace_back(vector3df(0, 0, 0));
        }
    }
    for (std::size_t v = 0; v < m_influences.size(); ++v) {
        // Added even for a vertex without influences, to keep the list in step with the positions.
        std::vector<scenefile::Influence>& out = skin.influences.emplace_back();
        for (const auto& [bone, weight] : m_influences[v]) {
            const std::uint8_t j = index[bone];
            out.push_back({j, weight});
            // Stored relative to the bone: a vertex at height 1.7 on a bone at 1.5 counts as 0.2.
            // This reads `geometry`, so it has to happen before the move below.
            skin.jointBoxes[j].addInternalPoint(geometry.positions[v] - m_builder.bindPosition(bone));
        }
    }
    scene.geometries.push_back(std::move(geometry));
    scene.skins.push_back(std::move(skin));
    // Adding to the root list can move its nodes, so references returned earlier by
    // `Builder::node` must not be used after this.
    scene.nodes.push_back(
        {.id = name + "_body", .instances = {scenefile::placeController(name + "_skin", {"figure"})}});
}

// Corner k takes the influences of `rings[k]`, so the two arrays must be in the same order. The
// corners are not shared with neighbouring quads, which keeps each face in one flat shade.
void SkinnedMesh::quad(const std::array<vector3df, 4>& p, const std::array<const Ring*, 4>& rings, SColor colour) {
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

quaternion about(float degrees, const vector3df& axis) {
    return scenefile::turn(degrees, axis);
}

SColor colourOf(const Description& d, const std::string& key, SColor fallback) {
    const auto found = d.colours.find(key);
    return found == d.colours.end() ? fallback : found->second;
}

// Whole cycles bring the wave back to its start as phase nears 1, so a looping clip does not jump.
// Two cycles at the keys' phases 0, 0.125, 0.25 and 0.375 give 0, 1, 0 and -1.
float wave(float phase, float cycles) {
    return std::sin(phase * cycles * 2 * 3.14159265f);
}

// Call it before `Builder::finish`, which writes the events out.
void addEvents(Builder& b, const Description& d, const std::vector<std::string>& clips) {
    for (const Description::Event& event : d.events) {
        const auto clip = std::find(clips.begin(), clips.end(), event.clip);
        if (clip == clips.end()) continue;
        // An event 300 ms into the third clip lands at 2300. Its `ms` has to stay below `kClipMs`,
        // or it falls in the clip that follows.
        b.event(static_cast<std::int32_t>(clip - clips.begin()) * kClipMs + event.ms, event.name);
    }
}

}  // namespace sample::models
