/*
 * Draws a mesh made of batches of segments by picking the visible segments at registration and
 * packing their index ranges together for each batch draw. Setup counts the solid batches and
 * sizes the visible lists; registration fills those lists and queues the node; render() then works
 * out from its data value which batch or segment to draw. Solid batches draw their list as
 * registered and can keep the packed indices from frame to frame, while transparent batches empty
 * theirs and refill it in drawing order. setup() and postCompile() must come before registration
 * and drawing.
 */
#include "kelvor/scene/CBatchSceneNode.h"

#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/buffer/CBufferMapping.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <algorithm>
#include <cstring>

namespace kelvor::scene {
namespace {

constexpr std::uint32_t AllBatches = ~0u;
// Render data is 0 for all solid batches, batch + 1 for one solid batch, and batch + (position +
// 1) * 0x10000 for one transparent segment. The + 1 on the position keeps the last form apart from
// the other two, and a batch index has to fit in the low 16 bits.
constexpr RenderData PositionStep = 0x10000;

std::uint32_t indexCountOf(const CBatchMesh::SBatch& batch) {
    return batch.meshBuffer ? batch.meshBuffer->getPrimitiveStream().elementCount : 0;
}

}  // namespace

// Tests, for each plane, the box corner that lies furthest against the normal, so a positive
// distance there puts the whole box on the outer side. For the plane x = 4 with normal (1, 0, 0),
// a box from x = 5 to 8 is tested at 5, gives 1 and is rejected. A box outside the frustum that no
// single plane rejects still passes, which costs a needless draw but hides nothing.
bool SFrustumBoxIntersector::operator()(const core::aabbox3df& segment) const {
    for (const core::plane3df& plane : frustum->planes) {
        core::vector3df corner;
        for (std::size_t axis = 0; axis < 3; ++axis)
            corner[axis] = plane.normal[axis] >= 0 ? segment.minEdge[axis] : segment.maxEdge[axis];
        if (plane.getDistanceTo(corner) > 0) return false;
    }
    return true;
}

CBatchSceneNode::CBatchSceneNode(std::int32_t id)
    : IMeshSceneNode(id), m_mesh(makeRef<CBatchMesh>()), m_registerSolidBatchesOnce(true) {
    setAutomaticCulling(E_CULLING_TYPE::FrustumBox);
}

CBatchSceneNode::CBatchSceneNode(std::int32_t id, boost::intrusive_ptr<CBatchMesh> mesh, bool registerSolidBatchesOnce)
    : IMeshSceneNode(id), m_mesh(std::move(mesh)), m_registerSolidBatchesOnce(registerSolidBatchesOnce) {}

CBatchSceneNode::CBatchSceneNode(std::int32_t id, boost::intrusive_ptr<CBatchMesh> mesh, CSceneManager* sceneManager)
    : IMeshSceneNode(id), m_mesh(std::move(mesh)), m_registerSolidBatchesOnce(true) {
    setSceneManager(sceneManager);
}

CBatchSceneNode::~CBatchSceneNode() = default;

void CBatchSceneNode::onChangedSceneManager() {
    IMeshSceneNode::onChangedSceneManager();
    if (CSceneManager* manager = getSceneManager(); manager && m_mesh) m_mesh->setFrameClock(manager->getTimer());
}

// The + 1 gives 1 rather than 0 when there is no manager or the timer reads 0, so a segment whose
// lastVisibleTick is 0 is not taken for one already listed in this frame.
std::uint32_t CBatchSceneNode::frameStamp() const {
    const CSceneManager* manager = getSceneManager();
    return (manager ? manager->getTimer()->getTickCount() : 0) + 1;
}

// Setting up

void CBatchSceneNode::setup(bool defer, video::IVideoDriver* driver) {
    m_solidBatchCount = m_pendingTransparentBatch = static_cast<std::int32_t>(m_mesh->sort(driver));
    m_mesh->updateBoundingBox();
    m_mesh->initStaticSegmentBoundingBoxes();
    m_mesh->init();
    // After a deferred setup the caller must run postCompile() before the node is registered,
    // because the visible lists have no room until then.
    if (!defer) postCompile();
}

void CBatchSceneNode::postCompile() {
    const std::uint32_t batches = m_mesh->getBatchCount();
    // A negative count means that no sort has supplied it. The solid batches are then the leading
    // ones up to the first with a transparent material; a batch without a material counts as
    // solid.
    if (m_solidBatchCount < 0) {
        std::uint32_t solid = 0;
        while (solid < batches && !(m_mesh->getMaterial(solid) && m_mesh->getMaterial(solid)->isTransparent())) ++solid;
        m_solidBatchCount = m_pendingTransparentBatch = static_cast<std::int32_t>(solid);
    }
    m_visibility.assign(batches, {});
    m_visibleLists.assign(m_mesh->getSegmentCount(), 0);
    std::uint32_t offset = 0;
    m_maxSolidIndexCount = m_maxTransparentIndexCount = 0;
    for (std::uint32_t b = 0; b < batches; ++b) {
        // All visible lists share one array, and each batch owns a slice with one place per
        // segment. Batches of 3, 5 and 2 segments start at 0, 3 and 8.
        m_visibility[b].listOffset = offset;
        offset += m_mesh->getBatch(b).getSegmentCount();
        // The largest index count of each group sizes the scratch memory for any batch of that
        // group. This holds as long as the segments of a batch together cover no more indices than
        // its primitive stream has.
        std::uint32_t& most =
            b < static_cast<std::uint32_t>(m_solidBatchCount) ? m_maxSolidIndexCount : m_maxTransparentIndexCount;
        most = std::max(most, indexCountOf(m_mesh->getBatch(b)));
    }
    invalidateVisibleIndexCache(AllBatches);
}

void CBatchSceneNode::setVisibleIndexCache(bool on) {
    if (on == m_hasVisibleIndexCache) return;
    m_hasVisibleIndexCache = on;
    if (!on) {
        m_indexCache.clear();
        m_indexCacheArea.clear();
        m_indexCacheArea.shrink_to_fit();
    } else if (m_mesh->getBatchCount() != 0 && m_solidBatchCount >= 0) {
        // Before setup the solid batches are not known yet: postCompile builds the cache then.
        invalidateVisibleIndexCache(AllBatches);
    }
}

// For one batch this only marks its packed indices as out of date. For AllBatches it lays the
// cache out anew, which drops the stored indices and marks every solid batch as changed so that
// its next draw with visible segments refills them.
void CBatchSceneNode::invalidateVisibleIndexCache(std::uint32_t batch) {
    if (!m_hasVisibleIndexCache) return;
    if (batch != AllBatches) {
        if (batch < m_visibility.size()) m_visibility[batch].changed = true;
        return;
    }
    if (m_solidBatchCount <= 0) return;
    const auto solid = static_cast<std::uint32_t>(m_solidBatchCount);
    m_indexCache.assign(solid, {});
    std::uint32_t total = 0;
    for (std::uint32_t b = 0; b < solid; ++b) {
        const std::uint32_t count = indexCountOf(m_mesh->getBatch(b));
        // Each solid batch gets room for all its indices, so a change in visibility never moves
        // another batch's part. Batches of 600 and 300 indices start at 0 and 600 in an area of
        // 900.
        m_indexCache[b] = {0, count, total};
        total += count;
        if (b < m_visibility.size()) m_visibility[b].changed = true;
    }
    m_indexCacheArea.assign(total, 0);
}

// Registration

std::uint32_t CBatchSceneNode::clearVisibleSegments() {
    // Only the counts are reset; the old positions stay in the lists but are out of reach.
    // lastCount is kept, since the next registration compares against it.
    for (SVisibility& visibility : m_visibility) visibility.visibleCount = 0;
    return static_cast<std::uint32_t>(m_visibility.size());
}

void CBatchSceneNode::appendVisible(std::uint32_t batch, CBatchMesh::SSegment& segment, std::uint32_t stamp) {
    SVisibility& visibility = m_visibility[batch];
    // A segment whose stamp differs from the batch's tick was not listed when the batch was last
    // registered, so the packed indices no longer fit. If A and B were listed at tick 40 and now A
    // and C are, C reveals the change; if only A is left, the comparison with lastCount reveals
    // it. The test has to come before the segment gets its new stamp.
    if (visibility.tick != segment.lastVisibleTick) visibility.changed = true;
    segment.lastVisibleTick = stamp;
    // The subtraction yields the segment's index in the whole mesh, so the segment must be an
    // element of the mesh's contiguous record array and not a copy.
    const auto position = static_cast<std::uint32_t>(&segment - &m_mesh->getSegmentRecord(0));
    m_visibleLists[visibility.listOffset + visibility.visibleCount++] = position;
}

template <class Intersector>
void CBatchSceneNode::addVisibleSegments(std::uint32_t batch, const Intersector& intersector) {
    const CBatchMesh::SBatch& record = m_mesh->getBatch(batch);
    const std::uint32_t stamp = frameStamp();
    for (std::uint32_t k = record.firstSegment; k < record.endSegment; ++k) {
        CBatchMesh::SSegment& segment = m_mesh->getSegmentRecord(k);
        // Skipping a segment that already has this frame's stamp keeps it from being listed twice,
        // which could overrun the batch's slice.
        if (segment.lastVisibleTick == stamp || !isSegmentVisible(segment)) continue;
        // A segment without a box cannot be tested and counts as visible.
        if (segment.box && !intersector(*segment.box)) continue;
        appendVisible(batch, segment, stamp);
    }
}

// The template's body is in this source file, so other files can use only the intersectors
// instantiated here. A new intersector type needs its own line.
template void CBatchSceneNode::addVisibleSegments(std::uint32_t, const SUniverseIntersector&);
template void CBatchSceneNode::addVisibleSegments(std::uint32_t, const SBoxIntersector&);
template void CBatchSceneNode::addVisibleSegments(std::uint32_t, const SFrustumBoxIntersector&);
template void CBatchSceneNode::addVisibleSegments(std::uint32_t, const SFrustumBoxIntersector3&);

std::uint32_t CBatchSceneNode::updateInfo(std::uint32_t first, std::uint32_t end) {
    std::uint32_t total = 0;
    for (std::uint32_t b = first; b < end && b < m_visibility.size(); ++b) {
        SVisibility& visibility = m_visibility[b];
        if (visibility.visibleCount == 0) continue;
        // The tick moves only after the batch's segments have been listed, because appendVisible()
        // compares their stamps with the previous one. Batches with nothing visible keep their old
        // tick.
        visibility.tick = frameStamp();
        if (visibility.visibleCount != visibility.lastCount) visibility.changed = true;
        total += visibility.visibleCount;
    }
    return total;
}

void CBatchSceneNode::registerSolidBatches() {
    CSceneManager* manager = getSceneManager();
    for (std::uint32_t b = 0; b < static_cast<std::uint32_t>(m_solidBatchCount); ++b) {
        SVisibility& visibility = m_visibility[b];
        if (visibility.visibleCount != 0)
            manager->registerNodeForRendering(this, m_mesh->getMaterial(b), b + 1, E_SCENE_NODE_RENDER_PASS::Solid,
                                              nullptr, UseRenderingLayer);
        visibility.tick = frameStamp();
        if (visibility.visibleCount != visibility.lastCount) visibility.changed = true;
    }
}

// Queues every visible segment by itself, with its own centre and layer, so that segments of
// different batches and nodes can be drawn interleaved.
void CBatchSceneNode::registerTransparentBatches() {
    CSceneManager* manager = getSceneManager();
    for (auto b = static_cast<std::uint32_t>(m_solidBatchCount); b < m_mesh->getBatchCount(); ++b) {
        SVisibility& visibility = m_visibility[b];
        const CBatchMesh::SBatch& batch = m_mesh->getBatch(b);
        for (std::uint32_t v = 0; v < visibility.visibleCount; ++v) {
            const CBatchMesh::SSegment& segment = m_mesh->getSegmentRecord(m_visibleLists[visibility.listOffset + v]);
            // The pointer argument carries the segment's global index as a number; it is not an
            // address and must not be dereferenced.
            const core::vector3df center =
                m_mesh->getSegmentCenter(reinterpret_cast<const void*>(std::uintptr_t{segment.globalIndex}));
            // The list holds mesh-wide indices, while the render data counts from the batch's
            // first segment. For batch 3 starting at segment 40, list entry 42 gives position 2
            // and data 3 + 3 * 0x10000 = 0x30003.
            const std::uint32_t position = m_visibleLists[visibility.listOffset + v] - batch.firstSegment;
            manager->registerNodeForRendering(this, m_mesh->getMaterial(b), b + (position + 1) * PositionStep,
                                              E_SCENE_NODE_RENDER_PASS::Transparent, &center, segment.layer);
        }
        visibility.tick = frameStamp();
        // The list is emptied once its segments are queued, because renderTransparentSegment()
        // uses the same slice to gather them again in the order in which they are drawn.
        visibility.visibleCount = 0;
    }
}

bool CBatchSceneNode::onRegisterSceneNode() {
    if (!isVisible()) return true;
    CSceneManager* manager = getSceneManager();
    preRegisterSceneNode();
    // Clearing comes before the culling test, so a culled node does not keep the lists of an
    // earlier frame.
    clearVisibleSegments();
    if (!manager || m_solidBatchCount < 0 || manager->isCulled(this)) return true;

    const bool culling = manager->isAutomaticCullingEnabled();
    E_CULLING_TYPE mode = E_CULLING_TYPE::Off;
    const SViewFrustum* frustum = nullptr;
    if (culling) {
        mode = m_segmentCulling;
        if (const ICameraSceneNode* camera = manager->getActiveCamera()) frustum = camera->getViewFrustum();
        // The manager's own culling is off while this node queues its parts and is switched back
        // on at the end, only if it was on before. A return added in between would leave it off
        // for the nodes that follow.
        manager->setAutomaticCullingEnabled(false);
    }
    // Without a camera there is nothing to cull against.
    if (!frustum &&
        (mode == E_CULLING_TYPE::Box || mode == E_CULLING_TYPE::FrustumBox || mode == E_CULLING_TYPE::FrustumBox3))
        mode = E_CULLING_TYPE::Off;
    for (std::uint32_t b = 0; b < m_mesh->getBatchCount(); ++b) {
        switch (mode) {
        case E_CULLING_TYPE::Off:
        // There is no sphere test for segments, so this mode lists the same ones as Off: all that
        // isSegmentVisible() accepts.
        case E_CULLING_TYPE::FrustumSphere: addVisibleSegments(b, SUniverseIntersector{}); break;
        case E_CULLING_TYPE::Box: addVisibleSegments(b, SBoxIntersector{frustum->boundingBox}); break;
        case E_CULLING_TYPE::FrustumBox: addVisibleSegments(b, SFrustumBoxIntersector{frustum}); break;
        case E_CULLING_TYPE::FrustumBox3: addVisibleSegments(b, SFrustumBoxIntersector3{frustum}); break;
        default: break;
        }
    }
    if (!m_registerSolidBatchesOnce) {
        // Otherwise one entry with data 0 stands for all solid batches, and it is left out when
        // none of them has a visible segment.
        registerSolidBatches();
    } else if (updateInfo(0, static_cast<std::uint32_t>(m_solidBatchCount)) != 0) {
        manager->registerNodeForRendering(this, nullptr, 0, E_SCENE_NODE_RENDER_PASS::Automatic, nullptr,
                                          UseRenderingLayer);
    }
    registerTransparentBatches();
    if (culling) manager->setAutomaticCullingEnabled(true);
    return true;
}

// Drawing

std::uint32_t CBatchSceneNode::computeMaxIndices(std::uint32_t batch) const {
    const SVisibility& visibility = m_visibility[batch];
    std::uint32_t total = 0;
    for (std::uint32_t v = 0; v < visibility.visibleCount; ++v) {
        const CBatchMesh::SSegment& segment = m_mesh->getSegmentRecord(m_visibleLists[visibility.listOffset + v]);
        total += segment.endIndex - segment.firstIndex;
    }
    return total;
}

// Packs the index ranges of the visible segments one after another and returns how many indices
// were written. Segments with ranges 0 to 6 and 12 to 18 fill places 0 to 11 and give 12. Indices
// are 16 bits wide, and the destination must have room for the sum, since nothing is checked
// during the copy.
std::uint32_t CBatchSceneNode::updateIndices(std::uint32_t batch, video::IBuffer* destination,
                                             const video::IBuffer* source) {
    SVisibility& visibility = m_visibility[batch];
    const video::CPrimitiveStream& primitives = m_mesh->getBatch(batch).meshBuffer->getPrimitiveStream();
    video::CBufferMapping<std::uint16_t> to(destination);
    // The source is mapped from the stream's offset on, so a segment's firstIndex counts from
    // there and not from the start of the buffer.
    const video::CBufferMapping<const std::uint16_t> from(source, video::E_BUFFER_READ_MAP_ACCESS::Read,
                                                          primitives.offset);
    std::uint32_t written = 0;
    if (to && from) {
        for (std::uint32_t v = 0; v < visibility.visibleCount; ++v) {
            const CBatchMesh::SSegment& segment = m_mesh->getSegmentRecord(m_visibleLists[visibility.listOffset + v]);
            const std::uint32_t count = segment.endIndex - segment.firstIndex;
            std::memcpy(to.get() + written, from.get() + segment.firstIndex, count * sizeof(std::uint16_t));
            written += count;
        }
    }
    visibility.changed = false;
    ++m_indexUpdates;
    return written;
}

void CBatchSceneNode::drawBatch(video::IVideoDriver* driver, std::uint32_t batchIndex,
                                const boost::intrusive_ptr<video::IBuffer>& indices, std::uint32_t count) {
    const CBatchMesh::SBatch& batch = m_mesh->getBatch(batchIndex);
    const video::CPrimitiveStream& source = batch.meshBuffer->getPrimitiveStream();
    // Only the index buffer, its offset and the count are replaced. The vertex range stays that of
    // the source stream, because the packed indices still refer to the original vertices.
    const video::CPrimitiveStream primitives{
        indices, 0, count, source.vertexStart, source.vertexEnd, source.indexType, source.primitiveType};
    driver->setMaterial(batch.material, batch.attributeMap);
    driver->draw(*batch.meshBuffer->getVertexStreams(), primitives);
}

void CBatchSceneNode::renderSolidBatch(video::IVideoDriver* driver, std::uint32_t batchIndex) {
    SVisibility& visibility = m_visibility[batchIndex];
    const CBatchMesh::SBatch& batch = m_mesh->getBatch(batchIndex);
    if (visibility.visibleCount != 0 && batch.meshBuffer) {
        const video::IBuffer* source = batch.meshBuffer->getPrimitiveStream().indexBuffer.get();
        if (!m_hasVisibleIndexCache || batchIndex >= m_indexCache.size()) {
            // The size is in indices and is doubled for bytes. The stored maximum serves all solid
            // batches; if it is 0, the visible segments of this batch are added up instead.
            const std::uint32_t size = m_maxSolidIndexCount != 0 ? m_maxSolidIndexCount : computeMaxIndices(batchIndex);
            void* scratch = size != 0 ? core::allocProcessBuffer(2u * size) : nullptr;
            const auto indices = driver->createBuffer(video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly,
                                                      2u * size, scratch, false);
            const std::uint32_t count = scratch ? updateIndices(batchIndex, indices.get(), source) : 0;
            drawBatch(driver, batchIndex, indices, count);
            // The index buffer points into the scratch memory, so it can be released only after
            // the draw.
            core::releaseProcessBuffer(scratch);
        } else {
            SIndexCacheEntry& entry = m_indexCache[batchIndex];
            if (entry.capacity == 0) {
                drawBatch(driver, batchIndex, nullptr, entry.count);
            } else {
                const auto indices =
                    driver->createBuffer(video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly,
                                         2u * entry.capacity, m_indexCacheArea.data() + entry.offset, false);
                // An unchanged batch draws the indices and the count stored by an earlier frame,
                // which saves both mapping and copying.
                if (visibility.changed) entry.count = updateIndices(batchIndex, indices.get(), source);
                drawBatch(driver, batchIndex, indices, entry.count);
            }
        }
    }
    // Recorded even when nothing was drawn, so a batch that goes from 4 visible segments to 0 and
    // back to 4 is seen as changed.
    visibility.lastCount = visibility.visibleCount;
}

// Draws the segments gathered for the pending transparent batch in one call and empties its list.
// With nothing gathered it does nothing, so it can be called at any break between runs.
void CBatchSceneNode::flushTransparentBatch(video::IVideoDriver* driver) {
    if (m_pendingTransparentBatch < 0 || m_pendingTransparentBatch >= static_cast<std::int32_t>(m_visibility.size()))
        return;
    const auto batchIndex = static_cast<std::uint32_t>(m_pendingTransparentBatch);
    SVisibility& visibility = m_visibility[batchIndex];
    if (visibility.visibleCount == 0) return;
    const std::uint32_t size =
        m_maxTransparentIndexCount != 0 ? m_maxTransparentIndexCount : computeMaxIndices(batchIndex);
    const CBatchMesh::SBatch& batch = m_mesh->getBatch(batchIndex);
    if (size != 0 && batch.meshBuffer) {
        void* scratch = core::allocProcessBuffer(2u * size);
        if (!m_transparentIndices)
            m_transparentIndices = driver->createBuffer(video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly,
                                                        2u * size, scratch, false);
        else
            m_transparentIndices->reset(2u * size, scratch, false);
        const std::uint32_t count = updateIndices(batchIndex, m_transparentIndices.get(),
                                                  batch.meshBuffer->getPrimitiveStream().indexBuffer.get());
        drawBatch(driver, batchIndex, m_transparentIndices, count);
        // The buffer object is kept for the next flush, so it has to let go of the scratch memory
        // before that is released.
        m_transparentIndices->reset(0, nullptr, false);
        core::releaseProcessBuffer(scratch);
    }
    visibility.visibleCount = 0;
}

void CBatchSceneNode::renderTransparentSegment(video::IVideoDriver* driver, CBatchMesh::SSegment* segment) {
    const std::uint32_t batchIndex = segment->getBatch();
    // An empty list means that this segment starts a new run, so the run of the previous batch
    // must be drawn first to keep the order. For segments A0, A1, B0, the first two are gathered
    // and B0 makes them draw in one call.
    if (m_visibility[batchIndex].visibleCount == 0) {
        flushTransparentBatch(driver);
        m_pendingTransparentBatch = static_cast<std::int32_t>(batchIndex);
    }
    appendVisible(batchIndex, *segment, frameStamp());
    CSceneManager* manager = getSceneManager();
    // When another node comes next, or none, the run ends here; otherwise the gathered segments
    // would be drawn after that node's or not at all.
    if (!manager || manager->getNextRenderedNode() != this) flushTransparentBatch(driver);
}

void CBatchSceneNode::render(RenderData data) {
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = manager ? manager->getCurrentDriver() : nullptr;
    if (!driver || m_solidBatchCount < 0) return;
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, getAbsoluteTransformation());
    // Batching is off for all draws of this call, whose index data may lie in scratch memory that
    // is released as soon as the draw returns.
    const video::CScopedDriverOption unbatched(*driver, video::DriverOption::Batching, false);
    if (data == 0) {
        for (std::uint32_t b = 0; b < static_cast<std::uint32_t>(m_solidBatchCount); ++b) renderSolidBatch(driver, b);
    } else if (data < PositionStep) {
        if (data - 1 < m_mesh->getBatchCount()) renderSolidBatch(driver, static_cast<std::uint32_t>(data - 1));
    } else {
        const auto batchIndex = static_cast<std::uint32_t>(data & 0xFFFF);
        // Undoes the packing of registerTransparentBatches(): 0x30003 gives batch 3 and position
        // 2. Values outside the mesh draw nothing.
        const auto position = static_cast<std::uint32_t>(data / PositionStep) - 1;
        if (batchIndex < m_mesh->getBatchCount() && position < m_mesh->getBatch(batchIndex).getSegmentCount())
            renderTransparentSegment(driver,
                                     &m_mesh->getSegmentRecord(m_mesh->getBatch(batchIndex).firstSegment + position));
    }
}

// Shows the boxes of the segments now in the batch's list. For a transparent batch these are just
// the ones gathered and not yet flushed, since registration empties its list.
void CBatchSceneNode::renderBatchBBoxes(video::IVideoDriver* driver, std::uint32_t batch) {
    driver->setMaterial(driver->getMaterialRendererManager()->createMaterialInstance(video::E_MATERIAL_TYPE{}));
    const SVisibility& visibility = m_visibility[batch];
    for (std::uint32_t v = 0; v < visibility.visibleCount; ++v) {
        const CBatchMesh::SSegment& segment = m_mesh->getSegmentRecord(m_visibleLists[visibility.listOffset + v]);
        if (segment.box) driver->draw3DBox(*segment.box, video::SColor(0, 255, 0, 255));
    }
}

// Attributes

void CBatchSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IMeshSceneNode::serializeAttributes(out, options);
    if (!out) return;
    out->addEnum("SegmentAutomaticCulling", cullingNamePosition(m_segmentCulling), AutomaticCullingNames);
    out->addBool("RegisterSolidBatchesOnce", m_registerSolidBatchesOnce);
    out->addBool("HasVisibleIndexCache", m_hasVisibleIndexCache);
    // The two maxima and the solid batch count are written for information only:
    // deserializeAttributes() does not read them, as setup derives them from the mesh.
    out->addInt("Max index count (solid)", static_cast<std::int32_t>(m_maxSolidIndexCount));
    out->addInt("Max index count (transparent)", static_cast<std::int32_t>(m_maxTransparentIndexCount));
    out->addInt("Solid batch count", m_solidBatchCount);
}

void CBatchSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IMeshSceneNode::deserializeAttributes(in, options);
    if (!in) return;
    m_segmentCulling = cullingModeAt(in->getEnum("SegmentAutomaticCulling", AutomaticCullingNames));
    m_registerSolidBatchesOnce = in->getBool("RegisterSolidBatchesOnce");
    // Goes through the setter, because a change of the flag also has to build the cache or free
    // its memory.
    setVisibleIndexCache(in->getBool("HasVisibleIndexCache"));
}

}  // namespace kelvor::scene
