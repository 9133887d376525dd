#pragma once

#include "kelvor/core/math/vector3d.h"
#include "kelvor/video/driver/CNullDriver.h"

#include <cstdint>

namespace kelvor::scene {

class CAppendMeshBuffer;
class CBatchMesh;
class CMeshBuffer;
class CSceneManager;

/// One piece of geometry as the recording driver takes it.
struct SCompileInfo {
    boost::intrusive_ptr<const video::CVertexStreams> streams;
    const video::CPrimitiveStream* primitives = nullptr;
    /// The mesh buffer that the draw came from, when there was one.
    boost::intrusive_ptr<const CMeshBuffer> source;
    /// Filled only for a caller's own segment callback.
    CSceneManager* sceneManager = nullptr;
};

/// Told of every recorded segment: the batch mesh, the segment and the piece it holds.
class ISegmentCompileCallback {
public:
    virtual ~ISegmentCompileCallback() = default;
    virtual void operator()(CBatchMesh* mesh, void* segment, const SCompileInfo& info) = 0;
};

/// Told of every closed append buffer that holds vertices, with the material of its batch.
class IEndOfBatchCallback {
public:
    virtual ~IEndOfBatchCallback() = default;
    virtual void operator()(const CAppendMeshBuffer& buffer, boost::intrusive_ptr<video::CMaterial> material) = 0;
};

/// Says whether a draw may be split into clusters.
class ISplitSegmentChoiceCallback {
public:
    virtual ~ISplitSegmentChoiceCallback() = default;
    virtual bool operator()(CBatchMesh* mesh, void* segment, const SCompileInfo& info) = 0;
};

}  // namespace kelvor::scene

namespace kelvor::video {

/// The driver that a scene is compiled through. It draws nothing: every draw is baked, in world space, into an
/// append buffer, split into spatial clusters first when asked, and each piece is told to the segment callback. A
/// full buffer, or a material that the batch cannot take, closes the batch and tells the end-of-batch callback.
class CBatchDriver final : public CNullDriver {
public:
    /// The capacities are the append buffer's, in bytes. The real driver lends its device, managers and features.
    CBatchDriver(std::uint32_t vertexCapacity, std::uint32_t indexCapacity, IVideoDriver* driver);
    ~CBatchDriver() override;

    /// Records the draw; the binding is not used.
    void draw(const CVertexStreams& streams, const CPrimitiveStream& primitives, CDriverBinding** binding = nullptr,
              const scene::CMeshBuffer* source = nullptr) override;
    /// Closes the present batch.
    void flush() override;

    /// Makes the append buffer unless there is one.
    void initBuffer();
    /// Lets go of the append buffer, the baker and the driver's own drawing data.
    void releaseBuffer();

    void setEndOfBatchCallback(scene::IEndOfBatchCallback* callback) { m_endOfBatch = callback; }
    void setSegmentCallback(scene::ISegmentCompileCallback* callback) { m_segmentCallback = callback; }
    void setSplitChoiceCallback(scene::ISplitSegmentChoiceCallback* callback) { m_splitChoice = callback; }
    /// Splitting by vertex bytes per segment; 0 splits nothing.
    void setSegmentByteBudget(std::uint32_t budget) {
        m_segmentByteBudget = budget;
        m_splitByBudget = true;
    }
    /// Splitting on a grid; (0, 0, 0) splits nothing.
    void setGridCellSize(const core::vector3df& size) {
        m_gridCellSize = size;
        m_splitByBudget = false;
    }
    std::uint32_t getVertexCapacity() const { return m_vertexCapacity; }
    std::uint32_t getIndexCapacity() const { return m_indexCapacity; }

private:
    void thisAppendBatch(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                         const scene::CMeshBuffer* source);

    std::uint32_t m_vertexCapacity;
    std::uint32_t m_indexCapacity;
    scene::IEndOfBatchCallback* m_endOfBatch = nullptr;
    scene::ISegmentCompileCallback* m_segmentCallback = nullptr;
    scene::ISplitSegmentChoiceCallback* m_splitChoice = nullptr;
    scene::SCompileInfo m_info;
    core::vector3df m_gridCellSize{0, 0, 0};
    std::uint32_t m_segmentByteBudget = 0;
    bool m_splitByBudget = false;
};

}  // namespace kelvor::video
