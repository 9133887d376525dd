/*
 * Rewrites the vertices of one draw into a batch's streams, one shader input at a time.
 * overrideVertexStreams picks the inputs, finds the target stream of each and hands it to a
 * CAttributeBaker that lives just for that input. The baker reads source elements through a table
 * of readers indexed by value type, turns them into the type the batch stores and writes them from
 * the draw's first target vertex on. Where the source has no readable data, one constant fills the
 * range instead.
 */
#include "kelvor/video/batch/VertexBaking.h"

#include "kelvor/core/math/vector2d.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/material/CMaterial.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace kelvor::core {
namespace {

using namespace video;

using Components = std::array<float, 4>;
using ComponentReader = Components (*)(const std::byte* values, unsigned count, bool normalized);

/// Missing components read as they do in a shader.
template <typename T>
Components readComponents(const std::byte* values, unsigned count, bool normalized) {
    // Only integers are scaled: a normalized unsigned byte of 255 gives 255 / 255 = 1, while read
    // plainly it gives 255. Floats keep their value either way.
    const float range = normalized && std::is_integral_v<T> ? static_cast<float>(std::numeric_limits<T>::max()) : 1.0f;
    // Two stored components thus yield z = 0 and w = 1, and a colour of three components comes out
    // opaque.
    Components result{0, 0, 0, 1};
    for (unsigned i = 0; i < std::min(count, 4u); ++i) {
        T value;
        std::memcpy(&value, values + i * sizeof value, sizeof value);
        result[i] = static_cast<float>(value) / range;
    }
    return result;
}

/// By E_VERTEX_ATTRIBUTE_VALUE_TYPE.
constexpr ComponentReader Readers[VertexValueTypeCount] = {readComponents<std::int8_t>,  readComponents<std::uint8_t>,
                                                           readComponents<std::int16_t>, readComponents<std::uint16_t>,
                                                           readComponents<std::int32_t>, readComponents<std::uint32_t>,
                                                           readComponents<float>};

// Goes from shader input to stream through the table. NoStream is 255, so the range check also
// catches inputs that nothing feeds; a stream without a buffer or element size counts as absent
// too.
const SVertexStream* findStream(const CVertexStreams& streams, const VertexAttributeTable& table,
                                E_VERTEX_ATTRIBUTE input) {
    const std::uint8_t index = table[static_cast<unsigned>(input)];
    if (index >= streams.getStreamCount()) return nullptr;
    const SVertexStream& stream = streams[index];
    return stream.buffer && stream.getElementSize() != 0 ? &stream : nullptr;
}

SColor getDiffuseColor(const CMaterial& material) {
    SColor color(255, 255, 255, 255);
    material.getParameterCvt(material.getMaterialRenderer()->getParameterID(E_SHADER_PARAMETER_TYPE::DiffuseColor), 0,
                             color);
    return color;
}

/// Bakes one attribute of one draw.
class CAttributeBaker {
public:
    CAttributeBaker(const SBakeSource& source, const SVertexStream& target, std::uint32_t firstTargetVertex)
        : m_source(source), m_target(target), m_firstTargetVertex(firstTargetVertex) {}

    // The choice rests on the mapping, not on the stream alone: a stream that was found but could
    // not be mapped is filled like a missing one. convert() may therefore use m_stream and
    // m_values unchecked.
    void bake(E_VERTEX_ATTRIBUTE attribute, const matrix4& world) {
        m_stream = findStream(m_source.streams, m_source.attributes, attribute);
        if (m_stream) m_values.reset(*m_stream);
        if (!m_target) return;
        if (m_values)
            convert(attribute, world);
        else
            fill(attribute);
    }

private:
    void convert(E_VERTEX_ATTRIBUTE attribute, const matrix4& world) const {
        if (attribute == E_VERTEX_ATTRIBUTE::Position) {
            // Decoding has to come before the world transform, which expects real coordinates and
            // not quantized integers.
            write([&](std::uint32_t vertex) { return world.transformPoint(readDecoded(vertex)); });
        } else if (isTexCoord(attribute)) {
            write([&](std::uint32_t vertex) {
                const vector3df value = readDecoded(vertex);
                return vector2df(value.x, value.y);
            });
        } else if (isDirection(attribute)) {
            // Directions have no decode record, so integers are normalized instead: a signed byte
            // of 127 reads as 1.
            write([&](std::uint32_t vertex) { return world.transformDirection(readVector(vertex, true)); });
        } else if (m_stream->valueType == E_VERTEX_ATTRIBUTE_VALUE_TYPE::UnsignedByte &&
                   m_stream->componentCount == 4) {
            write([&](std::uint32_t vertex) { return m_values.read<SColor>(vertex); });
        } else {
            write([&](std::uint32_t vertex) {
                const Components c = read(vertex, true);
                return SColorf(c[0], c[1], c[2], c[3]).toSColor();
            });
        }
    }

    void fill(E_VERTEX_ATTRIBUTE attribute) const {
        // The value's type decides what is written per vertex, so it has to agree with the batch's
        // format for that attribute, just as the types in convert() do.
        const auto with = [this](auto value) { write([value](std::uint32_t) { return value; }); };
        if (isColor(attribute))
            with(getDiffuseColor(m_source.material));
        else if (isTexCoord(attribute))
            with(vector2df(0, 0));
        else if (isDirection(attribute))
            with(vector3df(0, 1, 0));
        else
            with(vector3df(0, 0, 0));
    }

    template <typename ValueOf>
    void write(ValueOf valueOf) const {
        std::uint32_t to = m_firstTargetVertex;
        // With a first target vertex of 40, source vertices 100 to 102 land at 40, 41 and 42;
        // vertexEnd itself is not read.
        for (std::uint32_t vertex = m_source.vertexStart; vertex < m_source.vertexEnd; ++vertex)
            m_target.write(to++, valueOf(vertex));
    }

    Components read(std::uint32_t vertex, bool normalized) const {
        return Readers[static_cast<unsigned>(m_stream->valueType)](m_values.at(vertex), m_stream->componentCount,
                                                                   normalized);
    }

    vector3df readVector(std::uint32_t vertex, bool normalized) const {
        const Components c = read(vertex, normalized);
        return {c[0], c[1], c[2]};
    }

    vector3df readDecoded(std::uint32_t vertex) const {
        // The integers are read unscaled because the record carries the scale: with scale 0.5 and
        // offset 10, a stored 100 gives 60. Float streams skip the record.
        const vector3df stored = readVector(vertex, false);
        if (m_stream->valueType == E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float) return stored;
        const SDecodeRecord* decode = m_source.streams.getDecode(m_stream->attribute);
        return decode ? stored * decode->scale + decode->offset : stored;
    }

    const SBakeSource& m_source;
    const SVertexStream* m_stream = nullptr;
    SVertexStream::SMapBuffer<const void> m_values;
    SVertexStream::SMapBuffer<void> m_target;
    std::uint32_t m_firstTargetVertex;
};

}  // namespace

void overrideVertexStreams(const SBakeSource& source, const SBakeDestination& destination, const matrix4& world,
                           std::uint32_t attributeMask) {
    const IShader& shader = *source.material.getMaterialRenderer()->getPass(source.technique, 0).Shader;
    // An attribute is baked only if the caller asks for it, the batch has it and baking supports
    // it; the loop then leaves out what the shader does not read.
    const std::uint32_t active = attributeMask & destination.streams.getAttributeMask() & IBatchBaker::BakedAttributes;
    for (const SShaderVertexAttributeDef& input : shader.getVertexAttributeDefs()) {
        if ((attributeBit(input.Type) & active) == 0) continue;
        if (const SVertexStream* target = findStream(destination.streams, destination.attributes, input.Type))
            CAttributeBaker(source, *target, destination.firstVertex).bake(input.Type, world);
    }
}

}  // namespace kelvor::core
