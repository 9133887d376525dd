/*
 * Deforms a source mesh by joints: for each source buffer it keeps a proxy to draw, a material and
 * the skin technique that fits that material. The constructor builds the source and the
 * techniques, attach tells the techniques which node to search for joints, and init prepares the
 * buffers. From then on onAnimate marks the shared cache stale, and onPrepareBufferForRendering
 * prepares the source first, then hands the buffer to its technique. A material that has switched
 * technique is noticed there and set up again. releaseProcessBuffer gives back what the Drawing
 * step took.
 */
#include "kelvor/collada/mesh/CSkinnedMesh.h"

#include "kelvor/collada/mesh/SkinTechniques.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::collada {

namespace {
using Result = video::E_DRIVER_ALLOCATION_RESULT;
}

// The base keeps the id pointer itself, so the controller record has to outlive the mesh.
CSkinnedMesh::CSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver, SController* controller,
                           CRootSceneNode* root)
    : ISkinnedMesh(database, controller ? controller->id.c_str() : ""),
      m_skin(controller ? controller->getSkin() : nullptr) {
    // Both early returns leave the buffer list empty, so index checks elsewhere reject any number.
    // Conversely, a valid buffer index implies a source, on which setMaterial relies.
    if (!m_skin) return;
    m_source = database.constructSource(driver, m_skin->sourceUrl.urlId(), root);
    if (!m_source) return;
    m_box = m_source->getBoundingBox();
    m_buffers.resize(m_source->getMeshBufferCount());
    // Shaders that skin come first where a material has them; the processor serves every other material.
    m_techniques.push_back(std::make_unique<detail::CColladaHardwareTextureSkinTechnique>(*m_skin, m_cache, driver));
    m_techniques.push_back(std::make_unique<detail::CColladaHardwareMatrixSkinTechnique>(*m_skin, m_cache));
    m_techniques.push_back(std::make_unique<detail::CColladaHardwareQuatSkinTechnique>(*m_skin, m_cache));
    // Has to stay last: chooseTechnique takes back() as its fallback.
    m_techniques.push_back(std::make_unique<detail::CColladaSoftwareSkinTechnique>(*m_skin, m_cache));
}

// Defined here because deleting through the unique_ptrs needs the complete technique type, which
// the header only declares.
CSkinnedMesh::~CSkinnedMesh() = default;

// The pointer is borrowed: it holds only while the source mesh keeps that buffer.
scene::CMeshBuffer* CSkinnedMesh::sourceBuffer(std::uint32_t index) const {
    return m_source ? m_source->getMeshBuffer(index).get() : nullptr;
}

boost::intrusive_ptr<scene::CMeshBuffer> CSkinnedMesh::getMeshBuffer(std::uint32_t index) const {
    return index < m_buffers.size() ? m_buffers[index].proxy : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CSkinnedMesh::getMaterial(std::uint32_t index) const {
    return index < m_buffers.size() ? m_buffers[index].material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CSkinnedMesh::getMaterialVertexAttributeMap(
    std::uint32_t index) const {
    return index < m_buffers.size() ? m_buffers[index].attributeMap : nullptr;
}

void CSkinnedMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                               const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) {
    if (index >= m_buffers.size()) return;
    SSkinBuffer& buffer = m_buffers[index];
    buffer.material = material;
    buffer.attributeMap = attributeMap;
    // None matches no technique number in use, so the next update chooses and initialises again
    // even if the old and the new material both use technique 0.
    buffer.selectedTechnique = buffer.initializedTechnique = SSkinBuffer::None;
    m_source->setMaterial(index, material, attributeMap);
}

const core::aabbox3df& CSkinnedMesh::getBoundingBox() const {
    // onAnimate raises the flag and computeBoundingBox clears it, so further calls in the same
    // frame return the stored box. Any technique would do, as they share the cache.
    if ((m_cache.flags & SSkinCache::BoundingBox) && !m_techniques.empty()) {
        m_box = m_techniques.front()->computeBoundingBox();
    }
    return m_box;
}

void CSkinnedMesh::attach(scene::ISceneNode* root) {
    m_attached = root;
    for (const auto& technique : m_techniques) technique->attach(root);
    // Raises JointPointers too, so that pointers into the previous hierarchy are looked up again.
    m_cache.flags = 0xFFFFFFFF;
}

void CSkinnedMesh::onAnimate(std::uint32_t timeMs) {
    if (m_source) m_source->onAnimate(timeMs);
    // EveryFrame is 0xFFFF and JointPointers 0x10000, so the matrices go stale here but the costly
    // search for joints by name is not repeated.
    m_cache.flags |= SSkinCache::EveryFrame;
}

void CSkinnedMesh::chooseTechnique(SSkinBuffer& buffer) {
    const std::uint8_t technique = buffer.material ? buffer.material->getTechnique() : 0;
    if (buffer.technique && technique == buffer.selectedTechnique) return;
    buffer.selectedTechnique = technique;
    const auto& renderer = buffer.material ? buffer.material->getMaterialRenderer() : nullptr;
    // Without a renderer nothing tells what the shaders read: the processor does the work.
    buffer.technique = m_techniques.back().get();
    if (!renderer) return;
    for (const auto& candidate : m_techniques) {
        if (candidate->checkAvailability(renderer->getTechnique(technique))) {
            buffer.technique = candidate.get();
            return;
        }
    }
}

void CSkinnedMesh::initTechnique(std::uint32_t index, video::IVideoDriver* driver) {
    SSkinBuffer& buffer = m_buffers[index];
    chooseTechnique(buffer);
    scene::CMeshBuffer* source = sourceBuffer(index);
    // Leaving here keeps initializedTechnique unchanged, so a later updateTechnique tries again.
    if (!buffer.technique || !source || !driver) return;
    setSelfPrepared(index, buffer.technique->init(buffer, source, driver, m_transientOutput));
    buffer.initializedTechnique = buffer.selectedTechnique;
}

void CSkinnedMesh::init(video::IVideoDriver* driver, bool transientOutput) {
    if (!m_source) return;
    // Comes before the loop because the techniques point their proxies at the source's streams.
    // The source is told false whatever the caller chose.
    m_source->init(driver, false);
    m_transientOutput = transientOutput;
    for (std::uint32_t i = 0; i < m_buffers.size(); ++i) initTechnique(i, driver);
}

void CSkinnedMesh::updateTechnique(std::uint32_t index) {
    SSkinBuffer& buffer = m_buffers[index];
    chooseTechnique(buffer);
    if (buffer.selectedTechnique == buffer.initializedTechnique) return;
    const auto& renderer = buffer.material ? buffer.material->getMaterialRenderer() : nullptr;
    // No driver is passed in, so the renderer supplies it. Without a renderer initTechnique stops
    // early, and only init can prepare the buffer.
    initTechnique(index, renderer ? renderer->getDriver() : nullptr);
}

void CSkinnedMesh::skin(std::uint32_t index) {
    if (index >= m_buffers.size()) return;
    updateTechnique(index);
    if (m_buffers[index].technique && m_buffers[index].proxy)
        m_buffers[index].technique->skin(m_buffers[index], sourceBuffer(index));
}

std::uint32_t CSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                                        std::uint32_t index) {
    if (!m_source || index >= m_buffers.size()) return resultCode(Result::NothingToDo);
    // The source goes first: a morph must have blended its vertices before the skin reads them.
    const std::uint32_t source = m_source->onPrepareBufferForRendering(step, driver, index);
    // One flag serves the whole mesh, so each buffer's Drawing step must be paired with its
    // release before the next buffer's begins.
    m_sourceProcessing = step == E_PREPARE_BUFFER_STEP::Drawing && (source & resultCode(Result::Allocated));
    if (!m_skinningEnabled) return source;
    updateTechnique(index);
    SSkinBuffer& buffer = m_buffers[index];
    if (!buffer.technique) return resultCode(Result::NothingToDo);
    return buffer.technique->onPrepareBufferForRendering(step, driver, buffer, sourceBuffer(index));
}

void CSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, std::uint32_t index) {
    // Stands before the skinning test, since the source may hold memory while skinning is off.
    if (m_sourceProcessing) {
        m_source->releaseProcessBuffer(driver, index);
        m_sourceProcessing = false;
    }
    // Only a technique that computes the vertices holds a process buffer.
    if (!m_skinningEnabled || index >= m_buffers.size() || !m_buffers[index].proxy || !m_buffers[index].technique ||
        !m_buffers[index].technique->needOutputBuffer()) {
        return;
    }
    scene::CMeshBuffer& proxy = *m_buffers[index].proxy;
    driver->releaseProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Heap, proxy.getVertexStreams().get(),
                                 proxy.getPrimitiveStream().vertexStart,
                                 detail::CColladaSoftwareSkinTechnique::outputMask(), proxy.getDriverBinding());
    setSelfPrepared(index, false);
}

bool CSkinnedMesh::needOutputBuffer() const {
    for (const SSkinBuffer& buffer : m_buffers) {
        if (buffer.technique && buffer.technique->needOutputBuffer()) return true;
    }
    return false;
}

void CSkinnedMesh::setIsSkinningEnabled(bool enabled) {
    if (enabled && !m_skinningEnabled) m_cache.flags |= SSkinCache::EveryFrame;
    // When buffer 0 prepares its own vertices the streams stay as they are; getTransform makes the
    // same test and keeps the identity.
    if (!isSelfPrepared(0)) {
        for (std::uint32_t i = 0; i < m_buffers.size(); ++i) {
            SSkinBuffer& buffer = m_buffers[i];
            scene::CMeshBuffer* source = sourceBuffer(i);
            if (!buffer.proxy || !source || !buffer.technique || !buffer.technique->needOutputBuffer()) continue;
            video::CVertexStreams& streams = *buffer.proxy->getVertexStreams();
            const std::uint32_t mask = detail::CColladaSoftwareSkinTechnique::outputMask();
            if (enabled) {
                for (video::SVertexStream& stream : streams) {
                    if (video::attributeBit(stream.attribute) & mask) stream.buffer = nullptr;
                }
            } else {
                // The bind pose is drawn from the source's own streams.
                streams.setStreams(*source->getVertexStreams(), mask, 0);
            }
        }
    }
    m_skinningEnabled = enabled;
}

core::matrix4 ISkinnedMesh::getTransform(const core::matrix4& world) const {
    return m_skinningEnabled || isSelfPrepared(0) ? core::matrix4() : world;
}

void ISkinnedMesh::setTransform(video::IVideoDriver* driver, const core::matrix4& world) {
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, getTransform(world));
}

core::matrix4 CSkinnedMesh::getTransform(const core::matrix4& world) const {
    // Skinned vertices are already in world space, and applying the node's transformation would
    // place them twice.
    if (m_skinningEnabled || isSelfPrepared(0) || !m_skin) return core::matrix4();
    // The bind shape acts first. With a bind shape that scales by 2 and a node at x = 5, a vertex
    // at x = 1 lands at 1 * 2 + 5 = 7.
    return world * core::matrix4(m_skin->bindShapeMatrix.data());
}

}  // namespace kelvor::collada
