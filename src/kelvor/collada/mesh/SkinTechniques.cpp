#include "kelvor/collada/mesh/SkinTechniques.h"

#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/vector4d.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/shader/IShader.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <limits>

namespace kelvor::collada::detail {

namespace {

using core::matrix4;
using core::vector3df;
using video::E_VERTEX_ATTRIBUTE;
using video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;

constexpr std::uint32_t SkinMask =
    video::attributeBit(E_VERTEX_ATTRIBUTE::SkinWeights) | video::attributeBit(E_VERTEX_ATTRIBUTE::SkinIndices);

matrix4 fromRecord(const StoredMatrix& values) {
    return matrix4(values.data());
}

/// The product of two affine matrices, as the skin's matrices are.
matrix4 affine(const matrix4& left, const matrix4& right) {
    if (left.isIdentity()) return right;
    matrix4 product;
    for (int column = 0; column < 3; ++column) {
        product.setColumn(column, left.transformDirection(right.getColumn(column)));
    }
    product.setTranslation(left.transformDirection(right.getTranslation()) + left.getTranslation());
    return product;
}

}  // namespace

// Shared steps

void IColladaSkinTechnique::preparePtrCache() {
    if (!(m_cache.flags & SSkinCache::JointPointers)) return;
    m_cache.joints.assign(m_skin.joints.size(), nullptr);
    for (std::size_t i = 0; i < m_skin.joints.size() && m_attached; ++i) {
        if (const scene::ISceneNode* joint = m_attached->getSceneNodeFromScopeID(m_skin.joints[i].c_str()))
            m_cache.joints[i] = &joint->getAbsoluteTransformation();
    }
    m_cache.flags &= ~SSkinCache::JointPointers;
}

void IColladaSkinTechnique::prepareMatrices() {
    preparePtrCache();
    if (!(m_cache.flags & SSkinCache::SkinningMatrices)) return;
    m_cache.matrices.resize(m_skin.joints.size());
    const matrix4 bindShape = fromRecord(m_skin.bindShapeMatrix);
    for (std::size_t i = 0; i < m_cache.matrices.size(); ++i) {
        // A joint that the scene lacks stays where it was bound.
        const matrix4 joint = m_cache.joints[i] ? *m_cache.joints[i] : matrix4();
        const matrix4 inverseBind = m_cache.joints[i] ? fromRecord(m_skin.inverseBindMatrices[i]) : matrix4();
        m_cache.matrices[i] = affine(affine(joint, inverseBind), bindShape);
    }
    m_cache.flags &= ~SSkinCache::SkinningMatrices;
}

core::aabbox3df IColladaSkinTechnique::computeBoundingBox() {
    preparePtrCache();
    constexpr float Huge = std::numeric_limits<float>::max();
    core::aabbox3df box{{Huge, Huge, Huge}, {-Huge, -Huge, -Huge}};
    const std::size_t count = m_cache.joints.size() % 256;
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_cache.joints[i]) continue;
        if (m_skin.hasJointBoxes && m_skin.jointBoxes) {
            core::aabbox3df joint = m_skin.jointBoxes[i];
            m_cache.joints[i]->transformBox(joint);
            box.addInternalBox(joint);
        } else {
            box.addInternalPoint(m_cache.joints[i]->getTranslation());
        }
    }
    m_cache.flags &= ~SSkinCache::BoundingBox;
    return box;
}

void IColladaSkinTechnique::initProxyBuffer(scene::CMeshBuffer* source, SSkinBuffer& buffer,
                                            video::IVideoDriver* driver) {
    const video::CVertexStreams& from = *source->getVertexStreams();
    if (!buffer.proxy) {
        auto streams = video::CVertexStreams::allocate(from.getTexCoordCount(), from.getAttributeMask() | SkinMask);
        buffer.proxy = new scene::CMeshBuffer(streams, source->getPrimitiveStream());
    }
    video::CVertexStreams& streams = *buffer.proxy->getVertexStreams();
    for (std::size_t i = 0; i < streams.getDecodeRecords().size() && i < from.getDecodeRecords().size(); ++i)
        streams.getDecodeRecords()[i] = from.getDecodeRecords()[i];
    streams.setFlags(from.getFlags());
    streams.setVertexCount(from.getVertexCount());
    streams.setStreams(from, from.getAttributeMask() & ~SkinMask, 0);

    const std::uint32_t stride = m_skin.getInfluenceStride();
    const std::uint32_t size = stride * from.getVertexCount();
    if (!m_skin.influenceBuffer || m_skin.influenceBuffer->getSize() < size) {
        m_skin.influenceBuffer.reset(driver->createBuffer(
            video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly, size, m_skin.influences.get(), false));
    }
    const boost::intrusive_ptr<video::IBuffer> influences(m_skin.influenceBuffer.get());
    const auto stride16 = static_cast<std::uint16_t>(stride);
    streams.setStream(*streams.getStream(E_VERTEX_ATTRIBUTE::SkinIndices),
                      video::SVertexStreamData{influences, 0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::UnsignedByte,
                                               SSkin::MaxInfluences, stride16});
    streams.setStream(*streams.getStream(E_VERTEX_ATTRIBUTE::SkinWeights),
                      video::SVertexStreamData{influences, SSkin::MaxInfluences, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float,
                                               m_skin.influenceCount, stride16});
}

// Matrix palette

namespace {

using video::E_SHADER_PARAMETER_TYPE;
using video::E_SHADER_STAGE;

std::uint32_t attributesOf(const video::STechnique& technique) {
    std::uint32_t mask = 0;
    for (const video::SRenderPass& pass : technique.Passes) {
        if (pass.Shader) mask |= pass.Shader->getVertexAttributeMask();
    }
    return mask;
}

bool hasParameter(const video::STechnique& technique, E_SHADER_PARAMETER_TYPE type) {
    const video::IShader* shader = technique.Passes.empty() ? nullptr : technique.Passes[0].Shader.get();
    return shader && shader->getParameterID(type, E_SHADER_STAGE::Vertex) != video::InvalidParameterID;
}

/// (m >= 1, m >= 2, m >= 3, m >= 4) for a skin of at most m influences on a vertex.
core::vector4df weightMask(std::uint32_t influences) {
    const auto on = [&](std::uint32_t n) { return influences >= n ? 1.0f : 0.0f; };
    return {on(1), on(2), on(3), on(4)};
}

}  // namespace

bool CColladaHardwareMatrixSkinTechnique::checkAvailabilityStatic(const video::STechnique& technique) {
    return (attributesOf(technique) & SkinMask) == SkinMask &&
           hasParameter(technique, E_SHADER_PARAMETER_TYPE::BoneMatrices);
}

bool CColladaHardwareMatrixSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source,
                                               video::IVideoDriver* driver, bool) {
    initProxyBuffer(source, buffer, driver);
    return false;
}

std::uint32_t CColladaHardwareMatrixSkinTechnique::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                                               video::IVideoDriver*,
                                                                               SSkinBuffer& buffer,
                                                                               scene::CMeshBuffer* source) {
    if (step == E_PREPARE_BUFFER_STEP::Drawing) skin(buffer, source);
    return static_cast<std::uint32_t>(video::E_DRIVER_ALLOCATION_RESULT::Unavailable);
}

void CColladaHardwareMatrixSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer*) {
    prepareCache();
    video::CMaterial* material = buffer.material.get();
    if (!material) return;
    const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
    auto found = m_parameters.find(renderer.getID());
    if (found == m_parameters.end()) {
        found =
            m_parameters
                .emplace(renderer.getID(), SParameters{renderer.getParameterID(E_SHADER_PARAMETER_TYPE::BoneMatrices),
                                                       renderer.getParameterID(E_SHADER_PARAMETER_TYPE::WeightMask)})
                .first;
    }
    for (std::uint32_t i = 0; i < m_cache.matrices.size(); ++i)
        material->setParameter(found->second.matrices, i, m_cache.matrices[i]);
    if (found->second.weightMask != video::InvalidParameterID)
        material->setParameterCvt(found->second.weightMask, 0, weightMask(m_skin.influenceCount));
}

// Software

std::uint32_t CColladaSoftwareSkinTechnique::outputMask() {
    return video::attributeBit(E_VERTEX_ATTRIBUTE::Position) | video::attributeBit(E_VERTEX_ATTRIBUTE::Normal);
}

void CColladaSoftwareSkinTechnique::prepareCache() {
    prepareMatrices();
}

bool CColladaSoftwareSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
                                         bool transientOutput) {
    initProxyBuffer(source, buffer, driver);
    video::CVertexStreams& streams = *buffer.proxy->getVertexStreams();
    // The driver's process buffer will hold what is computed here.
    for (const E_VERTEX_ATTRIBUTE attribute : {E_VERTEX_ATTRIBUTE::Position, E_VERTEX_ATTRIBUTE::Normal}) {
        if (video::SVertexStream* stream = streams.getStream(attribute))
            streams.setStream(*stream,
                              video::SVertexStreamData{nullptr, 0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3, 0});
    }
    if (transientOutput) return false;
    driver->getProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Binding, outputMask(), *buffer.proxy, true);
    return true;
}

std::uint32_t CColladaSoftwareSkinTechnique::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                                         video::IVideoDriver* driver,
                                                                         SSkinBuffer& buffer,
                                                                         scene::CMeshBuffer* source) {
    if (!buffer.proxy) return static_cast<std::uint32_t>(video::E_DRIVER_ALLOCATION_RESULT::NothingToDo);
    const bool registering = step == E_PREPARE_BUFFER_STEP::Registration;
    const auto result = driver->getProcessBuffer(
        registering ? video::E_PROCESS_BUFFER_TYPE::Binding : video::E_PROCESS_BUFFER_TYPE::Heap, outputMask(),
        *buffer.proxy, false);
    const auto code = static_cast<std::uint32_t>(result);
    if (code & static_cast<std::uint32_t>(video::E_DRIVER_ALLOCATION_RESULT::Allocated)) skin(buffer, source);
    return code;
}

void CColladaSoftwareSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) {
    prepareCache();
    const video::CVertexStreams& from = *source->getVertexStreams();
    video::CVertexStreams& to = *buffer.proxy->getVertexStreams();
    const video::SVertexStream* position = from.getStream(E_VERTEX_ATTRIBUTE::Position);
    const video::SVertexStream* influences = to.getStream(E_VERTEX_ATTRIBUTE::SkinIndices);
    video::SVertexStream* output = to.getStream(E_VERTEX_ATTRIBUTE::Position);
    if (!position || !influences || !output || !output->buffer) return;
    const video::SVertexStream* normal = from.getStream(E_VERTEX_ATTRIBUTE::Normal);
    video::SVertexStream* normalOutput = to.getStream(E_VERTEX_ATTRIBUTE::Normal);
    const bool normals = normal && normal->buffer && normalOutput && normalOutput->buffer;

    using Read = video::SVertexStream::SMapBuffer<const void>;
    using Write = video::SVertexStream::SMapBuffer<void>;
    const Read positions(*position), weights(*influences);
    const Write positionsOut(*output);
    Read normalsIn;
    Write normalsOut;
    if (normals) normalsIn.reset(*normal), normalsOut.reset(*normalOutput);

    const video::CPrimitiveStream& primitives = source->getPrimitiveStream();
    for (std::uint32_t v = primitives.vertexStart; v < primitives.vertexEnd; ++v) {
        const auto* joints = reinterpret_cast<const std::uint8_t*>(weights.at(v));
        const vector3df p = positions.read<vector3df>(v);
        const vector3df n = normals ? normalsIn.read<vector3df>(v) : vector3df();
        vector3df skinned(0, 0, 0), turned(0, 0, 0);
        for (std::uint32_t k = 0; k < m_skin.influenceCount; ++k) {
            float w;
            std::memcpy(&w, joints + SSkin::MaxInfluences + k * sizeof(float), sizeof w);
            if (w == 0) break;
            // The load has proved every joint byte in range.
            const matrix4& K = m_cache.matrices[joints[k]];
            skinned += K.transformPoint(p) * w;
            if (normals) turned += K.transformDirection(n) * w;
        }
        positionsOut.write(v, skinned);
        if (normals) normalsOut.write(v, turned);
    }
}

}  // namespace kelvor::collada::detail
