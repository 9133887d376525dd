/*
 * Bakes scene nodes into a batch scene node by drawing them through a recording driver instead of
 * the real one. While the lists render, the segment callback files each recorded piece in the
 * target's batch mesh, and the end-of-batch callback copies each filled append buffer into buffers
 * of the real driver. The two share the index of the open batch: the first opens it, the second
 * closes it. Only after the last flush does finalize build the materials and hand them to the mesh
 * with the buffers. The compile overloads differ in where they start and in how the recorder is
 * told to split.
 */
#include "kelvor/scene/SceneCompilation.h"

#include "kelvor/core/strings/Strings.h"
#include "kelvor/scene/CBatchSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/mesh/CBatchMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/mesh/BatchUtils.h"
#include "kelvor/video/mesh/CAppendMeshBuffer.h"

namespace kelvor::scene {

namespace {

constexpr std::uint32_t IndicesPerTriangle = 3;

/// Runs one compilation: the tree or list registered and drawn through the recording driver, its batches then
/// handed to the target.
template <class Start>
boost::intrusive_ptr<CBatchSceneNode> compileInternal(CSceneManager& manager, video::CBatchDriver& recorder,
                                                      const Start& start, CBatchSceneNode* target, bool defer,
                                                      ISegmentCompileCallback* segmentCallback,
                                                      ISplitSegmentChoiceCallback* splitCallback) {
    boost::intrusive_ptr<CBatchSceneNode> node(target);
    if (!node) node = makeRef<CBatchSceneNode>(-1);
    video::IVideoDriver* driver = manager.getVideoDriver();

    // Both callbacks live on this stack frame and the recorder outlives it, which is why they are
    // unhooked again before returning.
    SDefaultSegmentCompileCallback segments(node.get(), &manager, segmentCallback);
    SDefaultEndOfBatchCallback batches(node.get(), &segments, driver);
    recorder.setSegmentCallback(&segments);
    recorder.setEndOfBatchCallback(&batches);
    recorder.setSplitChoiceCallback(splitCallback);
    recorder.initBuffer();
    manager.drawInit(&recorder);

    // Transparent entries are filed as solid ones, so that nothing is sorted by distance; the switch stays on while
    // they render, or a mesh node would leave its transparent buffers out of the solid pass.
    const bool asSolid = manager.isTransparentAsSolid();
    manager.setTransparentAsSolid(true);
    manager.registerSceneNodesCompile(start);
    manager.renderLists(&recorder);
    // Puts back the caller's setting rather than plain false, since it may have been on already.
    manager.setTransparentAsSolid(asSolid);
    // The order matters: finalize handles only batches that are already in configs, so recording
    // has to end first, and the node is set up once its mesh has received its buffers.
    recorder.flush();
    batches.finalize();
    node->setup(defer, driver);

    manager.drawInit(driver);
    recorder.releaseBuffer();
    recorder.setSegmentCallback(nullptr);
    recorder.setEndOfBatchCallback(nullptr);
    recorder.setSplitChoiceCallback(nullptr);
    return node;
}

}  // namespace

// Ignores the mesh and segment arguments and always files into the target's own mesh. The layer
// comes from the node being rendered at this moment, or is 0 when there is none.
void SDefaultSegmentCompileCallback::operator()(CBatchMesh*, void*, const SCompileInfo& info) {
    if (!info.primitives) return;
    CBatchMesh& mesh = *target->getBatchMesh();
    // Opened only when a piece arrives, so a batch index is never taken without a segment. Later
    // pieces join the same batch until the end-of-batch callback sets the index back to -1.
    if (batch == -1) batch = static_cast<std::int32_t>(mesh.addBatch());
    ISceneNode* rendered = sceneManager ? sceneManager->getCurrentRenderedNode() : nullptr;
    const auto layer = static_cast<std::int16_t>(rendered ? rendered->getRenderingLayer() : 0);
    // The vertex count is kept in 16 bits, so a piece may have at most 65535 vertices. The index
    // count assumes triangle lists: 12 triangles make 36 indices.
    const std::uint32_t segment = mesh.addSegment(static_cast<std::uint16_t>(info.primitives->getVertexCount()),
                                                  info.primitives->getPrimitiveCount() * IndicesPerTriangle, layer);
    if (info.source && info.source->isDynamic() && rendered) {
        // The segment follows the source buffer and reads the node's box, which it never writes.
        mesh.getSegment(segment).setSourceBuffer(const_cast<CMeshBuffer*>(info.source.get()),
                                                 const_cast<core::aabbox3df*>(&rendered->getBoundingBox()));
    }
    // The user's callback receives the segment's index packed into the pointer argument, not an
    // address, so it must be cast back and never dereferenced. The info is copied because the
    // scene manager has to be filled in and the original is const.
    if (user) {
        SCompileInfo forwarded = info;
        forwarded.sceneManager = sceneManager;
        (*user)(&mesh, reinterpret_cast<void*>(static_cast<std::uintptr_t>(segment)), forwarded);
    }
}

void SDefaultEndOfBatchCallback::operator()(const CAppendMeshBuffer& buffer,
                                            boost::intrusive_ptr<video::CMaterial> material) {
    // A negative batch means that no segment was filed since the last close, so there is nothing
    // to attach this buffer to.
    if (!material || !driver || segments->batch < 0) return;
    const std::uint32_t vertexBytes = buffer.getUsedVertexBytes();
    const std::uint32_t indexBytes = buffer.getUsedIndexBytes();
    const auto vertices = driver->createBufferCopy(video::E_BUFFER_TYPE::Vertex, usage, vertexBytes, nullptr);
    const auto indices = driver->createBufferCopy(video::E_BUFFER_TYPE::Index, usage, indexBytes, nullptr);
    if (!vertices || !indices) return;
    if (void* to = vertices->map(video::E_BUFFER_MAP_ACCESS::Write)) {
        buffer.copyVertexData(to);
        vertices->unmap();
    }
    if (void* to = indices->map(video::E_BUFFER_MAP_ACCESS::Write)) {
        buffer.copyIndexData(to);
        indices->unmap();
    }
    // The counts come from the bytes in use, not from the buffer's capacity: 72 bytes of two-byte
    // indices are 36 indices, and 768 bytes at a stride of 32 are 24 vertices.
    const video::CPrimitiveStream primitives{indices,
                                             0,
                                             indexBytes / CAppendMeshBuffer::IndexSize,
                                             0,
                                             vertexBytes / buffer.getStride(),
                                             video::E_INDEX_TYPE::U16,
                                             video::E_PRIMITIVE_TYPE::Triangles};
    SBatchConfig config;
    // finalize runs after all recording, so the material and the render state are captured now, as
    // they are when the batch closes.
    config.material = material->clone(core::randomString(14).c_str());
    config.renderState = material->getMaterialRenderer()->getPass(material->getTechnique(), 0).RenderState;
    config.meshBuffer = makeRef<CMeshBuffer>(buffer.allocateConfiguredVertexStreams(vertices), primitives);
    // Filed under the open batch's index before that index is reset; finalize uses the key to find
    // the batch in the mesh again.
    configs[static_cast<std::uint32_t>(segments->batch)] = std::move(config);
    segments->batch = -1;
}

void SDefaultEndOfBatchCallback::finalize() {
    video::CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
    for (auto& [batch, config] : configs) {
        const video::CMaterialRenderer& source = *config.material->getMaterialRenderer();
        const std::uint8_t technique = config.material->getTechnique();
        // A batch whose renderer cannot be begun is passed over and gets no buffer here; the
        // others still go on.
        if (!renderers.beginMaterialRenderer(core::randomString(20).c_str(), true)) continue;
        renderers.beginTechnique("ZeTechnique", true);
        // The new renderer has a single technique with a single pass, made from the first pass of
        // the source's current technique: the same shader and light count, with the render state
        // saved when the batch closed.
        renderers.addRenderPass(source.getPass(technique, 0).Shader, config.renderState);
        renderers.endTechnique(true, source.getBindedLightCount(technique, 0));
        const std::uint16_t id = renderers.endMaterialRenderer();
        const auto& renderer = renderers.get(id);
        if (!renderer) continue;
        // The defaults are set before the material is allocated, and the batch's own parameter
        // values are copied over afterwards.
        renderer->initParametersToIdentity();
        const auto material = video::CMaterial::allocate(renderer);
        core::copyMaterialParameters(*material, *config.material);
        target->getBatchMesh()->setBuffer(batch, config.meshBuffer, *material);
    }
}

// The scene manager's entry points

video::CBatchDriver& CSceneManager::getBatchDriver() {
    // Made on first use and then kept for later compilations, so each compile sets its split rule
    // on it before recording starts.
    if (!m_batchDriver)
        m_batchDriver = makeRef<video::CBatchDriver>(m_batchVertexBytes, m_batchIndexBytes, m_videoDriver.get());
    return *m_batchDriver;
}

boost::intrusive_ptr<CBatchSceneNode> CSceneManager::compile(const std::vector<ISceneNode*>& nodes,
                                                             CBatchSceneNode* target, bool defer,
                                                             ISegmentCompileCallback* segments,
                                                             ISplitSegmentChoiceCallback* split,
                                                             const core::vector3df& cellSize) {
    getBatchDriver().setGridCellSize(cellSize);
    return compileInternal(*this, getBatchDriver(), nodes, target, defer, segments, split);
}

boost::intrusive_ptr<CBatchSceneNode> CSceneManager::compile(const std::vector<ISceneNode*>& nodes,
                                                             CBatchSceneNode* target, bool defer,
                                                             ISegmentCompileCallback* segments,
                                                             ISplitSegmentChoiceCallback* split,
                                                             std::uint32_t byteBudget) {
    getBatchDriver().setSegmentByteBudget(byteBudget);
    return compileInternal(*this, getBatchDriver(), nodes, target, defer, segments, split);
}

// Starts from a node instead of a list; the type of the start argument selects the matching
// registerSceneNodesCompile.
boost::intrusive_ptr<CBatchSceneNode> CSceneManager::compile(ISceneNode* root, CBatchSceneNode* target, bool defer,
                                                             ISegmentCompileCallback* segments,
                                                             ISplitSegmentChoiceCallback* split,
                                                             const core::vector3df& cellSize) {
    getBatchDriver().setGridCellSize(cellSize);
    return compileInternal(*this, getBatchDriver(), root, target, defer, segments, split);
}

boost::intrusive_ptr<CBatchSceneNode> CSceneManager::compile(ISceneNode* root, CBatchSceneNode* target, bool defer,
                                                             ISegmentCompileCallback* segments,
                                                             ISplitSegmentChoiceCallback* split,
                                                             std::uint32_t byteBudget) {
    getBatchDriver().setSegmentByteBudget(byteBudget);
    return compileInternal(*this, getBatchDriver(), root, target, defer, segments, split);
}

}  // namespace kelvor::scene
