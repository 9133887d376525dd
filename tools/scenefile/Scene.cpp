/*
 * Turns a Scene description into the bytes of a scene file. write() hands the scene to a Writer,
 * which fills one array of records for each kind of object, then the node tree, and last lets the
 * scene's extensions add theirs before the image is finished. Objects refer to each other by name
 * in the description; the Writer looks the names up and stores indices or "#name" references.
 * Mistakes in the scene are noted through fail(), which keeps the first message, and any message
 * turns the result into an empty vector.
 */
#include "tools/scenefile/Scene.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <numbers>

namespace scenefile {

namespace {

using namespace collada;
using Place = ImageWriter::Place;
using ValueType = kelvor::video::E_SHADER_PARAMETER_VALUE_TYPE;
using AttributeType = kelvor::video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;
using Code = SParam::E_TYPE;

// Cast to a signed 32-bit index this becomes -1, which setIndex() takes as none.
constexpr std::uint32_t NoIndex = UINT32_MAX;

// Lets indexOf() search every kind of item: those with an id go by it, and the others, such as
// effects and their parameters, by their name.
template <class Item>
const std::string& keyOf(const Item& item) {
    if constexpr (requires { item.id; }) {
        return item.id;
    } else {
        return item.name;
    }
}

// The first match wins, so a later item with the same key cannot be reached by name. The result
// also serves as the index in the file, because records are written in the order of the scene's
// lists.
template <class Items>
std::uint32_t indexOf(const Items& items, const std::string& key) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (keyOf(items[i]) == key) return static_cast<std::uint32_t>(i);
    }
    return NoIndex;
}

// Several shader types may share a code: a UByte is stored as an Int, so its defaults are written
// as 32-bit integers. A type without a case of its own ends up as Surface.
Code codeOf(ValueType type) {
    switch (type) {
    case ValueType::UByte:
    case ValueType::Int: return Code::Int;
    case ValueType::Int2: return Code::Int2;
    case ValueType::Int3: return Code::Int3;
    case ValueType::Int4: return Code::Int4;
    case ValueType::Float: return Code::Float;
    case ValueType::Float2: return Code::Float2;
    case ValueType::Float3: return Code::Float3;
    case ValueType::Float4: return Code::Float4;
    case ValueType::Float2x2: return Code::Float2x2;
    case ValueType::Float3x3: return Code::Float3x3;
    case ValueType::Float4x4: return Code::Float4x4;
    case ValueType::Sampler2D: return Code::Sampler2D;
    case ValueType::Sampler3D: return Code::Sampler3D;
    case ValueType::SamplerCube: return Code::SamplerCube;
    case ValueType::SamplerRect: return Code::SamplerRect;
    case ValueType::Color: return Code::Color;
    case ValueType::Colorf: return Code::Colorf;
    case ValueType::Light: return Code::Light;
    default: return Code::Surface;
    }
}

// Relies on the order of the enum, where the integer codes come first and end with Int4.
bool isIntegerCode(Code code) {
    return code <= Code::Int4;
}

// Does the work of one write: the image and the first error build up in its members, so each scene
// needs a Writer of its own. It keeps references to the scene and to the caller's message, and
// both must outlive it.
class Writer {
public:
    Writer(const Scene& scene, std::string& error) : m_scene(scene), m_error(error), m_image(scene.options) {}

    std::vector<std::byte> write() {
        SCollada& root = m_image.createRoot<SCollada>();
        m_root = &root;
        m_image.setString(root.version, SceneFileVersion);
        root.upAxis = m_scene.upAxis;
        // The position of an image here is the number that samplers store, so this array has to
        // keep the order of m_scene.images. The same holds for effects, materials and geometries,
        // which others name by index.
        m_image.writeEach(root.images, m_scene.images, [&](SImage& record, const Image& image) {
            m_image.setString(record.id, image.id);
            if (!image.path.empty()) m_image.setString(record.path, image.path);
            record.kind = image.kind;
        });
        m_image.writeEach(root.effects, m_scene.effects,
                          [&](SEffect& record, const effects::Effect& effect) { writeEffect(record, effect); });
        m_image.writeEach(root.materials, m_scene.materials,
                          [&](SMaterial& record, const Material& material) { writeMaterial(record, material); });
        m_image.writeEach(root.geometries, m_scene.geometries,
                          [&](SGeometry& record, const Geometry& geometry) { writeGeometry(record, geometry); });
        writeControllers(root);
        m_image.writeEach(root.cameras, m_scene.cameras, [&](SCamera& record, const Camera& camera) {
            m_image.setString(record.id, camera.id);
            record.orthographic = camera.orthographic;
            record.horizontalExtent = camera.horizontalExtent;
            record.aspectRatio = camera.aspectRatio;
            record.nearPlane = camera.nearPlane;
            record.farPlane = camera.farPlane;
            if (!camera.target.empty()) m_image.setUrl(record.targetUrl, camera.target);
        });
        m_image.writeEach(root.lights, m_scene.lights, [&](SLight& record, const Light& light) {
            m_image.setString(record.id, light.id);
            record.type = light.type;
            record.color = light.color;
            record.intensity = light.intensity;
            m_image.create(record.parameters) = light.parameters;
        });
        writeScene(root);
        // Extensions run once the scene's own records exist and before finish() fixes the layout,
        // so they can still add data and fill further arrays of the root. They run even when an
        // error has been noted.
        for (const Scene::Extension& extension : m_scene.extensions) extension(m_image, root);
        if (!m_error.empty()) return {};
        return m_image.finish();
    }

private:
    // Only notes the problem: the caller carries on unless it returns by itself. Later messages
    // are dropped, as they may merely follow from the first.
    void fail(const std::string& message) {
        if (m_error.empty()) m_error = message;
    }

    // Effects

    template <class Param>
    void writeNumbers(Param& record, Code code, const std::vector<double>& components) {
        // The code decides how the numbers are stored, whatever they were in the description.
        // Integers lose their fraction here: 2.9 becomes 2.
        if (isIntegerCode(code)) {
            std::vector<std::int32_t> values(components.begin(), components.end());
            m_image.setData(record.value, values);
        } else if (code == Code::Color) {
            // Colours take one byte a component and fill whole groups of four. Components 300, -5
            // and 12.9 become 255, 0 and 12, and a fourth byte of 0 is added.
            std::vector<std::uint8_t> values;
            for (const double component : components)
                values.push_back(static_cast<std::uint8_t>(std::clamp(component, 0.0, 255.0)));
            while (values.size() % 4) values.push_back(0);
            m_image.setData(record.value, values);
        } else {
            std::vector<float> values(components.begin(), components.end());
            m_image.setData(record.value, values);
        }
    }

    template <class Param>
    void writeCount(Param& record, std::uint32_t count) {
        // The count lives in a small record of its own that the parameter points to, not in the
        // parameter.
        m_image.create(record.elementCount) = count;
    }

    template <class Param>
    void writeSamplers(Param& record, std::uint32_t count, std::int32_t image) {
        // The value is an array of pointers, each leading to a sampler of its own, and all of them
        // get the same image. An index of -1 gives samplers without an image.
        const auto samplers = m_image.createArrayAs<res::Ptr<SSampler>>(record.value, count);
        for (res::Ptr<SSampler>& sampler : samplers) m_image.setIndex(m_image.create(sampler).image, image);
    }

    template <class Param>
    void writeTexts(Param& record, const std::vector<std::string>& texts) {
        // The value is an array of string fields, each pointing to its text. Equal texts, such as
        // a row of "#", share one copy in the image.
        const auto strings = m_image.createArrayAs<res::String>(record.value, texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) m_image.setString(strings[i], texts[i]);
    }

    // The type decides what the value points to: samplers, strings or plain numbers. It is set
    // first because the branches below, and any reader of the record, go by it.
    void writeParameter(SNewParam& record, const effects::Parameter& parameter) {
        m_image.setString(record.name, parameter.name);
        record.type = codeOf(parameter.valueType);
        record.shaderParameterType = static_cast<std::uint32_t>(parameter.type);
        record.dimensionCount = 1;
        writeCount(record, parameter.count);
        if (SParam::isSampler(record.type)) {
            // An effect's own parameter has no image by default; a material's Texture value is
            // what names one.
            writeSamplers(record, parameter.count, -1);
        } else if (record.type == Code::Light) {
            // One bare "#" for each light keeps a slot for every element without naming a light.
            writeTexts(record, std::vector<std::string>(parameter.count, "#"));
        } else {
            writeNumbers(record, record.type, parameter.defaults);
        }
    }

    template <class States>
    void writeBindings(SPass<States>& record, const effects::Pass& pass, const effects::Effect& effect) {
        const auto records = m_image.createArray(record.bindings, pass.bindings.size());
        for (std::size_t i = 0; i < pass.bindings.size(); ++i) {
            const effects::Binding& binding = pass.bindings[i];
            SBinding& out = records[i];
            m_image.setString(out.symbol, binding.uniform);
            // A program's uniforms are looked up in its vertex stage, whichever shader declares them.
            out.stage = 0;
            // The one word `source` has two meanings, told apart by the kind: the position of a
            // string for a global, or else an index into the effect's parameters. That index fits
            // the file because writeProfile() writes the parameters in the same order.
            if (binding.isGlobal) {
                out.kind = SBinding::GlobalKind;
                m_image.setString(out.source, binding.source);
            } else {
                out.kind = 0;
                out.source = indexOf(effect.parameters, binding.source);
                if (out.source == NoIndex) fail("effect " + effect.name + ": no parameter " + binding.source);
            }
        }
    }

    template <class States>
    void writeProfile(SProfile<States>& profile, const effects::Effect& effect) {
        // Runs once for each type of render states, so both profiles hold the same parameters,
        // techniques and passes. What differs is the states record, for which the overloads of
        // writeStates() are chosen by type.
        m_image.writeEach(profile.parameters, effect.parameters,
                          [&](SNewParam& record, const effects::Parameter& p) { writeParameter(record, p); });
        m_image.writeEach(profile.techniques, effect.techniques,
                          [&](STechnique<States>& record, const effects::Technique& technique) {
                              m_image.setString(record.name, technique.name);
                              m_image.writeEach(record.passes, technique.passes,
                                                [&](SPass<States>& out, const effects::Pass& pass) {
                                                    writeStates(out.states, pass);
                                                    writeBindings(out, pass, effect);
                                                });
                          });
    }

    void writeStates(SRenderStatesProgrammable& states, const effects::Pass& pass) {
        m_image.setString(states.vertexShader, pass.vertexShader);
        m_image.setString(states.fragmentShader, pass.fragmentShader);
        // Both stages get the same defines. Without any, the two fields stay null rather than
        // pointing to an empty text.
        if (!pass.defines.empty()) {
            m_image.setString(states.vertexDefines, pass.defines);
            m_image.setString(states.fragmentDefines, pass.defines);
        }
        states.renderState = pass.state;
    }
    void writeStates(SRenderStatesGLES& states, const effects::Pass& pass) { states.renderState = pass.state; }

    void writeEffect(SEffect& record, const effects::Effect& effect) {
        m_image.setString(record.id, effect.name);
        // The programmable profile is drawn by the GL driver, the other by the driver that draws nothing.
        writeProfile(record.programmable, effect);
        writeProfile(record.fixedFunction, effect);
    }

    // Materials

    void writeMaterial(SMaterial& record, const Material& material) {
        m_image.setString(record.id, material.id);
        if (!material.effect.empty()) m_image.setUrl(record.effectUrl, material.effect);
        // An effect in another file cannot be found in this scene, so the index is -1 and the
        // file's name is stored instead. Otherwise the name must match one of the scene's effects,
        // or the write fails.
        if (!material.effectFile.empty()) {
            m_image.setString(record.effectFile, material.effectFile);
            m_image.setIndex(record.effect, -1);
        } else {
            const std::uint32_t effect = indexOf(m_scene.effects, material.effect);
            if (effect == NoIndex) fail("material " + material.id + ": no effect " + material.effect);
            m_image.setIndex(record.effect, static_cast<std::int32_t>(effect));
        }
        m_image.writeEach(record.parameters, material.values, [&](SSetParam& out, const MaterialValue& value) {
            m_image.setString(out.name, value.parameter);
            writeValue(out, value, material);
        });
    }

    void writeValue(SSetParam& out, const MaterialValue& value, const Material& material) {
        // Type, count and data must agree, so the numeric cases go through this one helper. The
        // count is in elements, not components: a Float3 has three components and a count of 1.
        const auto numbers = [&](Code code, std::vector<double> components, std::uint32_t count = 1) {
            out.type = code;
            writeCount(out, count);
            writeNumbers(out, code, components);
        };
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    // The cast is needed because a conversion from int to double inside braces
                    // counts as narrowing, which the language forbids there.
                    numbers(Code::Int, {double(v)});
                } else if constexpr (std::is_same_v<T, float>) {
                    numbers(Code::Float, {v});
                } else if constexpr (std::is_same_v<T, vector2df>) {
                    numbers(Code::Float2, {v.x, v.y});
                } else if constexpr (std::is_same_v<T, vector3df>) {
                    numbers(Code::Float3, {v.x, v.y, v.z});
                } else if constexpr (std::is_same_v<T, SColor>) {
                    numbers(Code::Color, {double(v.r), double(v.g), double(v.b), double(v.a)});
                } else if constexpr (std::is_same_v<T, SColorf>) {
                    numbers(Code::Colorf, {v.r, v.g, v.b, v.a});
                } else if constexpr (std::is_same_v<T, Numbers>) {
                    const std::uint32_t size = SParam::getSize(v.type);
                    // Works out the components of one element from its size, at four bytes each: a
                    // type of 16 bytes has 4, so 8 components make 2 elements. Colours are the
                    // exception, with four components of one byte each. A size that gives zero
                    // components counts as a single element, which also avoids a division by zero.
                    const std::uint32_t perElement = v.type == Code::Color ? 4 : size / 4;
                    numbers(v.type, v.components,
                            perElement ? static_cast<std::uint32_t>(v.components.size() / perElement) : 1);
                } else if constexpr (std::is_same_v<T, Texture>) {
                    out.type = v.type;
                    writeCount(out, 1);
                    // The file stores the image's index, so the image has to be in the scene's own
                    // list.
                    const std::uint32_t image = indexOf(m_scene.images, v.image);
                    if (image == NoIndex) fail("material " + material.id + ": no image " + v.image);
                    writeSamplers(out, 1, static_cast<std::int32_t>(image));
                } else if constexpr (std::is_same_v<T, Lights>) {
                    out.type = Code::Light;
                    writeCount(out, static_cast<std::uint32_t>(v.urls.size()));
                    writeTexts(out, v.urls);
                } else if constexpr (std::is_same_v<T, Technique>) {
                    out.type = Code::Technique;
                    writeCount(out, 1);
                    writeTexts(out, {v.name});
                }
            },
            value.value);
    }

    // Geometries

    struct Stream {
        // The type as stored in the file, whereas `values` holds floats for every type. A float
        // represents all 8-bit and 16-bit integers exactly, so nothing is lost on the way to
        // store().
        AttributeType type;
        std::uint32_t components;
        std::vector<float> values;  ///< Or bytes, for colours, one in each float.
        const kelvor::video::SDecodeRecord* decode = nullptr;

        // Bytes that one vertex takes in this stream: 12 for three floats, 6 for three shorts, 4
        // for a colour.
        std::uint32_t size() const { return components * kelvor::video::getValueTypeSize(type); }
    };

    // Collects the attributes as streams of floats, packs some of them if the layout asks for it,
    // and then writes them either one after another or woven together by vertex. The groups come
    // last, since they need the numbers that the streams were given.
    void writeGeometry(SGeometry& record, const Geometry& geometry) {
        m_image.setString(record.id, geometry.id);
        record.kind = SGeometry::Kind::Mesh;
        SMesh& mesh = m_image.create(record.data);
        const std::size_t count = geometry.positions.size();
        // Streams are walked by vertex number, so a list must hold one entry for each position. An
        // empty list of normals, colours, tangents or binormals means that the mesh has none.
        const auto check = [&](std::size_t size, const char* what) {
            if (size != 0 && size != count) fail("geometry " + geometry.id + ": " + what + " and positions disagree");
        };
        check(geometry.normals.size(), "normals");
        for (const auto& set : geometry.texCoords) check(set.size(), "texture coordinates");
        check(geometry.colors.size(), "colours");
        check(geometry.secondColors.size(), "second colours");
        check(geometry.tangents.size(), "tangents");
        check(geometry.binormals.size(), "binormals");
        if (geometry.texCoords.size() > 4) fail("geometry " + geometry.id + ": more than four texture sets");

        aabbox3df box;
        // Starts from the first position, so that the box does not also take in whatever a new box
        // covers.
        if (count) box.reset(geometry.positions[0]);
        for (const vector3df& p : geometry.positions) box.addInternalPoint(p);
        mesh.boundingBox = box;

        const bool quantized = geometry.layout == Geometry::Layout::Quantized;
        kelvor::scene::SSourceIndices indices;
        std::vector<Stream> streams;
        // The index is the stream's place in `streams`, and attributes that are not added keep the
        // default of SSourceIndices. At most ten streams arise, well within an int8: positions,
        // four texture sets, normals, two colours, tangents and binormals.
        const auto add = [&](std::int8_t& index, Stream stream) {
            index = static_cast<std::int8_t>(streams.size());
            streams.push_back(std::move(stream));
        };
        const auto floats3 = [](const std::vector<vector3df>& values) {
            std::vector<float> out;
            for (const vector3df& v : values) out.insert(out.end(), {v.x, v.y, v.z});
            return out;
        };
        const auto bytes4 = [](const std::vector<SColor>& values) {
            std::vector<float> out;
            for (const SColor& c : values) out.insert(out.end(), {float(c.r), float(c.g), float(c.b), float(c.a)});
            return out;
        };
        // Positions have to be stream 0 and the texture sets have to follow directly, because the
        // packing below finds them by those numbers.
        add(indices.position, {AttributeType::Float, 3, floats3(geometry.positions)});
        for (std::size_t set = 0; set < geometry.texCoords.size() && set < 4; ++set) {
            std::vector<float> values;
            for (const vector2df& t : geometry.texCoords[set]) values.insert(values.end(), {t.x, t.y});
            add(indices.texCoords[set], {AttributeType::Float, 2, values});
        }
        if (!geometry.normals.empty()) add(indices.normal, {AttributeType::Float, 3, floats3(geometry.normals)});
        if (!geometry.colors.empty()) add(indices.color0, {AttributeType::UnsignedByte, 4, bytes4(geometry.colors)});
        if (!geometry.secondColors.empty())
            add(indices.color1, {AttributeType::UnsignedByte, 4, bytes4(geometry.secondColors)});
        if (!geometry.tangents.empty()) add(indices.tangents[0], {AttributeType::Float, 3, floats3(geometry.tangents)});
        if (!geometry.binormals.empty())
            add(indices.binormals[0], {AttributeType::Float, 3, floats3(geometry.binormals)});
        // Positions and texture coordinates are packed into 16 bits; normals, tangents and
        // binormals stay floats, and colours are bytes already. This must happen before the
        // offsets are worked out, as it changes the type and so the size of the streams.
        if (quantized) {
            quantize(geometry.id, streams[0], 3);
            for (std::size_t set = 0; set < geometry.texCoords.size() && set < 4; ++set)
                quantize(geometry.id, streams[set + 1], 2);
        }

        if (geometry.layout == Geometry::Layout::Separate) {
            // Here mesh.count is the number of streams; in the interleaved form below it is the
            // number of vertices.
            mesh.interleaved = 0;
            mesh.count = static_cast<std::uint32_t>(streams.size());
            const auto sources = m_image.createArrayAs<SSource>(mesh.vertices, streams.size());
            for (std::size_t i = 0; i < streams.size(); ++i) {
                sources[i].valueType = static_cast<std::uint32_t>(streams[i].type);
                sources[i].componentCount = streams[i].components;
                // Counts single values and not vertices: 10 positions give 30.
                sources[i].valueCount = static_cast<std::uint32_t>(streams[i].values.size());
                const std::uint32_t size = kelvor::video::getValueTypeSize(streams[i].type);
                std::vector<std::byte> bytes(streams[i].values.size() * size);
                for (std::size_t v = 0; v < streams[i].values.size(); ++v) store(streams[i], v, &bytes[v * size]);
                m_image.setData(sources[i].data, bytes, m_scene.bulkData);
            }
        } else {
            mesh.interleaved = 1;
            mesh.count = static_cast<std::uint32_t>(count);
            SInterleavedLayout& layout = m_image.createAs<SInterleavedLayout>(mesh.vertices);
            std::vector<std::uint32_t> offsets, types, components;
            std::uint32_t stride = 0;
            // Each stream begins at a multiple of its value size. With packed positions, one
            // packed texture set, float normals and colours, the offsets are 0, 6, 12 and 24: the
            // texture set ends at 10, and the normals move up to 12 to be aligned for floats.
            for (const Stream& stream : streams) {
                const std::uint32_t alignment = kelvor::video::getValueTypeSize(stream.type);
                stride = (stride + alignment - 1) / alignment * alignment;
                offsets.push_back(stride);
                types.push_back(static_cast<std::uint32_t>(stream.type));
                components.push_back(stream.components);
                stride += stream.size();
            }
            // The next vertex must be aligned as well. Packed positions with one packed texture
            // set end at 10 bytes, which gives a stride of 12.
            stride = (stride + 3) / 4 * 4;
            layout.stride = stride;
            m_image.setData(layout.offsets, offsets);
            m_image.setData(layout.valueTypes, types);
            m_image.setData(layout.componentCounts, components);
            if (quantized) {
                // One pointer for each stream, in stream order; it stays null for a stream that
                // was not packed, so that the two can be told apart.
                const auto decodes =
                    m_image.createArrayAs<res::Ptr<kelvor::video::SDecodeRecord>>(layout.decodeRecords, streams.size());
                for (std::size_t i = 0; i < streams.size(); ++i) {
                    if (streams[i].decode) m_image.create(decodes[i]) = *streams[i].decode;
                }
            }
            // The product is taken in size_t, since two 32-bit factors could overflow. The buffer
            // starts out zeroed, which leaves the padding between streams at zero.
            std::vector<std::byte> bytes(std::size_t{stride} * count);
            for (std::size_t vertex = 0; vertex < count; ++vertex) {
                for (std::size_t i = 0; i < streams.size(); ++i) {
                    std::byte* at = bytes.data() + vertex * stride + offsets[i];
                    const std::uint32_t size = kelvor::video::getValueTypeSize(streams[i].type);
                    for (std::uint32_t c = 0; c < streams[i].components; ++c)
                        store(streams[i], vertex * streams[i].components + c, at + c * size);
                }
            }
            m_image.setData(layout.data, bytes, m_scene.bulkData);
        }

        m_image.writeEach(mesh.groups, geometry.groups, [&](SMeshBuffer& out, const Group& group) {
            // The file stores a primitive type as its place in ColladaPrimitiveMap, so a type that
            // the map lacks cannot be written.
            const auto kind = std::find(ColladaPrimitiveMap.begin(), ColladaPrimitiveMap.end(), group.type);
            if (kind == ColladaPrimitiveMap.end()) fail("geometry " + geometry.id + ": a primitive type files lack");
            out.kind = static_cast<std::uint32_t>(kind - ColladaPrimitiveMap.begin());
            // All groups draw from the same streams, so each gets the same set of source indices.
            out.sources = indices;
            out.indexCount = static_cast<std::uint32_t>(group.indices.size());
            // An empty group has no smallest or largest index to take, and is written without a
            // vertex range or data.
            if (group.indices.empty()) return;
            // The range of vertices that the group uses: indices 4, 2, 7 give 2 and 7. The largest
            // one is enough to check the whole group against the positions.
            out.firstVertex = *std::min_element(group.indices.begin(), group.indices.end());
            out.lastVertex = *std::max_element(group.indices.begin(), group.indices.end());
            if (out.lastVertex >= count) fail("geometry " + geometry.id + ": an index past the positions");
            // The record itself says how wide its indices are, and is asked once its kind, count
            // and range are filled in. Narrow indices are copied into 16 bits first, because
            // setData() stores the values in the type it is given.
            if (out.getIndexSize() == 2) {
                std::vector<std::uint16_t> narrow(group.indices.begin(), group.indices.end());
                m_image.setData(out.indices, narrow, m_scene.bulkData);
            } else {
                m_image.setData(out.indices, group.indices, m_scene.bulkData);
            }
        });
    }

    /// Stores value `index` of a stream as its type has it.
    static void store(const Stream& stream, std::size_t index, std::byte* at) {
        // Packed values were rounded and kept within the range by quantize(), so the casts below
        // lose nothing. The bytes are copied rather than assigned because the buffer is made of
        // plain bytes.
        const float value = stream.values[index];
        switch (stream.type) {
        case AttributeType::UnsignedByte: {
            const auto byte = static_cast<std::uint8_t>(value);
            std::memcpy(at, &byte, 1);
            break;
        }
        case AttributeType::Short: {
            const auto half = static_cast<std::int16_t>(value);
            std::memcpy(at, &half, 2);
            break;
        }
        // Every other type is written as a four-byte float. A narrower type would need a case of
        // its own, or it would run over the value that follows.
        default: std::memcpy(at, &value, 4); break;
        }
    }

    /// Turns a float stream into 16 bits, with the record that decodes it: stored x scale + offset. Any finite range
    /// fits: the middle and the half range are worked out in double precision, from the offset as it is stored, and
    /// the scale is rounded up, so that every value lies within 32,767 steps of the offset. A value that is not
    /// finite has no place in a range, and fails the write.
    void quantize(const std::string& geometry, Stream& stream, std::uint32_t components) {
        // The range is the same on both sides of zero, so -32768 is not used.
        constexpr double Range = 32767;
        // The stream keeps a pointer to this record until it is copied into the image. A deque
        // leaves its elements in place when it grows at the end, so packing the next stream does
        // not upset the earlier ones.
        auto& decode = m_decodes.emplace_back();
        // The x, y and z of each vector are addressed as three floats in a row, so that the loops
        // can go by component number.
        float* scale = &decode.scale.x;
        float* offset = &decode.offset.x;
        for (float value : stream.values) {
            if (!std::isfinite(value)) return fail("geometry " + geometry + ": a value to pack that is not finite");
        }
        // Each component gets a range of its own. If x runs from -2 to 6, the offset is 2, the
        // half range 4 and the scale about 0.000122; then 6 is stored as 32767, 2 as 0 and -2 as
        // -32767.
        for (std::uint32_t c = 0; c < components; ++c) {
            double low = 0, high = 0;
            for (std::size_t i = c; i < stream.values.size(); i += components) {
                const double value = stream.values[i];
                low = i == c ? value : std::min(low, value);
                high = i == c ? value : std::max(high, value);
            }
            offset[c] = static_cast<float>(low / 2 + high / 2);
            // Measured from the offset as stored: rounding it to a float may move it off the
            // middle, and then one side is longer than the other.
            const double half = std::max(high - offset[c], offset[c] - low);
            float step = static_cast<float>(half / Range);
            // If rounding to a float made the step too small, the farthest value would need more
            // than 32767 steps. A step that rounded to zero becomes the smallest positive float,
            // so the division below still has a divisor.
            if (static_cast<double>(step) * Range < half)
                step = std::nextafter(step, std::numeric_limits<float>::max());
            // A component that is the same everywhere has no range. With a scale of 1 its values
            // are stored as 0 and decode to the offset.
            scale[c] = half > 0 ? step : 1;
            for (std::size_t i = c; i < stream.values.size(); i += components) {
                const double steps = std::round((stream.values[i] - static_cast<double>(offset[c])) / scale[c]);
                stream.values[i] = static_cast<float>(std::clamp(steps, -Range, Range));
            }
        }
        // Texture coordinates have two components, so the third gets the pair that changes
        // nothing, 1 and 0.
        for (std::uint32_t c = components; c < 3; ++c) scale[c] = 1, offset[c] = 0;
        stream.type = AttributeType::Short;
        stream.decode = &decode;
    }

    // Controllers: the skins, then the morphs.

    void writeControllers(SCollada& root) {
        // One array holds both kinds, so its size is the sum of the two lists and a morph's
        // position comes after all the skins.
        const auto controllers = m_image.createArray(root.controllers, m_scene.skins.size() + m_scene.morphs.size());
        std::size_t next = 0;
        for (const Skin& skin : m_scene.skins) writeSkin(controllers[next++], skin);
        for (const Morph& morph : m_scene.morphs) writeMorph(controllers[next++], morph);
    }

    // Finds the geometry that a skin deforms in the end, which may lie behind a chain of morphs.
    // With two morphs it looks up at most three ids, enough for morph, morph, geometry; morphs
    // that name each other in a circle therefore end in null and not in an endless loop. The id is
    // taken by value because it changes at each step.
    const Geometry* sourceGeometry(std::string id) const {
        // Through morphs, as the loader goes.
        for (std::size_t steps = 0; steps <= m_scene.morphs.size(); ++steps) {
            if (const std::uint32_t g = indexOf(m_scene.geometries, id); g != NoIndex) return &m_scene.geometries[g];
            const std::uint32_t m = indexOf(m_scene.morphs, id);
            if (m == NoIndex) return nullptr;
            id = m_scene.morphs[m].source;
        }
        return nullptr;
    }

    void writeSkin(SController& record, const Skin& skin) {
        record.kind = SController::Kind::Skin;
        m_image.setString(record.id, skin.id);
        SSkin& out = m_image.createAs<SSkin>(record.data);
        m_image.setUrl(out.sourceUrl, skin.source);
        const Geometry* source = sourceGeometry(skin.source);
        // Returns at once, as the checks that follow read the source geometry.
        if (!source) return fail("skin " + skin.id + ": no source " + skin.source);
        if (source->layout != Geometry::Layout::Interleaved)
            fail("skin " + skin.id + ": skins deform interleaved float meshes only");
        if (skin.influences.size() != source->positions.size())
            fail("skin " + skin.id + ": influences and positions disagree");
        // Each influence names its joint in a single byte.
        if (skin.joints.size() > 255) fail("skin " + skin.id + ": more joints than a byte names");

        std::vector<std::string> scopes;
        std::vector<float> matrices;
        // Scope ids and matrices are gathered in the same order, since an influence picks both by
        // one joint number. A matrix takes 16 floats, so the one of joint 2 begins at float 32.
        for (const Joint& joint : skin.joints) {
            scopes.push_back(joint.scopeId);
            matrices.insert(matrices.end(), joint.inverseBind.pointer(), joint.inverseBind.pointer() + 16);
        }
        m_image.setStrings(out.joints, scopes);
        m_image.setData(out.inverseBindMatrices, matrices);
        std::copy_n(skin.bindShape.pointer(), 16, out.bindShapeMatrix.begin());

        // The vertex with the most influences sets the count for all of them; it is at least 1,
        // even when no vertex has any.
        std::size_t most = 1;
        for (const auto& influences : skin.influences) most = std::max(most, influences.size());
        if (most > SSkin::MaxInfluences) fail("skin " + skin.id + ": more than four influences on a vertex");
        // The limit also holds after the failure above, so the loop below does not write more
        // weights than a record has room for.
        out.influenceCount = static_cast<std::uint8_t>(std::min<std::size_t>(most, SSkin::MaxInfluences));
        // The record is asked for its stride after its influence count has been set.
        const std::uint32_t stride = out.getInfluenceStride();
        std::vector<std::byte> bytes(stride * skin.influences.size());
        for (std::size_t vertex = 0; vertex < skin.influences.size(); ++vertex) {
            std::byte* at = bytes.data() + vertex * stride;
            const auto& influences = skin.influences[vertex];
            // The first four bytes name the joints and the weights follow as floats: two
            // influences fill bytes 0 and 1, then the floats at 4 and 8. A vertex with fewer
            // influences than the others keeps zeroes, so its spare entries have no weight.
            for (std::size_t i = 0; i < influences.size() && i < out.influenceCount; ++i) {
                if (influences[i].joint >= skin.joints.size())
                    fail("skin " + skin.id + ": an influence names no joint");
                at[i] = std::byte{influences[i].joint};
                std::memcpy(at + SSkin::MaxInfluences + i * sizeof(float), &influences[i].weight, sizeof(float));
            }
        }
        m_image.setData(out.influences, bytes, m_scene.bulkData);
        // Boxes are optional, but if there are any, each joint needs one. The flag tells a reader
        // that they are present.
        if (!skin.jointBoxes.empty()) {
            if (skin.jointBoxes.size() != skin.joints.size())
                fail("skin " + skin.id + ": joint boxes and joints disagree");
            out.hasJointBoxes = 1;
            m_image.setData(out.jointBoxes, skin.jointBoxes);
        }
    }

    // Targets are stored as indices into the geometries, so a target must be a geometry itself,
    // although the source may be another morph. Weights go into an array of their own, where entry
    // i belongs to target i.
    void writeMorph(SController& record, const Morph& morph) {
        record.kind = SController::Kind::Morph;
        m_image.setString(record.id, morph.id);
        SMorph& out = m_image.createAs<SMorph>(record.data);
        m_image.setUrl(out.sourceUrl, morph.source);
        out.method = morph.method;
        const auto targets = m_image.createArray(out.targets, morph.targets.size());
        std::vector<float> weights;
        for (std::size_t i = 0; i < morph.targets.size(); ++i) {
            const std::uint32_t geometry = indexOf(m_scene.geometries, morph.targets[i].geometry);
            if (geometry == NoIndex) fail("morph " + morph.id + ": no target " + morph.targets[i].geometry);
            m_image.setIndex(targets[i], static_cast<std::int32_t>(geometry));
            weights.push_back(morph.targets[i].weight);
        }
        m_image.setData(out.weights, weights);
    }

    // Nodes

    void writeScene(SCollada& root) {
        // The file gets a single visual scene that holds the node tree, and root.scene places it
        // by a reference to its id. Both are made from m_scene.name and have to stay the same.
        SVisualScene& scene = m_image.createArray(root.visualScenes, 1)[0];
        m_image.setString(scene.id, m_scene.name);
        m_image.setString(scene.name, m_scene.name);
        m_image.writeEach(scene.nodes, m_scene.nodes,
                          [&](SNode& record, const Node& node) { writeNode(record, node); });
        SInstance& placed = m_image.createArray(root.scene, 1)[0];
        placed.type = SInstance::Type::VisualScene;
        m_image.setUrl(m_image.createAs<SInstanceVisualScene>(placed.record).url, m_scene.name);
    }

    // Writes a node and, through itself, everything below it. The record stays valid while deeper
    // ones are made, as a new chunk does not move those made before it.
    void writeNode(SNode& record, const Node& node) {
        m_image.setString(record.id, node.id);
        // A node with just the id "arm" also gets "arm" as its name and scope id. Skins name their
        // joints by scope id, so a node that has one of its own must be named by that and not by
        // its id.
        m_image.setString(record.name, node.name.empty() ? node.id : node.name);
        m_image.setString(record.scopeId, node.scopeId.empty() ? node.id : node.scopeId);
        record.position = node.position;
        record.rotation = node.rotation;
        record.scale = node.scale;
        record.visible = node.visible;
        // User property and billboard are records of their own; their pointers stay null when the
        // node has none.
        if (!node.userProperty.empty()) m_image.setString(m_image.create(record.userProperty).text, node.userProperty);
        if (node.billboard) m_image.create(record.billboard) = *node.billboard;
        m_image.writeEach(record.instances, node.instances,
                          [&](SInstance& out, const Instance& instance) { writeInstance(out, instance, node); });
        m_image.writeEach(record.children, node.children,
                          [&](SNode& out, const Node& child) { writeNode(out, child); });
    }

    // Serves every instance that is drawn with materials. The reference is written in each case,
    // but the index is found only for a material of this scene; for one in another file it stays
    // -1 and the file's name is stored.
    void writeBindings(SInstanceWithMaterials& out, const Instance& instance) {
        m_image.writeEach(out.bindings, instance.materials, [&](SInstanceMaterial& record, const Binding& binding) {
            m_image.setUrl(record.url, binding.material);
            record.materialIndex = -1;
            if (!binding.file.empty()) {
                m_image.setString(record.file, binding.file);
            } else {
                const std::uint32_t material = indexOf(m_scene.materials, binding.material);
                if (material == NoIndex) fail("a binding names no material " + binding.material);
                record.materialIndex = static_cast<std::int32_t>(material);
            }
            auto& lists = record.vertexInputs[SInstanceMaterial::ProgrammableInputs];
            m_image.writeEach(lists, binding.vertexInputs, [&](STechniqueVertexInputs& out, const VertexInputs& in) {
                m_image.setString(out.technique, in.technique);
                m_image.writeEach(out.passes, in.passes, [&](SPassVertexInputs& pass, const auto& inputs) {
                    // setData() sets just the pointer, unlike createArray() on a vector field, so
                    // the count has to be stored separately.
                    m_image.setData(pass.inputs.elements, inputs);
                    pass.inputs.count = static_cast<std::uint32_t>(inputs.size());
                });
            });
        });
    }

    // The part that geometries, controllers, skin modules and particle systems have in common:
    // file, reference, layer and materials. A file is stored only when the instance names one.
    void writePlaced(SInstanceInLayer& out, const Instance& instance) {
        if (!instance.file.empty()) m_image.setString(out.file, instance.file);
        m_image.setUrl(out.url, instance.id);
        out.renderingLayer = instance.renderingLayer;
        writeBindings(out, instance);
    }

    void writeInstance(SInstance& out, const Instance& instance, const Node& node) {
        using Type = SInstance::Type;
        // The type tells a reader what the record pointer leads to, so each case must create the
        // record that belongs to its type.
        out.type = instance.type;
        switch (instance.type) {
        case Type::Geometry: writePlaced(m_image.createAs<SInstanceGeometry>(out.record), instance); return;
        case Type::Controller: writePlaced(m_image.createAs<SInstanceController>(out.record), instance); return;
        case Type::Camera:
        case Type::Light:
        case Type::Force:
        // These kinds are placed by a reference alone; their materials, layer and file are not
        // written.
        case Type::VisualScene: m_image.setUrl(m_image.createAs<SInstanceUrl>(out.record).url, instance.id); return;
        case Type::ModularSkin: {
            auto& skin = m_image.createAs<SInstanceModularSkin>(out.record);
            // Each module is an instance in its own right, with its own materials, and is reached
            // through a pointer. Categories without modules keep a null array.
            m_image.writeEach(skin.categories, instance.categories,
                              [&](SInstanceModularSkin::SCategory& record, const ModuleCategory& category) {
                                  m_image.setString(record.name, category.name);
                                  m_image.setString(record.defaultModule, category.defaultModule);
                                  m_image.writeEach(record.modules, category.modules,
                                                    [&](SInstanceModularSkin::SModule& module, const Instance& in) {
                                                        writePlaced(m_image.create(module.instance), in);
                                                    });
                              });
            return;
        }
        case Type::Emitter:
        case Type::KNPSEmitter: {
            // The systems themselves are written by the particle extension.
            auto& placed = m_image.createAs<collada::SInstanceParticles>(out.record);
            writePlaced(placed, instance);
            std::vector<std::string> urls;
            // setStrings() stores texts as they are, so the "#" of a reference is added here.
            for (const std::string& id : instance.forceNodes) urls.push_back("#" + id);
            m_image.setStrings(placed.forceNodeUrls, urls);
            return;
        }
        case Type::Coronas: {
            // The coronas themselves are written by an extension, as the particle systems are.
            auto& placed = m_image.createAs<collada::SInstanceCoronas>(out.record);
            // A corona has materials but neither a layer nor a file, which is why writePlaced() is
            // not used.
            m_image.setUrl(placed.url, instance.id);
            writeBindings(placed, instance);
            return;
        }
        default: fail("node " + node.id + ": an instance of an unknown type");
        }
    }

    const Scene& m_scene;
    std::string& m_error;
    ImageWriter m_image;
    SCollada* m_root = nullptr;
    // Holds the decoding records that streams point to while their geometry is written.
    std::deque<kelvor::video::SDecodeRecord> m_decodes;
};

}  // namespace

// Dividing by 360 instead of 180 gives half the angle in radians, which is what a quaternion
// takes. The vector part is negated: 90 degrees about z gives about (0, 0, -0.707, 0.707). The
// axis should have length 1, or the result will not be a unit quaternion.
quaternion turn(float degrees, const vector3df& axis) {
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    const float s = std::sin(half);
    return {-axis.x * s, -axis.y * s, -axis.z * s, std::cos(half)};
}

// A message decides the outcome: with one, the result is empty and the message goes to `error`, or
// to the log if that is null. On success `error` is left untouched, so a caller should not read an
// old text in it as a failure.
std::vector<std::byte> write(const Scene& scene, std::string* error) {
    std::string message;
    std::vector<std::byte> bytes = Writer(scene, message).write();
    if (message.empty()) return bytes;
    if (error) {
        *error = message;
    } else {
        // The message is passed as an argument and not as the format, since names from the scene
        // may contain percent signs.
        platform::log(platform::LogPriority::Error, "scenefile", "%s", message.c_str());
    }
    return {};
}

}  // namespace scenefile
