#pragma once

#include "kelvor/os/ITimer.h"
#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/driver/CDriverBinding.h"

#include <cstdint>
#include <vector>

namespace kelvor::io {
class IReadFile;
class IWriteFile;
}  // namespace kelvor::io

namespace kelvor::video {
class CVertexAttributeMap;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::scene {

class CBatchMesh;

/// Makes the materials of a batch file's batches from its member "materials.zozi".
class IBatchMaterialLoader {
public:
    /// Called once, before any material is asked for; false when the member cannot be read.
    virtual bool open(io::IReadFile* materials) = 0;
    /// Null when the file has no such material.
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint16_t index) = 0;

protected:
    ~IBatchMaterialLoader() = default;
};

/// Told after a dynamic segment's content is updated.
class IBatchMeshUpdateListener {
public:
    virtual void onSegmentUpdated(CBatchMesh& mesh, std::uint32_t segment, bool rebaked, bool flag) = 0;

protected:
    ~IBatchMeshUpdateListener() = default;
};

/// The mesh of a compiled scene: batches, each one static mesh buffer with its own material, and for each batch a run
/// of segments, each the place of one compiled draw in the batch's buffers, with a box to cull it by and the layer
/// of its node. A static segment's box is computed once; a dynamic one is fed from a live mesh buffer, whose driver
/// binding sends its processed vertices straight into the segment, and uses its node's box.
class CBatchMesh : public IMesh, public video::IBatchSegmentSource {
public:
    /// Bytes of one segment in a batch file, before what a subclass keeps for each.
    static constexpr std::uint32_t SegmentRecordSize = 44;

    struct SSegmentInfo {
        std::uint32_t batch = 0;
        std::uint32_t position = 0;  ///< Inside the batch.
    };

    struct SSegment {
        const std::vector<SSegmentInfo>* segmentTable = nullptr;
        std::uint32_t globalIndex = 0;
        CMeshBuffer* sourceBuffer = nullptr;  ///< Null for a static segment.
        core::aabbox3df* box = nullptr;
        std::uint32_t firstIndex = 0;
        std::uint32_t endIndex = 0;
        std::uint32_t reservedEndIndex = 0;
        std::uint32_t lastVisibleTick = 0;
        bool visible = true;
        bool ownsBox = false;  ///< The box comes from the pool and goes back with the segment.
        std::int16_t layer = 0;
        std::uint16_t firstVertex = 0;
        std::uint16_t endVertex = 0;
        std::uint16_t reservedEndVertex = 0;

        std::uint32_t getBatch() const { return (*segmentTable)[globalIndex].batch; }
        /// Every field of the other; an owned box is duplicated, a borrowed one shared.
        void clone(const SSegment& other);
        /// With a source, borrows its box; without, drops the box.
        void setSourceBuffer(CMeshBuffer* source, core::aabbox3df* sourceBox);
        void releaseBox();

        /// The 49 bytes of its record in a batch file; load gives it a box of its own.
        bool save(io::IWriteFile* file, bool swap) const;
        bool load(io::IReadFile* file, bool swap);
    };

    struct SBatch {
        boost::intrusive_ptr<CMeshBuffer> meshBuffer;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> attributeMap;
        std::uint16_t firstSegment = 0;
        std::uint16_t endSegment = 0;
        std::uint16_t staticSegmentCount = 0;

        std::uint32_t getSegmentCount() const { return endSegment - firstSegment; }
    };

    explicit CBatchMesh(std::uint32_t recordSize = SegmentRecordSize);
    ~CBatchMesh() override;

    // IMesh

    /// Batch meshes are not cloned: null.
    boost::intrusive_ptr<IMesh> clone() const override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_batches.size()); }
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t index) const override;
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    /// Recomputed first when the static boxes are dirty, or at most once a tick while there are dynamic batches.
    const core::aabbox3df& getBoundingBox() const override;
    /// Holds until the next recomputation.
    void setBoundingBox(const core::aabbox3df& box) override;

    // The batch file: a zip archive of stored members, little-endian unless `byteOrder` is os::EE_BIG.

    /// Every member but the materials; the streaming offsets on request. False when a write falls short.
    /// The clock whose ticks mark a new frame for the dynamic segments' boxes, its scene's; without one they are
    /// measured again at every question.
    void setFrameClock(ITimer* clock) { m_frameClock = clock; }

    virtual bool save(io::IWriteFile* file, video::IVideoDriver* driver, std::uint32_t byteOrder,
                      bool writeStreamingInfo, bool unused = false) const;
    /// Into this empty mesh. False, with the mesh left empty, when a member is missing, cut short or inconsistent,
    /// or when there are no materials: the batches cannot be drawn without them.
    virtual bool load(io::IReadFile* file, video::IVideoDriver* driver, IBatchMaterialLoader& materials);
    /// A segment's first and end index.
    virtual void getIndexRange(std::uint32_t segment, std::uint32_t& first, std::uint32_t& end) const;
    virtual void init() {}
    /// What a subclass keeps after the first bytes of each segment record.
    virtual void saveSegmentExtraData(io::IWriteFile*, const SSegment&) const {}
    virtual void loadSegmentExtraData(io::IReadFile*, SSegment&) {}

    // Filling

    /// A batch whose segments start at the present count; its index.
    std::uint32_t addBatch();
    /// A segment at the end of the last batch, after that batch's last segment; its global index.
    std::uint32_t addSegment(std::uint16_t vertexCount, std::uint32_t indexCount, std::int16_t layer);
    /// The buffer, a clone of the material under a random name, and an attribute map for both.
    void setBuffer(std::uint32_t batch, boost::intrusive_ptr<CMeshBuffer> buffer, const video::CMaterial& material);

    /// Solid batches first, static segments before dynamic ones in each batch, sources linked; the solid count.
    std::uint32_t sort(const video::IVideoDriver* driver);
    /// Transparent batches behind the solid ones; `permutation[k]` is the former index of the batch now at k. The
    /// number of solid batches.
    std::uint32_t sortBatches(const video::IVideoDriver* driver, std::uint32_t* permutation);
    void initStaticSegmentBoundingBoxes();
    void updateBoundingBox() const;

    /// The center of the segment's box, or of its vertices without one. The segment is its global index.
    core::vector3df getSegmentCenter(const void* segment) const;
    /// Bakes the source anew into its dynamic segment when `rebake` is set, then tells the listener.
    void updateSegmentContent(const void* segment, const CMeshBuffer& source, std::uint32_t rebake, bool flag,
                              const video::CMaterial& material,
                              const boost::intrusive_ptr<video::CVertexAttributeMap>& attributeMap,
                              const video::IVideoDriver& driver);
    /// Batches without dynamic segments get quantized buffers.
    void quantizeComponents(bool normalsAs16Bit, bool quantizePositions, video::IVideoDriver* driver);
    /// Unlinks the sources and removes everything.
    void clear();
    void strip();

    // Access

    std::uint32_t getBatchCount() const { return static_cast<std::uint32_t>(m_batches.size()); }
    SBatch& getBatch(std::uint32_t index) { return m_batches[index]; }
    const SBatch& getBatch(std::uint32_t index) const { return m_batches[index]; }
    std::uint32_t getSegmentCount() const { return static_cast<std::uint32_t>(m_segments.size()); }
    /// By storage position.
    SSegment& getSegmentRecord(std::uint32_t position) { return m_segments[position]; }
    const SSegment& getSegmentRecord(std::uint32_t position) const { return m_segments[position]; }
    /// By global index.
    SSegment& getSegment(std::uint32_t globalIndex);
    const SSegment& getSegment(std::uint32_t globalIndex) const;
    const std::vector<SSegmentInfo>& getSegmentTable() const { return m_segmentTable; }
    std::uint32_t getDynamicBatchCount() const { return m_dynamicBatchCount; }
    std::uint32_t getRecordSize() const { return m_recordSize; }
    void setUpdateListener(IBatchMeshUpdateListener* listener) { m_listener = listener; }

    SSegmentVertices getSegmentVertices(std::uint32_t segment) const override;

protected:
    bool loadMembers(io::IReadFile* file, video::IVideoDriver* driver, IBatchMaterialLoader& materials);
    /// The box of a segment's vertices, decoded.
    core::aabbox3df computeSegmentBox(const SBatch& batch, const SSegment& segment) const;
    /// Packs the static segments' data before the dynamic ones' in one batch.
    void relayBatch(std::uint32_t batchIndex);
    std::uint32_t frameTick() const;

    std::vector<SSegment> m_segments;
    std::vector<SSegmentInfo> m_segmentTable;
    std::vector<SBatch> m_batches;
    std::vector<core::aabbox3df> m_staticSegmentBoxes;
    mutable core::aabbox3df m_staticBox;
    mutable core::aabbox3df m_boundingBox;
    std::uint32_t m_dynamicBatchCount = 0;
    boost::intrusive_ptr<ITimer> m_frameClock;
    mutable std::uint32_t m_lastUpdateTick = ~0u;
    std::uint32_t m_recordSize;
    mutable bool m_staticBoxesDirty = true;
    IBatchMeshUpdateListener* m_listener = nullptr;
};

/// The passes of all techniques of the map: its attribute maps take 30 bytes each in a batch file.
std::uint32_t getNbVertexAttributeMapsDataSize(const video::CMaterialVertexAttributeMap& map);

}  // namespace kelvor::scene
