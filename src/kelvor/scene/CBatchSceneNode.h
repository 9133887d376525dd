#pragma once

#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/SViewFrustum.h"
#include "kelvor/scene/mesh/CBatchMesh.h"

#include <vector>

namespace kelvor::video {
class IBuffer;
}

namespace kelvor::scene {

/// Lets every segment through.
struct SUniverseIntersector {
    bool operator()(const core::aabbox3df&) const { return true; }
};
/// Segments whose box overlaps the frustum's, bounds included.
struct SBoxIntersector {
    core::aabbox3df box;
    bool operator()(const core::aabbox3df& segment) const { return segment.intersectsWithBox(box); }
};
/// Segments that no plane of the frustum has wholly outside.
struct SFrustumBoxIntersector {
    const SViewFrustum* frustum;
    bool operator()(const core::aabbox3df& segment) const;
};
/// The lenient test of the left, right and far planes.
struct SFrustumBoxIntersector3 {
    const SViewFrustum* frustum;
    bool operator()(const core::aabbox3df& segment) const { return frustum->intersectsWithoutBoxTest3(segment); }
};

/// Draws a batch mesh, culled segment by segment against the active camera: each solid batch in one call over the
/// indices of its visible segments, and each visible segment of a transparent batch as an entry of its own, sorted
/// back to front, those of one batch that follow one another merged again into one call.
class CBatchSceneNode : public IMeshSceneNode {
public:
    static constexpr E_SCENE_NODE_TYPE Type = makeNodeType("basn");

    /// With a new empty mesh.
    explicit CBatchSceneNode(std::int32_t id);
    CBatchSceneNode(std::int32_t id, boost::intrusive_ptr<CBatchMesh> mesh, bool registerSolidBatchesOnce = true);
    CBatchSceneNode(std::int32_t id, boost::intrusive_ptr<CBatchMesh> mesh, CSceneManager* sceneManager);
    ~CBatchSceneNode() override;

    /// Ignored: the node's mesh is fixed.
    void setMesh(const boost::intrusive_ptr<IMesh>&) override {}
    boost::intrusive_ptr<IMesh> getMesh() const override { return m_mesh; }
    const boost::intrusive_ptr<CBatchMesh>& getBatchMesh() const { return m_mesh; }

    /// Sorts the mesh and computes its boxes; then, unless deferred, postCompile.
    virtual void setup(bool defer, video::IVideoDriver* driver);
    /// Makes the visibility records and the index cache.
    virtual void postCompile();
    virtual void preRegisterSceneNode() {}
    virtual bool isSegmentVisible(const CBatchMesh::SSegment& segment) const { return segment.visible; }
    /// Copies the visible segments' indices of a batch from the source into the destination; their number.
    virtual std::uint32_t updateIndices(std::uint32_t batch, video::IBuffer* destination, const video::IBuffer* source);

    bool onRegisterSceneNode() override;
    void render(RenderData data) override;
    /// The baked geometry is in world space: both boxes are the mesh's.
    const core::aabbox3df& getBoundingBox() const override { return m_mesh->getBoundingBox(); }
    const core::aabbox3df& getTransformedBoundingBox() const override { return m_mesh->getBoundingBox(); }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override {
        return m_mesh->getMaterial(index);
    }
    std::uint32_t getMaterialCount() const override { return m_mesh->getBatchCount(); }
    E_SCENE_NODE_TYPE getType() const override { return Type; }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    E_CULLING_TYPE getSegmentCulling() const { return m_segmentCulling; }
    void setSegmentCulling(E_CULLING_TYPE culling) { m_segmentCulling = culling; }
    std::int32_t getSolidBatchCount() const { return m_solidBatchCount; }
    std::uint32_t getMaxSolidIndexCount() const { return m_maxSolidIndexCount; }
    std::uint32_t getMaxTransparentIndexCount() const { return m_maxTransparentIndexCount; }
    bool hasVisibleIndexCache() const { return m_hasVisibleIndexCache; }

    void setVisibleIndexCache(bool on);
    /// All ones: every batch.
    void invalidateVisibleIndexCache(std::uint32_t batch);
    /// Returns the batch count.
    std::uint32_t clearVisibleSegments();
    template <class Intersector>
    void addVisibleSegments(std::uint32_t batch, const Intersector& intersector);
    void registerSolidBatches();
    void registerTransparentBatches();
    /// Notes the frame of the batches that have visible segments; the number of those segments.
    std::uint32_t updateInfo(std::uint32_t first, std::uint32_t end);
    std::uint32_t computeMaxIndices(std::uint32_t batch) const;
    void renderSolidBatch(video::IVideoDriver* driver, std::uint32_t batch);
    void flushTransparentBatch(video::IVideoDriver* driver);
    void renderTransparentSegment(video::IVideoDriver* driver, CBatchMesh::SSegment* segment);
    /// Debugging: the boxes of a batch's visible segments, in green.
    void renderBatchBBoxes(video::IVideoDriver* driver, std::uint32_t batch);

    struct SVisibility {
        std::uint32_t visibleCount = 0;
        std::uint32_t lastCount = 0;  ///< When the batch was last drawn.
        std::uint32_t tick = 0;       ///< The last frame with visible segments.
        bool changed = true;          ///< The visible set differs from the one last turned into indices.
        std::uint32_t listOffset = 0;
    };
    struct SIndexCacheEntry {
        std::uint32_t count = 0;
        std::uint32_t capacity = 0;
        std::uint32_t offset = 0;  ///< In indices, into the cache's area.
    };
    const SVisibility& getVisibility(std::uint32_t batch) const { return m_visibility[batch]; }
    const SIndexCacheEntry& getIndexCacheEntry(std::uint32_t batch) const { return m_indexCache[batch]; }
    /// How many times indices were copied, for the cache's sake.
    std::uint32_t getIndexUpdateCount() const { return m_indexUpdates; }

protected:
    /// Hands the scene's clock to the mesh, whose dynamic boxes are measured once a frame.
    void onChangedSceneManager() override;

private:
    /// The frame's stamp, never 0, which a new segment carries.
    std::uint32_t frameStamp() const;
    void drawBatch(video::IVideoDriver* driver, std::uint32_t batch,
                   const boost::intrusive_ptr<video::IBuffer>& indices, std::uint32_t count);
    void appendVisible(std::uint32_t batch, CBatchMesh::SSegment& segment, std::uint32_t stamp);

    boost::intrusive_ptr<CBatchMesh> m_mesh;
    E_CULLING_TYPE m_segmentCulling = E_CULLING_TYPE::FrustumBox;
    std::uint32_t m_maxSolidIndexCount = 0;
    std::uint32_t m_maxTransparentIndexCount = 0;
    std::int32_t m_solidBatchCount = -1;
    bool m_registerSolidBatchesOnce;
    boost::intrusive_ptr<video::IBuffer> m_transparentIndices;
    bool m_hasVisibleIndexCache = true;
    std::vector<SIndexCacheEntry> m_indexCache;
    std::vector<std::uint16_t> m_indexCacheArea;
    std::vector<SVisibility> m_visibility;
    std::vector<std::uint32_t> m_visibleLists;  ///< Storage positions of the segments.
    std::int32_t m_pendingTransparentBatch = -1;
    std::uint32_t m_indexUpdates = 0;
};

}  // namespace kelvor::scene
