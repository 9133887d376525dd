/*
 * Gathers successive draws of compatible materials into one append buffer and draws them together.
 * setBatchedMaterial comes first and decides whether the pending batch can go on; appendBatch then
 * bakes a draw into the buffer or draws it by itself. drawPendingBatch submits what has gathered
 * and moves on to the next buffer of a ring. The batch state holds two materials: the baker's
 * batch material, which draws the baked geometry, and a clone that preserves the values of the
 * caller's material for baking and for unbatched draws.
 */
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/video/batch/IBatchBaker.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/mesh/CAppendMeshBuffer.h"

#include <algorithm>
#include <utility>

namespace kelvor::video {
namespace {

constexpr std::uint32_t IndicesPerTriangle = 3;

const SRenderPass& getFirstPass(const CMaterial& material, std::uint8_t technique) {
    return material.getMaterialRenderer()->getPass(technique, 0);
}

/// The batch material has one pass, bound in the default way, and the batch holds only some attributes.
bool canStandIn(const CMaterial& batchMaterial, const CMaterial& material, std::uint8_t technique) {
    const SRenderPass& batch = getFirstPass(batchMaterial, 0);
    const SRenderPass& own = getFirstPass(material, technique);
    const auto sameSource = [](std::uint16_t a, std::uint16_t b) {
        // Two material bindings match even if their numbers differ, because the baker copies the
        // values across by position.
        return a == b || (isMaterialBinding(a) && isMaterialBinding(b));
    };
    // The baker takes over pass 0 alone, so a technique with more passes would lose the rest.
    // Attributes outside BakedAttributes are not held by the batch either.
    return material.getMaterialRenderer()->getTechnique(technique).Passes.size() == 1 && own.Shader == batch.Shader &&
           (own.Shader->getVertexAttributeMask() & ~IBatchBaker::BakedAttributes) == 0 &&
           std::equal(own.Bindings.begin(), own.Bindings.end(), batch.Bindings.begin(), batch.Bindings.end(),
                      sameSource);
}

}  // namespace

void IVideoDriver::SBatchState::SCloneDeleter::operator()(CMaterial* clone) const {
    // The clone comes from cloneHeap, so it is released through the matching heap deleter.
    CMaterial::SHeapDeleter()(clone);
}

void IVideoDriver::setBatchedMaterial(CMaterial* material, std::uint8_t technique, AttributeMaps maps) {
    // True only while the clone still mirrors the material: same object, same technique and no
    // parameter changed since it was cloned.
    const bool isCloneSource = material && material == m_batch.cloneSource && technique == m_batch.cloneTechnique &&
                               !material->areParametersDirty(technique);
    if (!m_batch.material) {
        resetBatchMaterial(material, technique);
    } else if (!material || !fitsPendingBatch(*material, technique, isCloneSource)) {
        // The flush must come before the reset, which may overwrite the parameters of the very
        // batch material that the pending geometry is to be drawn with, and resets the append
        // buffer.
        flush();
        resetBatchMaterial(material, technique);
    }
    // A different but compatible material keeps the batch going and still gets a clone of its own.
    if (!isCloneSource) replaceBatchClone(material, technique);
    setMaterialInternal(m_batch.material.get(), 0, maps);
}

bool IVideoDriver::fitsPendingBatch(const CMaterial& material, std::uint8_t technique, bool isCloneSource) const {
    // Render states are edited in the renderer, behind the backs of a material and its clone alike.
    if (!(getFirstPass(material, technique).RenderState == getFirstPass(*m_batch.material, 0).RenderState))
        return false;
    // The batch material may store a colour in another type than its source does; the clone never does.
    return isCloneSource || (m_batch.clone && material.equals(technique, *m_batch.clone, m_batch.cloneTechnique)) ||
           m_batch.baker->isCompatible(&material, technique);
}

void IVideoDriver::resetBatchMaterial(CMaterial* material, std::uint8_t technique) {
    // A material tells only its renderer's driver when it dies, and this may be another one.
    if (m_batch.material) IVideoDriver::onMaterialDestroyed(m_batch.material.get());
    m_batch.baker = material ? getFirstPass(*material, technique).Shader->getBatchBaker() : nullptr;
    m_batch.material = material ? m_batch.baker->getBatchMaterial(*material, technique) : nullptr;
    if (!m_batch.baker || !m_batch.current) return;
    m_batch.baker->configureAppendBuffer(*m_batch.current);
    // The buffer now has the new baker's layout; configuring it again on the next append is not
    // needed.
    m_batch.needsConfiguring = false;
}

void IVideoDriver::replaceBatchClone(CMaterial* material, std::uint8_t technique) {
    if (m_batch.clone) IVideoDriver::onMaterialDestroyed(m_batch.clone.get());
    m_batch.clone.reset();
    m_batch.cloneSource = material;
    m_batch.cloneTechnique = material ? technique : NoTechnique;
    // This looks at the new batch material, so resetBatchMaterial has to run before it when the
    // batch changes. Without a batch material, draws go out unbatched through the clone.
    m_batch.cloneIsBatchable = material && m_batch.material && canStandIn(*m_batch.material, *material, technique);
    if (!material) return;

    // The setting is put back as it was found, so a caller that had it enabled keeps it.
    const bool excessWasEnabled = core::isProcessBufferHeapExcessEnabled();
    core::setProcessBufferHeapExcessEnabled(true);
    m_batch.clone.reset(material->cloneHeap().release());
    core::setProcessBufferHeapExcessEnabled(excessWasEnabled);

    // Once the material is clean, nothing shows that the values last committed are out of date.
    if (material == m_committed.material && material->areParametersDirty(technique)) m_committed = {};
    // Clearing the mark is what lets the next setBatchedMaterial reuse the clone; a later
    // parameter change sets it again and forces a new one.
    material->unsetParametersDirty(technique);
}

void IVideoDriver::removeBatchBaker() {
    // Pending geometry still needs the baker and the batch material, so it is drawn before they
    // are dropped.
    drawPendingBatch();
    resetBatchMaterial(nullptr, NoTechnique);
    replaceBatchClone(nullptr, NoTechnique);
}

bool IVideoDriver::canBatch(const CPrimitiveStream& primitives) const {
    return m_batch.current && m_batch.cloneIsBatchable && primitives.getVertexCount() <= SBatchState::VertexLimit &&
           primitives.primitiveType >= E_PRIMITIVE_TYPE::TriangleStrip &&
           primitives.primitiveType <= E_PRIMITIVE_TYPE::Triangles &&
           (primitives.isIndexed() ? primitives.indexType == E_INDEX_TYPE::U16
                                   : primitives.elementCount == primitives.getVertexCount());
}

bool IVideoDriver::appendBatch(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                               CDriverBinding** binding) {
    const auto hasRoom = [&] {
        // Configuring resets the buffer and sets its stride, so it is done once after a change of
        // buffer, and before the room is measured.
        if (std::exchange(m_batch.needsConfiguring, false)) m_batch.baker->configureAppendBuffer(*m_batch.current);
        // Room is counted in written-out triangles: a strip of 10 indices holds 8 triangles and so
        // needs 24 indices.
        return m_batch.current->hasEnoughSpace(primitives.getVertexCount(),
                                               primitives.getPrimitiveCount() * IndicesPerTriangle);
    };
    // The second hasRoom sees the ring's next buffer, as drawPendingBatch has moved on. A draw too
    // large even for an empty buffer goes out by itself.
    if (canBatch(primitives) && (hasRoom() || (drawPendingBatch() && hasRoom())))
        bakeIntoBatch(streams, primitives);
    else
        drawUnbatched(streams, primitives, binding);
    return true;
}

void IVideoDriver::drawUnbatched(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                                 CDriverBinding** binding) {
    const bool keepPending = hasOption(DriverOption::KeepPendingBatch);
    // Earlier draws are submitted first to keep the drawing order; the option lets this draw
    // overtake them.
    if (!keepPending) drawPendingBatch();
    // Without a clone the material was set before batching began, and is still current.
    if (m_batch.clone) setMaterialInternal(m_batch.clone.get(), m_batch.cloneTechnique, m_current.maps);
    drawImpl(streams, primitives, binding);
    // The batch is still open in this case, so its material is made current again.
    if (keepPending && m_batch.material) setMaterialInternal(m_batch.material.get(), 0, m_current.maps);
}

void IVideoDriver::bakeIntoBatch(const CVertexStreams& streams, const CPrimitiveStream& primitives) {
    scene::CAppendMeshBuffer& batch = *m_batch.current;
    const std::uint32_t triangleCount = primitives.getPrimitiveCount();
    batch.beginAppend();
    // The clone is passed, not the caller's material. The counts before the append give the first
    // free places: with 24 indices present, the new triangles start at number 8.
    m_batch.baker->bake(
        {streams, primitives, getAttributeTable(streams, 0), *m_batch.clone, m_batch.cloneTechnique,
         primitives.vertexStart, primitives.vertexEnd, 0, triangleCount},
        {*batch.getVertexStreams(), batch.getPrimitiveStream(), (*m_batch.baker->getVertexAttributeMap())->getTable(),
         batch.getVertexCount(), batch.getIndexCount() / IndicesPerTriangle},
        *this);
    // The counts grow only after baking, since the bake used them as its starting point.
    batch.grow(primitives.getVertexCount(), triangleCount * IndicesPerTriangle);
}

bool IVideoDriver::drawPendingBatch() {
    // Loading a placeholder texture in the middle of a draw may ask for a flush.
    if (!m_batch.current || m_drawing) return true;
    scene::CAppendMeshBuffer& batch = *m_batch.current;
    // Appending is ended before the sizes are read. An empty batch returns without using up a
    // buffer of the ring.
    batch.endAppend();
    if (batch.getUsedVertexBytes() == 0 || batch.getUsedIndexBytes() == 0 || !m_batch.material) return true;

    // Moving on first keeps a flush from within this one from drawing the batch again.
    batch.setup();
    // Wraps around at the end: in a ring of 3, index 2 is followed by 0.
    m_batch.ringIndex = (m_batch.ringIndex + 1) % m_batch.ring.size();
    m_batch.current = m_batch.ring[m_batch.ringIndex].get();
    m_batch.needsConfiguring = true;
    batch.clear();

    // The vertices are in world space already.
    const core::matrix4 world = getTransform(E_TRANSFORMATION_STATE::World);
    if (!world.getDefinitelyIdentityMatrix()) setTransform(E_TRANSFORMATION_STATE::World, core::IdentityMatrix);
    const AttributeMaps maps = m_current.maps;
    if (m_current.material != m_batch.material) setMaterialInternal(m_batch.material.get(), 0, maps);
    // The batch's streams are laid out by the baker, so its attribute map replaces the caller's
    // for this one draw.
    m_current.maps = m_batch.baker->getVertexAttributeMap();

    drawImpl(*batch.getVertexStreams(), batch.getPrimitiveStream(), nullptr);

    m_current.maps = maps;
    if (!world.getDefinitelyIdentityMatrix()) setTransform(E_TRANSFORMATION_STATE::World, world);
    return true;
}

}  // namespace kelvor::video
