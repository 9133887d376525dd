/*
 * Stores vertex streams, primitive streams and whole mesh buffers as binary blocks and loads them
 * again, reversing the bytes of each number on request. A mesh block is a flags byte, then the
 * vertex headers and data, then the primitive header and indices; the loaders have to run in that
 * order because they share the file's position. The visit functions serve both CWriter and
 * CReader, which keeps the two directions in step. Both classes remember their first failure, so a
 * sequence of calls can be checked at its end.
 */
#include "kelvor/video/mesh/BinaryMesh.h"

#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/os/byteswap.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace kelvor::io {
namespace {

using namespace video;

struct SVertexStreamHeader {
    std::uint32_t offset = 0;
    std::uint16_t attribute = 0;
    std::uint16_t valueType = 0;
    std::uint16_t componentCount = 0;
    std::uint16_t stride = 0;

    // Only the low byte names the attribute; the high byte is ignored when reading.
    E_VERTEX_ATTRIBUTE getAttribute() const { return static_cast<E_VERTEX_ATTRIBUTE>(attribute & 0xFF); }
    E_VERTEX_ATTRIBUTE_VALUE_TYPE getValueType() const { return static_cast<E_VERTEX_ATTRIBUTE_VALUE_TYPE>(valueType); }
    std::uint32_t getValueSize() const { return getValueTypeSize(getValueType()); }
};

using Headers = std::vector<SVertexStreamHeader>;

// Each visits the numbers of one record in the order of the file, to read or to write them.

void visit(auto& file, SVertexStreamHeader& h) {
    // Takes twelve bytes in the file, four for the offset and two for each other field. A change
    // of order or width here alters the file format for reading and writing alike.
    file(h.offset, h.attribute, h.valueType, h.componentCount, h.stride);
}

void visit(auto& file, SDecodeRecord& r) {
    file(r.scale.x, r.scale.y, r.scale.z, r.offset.x, r.offset.y, r.offset.z);
}

void visit(auto& file, SPrimitiveStreamDesc& d) {
    file(d.PrimitiveType, d.IndexType, d.IndexCount, d.PrimitiveCount, d.VertexStart, d.VertexEnd);
}

class CWriter {
public:
    // A null file counts as a failure from the start, so m_file is not touched and the header size
    // stays 0.
    CWriter(IWriteFile* file, bool swap) : m_file(file), m_swap(swap), m_ok(file != nullptr) {}

    // The numbers arrive by value, so swapping leaves the caller's headers in native order for
    // further use.
    void operator()(auto... numbers) { (writeNumber(m_swap ? os::byteswap(numbers) : numbers), ...); }
    void write(const void* data, std::size_t size) {
        // A short write is a failure as well. Raw data written through here directly does not add
        // to the header size.
        m_ok = m_ok && (size == 0 || std::cmp_equal(m_file->write(data, static_cast<std::int32_t>(size)), size));
    }
    /// The bytes of the numbers written so far; 0 after any failure.
    std::uint32_t getHeaderSize() const { return m_ok ? m_headerSize : 0; }

private:
    void writeNumber(auto number) {
        write(&number, sizeof number);
        m_headerSize += sizeof number;
    }

    IWriteFile* m_file;
    bool m_swap;
    bool m_ok;
    std::uint32_t m_headerSize = 0;
};

/// After the first fault, which it logs, it reads nothing more.
class CReader {
public:
    CReader(IReadFile* file, bool swap) : m_file(file), m_swap(swap), m_ok(file != nullptr) {}

    // Only the first fault is logged, because m_ok stays false afterwards. That also protects the
    // call on m_file when the file is null.
    bool require(bool condition, const char* fault) {
        if (m_ok && !condition) os::Printer::logf(ELL_ERROR, "loading %s: %s", m_file->getFileName(), fault);
        return m_ok = m_ok && condition;
    }
    // Compares with the bytes left in the file. Callers use it before allocating, so a damaged
    // count is refused before it becomes a huge buffer; the 64-bit size keeps their products from
    // wrapping.
    bool has(std::uint64_t size) {
        return m_ok && require(std::cmp_less_equal(size, m_file->getSize() - m_file->getPos()), "truncated mesh block");
    }
    bool read(void* data, std::size_t size) {
        return has(size) && require(size == 0 || m_file->readExactly(data, size), "truncated mesh block");
    }
    bool skip(std::uint64_t size) { return has(size) && m_file->seek(static_cast<long>(size), true); }
    // Stops at the first number that cannot be read; those after it keep the values they had.
    bool operator()(auto&... numbers) { return (readNumber(numbers) && ...); }

private:
    bool readNumber(auto& number) {
        if (read(&number, sizeof number) && m_swap) number = os::byteswap(number);
        return m_ok;
    }

    IReadFile* m_file;
    bool m_swap;
    bool m_ok;
};

void reverseEach(std::byte* values, std::uint32_t count, std::uint32_t size) {
    for (; count != 0; --count, values += size) std::reverse(values, values + size);
}

// Works on interleaved vertices and needs headers in native byte order. Padding between the
// streams is left as it is.
void swapVertices(std::byte* vertices, std::uint32_t count, const Headers& headers) {
    for (const SVertexStreamHeader& header : headers) {
        for (std::size_t vertex = 0; vertex < count; ++vertex)
            reverseEach(vertices + vertex * header.stride + header.offset, header.componentCount,
                        header.getValueSize());
    }
}

// All headers share one stride, so the first speaks for them; without streams a vertex takes no
// bytes.
std::uint32_t getStride(const Headers& headers) {
    return headers.empty() ? 0 : headers.front().stride;
}

// Two headers with the same attribute set one bit between them, which readVertexHeaders uses to
// find duplicates.
std::uint32_t getMask(const Headers& headers) {
    std::uint32_t mask = 0;
    for (const SVertexStreamHeader& header : headers) mask |= attributeBit(header.getAttribute());
    return mask;
}

// Lays the streams out interleaved, each starting at a multiple of its value size. Streams of 12
// bytes in 4-byte values, 3 bytes in 1-byte values and 2 bytes in one 2-byte value start at 0, 12
// and 16. They end at 18, which is rounded up to the first stream's value size and gives a stride
// of 20.
Headers makeHeaders(const CVertexStreams& streams) {
    const auto roundUp = [](std::uint32_t size, std::uint32_t unit) { return (size + unit - 1) / unit * unit; };
    Headers headers;
    std::uint32_t size = 0;
    for (const SVertexStream& stream : streams) {
        if (!stream.buffer || stream.getElementSize() == 0) continue;
        size = roundUp(size, getValueTypeSize(stream.valueType));
        headers.push_back({size, static_cast<std::uint16_t>(stream.attribute),
                           static_cast<std::uint16_t>(stream.valueType), stream.componentCount});
        size += stream.getElementSize();
    }
    // The stride is known only after the last stream, so it is filled in afterwards. With no
    // headers the loop does not run and front is not called.
    for (SVertexStreamHeader& header : headers)
        header.stride = static_cast<std::uint16_t>(roundUp(size, headers.front().getValueSize()));
    return headers;
}

/// A reader takes all integer positions and texture coordinates for quantized, so plain ones get a neutral record.
SDecodeRecord getStoredRecord(const CVertexStreams& streams, std::size_t index) {
    // The index of a decode record is also used as the number of its attribute.
    const auto attribute = static_cast<E_VERTEX_ATTRIBUTE>(index);
    const SVertexStream* stream = streams.getStream(attribute);
    const bool plainIntegers = stream && stream->buffer && stream->valueType != E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float &&
                               !streams.getDecode(attribute);
    // Scale 1 and offset 0 leave a value unchanged when it is decoded. The same record fills in
    // where the streams have none at this index.
    if (plainIntegers || index >= streams.getDecodeRecords().size()) return {{1, 1, 1}, {}};
    return streams.getDecodeRecords()[index];
}

/// Reads all that precedes the vertex data, and describes streams that have no buffer yet.
boost::intrusive_ptr<CVertexStreams> readVertexHeaders(CReader& in, Headers& headers) {
    std::uint32_t count = 0;
    if (!in(count) || !in.require(count <= VertexAttributeCount, "too many vertex streams")) return nullptr;
    headers.resize(count);
    for (SVertexStreamHeader& header : headers) {
        visit(in, header);
        // Being 64 bits wide, size makes the sum with offset below 64-bit too, so a huge offset
        // cannot wrap and pass. With stride 16 and offset 12, two 2-byte components end at 16 and
        // pass, while three end at 18 and fail.
        const std::uint64_t size = header.getValueSize() * header.componentCount;
        in.require(size != 0 && header.componentCount <= 4 && header.offset + size <= header.stride &&
                       header.stride == getStride(headers),
                   "invalid vertex stream");
    }
    // Each header must contribute a bit of its own: two position headers give a count of 2 but one
    // bit, and are refused. A fault from the loop above also ends here, since require stays false.
    if (!in.require(std::cmp_equal(std::popcount(getMask(headers)), count), "invalid vertex attribute")) return nullptr;

    const auto streams = CVertexStreams::allocate(getMask(headers));
    // The attribute mask decides how many records there are, so save has to write exactly as many.
    for (SDecodeRecord& record : streams->getDecodeRecords()) visit(in, record);
    std::uint32_t vertexCount = 0;
    // Makes sure that the vertex data is really there before loadVS allocates memory for it.
    if (!in(vertexCount) || !in.has(std::uint64_t{vertexCount} * getStride(headers))) return nullptr;
    streams->setVertexCount(vertexCount);

    for (const SVertexStreamHeader& header : headers) {
        streams->setStream(*streams->getStream(header.getAttribute()),
                           {nullptr, static_cast<std::int32_t>(header.offset), header.getValueType(),
                            header.componentCount, header.stride});
        // The file does not say whether integers are quantized, so all are taken to be; save
        // writes neutral records to make up for it.
        streams->setQuantized(header.getAttribute(), header.getValueType() != E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float);
    }
    return streams;
}

/// Returns the size of the indices that follow.
std::optional<std::uint32_t> readPrimitiveHeader(CReader& in, SPrimitiveStreamDesc& header) {
    visit(in, header);
    // None lies outside the run of types up to U32, hence the separate test. The raw numbers are
    // checked here because callers cast them to the enums without a further look.
    const bool knownIndices = header.IndexType <= static_cast<std::uint32_t>(E_INDEX_TYPE::U32) ||
                              header.IndexType == static_cast<std::uint32_t>(E_INDEX_TYPE::None);
    in.require(knownIndices && header.PrimitiveType <= static_cast<std::uint32_t>(E_PRIMITIVE_TYPE::Quads) &&
                   header.VertexStart <= header.VertexEnd,
               "invalid primitive stream");
    const std::uint64_t size =
        std::uint64_t{header.IndexCount} * getIndexTypeSize(static_cast<E_INDEX_TYPE>(header.IndexType));
    return in.has(size) ? std::optional(static_cast<std::uint32_t>(size)) : std::nullopt;
}

// Checks the indices and the end of the vertex range. With 8 vertices an index of 7 passes and 8
// fails, but vertexEnd may be 8 because it lies one past the last vertex. Without indices only the
// range is tested.
bool staysWithin(const CPrimitiveStream& primitives, std::uint32_t vertexCount) {
    const CPrimitiveStream::SMapBuffer<const std::byte> indices(primitives);
    const std::uint32_t size = getIndexTypeSize(primitives.indexType);
    for (std::size_t i = 0; indices && i < primitives.elementCount; ++i) {
        std::uint32_t index = 0;
        std::memcpy(&index, &indices[i * size], size);
        if (index >= vertexCount) return false;
    }
    return primitives.vertexEnd <= vertexCount;
}

}  // namespace

// This is the size of a vertex in the file, after streams without a buffer are left out and the
// rest packed; the stride in memory may differ.
std::uint32_t getVertexStreamsStride(const CVertexStreams& streams) {
    return getStride(makeHeaders(streams));
}

std::uint32_t save(const CVertexStreams& streams, IWriteFile* file, bool swap) {
    Headers headers = makeHeaders(streams);
    const std::uint32_t vertexCount = streams.getVertexCount();
    // The vector starts out zeroed, so the padding between streams is written as zeros.
    std::vector<std::byte> vertices(std::size_t{vertexCount} * getStride(headers));
    for (const SVertexStreamHeader& header : headers) {
        const SVertexStream& stream = *streams.getStream(header.getAttribute());
        const SVertexStream::SMapBuffer<const void> source(stream);
        // The vertices are gathered before anything is written, so a stream that cannot be mapped
        // leaves the file as it was.
        if (!source && vertexCount != 0) return 0;
        for (std::uint32_t vertex = 0; vertex < vertexCount; ++vertex)
            std::memcpy(&vertices[std::size_t{vertex} * header.stride + header.offset], source.at(vertex),
                        stream.getElementSize());
    }
    // Swaps the gathered copy, not the streams' own buffers.
    if (swap) swapVertices(vertices.data(), vertexCount, headers);

    CWriter out(file, swap);
    out(static_cast<std::uint32_t>(headers.size()));
    for (SVertexStreamHeader& header : headers) visit(out, header);
    // As many records as a reader will expect from the headers.
    for (int index = 0; index <= std::popcount(getMask(headers) & VertexMask::AllTexCoords); ++index) {
        SDecodeRecord record = getStoredRecord(streams, static_cast<std::size_t>(index));
        visit(out, record);
    }
    out(vertexCount);
    out.write(vertices.data(), vertices.size());
    // The vertex data is not included in this size, but a failure to write it still turns the
    // result into 0.
    return out.getHeaderSize();
}

std::uint32_t save(const CPrimitiveStream& primitives, IWriteFile* file, bool swap) {
    // A stream that is not indexed is stored as None whatever its indexType says, which tells
    // loadPS to expect no index buffer.
    const E_INDEX_TYPE indexType = primitives.isIndexed() ? primitives.indexType : E_INDEX_TYPE::None;
    std::vector<std::byte> indices(std::size_t{primitives.elementCount} * getIndexTypeSize(indexType));
    if (!indices.empty()) {
        const CPrimitiveStream::SMapBuffer<const std::byte> source(primitives);
        if (!source) return 0;
        std::copy_n(source.get(), indices.size(), indices.begin());
        // The indices were copied first so that the source buffer keeps its native byte order.
        if (swap) reverseEach(indices.data(), primitives.elementCount, getIndexTypeSize(indexType));
    }

    // loadPS does not use the primitive count; loadHeadersAndSkipData hands it to its caller along
    // with the rest.
    SPrimitiveStreamDesc header{static_cast<std::uint32_t>(primitives.primitiveType),
                                static_cast<std::uint32_t>(indexType),
                                primitives.elementCount,
                                primitives.getPrimitiveCount(),
                                primitives.vertexStart,
                                primitives.vertexEnd};
    CWriter out(file, swap);
    visit(out, header);
    out.write(indices.data(), indices.size());
    return out.getHeaderSize();
}

std::uint32_t save(const scene::CMeshBuffer& buffer, IWriteFile* file, bool swap, std::uint32_t* vertexHeaderSize,
                   std::uint32_t* indexHeaderSize) {
    CWriter flag(file, swap);
    // The flags must come out as a single byte, because loadMB reads one and
    // loadHeadersAndSkipData skips one.
    flag(buffer.getFlags());
    // A part is written only if the one before it succeeded, so a nonzero result means that the
    // whole block was written. The flags byte may already be in the file when a later part fails.
    const std::uint32_t vertexHeader = flag.getHeaderSize() != 0 ? save(*buffer.getVertexStreams(), file, swap) : 0;
    const std::uint32_t indexHeader = vertexHeader != 0 ? save(buffer.getPrimitiveStream(), file, swap) : 0;
    // The flags byte counts towards the vertex header. Both sizes are set after a failure too, so
    // callers should test the result instead of them.
    if (vertexHeaderSize) *vertexHeaderSize = flag.getHeaderSize() + vertexHeader;
    if (indexHeaderSize) *indexHeaderSize = indexHeader;
    return indexHeader;
}

boost::intrusive_ptr<CVertexStreams> loadVS(IReadFile* file, bool swap, IVideoDriver* driver) {
    CReader in(file, swap);
    Headers headers;
    const auto streams = readVertexHeaders(in, headers);
    if (!streams) return nullptr;

    // One buffer holds all streams interleaved, as in the file; the streams differ in their
    // offsets and share the stride.
    const auto buffer = driver->createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly,
                                                 streams->getVertexCount() * getStride(headers), nullptr);
    const CBufferMapping<std::byte> vertices(buffer.get());
    if (!in.read(vertices.get(), buffer->getSize())) return nullptr;
    if (swap) swapVertices(vertices.get(), streams->getVertexCount(), headers);
    // The buffer is attached only after the data has been read, and each stream holds its own
    // reference to it.
    for (const SVertexStreamHeader& header : headers) streams->getStream(header.getAttribute())->buffer = buffer;
    return streams;
}

std::optional<CPrimitiveStream> loadPS(IReadFile* file, bool swap, IVideoDriver* driver) {
    CReader in(file, swap);
    SPrimitiveStreamDesc header;
    const auto indexBytes = readPrimitiveHeader(in, header);
    if (!indexBytes) return std::nullopt;

    // Starts from an unindexed stream over the stored vertex range, which is already complete if
    // the index type is None. Otherwise the element count is replaced below by the number of
    // indices.
    auto primitives = CPrimitiveStream::unindexed(static_cast<E_PRIMITIVE_TYPE>(header.PrimitiveType),
                                                  header.VertexStart, header.VertexEnd);
    primitives.indexType = static_cast<E_INDEX_TYPE>(header.IndexType);
    if (primitives.indexType == E_INDEX_TYPE::None) return primitives;

    primitives.elementCount = header.IndexCount;
    primitives.indexBuffer =
        driver->createBufferCopy(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::SystemOnly, *indexBytes, nullptr);
    const CBufferMapping<std::byte> indices(primitives.indexBuffer.get());
    // The index values are not checked against a vertex count, which is unknown here; loadMB does
    // that.
    if (!in.read(indices.get(), *indexBytes)) return std::nullopt;
    if (swap) reverseEach(indices.get(), header.IndexCount, getIndexTypeSize(primitives.indexType));
    return primitives;
}

boost::intrusive_ptr<scene::CMeshBuffer> loadMB(IReadFile* file, bool swap, IVideoDriver* driver) {
    CReader in(file, swap);
    std::uint8_t flags = 0;
    // The loaders make readers of their own on the same file, so each goes on where the last one
    // stopped. A failed part leaves the following one unread.
    const auto streams = in(flags) ? loadVS(file, swap, driver) : nullptr;
    const auto primitives = streams ? loadPS(file, swap, driver) : std::nullopt;
    // The loaders have logged their own faults, so require is reached only when both parts were
    // read. This is the first point where the indices can be compared with the vertices.
    if (!primitives ||
        !in.require(staysWithin(*primitives, streams->getVertexCount()), "primitives refer to missing vertices"))
        return nullptr;
    boost::intrusive_ptr<scene::CMeshBuffer> buffer = new scene::CMeshBuffer(streams, *primitives);
    buffer->setFlags(flags);
    return buffer;
}

// Describes a mesh block without loading it: the returned streams have layout and decode records
// but no buffers, and primitives receives the stored header. On success the file stands just
// behind the block, ready for what follows. On failure primitives may already have been changed.
boost::intrusive_ptr<CVertexStreams> loadHeadersAndSkipData(IReadFile* file, SPrimitiveStreamDesc& primitives,
                                                            bool swap) {
    CReader in(file, swap);
    Headers headers;
    // Steps over the flags byte that save puts in front of the vertex headers.
    const auto streams = in.skip(1) ? readVertexHeaders(in, headers) : nullptr;
    if (!streams || !in.skip(std::uint64_t{streams->getVertexCount()} * getStride(headers))) return nullptr;
    const auto indexBytes = readPrimitiveHeader(in, primitives);
    return indexBytes && in.skip(*indexBytes) ? streams : nullptr;
}

}  // namespace kelvor::io
