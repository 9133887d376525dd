#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/memory/Memory.h"
#include "kelvor/ps/CParticleSystemBaker.h"
#include "kelvor/ps/IParticleContext.h"
#include "kelvor/ps/SRenderData.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cstdint>

namespace kelvor::ps {

/// The particle framework's allocation: the engine's hooks, for general memory. Null on failure; PS_FREE takes null.
inline void* PS_NEW(std::size_t bytes) {
    return KelvorAlloc(bytes, memory::EMH_GENERAL);
}
inline void PS_FREE(void* block) {
    KelvorFree(block);
}

/// The last model of every system: the bounds and order of the particles on every update, their vertices when the
/// scene node draws. The template mesh, the index buffer and the material come from the node.
template <class P, class ShaderBaker, class Color, class Normal, class Position, class TexCoords>
class PRenderDataBillboardModel : public virtual IParticleContext<P> {
public:
    PRenderDataBillboardModel() {
        this->registerParameter("AllocateBuffer", &m_allocateBuffer);
        this->registerParameter("RenderMesh", &m_renderMesh);
        this->registerParameter("OutIndexBuffer", &m_outIndexBuffer);
        this->registerParameter("RenderMaterial", &m_renderMaterial);
        this->registerParameter("RenderBuffer", &m_renderBuffer);
        this->registerParameter("RBufferSizeNeeded", &m_bufferSizeNeeded);
        this->registerParameter("ViewMatrix", &m_viewMatrix);
        this->registerParameter("BBox", &m_box);
        m_renderData.primitives.indexType = video::E_INDEX_TYPE::None;
        m_renderData.primitives.primitiveType = video::E_PRIMITIVE_TYPE::Triangles;
    }
    ~PRenderDataBillboardModel() override { deallocateBuffer(); }

    void initPRenderDataModel() override {
        if (!m_renderMesh || !m_renderMaterial) return;
        const video::CVertexStreams* source = m_renderMesh->getVertexStreams().get();
        if (!source) return;
        const std::uint32_t mask = source->getActiveAttributeMask();
        if (!m_renderData.streams || (m_renderData.streams->getAttributeMask() & mask) != mask)
            m_renderData.streams = nullptr;
        const std::uint32_t stride = describeRenderStreams(*source, mask, m_renderData.streams);
        m_templateVertices = m_renderMesh->getPrimitiveStream().getVertexCount();
        m_templateIndices = m_renderMesh->getPrimitiveStream().elementCount;
        m_bytesPerParticle = stride * m_templateVertices;
        const void* max = this->getParameter("MaxParticles");
        const int maxParticles = max ? *static_cast<const int*>(max) : 0;
        // No more particles than 16-bit indices reach (the index buffer is sized the same way), so that the product
        // of the file's count and the shape's size cannot wrap.
        const std::uint32_t reachable = m_templateVertices != 0 ? MaxParticleVertices / m_templateVertices : 0;
        m_bufferSizeNeeded =
            std::min(static_cast<std::uint32_t>(std::max(maxParticles, 0)), reachable) * m_bytesPerParticle;
        video::CPrimitiveStream& primitives = m_renderData.primitives;
        primitives.indexType = video::E_INDEX_TYPE::U16;
        primitives.elementCount = 0;
        primitives.vertexStart = 0;
        primitives.vertexEnd = 0;
        primitives.offset = 0;
        primitives.indexBuffer = m_outIndexBuffer;
    }
    void initPRenderData(P*, P*) override {}
    void applyPRenderData(P*, P*) override { boundAndSort(this->m_particles, m_viewMatrix, m_box); }

    /// Bakes into the streams' buffer, which must hold the particles' vertices. The argument is not used.
    SRenderData* getRenderData(int) override {
        video::CVertexStreams* streams = m_renderData.streams.get();
        if (!streams || !m_renderMesh) return nullptr;
        const std::vector<P>& particles = this->m_particles;
        // Never more particles than the index buffer has room for; the rest are not drawn this frame.
        std::uint32_t count = static_cast<std::uint32_t>(particles.size());
        const video::IBuffer* indices = m_renderData.primitives.indexBuffer.get();
        if (m_templateIndices != 0) count = std::min(count, indices ? indices->getSize() / 2 / m_templateIndices : 0u);
        m_baker.bake(particles.data(), count, settings(), m_viewMatrix, this->getWorldMatrixPtr(), *streams,
                     *m_renderMesh->getVertexStreams(), m_templateVertices);
        streams->setVertexCount(count * m_templateVertices);
        m_renderData.primitives.vertexStart = 0;
        m_renderData.primitives.vertexEnd = count * m_templateVertices;
        m_renderData.primitives.elementCount = count * m_templateIndices;
        return &m_renderData;
    }
    video::CVertexStreams* getRenderVertexStreams() override { return m_renderData.streams.get(); }
    std::uint32_t getRenderBufferSizeNeeded() const override { return m_bufferSizeNeeded; }
    /// The streams then write into the block, which stays the caller's.
    void setRenderBuffer(void* block, std::uint32_t size) override {
        if (!block) return;
        deallocateBuffer();
        m_allocateBuffer = 0;
        m_renderBuffer = block;
        m_blockSize = size;
        pointStreamsAt(makeLentBuffer(block, size));
    }
    void deallocateBuffer() {
        if (!m_renderBuffer || m_allocateBuffer == 0) return;
        PS_FREE(m_renderBuffer);
        m_renderBuffer = nullptr;
        pointStreamsAt(nullptr);
    }
    std::uint32_t getBytesPerParticle() const { return m_bytesPerParticle; }
    const core::aabbox3df& getBoundingBox() const { return m_box; }

private:
    SBillboardSettings settings() const {
        return {this->m_axisA,      this->m_axisB,         this->m_axisAFixed,
                this->m_axisBFixed, this->m_alignToMotion, this->m_axesFollowWorld};
    }
    void pointStreamsAt(const boost::intrusive_ptr<video::IBuffer>& buffer) {
        if (!m_renderData.streams) return;
        for (video::SVertexStream& stream : *m_renderData.streams)
            if (stream.componentCount != 0) stream.buffer = buffer;
        m_renderData.streams->updateStates(true);
    }

    int m_allocateBuffer = 1;
    scene::CMeshBuffer* m_renderMesh = nullptr;
    boost::intrusive_ptr<video::IBuffer> m_outIndexBuffer;
    boost::intrusive_ptr<video::CMaterial> m_renderMaterial;
    void* m_renderBuffer = nullptr;
    std::uint32_t m_bufferSizeNeeded = 0;
    core::matrix4 m_viewMatrix;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    SRenderData m_renderData;
    std::uint32_t m_bytesPerParticle = 0;
    std::uint32_t m_templateVertices = 0;
    std::uint32_t m_templateIndices = 0;
    std::uint32_t m_blockSize = 0;
    video::CParticleSystemBaker<P, Color, Normal, Position, TexCoords> m_baker;
};

}  // namespace kelvor::ps
