// Storing a batch mesh: see docs/data-formats.md.

#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/io/archive/CZipReader.h"
#include "kelvor/io/archive/CZipWriter.h"
#include "kelvor/memory/Pools.h"
#include "kelvor/os/byteswap.h"
#include "kelvor/scene/mesh/CBatchMesh.h"
#include "kelvor/video/buffer/CVertexAttributeMap.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/BinaryMesh.h"

#include <array>
#include <cstring>

namespace kelvor::scene {
namespace {

// Three magic bytes and the order byte make 4, the box of six floats 24 and the four counts 16: 4
// + 24 + 16 = 44.
constexpr std::uint32_t HeaderSize = 44;
// Two 32-bit numbers, the batch and the position within it.
constexpr std::uint32_t TableEntrySize = 8;
// A 4-byte tag and four 16-bit numbers. The attribute maps that follow each record are not counted
// here.
constexpr std::uint32_t BatchRecordSize = 12;
// One byte for each vertex attribute, so a map can be written and read as a plain block.
constexpr std::uint32_t MapSize = video::VertexAttributeCount;

/// Numbers in the file's byte order, one after another.
class CWriter {
public:
    CWriter(io::IWriteFile* file, bool swap) : m_file(file), m_swap(swap) {}

    template <class T>
    void put(T value) {
        // The value is a copy, so swapping it leaves the caller's number alone.
        if (m_swap) value = os::byteswap(value);
        bytes(&value, sizeof value);
    }
    // Goes number by number, because a swap has to turn each float round on its own and not the
    // box as a whole.
    void put(const core::aabbox3df& box) {
        for (const core::vector3df* corner : {&box.minEdge, &box.maxEdge}) {
            put(corner->x);
            put(corner->y);
            put(corner->z);
        }
    }
    // The first failed write stops all later ones, so callers can put a whole record and ask ok()
    // once at the end.
    void bytes(const void* data, std::size_t size) {
        m_ok = m_ok && m_file->write(data, static_cast<std::int32_t>(size)) == static_cast<std::int32_t>(size);
    }
    bool ok() const { return m_ok; }

private:
    io::IWriteFile* m_file;
    bool m_swap;
    bool m_ok = true;
};

/// The same for reading; a short read spoils everything after it.
class CReader {
public:
    CReader(io::IReadFile* file, bool swap) : m_file(file), m_swap(swap) {}

    template <class T>
    T get() {
        // Starts from zero, so once the reader has failed, every later get returns zero and not
        // stray memory.
        T value{};
        bytes(&value, sizeof value);
        return m_swap ? os::byteswap(value) : value;
    }
    core::aabbox3df getBox() {
        core::aabbox3df box;
        for (core::vector3df* corner : {&box.minEdge, &box.maxEdge}) {
            corner->x = get<float>();
            corner->y = get<float>();
            corner->z = get<float>();
        }
        return box;
    }
    void bytes(void* data, std::size_t size) {
        // A null file counts as a failed read. That lets a caller wrap a member that may be absent
        // and check ok() afterwards.
        m_ok = m_ok && m_file && m_file->read(data, static_cast<std::int32_t>(size)) == static_cast<std::int32_t>(size);
    }
    bool ok() const { return m_ok; }

private:
    io::IReadFile* m_file;
    bool m_swap;
    bool m_ok = true;
};

std::uint32_t indexSize(video::E_INDEX_TYPE type) {
    return video::getIndexTypeSize(type);
}

}  // namespace

// Counts maps, not bytes. The save below multiplies by MapSize to get the size it stores.
std::uint32_t getNbVertexAttributeMapsDataSize(const video::CMaterialVertexAttributeMap& map) {
    return static_cast<std::uint32_t>(map.totalMapCount());
}

// Fields go out one by one without padding: 4 bytes of index, 24 of box, 12 of index range, 1 of
// visibility, 2 of layer and 6 of vertex range, 49 in all. The order and widths must stay the same
// as in load, as nothing in the record tells the fields apart.
bool CBatchMesh::SSegment::save(io::IWriteFile* file, bool swap) const {
    CWriter out(file, swap);
    out.put(globalIndex);
    // A segment without a box is stored with an empty one at the origin, so the record keeps its
    // length.
    out.put(box ? *box : core::aabbox3df(core::vector3df(0)));
    out.put(firstIndex);
    out.put(endIndex);
    out.put(reservedEndIndex);
    out.put(static_cast<std::uint8_t>(visible ? 1 : 0));
    out.put(layer);
    out.put(firstVertex);
    out.put(endVertex);
    out.put(reservedEndVertex);
    return out.ok();
}

// Reads the fields in the order save wrote them. All of them are assigned even when the file ends
// early; only the result tells whether they can be used.
bool CBatchMesh::SSegment::load(io::IReadFile* file, bool swap) {
    CReader in(file, swap);
    globalIndex = in.get<std::uint32_t>();
    const core::aabbox3df read = in.getBox();
    firstIndex = in.get<std::uint32_t>();
    endIndex = in.get<std::uint32_t>();
    reservedEndIndex = in.get<std::uint32_t>();
    visible = in.get<std::uint8_t>() != 0;
    layer = in.get<std::int16_t>();
    firstVertex = in.get<std::uint16_t>();
    endVertex = in.get<std::uint16_t>();
    reservedEndVertex = in.get<std::uint16_t>();
    // The former box goes back before the pointer is overwritten. The new one comes from the pool
    // and is owned, so this record must later pass through releaseBox, even after a failed read.
    releaseBox();
    box = memory::Aabbox3dfPool.construct(read);
    ownsBox = true;
    return in.ok();
}

// Builds each member in memory first and then adds it to the archive. Failures are gathered in one
// flag and do not stop the work, so the archive is closed on every path past the null check.
bool CBatchMesh::save(io::IWriteFile* file, video::IVideoDriver*, std::uint32_t byteOrder, bool writeStreamingInfo,
                      bool) const {
    if (!file) return false;
    const bool swap = byteOrder == os::EE_BIG;
    // Native order is stored as 0, other orders as their own code. The loader compares this byte
    // with the big-endian code to decide whether to swap.
    const auto orderByte = static_cast<std::uint8_t>(byteOrder == os::EE_NATIVE ? 0 : byteOrder);
    const auto zip = makeRef<io::CZipWriter>(boost::intrusive_ptr<io::IWriteFile>(file));
    bool ok = true;
    const auto add = [&](const char* name, const io::CMemoryWriteFile& member) {
        // The call stands left of the flag so that it runs even after an earlier failure.
        ok = zip->addNewFile(name, member.getBuffer(), member.getBufferSize()) == member.getBufferSize() && ok;
    };

    io::CMemoryWriteFile header(HeaderSize);
    {
        CWriter out(&header, swap);
        out.bytes("BAT", 3);
        out.bytes(&orderByte, 1);
        // The static box is worked out lazily, so it has to be brought up to date before it is
        // written.
        updateBoundingBox();
        out.put(m_staticBox);
        out.put(m_dynamicBatchCount);
        out.put(static_cast<std::uint32_t>(m_batches.size()));
        out.put(static_cast<std::uint32_t>(m_segmentTable.size()));
        out.put(m_recordSize);
    }
    add("header.bin", header);

    io::CMemoryWriteFile table(TableEntrySize * static_cast<std::uint32_t>(m_segmentTable.size()));
    {
        CWriter out(&table, swap);
        for (const SSegmentInfo& info : m_segmentTable) {
            out.put(info.batch);
            out.put(info.position);
        }
    }
    add("segments_table.bin", table);

    const auto segmentCount = static_cast<std::uint32_t>(m_segments.size());
    const auto batchCount = static_cast<std::uint32_t>(m_batches.size());
    io::CMemoryWriteFile streaming(8 * segmentCount), batchInfo(BatchRecordSize * batchCount),
        segmentsInfo(m_recordSize * segmentCount), batchData(1000 * batchCount);
    // The streaming offsets stay in the host's order; the batch and segment records follow the
    // requested one.
    CWriter streamingOut(&streaming, false), batchOut(&batchInfo, swap);
    for (std::uint32_t b = 0; b < batchCount; ++b) {
        const SBatch& batch = m_batches[b];
        // Both offsets count from the start of "batch_data.bin" and move forward with each segment
        // of the batch.
        std::uint32_t vertexOffset = 0, indexOffset = 0, indexBytes = 0;
        if (batch.meshBuffer) {
            const auto start = static_cast<std::uint32_t>(batchData.getPos());
            std::uint32_t before = 0, between = 0;
            // Besides writing the buffer, this reports the bytes ahead of the vertices and those
            // between vertices and indices. With start 1000, before 40, between 16 and 100
            // vertices of 32 bytes, the vertices begin at 1040 and the indices at 1040 + 16 + 3200
            // = 4256.
            ok = io::save(*batch.meshBuffer, &batchData, swap, &before, &between) != 0 && ok;
            const video::CVertexStreams& streams = *batch.meshBuffer->getVertexStreams();
            vertexOffset = start + before;
            indexOffset = vertexOffset + between + streams.getVertexCount() * io::getVertexStreamsStride(streams);
            indexBytes = indexSize(batch.meshBuffer->getPrimitiveStream().indexType);
        }
        // Zero without a buffer, which keeps the vertex offsets of such a batch at zero.
        const std::uint32_t stride =
            batch.meshBuffer ? io::getVertexStreamsStride(*batch.meshBuffer->getVertexStreams()) : 0;

        batchOut.bytes("ABAT", 4);
        batchOut.put(static_cast<std::uint16_t>(batch.getSegmentCount()));
        batchOut.put(batch.staticSegmentCount);
        const std::uint32_t maps = batch.attributeMap ? getNbVertexAttributeMapsDataSize(*batch.attributeMap) : 0;
        // The size is kept in 16 bits, so MapSize times the number of maps must stay below 65536.
        batchOut.put(static_cast<std::uint16_t>(MapSize * maps));
        // The materials of "materials.zozi" are taken to lie in batch order.
        batchOut.put(static_cast<std::uint16_t>(b));
        if (batch.attributeMap) {
            for (const auto& map : batch.attributeMap->getMaps()) {
                // A missing map is written as a full table of 0xFF. Leaving it out would shift
                // every later map and record, as load reads one table for each pass.
                std::array<std::uint8_t, MapSize> none;
                none.fill(0xFF);
                batchOut.bytes(map ? map->getTable().data() : none.data(), MapSize);
            }
        }
        // Segments are written batch by batch in memory order, which is the order load takes them
        // back in.
        for (std::uint32_t k = batch.firstSegment; k < batch.endSegment; ++k) {
            const SSegment& segment = m_segments[k];
            ok = segment.save(&segmentsInfo, swap) && ok;
            // The extra data follows its record directly with no length before it, so
            // loadSegmentExtraData must read exactly as many bytes as were written here.
            saveSegmentExtraData(&segmentsInfo, segment);
            streamingOut.put(vertexOffset);
            streamingOut.put(indexOffset);
            // The next segment starts where this one's data ends: 4 vertices of 32 bytes move the
            // vertex offset by 128, and 6 indices of 2 bytes move the index offset by 12.
            vertexOffset += stride * static_cast<std::uint32_t>(segment.endVertex - segment.firstVertex);
            indexOffset += indexBytes * (segment.endIndex - segment.firstIndex);
        }
    }
    ok = ok && streamingOut.ok() && batchOut.ok();
    if (writeStreamingInfo) add("segment_streaming_info.bin", streaming);
    add("batch_info.bin", batchInfo);
    add("segments_info.bin", segmentsInfo);
    add("batch_data.bin", batchData);
    // Closing comes first in the expression, so it happens even when a member failed.
    return zip->close() && ok;
}

// Leaves the mesh either fully loaded or empty. loadMembers may give up with batches and segments
// half filled, and the second clear throws those away.
bool CBatchMesh::load(io::IReadFile* file, video::IVideoDriver* driver, IBatchMaterialLoader& materials) {
    clear();
    if (file && loadMembers(file, driver, materials)) return true;
    clear();
    return false;
}

bool CBatchMesh::loadMembers(io::IReadFile* file, video::IVideoDriver* driver, IBatchMaterialLoader& materials) {
    const auto zip = makeRef<io::CZipReader>(boost::intrusive_ptr<io::IReadFile>(file), false, false);
    const auto materialFile = zip->openFile("materials.zozi");
    // Materials come first, since the number of attribute maps to read for each batch depends on
    // its material.
    if (!materialFile || !materials.open(materialFile.get())) return false;

    const auto headerFile = zip->openFile("header.bin");
    if (!headerFile) return false;
    std::uint8_t magic[4] = {};
    // The order byte must be read before the order is known, so a reader without swapping takes
    // the first four bytes. The second reader uses the same file and goes on from byte 4.
    CReader plain(headerFile.get(), false);
    plain.bytes(magic, 4);
    const bool swap = magic[3] == os::EE_BIG;
    CReader header(headerFile.get(), swap);
    const core::aabbox3df staticBox = header.getBox();
    const auto dynamicBatches = header.get<std::uint32_t>();
    const auto batchCount = header.get<std::uint32_t>();
    const auto segmentCount = header.get<std::uint32_t>();
    header.get<std::uint32_t>();  // the writer's record size
    // Batches and segments are counted in 16 bits in memory.
    if (!plain.ok() || !header.ok() || batchCount > 0xFFFF || segmentCount > 0xFFFF || dynamicBatches > batchCount)
        return false;
    // The mesh is touched only after the header has passed its checks.
    m_staticBox = staticBox;
    m_dynamicBatchCount = dynamicBatches;

    const auto tableFile = zip->openFile("segments_table.bin");
    // The file may be null here; the reader then fails and the check after the loop catches it.
    CReader table(tableFile.get(), swap);
    m_segmentTable.resize(segmentCount);
    for (SSegmentInfo& info : m_segmentTable) {
        info.batch = table.get<std::uint32_t>();
        info.position = table.get<std::uint32_t>();
    }
    if (!table.ok()) return false;

    const auto batchFile = zip->openFile("batch_info.bin");
    const auto segmentsFile = zip->openFile("segments_info.bin");
    const auto dataFile = zip->openFile("batch_data.bin");
    if (!batchFile || !segmentsFile || !dataFile) return false;
    CReader batchIn(batchFile.get(), swap);
    m_segments.reserve(segmentCount);
    // Marks the global indices already met. No index may come twice, and the final count must
    // match, so together they cover 0 to segmentCount - 1 exactly once.
    std::vector<bool> seen(segmentCount, false);
    for (std::uint32_t b = 0; b < batchCount; ++b) {
        std::uint8_t batchMagic[4];
        batchIn.bytes(batchMagic, 4);
        const auto count = batchIn.get<std::uint16_t>();
        const auto staticCount = batchIn.get<std::uint16_t>();
        batchIn.get<std::uint16_t>();  // the size of the maps, which the material tells again
        const auto materialIndex = batchIn.get<std::uint16_t>();
        // Checked before any record is read, so the segments of all batches together never exceed
        // the count in the header.
        if (!batchIn.ok() || staticCount > count || m_segments.size() + count > segmentCount) return false;
        // The stored static box is provisional from here on: the next box query works it out again
        // from the vertices.
        m_staticBoxesDirty = true;

        SBatch batch;
        batch.staticSegmentCount = staticCount;
        batch.material = materials.getMaterial(materialIndex);
        if (!batch.material) return false;
        const video::CMaterialRenderer& renderer = *batch.material->getMaterialRenderer();
        batch.attributeMap = video::CMaterialVertexAttributeMap::allocate(batch.material->getMaterialRenderer());
        // The number of tables comes from the renderer's techniques and passes, not from the file.
        // A material with another set of passes than the one saved would put the reads of all
        // later batches out of step.
        for (std::uint8_t t = 0; t < renderer.getTechniqueCount(); ++t) {
            const auto passes = renderer.getTechnique(t).Passes.size();
            for (std::size_t p = 0; p < passes; ++p) {
                video::VertexAttributeTable attributes;
                batchIn.bytes(attributes.data(), MapSize);
                batch.attributeMap->set(
                    t, static_cast<std::uint8_t>(p),
                    boost::intrusive_ptr<video::CVertexAttributeMap>(new video::CVertexAttributeMap(attributes)));
            }
        }
        if (!batchIn.ok()) return false;

        // Each batch's segments follow the last batch's, whatever their global indices.
        batch.firstSegment = static_cast<std::uint16_t>(m_segments.size());
        // Set before the segments are read; the check above makes sure that first plus count fits
        // 16 bits.
        batch.endSegment = static_cast<std::uint16_t>(batch.firstSegment + count);
        for (std::uint32_t k = 0; k < count; ++k) {
            SSegment segment;
            const bool read = segment.load(segmentsFile.get(), swap);
            // The record is stored before the result is looked at, because it already owns a pool
            // box and clear() gives back only the boxes of stored segments.
            m_segments.push_back(segment);
            if (!read) return false;
            loadSegmentExtraData(segmentsFile.get(), m_segments.back());
            SSegment& stored = m_segments.back();
            // These two are not in the file. A loaded segment has no source buffer, even one that
            // lies past the static count.
            stored.segmentTable = &m_segmentTable;
            stored.sourceBuffer = nullptr;
            // The range test must come first, as the index is used on both the seen list and the
            // segment table.
            if (stored.globalIndex >= segmentCount || seen[stored.globalIndex]) return false;
            seen[stored.globalIndex] = true;
            const SSegmentInfo& info = m_segmentTable[stored.globalIndex];
            // The table and the record must name the same place, since getSegment finds a record
            // only through the table. The third segment of batch 2 needs the entry {2, 2}.
            if (info.batch != b || info.position != k) return false;
            if (stored.firstIndex > stored.endIndex || stored.endIndex > stored.reservedEndIndex ||
                stored.firstVertex > stored.endVertex || stored.endVertex > stored.reservedEndVertex)
                return false;
        }

        // The buffers lie one after another in the same member, so they have to be read in batch
        // order, one for each batch.
        batch.meshBuffer = io::loadMB(dataFile.get(), swap, driver);
        if (!batch.meshBuffer) return false;
        const std::uint32_t indices = batch.meshBuffer->getPrimitiveStream().elementCount;
        const std::uint32_t vertices = batch.meshBuffer->getVertexStreams()->getVertexCount();
        // Until now the ranges were only compared with each other. The reserved ends are the
        // largest, so testing them against the buffer covers the used ranges too.
        for (std::uint32_t k = batch.firstSegment; k < batch.endSegment; ++k) {
            if (m_segments[k].reservedEndIndex > indices || m_segments[k].reservedEndVertex > vertices) return false;
        }
        m_batches.push_back(std::move(batch));
    }
    // Fails when the batches hold fewer segments than the header promised, which would leave table
    // entries pointing at nothing.
    return m_segments.size() == segmentCount;
}

}  // namespace kelvor::scene
