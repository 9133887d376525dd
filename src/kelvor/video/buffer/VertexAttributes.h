#pragma once

#include <cstdint>
#include <string_view>

namespace kelvor::video {

// clang-format off
enum class E_VERTEX_ATTRIBUTE : std::uint16_t {
    Position,
    TexCoord0, TexCoord1, TexCoord2, TexCoord3, TexCoord4, TexCoord5, TexCoord6, TexCoord7,
    TexCoord8, TexCoord9, TexCoord10, TexCoord11, TexCoord12, TexCoord13, TexCoord14, TexCoord15,
    Normal,
    Color0, Color1,
    Tangent0, Tangent1, Tangent2, Tangent3,
    Binormal0, Binormal1, Binormal2, Binormal3,
    SkinWeights, SkinIndices,
    Unknown = 255,
};
// clang-format on

inline constexpr unsigned VertexAttributeCount = 30;
inline constexpr unsigned MaxTexCoordSets = 16;

enum class E_VERTEX_ATTRIBUTE_VALUE_TYPE : std::uint16_t {
    Byte,
    UnsignedByte,
    Short,
    UnsignedShort,
    Int,
    UnsignedInt,
    Float,
    None = 255,
};

inline constexpr unsigned VertexValueTypeCount = 7;

/// An attribute's bit in an attribute mask.
constexpr std::uint32_t attributeBit(E_VERTEX_ATTRIBUTE attribute) {
    const auto index = static_cast<unsigned>(attribute);
    return index < VertexAttributeCount ? 1u << index : 0;
}

/// The attribute masks that are spelled most often.
namespace VertexMask {
inline constexpr std::uint32_t Position = attributeBit(E_VERTEX_ATTRIBUTE::Position);
inline constexpr std::uint32_t TexCoord0 = attributeBit(E_VERTEX_ATTRIBUTE::TexCoord0);
inline constexpr std::uint32_t TexCoord1 = attributeBit(E_VERTEX_ATTRIBUTE::TexCoord1);
inline constexpr std::uint32_t AllTexCoords = ((1u << MaxTexCoordSets) - 1) * TexCoord0;
inline constexpr std::uint32_t Normal = attributeBit(E_VERTEX_ATTRIBUTE::Normal);
inline constexpr std::uint32_t Color0 = attributeBit(E_VERTEX_ATTRIBUTE::Color0);
inline constexpr std::uint32_t SkinWeights = attributeBit(E_VERTEX_ATTRIBUTE::SkinWeights);
inline constexpr std::uint32_t SkinIndices = attributeBit(E_VERTEX_ATTRIBUTE::SkinIndices);
inline constexpr std::uint32_t All = (1u << VertexAttributeCount) - 1;
}  // namespace VertexMask

constexpr E_VERTEX_ATTRIBUTE texCoordAttribute(unsigned set) {
    return static_cast<E_VERTEX_ATTRIBUTE>(static_cast<unsigned>(E_VERTEX_ATTRIBUTE::TexCoord0) + set);
}

constexpr bool isTexCoord(E_VERTEX_ATTRIBUTE attribute) {
    return (attributeBit(attribute) & VertexMask::AllTexCoords) != 0;
}

constexpr bool isColor(E_VERTEX_ATTRIBUTE attribute) {
    return attribute == E_VERTEX_ATTRIBUTE::Color0 || attribute == E_VERTEX_ATTRIBUTE::Color1;
}

/// Normals, tangents and binormals.
constexpr bool isDirection(E_VERTEX_ATTRIBUTE attribute) {
    return attribute == E_VERTEX_ATTRIBUTE::Normal ||
           (attribute >= E_VERTEX_ATTRIBUTE::Tangent0 && attribute <= E_VERTEX_ATTRIBUTE::Binormal3);
}

struct SVertexAttributeFormat {
    E_VERTEX_ATTRIBUTE_VALUE_TYPE valueType;
    std::uint16_t componentCount;

    constexpr std::uint32_t getSize() const;
};

namespace detail {

/// The tables behind getValueTypeSize and getDefaultFormat.
struct SVertexAttributeTypeInspection {
    using enum E_VERTEX_ATTRIBUTE_VALUE_TYPE;

    /// Bytes of one component, by value type.
    static constexpr std::uint8_t ValueTypeSize[VertexValueTypeCount] = {1, 1, 2, 2, 4, 4, 4};

    /// How each attribute is stored when nothing says otherwise, by attribute.
    static constexpr SVertexAttributeFormat Defaults[VertexAttributeCount] = {
        // clang-format off
        {Float, 3},                                                          // Position
        {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2},
        {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2}, {Float, 2},  // TexCoord0 to 15
        {Float, 3},                                                          // Normal
        {UnsignedByte, 4}, {UnsignedByte, 4},                                // Color0, Color1
        {Float, 3}, {Float, 3}, {Float, 3}, {Float, 3},                      // Tangent0 to 3
        {Float, 3}, {Float, 3}, {Float, 3}, {Float, 3},                      // Binormal0 to 3
        {Float, 4},                                                          // SkinWeights
        {UnsignedByte, 4},                                                   // SkinIndices
        // clang-format on
    };
};

}  // namespace detail

/// Bytes of one component; 0 for None and for values that name no type.
constexpr std::uint32_t getValueTypeSize(E_VERTEX_ATTRIBUTE_VALUE_TYPE type) {
    const auto index = static_cast<unsigned>(type);
    return index < VertexValueTypeCount ? detail::SVertexAttributeTypeInspection::ValueTypeSize[index] : 0;
}

constexpr std::uint32_t SVertexAttributeFormat::getSize() const {
    return getValueTypeSize(valueType) * componentCount;
}

/// How an attribute is stored when nothing says otherwise; three floats for values that name no attribute.
constexpr SVertexAttributeFormat getDefaultFormat(E_VERTEX_ATTRIBUTE attribute) {
    const auto index = static_cast<unsigned>(attribute);
    return index < VertexAttributeCount ? detail::SVertexAttributeTypeInspection::Defaults[index]
                                        : SVertexAttributeFormat{E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3};
}

/// The attribute that a shader input of this name stands for, or Unknown. Case does not matter, nor does anything up
/// to the first dot.
E_VERTEX_ATTRIBUTE guessShaderVertexAttribute(std::string_view name);

/// Null-terminated name tables; the argument only selects the overload.
const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE*);
const char* const* getStringsInternal(E_VERTEX_ATTRIBUTE_VALUE_TYPE*);

}  // namespace kelvor::video
