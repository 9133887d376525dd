#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/memory/Memory.h"
#include "kelvor/ps/BillboardGeometry.h"
#include "kelvor/ps/IParticleContext.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <cmath>
#include <cstring>
#include <type_traits>

// The render data of a particle system: one copy of a template mesh per particle, written into vertex memory that the
// driver lends for the frame, and one index buffer that repeats the template's indices for every particle, so that
// the whole system is one indexed draw.

namespace kelvor::ps {

/// The particle framework's allocation: the engine's hooks, for general memory. Null on failure; PS_FREE takes null.
inline void* PS_NEW(std::size_t bytes) {
    return KelvorAlloc(bytes, memory::EMH_GENERAL);
}
inline void PS_FREE(void* block) {
    KelvorFree(block);
}

/// What a system draws: its vertices and the primitives over them.
struct SRenderData {
    boost::intrusive_ptr<video::CVertexStreams> streams;
    video::CPrimitiveStream primitives;
};

/// A buffer over memory that someone else owns, for setRenderBuffer.
boost::intrusive_ptr<video::IBuffer> makeLentBuffer(void* block, std::uint32_t size);

/// The vertex streams for the attributes of a template's streams, in the same formats, without a buffer; their
/// offsets are those of one interleaved vertex. Returns the stride.
std::uint32_t describeRenderStreams(const video::CVertexStreams& source, std::uint32_t mask,
                                    boost::intrusive_ptr<video::CVertexStreams>& streams);

/// Writes the vertices of particle-mapped streams. Attributes that the streams do not have, or store in another
/// format than the baker writes, are left as the template's copy put them.
class CBakeTarget {
public:
    explicit CBakeTarget(video::CVertexStreams& streams);
    void position(std::uint32_t vertex, const vector3df& v) const { write(m_position, vertex, v); }
    void normal(std::uint32_t vertex, const vector3df& v) const { write(m_normal, vertex, v); }
    void texCoord(std::uint32_t vertex, float u, float v) const {
        const float uv[2] = {u, v};
        write(m_texCoord, vertex, uv);
    }
    void color(std::uint32_t vertex, video::SColor c) const { write(m_color, vertex, c); }
    vector3df readPosition(std::uint32_t vertex) const;
    bool isComplete() const { return m_position.buffer != nullptr; }

private:
    struct SSlot {
        std::byte* buffer = nullptr;
        std::int64_t offset = 0;
        std::uint32_t stride = 0;
    };
    template <class T>
    static void write(const SSlot& slot, std::uint32_t vertex, const T& value) {
        if (slot.buffer)
            std::memcpy(slot.buffer + slot.offset + std::int64_t{vertex} * slot.stride, &value, sizeof value);
    }
    SSlot slotOf(video::CVertexStreams& streams, video::E_VERTEX_ATTRIBUTE attribute,
                 video::E_VERTEX_ATTRIBUTE_VALUE_TYPE type, std::uint16_t components);

    SSlot m_position, m_normal, m_texCoord, m_color;
};

/// The bytes of vertex 0 and the stride, when every stream with values lies in one buffer from offset 0 on, one
/// vertex after the other; null otherwise.
struct SInterleaved {
    std::byte* bytes = nullptr;
    std::uint32_t stride = 0;
};
SInterleaved interleavedBlock(video::CVertexStreams& streams);

// The bakers. A composition takes four, for the colour, the normal, the position and the texture coordinates; the
// billboard ones make a quad facing the camera, the generic ones place a copy of any mesh. The shader-parameter baker
// does nothing.

struct PSNullShaderParametersBaker {};

template <class P>
struct PSBillboardColorBaker {
    static void bake(const CBakeTarget& out, std::uint32_t vertex, const P& p) { out.color(vertex, p.color); }
};
template <class P>
struct PSNullColorBaker {
    static void bake(const CBakeTarget&, std::uint32_t, const P&) {}
};
template <class P>
struct PSBillboardNormalBaker {
    static void bake(const CBakeTarget& out, std::uint32_t vertex, const vector3df& normal) {
        out.normal(vertex, normal);
    }
};
template <class P>
struct PSGenericNormalBaker {
    static void bake(const CBakeTarget&, std::uint32_t, const vector3df&) {}
};
template <class P>
struct PSBillboardTexCoordsBaker {
    /// Corners in vertex order: (0, 0), (0, 1), (1, 1), (1, 0), or the particle's cell of the texture.
    static void bake(const CBakeTarget& out, std::uint32_t vertex, int corner, const P& p) {
        if constexpr (std::is_same_v<P, KNPSParticle>) {
            const float* r = p.textureRectangle;
            const float u = corner < 2 ? r[0] : r[2];
            const float v = corner == 0 || corner == 3 ? r[1] : r[3];
            out.texCoord(vertex, u, v);
        } else {
            out.texCoord(vertex, corner < 2 ? 0.0f : 1.0f, corner == 0 || corner == 3 ? 0.0f : 1.0f);
        }
    }
};
template <class P>
struct PSGenericTexCoordsBaker {
    static void bake(const CBakeTarget&, std::uint32_t, int, const P&) {}
};
template <class P>
struct PSBillboardPositionBaker {
    static constexpr bool Billboard = true;
};
template <class P>
struct PSGenericPositionBaker {
    static constexpr bool Billboard = false;
};

/// The point a generic particle makes of a template vertex: the world matrix's turn of it, then the particle's spin,
/// then the turn of the template's +Z onto the velocity (none at rest or along Z), placed at the particle. Both turns
/// go by their angle: `q * v` turns by minus the angle given to fromAngleAxis.
template <class P>
struct SGenericTurn {
    core::quaternion velocityTurn;
    core::quaternion spin;
    bool turns = false;
    bool spins = false;

    explicit SGenericTurn(const P& p) {
        const vector3df dir = vector3df(p.velocity).normalize();
        const vector3df axis = -vector3df(dir.crossProduct(vector3df(0, 0, 1))).normalize();
        if (axis.getLengthSQ() > 0) {
            velocityTurn.fromAngleAxis(-std::acos(std::clamp(dir.z, -1.0f, 1.0f)), axis);
            turns = true;
        }
        if (p.spinAngle > 0) {
            vector3df spinAxis = vector3df(p.spinAxis).normalize();
            if (p.spinAxis.x > 0) spinAxis = -spinAxis;
            spin.fromAngleAxis(-p.spinAngle, spinAxis);
            spins = true;
        }
    }
    vector3df apply(const vector3df& v) const {
        vector3df out = spins ? spin * v : v;
        return turns ? velocityTurn * out : out;
    }
};

}  // namespace kelvor::ps

namespace kelvor::video {

/// Turns the particles of a system into vertices with its four bakers. Stateless.
template <class P, class Color, class Normal, class Position, class TexCoords>
class CParticleSystemBaker {
public:
    /// `out` is mapped for `count` copies of the template's vertices.
    void bake(const P* particles, std::uint32_t count, const ps::SBillboardSettings& settings,
              const core::matrix4& view, const core::matrix4* world, CVertexStreams& out, const CVertexStreams& source,
              std::uint32_t templateVertices) const {
        if (count == 0) return;
        out.copyStreams(source, 0, templateVertices, 0, out.getAttributeMask());
        // The streams of the lent memory are interleaved in one buffer: the first copy is repeated as a block.
        if (const ps::SInterleaved block = ps::interleavedBlock(out); block.bytes) {
            const std::size_t size = std::size_t{block.stride} * templateVertices;
            for (std::uint32_t i = 1; i < count; ++i) std::memcpy(block.bytes + i * size, block.bytes, size);
        } else {
            for (std::uint32_t i = 1; i < count; ++i)
                out.copyStreams(source, 0, templateVertices, i * templateVertices, out.getAttributeMask());
        }
        const ps::CBakeTarget target(out);
        if (!target.isComplete()) return;
        if constexpr (Position::Billboard) {
            if (templateVertices < 4) return;
            const ps::SBillboardAxes axes = ps::billboardAxes(view, world, settings);
            for (std::uint32_t i = 0; i < count; ++i) {
                const P& p = particles[i];
                const core::vector3df* pivot = nullptr;
                if constexpr (std::is_same_v<P, ps::KNPSParticle>) pivot = &p.spinPivot;
                const ps::SBillboardCorners quad =
                    ps::billboardCorners(axes, settings.alignToMotion, p.velocity, p.spinAngle, p.spinAxis, pivot);
                const std::uint32_t first = i * templateVertices;
                for (int j = 0; j < 4; ++j) {
                    const std::uint32_t v = first + static_cast<std::uint32_t>(j);
                    target.position(v, p.position + quad.pivotOffset + quad.corners[j] * p.size);
                    Normal::bake(target, v, axes.normal);
                    TexCoords::bake(target, v, j, p);
                    Color::bake(target, v, p);
                }
            }
        } else {
            for (std::uint32_t i = 0; i < count; ++i) {
                const P& p = particles[i];
                const ps::SGenericTurn<P> turn(p);
                const std::uint32_t first = i * templateVertices;
                for (std::uint32_t j = 0; j < templateVertices; ++j) {
                    core::vector3df v = target.readPosition(first + j);
                    if (world) v = world->transformDirection(v);
                    target.position(first + j, turn.apply(v) + p.position);
                }
            }
        }
    }
};

}  // namespace kelvor::video

namespace kelvor::ps {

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
