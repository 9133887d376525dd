/*
 * Gathers many small draws into one shared append buffer and hands the filled buffer to an
 * end-of-batch callback. A draw may first be split into clusters; each resulting piece is then
 * baked behind the previous one. When a piece does not fit, the batch is flushed and filling
 * starts again in the emptied buffer. A buffer, a baker and a material clone must be in place
 * before a draw is recorded, or nothing is baked. Whatever is still gathered after the last draw
 * reaches the callback only through a further flush.
 */
#include "kelvor/video/batch/CBatchDriver.h"

#include "kelvor/video/batch/Clustering.h"
#include "kelvor/video/batch/IBatchBaker.h"
#include "kelvor/video/buffer/CVertexAttributeMap.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/mesh/CAppendMeshBuffer.h"

#include <vector>

namespace kelvor::video {

namespace {

constexpr std::uint32_t IndicesPerTriangle = 3;
/// The features that the baking code looks at.
constexpr std::uint32_t SharedFeatures = 0x1FFFFFF;

/// A draw to bake: the recorded one, or a cluster of it rebuilt on its own streams.
struct SPiece {
    // Points either at the caller's streams or at those held by `owned`, which is null for a draw
    // that was not split.
    const CVertexStreams* streams;
    CPrimitiveStream primitives;
    boost::intrusive_ptr<CVertexStreams> owned;
};

}  // namespace

CBatchDriver::CBatchDriver(std::uint32_t vertexCapacity, std::uint32_t indexCapacity, IVideoDriver* driver)
    : CNullDriver(driver), m_vertexCapacity(vertexCapacity), m_indexCapacity(indexCapacity) {
    setOption(DriverOption::Batching, true);
    // Bits 0 to 24 come from the wrapped driver, so baking decides by what that driver supports;
    // the bits above keep this driver's own values.
    m_features = (m_features & ~SharedFeatures) | (driver->getFeatures() & SharedFeatures);
}

CBatchDriver::~CBatchDriver() {
    m_info = {};
}

// Does nothing while a buffer is current. The ring holds the reference and `current` is a plain
// pointer into it, so the two must be reset together, as releaseBuffer does.
void CBatchDriver::initBuffer() {
    if (m_batch.current) return;
    const auto buffer = makeRef<scene::CAppendMeshBuffer>(m_vertexCapacity, m_indexCapacity, this,
                                                          E_BUFFER_USAGE::Dynamic, VertexMask::All);
    m_batch.ring.push_back(buffer);
    m_batch.ringIndex = m_batch.ring.size() - 1;
    m_batch.current = buffer.get();
    m_batch.needsConfiguring = true;
}

void CBatchDriver::releaseBuffer() {
    m_batch.ring.clear();
    m_batch.ringIndex = 0;
    m_batch.current = nullptr;
    // The batch material goes with its baker, so that the next compilation starts its first batch afresh.
    removeBatchBaker();
    clearImplementationDependentData();
}

void CBatchDriver::draw(const CVertexStreams& streams, const CPrimitiveStream& primitives, CDriverBinding**,
                        const scene::CMeshBuffer* source) {
    if (primitives.elementCount == 0) return;
    thisAppendBatch(streams, primitives, source);
}

void CBatchDriver::flush() {
    scene::CAppendMeshBuffer* buffer = m_batch.current;
    if (!buffer) return;
    buffer->endAppend();
    // The callback has to run between endAppend and clear, while the batch is closed but still
    // filled. An empty batch is not reported.
    if (m_endOfBatch && buffer->getUsedVertexBytes() > 0) (*m_endOfBatch)(*buffer, m_batch.material);
    buffer->clear();
}

void CBatchDriver::thisAppendBatch(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                                   const scene::CMeshBuffer* source) {
    // Keeps a reference for the length of the call, since the callbacks receive the source through
    // m_info.
    const boost::intrusive_ptr<const scene::CMeshBuffer> sourceBuffer(source);
    bool mayBeSplit = true;
    if (m_splitChoice) {
        m_info = {&streams, &primitives, sourceBuffer, nullptr};
        mayBeSplit = (*m_splitChoice)(nullptr, nullptr, m_info);
    }

    std::vector<SPiece> pieces;
    if (mayBeSplit) {
        ClusterMap clusters;
        bool clustered = false;
        // The budget flag selects one method with no fallback: with the flag set and a budget of
        // 0, the draw stays whole even if a grid cell size is set.
        if (m_splitByBudget && m_segmentByteBudget != 0)
            clustered = clusterByBudget(streams, primitives, m_segmentByteBudget, clusters);
        else if (!m_splitByBudget && m_gridCellSize != core::vector3df(0, 0, 0))
            clustered = clusterByGrid(streams, primitives, m_gridCellSize, clusters);
        // A single cluster would only copy the whole draw, so the recorded streams are used
        // directly.
        if (clustered && clusters.size() > 1) {
            for (const auto& [key, triangles] : clusters) {
                SClusterPiece piece = buildClusterPiece(*this, streams, primitives, triangles);
                if (piece.streams) pieces.push_back({piece.streams.get(), piece.primitives, piece.streams});
            }
        }
    }
    if (pieces.empty()) pieces.push_back({&streams, primitives, nullptr});

    scene::CAppendMeshBuffer* buffer = m_batch.current;
    if (!buffer || !m_batch.baker || !m_batch.clone) return;
    // Configuring waits until here because it needs the baker, and it happens once for each buffer
    // that initBuffer makes.
    if (std::exchange(m_batch.needsConfiguring, false)) m_batch.baker->configureAppendBuffer(*buffer);
    buffer->beginAppend();

    for (const SPiece& piece : pieces) {
        const CPrimitiveStream& drawn = piece.primitives;
        if (drawn.primitiveType <= E_PRIMITIVE_TYPE::Lines || drawn.indexType != E_INDEX_TYPE::U16) continue;
        const std::uint32_t vertexCount = drawn.getVertexCount();
        const std::uint32_t triangleCount = drawn.getPrimitiveCount();
        const std::uint32_t indexCount = triangleCount * IndicesPerTriangle;
        if (!buffer->hasEnoughSpace(vertexCount, indexCount)) {
            // With room for 1000 vertices and 900 used, a piece of 200 sends off the 900 and then
            // starts the next batch. Flushing ends the append, hence the new beginAppend below.
            flush();
            // A piece too large for an empty buffer, or for 16-bit indices, cannot be baked at all.
            if (vertexCount > 0xFFFF || !buffer->hasEnoughSpace(vertexCount, indexCount)) continue;
            buffer->beginAppend();
        }
        // The buffer's current counts are the write position: with 900 indices already stored, the
        // piece starts at triangle 300.
        m_batch.baker->bake({*piece.streams, drawn, getAttributeTable(*piece.streams, 0), *m_batch.clone,
                             m_batch.cloneTechnique, drawn.vertexStart, drawn.vertexEnd, 0, triangleCount},
                            {*buffer->getVertexStreams(), buffer->getPrimitiveStream(),
                             (*m_batch.baker->getVertexAttributeMap())->getTable(), buffer->getVertexCount(),
                             buffer->getIndexCount() / IndicesPerTriangle},
                            *this);
        // Must follow the bake, which reads these counts as its destination; growing first would
        // leave a gap.
        buffer->grow(static_cast<std::uint16_t>(vertexCount), indexCount);
        if (m_segmentCallback) {
            m_info = {piece.streams, &drawn, sourceBuffer, nullptr};
            (*m_segmentCallback)(nullptr, nullptr, m_info);
        }
    }
    m_info.primitives = nullptr;
}

}  // namespace kelvor::video
