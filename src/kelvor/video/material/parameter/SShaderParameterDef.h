#pragma once

#include "kelvor/core/strings/SSharedString.h"
#include "kelvor/video/material/parameter/ShaderParameterTypes.h"

#include <cstdint>
#include <span>

namespace kelvor::io {
class IAttributes;
}

namespace kelvor::video {

/// What a lookup gives when it finds no parameter.
inline constexpr std::uint16_t InvalidParameterID = 0xFFFF;
inline constexpr std::uint8_t NoSubID = 0xFF;
inline constexpr std::uint32_t UnknownArraySize = 0xFFFFFFFF;

/// Describes a uniform of a shader, a parameter of a material renderer or a global parameter.
/// Default-constructed, it stands for no parameter.
struct SShaderParameterDef {
    core::SSharedString Name{};
    E_SHADER_PARAMETER_TYPE Type = E_SHADER_PARAMETER_TYPE::Unknown;
    E_SHADER_PARAMETER_VALUE_TYPE ValueType = E_SHADER_PARAMETER_VALUE_TYPE::Unknown;
    /// Which light, texture unit or fog slot is meant.
    std::uint8_t SubID = NoSubID;
    std::uint32_t ArraySize = UnknownArraySize;
    /// In a shader the uniform's location; elsewhere the byte offset of element 0 in the value block.
    std::uint32_t Index = 0xFFFFFFFF;

    /// Bytes that all elements take in a value block.
    std::size_t getByteSize() const { return std::size_t{ArraySize} * getValueTypeSize(ValueType); }

    void serializeAttributes(io::IAttributes* out) const;
    /// Reads only what an author may override: the type and the sub-id.
    void deserializeAttributes(io::IAttributes* in);
};

/// The index of the first match at or after `start`, or InvalidParameterID. The name is not interned.
std::uint16_t findParameter(std::span<const SShaderParameterDef> defs, const char* name, std::uint16_t start);
std::uint16_t findParameter(std::span<const SShaderParameterDef> defs, E_SHADER_PARAMETER_TYPE type,
                            std::uint16_t start);

}  // namespace kelvor::video
