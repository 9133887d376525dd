/*
 * Builds a box of six textured quads and draws it around the active camera, or shows one face as a
 * flat picture when the camera is orthogonal. The constructor makes a material per face, writes 24
 * vertices into one shared buffer and cuts it into six ranges. The node keeps its textures only in
 * the materials: textureOf reads them back through m_textureParameter, and a face without one is
 * left out. Face, FaceVertices, the constructor's texture list, m_materials and m_faces share one
 * order, so a change to one has to be made in all.
 */
#include "kelvor/scene/stock/CSkyBoxSceneNode.h"

#include "kelvor/core/math/vector2d.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/driver/C2DDriver.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/ITexture.h"

#include <cmath>

namespace kelvor::scene {

namespace {

using core::vector2df;
using core::vector3df;

struct SSkyVertex {
    vector2df texCoord;
    vector3df position;
};

constexpr float S = 10;
constexpr std::uint32_t VerticesPerFace = 4;

// Each face as a fan of four corners, seen from inside.
constexpr SSkyVertex FaceVertices[CSkyBoxSceneNode::FaceCount][VerticesPerFace] = {
    {{{1, 1}, {-S, -S, -S}}, {{0, 1}, {S, -S, -S}}, {{0, 0}, {S, S, -S}}, {{1, 0}, {-S, S, -S}}},
    {{{1, 1}, {S, -S, -S}}, {{0, 1}, {S, -S, S}}, {{0, 0}, {S, S, S}}, {{1, 0}, {S, S, -S}}},
    {{{1, 1}, {S, -S, S}}, {{0, 1}, {-S, -S, S}}, {{0, 0}, {-S, S, S}}, {{1, 0}, {S, S, S}}},
    {{{1, 1}, {-S, -S, S}}, {{0, 1}, {-S, -S, -S}}, {{0, 0}, {-S, S, -S}}, {{1, 0}, {-S, S, S}}},
    {{{1, 1}, {S, S, -S}}, {{0, 1}, {S, S, S}}, {{0, 0}, {-S, S, S}}, {{1, 0}, {-S, S, -S}}},
    {{{0, 0}, {S, -S, S}}, {{1, 0}, {S, -S, -S}}, {{1, 1}, {-S, -S, -S}}, {{0, 1}, {-S, -S, S}}},
};

// The member pointer picks which part of each vertex is written, so one loop serves positions and
// texture coordinates. Vertices are numbered through all faces: corner 1 of face 2 gets index 2 *
// 4 + 1 = 9. The streams need their buffer allocated before this is called.
template <class Value>
void fillStream(const video::CVertexStreams& streams, video::E_VERTEX_ATTRIBUTE attribute, Value SSkyVertex::*member) {
    const video::SVertexStream* stream = streams.getStream(attribute);
    if (!stream) return;
    const video::SVertexStream::SMapBuffer<void> values(*stream);
    std::uint32_t index = 0;
    for (const auto& face : FaceVertices)
        for (const SSkyVertex& vertex : face) values.write(index++, vertex.*member);
}

}  // namespace

CSkyBoxSceneNode::CSkyBoxSceneNode(video::IVideoDriver* driver, const TexturePtr& top, const TexturePtr& bottom,
                                   const TexturePtr& left, const TexturePtr& right, const TexturePtr& front,
                                   const TexturePtr& back, std::int32_t id)
    : ISceneNode(id), m_driver(driver) {
    setAutomaticCulling(E_CULLING_TYPE::Off);
    if (!driver) return;
    video::CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
    const std::uint16_t rendererId = renderers.createMaterialRenderer(video::E_MATERIAL_TYPE::UnlitTexturedNoDepth);
    const auto& renderer = renderers.get(rendererId);
    if (!renderer) return;
    m_textureParameter = renderer->getParameterID(video::E_SHADER_PARAMETER_TYPE::Texture);
    const std::uint16_t colourParameter = renderer->getParameterID(video::E_SHADER_PARAMETER_TYPE::Color);

    // Reordered from the parameters into the order of Face: left, for one, is the third texture
    // parameter but goes to index 1, PositiveX.
    const TexturePtr textures[FaceCount] = {front, left, back, right, top, bottom};
    for (std::uint32_t face = 0; face < FaceCount; ++face) {
        m_materials[face] = renderers.createMaterialInstance(video::E_MATERIAL_TYPE::UnlitTexturedNoDepth);
        if (!textures[face] || !m_materials[face]) continue;
        // Clamping keeps the filter from blending a texture's edge with its opposite edge, which
        // would show as seams along the box.
        textures[face]->setWrap(video::E_TEXTURE_CLAMP::ClampToEdge);
        m_materials[face]->setParameter(m_textureParameter, 0, textures[face]);
        if (colourParameter != video::InvalidParameterID)
            m_materials[face]->setParameter(colourParameter, 0, video::SColor(255, 255, 255, 255));
    }

    constexpr std::uint32_t VertexCount = FaceCount * VerticesPerFace;
    const auto vertices = driver->createBuffer(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly);
    m_streams = video::CVertexStreams::allocate(video::VertexMask::Position | video::VertexMask::TexCoord0);
    // The stride is known only once the streams are laid out in the buffer, so this comes before
    // the allocation, and the allocation before the writes.
    const std::uint32_t stride = m_streams->setupStreams(vertices);
    m_streams->setVertexCount(VertexCount);
    if (vertices) {
        vertices->allocate(VertexCount * stride);
        fillStream(*m_streams, video::E_VERTEX_ATTRIBUTE::Position, &SSkyVertex::position);
        fillStream(*m_streams, video::E_VERTEX_ATTRIBUTE::TexCoord0, &SSkyVertex::texCoord);
    }
    // Each face draws its own run of the shared vertices: face 2 takes 8 up to, not including, 12,
    // a fan of two triangles.
    for (std::uint32_t face = 0; face < FaceCount; ++face)
        m_faces[face] = makeRef<CMeshBuffer>(
            m_streams, video::CPrimitiveStream::unindexed(video::E_PRIMITIVE_TYPE::TriangleFan, face * VerticesPerFace,
                                                          (face + 1) * VerticesPerFace));
    m_attributeMap = video::CMaterialVertexAttributeMap::allocate(renderer, m_streams.get());
}

CSkyBoxSceneNode::~CSkyBoxSceneNode() = default;

bool CSkyBoxSceneNode::onRegisterSceneNode() {
    if (CSceneManager* manager = getSceneManager())
        manager->registerNodeForRendering(this, nullptr, 0, E_SCENE_NODE_RENDER_PASS::Early);
    return true;
}

CSkyBoxSceneNode::TexturePtr CSkyBoxSceneNode::textureOf(Face face) const {
    TexturePtr texture;
    if (m_materials[face]) m_materials[face]->getParameter(m_textureParameter, 0, texture);
    return texture;
}

CSkyBoxSceneNode::Face CSkyBoxSceneNode::faceSeenAlong(const vector3df& direction) {
    // On a tie x wins over y and z, and y over z: (1, 1, 0) gives NegativeZ by its positive x,
    // while (0, 0, 5) gives PositiveX.
    const vector3df d = direction.getNormalized();
    const float ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    // The pairs are not those of the axes: this is the face that the pictures made for such cameras expect.
    if (ax >= ay && ax >= az) return d.x > 0 ? NegativeZ : PositiveZ;
    if (ax <= ay && ay >= az) return d.y > 0 ? PositiveY : NegativeY;
    if (ax <= az && ay <= az) return d.z > 0 ? PositiveX : NegativeX;
    // Among ordinary numbers one is always the largest, so this is reached only when a component
    // is NaN, which fails the comparisons above.
    return NegativeZ;
}

void CSkyBoxSceneNode::render(RenderData) {
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = getCurrentDriver();
    const ICameraSceneNode* camera = manager ? manager->getActiveCamera() : nullptr;
    if (!driver || !camera) return;

    if (camera->isOrthogonal()) {
        const TexturePtr texture = textureOf(faceSeenAlong(camera->getTarget() - camera->getAbsolutePosition()));
        if (!texture) return;
        const core::recti& viewport = driver->getViewport();
        const core::recti destination(-1, 0, viewport.getWidth() - 1, viewport.getHeight());
        const core::recti source(0, 0, static_cast<std::int32_t>(texture->getWidth()),
                                 static_cast<std::int32_t>(texture->getHeight()));
        video::C2DDriver::draw2DImage(driver, texture, destination, source, nullptr, nullptr, false);
        return;
    }

    core::matrix4 world = getAbsoluteTransformation();
    // The node's turn and scale stay, but its place is overwritten by the camera's on each draw,
    // so the camera stays at the box's centre and never nears a face.
    world.setTranslation(camera->getAbsolutePosition());
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, world);
    for (std::uint32_t face = 0; face < FaceCount; ++face) {
        if (!m_faces[face] || !textureOf(static_cast<Face>(face))) continue;
        driver->setMaterial(m_materials[face], m_attributeMap);
        driver->drawMeshBuffer(m_faces[face]);
    }
}

boost::intrusive_ptr<video::CMaterial> CSkyBoxSceneNode::getMaterial(std::uint32_t index) const {
    return index < FaceCount ? m_materials[index] : nullptr;
}

boost::intrusive_ptr<ISceneNode> CSkyBoxSceneNode::clone() const {
    // With null textures the constructor builds the vertices and bare materials, and the materials
    // are then replaced by this node's. The parameter ID goes with them, since textureOf needs it
    // to find the texture in them.
    auto copy = makeRef<CSkyBoxSceneNode>(m_driver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, getID());
    copy->cloneMembers(*this);
    copy->m_materials = m_materials;
    copy->m_textureParameter = m_textureParameter;
    return copy;
}

}  // namespace kelvor::scene
