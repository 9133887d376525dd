/*
 * Rewrites float vertex data as 16-bit or 8-bit integers. createQuantizedBuffer clones the mesh
 * buffer, settles the new value types, has layOut give the streams new interleaved buffers, and
 * then fills these stream by stream from the untouched original. Positions and texture coordinates
 * are fitted to their own box and need a decode record to be read back, while normals use a fixed
 * factor and get none. Vertex order does not change, so the clone goes on using the original's
 * indices.
 */
#include "kelvor/video/mesh/BatchUtils.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace kelvor::core {
namespace {

using video::E_VERTEX_ATTRIBUTE;
using video::SVertexStream;
using ValueType = video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;

constexpr float StepCount = 65535.0f;
constexpr float OneStep = 1.5259022e-05f;

// A stored value q decodes to q * scale + offset, where the offset is the middle of the box. For
// an axis from 0 to 10 the scale is 10 / 65535 and the offset 5, so 7.5 is stored as about 16384
// and the ends land near -32768 and 32767. There is room for three components at most.
video::SDecodeRecord quantize(void* destination, std::uint32_t destinationStride, const void* source,
                              std::uint32_t sourceStride, std::uint32_t count, std::uint32_t components) {
    aabbox3df box;
    computeBoundingBox(static_cast<const float*>(source), components, sourceStride, count, box);
    const vector3df extent = box.maxEdge - box.minEdge;
    // The two forms round differently, and baked files depend on each.
    const vector3df scale =
        components == 3 ? extent * OneStep : vector3df(extent.x / StepCount, extent.y / StepCount, 0);
    const vector3df offset = (box.minEdge + box.maxEdge) * 0.5f;

    const float scales[] = {scale.x, scale.y, scale.z};
    const float offsets[] = {offset.x, offset.y, offset.z};
    for (std::size_t vertex = 0; vertex < count; ++vertex) {
        const std::byte* values = static_cast<const std::byte*>(source) + vertex * sourceStride;
        std::int16_t stored[3] = {};
        for (std::uint32_t axis = 0; axis < components; ++axis) {
            // A flat axis would divide by zero. It keeps the stored 0, which decodes to the
            // offset, and that is the axis's one value.
            if (scales[axis] == 0) continue;
            stored[axis] =
                platform::toInt<std::int16_t>((readElement<float>(values, axis) - offsets[axis]) / scales[axis]);
        }
        std::memcpy(static_cast<std::byte*>(destination) + vertex * destinationStride, stored,
                    components * sizeof stored[0]);
    }
    return {scale, offset};
}

/// One new vertex buffer, while its streams are being laid out.
struct SBufferData {
    // The old buffer serves only as a key for the lookup and is not dereferenced.
    const video::IBuffer* source;
    boost::intrusive_ptr<video::IBuffer> buffer;
    std::uint32_t size = 0;
    std::uint32_t alignment = 1;
};

// Rounds 13 up to 14 for a multiple of 2 and leaves 14 as it is. The multiple must not be 0.
std::uint32_t roundUp(std::uint32_t value, std::uint32_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// Only float streams change type. Positions and texture coordinates with four components stay
// float, because quantize holds three; the normal is decided first and whatever its component
// count.
ValueType chooseValueType(const SVertexStream& stream, bool normalsAs16Bit, bool quantizePositions) {
    if (stream.valueType != ValueType::Float) return stream.valueType;
    if (stream.attribute == E_VERTEX_ATTRIBUTE::Normal) return normalsAs16Bit ? ValueType::Short : ValueType::Byte;
    const bool scaled =
        video::isTexCoord(stream.attribute) || (quantizePositions && stream.attribute == E_VERTEX_ATTRIBUTE::Position);
    return scaled && stream.componentCount <= 3 ? ValueType::Short : ValueType::Float;
}

/// Moves the streams, whose value types are settled, into new buffers: one for each that they used before.
void layOut(video::CVertexStreams& streams, std::uint32_t vertexCount, video::IVideoDriver& driver) {
    std::vector<SBufferData> buffers;
    for (SVertexStream& stream : streams) {
        if (!stream.buffer) continue;
        // The lookup needs the old buffer, so it has to come before the stream is given the new
        // one.
        auto data = std::ranges::find(buffers, stream.buffer.get(), &SBufferData::source);
        if (data == buffers.end()) {
            auto buffer =
                driver.createBuffer(video::E_BUFFER_TYPE::Vertex, stream.buffer->getUsage(), 0, nullptr, true);
            data = buffers.insert(data, {stream.buffer.get(), std::move(buffer)});
        }
        const std::uint32_t valueSize = video::getValueTypeSize(stream.valueType);
        // Three shorts of position, two of texture coordinate and three bytes of normal get the
        // offsets 0, 6 and 10. They end at 13, and the largest value size, 2, makes the stride 14.
        const std::uint32_t offset = roundUp(data->size, valueSize);
        stream.buffer = data->buffer;
        stream.offset = static_cast<std::int32_t>(offset);
        data->size = offset + stream.getElementSize();
        data->alignment = std::max(data->alignment, valueSize);
    }
    // The stride is known only once the last stream of a buffer has been placed, so the storage
    // and the strides wait for this second pass.
    for (const SBufferData& data : buffers) {
        const std::uint32_t stride = roundUp(data.size, data.alignment);
        data.buffer->allocate(stride * vertexCount);
        for (SVertexStream& stream : streams)
            if (stream.buffer == data.buffer) stream.stride = static_cast<std::uint16_t>(stride);
    }
    streams.updateStates(false);
}

template <class Stored>
void quantizeNormals(const SVertexStream& target, const SVertexStream& source, std::uint32_t count) {
    const SVertexStream::SMapBuffer<const void> in(source);
    const SVertexStream::SMapBuffer<void> out(target);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex) {
        for (std::uint32_t axis = 0; axis < source.componentCount; ++axis) {
            const float value = readElement<float>(in.at(vertex), axis);
            // Maps 1 to 127 or 32767 and -1 to the negative of that. Components are expected to
            // lie between -1 and 1.
            const auto stored = platform::toInt<Stored>(value * std::numeric_limits<Stored>::max());
            std::memcpy(out.at(vertex) + axis * sizeof stored, &stored, sizeof stored);
        }
    }
}

video::SDecodeRecord quantizeStream(const SVertexStream& target, const SVertexStream& source, std::uint32_t count,
                                    const video::SDecodeRecord* sourceDecode) {
    const SVertexStream::SMapBuffer<const void> in(source);
    const SVertexStream::SMapBuffer<void> out(target);
    const auto decode = quantize(out.get(), target.stride, in.get(), source.stride, count, source.componentCount);
    if (!sourceDecode) return decode;
    // The source may itself be encoded, so the two decodings are joined into one. With a new scale
    // of 0.5 and offset of 3 over a source scale of 2 and offset of 1, the result is scale 1 and
    // offset 7: a stored 4 gives 5 in the source's terms, and 11 either way.
    return {decode.scale * sourceDecode->scale, decode.offset * sourceDecode->scale + sourceDecode->offset};
}

}  // namespace

void quantizeScaleOffset(vector3d<std::int16_t>* destination, std::uint32_t destinationStride, const vector3df* source,
                         std::uint32_t sourceStride, std::uint32_t count, vector3df& scale, vector3df& offset) {
    const auto decode = quantize(destination, destinationStride, source, sourceStride, count, 3);
    scale = decode.scale;
    offset = decode.offset;
}

void quantizeScaleOffset(vector2d<std::int16_t>* destination, std::uint32_t destinationStride, const vector2df* source,
                         std::uint32_t sourceStride, std::uint32_t count, vector2df& scale, vector2df& offset) {
    const auto decode = quantize(destination, destinationStride, source, sourceStride, count, 2);
    scale = {decode.scale.x, decode.scale.y};
    offset = {decode.offset.x, decode.offset.y};
}

boost::intrusive_ptr<scene::CMeshBuffer> createQuantizedBuffer(
    const boost::intrusive_ptr<const scene::CMeshBuffer>& source, bool normalsAs16Bit, bool quantizePositions,
    video::IVideoDriver* driver) {
    const video::CVertexStreams& original = *source->getVertexStreams();
    // A stored mesh that is not interleaved has no vertex count of its own.
    const std::uint32_t count = std::max(original.getVertexCount(), source->getPrimitiveStream().vertexEnd);

    auto result = source->clone();
    video::CVertexStreams& streams = *result->getVertexStreams();
    for (SVertexStream& stream : streams) stream.valueType = chooseValueType(stream, normalsAs16Bit, quantizePositions);
    layOut(streams, count, *driver);

    for (std::size_t i = 0; i < streams.getStreamCount(); ++i) {
        const SVertexStream& to = streams[i];
        const SVertexStream& from = original[i];
        if (!from.buffer) continue;
        // The order of the tests matters. Once equal types are out of the way, a byte target can
        // only be a normal, and what is left after the normals is a position or texture
        // coordinate, which needs its decode record.
        if (to.valueType == from.valueType)
            to.copyStream(from, 0, count, 0);
        else if (to.valueType == ValueType::Byte)
            quantizeNormals<std::int8_t>(to, from, count);
        else if (to.attribute == E_VERTEX_ATTRIBUTE::Normal)
            quantizeNormals<std::int16_t>(to, from, count);
        else
            streams.setDecode(to.attribute, quantizeStream(to, from, count, original.getDecode(to.attribute)));
    }
    return result;
}

}  // namespace kelvor::core
