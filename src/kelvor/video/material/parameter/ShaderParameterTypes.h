#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvor::video {

/// How the value of a shader parameter is stored.
enum class E_SHADER_PARAMETER_VALUE_TYPE : std::uint8_t {
    UByte,
    Int,
    Int2,
    Int3,
    Int4,
    Float,
    Float2,
    Float3,
    Float4,
    Float2x2,
    Float3x3,
    Float4x4,   ///< A pointer to a pooled matrix; null is the identity.
    Sampler2D,  ///< The four samplers are counted texture pointers, in the order of E_TEXTURE_TYPE.
    Sampler3D,
    SamplerCube,
    SamplerRect,
    Color,
    Colorf,
    Light,  ///< A counted CLight pointer.
    Unknown = 255
};

/// What the value of a shader parameter means. Scene files store these codes.
enum class E_SHADER_PARAMETER_TYPE : std::uint16_t {
    Constant,
    Color,
    Texture,
    TextureMatrix,
    TextureEnvColor,
    AmbientColor,
    DiffuseColor,
    SpecularColor,
    EmissionColor,
    Shininess,
    AlphaRef,
    BoneMatrices,
    BoneTexture,
    BoneTextureParams,
    BoneQuaternions,
    WeightMask,
    ColorGenConstantColor,
    Light,

    // Fields of a light: shaders read them, while materials hold the whole Light.
    LightPosition,
    LightDirection,
    LightAttenuation,
    LightAmbientColor,
    LightDiffuseColor,
    LightSpecularColor,
    LightSpotExponent,
    LightSpotCutoff,
    LightConeAngles,

    SceneAmbientLight,
    FogDensity,
    FogStartEnd,
    FogColor,
    ClipPlane,
    TextureBias,  ///< Fed from the texture that has the same sub-id.

    // Automatic: the driver computes these for every draw.
    PointSize,
    Model,
    View,
    Projection,
    ModelView,
    ModelViewProjection,
    ModelInverse,
    ViewInverse,
    ViewProjectionInverse,
    ModelViewInverse,
    ModelViewProjectionInverse,
    ModelInverseTranspose,
    ViewInverseTranspose,
    ViewProjectionInverseTranspose,
    ModelViewInverseTranspose,
    ModelViewProjectionInverseTranspose,
    ModelTranspose,
    ViewTranspose,
    ModelViewTranspose,
    ModelViewProjectionTranspose,
    ProjectionInverse,
    ProjectionTranspose,
    ProjectionInverseTranspose,
    CameraNearAndFar,
    EyePosition,
    Viewport,
    ViewportDimensions,
    ViewportDimensionsInverse,
    Time,

    Unknown = 255
};

inline constexpr std::size_t ShaderParameterValueTypeCount = 19;
inline constexpr std::size_t ShaderParameterTypeCount = 62;

/// Names in code order, ended by a null entry. The argument only selects the overload.
const char* const* getStringsInternal(E_SHADER_PARAMETER_TYPE*);
const char* const* getStringsInternal(E_SHADER_PARAMETER_VALUE_TYPE*);

/// "unknown" for a code without a name.
const char* getName(E_SHADER_PARAMETER_TYPE type);
const char* getName(E_SHADER_PARAMETER_VALUE_TYPE type);

constexpr bool isKnown(E_SHADER_PARAMETER_TYPE type) {
    return static_cast<std::size_t>(type) < ShaderParameterTypeCount;
}

constexpr bool isKnown(E_SHADER_PARAMETER_VALUE_TYPE type) {
    return static_cast<std::size_t>(type) < ShaderParameterValueTypeCount;
}

constexpr bool isAutomatic(E_SHADER_PARAMETER_TYPE type) {
    return type >= E_SHADER_PARAMETER_TYPE::PointSize && type <= E_SHADER_PARAMETER_TYPE::Time;
}

/// The engine feeds these itself, so no parameter can be bound to them.
constexpr bool isEngineFed(E_SHADER_PARAMETER_TYPE type) {
    return type == E_SHADER_PARAMETER_TYPE::TextureBias || isAutomatic(type);
}

constexpr bool isLightField(E_SHADER_PARAMETER_TYPE type) {
    return type >= E_SHADER_PARAMETER_TYPE::LightPosition && type <= E_SHADER_PARAMETER_TYPE::LightConeAngles;
}

constexpr bool isLightOrLightField(E_SHADER_PARAMETER_TYPE type) {
    return type == E_SHADER_PARAMETER_TYPE::Light || isLightField(type);
}

constexpr bool isFog(E_SHADER_PARAMETER_TYPE type) {
    return type >= E_SHADER_PARAMETER_TYPE::FogDensity && type <= E_SHADER_PARAMETER_TYPE::FogColor;
}

constexpr bool isSampler(E_SHADER_PARAMETER_VALUE_TYPE type) {
    return type >= E_SHADER_PARAMETER_VALUE_TYPE::Sampler2D && type <= E_SHADER_PARAMETER_VALUE_TYPE::SamplerRect;
}

/// Matrices, textures and lights lie outside the value block, which only points to them.
constexpr bool isStoredAsPointer(E_SHADER_PARAMETER_VALUE_TYPE type) {
    return type == E_SHADER_PARAMETER_VALUE_TYPE::Float4x4 || type == E_SHADER_PARAMETER_VALUE_TYPE::Light ||
           isSampler(type);
}

namespace detail {

/// The storage facts of each value type, indexed by its code.
struct SShaderParameterTypeInspection {
    using enum E_SHADER_PARAMETER_VALUE_TYPE;
    template <class T>
    using Table = std::array<T, ShaderParameterValueTypeCount>;
    static constexpr std::uint8_t Ptr = sizeof(void*);

    /// Bytes that one element takes in a value block.
    static constexpr Table<std::uint8_t> ValueTypeSize = {1,  4,   8,   12,  16,  4,   8, 12, 16, 16,
                                                          36, Ptr, Ptr, Ptr, Ptr, Ptr, 4, 16, Ptr};
    /// Scalar components of one element.
    static constexpr Table<std::uint8_t> ValueTypeArraySize = {1, 1,  2, 3, 4, 1, 2, 3, 4, 4,
                                                               9, 16, 1, 1, 1, 1, 4, 4, 1};
    /// The type of one component.
    static constexpr Table<E_SHADER_PARAMETER_VALUE_TYPE> ValueTypeBaseType = {
        UByte, Int,   Int,       Int,       Int,         Float,       Float, Float, Float, Float,
        Float, Float, Sampler2D, Sampler3D, SamplerCube, SamplerRect, UByte, Float, Light};
    /// Bit s is set when a value of type s converts to this type.
    static constexpr Table<std::uint32_t> Convertions = {0x1,    0x22,    0x4,     0x8,     0x10,   0x22,   0x40,
                                                         0x80,   0x30100, 0x200,   0x400,   0x800,  0x1000, 0x2000,
                                                         0x4000, 0x8000,  0x30100, 0x30100, 0x40000};
};

}  // namespace detail

/// Bytes that one element takes in a value block; 0 for an unknown type.
constexpr std::uint32_t getValueTypeSize(E_SHADER_PARAMETER_VALUE_TYPE type) {
    return isKnown(type) ? detail::SShaderParameterTypeInspection::ValueTypeSize[static_cast<std::size_t>(type)] : 0;
}

constexpr std::uint32_t getValueTypeAlignment(E_SHADER_PARAMETER_VALUE_TYPE type) {
    if (isStoredAsPointer(type)) return alignof(void*);
    return type == E_SHADER_PARAMETER_VALUE_TYPE::UByte ? 1 : alignof(float);
}

constexpr bool isConvertible(E_SHADER_PARAMETER_VALUE_TYPE from, E_SHADER_PARAMETER_VALUE_TYPE to) {
    if (!isKnown(from) || !isKnown(to)) return false;
    const std::uint32_t sources = detail::SShaderParameterTypeInspection::Convertions[static_cast<std::size_t>(to)];
    return (sources >> static_cast<unsigned>(from) & 1) != 0;
}

}  // namespace kelvor::video
