/*
 * Gathers vertices and 16-bit indices in two memory blocks that engine buffers read, and sends
 * them out in as few draws as kind, texture, wrap mode and blend allow. The queue calls write at
 * the vertex count that m_streams holds, and flush() picks the material of the current blend,
 * binds the texture and draws from m_batchStart on. Because flush() reads the members as they
 * stand, setTexture() and setBlend() flush before they store a value that the queued vertices were
 * not meant for. Materials sit in one slot per blend id, with slot 0 standing in for an empty one.
 */
#include "qbswf/render/BufferedRenderer.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/texture/ITexture.h"
#include "qbswf/base/log.h"
#include "qbswf/text/texture_cache.h"

#include <algorithm>
#include <cstring>

namespace qbswf {

using namespace kelvor::video;

namespace {

// The parameter fields of MaterialData start at this value too, so flush() skips a slot that was
// never filled just as it skips a material without the parameter.
constexpr std::uint16_t NO_PARAMETER = 0xFFFF;
constexpr std::uint8_t NO_TECHNIQUE = 255;

/// The attributes of Vertex, where they lie in it.
struct attribute_layout {
    E_VERTEX_ATTRIBUTE attribute;
    std::int32_t offset;
    E_VERTEX_ATTRIBUTE_VALUE_TYPE type;
    std::uint16_t components;
};
// Vertex is interleaved: u and v at bytes 0 and 4, the colour at 8, and x, y and z at 12, 16 and
// 20, so Position reads three floats from byte 12. Types and component counts are given by hand
// and have to follow any change to Vertex.
constexpr attribute_layout VERTEX_LAYOUT[] = {
    {E_VERTEX_ATTRIBUTE::Position, offsetof(Vertex, x), E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3},
    {E_VERTEX_ATTRIBUTE::TexCoord0, offsetof(Vertex, u), E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 2},
    {E_VERTEX_ATTRIBUTE::Color0, offsetof(Vertex, r), E_VERTEX_ATTRIBUTE_VALUE_TYPE::UnsignedByte, 4},
};

/// An alpha texture samples with no colour, so the vertex colour shows through under its alpha.
constexpr SColorf DIFFUSE_FOR_ALPHA{1, 1, 1, 0};
// A texture with colours of its own gets zeros, so that nothing is laid over them.
constexpr SColorf DIFFUSE_FOR_COLOR{0, 0, 0, 0};

template <class T>
T* allocate_block(int count) {
    // The trailing parentheses zero the bytes. Nothing in this class deletes a block;
    // ensureBufferCapacity() hands each one to a buffer's reset().
    auto* bytes = new std::uint8_t[static_cast<std::size_t>(count) * sizeof(T)]();
    return reinterpret_cast<T*>(bytes);
}

}  // namespace

// Looks the parameter ids up once, so that flush() need not ask for them at each draw. A null
// material clears the renderer and both ids, which makes the slot count as empty.
void BufferedRenderer::MaterialData::setMaterial(const boost::intrusive_ptr<CMaterial>& m) {
    material = m;
    renderer = m ? m->getMaterialRenderer() : nullptr;
    textureParameter = renderer ? renderer->getParameterID(E_SHADER_PARAMETER_TYPE::Texture, 0) : NO_PARAMETER;
    diffuseParameter = renderer ? renderer->getParameterID(E_SHADER_PARAMETER_TYPE::DiffuseColor, 0) : NO_PARAMETER;
}

// The three attributes share one buffer, each with its own offset and a stride of 24 bytes, the
// size of Vertex.
boost::intrusive_ptr<CVertexStreams> BufferedRenderer::makeStreams(const boost::intrusive_ptr<IBuffer>& buffer) {
    auto streams = CVertexStreams::allocate(1, VertexMask::Color0);
    for (const attribute_layout& each : VERTEX_LAYOUT) {
        SVertexStream* stream = streams->getStream(each.attribute);
        streams->setStream(*stream, SVertexStreamData{buffer, each.offset, each.type, each.components,
                                                      static_cast<std::uint16_t>(sizeof(Vertex))});
    }
    return streams;
}

// Without a driver m_streams stays null, and the queue calls and flush() return at once. The
// buffers have to exist before the streams are made over them, and before ensureBufferCapacity(),
// which does nothing without a vertex buffer.
BufferedRenderer::BufferedRenderer(IVideoDriver* driver) : m_driver(driver) {
    m_primitives.primitiveType = E_PRIMITIVE_TYPE::TriangleStrip;
    m_primitives.indexType = E_INDEX_TYPE::U16;
    if (!driver) return;
    // Draws read the memory in place, so whatever is written before a flush is what is drawn.
    m_primitives.indexBuffer = driver->createBuffer(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::SystemOnly, 0, nullptr, true);
    m_vertexBuffer = driver->createBuffer(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly, 0, nullptr, true);
    m_streams = makeStreams(m_vertexBuffer);
    ensureBufferCapacity(INITIAL_CAPACITY);
}

BufferedRenderer::~BufferedRenderer() = default;

// One number covers both blocks: 1024 gives 24,576 bytes of vertices and 2,048 bytes of indices.
// The old contents are not copied over, and the vertex count in m_streams stays as it was.
void BufferedRenderer::ensureBufferCapacity(int vertexCount) {
    if (m_capacity >= vertexCount || !m_vertexBuffer) return;
    m_vertices = allocate_block<Vertex>(vertexCount);
    m_indices = allocate_block<std::uint16_t>(vertexCount);
    m_vertexBuffer->reset(static_cast<std::uint32_t>(vertexCount * sizeof(Vertex)), m_vertices, true);
    m_primitives.indexBuffer->reset(static_cast<std::uint32_t>(vertexCount * sizeof(std::uint16_t)), m_indices, true);
    m_capacity = vertexCount;
}

// `blend` indexes the slots directly, so it has to lie in 0 to 16. When no material comes back the
// slot stays empty, and currentMaterial() answers with slot 0 for that id.
void BufferedRenderer::createBlendModeMaterial(const boost::intrusive_ptr<CMaterialRenderer>& renderer, int blend,
                                               const char* technique) {
    MaterialData& slot = m_materials[blend];
    slot.setMaterial(CMaterial::allocate(renderer));
    if (!slot.material) return;
    const std::uint8_t id = renderer->getTechniqueID(technique);
    if (id == NO_TECHNIQUE) {
        log_error("unsupported blend mode technique: %s\n", technique);
        return;
    }
    slot.material->setTechnique(id);
}

void BufferedRenderer::setTexture(ITexture* texture, std::optional<E_TEXTURE_CLAMP> wrap) {
    if (texture != m_texture.get()) {
        // Draws with the old texture and wrap mode, which flush() reads from the members, so both
        // are replaced only afterwards.
        flush();
        m_texture = texture;
        m_wrap = wrap;
        return;
    }
    // The wrap mode belongs to the texture, so vertices that want another one cannot share its draw.
    if (wrap && m_wrap && *wrap != *m_wrap) flush();
    // Vertices queued without a wrap mode take on the first one that joins their batch.
    if (wrap) m_wrap = wrap;
}

void BufferedRenderer::clearTextures() {
    // Comes before the loop because the flush it may cause sets the old texture on a material once
    // more; the loop then clears it with the rest.
    setTexture(nullptr);
    for (MaterialData& each : m_materials) {
        if (each.material && each.textureParameter != NO_PARAMETER) {
            each.material->setParameter(each.textureParameter, 0, boost::intrusive_ptr<ITexture>());
        }
    }
}

// The stream's vertex count doubles as the write position. Relies on the caller having made room
// through ensureBufferCapacity().
void BufferedRenderer::appendVertices(const Vertex* vertices, int count) {
    const int first = static_cast<int>(m_streams->getVertexCount());
    std::memcpy(m_vertices + first, vertices, static_cast<std::size_t>(count) * sizeof(Vertex));
    m_streams->setVertexCount(static_cast<std::uint32_t>(first + count));
}

int BufferedRenderer::batchVertexCount() const {
    return static_cast<int>(m_streams->getVertexCount()) - m_batchStart;
}

void BufferedRenderer::queuePieces(const Vertex* vertices, int count, E_PRIMITIVE_TYPE primitive) {
    // Room for a strip's two joint vertices. A strip's pieces share two vertices and start at even offsets, so that
    // every triangle keeps its winding; a list's pieces hold whole triangles; any other kind shares one vertex.
    const int room = MAX_BATCH_VERTICES - 2;
    // With a room of 65,534, a strip and a triangle list both advance by 65,532 vertices a piece.
    // A strip of 70,000 goes out as vertices 0 to 65,533 and then 65,532 to 69,999; the two shared
    // vertices let the second piece begin with the triangle that follows the last one of the
    // first.
    int piece = room, overlap = 1;
    if (primitive == E_PRIMITIVE_TYPE::TriangleStrip) {
        piece = room & ~1;
        overlap = 2;
    } else if (primitive == E_PRIMITIVE_TYPE::Triangles) {
        piece = room - room % 3;
        overlap = 0;
    }
    for (int start = 0;; start += piece - overlap) {
        // A piece plus its two joints never passes MAX_BATCH_VERTICES, so queueBuffer() does not
        // come back here for it.
        const int length = std::min(piece, count - start);
        queueBuffer(vertices + start, length, primitive);
        if (start + length >= count) return;
    }
}

void BufferedRenderer::queueBuffer(const Vertex* vertices, int count, E_PRIMITIVE_TYPE primitive) {
    if (!m_streams || count <= 0) return;
    if (count + 2 > MAX_BATCH_VERTICES) {
        queuePieces(vertices, count, primitive);
        return;
    }
    // The extra two are a strip's joints, reserved for the other kinds as well: four vertices on
    // an empty queue need six.
    int needed = static_cast<int>(m_streams->getVertexCount()) + count + 2;
    if (needed >= m_capacity || primitive != m_primitives.primitiveType ||
        batchVertexCount() + count + 2 > MAX_BATCH_VERTICES) {
        // Has to precede both the growing, which would lose the queued vertices, and the new kind,
        // since flush() draws with the stored one.
        flush();
        m_primitives.primitiveType = primitive;
        // The flush has set the vertex count to 0, or left it alone when m_bufferMode is 1, so the
        // need is worked out again.
        needed = static_cast<int>(m_streams->getVertexCount()) + count + 2;
    }
    ensureBufferCapacity(needed);

    const bool strip = primitive == E_PRIMITIVE_TYPE::TriangleStrip;
    // Counts anew at each call, so an index is written before the vertex it names is appended.
    auto index_of_next = [&] { return static_cast<std::uint16_t>(batchVertexCount()); };
    int indexCount = static_cast<int>(m_primitives.elementCount);
    // Repeating the end of one strip and the start of the next leaves only triangles without area
    // between them. With two strips of four, the first takes indices 0 to 3 and 4 for its repeated
    // end; the second takes 5 for its repeated start, 6 to 9, and 10 for its end, so its own
    // triangles begin at the even position 6.
    if (strip && getQueuedVertexCount() > 0) {
        m_indices[indexCount++] = index_of_next();
        appendVertices(vertices, 1);
    }
    for (int i = 0; i < count; ++i) m_indices[indexCount + i] = static_cast<std::uint16_t>(index_of_next() + i);
    indexCount += count;
    appendVertices(vertices, count);
    if (strip) {
        m_indices[indexCount++] = index_of_next();
        appendVertices(vertices + count - 1, 1);
    }
    m_primitives.elementCount = static_cast<std::uint32_t>(indexCount);
    m_primitives.vertexEnd = static_cast<std::uint32_t>(getQueuedVertexCount());
}

void BufferedRenderer::queueIndexedTriangles(const Vertex* vertices, int vertexCount, const std::uint16_t* indices,
                                             int indexCount) {
    if (!m_streams || vertexCount <= 0 || indexCount <= 0) return;
    // 16-bit indices name no vertex beyond these.
    vertexCount = std::min(vertexCount, MAX_BATCH_VERTICES);
    const int queued = static_cast<int>(m_streams->getVertexCount());
    if (queued + vertexCount >= m_capacity || static_cast<int>(m_primitives.elementCount) + indexCount > m_capacity ||
        m_primitives.primitiveType != E_PRIMITIVE_TYPE::Triangles ||
        batchVertexCount() + vertexCount > MAX_BATCH_VERTICES) {
        flush();
    }
    m_primitives.primitiveType = E_PRIMITIVE_TYPE::Triangles;
    ensureBufferCapacity(std::max(static_cast<int>(m_streams->getVertexCount()) + vertexCount + 1,
                                  static_cast<int>(m_primitives.elementCount) + indexCount + 1));

    // Indices count from the batch's start, because flush() moves the streams there. With 10
    // vertices in the batch, index 2 becomes 12. Taken before appendVertices() moves the count.
    const auto base = static_cast<std::uint16_t>(m_streams->getVertexCount() - m_batchStart);
    std::uint16_t* out = m_indices + m_primitives.elementCount;
    for (int i = 0; i < indexCount; ++i) out[i] = static_cast<std::uint16_t>(indices[i] + base);
    m_primitives.elementCount += static_cast<std::uint32_t>(indexCount);
    appendVertices(vertices, vertexCount);
    m_primitives.vertexEnd = static_cast<std::uint32_t>(getQueuedVertexCount());
}

// Because of the fallback, state changes made under an id without a material land on slot 0, which
// all such ids share.
BufferedRenderer::MaterialData& BufferedRenderer::currentMaterial() {
    MaterialData& wanted = m_materials[m_blend];
    return wanted.material ? wanted : m_materials[0];
}

void BufferedRenderer::flush() {
    if (!m_streams) return;
    const int total = static_cast<int>(m_streams->getVertexCount());
    // With nothing to draw, mode 1 keeps the vertex count and the batch start, while any other
    // mode takes both back to 0.
    if (total - m_batchStart <= 0 || m_primitives.elementCount == 0) {
        m_streams->setVertexCount(static_cast<std::uint32_t>(m_bufferMode == 1 ? total : 0));
        if (m_bufferMode != 1) m_batchStart = 0;
        return;
    }
    texture_cache::unlock_all(m_context);

    // For a batch that starts at vertex 100 the streams move by 2,400 bytes, so that its index 0
    // reads vertex 100. The vertex count is narrowed to the batch for the draw.
    const auto shift = static_cast<std::int32_t>(m_batchStart * sizeof(Vertex));
    m_streams->setVertexCount(static_cast<std::uint32_t>(total - m_batchStart));
    m_streams->addOffset(shift);

    CMaterial* material = m_wireFrame ? getWireMaterial() : currentMaterial().material.get();
    const MaterialData& data = m_wireFrame ? m_materials[WIRE_FRAME_BLEND] : currentMaterial();
    // Without a material the batch is dropped, neither drawn nor counted, and the clean-up below
    // still runs.
    if (material) {
        if (m_texture && m_wrap) m_texture->setWrap(*m_wrap);
        if (data.textureParameter != NO_PARAMETER) {
            material->setParameter(data.textureParameter, 0, boost::intrusive_ptr<ITexture>(m_texture));
        }
        if (data.diffuseParameter != NO_PARAMETER && m_texture) {
            const bool alpha = m_texture->getPixelFormat() == E_PIXEL_FORMAT::A8;
            material->setParameterCvt(data.diffuseParameter, 0, alpha ? DIFFUSE_FOR_ALPHA : DIFFUSE_FOR_COLOR);
        }
        m_driver->setMaterial(boost::intrusive_ptr<CMaterial>(material), material->getTechnique(), nullptr);
        m_driver->draw(*m_streams, m_primitives);
        ++m_drawCount;
    }

    // The offsets were changed in place; left so, the next batch would be moved from there instead
    // of from the block's start.
    m_streams->addOffset(-shift);
    // Mode 1 keeps drawn vertices where they are and starts the next batch behind them, until
    // reset(). The other modes write over them from the start. Indices start over in either case.
    if (m_bufferMode == 1) {
        m_batchStart = total;
        m_streams->setVertexCount(static_cast<std::uint32_t>(total));
    } else {
        m_batchStart = 0;
        m_streams->setVertexCount(0);
    }
    m_primitives.elementCount = 0;
    m_primitives.vertexStart = 0;
    m_primitives.vertexEnd = 0;
}

// Discards what is queued without drawing it.
void BufferedRenderer::reset() {
    if (m_streams) m_streams->setVertexCount(0);
    m_primitives.elementCount = 0;
    m_primitives.vertexStart = 0;
    m_primitives.vertexEnd = 0;
    m_batchStart = 0;
    MaterialData& normal = m_materials[0];
    if (!normal.material) return;
    const std::uint8_t technique = normal.material->getTechnique();
    // setMaterialStates() edits the renderer's pass itself, so what a mask left there would last
    // into the new frame.
    auto state = normal.renderer->getPass(technique, 0).RenderState;
    state.BlendEnable = true;
    state.DepthTestEnable = false;
    state.PolygonModeFront = E_POLYGON_MODE::Fill;
    state.PolygonModeBack = E_POLYGON_MODE::Fill;
    normal.renderer->setRenderState(technique, 0, state);
    setColorMask(normal.material, true, true, true, true);
}

// Sets the wire states again at each wire-frame flush. Without a wire material the current one is
// returned with its states untouched.
CMaterial* BufferedRenderer::getWireMaterial() {
    MaterialData& wire = m_materials[WIRE_FRAME_BLEND];
    if (!wire.material) return currentMaterial().material.get();
    const std::uint8_t technique = wire.material->getTechnique();
    auto state = wire.renderer->getPass(technique, 0).RenderState;
    state.LineWidth = 1.0f;
    state.BlendEnable = false;
    state.DepthTestEnable = false;
    state.PolygonModeFront = E_POLYGON_MODE::Line;
    state.PolygonModeBack = E_POLYGON_MODE::Line;
    wire.renderer->setRenderState(technique, 0, state);
    setColorMask(wire.material, true, true, true, true);
    return wire.material.get();
}

void BufferedRenderer::setMaterialStates(bool depthTest, E_COMPARE_FUNC depthFunc, bool depthWrite, bool blend,
                                         bool colorWrite) {
    MaterialData& current = currentMaterial();
    if (!current.material) return;
    const std::uint8_t technique = current.material->getTechnique();
    // Starts from the pass as it is, so that fields not set here, such as the line width and the
    // polygon modes, keep their values.
    auto state = current.renderer->getPass(technique, 0).RenderState;
    state.DepthTestEnable = depthTest;
    state.DepthFunc = depthFunc;
    state.DepthMask = depthWrite;
    state.BlendEnable = blend;
    current.renderer->setRenderState(technique, 0, state);
    setColorMask(current.material, colorWrite, colorWrite, colorWrite, true);
}

void BufferedRenderer::applyMaskState(int state) {
    MaterialData& current = currentMaterial();
    if (!current.material) return;
    const std::uint8_t technique = current.material->getTechnique();
    // Read up front because MASK_OFF carries the present blending over, while the other two states
    // choose their own.
    const bool blend = current.renderer->getPass(technique, 0).RenderState.BlendEnable;
    switch (state) {
    case MASK_OFF: setMaterialStates(false, E_COMPARE_FUNC::LessOrEqual, false, blend, true); break;
    // Lays down the mask's depth and leaves the colours alone.
    case MASK_SUBMIT: setMaterialStates(true, E_COMPARE_FUNC::LessOrEqual, true, false, false); break;
    // Passes only where the stored depth equals the vertex's z, so masked content has to carry the
    // z its mask was drawn with. Depth is not written, which keeps the mask for further draws.
    case MASK_DRAW: setMaterialStates(true, E_COMPARE_FUNC::Equal, false, true, true); break;
    default: break;
    }
}

void BufferedRenderer::setLineWidth(float width) {
    MaterialData& current = currentMaterial();
    if (!current.material) return;
    const std::uint8_t technique = current.material->getTechnique();
    auto state = current.renderer->getPass(technique, 0).RenderState;
    state.LineWidth = width;
    current.renderer->setRenderState(technique, 0, state);
}

void BufferedRenderer::setBlend(int blend) {
    // Valid ids run from 0 to 16; -1 or 17 selects the normal blend.
    if (blend < 0 || blend >= BLEND_COUNT) blend = 0;
    if (blend == m_blend) return;
    // flush() finds its material through m_blend, so the queued vertices go out before it changes.
    flush();
    m_blend = blend;
}

}  // namespace qbswf
