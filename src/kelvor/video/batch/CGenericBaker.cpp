/*
 * Bakes draws into an append buffer in the vertex layout that one shader reads, and supplies the
 * material that draws the result. configureAppendBuffer lays out the streams, bake then writes
 * vertices and indices into them, and getBatchMaterial gives the material for the filled buffer.
 * That material is made on first need, kept in the baker and shared by its callers. Each
 * getBatchMaterial call overwrites its state, so whatever was baked under the old values has to be
 * drawn before the next call.
 */
#include "kelvor/video/batch/CGenericBaker.h"

#include "kelvor/core/strings/Strings.h"
#include "kelvor/video/batch/VertexBaking.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/mesh/BatchUtils.h"
#include "kelvor/video/mesh/CAppendMeshBuffer.h"

#include <algorithm>

namespace kelvor::video {

CGenericBaker::CGenericBaker(const IShader* shader) : m_shader(shader), m_attributeMap(new CVertexAttributeMap()) {}

CGenericBaker::~CGenericBaker() = default;

void CGenericBaker::bake(const SBakeSource& source, const SBakeDestination& destination, const IVideoDriver& driver,
                         std::uint32_t attributeMask) const {
    // Stored indices count from vertex 0; generated ones from the first vertex that is drawn.
    const std::uint32_t firstIndex = source.primitives.isIndexed() ? 0 : source.primitives.vertexStart;
    // With 100 vertices in the buffer and a draw that starts at vertex 10, an indexed draw is
    // shifted by 90, so stored index 12 becomes 102. An unindexed one is shifted by 100, so
    // generated index 0 becomes 100. A negative shift wraps in unsigned arithmetic and comes out
    // right after the cast.
    core::overridePrimitiveStream(source.primitives, source.firstPrimitive, source.endPrimitive, destination.primitives,
                                  destination.firstTriangle,
                                  static_cast<std::int32_t>(destination.firstVertex - source.vertexStart + firstIndex));
    core::overrideVertexStreams(source, destination, driver.getTransform(E_TRANSFORMATION_STATE::World), attributeMask);
}

void CGenericBaker::configureAppendBuffer(scene::CAppendMeshBuffer& buffer) const {
    // Resetting drops the former layout, so a batch still waiting in the buffer must be drawn
    // first.
    buffer.reset();
    std::uint32_t offset = 0;
    std::uint32_t configured = 0;
    for (const SShaderVertexAttributeDef& input : m_shader->getVertexAttributeDefs()) {
        const E_VERTEX_ATTRIBUTE attribute = input.Type;
        // An attribute that the shader lists twice gets one place in the vertex.
        if ((attributeBit(attribute) & ~configured) == 0) continue;
        configured |= attributeBit(attribute);
        // An append buffer has a stream for every attribute, so an attribute's number is that of its stream.
        (*m_attributeMap)[attribute] = static_cast<std::uint8_t>(attribute);
        // Attributes from SkinWeights on are mapped but take no room in the vertex.
        if (attribute >= E_VERTEX_ATTRIBUTE::SkinWeights) continue;

        const SVertexAttributeFormat format = getDefaultFormat(attribute);
        buffer.configureStream(attribute, static_cast<std::int32_t>(offset), format.valueType, format.componentCount);
        offset += format.getSize();
    }
    // The stride stays at least 1 even when no attribute took room.
    buffer.adjustStride(static_cast<std::uint16_t>(std::max(offset, 1u)));
}

boost::intrusive_ptr<CMaterial> CGenericBaker::getBatchMaterial(const CMaterial& material,
                                                                std::uint8_t technique) const {
    if (!m_batchMaterial) createBatchMaterial(material, technique);
    // A failed creation leaves the member null, so the next call tries again.
    if (!m_batchMaterial) return nullptr;
    m_batchMaterial->getMaterialRenderer()->setRenderState(
        0, 0, material.getMaterialRenderer()->getPass(technique, 0).RenderState);
    initParameters(material, technique);
    return m_batchMaterial;
}

void CGenericBaker::createBatchMaterial(const CMaterial& material, std::uint8_t technique) const {
    constexpr int NameLength = 20;
    const CMaterialRenderer& source = *material.getMaterialRenderer();
    // The renderer manager is reached through the source's driver; without one no batch material
    // can be made.
    if (!source.getDriver()) return;
    CMaterialRendererManager& renderers = *source.getDriver()->getMaterialRendererManager();

    std::string name;
    // Names are drawn until one is unknown to the manager, so an existing renderer is not taken
    // for the new one.
    do name = core::randomString(NameLength);
    while (renderers.getId(name.c_str()) != InvalidRendererID);

    if (!renderers.beginMaterialRenderer(name.c_str(), true)) return;
    renderers.beginTechnique("ZeTechnique", true);
    renderers.addRenderPass(const_cast<IShader*>(m_shader), source.getPass(technique, 0).RenderState);
    renderers.endTechnique(true, source.getBindedLightCount(technique, 0));
    const std::uint16_t id = renderers.endMaterialRenderer();
    if (!renderers.get(id)) return;
    renderers.get(id)->initParametersToIdentity();
    m_batchMaterial = renderers.getMaterialInstance(id);
}

void CGenericBaker::initParameters(const CMaterial& material, std::uint8_t technique) const {
    const auto batchBindings = m_batchMaterial->getMaterialRenderer()->getPass(0, 0).Bindings;
    const auto bindings = material.getMaterialRenderer()->getPass(technique, 0).Bindings;
    // Bindings are paired by position, which fits when both passes use the same shader. Pairs with
    // a non-material binding on either side are left alone.
    for (std::size_t i = 0; i < std::min(batchBindings.size(), bindings.size()); ++i) {
        if (isMaterialBinding(batchBindings[i]) && isMaterialBinding(bindings[i]))
            core::copyParameter(*m_batchMaterial, batchBindings[i], material, bindings[i]);
    }
}

bool CGenericBaker::isCompatible(const CMaterial* material, std::uint8_t technique) const {
    // Before the first successful getBatchMaterial there is nothing to compare with, and the
    // answer is false.
    return material && m_batchMaterial && m_batchMaterial->equals(0, *material, technique);
}

}  // namespace kelvor::video
