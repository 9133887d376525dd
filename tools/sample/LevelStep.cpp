#include "tools/sample/Step.h"
#include "tools/scenefile/Scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>

namespace sample {
namespace {

using kelvor::core::vector3df;
using kelvor::video::SColor;

constexpr const char* kEffectFile = "LevelEffects.zozi";
constexpr const char* kSurfaceEffect = "Level Surface";
/// The collision mesh's indices are 16 bits wide.
constexpr std::size_t kMaxVertices = 65536;
constexpr float kSlabThickness = 40;
const vector3df kLight = vector3df(0.35f, 0.5f, 0.8f).normalize();

/// A face's colour under the level's one light from the north-east, with much light from everywhere, so that no wall
/// is black.
SColor shade(SColor colour, const vector3df& normal) {
    const float lit = 0.62f + 0.38f * std::abs(normal.dotProduct(kLight));
    const auto channel = [&](std::uint8_t c) { return static_cast<std::uint8_t>(std::min(255.0f, c * lit)); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

/// Triangles in world coordinates: the drawn geometry of a node, or the level's collision.
struct Mesh {
    scenefile::Geometry geometry;

    /// A box between two corners. Its faces wind counter-clockwise seen from outside: the front faces of the drawing
    /// and of the physical world, which lets bodies through a face from behind.
    void box(const vector3df& low, const vector3df& high, SColor colour, bool withBottom) {
        const vector3df centre = (low + high) * 0.5f;
        const vector3df h = (high - low) * 0.5f;
        struct Face {
            vector3df normal, u, v;
        };
        const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
        for (const Face& f : faces) {
            if (!withBottom && f.normal.z < 0) continue;
            const vector3df n = f.normal;
            const vector3df c = centre + vector3df(n.x * h.x, n.y * h.y, n.z * h.z);
            const vector3df u(f.u.x * h.x, f.u.y * h.y, f.u.z * h.z), v(f.v.x * h.x, f.v.y * h.y, f.v.z * h.z);
            quad({c - u - v, c + u - v, c + u + v, c - u + v}, n, colour);
        }
    }
    void quad(const std::array<vector3df, 4>& corners, const vector3df& normal, SColor colour) {
        const auto base = static_cast<std::uint32_t>(geometry.positions.size());
        for (const vector3df& corner : corners) {
            geometry.positions.push_back(corner);
            geometry.normals.push_back(normal);
            geometry.colors.push_back(shade(colour, normal));
        }
        if (geometry.groups.empty()) geometry.groups.push_back({});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) geometry.groups.front().indices.push_back(base + i);
    }
    /// The same triangles about a new origin, as a node placed there holds them.
    Mesh around(const vector3df& origin) const {
        Mesh moved = *this;
        for (vector3df& p : moved.geometry.positions) p -= origin;
        return moved;
    }
    bool empty() const { return geometry.positions.empty(); }
};

/// One level's text, read line by line into the scene and the property scenes.
class LevelReader {
public:
    LevelReader(const Context& context, std::string file) : m_context(context), m_file(std::move(file)) {}

    bool read(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++m_line;
            if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            if (!w.empty()) statement(w);
        }
        if (m_level.empty()) fail("no 'level' line");
        if (!m_room.empty()) fail("the room " + m_room + " has no 'end'");
        return m_ok;
    }

    bool write() const {
        bool ok = true;
        scenefile::Scene scene = newScene(m_level);
        std::vector<scenefile::Node> nodes = m_nodes;
        if (!m_collision.empty()) {
            if (m_collision.geometry.positions.size() > kMaxVertices) {
                m_context.error(m_file + ": the collision mesh has too many vertices for 16-bit indices");
                return false;
            }
            nodes.push_back(meshNode("collision", m_collision, {}, "type=bmesh\nname=collision"));
        }
        scene.nodes = std::move(nodes);
        finishScene(scene);
        ok = save(scene, "data/3d/level/" + m_level + ".zozi") && ok;
        for (const auto& [name, markers] : m_propertyScenes) {
            scenefile::Scene props = newScene(name);
            props.nodes = markers;
            ok = save(props, "data/3d/level/" + name + ".zozi") && ok;
        }
        return ok;
    }

private:
    void statement(const std::vector<std::string>& w) {
        const std::string& verb = w[0];
        // A body belongs to the marker right before it.
        std::vector<scenefile::Node>* const markers = std::exchange(m_lastMarkers, nullptr);
        if (verb == "level" && w.size() == 2) {
            m_level = w[1];
        } else if (verb == "ground" && w.size() == 9) {
            // A slab whose top is walked on.
            const auto n = numbers(w, 1, 5);
            const SColor c = colour(w, 6);
            solid(n[0], n[1], n[2], n[3], n[4] - kSlabThickness, n[4], c);
        } else if (verb == "block" && w.size() == 11) {
            const auto n = numbers(w, 2, 6);
            solid(n[0], n[1], n[2], n[3], n[4], n[5], colour(w, 8));
        } else if (verb == "room" && w.size() == 2) {
            if (!m_room.empty()) return fail("rooms do not nest");
            m_room = w[1];
            m_roomMesh = {};
        } else if (verb == "end" && w.size() == 1) {
            if (m_room.empty()) return fail("'end' without a room");
            m_nodes.push_back(roomNode());
            m_room.clear();
        } else if (verb == "portal" && w.size() == 8) {
            // An upright rectangle between two rooms, standing on z 0, across x ("x") or across y ("y").
            const auto n = numbers(w, 3, 4);
            const bool acrossX = w[7] == "x";
            if (!acrossX && w[7] != "y") return fail("a portal spans 'x' or 'y'");
            const vector3df side = acrossX ? vector3df{n[2] * 0.5f, 0, 0} : vector3df{0, n[2] * 0.5f, 0};
            const vector3df up{0, 0, n[3]};
            Mesh quad;
            quad.quad({-side, side, side + up, -side + up}, acrossX ? vector3df{0, 1, 0} : vector3df{1, 0, 0},
                      {255, 255, 255, 255});
            scenefile::Node node{.id = "portal_" + std::to_string(m_portals++),
                                 .position = {n[0], n[1], 0},
                                 .userProperty = "type=frustumpotal\nroom1=" + w[1] + "\nroom2=" + w[2]};
            node.children.push_back(meshNode(node.id + "_quad", quad, {}, ""));
            m_nodes.push_back(std::move(node));
        } else if (verb == "obstacle" && w.size() == 11) {
            // Solid while it stands, and unseen: its triangles leave the scene for the physical world, and the game
            // hides its node. What shows it is an object of its own (a marker), which the scripts can open or take
            // away as they switch the obstacle off; a plain node could not be reached by them.
            const auto n = numbers(w, 2, 6);
            const vector3df low{n[0], n[1], n[4]}, high{n[2], n[3], n[5]};
            Mesh box;
            box.box(low, high, colour(w, 8), true);
            const vector3df centre = (low + high) * 0.5f;
            m_nodes.push_back(meshNode(w[1], box.around(centre), centre, "type=obstacle\nname=" + w[1]));
        } else if (verb == "at" && w.size() >= 5) {
            // A marker: an empty node whose user properties the level's objects are made from.
            const auto n = numbers(w, 1, 3);
            std::string properties;
            for (std::size_t i = 4; i < w.size(); ++i) {
                if (w[i].find('=') == std::string::npos) return fail("'" + w[i] + "' is no key=value");
                properties += (properties.empty() ? "" : "\n") + w[i];
            }
            scenefile::Node marker{.id = "marker_" + std::to_string(m_markers++),
                                   .position = {n[0], n[1], n[2]},
                                   .userProperty = properties};
            std::vector<scenefile::Node>& list = m_props.empty() ? m_nodes : m_propertyScenes[m_props];
            list.push_back(std::move(marker));
            m_lastMarkers = &list;
        } else if (verb == "body" && w.size() == 4) {
            // The last marker's body reaches this far from its centre along each axis. The game sizes a marker's
            // body from its children, each reaching as far as it is long, so the child is a mesh of that size.
            scenefile::Node* marker = markers && !markers->empty() ? &markers->back() : nullptr;
            if (!marker) return fail("'body' follows no marker");
            if (!marker->instances.empty()) return fail("a marker has one body");
            const auto n = numbers(w, 1, 3);
            if (n[0] <= 0 || n[1] <= 0 || n[2] <= 0) return fail("a body reaches some way along each axis");
            Mesh reach;
            reach.box(vector3df{n[0], n[1], n[2]} * -0.5f, vector3df{n[0], n[1], n[2]} * 0.5f, {255, 255, 255, 255},
                      true);
            // The mesh is placed on the marker itself, so that the node holding it is the marker's own child.
            marker->instances = meshNode(marker->id + "_body", reach, {}, "").instances;
        } else if (verb == "props" && w.size() == 2) {
            // The markers that follow go into a property scene of that name, which a script adds.
            m_props = w[1] == "-" ? std::string() : w[1];
        } else {
            fail("cannot read '" + verb + "' with " + std::to_string(w.size() - 1) + " values");
        }
    }

    void solid(float x0, float y0, float x1, float y1, float z0, float z1, SColor c) {
        const vector3df low{std::min(x0, x1), std::min(y0, y1), std::min(z0, z1)};
        const vector3df high{std::max(x0, x1), std::max(y0, y1), std::max(z0, z1)};
        Mesh& drawn = m_room.empty() ? m_looseMesh : m_roomMesh;
        drawn.box(low, high, c, false);
        m_collision.box(low, high, c, false);
    }

    scenefile::Node roomNode() {
        scenefile::Node room{.id = "room_" + m_room, .userProperty = "type=visual\nname=" + m_room};
        if (!m_roomMesh.empty()) room.children.push_back(meshNode(m_room + "_walls", m_roomMesh, {}, ""));
        return room;
    }

    /// A node holding a mesh; its geometry is kept until the level's scene is written.
    scenefile::Node meshNode(const std::string& id, const Mesh& mesh, const vector3df& at,
                             const std::string& properties) const {
        scenefile::Geometry geometry = mesh.geometry;
        geometry.id = id + "_mesh";
        m_geometries.push_back(std::move(geometry));
        return {.id = id,
                .position = at,
                .userProperty = properties,
                .instances = {scenefile::placeGeometry(id + "_mesh", {"surface"})}};
    }

    static scenefile::Scene newScene(const std::string& name) {
        scenefile::Scene scene;
        scene.name = name;
        scene.upAxis = kelvor::collada::SCollada::UpAxis::Z;
        scene.materials = {{.id = "surface", .effect = kSurfaceEffect, .effectFile = kEffectFile}};
        return scene;
    }

    void finishScene(scenefile::Scene& scene) const {
        if (!m_looseMesh.empty()) scene.nodes.insert(scene.nodes.begin(), meshNode("grounds", m_looseMesh, {}, ""));
        scene.geometries = m_geometries;
    }

    bool save(const scenefile::Scene& scene, const std::string& name) const {
        std::string error;
        const std::vector<std::byte> bytes = scenefile::write(scene, &error);
        if (bytes.empty()) {
            m_context.error(m_file + ": " + error);
            return false;
        }
        return m_context.write(name, bytes);
    }

    std::array<float, 6> numbers(const std::vector<std::string>& w, std::size_t first, std::size_t count) {
        std::array<float, 6> n{};
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& word = w[first + i];
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n[i]);
            if (error != std::errc() || end != word.data() + word.size()) fail("'" + word + "' is no number");
        }
        return n;
    }
    SColor colour(const std::vector<std::string>& w, std::size_t first) {
        const auto n = numbers(w, first, 3);
        const auto byte = [&](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
        return {byte(n[0]), byte(n[1]), byte(n[2]), 255};
    }
    void fail(const std::string& message) {
        m_context.error(m_file + ":" + std::to_string(m_line) + ": " + message);
        m_ok = false;
    }

    const Context& m_context;
    std::string m_file;
    int m_line = 0;
    bool m_ok = true;
    std::string m_level;
    std::string m_room;
    std::string m_props;
    Mesh m_looseMesh;
    Mesh m_roomMesh;
    Mesh m_collision;
    std::vector<scenefile::Node> m_nodes;
    std::map<std::string, std::vector<scenefile::Node>> m_propertyScenes;
    mutable std::vector<scenefile::Geometry> m_geometries;
    /// The list that the last statement's marker went into, so that a "body" right after it finds it.
    std::vector<scenefile::Node>* m_lastMarkers = nullptr;
    int m_markers = 0;
    int m_portals = 0;
};

/// The full-screen post effects, as scene files under 3d/posteffect/.
bool buildPostEffects(const Context& context) {
    return writeEffectScenes(context, "posteffects", "data/3d/posteffect");
}

}  // namespace

/// sample/levels/NAME.level becomes the level's scene 3d/level/NAME.zozi (its surfaces, its collision mesh, rooms,
/// portals, obstacles and markers) and a scene for each group of markers that a script adds; docs/data-formats.md
/// describes the text. sample/posteffects/*.effects become 3d/posteffect/*.zozi.
bool buildLevels(const Context& context) {
    bool ok = buildPostEffects(context);
    for (const auto& path : context.list("levels", {".level"})) {
        std::string text;
        if (!context.read(path, text)) return false;
        LevelReader reader(context, path.string());
        if (!reader.read(text)) {
            ok = false;
            continue;
        }
        ok = reader.write() && ok;
    }
    return ok;
}

}  // namespace sample
