/*
 * Checks stored mesh data and turns it into the streams of a CMeshBuffer. findFault goes first and
 * returns a text for the first fault it meets, or null; the building code indexes arrays and casts
 * enums without checks of its own and relies on that result. Both sides find the attributes of a
 * group through forEachSource, so they look at the same sources. Vertices come either interleaved
 * in one block or as one array per source, and that choice decides how they are counted, checked
 * and bound. The driver's buffers stay in the stored descriptions, where later groups find them.
 */
#include "kelvor/video/mesh/StoredMesh.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/mesh/GeometryUtil.h"

#include <cstring>

namespace kelvor::scene {
namespace {

using video::E_VERTEX_ATTRIBUTE;

constexpr std::uint32_t MaxComponents = 4;
// A position source counts single values, so 3000 of them make 1000 vertices.
constexpr std::uint32_t ValuesPerPosition = 3;

/// Calls visit(attribute, source index) for what the group uses, in attribute order.
template <class Visitor>
void forEachSource(const SSourceIndices& sources, Visitor visit) {
    const auto visitOne = [&](E_VERTEX_ATTRIBUTE attribute, std::int8_t index) {
        if (index >= 0) visit(attribute, static_cast<std::size_t>(index));
    };
    const auto visitList = [&](E_VERTEX_ATTRIBUTE first, const SSourceIndices::List& list) {
        // A list ends at its first negative entry, and the place in the list selects the
        // attribute: 2, 5, -1, 7 gives the first attribute source 2 and the second source 5, and
        // the 7 is not reached.
        for (unsigned i = 0; i < list.size() && list[i] >= 0; ++i)
            visitOne(static_cast<E_VERTEX_ATTRIBUTE>(static_cast<unsigned>(first) + i), list[i]);
    };
    // The order of these calls is part of the result. A stream record does not name its attribute,
    // so buildVertexStreams depends on the records lining up with the attributes in the mask.
    visitOne(E_VERTEX_ATTRIBUTE::Position, sources.position);
    visitList(E_VERTEX_ATTRIBUTE::TexCoord0, sources.texCoords);
    visitOne(E_VERTEX_ATTRIBUTE::Normal, sources.normal);
    visitOne(E_VERTEX_ATTRIBUTE::Color0, sources.color0);
    visitOne(E_VERTEX_ATTRIBUTE::Color1, sources.color1);
    visitList(E_VERTEX_ATTRIBUTE::Tangent0, sources.tangents);
    visitList(E_VERTEX_ATTRIBUTE::Binormal0, sources.binormals);
    visitOne(E_VERTEX_ATTRIBUTE::SkinWeights, sources.skinWeights);
    visitOne(E_VERTEX_ATTRIBUTE::SkinIndices, sources.skinIndices);
}

video::SVertexAttributeFormat formatOf(const SStoredSource& source) {
    return {static_cast<video::E_VERTEX_ATTRIBUTE_VALUE_TYPE>(source.valueType),
            static_cast<std::uint16_t>(source.componentCount)};
}

// Uses the position index unchecked when the sources are separate, so findFault tests that index
// before it calls this.
std::uint32_t countVertices(const SStoredVertices& vertices, const SStoredPrimitives& primitives) {
    if (vertices.interleaved) return vertices.vertexCount;
    return vertices.sources[static_cast<std::size_t>(primitives.sources.position)].valueCount / ValuesPerPosition;
}

const char* findSourceFault(const SStoredVertices& vertices, std::size_t index, std::uint64_t vertexCount) {
    if (index >= vertices.sources.size()) return "no such vertex source";
    const SStoredSource& source = vertices.sources[index];
    if (source.valueType >= video::VertexValueTypeCount) return "unknown vertex value type";
    if (source.componentCount == 0 || source.componentCount > MaxComponents) return "bad vertex component count";
    if (vertices.interleaved) {
        // The sum is taken in 64 bits so that a huge offset cannot wrap and pass. Three floats at
        // offset 28 end at 40, which fits a stride of 40 but not one of 36.
        const std::uint64_t end = std::uint64_t{source.offset} + formatOf(source).getSize();
        return end > static_cast<std::uint16_t>(vertices.stride) ? "vertex source outside its vertex" : nullptr;
    }
    // A separate source must cover as many vertices as the positions do: 100 vertices with two
    // components need 200 values.
    return !source.data || source.valueCount < vertexCount * source.componentCount ? "vertex source too short"
                                                                                   : nullptr;
}

/// Whether every index lies in [first, last]. Indices are taken in blocks of a fixed size whose verdicts are only
/// gathered, with no branch per index, so that the compiler can test a block at once: only whether one is outside
/// counts, not which.
template <class T>
bool indicesInRange(const void* indices, std::uint32_t count, std::uint32_t first, std::uint32_t last) {
    // Shifted by the first vertex, an index is in range exactly when it is at most last - first, as an unsigned value
    // of its own width (the range of a type's indices fits that type).
    const T low = static_cast<T>(first);
    // For the range 100 to 199 the span is 99. Index 199 becomes 99 and passes, while index 99
    // wraps round to the type's largest value and fails, so one comparison covers both ends.
    const T span = static_cast<T>(last - first);
    constexpr std::uint32_t Block = 32 / sizeof(T);
    const auto* bytes = static_cast<const std::byte*>(indices);
    T outside = 0;
    std::uint32_t i = 0;
    for (; i + Block <= count; i += Block) {
        T block[Block];
        std::memcpy(block, bytes + std::size_t{i} * sizeof(T), sizeof block);
        // The inner cast brings the difference back to the width of T; 16-bit operands are
        // promoted to int, where an index below the first would turn negative instead of wrapping.
        for (std::uint32_t k = 0; k < Block; ++k) outside |= static_cast<T>(static_cast<T>(block[k] - low) > span);
        if (outside) return false;
    }
    // Takes what does not fill a block: of fifty 16-bit indices, three blocks of 16 cover 48 and
    // two are left for here.
    for (; i < count; ++i) outside |= static_cast<T>(static_cast<T>(core::readElement<T>(indices, i) - low) > span);
    return !outside;
}

const char* findIndexFault(const SStoredPrimitives& primitives) {
    // A group without indices passes even when it has no index data.
    if (primitives.indexCount == 0) return nullptr;
    if (!primitives.indices) return "no index data";
    const auto check = primitives.getIndexType() == video::E_INDEX_TYPE::U16 ? indicesInRange<std::uint16_t>
                                                                             : indicesInRange<std::uint32_t>;
    return check(primitives.indices, primitives.indexCount, primitives.firstVertex, primitives.lastVertex)
               ? nullptr
               : "vertex index out of range";
}

/// Makes the buffer in a slot on first need, and gives it the configuration.
const boost::intrusive_ptr<video::IBuffer>& prepareBuffer(video::IVideoDriver& driver,
                                                          boost::intrusive_ptr<video::IBuffer>& slot,
                                                          video::E_BUFFER_TYPE type, std::uint32_t size, void* data,
                                                          const collada::SBufferConfig& config) {
    if (slot) {
        // A source that groups share was sized for the positions of the first, which may have been fewer.
        if (slot->getSize() < size) slot->reset(size, data, false);
        // A shared buffer takes on the usage of whichever group was prepared last.
        slot->setUsage(config.usage);
    } else {
        slot = driver.createBuffer(type, config.usage, size, data, false);
    }
    // This also runs for a buffer that was already there, so a later group can ask for the upload
    // that an earlier one left out.
    if (slot && config.uploadNow) slot->bind(config.releaseSystemCopy);
    return slot;
}

/// The stream records of a group in attribute order, and the mask of their attributes.
struct SStreamRecords {
    std::array<video::SVertexStreamData, video::VertexAttributeCount> records;
    std::size_t count = 0;
    std::uint32_t mask = 0;
};

/// Appends the stream of one source.
void addStream(SStreamRecords& streams, E_VERTEX_ATTRIBUTE attribute, video::IVideoDriver& driver,
               SStoredVertices& vertices, SStoredSource& source, std::uint32_t vertexCount,
               const collada::SBufferConfig& config) {
    constexpr auto Vertex = video::E_BUFFER_TYPE::Vertex;
    const auto format = formatOf(source);
    video::SVertexStreamData& record = streams.records[streams.count++];
    if (vertices.interleaved) {
        // Interleaved sources all share the one buffer and differ only in their offset. Separate
        // ones, below, each have a buffer of their own, start at 0 and are packed tightly, so that
        // the stride is the element size.
        record = {prepareBuffer(driver, vertices.buffer, Vertex, vertexCount * vertices.stride, vertices.data, config),
                  static_cast<std::int32_t>(source.offset), format.valueType, format.componentCount,
                  static_cast<std::uint16_t>(vertices.stride)};
    } else {
        record = {prepareBuffer(driver, source.buffer, Vertex, vertexCount * format.getSize(), source.data, config), 0,
                  format.valueType, format.componentCount, static_cast<std::uint16_t>(format.getSize())};
    }
    streams.mask |= video::attributeBit(attribute);
}

boost::intrusive_ptr<video::CVertexStreams> buildVertexStreams(video::IVideoDriver& driver, SStoredVertices& vertices,
                                                               const SStoredPrimitives& primitives,
                                                               const collada::SBufferConfig& config) {
    const std::uint32_t vertexCount = countVertices(vertices, primitives);
    SStreamRecords records;
    forEachSource(primitives.sources, [&](E_VERTEX_ATTRIBUTE attribute, std::size_t index) {
        addStream(records, attribute, driver, vertices, vertices.sources[index], vertexCount, config);
    });

    auto streams = video::CVertexStreams::allocate(records.mask);
    streams->setupStreams(records.records.data(), video::VertexMask::All);
    // Streams from separate sources leave here without a vertex count or decode records.
    // createQuantizedBuffer, for one, therefore also looks at the primitives' vertexEnd.
    if (!vertices.interleaved) return streams;

    streams->setVertexCount(vertexCount);
    forEachSource(primitives.sources, [&](E_VERTEX_ATTRIBUTE attribute, std::size_t index) {
        const video::SDecodeRecord* decode = vertices.sources[index].decode;
        if (decode && (attribute == E_VERTEX_ATTRIBUTE::Position || video::isTexCoord(attribute)))
            streams->setDecode(attribute, *decode);
    });
    return streams;
}

video::CPrimitiveStream buildPrimitiveStream(video::IVideoDriver& driver, SStoredPrimitives& primitives,
                                             const collada::SBufferConfig& config) {
    const video::E_INDEX_TYPE indexType = primitives.getIndexType();
    const std::uint32_t size = primitives.indexCount * video::getIndexTypeSize(indexType);
    // The stored range includes its last vertex and the stream's does not: 0 to 99 becomes 0 to
    // 100. Adding 1 cannot wrap, since findFault has made sure that the last vertex is below the
    // vertex count.
    return {.indexBuffer = prepareBuffer(driver, primitives.indexBuffer, video::E_BUFFER_TYPE::Index, size,
                                         primitives.indices, config),
            .offset = 0,
            .elementCount = primitives.indexCount,
            .vertexStart = primitives.firstVertex,
            .vertexEnd = primitives.lastVertex + 1,
            .indexType = indexType,
            .primitiveType = collada::ColladaPrimitiveMap[primitives.kind]};
}

}  // namespace

const char* findFault(const SStoredVertices& vertices, const SStoredPrimitives& primitives) {
    // Keeps the lookup in ColladaPrimitiveMap, which buildPrimitiveStream makes by kind, inside
    // the table.
    if (primitives.kind >= collada::ColladaPrimitiveMap.size()) return "unknown primitive kind";
    const std::int8_t position = primitives.sources.position;
    if (position < 0 || static_cast<std::size_t>(position) >= vertices.sources.size()) return "no position source";
    if (vertices.interleaved && !vertices.data) return "no vertex data";

    const std::uint32_t vertexCount = countVertices(vertices, primitives);
    // A mesh of no vertices fails here too, as no last vertex is below 0.
    if (primitives.firstVertex > primitives.lastVertex || primitives.lastVertex >= vertexCount)
        return "vertex range outside the mesh";

    const char* fault = nullptr;
    forEachSource(primitives.sources, [&](E_VERTEX_ATTRIBUTE, std::size_t index) {
        // The walk cannot be stopped early, so once a fault is found the remaining sources are
        // passed over and the first text is kept.
        if (!fault) fault = findSourceFault(vertices, index, vertexCount);
    });
    // Reading through all the indices comes last, and only when everything else has passed.
    return fault ? fault : findIndexFault(primitives);
}

CMeshBuffer::CMeshBuffer(video::IVideoDriver* driver, SStoredVertices& vertices, SStoredPrimitives& primitives,
                         const collada::SBufferConfig& vertexConfig, const collada::SBufferConfig& indexConfig)
    : CMeshBuffer(nullptr, buildPrimitiveStream(*driver, primitives, indexConfig)) {
    // The delegated constructor has already finished with null streams, so the index buffer is
    // made before the vertex buffers, and an exception from here still runs the destructor.
    m_vertices = buildVertexStreams(*driver, vertices, primitives, vertexConfig);
}

}  // namespace kelvor::scene
