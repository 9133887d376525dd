#pragma once

#include "kelvor/video/batch/CBatchDriver.h"
#include "kelvor/video/buffer/BufferTypes.h"
#include "kelvor/video/material/pass/SRenderState.h"

#include <cstdint>
#include <map>

namespace kelvor::scene {

class CBatchSceneNode;

/// What a closed batch becomes: its own copy of the batch material, the render state of that material's first pass,
/// and a static copy of the append buffer.
struct SBatchConfig {
    boost::intrusive_ptr<video::CMaterial> material;
    video::detail::renderpass::SRenderState renderState;
    boost::intrusive_ptr<CMeshBuffer> meshBuffer;
};

/// Files every recorded piece as a segment of the target's batch mesh, opening a batch when none is open, and links
/// the segments of dynamic mesh buffers to them.
struct SDefaultSegmentCompileCallback final : ISegmentCompileCallback {
    SDefaultSegmentCompileCallback(CBatchSceneNode* target, CSceneManager* manager, ISegmentCompileCallback* user)
        : target(target), sceneManager(manager), user(user) {}

    void operator()(CBatchMesh* mesh, void* segment, const SCompileInfo& info) override;

    CBatchSceneNode* target;
    CSceneManager* sceneManager;
    ISegmentCompileCallback* user;
    std::int32_t batch = -1;  ///< The open batch, or -1.
};

/// Copies every closed append buffer into a static mesh buffer, closing the segment callback's batch, and at the end
/// gives each batch a one-pass material of its own.
struct SDefaultEndOfBatchCallback final : IEndOfBatchCallback {
    SDefaultEndOfBatchCallback(CBatchSceneNode* target, SDefaultSegmentCompileCallback* segments,
                               video::IVideoDriver* driver)
        : target(target), segments(segments), driver(driver) {}

    void operator()(const CAppendMeshBuffer& buffer, boost::intrusive_ptr<video::CMaterial> material) override;
    /// Hands each batch its buffer and material, in the order of the batches.
    void finalize();

    CBatchSceneNode* target;
    SDefaultSegmentCompileCallback* segments;
    video::IVideoDriver* driver;
    video::E_BUFFER_USAGE usage = video::E_BUFFER_USAGE::SystemOnly;
    std::map<std::uint32_t, SBatchConfig> configs;
};

}  // namespace kelvor::scene
