/*
 * Turns the transformations of joint nodes into what a skinned buffer is drawn with: matrices,
 * dual quaternions or a bone texture handed to the material, or vertices computed on the
 * processor. init builds the proxy buffer, which takes over the source's streams and adds joint
 * indices and weights; skin then refreshes the cache and delivers the result. The steps are
 * chained through the flags of the shared SSkinCache: joint pointers first, then matrices, then
 * whatever is derived from them. A step that completes clears its own flag, so the other buffers
 * of the mesh reuse its values until the flag is raised again.
 */
#include "kelvor/collada/mesh/SkinTechniques.h"

#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/math/vector4d.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/shader/IShader.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"

#include <limits>

namespace kelvor::collada::detail {

namespace {

using core::matrix4;
using core::vector3df;
using video::E_VERTEX_ATTRIBUTE;
using video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;

// The two attributes that the skin supplies itself. They are left out when the source's streams
// are taken over, and a shader must read both to count as a skinning shader.
constexpr std::uint32_t SkinMask =
    video::attributeBit(E_VERTEX_ATTRIBUTE::SkinWeights) | video::attributeBit(E_VERTEX_ATTRIBUTE::SkinIndices);

matrix4 fromRecord(const StoredMatrix& values) {
    return matrix4(values.data());
}

/// The product of two affine matrices, as the skin's matrices are.
matrix4 affine(const matrix4& left, const matrix4& right) {
    // Besides saving work, this lets a missing joint, which is given identity matrices, pass the
    // bind shape through unchanged.
    if (left.isIdentity()) return right;
    matrix4 product;
    for (int column = 0; column < 3; ++column) {
        product.setColumn(column, left.transformDirection(right.getColumn(column)));
    }
    // The left matrix turns and scales the right one's translation, then adds its own. With a left
    // matrix that scales by 2 and moves x by 1, a right translation of x = 3 becomes 2 * 3 + 1 =
    // 7. The bottom row is never computed, which is why both matrices must be affine.
    product.setTranslation(left.transformDirection(right.getTranslation()) + left.getTranslation());
    return product;
}

}  // namespace

// Shared steps

void IColladaSkinTechnique::preparePtrCache() {
    // The search by name runs only after the flag is raised, which attach does. The cache then
    // points straight at the nodes' transformations, so it sees them move without another search,
    // but the nodes must outlive these pointers.
    if (!(m_cache.flags & SSkinCache::JointPointers)) return;
    m_cache.joints.assign(m_skin.joints.size(), nullptr);
    // With no node attached the loop does not run and the pointers stay null, which the later
    // steps read as joints that were not found.
    for (std::size_t i = 0; i < m_skin.joints.size() && m_attached; ++i) {
        if (const scene::ISceneNode* joint = m_attached->getSceneNodeFromScopeID(m_skin.joints[i].c_str()))
            m_cache.joints[i] = &joint->getAbsoluteTransformation();
    }
    // Cleared even when joints are missing: they are not searched for again until the next attach.
    m_cache.flags &= ~SSkinCache::JointPointers;
}

// Fills one matrix per joint that takes a vertex from the source mesh to world space. The skin
// record must hold an inverse bind matrix for each joint found.
void IColladaSkinTechnique::prepareMatrices() {
    preparePtrCache();
    if (!(m_cache.flags & SSkinCache::SkinningMatrices)) return;
    m_cache.matrices.resize(m_skin.joints.size());
    const matrix4 bindShape = fromRecord(m_skin.bindShapeMatrix);
    for (std::size_t i = 0; i < m_cache.matrices.size(); ++i) {
        // A joint that the scene lacks stays where it was bound.
        const matrix4 joint = m_cache.joints[i] ? *m_cache.joints[i] : matrix4();
        const matrix4 inverseBind = m_cache.joints[i] ? fromRecord(m_skin.inverseBindMatrices[i]) : matrix4();
        // Read from right to left: the bind shape places the vertex in the bind pose, the inverse
        // bind matrix takes it into the joint's space, and the joint's current transformation
        // takes it to the world. For a missing joint the product is the bind shape alone.
        m_cache.matrices[i] = affine(affine(joint, inverseBind), bindShape);
    }
    m_cache.flags &= ~SSkinCache::SkinningMatrices;
}

core::aabbox3df IColladaSkinTechnique::computeBoundingBox() {
    preparePtrCache();
    constexpr float Huge = std::numeric_limits<float>::max();
    // Starts inside out, with the minimum above the maximum, so that the first point or box added
    // replaces both corners.
    core::aabbox3df box{{Huge, Huge, Huge}, {-Huge, -Huge, -Huge}};
    const std::size_t count = m_cache.joints.size() % 256;
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_cache.joints[i]) continue;
        if (m_skin.hasJointBoxes && m_skin.jointBoxes) {
            // A copy, because transformBox changes its argument and the record's box must stay in
            // the joint's own space.
            core::aabbox3df joint = m_skin.jointBoxes[i];
            m_cache.joints[i]->transformBox(joint);
            box.addInternalBox(joint);
        } else {
            // Without recorded boxes only the joint's origin counts, so the result spans the
            // skeleton and not the surface around it.
            box.addInternalPoint(m_cache.joints[i]->getTranslation());
        }
    }
    m_cache.flags &= ~SSkinCache::BoundingBox;
    return box;
}

// Creates the proxy on the first call and refreshes it on later ones, as when a new material leads
// to another technique. The buffer object stays the same throughout.
void IColladaSkinTechnique::initProxyBuffer(scene::CMeshBuffer* source, SSkinBuffer& buffer,
                                            video::IVideoDriver* driver) {
    const video::CVertexStreams& from = *source->getVertexStreams();
    if (!buffer.proxy) {
        // Allocating with SkinMask guarantees the index and weight streams, so the getStream
        // results for them further down can be dereferenced without a test.
        auto streams = video::CVertexStreams::allocate(from.getTexCoordCount(), from.getAttributeMask() | SkinMask);
        buffer.proxy = new scene::CMeshBuffer(streams, source->getPrimitiveStream());
    }
    video::CVertexStreams& streams = *buffer.proxy->getVertexStreams();
    for (std::size_t i = 0; i < streams.getDecodeRecords().size() && i < from.getDecodeRecords().size(); ++i)
        streams.getDecodeRecords()[i] = from.getDecodeRecords()[i];
    streams.setFlags(from.getFlags());
    streams.setVertexCount(from.getVertexCount());
    // Also restores the source's positions and normals in a proxy that an earlier processor
    // technique had given streams of its own.
    streams.setStreams(from, from.getAttributeMask() & ~SkinMask, 0);

    // A vertex's influences are one record: MaxInfluences joint bytes, then influenceCount float
    // weights. Both skin streams read the same buffer with the same stride, the weights starting
    // MaxInfluences bytes in.
    const std::uint32_t stride = m_skin.getInfluenceStride();
    const std::uint32_t size = stride * from.getVertexCount();
    // The buffer belongs to the skin record, so it is shared by the buffers of the mesh and
    // replaced only when too small. At a stride of 16 bytes, 100 vertices need 1600 bytes, and a
    // buffer made for 50 would not do. The record's influences must cover at least that many
    // bytes.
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

// Matrix palette, dual quaternions and the bone texture

bool IColladaHardwareSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
                                         bool) {
    // The influences stay in system memory, never uploaded, so there is no bound copy to let go of here.
    initProxyBuffer(source, buffer, driver);
    // The mesh passes this to setSelfPrepared: the buffer cannot be drawn without the Drawing
    // step, where the joints reach the material.
    return false;
}

std::uint32_t IColladaHardwareSkinTechnique::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                                         video::IVideoDriver*, SSkinBuffer& buffer,
                                                                         scene::CMeshBuffer* source) {
    // Parameters are set just before the draw; registration has nothing to compute, because the
    // vertices are deformed in the shader.
    if (step == E_PREPARE_BUFFER_STEP::Drawing) skin(buffer, source);
    return resultCode(video::E_DRIVER_ALLOCATION_RESULT::Unavailable);
}

namespace {

using video::E_SHADER_PARAMETER_TYPE;
using video::E_SHADER_STAGE;

// Joins the attributes of all passes, so the skin attributes count as read even if different
// passes read them. A pass without a shader adds nothing.
std::uint32_t attributesOf(const video::STechnique& technique) {
    std::uint32_t mask = 0;
    for (const video::SRenderPass& pass : technique.Passes) {
        if (pass.Shader) mask |= pass.Shader->getVertexAttributeMask();
    }
    return mask;
}

// Asks only the vertex shader of the first pass. A technique without passes, or whose first pass
// has no shader, has no parameter.
bool hasParameter(const video::STechnique& technique, E_SHADER_PARAMETER_TYPE type) {
    const video::IShader* shader = technique.Passes.empty() ? nullptr : technique.Passes[0].Shader.get();
    return shader && shader->getParameterID(type, E_SHADER_STAGE::Vertex) != video::InvalidParameterID;
}

/// (m >= 1, m >= 2, m >= 3, m >= 4) for a skin of at most m influences on a vertex.
core::vector4df weightMask(std::uint32_t influences) {
    // Three influences give (1, 1, 1, 0), none gives all zeros, and four or more give all ones.
    const auto on = [&](std::uint32_t n) { return influences >= n ? 1.0f : 0.0f; };
    return {on(1), on(2), on(3), on(4)};
}

}  // namespace

bool CColladaHardwareMatrixSkinTechnique::checkAvailabilityStatic(const video::STechnique& technique) {
    // Compared with the whole mask, since a shader that reads only the weights or only the indices
    // cannot skin.
    return (attributesOf(technique) & SkinMask) == SkinMask &&
           hasParameter(technique, E_SHADER_PARAMETER_TYPE::BoneMatrices);
}

void CColladaHardwareMatrixSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer*) {
    prepareCache();
    video::CMaterial* material = buffer.material.get();
    if (!material) return;
    const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
    // Parameter ids are looked up once per renderer and kept, as the search would otherwise be
    // repeated for each buffer drawn.
    auto found = m_parameters.find(renderer.getID());
    if (found == m_parameters.end()) {
        found =
            m_parameters
                .emplace(renderer.getID(), SParameters{renderer.getParameterID(E_SHADER_PARAMETER_TYPE::BoneMatrices),
                                                       renderer.getParameterID(E_SHADER_PARAMETER_TYPE::WeightMask)})
                .first;
    }
    // The joint's number is the array index in the shader, and the same number stands in the
    // vertex's joint bytes, so the order of the joints must not change on the way.
    for (std::uint32_t i = 0; i < m_cache.matrices.size(); ++i)
        material->setParameter(found->second.matrices, i, m_cache.matrices[i]);
    // Optional, because checkAvailabilityStatic does not ask for it.
    if (found->second.weightMask != video::InvalidParameterID)
        material->setParameterCvt(found->second.weightMask, 0, weightMask(m_skin.influenceCount));
}

// The bone texture

bool CColladaHardwareTextureSkinTechnique::checkAvailabilityStatic(const video::STechnique& technique) {
    return (attributesOf(technique) & SkinMask) == SkinMask &&
           hasParameter(technique, E_SHADER_PARAMETER_TYPE::BoneTexture) &&
           hasParameter(technique, E_SHADER_PARAMETER_TYPE::BoneTextureParams);
}

void CColladaHardwareTextureSkinTechnique::prepareCache() {
    preparePtrCache();
    // The flag is cleared only at the very end, so a return on the way, for want of a texture
    // manager, a texture or a mapping, leaves it raised and the next call tries again.
    if (!(m_cache.flags & SSkinCache::BoneTexture)) return;
    prepareMatrices();
    video::CTextureManager* textures = m_driver ? m_driver->getTextureManager() : nullptr;
    if (!textures) return;
    constexpr std::uint32_t TexelsPerJoint = 4;
    // Ten joints need 4 * 10 = 40 texels. The minimum of 1 keeps the width valid for a skin
    // without joints.
    const std::uint32_t needed = std::max<std::uint32_t>(TexelsPerJoint * m_cache.matrices.size(), 1);
    if (!m_cache.boneTexture || m_cache.boneTexture->getWidth() < needed) {
        if (m_cache.boneTexture) textures->removeTexture(m_cache.boneTexture);
        std::uint32_t width = needed;
        // Such a device gets the next power of two: 40 texels become a width of 64, and the
        // surplus is never written.
        if (!m_driver->hasFeature(video::DriverFeature::NonPowerOfTwoTextures)) {
            width = 1;
            while (width < needed) width *= 2;
        }
        // Mipmaps would average neighbouring texels, which here are unrelated matrix rows.
        const video::CScopedDriverOption noMipmaps(*m_driver, video::DriverOption::Mipmaps, false);
        m_cache.boneTexture = textures->addTexture(core::dimension2d<int>(static_cast<int>(width), 1), "TextureSkin",
                                                   video::E_PIXEL_FORMAT::RGBA32F, false);
        if (!m_cache.boneTexture) return;
        // Nearest for the same reason: a filtered read would blend one row of a matrix with the
        // next.
        m_cache.boneTexture->setMinFilter(video::E_TEXTURE_FILTER_TYPE::Nearest);
        m_cache.boneTexture->setMagFilter(video::E_TEXTURE_FILTER_TYPE::Nearest);
        // Taken from the width created and not the width needed, because texture coordinates run
        // over the whole texture: 1 / 64 = 0.015625 per texel in the example of 40 texels.
        m_reciprocalWidth = 1.0f / static_cast<float>(width);
    }
    // A device without float textures has no use for the matrices' values.
    if (m_cache.boneTexture->getPixelFormat() != video::E_PIXEL_FORMAT::RGBA32F) return;
    auto* texels = static_cast<float*>(m_cache.boneTexture->map(video::E_BUFFER_MAP_ACCESS::Write));
    if (!texels) return;
    for (std::size_t i = 0; i < m_cache.matrices.size(); ++i) {
        const matrix4& K = m_cache.matrices[i];
        for (std::uint32_t row = 0; row < TexelsPerJoint; ++row) {
            // Each joint takes four texels of four floats. Row 1 of joint 2 is texel 4 * 2 + 1 = 9
            // and starts at float 36.
            float* texel = texels + (TexelsPerJoint * i + row) * 4;
            // The matrix is stored by columns and the texels hold rows, so the indices are
            // swapped. Row 0 reads elements 0, 4, 8 and 12, which puts the x translation in the
            // fourth component.
            for (std::uint32_t column = 0; column < 4; ++column) texel[column] = K[column * 4 + row];
        }
    }
    m_cache.boneTexture->unmap();
    m_cache.flags &= ~SSkinCache::BoneTexture;
}

void CColladaHardwareTextureSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer*) {
    prepareCache();
    video::CMaterial* material = buffer.material.get();
    // The texture is missing when prepareCache could not create one; the material's parameters are
    // then left as they were.
    if (!material || !m_cache.boneTexture) return;
    const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
    auto found = m_parameters.find(material->getHashCode());
    if (found == m_parameters.end()) {
        found = m_parameters
                    .emplace(material->getHashCode(),
                             SParameters{renderer.getParameterID(E_SHADER_PARAMETER_TYPE::BoneTexture),
                                         renderer.getParameterID(E_SHADER_PARAMETER_TYPE::BoneTextureParams),
                                         renderer.getParameterID(E_SHADER_PARAMETER_TYPE::WeightMask)})
                    .first;
    }
    const SParameters& ids = found->second;
    // The definition supplies the value type that the parameter is declared with. What is passed
    // is the address of the cached smart pointer, not of the texture.
    if (const auto* def = material->getParameterDef(ids.texture))
        material->setParameter(ids.texture, 0, def->ValueType, &m_cache.boneTexture);
    if (ids.params != video::InvalidParameterID) material->setParameterCvt(ids.params, 0, m_reciprocalWidth);
    if (ids.weightMask != video::InvalidParameterID)
        material->setParameterCvt(ids.weightMask, 0, weightMask(m_skin.influenceCount));
}

// Dual quaternions

bool CColladaHardwareQuatSkinTechnique::checkAvailabilityStatic(const video::STechnique& technique) {
    const video::IShader* shader = technique.Passes.empty() ? nullptr : technique.Passes[0].Shader.get();
    if (!shader || (attributesOf(technique) & SkinMask) != SkinMask) return false;
    // The real and dual parts are two array parameters of the same type, so the second search has
    // to start behind the first hit.
    const std::uint16_t first =
        shader->getParameterID(E_SHADER_PARAMETER_TYPE::BoneQuaternions, E_SHADER_STAGE::Vertex);
    if (first == video::InvalidParameterID) return false;
    const std::uint16_t second =
        shader->getParameterID(E_SHADER_PARAMETER_TYPE::BoneQuaternions, E_SHADER_STAGE::Vertex, first + 1);
    if (second == video::InvalidParameterID) return false;
    const auto defs = shader->getParameterDefs(E_SHADER_STAGE::Vertex);
    // Only the sub-id tells the real parts from the dual ones; a pair with equal sub-ids could not
    // be assigned and is refused.
    return defs[first].SubID != defs[second].SubID;
}

void CColladaHardwareQuatSkinTechnique::prepareCache() {
    preparePtrCache();
    if (!(m_cache.flags & SSkinCache::DualQuaternions)) return;
    prepareMatrices();
    m_cache.dualQuaternions.resize(m_cache.matrices.size());
    for (std::size_t i = 0; i < m_cache.matrices.size(); ++i) {
        const matrix4& K = m_cache.matrices[i];
        // Only the rotation and the translation are kept: 8 floats a joint in place of 16.
        m_cache.dualQuaternions[i].fromQuatAndTrans(core::quaternion(K), K.getTranslation());
    }
    m_cache.flags &= ~SSkinCache::DualQuaternions;
}

void CColladaHardwareQuatSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer*) {
    prepareCache();
    video::CMaterial* material = buffer.material.get();
    if (!material) return;
    const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
    auto found = m_parameters.find(material->getHashCode());
    if (found == m_parameters.end()) {
        std::uint16_t real = renderer.getParameterID(E_SHADER_PARAMETER_TYPE::BoneQuaternions);
        // An invalid first id is passed on as it is, so that no search starts from the number
        // after it.
        std::uint16_t dual = real == video::InvalidParameterID
                                 ? real
                                 : renderer.getParameterID(E_SHADER_PARAMETER_TYPE::BoneQuaternions, real + 1);
        // Sub-id 1 names the dual parts.
        if (dual != video::InvalidParameterID && renderer.getParameterDef(real)->SubID == 1) std::swap(real, dual);
        // Stored after any swap. If id 5 has sub-id 1 and id 6 has sub-id 0, the entry reads real
        // 6, dual 5. Invalid ids are stored as well, so a failed lookup is not repeated.
        found = m_parameters
                    .emplace(material->getHashCode(),
                             SParameters{real, dual, renderer.getParameterID(E_SHADER_PARAMETER_TYPE::WeightMask)})
                    .first;
    }
    const SParameters& ids = found->second;
    if (ids.real == video::InvalidParameterID || ids.dual == video::InvalidParameterID) return;
    for (std::uint32_t i = 0; i < m_cache.dualQuaternions.size(); ++i) {
        const core::dual_quaternion& q = m_cache.dualQuaternions[i];
        material->setParameterCvt(ids.real, i, core::vector4df(q.real.x, q.real.y, q.real.z, q.real.w));
        material->setParameterCvt(ids.dual, i, core::vector4df(q.dual.x, q.dual.y, q.dual.z, q.dual.w));
    }
    if (ids.weightMask != video::InvalidParameterID)
        material->setParameterCvt(ids.weightMask, 0, weightMask(m_skin.influenceCount));
}

// Software

std::uint32_t CColladaSoftwareSkinTechnique::outputMask() {
    // The attributes computed on the processor; the rest stay with the source's streams.
    // CSkinnedMesh uses the same mask to release the memory and to switch skinning, so changing it
    // here changes what is handed back there, and skin must write whatever it names.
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
        // A source without normals has no such stream in the proxy either, hence the test.
        if (video::SVertexStream* stream = streams.getStream(attribute))
            streams.setStream(*stream,
                              video::SVertexStreamData{nullptr, 0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3, 0});
    }
    // False makes the mesh run the Drawing step, which borrows memory for the draw. Otherwise the
    // buffer gets memory that it keeps, and true marks it as drawable without that step.
    if (transientOutput) return false;
    driver->getProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Binding, outputMask(), *buffer.proxy, true);
    return true;
}

std::uint32_t CColladaSoftwareSkinTechnique::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                                         video::IVideoDriver* driver,
                                                                         SSkinBuffer& buffer,
                                                                         scene::CMeshBuffer* source) {
    // No proxy exists until init has run with a driver and a source buffer.
    if (!buffer.proxy) return resultCode(video::E_DRIVER_ALLOCATION_RESULT::NothingToDo);
    const bool registering = step == E_PREPARE_BUFFER_STEP::Registration;
    const auto result = driver->getProcessBuffer(
        registering ? video::E_PROCESS_BUFFER_TYPE::Binding : video::E_PROCESS_BUFFER_TYPE::Heap, outputMask(),
        *buffer.proxy, false);
    const auto code = static_cast<std::uint32_t>(result);
    // The result is a set of bits. Vertices are computed only when the Allocated bit says that
    // memory was provided; the full code goes back to the caller, which also decides by it.
    if (code & resultCode(video::E_DRIVER_ALLOCATION_RESULT::Allocated)) skin(buffer, source);
    return code;
}

namespace {

// Component by component, so that the values go straight between the streams and registers, not through the stack.
vector3df load(const std::byte* source) {
    // The bytes are copied with memcpy because the address comes from stride arithmetic and
    // promises no alignment for a float.
    float components[3];
    for (int i = 0; i < 3; ++i) std::memcpy(&components[i], source + i * sizeof(float), sizeof(float));
    return {components[0], components[1], components[2]};
}

void store(std::byte* target, const vector3df& value) {
    const float components[] = {value.x, value.y, value.z};
    for (int i = 0; i < 3; ++i) std::memcpy(target + i * sizeof(float), &components[i], sizeof(float));
}

}  // namespace

void CColladaSoftwareSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) {
    prepareCache();
    const video::CVertexStreams& from = *source->getVertexStreams();
    video::CVertexStreams& to = *buffer.proxy->getVertexStreams();
    const video::SVertexStream* position = from.getStream(E_VERTEX_ATTRIBUTE::Position);
    // Read from the proxy and not the source: initProxyBuffer attached the skin's influences
    // there.
    const video::SVertexStream* influences = to.getStream(E_VERTEX_ATTRIBUTE::SkinIndices);
    video::SVertexStream* output = to.getStream(E_VERTEX_ATTRIBUTE::Position);
    // The output has no buffer until the driver has assigned one, so a call before that ends here.
    if (!position || !influences || !output || !output->buffer) return;
    const video::SVertexStream* normal = from.getStream(E_VERTEX_ATTRIBUTE::Normal);
    video::SVertexStream* normalOutput = to.getStream(E_VERTEX_ATTRIBUTE::Normal);
    // Normals are skinned only if both sides have them in memory; otherwise the positions are done
    // alone.
    const bool normals = normal && normal->buffer && normalOutput && normalOutput->buffer;

    using Read = video::SVertexStream::SMapBuffer<const void>;
    using Write = video::SVertexStream::SMapBuffer<void>;
    // These objects have to live to the end of the function, as the raw pointers taken from them
    // are used in the loop.
    const Read positions(*position), weights(*influences);
    const Write positionsOut(*output);
    Read normalsIn;
    Write normalsOut;
    if (normals) normalsIn.reset(*normal), normalsOut.reset(*normalOutput);

    // The loop reads through plain pointers and strides, and nothing that the writes could alias.
    const video::CPrimitiveStream& primitives = source->getPrimitiveStream();
    const std::uint32_t influenceCount = m_skin.influenceCount;
    const matrix4* const matrices = m_cache.matrices.data();
    const std::byte* positionAt = positions.at(0);
    const std::byte* influenceAt = weights.at(0);
    std::byte* positionOut = positionsOut.at(0);
    const std::byte* normalAt = normals ? normalsIn.at(0) : nullptr;
    std::byte* normalOut = normals ? normalsOut.at(0) : nullptr;
    if (!positionAt || !influenceAt || !positionOut || (normals && (!normalAt || !normalOut))) return;
    const std::size_t positionStride = position->stride, influenceStride = influences->stride,
                      outStride = output->stride, normalStride = normals ? normal->stride : 0,
                      normalOutStride = normals ? normalOutput->stride : 0;
    // One loop for each case, so that the test of normals stays out of the loop.
    const auto skinVertices = [&]<bool Normals>() {
        // Vertices are numbered from the start of the streams, on input and output alike. A range
        // from 100 to 150 handles vertices 100 to 149 and leaves the others untouched.
        for (std::uint32_t v = primitives.vertexStart; v < primitives.vertexEnd; ++v) {
            const auto* joints = reinterpret_cast<const std::uint8_t*>(influenceAt + v * influenceStride);
            const vector3df p = load(positionAt + v * positionStride);
            const vector3df n = Normals ? load(normalAt + v * normalStride) : vector3df();
            vector3df skinned(0, 0, 0), turned(0, 0, 0);
            for (std::uint32_t k = 0; k < influenceCount; ++k) {
                float w;
                std::memcpy(&w, joints + SSkin::MaxInfluences + k * sizeof(float), sizeof w);
                // The first zero weight ends the list, so a vertex's used influences must come
                // first. Weights of 0.75, 0.25 and 0 cost two transformations.
                if (w == 0) break;
                // The load has proved every joint byte in range.
                const matrix4& K = matrices[joints[k]];
                // If two joints take the vertex to x = 2 and x = 6 with weights 0.75 and 0.25, the
                // result is 1.5 + 1.5 = 3. The weights should add up to 1, or the vertex is drawn
                // towards or away from the world's origin.
                skinned += K.transformPoint(p) * w;
                // A normal is a direction, so the joint's translation must not enter into it.
                if constexpr (Normals) turned += K.transformDirection(n) * w;
            }
            store(positionOut + v * outStride, skinned);
            if constexpr (Normals) store(normalOut + v * normalOutStride, turned);
        }
    };
    // The flag is a template parameter that no argument could supply, so the call operator has to
    // be named to pass it.
    if (normals)
        skinVertices.template operator()<true>();
    else
        skinVertices.template operator()<false>();
}

}  // namespace kelvor::collada::detail
