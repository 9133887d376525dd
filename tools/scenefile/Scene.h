#pragma once

#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/vector2d.h"
#include "tools/effects/Effect.h"
#include "tools/scenefile/ImageWriter.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

/// Scene files from plain values. Things refer to each other by id, and every field has a usable default:
///
///     Scene scene;
///     scene.images = {{"bark", "bark.png"}};
///     scene.materials = {{.id = "wood", .effect = "Lit", .effectFile = "effects.zozi",
///                         .values = {{"diffuseMap", Texture{"bark"}}}}};
///     scene.geometries = {{.id = "log", .positions = ..., .texCoords = {...}, .groups = {{indices}}}};
///     scene.nodes = {{.id = "tree", .position = {0, 0, 5}, .instances = {placeGeometry("log", {"wood"})}}};
///     std::vector<std::byte> file = write(scene);
namespace scenefile {

namespace collada = kelvor::collada;
using kelvor::core::aabbox3df;
using kelvor::core::matrix4;
using kelvor::core::quaternion;
using kelvor::core::vector2df;
using kelvor::core::vector3df;
using kelvor::video::SColor;
using kelvor::video::SColorf;

// Materials

struct Image {
    std::string id;
    std::string path = {};  ///< From the scene file's folder, or from the data folder.
    collada::SImage::Kind kind = collada::SImage::Kind::TextureFile;
};

struct Texture {
    std::string image;
    collada::SParam::E_TYPE type = collada::SParam::E_TYPE::Sampler2D;
};
/// The URLs of lights: "#id" in the same scene, "file#id" anywhere in the world.
struct Lights {
    std::vector<std::string> urls;
};
struct Technique {
    std::string name;
};
/// Any numeric type: every component of every element.
struct Numbers {
    collada::SParam::E_TYPE type;
    std::vector<double> components;
};

struct MaterialValue {
    std::string parameter;
    std::variant<int, float, vector2df, vector3df, SColor, SColorf, Numbers, Texture, Lights, Technique> value;
};

struct Material {
    std::string id;
    std::string effect = {};
    std::string effectFile = {};  ///< From the data folder. Empty: the effect is in this file.
    std::vector<MaterialValue> values = {};
};

// Meshes

/// Primitives that are drawn with one material.
struct Group {
    std::vector<std::uint32_t> indices;
    kelvor::video::E_PRIMITIVE_TYPE type = kelvor::video::E_PRIMITIVE_TYPE::Triangles;
};

/// Each attribute has a value for every position, or none at all.
struct Geometry {
    enum class Layout {
        Interleaved,
        Quantized,  ///< Interleaved, with positions and texture coordinates in 16 bits. Not for skins and morphs.
        Separate,
    };

    std::string id;
    std::vector<vector3df> positions = {};
    std::vector<vector3df> normals = {};
    std::vector<std::vector<vector2df>> texCoords = {};  ///< Up to four sets.
    std::vector<SColor> colors = {};
    std::vector<SColor> secondColors = {};
    std::vector<vector3df> tangents = {};
    std::vector<vector3df> binormals = {};
    std::vector<Group> groups = {};
    Layout layout = Layout::Interleaved;
};

struct Joint {
    std::string scopeId;
    matrix4 inverseBind = {};  ///< The inverse of the joint's world transformation in the bind pose.
};

struct Influence {
    std::uint8_t joint;
    float weight;
};

struct Skin {
    std::string id;
    std::string source = {};  ///< A geometry or a morph.
    std::vector<Joint> joints = {};
    std::vector<std::vector<Influence>> influences = {};  ///< One to four for each vertex.
    matrix4 bindShape = {};
    /// One for each joint, in its space. Without them the skin's box is that of the joints' positions.
    std::vector<aabbox3df> jointBoxes = {};
};

struct MorphTarget {
    std::string geometry;
    float weight = 0;
};

struct Morph {
    std::string id;
    std::string source = {};
    std::vector<MorphTarget> targets = {};
    collada::SMorph::Method method = collada::SMorph::Method::Normalized;
};

// Nodes

/// Without a target it looks down its node's negative z axis.
struct Camera {
    std::string id;
    float horizontalExtent = 60;  ///< The field of view in degrees, or the magnification when orthographic.
    float aspectRatio = 1.5f;
    float nearPlane = 1;
    float farPlane = 1000;
    std::string target = {};  ///< A node.
    bool orthographic = false;
};

struct Light {
    std::string id;
    collada::SLight::Type type = collada::SLight::Type::Point;
    SColor color{255, 255, 255, 255};
    float intensity = 1;
    collada::SLight::SParameters parameters{{1, 0, 0}, 45, 2};
};

/// Which streams feed a technique's shaders, pass by pass, where it is not each attribute's own.
struct VertexInputs {
    std::string technique;
    std::vector<std::vector<collada::SVertexInput>> passes;
};

/// The material of one primitive group.
struct Binding {
    Binding(const char* id) : material(id) {}
    Binding(std::string id, std::string inFile = {}) : material(std::move(id)), file(std::move(inFile)) {}

    std::string material;
    std::string file;  ///< Empty: the material is in this file.
    std::vector<VertexInputs> vertexInputs;
};

struct ModuleCategory;

/// Something that a node places. Each type reads the fields that it has a use for.
struct Instance {
    collada::SInstance::Type type;
    std::string id = {};
    std::vector<Binding> materials = {};
    std::int32_t renderingLayer = 0;
    std::string file = {};                     ///< Of a geometry that is not in this one.
    std::vector<std::string> forceNodes = {};  ///< Of an emitter.
    std::vector<ModuleCategory> categories;
};

/// The parts that can fill one place of a modular skin.
struct ModuleCategory {
    std::string name;
    std::string defaultModule;
    std::vector<Instance> modules;
};

inline Instance placeGeometry(std::string id, std::vector<Binding> materials = {}) {
    return {collada::SInstance::Type::Geometry, std::move(id), std::move(materials)};
}
/// A skin or a morph.
inline Instance placeController(std::string id, std::vector<Binding> materials = {}) {
    return {collada::SInstance::Type::Controller, std::move(id), std::move(materials)};
}
inline Instance placeCamera(std::string id) {
    return {collada::SInstance::Type::Camera, std::move(id)};
}
inline Instance placeLight(std::string id) {
    return {collada::SInstance::Type::Light, std::move(id)};
}

/// The node rotation that turns counterclockwise about a unit axis: the conjugate of the textbook quaternion.
quaternion turn(float degrees, const vector3df& axis);

struct Node {
    std::string id;
    std::string name = {};     ///< Empty: the id.
    std::string scopeId = {};  ///< What skins call a joint. Empty: the id.
    vector3df position{0, 0, 0};
    quaternion rotation = {};
    vector3df scale{1, 1, 1};
    bool visible = true;
    std::string userProperty = {};
    std::optional<collada::SBillboard> billboard = {};
    std::vector<Instance> instances = {};
    std::vector<Node> children = {};
};

struct Scene {
    /// Adds records of its own, or alters those above, which are all written by then.
    using Extension = std::function<void(ImageWriter&, collada::SCollada&)>;

    std::string name = "scene";
    collada::SCollada::UpAxis upAxis = collada::SCollada::UpAxis::Y;
    std::vector<Image> images = {};
    std::vector<effects::Effect> effects = {};
    std::vector<Material> materials = {};
    std::vector<Geometry> geometries = {};
    std::vector<Skin> skins = {};
    std::vector<Morph> morphs = {};
    std::vector<Camera> cameras = {};
    std::vector<Light> lights = {};
    std::vector<Node> nodes = {};
    std::vector<Extension> extensions = {};

    /// Of vertices, indices and influences.
    ImageWriter::Place bulkData = ImageWriter::Place::Body;
    ImageWriter::Options options = {};
};

/// The bytes of the file. Empty when the scene names something it lacks or its arrays disagree; the first such mistake
/// goes to `error`, or else to the platform log.
std::vector<std::byte> write(const Scene& scene, std::string* error = nullptr);

}  // namespace scenefile
