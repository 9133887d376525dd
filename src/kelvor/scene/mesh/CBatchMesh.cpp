/*
 * Keeps geometry as segments packed into shared batch buffers, together with the tables, boxes and
 * bindings needed to find, update and bound each one. Batches and segments are appended first and
 * get their buffers; sort then puts solid batches before transparent ones and, inside a batch,
 * static segments before dynamic ones. A segment is known by its global index, which stays the
 * same while its record moves, so whatever reorders records must also rewrite the segment table. A
 * segment with a source buffer is dynamic and borrows its box from outside, while sort gives
 * static ones a place in a shared box array. Bounding boxes are worked out on demand, and clear
 * takes the mesh out of the source buffers' bindings.
 */
#include "kelvor/scene/mesh/CBatchMesh.h"

#include "kelvor/core/strings/Strings.h"
#include "kelvor/memory/Pools.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/video/batch/IBatchBaker.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/BatchUtils.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace kelvor::scene {
namespace {

// Indices are handled as 16 bits wide throughout this code, so a batch can address at most 65536
// vertices.
constexpr std::uint32_t IndexSize = sizeof(std::uint16_t);

// The opaque segment pointer carries the global index itself and must never be dereferenced.
std::uint32_t segmentOf(const void* segment) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(segment));
}

/// Where the vertices of one buffer lie: those of vertex i from offset + i * stride, `size` bytes of them.
struct SBufferRun {
    video::IBuffer* buffer;
    std::int32_t offset;
    std::uint32_t stride;
    std::uint32_t size;
};

/// One run for each buffer that the streams use: the smallest offset, and the bytes from there to the end of the
/// last attribute.
std::vector<SBufferRun> bufferRuns(const video::CVertexStreams& streams) {
    std::vector<SBufferRun> runs;
    for (const video::SVertexStream& stream : streams) {
        if (!stream.buffer) continue;
        // Streams interleaved in one buffer share a run, so their bytes are moved once and not
        // once for each attribute.
        const auto run = std::ranges::find(runs, stream.buffer.get(), &SBufferRun::buffer);
        const std::int32_t end = stream.offset + static_cast<std::int32_t>(stream.getElementSize());
        if (run == runs.end()) {
            // The first stream of a buffer sets the stride of its run; the others are taken to
            // have the same one.
            runs.push_back({stream.buffer.get(), stream.offset, stream.stride, stream.getElementSize()});
            continue;
        }
        const std::int32_t runEnd = run->offset + static_cast<std::int32_t>(run->size);
        // The old end is taken before the offset moves. A stream at offset 12 with 12 bytes and
        // then one at offset 0 with 12 bytes give offset 0 and size 24.
        run->offset = std::min(run->offset, stream.offset);
        run->size = static_cast<std::uint32_t>(std::max(runEnd, end) - run->offset);
    }
    return runs;
}

}  // namespace

// Segments

void CBatchMesh::SSegment::releaseBox() {
    // Only a pool box that this segment owns is destroyed. A borrowed box, or one in the shared
    // static array, is just let go.
    if (ownsBox) memory::Aabbox3dfPool.destroy(box);
    box = nullptr;
    ownsBox = false;
}

// Plain assignment copies the box pointer and the owner flag, which would leave two owners of one
// box. An owned box is therefore constructed anew, while a borrowed one stays shared.
void CBatchMesh::SSegment::clone(const SSegment& other) {
    if (&other == this) return;
    // Must come before the assignment, which overwrites the only pointer to the old box.
    releaseBox();
    *this = other;
    if (other.ownsBox && other.box) box = memory::Aabbox3dfPool.construct(*other.box);
}

// A source makes the segment dynamic and lends it a box that must outlive its use here. Without a
// source the segment becomes static again and has no box until one is assigned.
void CBatchMesh::SSegment::setSourceBuffer(CMeshBuffer* source, core::aabbox3df* sourceBox) {
    if (source) {
        // When the segment already holds this very box, destroying it would leave the pointer set
        // below dangling.
        if (box != sourceBox) releaseBox();
        box = sourceBox;
        ownsBox = false;
    } else {
        releaseBox();
    }
    sourceBuffer = source;
}

// The mesh

CBatchMesh::CBatchMesh(std::uint32_t recordSize)
    : m_staticBox(core::vector3df(-1), core::vector3df(1)),
      m_boundingBox(core::vector3df(-1), core::vector3df(1)),
      m_recordSize(recordSize) {}

CBatchMesh::~CBatchMesh() {
    clear();
}

boost::intrusive_ptr<CMeshBuffer> CBatchMesh::getMeshBuffer(std::uint32_t index) const {
    return index < m_batches.size() ? m_batches[index].meshBuffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CBatchMesh::getMaterial(std::uint32_t index) const {
    return index < m_batches.size() ? m_batches[index].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CBatchMesh::getMaterialVertexAttributeMap(
    std::uint32_t index) const {
    return index < m_batches.size() ? m_batches[index].attributeMap : nullptr;
}

// Replaces both together, as the map belongs to the material's techniques. An index out of range
// is ignored.
void CBatchMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                             const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) {
    if (index >= m_batches.size()) return;
    m_batches[index].material = material;
    m_batches[index].attributeMap = attributeMap;
}

// The table gives the batch and the position in it, and the batch gives the start of its run: for
// {2, 3} with batch 2 starting at 10, the record is number 13. The index is not checked.
CBatchMesh::SSegment& CBatchMesh::getSegment(std::uint32_t globalIndex) {
    const SSegmentInfo& info = m_segmentTable[globalIndex];
    return m_segments[m_batches[info.batch].firstSegment + info.position];
}

const CBatchMesh::SSegment& CBatchMesh::getSegment(std::uint32_t globalIndex) const {
    const SSegmentInfo& info = m_segmentTable[globalIndex];
    return m_segments[m_batches[info.batch].firstSegment + info.position];
}

void CBatchMesh::getIndexRange(std::uint32_t segment, std::uint32_t& first, std::uint32_t& end) const {
    const SSegment& record = getSegment(segment);
    first = record.firstIndex;
    end = record.endIndex;
}

// The streams are null for a batch without a buffer, so callers have to test them before using the
// first vertex.
video::IBatchSegmentSource::SSegmentVertices CBatchMesh::getSegmentVertices(std::uint32_t segment) const {
    const SSegment& record = getSegment(segment);
    const SBatch& batch = m_batches[record.getBatch()];
    return {batch.meshBuffer ? batch.meshBuffer->getVertexStreams().get() : nullptr, record.firstVertex};
}

// Filling

std::uint32_t CBatchMesh::addBatch() {
    SBatch batch;
    // An empty run at the end of the records. Since addSegment appends at that same end, only the
    // last batch can grow.
    batch.firstSegment = batch.endSegment = static_cast<std::uint16_t>(m_segments.size());
    m_batches.push_back(std::move(batch));
    return static_cast<std::uint32_t>(m_batches.size() - 1);
}

std::uint32_t CBatchMesh::addSegment(std::uint16_t vertexCount, std::uint32_t indexCount, std::int16_t layer) {
    if (m_batches.empty()) addBatch();
    const auto batchIndex = static_cast<std::uint32_t>(m_batches.size() - 1);
    SBatch& batch = m_batches.back();
    SSegment segment;
    // Continues where the last segment of this batch ends: after one with 4 vertices and 6
    // indices, the next starts at vertex 4 and index 6. The first segment of a batch starts at
    // zero.
    if (batch.getSegmentCount() != 0) {
        const SSegment& last = m_segments[batch.endSegment - 1u];
        segment.firstIndex = last.endIndex;
        segment.firstVertex = last.endVertex;
    }
    const auto globalIndex = static_cast<std::uint32_t>(m_segments.size());
    // The position is the count before the batch grows, so this has to stand ahead of the
    // increment.
    m_segmentTable.push_back({batchIndex, batch.getSegmentCount()});
    ++batch.endSegment;
    // Points at the vector itself, not at its elements, so the table may grow without spoiling the
    // pointer.
    segment.segmentTable = &m_segmentTable;
    segment.globalIndex = globalIndex;
    // The reserved end starts out equal to the used end. Later updates move only the used one.
    segment.endIndex = segment.reservedEndIndex = segment.firstIndex + indexCount;
    segment.layer = layer;
    segment.endVertex = segment.reservedEndVertex = static_cast<std::uint16_t>(segment.firstVertex + vertexCount);
    m_segments.push_back(segment);
    return globalIndex;
}

void CBatchMesh::setBuffer(std::uint32_t batchIndex, boost::intrusive_ptr<CMeshBuffer> buffer,
                           const video::CMaterial& material) {
    if (batchIndex >= m_batches.size()) return;
    SBatch& batch = m_batches[batchIndex];
    // The batch holds a clone made under a random string, not the caller's material.
    batch.material = material.clone(core::randomString(14).c_str());
    // The buffer's streams are read here, so the move into the batch has to come after.
    batch.attributeMap = video::CMaterialVertexAttributeMap::allocate(
        batch.material->getMaterialRenderer(), buffer ? buffer->getVertexStreams().get() : nullptr);
    batch.meshBuffer = std::move(buffer);
}

// Sorting

std::uint32_t CBatchMesh::sortBatches(const video::IVideoDriver*, std::uint32_t* permutation) {
    const auto count = static_cast<std::uint32_t>(m_batches.size());
    // Ends up telling, for each new place, which batch stood there before; the caller must provide
    // room for one number per batch.
    for (std::uint32_t k = 0; k < count; ++k) permutation[k] = k;
    if (count == 0) return 0;
    std::uint32_t j = 0, i = count;
    // Everything below j is solid and everything from i on is transparent. For transparent, solid,
    // transparent, solid the permutation becomes 3, 1, 2, 0 and the result is 2. The order within
    // each group is not kept.
    while (j < i) {
        const SBatch& batch = m_batches[j];
        if (batch.material && batch.material->isTransparent()) {
            // j stays where it is, because the batch swapped in has not been looked at yet.
            --i;
            std::swap(m_batches[j], m_batches[i]);
            std::swap(permutation[j], permutation[i]);
        } else {
            ++j;
        }
    }
    return j;
}

// Puts the static segments of one batch first and moves vertices and indices to match, closing
// gaps between them. The records keep their old ranges until both buffers are done, since those
// ranges say where the data lies now.
void CBatchMesh::relayBatch(std::uint32_t batchIndex) {
    SBatch& batch = m_batches[batchIndex];
    const auto first = m_segments.begin() + batch.firstSegment;
    const auto end = m_segments.begin() + batch.endSegment;
    // Stable, so segments of the same kind keep their order. This moves only the records; the
    // table still holds the old positions until sort rewrites it.
    std::stable_partition(first, end, [](const SSegment& segment) { return segment.sourceBuffer == nullptr; });
    if (!batch.meshBuffer) return;

    const video::CVertexStreams& streams = *batch.meshBuffer->getVertexStreams();
    const video::CPrimitiveStream& primitives = batch.meshBuffer->getPrimitiveStream();
    // Moves go through copies, as the runs may overlap.
    for (const SBufferRun& run : bufferRuns(streams)) {
        video::CBufferMapping<void> mapped(run.buffer, video::E_BUFFER_MAP_ACCESS::ReadWrite);
        if (!mapped) continue;
        auto* bytes = static_cast<std::byte*>(mapped.bytes());
        const std::vector<std::byte> before(bytes, bytes + run.buffer->getSize());
        std::uint32_t place = 0;
        for (auto segment = first; segment != end; ++segment) {
            // Space is moved by the reserved range, not the used one, so a dynamic segment keeps
            // its room for later updates.
            const std::uint32_t count = segment->reservedEndVertex - segment->firstVertex;
            if (count == 0) continue;
            // Stops after the last vertex's own attributes: 3 vertices with stride 32 and 24 bytes
            // in use take 2 * 32 + 24 = 88 bytes. A full third stride could run past the end of
            // the buffer.
            const std::uint32_t length = (count - 1) * run.stride + run.size;
            std::memcpy(bytes + run.offset + static_cast<std::ptrdiff_t>(place) * run.stride,
                        before.data() + run.offset + static_cast<std::ptrdiff_t>(segment->firstVertex) * run.stride,
                        length);
            place += count;
        }
    }
    if (primitives.indexBuffer) {
        video::CBufferMapping<void> mapped(primitives.indexBuffer.get(), video::E_BUFFER_MAP_ACCESS::ReadWrite);
        if (mapped) {
            auto* indices =
                reinterpret_cast<std::uint16_t*>(static_cast<std::byte*>(mapped.bytes()) + primitives.offset);
            // Counts whole indices from the stream's offset to the end of the buffer, as the
            // offset is in bytes.
            const std::vector<std::uint16_t> before(
                indices, indices + (primitives.indexBuffer->getSize() - primitives.offset) / IndexSize);
            std::uint32_t place = 0;
            std::uint32_t vertexPlace = 0;
            for (auto segment = first; segment != end; ++segment) {
                // Indices count from the start of the batch's vertices, so they must follow their
                // segment. When it moves from vertex 10 to vertex 0, the shift is -10 and index 12
                // becomes 2.
                const std::int32_t shift = static_cast<std::int32_t>(vertexPlace) - segment->firstVertex;
                for (std::uint32_t i = segment->firstIndex; i < segment->reservedEndIndex; ++i)
                    indices[place + i - segment->firstIndex] = static_cast<std::uint16_t>(before[i] + shift);
                place += segment->reservedEndIndex - segment->firstIndex;
                vertexPlace += segment->reservedEndVertex - segment->firstVertex;
            }
        }
    }
    // Same running places as in the copies above, so the records end up describing the moved data.
    std::uint32_t indexPlace = 0, vertexPlace = 0;
    for (auto segment = first; segment != end; ++segment) {
        // Unsigned on purpose of the arithmetic: a move to a lower place wraps round and the
        // additions wrap back. From 30 to 0, an end of 36 still becomes 6.
        const std::uint32_t indexShift = indexPlace - segment->firstIndex;
        const auto vertexShift = static_cast<std::uint16_t>(vertexPlace - segment->firstVertex);
        segment->firstIndex += indexShift;
        segment->endIndex += indexShift;
        segment->reservedEndIndex += indexShift;
        segment->firstVertex = static_cast<std::uint16_t>(segment->firstVertex + vertexShift);
        segment->endVertex = static_cast<std::uint16_t>(segment->endVertex + vertexShift);
        segment->reservedEndVertex = static_cast<std::uint16_t>(segment->reservedEndVertex + vertexShift);
        indexPlace = segment->reservedEndIndex;
        vertexPlace = segment->reservedEndVertex;
    }
}

// Brings batches, records, table, bindings and static boxes into their final order and returns the
// number of solid batches. The steps build on each other: batches move first, then their records,
// then the data inside mixed batches, and only then can the table be written.
std::uint32_t CBatchMesh::sort(const video::IVideoDriver* driver) {
    m_dynamicBatchCount = 0;
    m_staticBoxesDirty = true;

    // Batches move with their segment runs: lay the records out again in the new batch order.
    std::vector<std::uint32_t> permutation(m_batches.size());
    const std::uint32_t solid = sortBatches(driver, permutation.data());
    std::vector<SSegment> records;
    records.reserve(m_segments.size());
    for (SBatch& batch : m_batches) {
        const auto first = static_cast<std::uint16_t>(records.size());
        records.insert(records.end(), m_segments.begin() + batch.firstSegment, m_segments.begin() + batch.endSegment);
        // The count is taken from the old range, so the end must be set before the start. A batch
        // at 5 to 8 moved to the front gets end 3, then start 0.
        batch.endSegment = static_cast<std::uint16_t>(first + batch.getSegmentCount());
        batch.firstSegment = first;
    }
    m_segments = std::move(records);

    std::uint32_t staticTotal = 0;
    for (std::uint32_t b = 0; b < m_batches.size(); ++b) {
        SBatch& batch = m_batches[b];
        const auto first = m_segments.begin() + batch.firstSegment;
        const auto end = m_segments.begin() + batch.endSegment;
        const auto staticCount = static_cast<std::uint16_t>(
            std::count_if(first, end, [](const SSegment& segment) { return segment.sourceBuffer == nullptr; }));
        batch.staticSegmentCount = staticCount;
        staticTotal += staticCount;
        // A batch counts as dynamic if it has at least one dynamic segment or no segments at all.
        // Only a mixed one needs laying out again, as in a purely dynamic one nothing has to go in
        // front.
        if (staticCount != batch.getSegmentCount() || staticCount == 0) {
            if (staticCount != 0) relayBatch(b);
            ++m_dynamicBatchCount;
            if (batch.meshBuffer) batch.meshBuffer->setDynamic(true);
        }
        for (std::uint32_t position = 0; position < batch.getSegmentCount(); ++position) {
            SSegment& segment = m_segments[batch.firstSegment + position];
            // The global index picks the entry and only the place changes, so indices handed out
            // by addSegment remain valid after sorting.
            m_segmentTable[segment.globalIndex] = {b, position};
            if (!segment.sourceBuffer) continue;
            // The source buffer learns through its binding which segment of which mesh holds its
            // data. A binding is created only if there is none yet.
            video::CDriverBinding** slot = segment.sourceBuffer->getDriverBindingSlot();
            if (!*slot) *slot = new video::CDriverBinding(const_cast<video::IVideoDriver*>(driver));
            (*slot)->setBatchSegment(this, segment.globalIndex);
        }
    }

    // Sized in one go before pointers to its elements are given out, because growing it later
    // would move them. The boxes hold a placeholder until initStaticSegmentBoundingBoxes fills
    // them.
    m_staticSegmentBoxes.assign(staticTotal, core::aabbox3df(core::vector3df(-1), core::vector3df(1)));
    std::uint32_t next = 0;
    for (SSegment& segment : m_segments) {
        if (segment.sourceBuffer) continue;
        // Gives back a box owned from loading before the segment turns to the shared array.
        segment.releaseBox();
        segment.box = &m_staticSegmentBoxes[next++];
    }
    return solid;
}

// Boxes

core::aabbox3df CBatchMesh::computeSegmentBox(const SBatch& batch, const SSegment& segment) const {
    // Stays at the origin when the batch has no buffer. Only vertices in use count, not the
    // reserved rest.
    core::aabbox3df box(core::vector3df(0));
    if (batch.meshBuffer)
        batch.meshBuffer->getVertexStreams()->computeBoundingBox(segment.firstVertex, segment.endVertex, box);
    return box;
}

// Relies on static segments standing first in their batch. The result is written through the box a
// segment already has, whether in the shared array or its own; one without a box gets its own from
// the pool.
void CBatchMesh::initStaticSegmentBoundingBoxes() {
    for (const SBatch& batch : m_batches) {
        for (std::uint32_t k = 0; k < batch.staticSegmentCount; ++k) {
            SSegment& segment = m_segments[batch.firstSegment + k];
            const core::aabbox3df box = computeSegmentBox(batch, segment);
            if (!segment.box) {
                segment.box = memory::Aabbox3dfPool.construct(box);
                segment.ownsBox = true;
            } else {
                *segment.box = box;
            }
        }
    }
}

// Works in two stages: the static box is rebuilt from the vertices only when marked dirty, while
// the dynamic boxes are joined to it on every call.
void CBatchMesh::updateBoundingBox() const {
    if (m_staticBoxesDirty) {
        bool any = false;
        core::aabbox3df box;
        for (const SBatch& batch : m_batches) {
            for (std::uint32_t k = 0; k < batch.staticSegmentCount; ++k) {
                const core::aabbox3df segmentBox = computeSegmentBox(batch, m_segments[batch.firstSegment + k]);
                // The first box is taken as it is, since joining it to a default box would draw
                // that box's extent in as well.
                if (!any)
                    box = segmentBox;
                else
                    box.addInternalBox(segmentBox);
                any = true;
            }
        }
        // Without static segments the static box keeps the value it had.
        if (any) m_staticBox = box;
        m_boundingBox = m_staticBox;
        m_lastUpdateTick = frameTick();
        m_staticBoxesDirty = false;
    }
    if (m_dynamicBatchCount == 0) return;
    // The static box and the present boxes of every dynamic segment, wherever their batches lie.
    m_boundingBox = m_staticBox;
    for (const SBatch& batch : m_batches) {
        for (std::uint32_t k = batch.staticSegmentCount; k < batch.getSegmentCount(); ++k) {
            const SSegment& segment = m_segments[batch.firstSegment + k];
            if (segment.box) m_boundingBox.addInternalBox(*segment.box);
        }
    }
    m_lastUpdateTick = frameTick();
}

// Without a clock all ticks look alike, so callers must test for the clock before trusting an
// equal tick.
std::uint32_t CBatchMesh::frameTick() const {
    return m_frameClock ? m_frameClock->getTickCount() : ~0u;
}

const core::aabbox3df& CBatchMesh::getBoundingBox() const {
    // With a clock, dynamic boxes are gathered at most once per tick; without one, on every query.
    // A mesh with no dynamic batches is computed again only when its static boxes are dirty.
    if (m_staticBoxesDirty || (m_dynamicBatchCount != 0 && (!m_frameClock || m_lastUpdateTick != frameTick())))
        updateBoundingBox();
    return m_boundingBox;
}

// Holds only until the next recomputation: with dynamic batches that is the next tick, or the next
// query if there is no clock.
void CBatchMesh::setBoundingBox(const core::aabbox3df& box) {
    m_boundingBox = box;
    m_lastUpdateTick = frameTick();
}

// The box saves a pass over the vertices; a segment without one has its centre worked out afresh
// and not stored.
core::vector3df CBatchMesh::getSegmentCenter(const void* segment) const {
    const SSegment& record = getSegment(segmentOf(segment));
    if (record.box) return record.box->getCenter();
    return computeSegmentBox(m_batches[record.getBatch()], record).getCenter();
}

// Run time

void CBatchMesh::updateSegmentContent(const void* segment, const CMeshBuffer& source, std::uint32_t rebake, bool flag,
                                      const video::CMaterial& material,
                                      const boost::intrusive_ptr<video::CVertexAttributeMap>& attributeMap,
                                      const video::IVideoDriver& driver) {
    const std::uint32_t index = segmentOf(segment);
    SSegment& record = getSegment(index);
    const SBatch& batch = m_batches[record.getBatch()];
    // Baking needs a buffer, a material and attribute maps on both sides. If one is missing the
    // content stays as it is, but the listener is still told.
    if (rebake != 0 && batch.meshBuffer && batch.material && batch.attributeMap && attributeMap) {
        const video::IBatchBaker* baker = material.getFirstPass().Shader->getBatchBaker();
        const video::CVertexAttributeMap* batchMap = batch.attributeMap->get(batch.material->getTechnique()).get();
        const video::CPrimitiveStream& primitives = source.getPrimitiveStream();
        if (baker && batchMap) {
            const std::uint32_t triangles = primitives.getPrimitiveCount();
            // The target is given as a first vertex and a first triangle, so index 12 becomes
            // triangle 4. The new content must fit the segment's reserved range, as the next
            // segment's data begins behind it.
            baker->bake({*source.getVertexStreams(), primitives, attributeMap->getTable(), material,
                         material.getTechnique(), primitives.vertexStart, primitives.vertexEnd, 0, triangles},
                        {*batch.meshBuffer->getVertexStreams(), batch.meshBuffer->getPrimitiveStream(),
                         batchMap->getTable(), record.firstVertex, record.firstIndex / 3},
                        driver);
            // Only the used ends move. The reserved ends stay, so a smaller source now does not
            // take room from a larger one later.
            record.endVertex =
                static_cast<std::uint16_t>(record.firstVertex + (primitives.vertexEnd - primitives.vertexStart));
            record.endIndex = record.firstIndex + 3 * triangles;
        }
    }
    if (m_listener) m_listener->onSegmentUpdated(*this, index, rebake != 0, flag);
}

void CBatchMesh::quantizeComponents(bool normalsAs16Bit, bool quantizePositions, video::IVideoDriver* driver) {
    for (SBatch& batch : m_batches) {
        // Batches with dynamic segments keep their buffer; updates go on being baked into its
        // existing streams.
        if (!batch.meshBuffer || batch.staticSegmentCount != batch.getSegmentCount()) continue;
        const boost::intrusive_ptr<const CMeshBuffer> source = batch.meshBuffer;
        // A null result leaves the old buffer in place.
        if (auto quantized = core::createQuantizedBuffer(source, normalsAs16Bit, quantizePositions, driver))
            batch.meshBuffer = std::move(quantized);
    }
}

void CBatchMesh::clear() {
    for (SSegment& segment : m_segments) {
        // Source buffers can outlive the mesh, so their bindings must stop pointing at it before
        // the records are gone.
        if (segment.sourceBuffer) {
            if (video::CDriverBinding* binding = segment.sourceBuffer->getDriverBinding())
                binding->setBatchSegment(nullptr, 0);
        }
        // Owned boxes must go back to the pool here, while the records still hold the pointers to
        // them.
        segment.releaseBox();
    }
    m_batches.clear();
    m_segments.clear();
    m_segmentTable.clear();
    m_staticSegmentBoxes.clear();
    m_dynamicBatchCount = 0;
    // Makes the next query work the box out from whatever is filled in afterwards.
    m_staticBoxesDirty = true;
}

// Gives back spare capacity. The shared box array is left out, because reallocating it would break
// the pointers that static segments hold into it; the table may shrink, as segments point at the
// vector and not at its entries.
void CBatchMesh::strip() {
    m_batches.shrink_to_fit();
    m_segmentTable.shrink_to_fit();
    m_segments.shrink_to_fit();
}

}  // namespace kelvor::scene
