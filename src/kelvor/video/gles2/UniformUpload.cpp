/*
 * Copies material, global, light and driver state into the uniforms of a pass's GLSL program. Each
 * binding pairs a parameter in its owner's raw block with a uniform index, and the parameter's
 * type decides whether it goes out as a texture, a light property or a plain value. The direct
 * step handles the plain pairs; the indirect step handles the special pairs, then the global ones,
 * and finally what the driver computes itself, such as matrices, viewport and time. Pairs of types
 * without a conversion are skipped and leave the uniform as it was.
 */
#include "kelvor/core/ProcessBuffer.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/video/gles2/CProgrammableGLDriver.h"
#include "kelvor/video/gles2/glsl/CGLSLShader.h"
#include "kelvor/video/gles2/resources/CTextureBase.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "platform/Numbers.h"

namespace kelvor::video {
namespace {

using enum E_TRANSFORMATION_STATE;
using Type = E_SHADER_PARAMETER_TYPE;
using ValueType = E_SHADER_PARAMETER_VALUE_TYPE;
namespace values = detail::values;

using Vector4 = std::array<float, 4>;

/// Sets a scalar or vector uniform from as many of the components as it has, when its type is one of those allowed.
void setVector(CGLSLShader& program, std::size_t uniform, const Vector4& value,
               std::initializer_list<ValueType> allowed) {
    // The uniform's declared type decides, not the value's. A type outside the list leaves the
    // uniform untouched.
    const ValueType type = program.getUniforms()[uniform].ValueType;
    if (std::find(allowed.begin(), allowed.end(), type) == allowed.end()) return;
    // Relies on the enum placing the integer types before Float. Whatever passes here is sent as
    // floats, the rest is converted to integers first.
    if (type >= ValueType::Float) return program.setUniform(uniform, value.data());
    std::array<GLint, 4> truncated;
    std::transform(value.begin(), value.end(), truncated.begin(), [](float v) { return platform::toInt(v); });
    program.setUniform(uniform, truncated.data());
}

/// Sets a uniform from the parameter's elements, each converted on the way.
template <typename Convert>
void setConverted(CGLSLShader& program, std::size_t uniform, std::uint32_t count, Convert convert) {
    using Element = decltype(convert(0));
    // A single value is converted on the stack; the scratch array is needed only for other counts.
    if (count == 1) {
        const Element only = convert(0);
        return program.setUniform(uniform, &only);
    }
    const core::SScopedProcessArray<Element> elements(count);
    for (std::uint32_t i = 0; i < count; ++i) elements[i] = convert(i);
    program.setUniform(uniform, elements.data(), count);
}

// Copies the bytes instead of casting the pointer, so the block's alignment does not matter. T
// must have the size and layout of the stored element, since sizeof value bytes are read.
template <typename T>
T readElement(const SShaderParameterDef& parameter, const std::byte* block, std::uint32_t index) {
    T value;
    std::memcpy(static_cast<void*>(&value), values::elementAt(parameter, block, index), sizeof value);
    return value;
}

// The attribute table gives the stream that holds positions. An index at or past the stream count
// means there is no such stream, and the result is null.
const SDecodeRecord* findPositionDecode(const CVertexStreams& streams, const VertexAttributeTable& attributes) {
    const std::uint8_t index = attributes[static_cast<std::size_t>(E_VERTEX_ATTRIBUTE::Position)];
    return index < streams.getStreamCount() ? streams.getDecode(streams[index].attribute) : nullptr;
}

// Sends all elements of one parameter, converting where the two types differ. The count is the
// parameter's ArraySize, not the uniform's. An Int 3 reaches a Float uniform as 3.0f, while a pair
// that no branch names, such as Float2 to Float3, sends nothing.
void commitValue(CGLSLShader& program, std::size_t uniform, const SShaderParameterDef& parameter,
                 const std::byte* block) {
    using enum E_SHADER_PARAMETER_VALUE_TYPE;
    const ValueType from = parameter.ValueType;
    const ValueType to = program.getUniforms()[uniform].ValueType;
    const auto convertEach = [&](auto convert) { setConverted(program, uniform, parameter.ArraySize, convert); };

    // Equal types need no conversion, so the block is passed on directly. The range test needs Int
    // to Float4 to stay contiguous in the enum, and Colorf qualifies because its four floats are
    // laid out like a Float4.
    if ((from == to && from >= Int && from <= Float4) || (from == Colorf && to == Float4))
        program.setUniform(uniform, values::elementAt(parameter, block, 0), parameter.ArraySize);
    else if (from == Color && to == Float4)
        convertEach([&](std::uint32_t i) { return SColorf(readElement<SColor>(parameter, block, i)); });
    else if (from == Float4x4 && to == Float4x4)
        convertEach([&](std::uint32_t i) { return values::matrixAt(parameter, block, i).elements(); });
    else if (from == Int && to == Float)
        convertEach(
            [&](std::uint32_t i) { return static_cast<float>(readElement<std::int32_t>(parameter, block, i)); });
    else if (from == Float && to == Int)
        convertEach([&](std::uint32_t i) { return platform::toInt(readElement<float>(parameter, block, i)); });
}

// Derives the value from the light according to the uniform's Type, so one light parameter can
// feed several uniforms through separate bindings.
void commitLightParameter(CGLSLShader& program, std::size_t uniform, const CLight& light) {
    using enum E_SHADER_PARAMETER_VALUE_TYPE;
    const auto vector = [&](const core::vector3df& v, float w) {
        setVector(program, uniform, {v.x, v.y, v.z, w}, {Float3, Float4});
    };
    // Alpha travels in w, so a Float4 uniform receives it and a Float3 uniform gets the color
    // alone.
    const auto color = [&](const SColorf& c) { vector({c.r, c.g, c.b}, c.a); };
    const core::matrix4& placement = light.getAbsoluteTransformation();

    switch (program.getUniforms()[uniform].Type) {
    case Type::LightPosition:
        // A directional light has no position, so its direction is sent with w = 0. Other lights
        // send a point with w = 1, which lets a shader tell the two apart.
        if (light.getType() == E_LIGHT_TYPE::Directional) return vector(placement.getColumn(2), 0);
        return vector(placement.getTranslation(), 1);
    case Type::LightDirection: return vector(placement.getColumn(2), 0);
    case Type::LightAttenuation: return vector(light.getAttenuation(), 0);
    case Type::LightAmbientColor: return color(light.getAmbientColor());
    case Type::LightDiffuseColor: return color(light.getDiffuseColor());
    case Type::LightSpecularColor: return color(light.getSpecularColor());
    case Type::LightSpotExponent: return setVector(program, uniform, {light.getFalloff()}, {Float});
    case Type::LightSpotCutoff: return setVector(program, uniform, {light.getOuterConeAngle()}, {Float});
    default: return;
    }
}

}  // namespace

// Owner is the material or the global parameter manager; both offer a parameter block and
// definitions by id. The unit counter is passed by reference, so that samplers of successive calls
// can take successive units.
template <typename Owner>
void CProgrammableGLDriver::commitCurrentMaterialParametersAux(const SRenderPass& pass,
                                                               std::span<const SShaderParameterBinding> bindings,
                                                               const Owner& owner, unsigned& nextUnit) {
    auto& program = static_cast<CGLSLShader&>(*pass.Shader);
    const std::byte* block = owner.getParameterBlock();
    for (const SShaderParameterBinding& binding : bindings) {
        const SShaderParameterDef* parameter = owner.getParameterDef(binding.ParameterID);
        // A binding whose id the owner does not know is skipped, and its uniform keeps its value.
        if (!parameter) continue;
        const std::size_t uniform = binding.getShaderParameterID();
        if (isSampler(parameter->ValueType)) {
            commitTextures(program, uniform, *parameter, block, nextUnit);
        } else if (parameter->ValueType != ValueType::Light) {
            // Here the parameter is neither a sampler nor a light. Lights are left to the last
            // branch, which sends nothing when the light is null.
            commitValue(program, uniform, *parameter, block);
        } else if (const CLight* light = values::lightAt(*parameter, block, 0)) {
            commitLightParameter(program, uniform, *light);
        }
    }
}

void CProgrammableGLDriver::commitCurrentMaterialDirectParameters(const SRenderPass& pass) {
    unsigned nextUnit = 0;
    commitCurrentMaterialParametersAux(pass, pass.getPlainPairs(), *m_current.material, nextUnit);
}

void CProgrammableGLDriver::commitCurrentMaterialIndirectParameters(const SRenderPass& pass,
                                                                    const CVertexStreams& streams,
                                                                    const VertexAttributeTable& attributes) {
    // Both calls below share this counter, so global samplers take the units after those of the
    // special pairs.
    unsigned nextUnit = 0;
    commitCurrentMaterialParametersAux(pass, pass.getSpecialPairs(), *m_current.material, nextUnit);
    commitCurrentMaterialParametersAux(pass, pass.getGlobalPairs(), *getGlobalMaterialParameterManager(), nextUnit);
    commitCurrentMaterialAutomaticParameters(static_cast<CGLSLShader&>(*pass.Shader), streams, attributes);
}

void CProgrammableGLDriver::commitTextures(CGLSLShader& program, std::size_t uniform,
                                           const SShaderParameterDef& parameter, const std::byte* block,
                                           unsigned& nextUnit) {
    const SShaderParameterDef& target = program.getUniforms()[uniform];
    // A texture parameter may also feed a float uniform with its LOD bias. This uses no texture
    // unit, and a missing texture gives a bias of 0.
    if (target.Type == Type::TextureBias) {
        const ITexture* texture = values::textureAt(parameter, block, 0);
        return setVector(program, uniform, {texture ? texture->getLodBias() : 0}, {ValueType::Float});
    }
    if (!isSampler(target.ValueType)) return;

    // Turns the sampler type into a texture type by its distance from Sampler2D, so both enums
    // must list their kinds in the same order, with Sampler2D matching the value 0.
    const auto type = static_cast<E_TEXTURE_TYPE>(static_cast<unsigned>(parameter.ValueType) -
                                                  static_cast<unsigned>(ValueType::Sampler2D));
    std::array<GLint, CGLContext::MaxTextureUnits> units;
    std::uint32_t count = 0;
    // Stops when the units run out. With 8 units and nextUnit at 6, an array of four gets units 6
    // and 7, and count ends at 2. The units array requires that m_textureUnitCount not exceed
    // MaxTextureUnits.
    for (; count < parameter.ArraySize && nextUnit < m_textureUnitCount; ++count, ++nextUnit) {
        if (CTextureBase* texture = getTextureParameter(values::textureAt(parameter, block, count), type))
            setTexture(nextUnit, *texture, type);
        // The unit is used up even if neither the texture nor its place holder could be bound, so
        // later elements keep their places.
        units[count] = static_cast<GLint>(nextUnit);
    }
    program.setUniform(uniform, units.data(), count);
}

// Returns a texture that has been prepared, or null. A null input is replaced by the
// TextureNotFound place holder and one that fails to prepare by TextureBindFailed; the place
// holder must pass prepare as well.
auto CProgrammableGLDriver::getTextureParameter(ITexture* texture, E_TEXTURE_TYPE type) -> CTextureBase* {
    using enum CTextureManager::E_PLACE_HOLDER;
    auto* usable = static_cast<CTextureBase*>(texture);
    if (usable && usable->prepare()) return usable;
    usable = static_cast<CTextureBase*>(
        getTextureManager()->getPlaceHolder(texture ? TextureBindFailed : TextureNotFound, type));
    return usable && usable->prepare() ? usable : nullptr;
}

// The counter rises only when bindTexture returns true.
void CProgrammableGLDriver::setTexture(unsigned unit, CTextureBase& texture, E_TEXTURE_TYPE type) {
    if (m_context.bindTexture(unit, type, texture.getGLObject())) ++m_frameCounters.textureBindings;
}

void CProgrammableGLDriver::commitCurrentMaterialAutomaticParameters(CGLSLShader& program,
                                                                     const CVertexStreams& streams,
                                                                     const VertexAttributeTable& attributes) {
    // Shaders know nothing of quantized positions: the world transform decodes them.
    const SDecodeRecord* decode = findPositionDecode(streams, attributes);
    // The decode is multiplied on the right, so it acts on a position before the world transform:
    // with scale 0.5 and offset 10, a stored 4 becomes 12.
    if (decode)
        m_matrices.set(World,
                       getTransform(World) * core::matrix4().setScale(decode->scale).setTranslation(decode->offset));

    // The loop index also serves as the uniform index, so the automatic parameters must stand at
    // the front of the program's uniform list.
    const auto uniforms = program.getAutomaticParameterDefs(E_SHADER_STAGE::Vertex);
    for (std::size_t i = 0; i < uniforms.size(); ++i) {
        // Matrices come from the cache, which now holds the decoding world. A matrix parameter
        // whose uniform is not a Float4x4 is skipped.
        if (!CTransformCache::isMatrix(uniforms[i].Type))
            commitAutomaticValue(program, i);
        else if (uniforms[i].ValueType == ValueType::Float4x4)
            program.setUniform(i, m_matrices.get(uniforms[i].Type).pointer());
    }
    // Puts the plain world back; otherwise the next draw without quantized positions would still
    // be scaled and shifted by this one's decode.
    if (decode) m_matrices.set(World, getTransform(World));
}

void CProgrammableGLDriver::commitAutomaticValue(CGLSLShader& program, std::size_t uniform) {
    using enum E_SHADER_PARAMETER_VALUE_TYPE;
    const auto set = [&](const Vector4& value, std::initializer_list<ValueType> allowed) {
        setVector(program, uniform, value, allowed);
    };
    const core::recti& viewport = getViewport();
    const core::dimension2df size(viewport.getSize());

    switch (program.getUniforms()[uniform].Type) {
    case Type::PointSize: return set({m_state.pointSize}, {Float});
    case Type::CameraNearAndFar: {
        const core::matrix4& projection = getTransform(E_TRANSFORMATION_STATE::Projection);
        // Inverts a projection with depth from 0 to 1, where [10] is far / (far - near) and [14]
        // is -near * far / (far - near). Near 1 and far 5 give 1.25 and -1.25, from which 1.25 /
        // 1.25 = 1 and 1.25 / 0.25 = 5 come back.
        return set({-projection[14] / projection[10], -projection[14] / (projection[10] - 1)}, {Float2, Int2});
    }
    case Type::EyePosition: {
        // The translation of the inverse view matrix is the camera's position in the world.
        const core::matrix4& camera = m_matrices.get(Type::ViewInverse);
        return set({camera[12], camera[13], camera[14], camera[15]}, {Float3, Float4});
    }
    case Type::Viewport:
        return set({static_cast<float>(viewport.x0), static_cast<float>(viewport.y0), size.width, size.height},
                   {Float4, Int4});
    case Type::ViewportDimensions: return set({size.width, size.height}, {Float2, Int2});
    // No integer type is allowed, because the inverse of a size above one pixel would be cut to 0.
    case Type::ViewportDimensionsInverse: return set({1 / size.width, 1 / size.height}, {Float2});
    case Type::Time: {
        const std::uint32_t milliseconds = getTimer()->getTime();
        // An Int uniform gets milliseconds and a Float uniform gets seconds: a timer at 2500 gives
        // 2500 or 2.5.
        if (program.getUniforms()[uniform].ValueType == Int) return program.setUniform(uniform, &milliseconds);
        return set({static_cast<float>(milliseconds) / 1000}, {Float});
    }
    default: return;
    }
}

}  // namespace kelvor::video
