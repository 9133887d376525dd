/*
 * Pairs each texture of a bitmap font's sprite bank with a material and a mesh buffer, and draws
 * one such pair per render call. The constructor builds the mesh once, and the other methods work
 * from it. A null mesh stands for each way the setup can fall short: no renderer manager, no
 * renderer, no sprite bank or another kind of font. In that state render draws nothing and the
 * material queries answer null and 0.
 */
#include "kelvor/gui/scene/CBillboardTextSceneNode.h"

#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/material/shader/IShader.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::gui {

namespace {

constexpr auto GlyphMaterial = video::E_MATERIAL_TYPE::UnlitTexturedBlendTextureAlphaNoCulling;

/// One material of the font's texture and one empty buffer with the streams that the material's first technique
/// reads, for each texture of the font's sprite bank.
boost::intrusive_ptr<scene::CMesh> makeGlyphMesh(video::CMaterialRendererManager& renderers,
                                                 const IGUISpriteBank& sprites) {
    const auto& renderer = renderers.get(renderers.createMaterialRenderer(GlyphMaterial));
    if (!renderer) return nullptr;
    const std::uint16_t textureParameter = renderer->getParameterID(video::E_SHADER_PARAMETER_TYPE::Texture);
    // Stays 0 when the renderer has no technique, no pass or no shader; the streams are then
    // allocated for an empty mask.
    std::uint32_t attributes = 0;
    if (renderer->getTechniqueCount() > 0 && !renderer->getTechnique(0).Passes.empty()) {
        if (const auto& shader = renderer->getPass(0, 0).Shader) attributes = shader->getVertexAttributeMask();
    }
    const auto mesh = makeRef<scene::CMesh>();
    // A buffer is added even when its material could not be made, so that buffer, material and
    // texture share one index.
    for (std::uint32_t i = 0; i < sprites.getTextureCount(); ++i) {
        const auto material = renderers.createMaterialInstance(GlyphMaterial);
        if (material) material->setParameter(textureParameter, 0, sprites.getTexture(i));
        const auto streams = video::CVertexStreams::allocate(attributes);
        const auto buffer = makeRef<scene::CMeshBuffer>(
            streams, video::CPrimitiveStream::unindexed(video::E_PRIMITIVE_TYPE::Triangles, 0, 0));
        mesh->addMeshBuffer(buffer, material,
                            material ? video::CMaterialVertexAttributeMap::allocate(renderer, streams.get()) : nullptr);
    }
    return mesh;
}

}  // namespace

CBillboardTextSceneNode::CBillboardTextSceneNode(video::CMaterialRendererManager* renderers, std::int32_t id,
                                                 IGUIFont* font, const wchar_t* text, const core::vector3df& position,
                                                 const core::dimension2d<float>& size, video::SColor top,
                                                 video::SColor bottom)
    : ITextSceneNode(id, position), m_top(top), m_bottom(bottom) {
    // The type is tested before the cast, because static_cast does not check that the font really
    // is an IGUIFontBitmap.
    if (font && font->getType() == EGFT_BITMAP) {
        m_font = font;
        const IGUISpriteBank* sprites = static_cast<IGUIFontBitmap*>(font)->getSpriteBank();
        if (renderers && sprites) m_mesh = makeGlyphMesh(*renderers, *sprites);
    } else if (font) {
        os::Printer::log("Sorry, CBillboardTextSceneNode does not support this font type", ELL_INFORMATION);
    }
    setText(text);  // Kept nowhere: the glyphs are never laid out.
    setSize(size);
    setAutomaticCulling(scene::E_CULLING_TYPE::Box);
}

CBillboardTextSceneNode::~CBillboardTextSceneNode() = default;

// Just an exact 0 is replaced, each side by itself: (0, 2.5) becomes (1, 2.5), and a negative size
// is kept.
void CBillboardTextSceneNode::setSize(const core::dimension2d<float>& size) {
    m_size = size;
    if (m_size.width == 0) m_size.width = 1;
    if (m_size.height == 0) m_size.height = 1;
}

// Both setColor overloads do nothing, so these remain the colours given to the constructor.
void CBillboardTextSceneNode::getColor(video::SColor& top, video::SColor& bottom) const {
    top = m_top;
    bottom = m_bottom;
}

void CBillboardTextSceneNode::render(scene::RenderData data) {
    video::IVideoDriver* driver = getCurrentDriver();
    // With two buffers, 1 and 2 draw buffers 0 and 1, and 3 is ignored. Zero must be turned away
    // before the subtraction below, which would wrap round to a huge index.
    if (!driver || !m_mesh || data == 0 || data > m_mesh->getMeshBufferCount()) return;
    const std::uint32_t index = static_cast<std::uint32_t>(data) - 1;
    // The identity transform means that the buffer's vertices are taken as world coordinates; the
    // node's own position does not move them.
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, core::matrix4());
    driver->setMaterial(m_mesh->getMaterial(index), m_mesh->getMaterialVertexAttributeMap(index));
    driver->drawMeshBuffer(m_mesh->getMeshBuffer(index));
}

// Null for an index past the end, and also for a texture whose material could not be made.
boost::intrusive_ptr<video::CMaterial> CBillboardTextSceneNode::getMaterial(std::uint32_t index) const {
    return m_mesh && index < m_mesh->getMeshBufferCount() ? m_mesh->getMaterial(index) : nullptr;
}

std::uint32_t CBillboardTextSceneNode::getMaterialCount() const {
    return m_mesh ? m_mesh->getMeshBufferCount() : 0;
}

}  // namespace kelvor::gui
