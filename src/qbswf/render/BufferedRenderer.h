#pragma once

#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/material/pass/RenderStateTypes.h"
#include "kelvor/video/texture/TextureTypes.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kelvor::video {
class CMaterial;
class CMaterialRenderer;
class IBuffer;
class ITexture;
class IVideoDriver;
}  // namespace kelvor::video

namespace qbswf {

class player_context;

/// One vertex as the player hands it to the engine, already in the movie's output space.
struct Vertex {
    float u, v;
    std::uint8_t r, g, b, a;
    float x, y;
    /// The depth of the innermost mask; 0 without masks.
    float z;
};
static_assert(sizeof(Vertex) == 24);

/// The engine render handler's draw queue.
///
/// Vertices of consecutive primitives go into one array and out in one draw, until a different primitive kind,
/// texture, blend mode or mask state, a full buffer or the end of the frame forces a flush. It also keeps the blend
/// materials, one technique each of the player's effect, and edits their render states for wire frames and masks.
class BufferedRenderer {
public:
    static constexpr int BLEND_COUNT = 17;
    static constexpr int MASK_BLEND = 15;
    static constexpr int WIRE_FRAME_BLEND = 16;
    static constexpr int INITIAL_CAPACITY = 1024;
    /// Indices are 16 bits, so one draw reaches this many vertices at most; a larger primitive goes out in pieces.
    static constexpr int MAX_BATCH_VERTICES = 65536;

    enum mask_state { MASK_OFF = 0, MASK_SUBMIT = 1, MASK_DRAW = 2 };

    struct MaterialData {
        boost::intrusive_ptr<kelvor::video::CMaterialRenderer> renderer;
        boost::intrusive_ptr<kelvor::video::CMaterial> material;
        std::uint16_t textureParameter = 0xFFFF;
        std::uint16_t diffuseParameter = 0xFFFF;

        void setMaterial(const boost::intrusive_ptr<kelvor::video::CMaterial>& m);
    };

    explicit BufferedRenderer(kelvor::video::IVideoDriver* driver);
    ~BufferedRenderer();
    BufferedRenderer(const BufferedRenderer&) = delete;
    BufferedRenderer& operator=(const BufferedRenderer&) = delete;

    /// Vertex streams over `memory` in the layout of Vertex, for the handler's scratch vertices as well.
    static boost::intrusive_ptr<kelvor::video::CVertexStreams> makeStreams(
        const boost::intrusive_ptr<kelvor::video::IBuffer>& buffer);

    /// Never shrinks; what is queued is kept only when it fits, which the callers ensure.
    void ensureBufferCapacity(int vertexCount);
    /// A technique that the effect lacks is logged, and the material keeps its default one.
    void createBlendModeMaterial(const boost::intrusive_ptr<kelvor::video::CMaterialRenderer>& renderer, int blend,
                                 const char* technique);

    /// Flushes first when the texture changes, or when `wrap` differs from the wrap mode that the queued vertices
    /// were given; the wrap mode is set on the texture when the batch is drawn. No `wrap` joins any batch.
    void setTexture(kelvor::video::ITexture* texture, std::optional<kelvor::video::E_TEXTURE_CLAMP> wrap = {});
    kelvor::video::ITexture* getTexture() const { return m_texture.get(); }
    void clearTextures();

    /// Appends vertices as they stand; strips are joined by repeating their first and last vertices. A primitive
    /// beyond MAX_BATCH_VERTICES goes out in pieces that keep its triangles.
    void queueBuffer(const Vertex* vertices, int count, kelvor::video::E_PRIMITIVE_TYPE primitive);
    /// Appends an indexed triangle list; the indices count from the first of `vertices`, so past the 65,536th
    /// vertex nothing can be named.
    void queueIndexedTriangles(const Vertex* vertices, int vertexCount, const std::uint16_t* indices, int indexCount);
    /// Draws what is queued.
    void flush();
    /// At the start of every frame.
    void reset();

    /// The material of the current blend id, or the normal one when that id has none.
    MaterialData& currentMaterial();
    MaterialData& material(int blend) { return m_materials[blend]; }
    kelvor::video::CMaterial* getWireMaterial();
    void applyMaskState(int state);
    /// Switches blending, depth test and depth writes, the depth function and the colour writes of the current
    /// material; the colour mask is driver state, so whatever is queued is drawn first.
    void setMaterialStates(bool depthTest, kelvor::video::E_COMPARE_FUNC depthFunc, bool depthWrite, bool blend,
                           bool colorWrite);
    void setLineWidth(float width);

    void setContext(player_context* context) { m_context = context; }
    int getBlend() const { return m_blend; }
    /// Flushes first when the id changes.
    void setBlend(int blend);
    void setWireFrame(bool on) { m_wireFrame = on; }
    void setBufferMode(int mode) { m_bufferMode = mode; }

    int getCapacity() const { return m_capacity; }
    int getQueuedVertexCount() const { return static_cast<int>(m_streams->getVertexCount()) - m_batchStart; }
    int getQueuedIndexCount() const { return static_cast<int>(m_primitives.elementCount); }
    const Vertex* getVertices() const { return m_vertices; }
    const std::uint16_t* getIndices() const { return m_indices; }
    kelvor::video::E_PRIMITIVE_TYPE getPrimitive() const { return m_primitives.primitiveType; }
    /// Draws made since construction.
    int getDrawCount() const { return m_drawCount; }

private:
    void appendVertices(const Vertex* vertices, int count);
    /// Vertices queued since the batch started, which the next index counts from.
    int batchVertexCount() const;
    void queuePieces(const Vertex* vertices, int count, kelvor::video::E_PRIMITIVE_TYPE primitive);

    int m_bufferMode = 0;
    bool m_wireFrame = false;
    int m_batchStart = 0;
    int m_capacity = 0;
    boost::intrusive_ptr<kelvor::video::CVertexStreams> m_streams;
    kelvor::video::CPrimitiveStream m_primitives;
    boost::intrusive_ptr<kelvor::video::IBuffer> m_vertexBuffer;
    Vertex* m_vertices = nullptr;
    std::uint16_t* m_indices = nullptr;
    kelvor::video::IVideoDriver* m_driver;
    player_context* m_context = nullptr;
    std::array<MaterialData, BLEND_COUNT> m_materials;
    boost::intrusive_ptr<kelvor::video::ITexture> m_texture;
    std::optional<kelvor::video::E_TEXTURE_CLAMP> m_wrap;
    int m_blend = 0;
    int m_drawCount = 0;
};

}  // namespace qbswf
